/*
 * Decodes a clip through FFmpeg: pictures one by one into a texture, the sound track in one go
 * into an AudioClip. open sets up the Decoding state that readFrame and rewind share; readFrame
 * takes a picture from decodeNext, converts it to RGBA and flips its rows. readSound opens the
 * file again with its own decoder, so it does not disturb the picture position. After the end of
 * the stream, rewind has to be called before more pictures come.
 */
#include "platform/video/VideoReader.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoCodecs.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <vector>

namespace engine {

namespace {

struct OpenStream
{
    video::InputContext file;
    video::CodecContext codec;
    int index = -1;
};

// Opens the file and a decoder for its best stream of the kind; false, with the reason logged unless quiet, when
// either is missing.
bool openStream(const std::string& path, AVMediaType kind, OpenStream& into, bool quiet)
{
    AVFormatContext* opened = nullptr;
    int status = avformat_open_input(&opened, path.c_str(), nullptr, nullptr);
    if (status < 0)
        return quiet ? false : video::failed("opening the clip " + path, status);
    // From here the handle owns the file, so each early return below closes it.
    into.file.reset(opened);
    if ((status = avformat_find_stream_info(opened, nullptr)) < 0)
        return quiet ? false : video::failed("reading the clip " + path, status);
    const AVCodec* decoder = nullptr;
    // The two -1 arguments ask for no particular stream and no related one; the call also picks
    // the decoder.
    into.index = av_find_best_stream(opened, kind, -1, -1, &decoder, 0);
    if (into.index < 0 || !decoder) {
        if (!quiet)
            Log::error("The clip " + path + " has no picture stream this game decodes");
        return false;
    }
    into.codec.reset(avcodec_alloc_context3(decoder));
    if (!into.codec || avcodec_parameters_to_context(into.codec.get(), opened->streams[into.index]->codecpar) < 0)
        return false;
    // One thread: pictures come out as they are asked for, the same on every run.
    into.codec->thread_count = 1;
    if ((status = avcodec_open2(into.codec.get(), decoder, nullptr)) < 0)
        return quiet ? false : video::failed("opening the decoder of " + path, status);
    return true;
}

// One decoded sound frame's samples appended as interleaved floats.
void appendSamples(const AVFrame& f, int channels, std::vector<float>& out)
{
    const auto format = static_cast<AVSampleFormat>(f.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    for (int i = 0; i < f.nb_samples; ++i) {
        for (int c = 0; c < channels; ++c) {
            const int plane = planar ? c : 0;
            // Planar sound has one plane per channel, packed sound has all channels in plane 0.
            // For sample 3 of channel 1 in stereo, that is index 3 of plane 1, or index 3 * 2 + 1
            // = 7 of plane 0.
            const int at = planar ? i : i * channels + c;
            float s = 0.0f;
            switch (format) {
            case AV_SAMPLE_FMT_S16:
            case AV_SAMPLE_FMT_S16P:
                // Scales to -1..1: -32768 becomes -1 and 16384 becomes 0.5.
                s = static_cast<float>(reinterpret_cast<const std::int16_t*>(f.extended_data[plane])[at]) / 32768.0f;
                break;
            case AV_SAMPLE_FMT_S32:
            case AV_SAMPLE_FMT_S32P:
                s = static_cast<float>(reinterpret_cast<const std::int32_t*>(f.extended_data[plane])[at]) /
                    2147483648.0f;
                break;
            case AV_SAMPLE_FMT_FLT:
            case AV_SAMPLE_FMT_FLTP:
                s = reinterpret_cast<const float*>(f.extended_data[plane])[at];
                break;
            default:
                break;
            }
            out.push_back(s);
        }
    }
}

} // namespace

struct VideoReader::Decoding
{
    std::string path;
    OpenStream picture;
    video::Frame frame;
    video::Packet packet;
    video::Scaler toRgba;
    // The size and pixel format toRgba was built for; readFrame rebuilds it when a picture
    // differs.
    int scalerWidth = 0;
    int scalerHeight = 0;
    int scalerFormat = -1;
    // Set once the file has run out and the decoder has been told so; rewind clears it.
    bool drained = false;

