#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The story and mission zones a trigger handler answers, by the zone's tag. Each story day or mission registers
// the rows of its own zones next to its script, so the handler needs no list of every day:
//
//     const bool rows = PlayerStoryScript::Zones::onEnter("TalkPeople", [](PlayerStoryScript& s, GameObject& zone) {
//         ...
//     });
//
// A zone carries one tag; every row registered for it runs, in the order registered.
template <class Handler> class ZoneTable
{
public:
    using Action = std::function<void(Handler&, engine::GameObject& zone)>;

    static bool onEnter(const std::string& tag, Action action)
    {
        table().enter[tag].push_back(std::move(action));
        return true;
    }
    static bool onExit(const std::string& tag, Action action)
    {
        table().exit[tag].push_back(std::move(action));
        return true;
    }
    // Runs the rows of the zone's tag; false when the tag has none.
    static bool entered(Handler& handler, engine::GameObject& zone, const std::string& tag)
    {
        return run(table().enter, handler, zone, tag);
    }
    static bool left(Handler& handler, engine::GameObject& zone, const std::string& tag)
    {
        return run(table().exit, handler, zone, tag);
    }
    static bool answers(const std::string& tag) { return table().enter.count(tag) || table().exit.count(tag); }

    // What a handler on a vehicle of several colliders is told: a zone is entered when the first of them goes in
    // and left when the last comes out, however many colliders the vehicle has. A zone switched off meanwhile
    // (hidden by the row that ran) is not entered again by the vehicle's other colliders.
    class Presence
    {
    public:
        void enter(Handler& handler, engine::Collider& zone)
        {
            if (!zone.gameObject()->activeInHierarchy())
                return;
            if (count(zone)++ != 0)
                return;
            const std::string& tag = zone.gameObject()->tag();
            if (answers(tag))
                engine::Log::info("Story zone " + tag + " at frame " + std::to_string(engine::Time::frameCount()));
            entered(handler, *zone.gameObject(), tag);
        }
        void exit(Handler& handler, engine::Collider& zone)
        {
            int& n = count(zone);
            if (n == 0 || --n > 0)
                return;
            std::erase_if(inside_, [&](const auto& e) { return e.first.get() == &zone || !e.first; });
            left(handler, *zone.gameObject(), zone.gameObject()->tag());
        }

    private:
        int& count(engine::Collider& zone)
        {
            for (auto& [collider, n] : inside_)
                if (collider.get() == &zone)
                    return n;
            return inside_.emplace_back(&zone, 0).second;
        }
        std::vector<std::pair<engine::Ref<engine::Collider>, int>> inside_;
    };

private:
    using Rows = std::map<std::string, std::vector<Action>>;
    struct Table
    {
        Rows enter, exit;
    };
    static Table& table()
    {
        static Table t;
        return t;
    }
    static bool run(const Rows& rows, Handler& handler, engine::GameObject& zone, const std::string& tag)
    {
        const auto found = rows.find(tag);
        if (found == rows.end())
            return false;
        for (const Action& action : found->second)
            action(handler, zone);
        return true;
    }
};
