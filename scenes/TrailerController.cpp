#include "scenes/TrailerController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/WheelComponent.h"

void TrailerController::ConnectToCar()
{
    VehicleLoader* loader = VehicleLoader::Instance.get();
    if (!loader || !loader->playerVehicle)
        return;
    engine::Transform* car = loader->playerVehicle->transform();
    const BodyPartsSwitcher* body = loader->playerPartsSwitcher.get();
    const engine::Transform* mount = body ? body->TrailerMountPos(gooseneck) : nullptr;
    const engine::Vector3 hitch = mount ? mount->position() : car->position();
    transform()->setPositionAndRotation(hitch - car->transformDirection(connectPoint * transform()->localScale().x),
                                        car->rotation());
    if (VehicleDataManager* load = loadedVehicle.get())
        load->AlignOnTrailer(*this);
}

void TrailerController::VehicleLoadedOnMe(engine::GameObject* vehicle)
{
    loadedVehicle = vehicle ? vehicle->getComponent<VehicleDataManager>() : nullptr;
    loadedVehicleWheelColliders.clear();
    if (vehicle)
        for (CustomVP::WheelComponent* wheel : vehicle->getComponentsInChildren<CustomVP::WheelComponent>())
            loadedVehicleWheelColliders.emplace_back(wheel);
}
