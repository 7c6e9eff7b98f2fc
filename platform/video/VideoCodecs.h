#pragma once

// What the clip reader and writer share: owning handles for FFmpeg's objects, each freed by its library's own
// function, and the one way a library failure is logged.

extern "C" {
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
}

#include <memory>
#include <string>

namespace engine::video {

struct FreeCodec
{
    void operator()(AVCodecContext* c) const;
};
struct CloseInput
{
    void operator()(AVFormatContext* f) const;
};
struct FreeOutput
{
    void operator()(AVFormatContext* f) const;
};
struct FreeFrame
{
    void operator()(AVFrame* f) const;
};
struct FreePacket
{
    void operator()(AVPacket* p) const;
};
struct FreeScaler
{
    void operator()(SwsContext* s) const;
};

using CodecContext = std::unique_ptr<AVCodecContext, FreeCodec>;
using InputContext = std::unique_ptr<AVFormatContext, CloseInput>;
using FormatContext = std::unique_ptr<AVFormatContext, FreeOutput>;
using Frame = std::unique_ptr<AVFrame, FreeFrame>;
using Packet = std::unique_ptr<AVPacket, FreePacket>;
using Scaler = std::unique_ptr<SwsContext, FreeScaler>;

// Logs "<what> failed: <the library's reason>" as an error and returns false.
bool failed(const std::string& what, int status);

} // namespace engine::video
