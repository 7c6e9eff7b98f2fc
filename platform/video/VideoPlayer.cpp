/*
 * Shows a clip's pictures on an object in step with game time and starts its sound alongside.
 * prepare opens the reader on first need, and play and onUpdate both end in catchUp, which reads
 * pictures until shown_ reaches the one due at time_.
 */
#include "platform/video/VideoPlayer.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/video/VideoReader.h"

#include <cmath>

namespace engine {

// A copy (an instantiated template) has the settings but opens its own clip when it plays.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Component(other), url(other.url), isLooping(other.isLooping), playOnAwake(other.playOnAwake),
      loopPointReached(other.loopPointReached)
{
}

VideoPlayer::VideoPlayer() = default;

// Defined here, where VideoReader is a complete type, as unique_ptr needs in order to destroy it.
VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::isPrepared() const
{
    return reader_ != nullptr;
}

float VideoPlayer::frameRate() const
{
    return reader_ ? reader_->frameRate() : 0.0f;
}

bool VideoPlayer::prepare()
{
    if (reader_)
        return true;
    reader_ = VideoReader::open(url);
    if (!reader_)
        return false;
    sound_ = reader_->readSound(url);
    if (!targetTexture)
        targetTexture = std::make_shared<Texture2D>(reader_->width(), reader_->height(), Color::black());
    targetTexture->name = url;
    if (auto* renderer = gameObject()->getComponent<MeshRenderer>()) {
        if (auto material = renderer->material())
            material->setMainTexture(targetTexture);
    } else if (auto* image = gameObject()->getComponent<Image>()) {
        image->sprite = Sprite::create(targetTexture);
    }
    return true;
}

void VideoPlayer::play()
{
    if (playing_ || !prepare())
        return;
    // This has to come before playing_ is set, because stop clears that flag along with the time
    // and the position.
    if (atEnd_)
        stop();
    playing_ = true;
    if (auto* source = gameObject()->getComponent<AudioSource>(); source && sound_) {
        // Sound starts afresh when no picture has been shown since the start, or when the source
        // holds another clip; otherwise this is a resume after pause.
        if (shown_ < 0 || source->clip() != sound_)
            startSound();
        else
            source->unPause();
    }
    // Shows the first picture at once: at time 0 picture 0 is due while shown_ is -1.
    catchUp();
}

void VideoPlayer::pause()
{
    if (!playing_)
        return;
    playing_ = false;
    if (auto* source = gameObject()->getComponent<AudioSource>(); source && source->clip() == sound_)
        source->pause();
}

void VideoPlayer::stop()
{
    playing_ = false;
    atEnd_ = false;
    time_ = 0.0f;
    if (reader_ && shown_ >= 0)
        reader_->rewind();
    shown_ = -1;
    if (auto* source = gameObject()->getComponent<AudioSource>(); source && sound_ && source->clip() == sound_)
        source->stop();
}

void VideoPlayer::onStart()
{
    if (playOnAwake)
        play();
}

void VideoPlayer::onUpdate()
{
    if (!playing_)
        return;
    time_ += Time::frameTime();
    catchUp();
}

void VideoPlayer::onDisable()
{
    pause();
}

void VideoPlayer::startSound()
{
    auto* source = gameObject()->getComponent<AudioSource>();
    if (!source || !sound_)
        return;
    // catchUp restarts the sound at each loop, so the source must not loop by itself.
    source->loop = false;
    source->setClip(sound_);
    source->play();
}

void VideoPlayer::catchUp()
{
    const float rate = reader_->frameRate();
    // At 25 pictures a second, 0.5 s gives 12.5, so picture 12 is due. If shown_ is 9, three
    // pictures are read and the last one stays.
    long due = static_cast<long>(std::floor(time_ * rate));
    while (shown_ < due) {
        if (reader_->readFrame(*targetTexture)) {
            ++shown_;
            continue;
        }
        // The end of the clip: it lasted as long as the pictures it had.
        if (shown_ < 0) {
            Log::error("The clip " + url + " has no pictures");
            playing_ = false;
            return;
        }
        if (loopPointReached)
            loopPointReached(*this);
        // playing_ is tested again because the callback may have paused the player.
        if (!isLooping || !playing_) {
            playing_ = false;
            atEnd_ = true;
            time_ = static_cast<float>(shown_ + 1) / rate;
            return;
        }
        // Only the length played is taken off, so the overshoot carries over: 50 pictures at 25 a
        // second last 2 s, and a time of 2.1 becomes 0.1, which makes picture 2 due.
        time_ -= static_cast<float>(shown_ + 1) / rate;
        shown_ = -1;
        if (!reader_->rewind()) {
            playing_ = false;
            return;
        }
        startSound();
        due = static_cast<long>(std::floor(time_ * rate));
    }
}

} // namespace engine
