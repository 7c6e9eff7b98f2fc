#pragma once

#include "platform/core/Component.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioClip;
class Texture2D;
class VideoReader;

// Plays a clip file on its object. The picture for the clip's time goes into targetTexture, which the player puts
// on the object's renderer (as its own material's main texture) or on its UI image; the sound track plays through
// the object's AudioSource when it has one.
//
// The clip's time runs on game time and pictures are decoded on the main thread as they come due, never ahead:
// a paused game holds the picture, and a headless run shows the same pictures on every run. The sound runs on the
// audio clock and is put back to the clip's start at every loop, so the two never drift apart by more than a loop.
class VideoPlayer : public Component
{
public:
    VideoPlayer();
    VideoPlayer(const VideoPlayer& other);
    ~VideoPlayer() override;

    // The clip file.
    std::string url;
    bool isLooping = false;
    bool playOnAwake = false;
    // Made at the clip's size when none is set.
    std::shared_ptr<Texture2D> targetTexture;
    // Runs each time the clip reaches its end, looping or not.
    std::function<void(VideoPlayer&)> loopPointReached;

    // Opens the clip and puts its texture on the object; false, with the reason logged, when it cannot be read.
    bool prepare();
    bool isPrepared() const;
    // Prepares when needed and plays from where it stands: the start after stop() or after a clip that ended.
    void play();
    void pause();
    // Back to the start, holding the last picture shown.
    void stop();
    bool isPlaying() const { return playing_; }

    // Seconds into the clip.
    float time() const { return time_; }
    // The picture shown: 0 for the first, -1 before any.
    long frame() const { return shown_; }
    float frameRate() const;

    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

private:
    // Shows the pictures due at time_; at the clip's end loops or stops.
    void catchUp();
    void startSound();

    std::unique_ptr<VideoReader> reader_;
    std::shared_ptr<AudioClip> sound_;
    bool playing_ = false;
    bool atEnd_ = false;
    float time_ = 0.0f;
    long shown_ = -1;
};

} // namespace engine
