#pragma once

#include "platform/core/Component.h"
#include "platform/render/DrawLists.h"
#include "platform/render/Material.h"
#include "platform/render/RenderFrame.h"

#include <memory>

namespace engine {

// Casts its material's main texture, tinted by its colour, along the object's forward axis onto every opaque
// surface inside its view volume that faces it (blob shadows, map highlights).
class Projector : public Component
{
public:
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    float fieldOfView = 60.0f;
    float aspectRatio = 1.0f;
    bool orthographic = true;
    float orthographicSize = 2.0f;
    std::shared_ptr<Material> material;

    ProjectorDraw draw() const;

    void onEnable() override;
    void onDisable() override;

private:
    DrawListed<Projector> listed_;
};

} // namespace engine
