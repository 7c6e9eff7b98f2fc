#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <memory>

namespace engine {
class GameObject;
class Material;
} // namespace engine

// A capture point of the flag game: a light beam whose colour is the flag's state. Driving one's own vehicle into
// it turns the beam into the player's team colour and tells every player of the room.
class FlagPoint : public engine::Component
{
public:
    static constexpr engine::Color Red{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr engine::Color Blue{0.0f, 0.0f, 1.0f, 1.0f};
    static constexpr engine::Color Neutral{0.0f, 1.0f, 0.0f, 1.0f};

    int FlagPointID = 0;
    engine::Ref<engine::GameObject> CurrentRay;
    std::shared_ptr<engine::Material> CurrentMaterial;

    // The beam's colour, taking the beam's own material first when it is not known yet.
    engine::Color CurrentColor();
    void SwitchColor(const engine::Color& colour);
    // The colour of a team: blue for blue, red for any other.
    static engine::Color TeamColor(int team);

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    void takeMaterial();
};
