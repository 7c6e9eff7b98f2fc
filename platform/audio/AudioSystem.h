#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/core/FrameHook.h"

#include <memory>

namespace engine {

class Runtime;

// Joins sound to the frame loop: at frame start every enabled source's play state moves on by the frame's real
// length; after the frame's updates the back end is handed what sounds now. Headless (and when no audio device
// opens) the null back end keeps that list for tests instead.
class AudioSystem : public FrameHook
{
public:
    static constexpr int hookOrder = 50;

    static std::unique_ptr<AudioSystem> headless();
    // OpenAL Soft on the default device, or the null back end when there is none.
    static std::unique_ptr<AudioSystem> openDevice();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The system attached to the current game, if any.
    static AudioSystem* current();
    // Joins the current game's frame loop.
    void attach();

    AudioBackend& backend() { return *backend_; }

    void onFrameStart(int frame) override;
    void onDraw() override;

private:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);

    std::unique_ptr<AudioBackend> backend_;
    Runtime* runtime_ = nullptr;
};

} // namespace engine
