/*
 * Frees each FFmpeg object with its matching library call and turns library error codes into
 * logged text.
 */
#include "platform/video/VideoCodecs.h"

#include "platform/core/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

namespace engine::video {

void FreeCodec::operator()(AVCodecContext* c) const
{
    // The library nulls the pointer it is given; here that is only the local parameter.
    avcodec_free_context(&c);
}
void CloseInput::operator()(AVFormatContext* f) const
{
    avformat_close_input(&f);
}
void FreeOutput::operator()(AVFormatContext* f) const
{
    avformat_free_context(f);
}
void FreeFrame::operator()(AVFrame* f) const
{
    av_frame_free(&f);
}
void FreePacket::operator()(AVPacket* p) const
{
    av_packet_free(&p);
}
void FreeScaler::operator()(SwsContext* s) const
{
    sws_freeContext(s);
}

bool failed(const std::string& what, int status)
{
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, reason, sizeof reason);
    Log::error(what + " failed: " + reason);
    // The constant result lets a caller log and fail in one return statement.
    return false;
}

} // namespace engine::video
