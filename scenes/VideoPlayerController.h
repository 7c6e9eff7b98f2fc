#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/video/VideoPlayer.h"

// Starts its video player on its first frame: a screen in a scene that plays its clip from the scene's start.
class VideoPlayerController : public engine::Component
{
public:
    engine::Ref<engine::VideoPlayer> videoPlayer;

    void onStart() override;
};
