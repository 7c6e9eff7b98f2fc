#include "content/TrailerHitch.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "scenes/TrailerController.h"
#include "vehicle/physics/TrailerWheelCollider.h"
#include "vehicle/physics/VehicleLayer.h"

#include <memory>
#include <string>

using namespace engine;

void fitTrailerHitch(GameObject& root)
{
    auto* trailer = root.getComponent<TrailerController>();
    if (!trailer)
        return;
    // The wheel colliders carry the trailer now, in place of the box at the axle.
    if (Transform* axle = root.transform()->find("AxleSupport"))
        GameObject::destroyImmediate(axle->gameObject());
    for (const char* name : {"WheelLeft", "WheelRight"}) {
        Transform* visible = root.transform()->find(name);
        if (!visible)
            continue;
        // The collider hangs from the deck above the wheel; at rest the wheel sits where it is drawn.
        GameObject* mount = GameObject::create(std::string(name) + "Collider", root.transform());
        mount->transform()->setLocalPosition(visible->localPosition() + Vector3(0.0f, 0.15f, 0.0f));
        auto* wheel = mount->addComponent<CustomVP::TrailerWheelCollider>();
        wheel->wheelRadius = 0.4f;
        wheel->wheelMass = 25.0f;
        wheel->suspensionLength = 0.3f;
        wheel->suspensionSpring = 30000.0f;
        wheel->suspensionDamper = 3000.0f;
        trailer->wc.emplace_back(wheel);
        trailer->wheels.emplace_back(visible);
    }
    // The stand under the drawbar folds away while hitched.
    if (Transform* stand = root.transform()->find("SupportStand"))
        trailer->supportCollider = stand->gameObject()->getComponent<BoxCollider>();
    // Four straps from the deck's corners to a carried vehicle's wheels (front pair first, as its wheels are).
    auto strapLook = std::make_shared<Material>("Strap");
    strapLook->setColor({0.9f, 0.55f, 0.05f});
    int n = 0;
    for (const Vector3& at : {Vector3(-1.05f, 0.85f, 2.2f), Vector3(1.05f, 0.85f, 2.2f), Vector3(-1.05f, 0.85f, -2.2f),
                              Vector3(1.05f, 0.85f, -2.2f)}) {
        GameObject* mount = GameObject::create("StrapMount" + std::to_string(n), root.transform());
        mount->transform()->setLocalPosition(at);
        GameObject* strap = GameObject::create("Strap" + std::to_string(n++), root.transform());
        auto* line = strap->addComponent<LineRenderer>();
        line->startWidth = line->endWidth = 0.05f;
        line->material = strapLook;
        strap->setActive(false);
        trailer->straps.emplace_back(line);
        trailer->strapsMounts.emplace_back(mount->transform());
    }
    root.setLayer(CustomVP::VehicleLayer);
    for (int i = 0; i < root.transform()->childCount(); ++i)
        root.transform()->child(i)->gameObject()->setLayer(CustomVP::VehicleLayer);
    // The deck is ground to the wheels of a vehicle standing on it: wheels look past the vehicle layer.
    if (Transform* deck = root.transform()->find("Deck"))
        deck->gameObject()->setLayer(0);
}