    // The next decoded picture in `frame`; false at the end of the stream.
    bool decodeNext()
    {
        AVCodecContext* codec = picture.codec.get();
        for (;;) {
            // The decoder is asked before it is fed, since one packet may yield no picture or
            // several. Only EAGAIN, its request for more input, leads on to reading the file.
            const int got = avcodec_receive_frame(codec, frame.get());
            if (got == 0)
                return true;
            if (got == AVERROR_EOF)
                return false;
            if (got != AVERROR(EAGAIN))
                return video::failed("decoding " + path, got);
            if (drained)
                return false;
            const int read = av_read_frame(picture.file.get(), packet.get());
            if (read == AVERROR_EOF) {
                drained = true;
                // A null packet tells the decoder that no more input follows, so it gives out the
                // pictures it still holds before reporting the end.
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (read < 0)
                return video::failed("reading " + path, read);
            // Packets of other streams, such as the sound, are read past but still have to be
            // released.
            const bool ours = packet->stream_index == picture.index;
            const int sent = ours ? avcodec_send_packet(codec, packet.get()) : 0;
            // Released before the result is checked, so a failed send does not keep the packet's
            // data.
            av_packet_unref(packet.get());
            if (sent < 0)
                return video::failed("decoding " + path, sent);
        }
    }
};

VideoReader::VideoReader(std::unique_ptr<Decoding> decoding) : decoding_(std::move(decoding)) {}

VideoReader::~VideoReader() = default;

std::unique_ptr<VideoReader> VideoReader::open(const std::string& path)
{
    auto d = std::make_unique<Decoding>();
    d->path = path;
    if (!openStream(path, AVMEDIA_TYPE_VIDEO, d->picture, false))
        return nullptr;
    d->frame.reset(av_frame_alloc());
    d->packet.reset(av_packet_alloc());
    if (!d->frame || !d->packet)
        return nullptr;
    return std::unique_ptr<VideoReader>(new VideoReader(std::move(d)));
}

int VideoReader::width() const
{
    return decoding_->picture.codec->width;
}

int VideoReader::height() const
{
    return decoding_->picture.codec->height;
}

float VideoReader::frameRate() const
{
    const AVStream* stream = decoding_->picture.file->streams[decoding_->picture.index];
    // The average rate is preferred and the stream's base rate is the fallback; 30000/1001 gives
    // about 29.97. With neither usable the result is 25, so callers can divide by it.
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    return rate.num > 0 && rate.den > 0 ? static_cast<float>(av_q2d(rate)) : 25.0f;
}

float VideoReader::length() const
{
    const AVFormatContext* file = decoding_->picture.file.get();
    // FFmpeg counts the duration in units of 1/AV_TIME_BASE, which is microseconds: 2500000
    // becomes 2.5 s. An unknown duration is negative and gives 0.
    return file->duration > 0 ? static_cast<float>(static_cast<double>(file->duration) / AV_TIME_BASE) : 0.0f;
}

bool VideoReader::readFrame(Texture2D& into)
{
    Decoding& d = *decoding_;
    if (!d.decodeNext())
        return false;
    const AVFrame& f = *d.frame;
    if (!d.toRgba || d.scalerWidth != f.width || d.scalerHeight != f.height || d.scalerFormat != f.format) {
        d.toRgba.reset(sws_getContext(f.width, f.height, static_cast<AVPixelFormat>(f.format), f.width, f.height,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
        d.scalerWidth = f.width;
        d.scalerHeight = f.height;
        d.scalerFormat = f.format;
        if (!d.toRgba)
            return false;
    }
    // The resize has to come before the pointer into the texture's bytes is taken.
    if (into.width() != f.width || into.height() != f.height)
        into.resize(f.width, f.height);
    // Into the texture's bottom-row-first layout: the clip's top row goes to the texture's last row.
    const int stride = 4 * f.width;
    // For a 4 by 3 picture the stride is 16 and writing starts at byte 32; the negative stride
    // then steps to 16 and 0, which turns the picture over without a second pass.
    std::uint8_t* last = into.bytes().data() + static_cast<std::size_t>(stride) * (f.height - 1);
    std::uint8_t* rows[1] = {last};
    const int strides[1] = {-stride};
    sws_scale(d.toRgba.get(), f.data, f.linesize, 0, f.height, rows, strides);
    // f refers to this frame, so it may be let go only after the scaler has read it.
    av_frame_unref(d.frame.get());
    into.apply();
    return true;
}

bool VideoReader::rewind()
{
    Decoding& d = *decoding_;
    // The backward flag allows landing on a keyframe at or before the target, where decoding can
    // begin.
    const int status = av_seek_frame(d.picture.file.get(), d.picture.index, 0, AVSEEK_FLAG_BACKWARD);
    if (status < 0)
        return video::failed("rewinding " + d.path, status);
    // Drops pictures left from the old position and ends the draining state; without it a decoder
    // that had reached the end would go on reporting the end.
    avcodec_flush_buffers(d.picture.codec.get());
    d.drained = false;
    return true;
}

std::shared_ptr<AudioClip> VideoReader::readSound(const std::string& name) const
{
    OpenStream sound;
    // Opened quietly, because a clip without sound is normal and simply gives null.
    if (!openStream(decoding_->path, AVMEDIA_TYPE_AUDIO, sound, true))
        return nullptr;
    AVCodecContext* codec = sound.codec.get();
    const int channels = codec->ch_layout.nb_channels;
    if (channels <= 0 || codec->sample_rate <= 0)
        return nullptr;
    video::Frame frame(av_frame_alloc());
    video::Packet packet(av_packet_alloc());
    if (!frame || !packet)
        return nullptr;
    std::vector<float> samples;
    bool ended = false;
    while (!ended) {
        const int read = av_read_frame(sound.file.get(), packet.get());
        // A read error ends the loop just as the end of the file does, and the sound decoded so
        // far is kept.
        if (read < 0) {
            ended = true;
            avcodec_send_packet(codec, nullptr);
        } else {
            const bool ours = packet->stream_index == sound.index;
            if (ours)
                avcodec_send_packet(codec, packet.get());
            av_packet_unref(packet.get());
            if (!ours)
                continue;
        }
        // Emptied after each packet so that the decoder has room for the next; after the null
        // packet this collects the last samples it held back.
        while (avcodec_receive_frame(codec, frame.get()) == 0) {
            appendSamples(*frame, channels, samples);
            av_frame_unref(frame.get());
        }
    }
    if (samples.empty())
        return nullptr;
    return std::make_shared<AudioClip>(name, channels, codec->sample_rate, std::move(samples));
}

} // namespace engine
