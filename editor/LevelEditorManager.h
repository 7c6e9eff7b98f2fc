#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <string>
#include <vector>

class LevelEditor;
namespace engine {
class CanvasGroup;
class Text;
class Transform;
} // namespace engine

// The editor scene's switch between editing and a test drive: it swaps the editor's objects for the driving ones,
// drops the player's vehicle at a spawn point, prepares props and routes for driving and turns the mud stamps into
// mud; back in editing it undoes the mud and restores the painted ground. A short warning fades out over 2 s.
class LevelEditorManager : public engine::Component
{
public:
    static constexpr const char* NoSpawnPoint = "You need at least one spawn point!";

    engine::Ref<engine::GameObject> levelEditorComponents;
    engine::Ref<engine::GameObject> gameplayComponents;
    engine::Ref<engine::GameObject> playMapButton;
    engine::Ref<engine::GameObject> editMapButton;
    engine::Ref<engine::CanvasGroup> warningPanel;
    engine::Ref<engine::Text> warningText;
    engine::Ref<LevelEditor> levelEditor;
    float warningAlpha = 0.0f;
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    bool spawnPointsTaken = false;

    // The vehicle loader's player vehicle, none without a loader.
    engine::GameObject* playerVehicle() const;

    void onStart() override;
    void onUpdate() override;
    void SwitchMode(bool editing);
    void ShowWarning(const std::string& text);
};
