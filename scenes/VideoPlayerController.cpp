/*
 * Starts the assigned video player once, or does nothing without one.
 */
#include "scenes/VideoPlayerController.h"

#include "platform/video/VideoPlayer.h"

void VideoPlayerController::onStart()
{
    if (videoPlayer)
        videoPlayer->play();
}
