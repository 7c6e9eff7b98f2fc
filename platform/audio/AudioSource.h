#pragma once

#include "platform/audio/AudioVoice.h"
#include "platform/core/Component.h"

#include <memory>
#include <vector>

namespace engine {

class AudioClip;

// Plays a clip on its game object: looped or once, with one-shots layered on top. The play state lives here and
// moves on with the audio system's clock (real time, so a paused game's menus still sound); a back end only makes
// it heard. Disabling the source stops it; enabling it plays the clip when playOnAwake is set.
class AudioSource : public Component
{
public:
    AudioSource() = default;
    AudioSource(const AudioSource&) = default;
    ~AudioSource() override;

    bool loop = false;
    // 0..1; values outside are clamped when heard.
    float volume = 1.0f;
    // Playback speed; 0 holds the clip where it is, negative counts as 0.
    float pitch = 1.0f;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    bool playOnAwake = true;
    bool mute = false;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops what the source was playing.
    void setClip(std::shared_ptr<AudioClip> clip);

    // Plays the clip from the start (restarting it when it plays); nothing without a clip or while disabled.
    void play();
    // Stops the clip and every one-shot.
    void stop();
    void pause();
    void unPause();
    // Plays the clip once over whatever the source plays, at volume × volumeScale.
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // True while the clip or a one-shot plays and the source is not paused.
    bool isPlaying() const;
    // Seconds into the clip; 0 when it does not play.
    float time() const;
    void setTime(float seconds);

    void onEnable() override;
    void onDisable() override;

    // Moves every enabled source's play state on by real seconds.
    static void advanceAll(float seconds);
    // What every enabled source sounds like now, with positions from their objects.
    static std::vector<AudioVoice> voicesOfAll();

private:
    struct Playing
    {
        uint64_t id = 0;
        std::shared_ptr<AudioClip> clip;
        float time = 0.0f;
        float volumeScale = 1.0f;
        bool oneShot = false;
    };
    // Copies of a source (instantiated templates) start silent.
    struct PlayingList
    {
        std::vector<Playing> items;
        PlayingList() = default;
        PlayingList(const PlayingList&) {}
        PlayingList& operator=(const PlayingList&) { return *this; }
    };

    void advance(float seconds);
    Playing* main();
    const Playing* main() const;

    std::shared_ptr<AudioClip> clip_;
    PlayingList playing_;
    bool paused_ = false;
};

} // namespace engine
