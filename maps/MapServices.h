#pragma once

#include "core/MapText.h"
#include "platform/core/Runtime.h"

#include <string>

class LevelBuilder;

// What the level builder asks of the level editor in the editor scene. The editor registers itself on the runtime
// while it lives; in the play scene there is none and the builder does without.
class MapEditorServices
{
public:
    virtual ~MapEditorServices() = default;

    static MapEditorServices* current() { return engine::Runtime::current().state<Slot>().service; }
    static void set(MapEditorServices* service) { engine::Runtime::current().state<Slot>().service = service; }

    // A long terrain operation starts; the editor's processing window shows the status.
    virtual void ProcessingTerrainStarted(const std::string& status) = 0;
    // A new map with the builder's seed: the editor fills its windows, generates without the edits warning and
    // enters the generation step.
    virtual void StartNewMap(int seed) = 0;
    // The builder has built a downloaded map into the editor's scene: the editor takes the map over.
    virtual void TakeBuiltMap(LevelBuilder& builder) = 0;
    // The map being edited as its text stores it, routes too short to race dropped first; the builder adds the
    // props below "PropsParent".
    virtual CommunityMap EditedMap() = 0;
    // The map's server id, empty until the first upload gives it one.
    virtual std::string& EditedMapID() = 0;

private:
    struct Slot
    {
        MapEditorServices* service = nullptr;
    };
};

// What a community map built for play hands to the races and the crates of the play scene, when it has them.
class CustomMapServices
{
public:
    virtual ~CustomMapServices() = default;

    static CustomMapServices* current() { return engine::Runtime::current().state<Slot>().service; }
    static void set(CustomMapServices* service) { engine::Runtime::current().state<Slot>().service = service; }

    // The map's player routes stand under "Routes": races on them can be set up.
    virtual void InitializePlayerRoutes() = 0;
    // The map is built to its end: its community-map crates can be placed.
    virtual void InitializeStashes() = 0;

private:
    struct Slot
    {
        CustomMapServices* service = nullptr;
    };
};
