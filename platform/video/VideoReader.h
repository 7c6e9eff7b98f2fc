#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioClip;
class Texture2D;

// Decodes a clip file picture by picture, in order, into a texture; the sound track comes out whole as an
// AudioClip for the audio layer to play. Decoding runs on the caller's thread, one picture per call, so a
// player decodes exactly the pictures it shows and a headless run decodes the same ones every time.
class VideoReader
{
public:
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    // None, with the reason logged, when the file is missing or holds no picture stream we decode.
    static std::unique_ptr<VideoReader> open(const std::string& path);

    int width() const;
    int height() const;
    float frameRate() const;
    // Seconds, from the file's own length.
    float length() const;

    // Decodes the next picture into `into`, resized to the clip and bottom row first as textures are; false at the
    // end of the clip (and on a damaged file, with an error line).
    bool readFrame(Texture2D& into);
    // Back to the first picture.
    bool rewind();
    // The whole sound track as float samples; none when the clip has no sound.
    std::shared_ptr<AudioClip> readSound(const std::string& name) const;

private:
    struct Decoding;
    explicit VideoReader(std::unique_ptr<Decoding> decoding);
    std::unique_ptr<Decoding> decoding_;
};

} // namespace engine
