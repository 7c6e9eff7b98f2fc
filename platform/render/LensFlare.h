#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/render/DrawLists.h"

namespace engine {

// A glow drawn over the picture where the object (usually a light) shows on the main camera's screen.
class LensFlare : public Component
{
public:
    float brightness = 1.0f;
    float fadeSpeed = 3.0f;
    Color color = Color::white();

    void onEnable() override { listed_.join(&DrawLists::lensFlares, this); }
    void onDisable() override { listed_.leave(); }

private:
    DrawListed<LensFlare> listed_;
};

} // namespace engine
