#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

// Writes a clip file: MPEG-4 pictures and, when asked for, a 16-bit PCM sound track, in a Matroska file that
// VideoReader (and any ordinary player) reads back. The game makes its own clips with it from pictures it draws,
// the way it makes its sounds in code.
class VideoWriter
{
public:
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // A clip of width x height pictures (both even) at framesPerSecond, with a sound track of soundChannels (1 or 2)
    // at soundFrequency when soundChannels is above 0. None, with the reason logged, when the file cannot be made.
    static std::unique_ptr<VideoWriter> create(const std::string& path, int width, int height, int framesPerSecond,
                                               int soundChannels = 0, int soundFrequency = 0);

    // The next picture; it must be width x height. False when it does not fit or cannot be encoded.
    bool addFrame(const Texture2D& picture);
    // More of the sound track, channels interleaved, -1..1. False without a sound track.
    bool addSound(const std::vector<float>& samples);
    // Flushes the encoders and closes the file; a clip is only whole after this returned true.
    bool finish();

private:
    struct Encoding;
    explicit VideoWriter(std::unique_ptr<Encoding> encoding);
    std::unique_ptr<Encoding> encoding_;
};

} // namespace engine
