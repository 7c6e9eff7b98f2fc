/*
 * Encodes RGBA textures and float samples into one Matroska file through FFmpeg. create() readies
 * the encoders, opens the output and writes the head before it hands out a writer. addFrame() and
 * addSound() stamp their input from two running counters and pass it to Encoding::send(), which
 * moves finished packets on to the shared muxer. finish() must come last: it flushes the encoders
 * and writes the trailer.
 */
#include "platform/video/VideoWriter.h"

#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoCodecs.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// Holds the FFmpeg state of one clip. The destructor body runs before the members are released, so
// file is still alive when its output handle is closed.
struct VideoWriter::Encoding
{
    video::FormatContext file;
    video::CodecContext picture;
    video::CodecContext sound;
    AVStream* pictureStream = nullptr;
    AVStream* soundStream = nullptr;
    video::Frame pictureFrame;
    video::Packet packet;
    video::Scaler toYuv;
    // Next timestamps, in each encoder's own ticks: one per picture, and one per sample of a
    // single channel.
    std::int64_t picturesWritten = 0;
    std::int64_t soundWritten = 0;
    int width = 0;
    int height = 0;
    bool opened = false;
    bool finished = false;

    ~Encoding()
    {
        // finish() leaves the output handle open, so it closes here.
        if (opened && file && !(file->oformat->flags & AVFMT_NOFILE))
            avio_closep(&file->pb);
    }

    // Moves what the encoder has ready into the file.
    bool drain(AVCodecContext* codec, AVStream* stream)
    {
        // One frame may yield no packet or several, so read until the encoder asks for more input
        // (EAGAIN) or has nothing left after a flush (EOF); neither is an error.
        for (;;) {
            const int got = avcodec_receive_packet(codec, packet.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return video::failed("encoding a clip", got);
            // The muxer may choose its own tick when the head is written. With a stream tick of
            // 1/1000, picture 3 of a clip at 25 a second moves from 3 to 120.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank for the next round; packets
            // of the two streams are put in time order.
            const int wrote = av_interleaved_write_frame(file.get(), packet.get());
            if (wrote < 0)
                return video::failed("writing a clip", wrote);
        }
    }

    // A null frame starts the flush, after which drain() runs to the end of the stream.
    bool send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame)
    {
        const int sent = avcodec_send_frame(codec, frame);
        if (sent < 0)
            return video::failed("encoding a clip", sent);
        return drain(codec, stream);
    }
};

VideoWriter::VideoWriter(std::unique_ptr<Encoding> encoding) : encoding_(std::move(encoding)) {}

VideoWriter::~VideoWriter() = default;

std::unique_ptr<VideoWriter> VideoWriter::create(const std::string& path, int width, int height, int framesPerSecond,
                                                 int soundChannels, int soundFrequency)
{
    // YUV 4:2:0 keeps one colour sample for each 2x2 block, so both sides must be even: 640x480
    // has 320x240 colour planes.
    if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0 || framesPerSecond <= 0 || soundChannels < 0 ||
        soundChannels > 2 || (soundChannels > 0 && soundFrequency <= 0)) {
        Log::error("A clip of " + std::to_string(width) + "x" + std::to_string(height) + " at " +
                   std::to_string(framesPerSecond) + " pictures a second cannot be written");
        return nullptr;
    }
    auto e = std::make_unique<Encoding>();
    AVFormatContext* made = nullptr;
    int status = avformat_alloc_output_context2(&made, nullptr, "matroska", path.c_str());
    if (status < 0 || !made) {
        video::failed("making the clip " + path, status);
        return nullptr;
    }
    e->file.reset(made);
    e->width = width;
    e->height = height;

    const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    e->picture.reset(mpeg4 ? avcodec_alloc_context3(mpeg4) : nullptr);
    if (!e->picture) {
        Log::error("This build has no MPEG-4 encoder; the clip " + path + " is not written");
        return nullptr;
    }
    AVCodecContext* pc = e->picture.get();
    pc->width = width;
    pc->height = height;
    pc->pix_fmt = AV_PIX_FMT_YUV420P;
    pc->time_base = AVRational{1, framesPerSecond};
    pc->framerate = AVRational{framesPerSecond, 1};
    // A key picture at least once a second; without B-pictures, packets leave in the order shown.
    pc->gop_size = framesPerSecond;
    pc->max_b_frames = 0;
    // A quarter bit per pixel: 640x480 at 25 gives 1,920,000 bits a second. Widening first keeps
    // large sizes from overflowing int.
    pc->bit_rate = static_cast<std::int64_t>(width) * height * framesPerSecond / 4;
    // One thread: the same pictures always make the same file.
    pc->thread_count = 1;
    // Has to be set before avcodec_open2, which then puts the codec's headers in extradata for the
    // file head.
    if (e->file->oformat->flags & AVFMT_GLOBALHEADER)
        pc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((status = avcodec_open2(pc, mpeg4, nullptr)) < 0) {
        video::failed("opening the picture encoder", status);
        return nullptr;
    }
    e->pictureStream = avformat_new_stream(e->file.get(), nullptr);
    if (!e->pictureStream || avcodec_parameters_from_context(e->pictureStream->codecpar, pc) < 0)
        return nullptr;
    e->pictureStream->time_base = pc->time_base;
    e->pictureStream->avg_frame_rate = pc->framerate;

    if (soundChannels > 0) {
        const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        e->sound.reset(pcm ? avcodec_alloc_context3(pcm) : nullptr);
        if (!e->sound)
            return nullptr;
        AVCodecContext* sc = e->sound.get();
        sc->sample_fmt = AV_SAMPLE_FMT_S16;
        sc->sample_rate = soundFrequency;
        av_channel_layout_default(&sc->ch_layout, soundChannels);
        sc->time_base = AVRational{1, soundFrequency};
        if ((status = avcodec_open2(sc, pcm, nullptr)) < 0) {
            video::failed("opening the sound encoder", status);
            return nullptr;
        }
        e->soundStream = avformat_new_stream(e->file.get(), nullptr);
        if (!e->soundStream || avcodec_parameters_from_context(e->soundStream->codecpar, sc) < 0)
            return nullptr;
        e->soundStream->time_base = sc->time_base;
    }

    if (!(e->file->oformat->flags & AVFMT_NOFILE)) {
        if ((status = avio_open(&e->file->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
            video::failed("opening " + path + " for writing", status);
            return nullptr;
        }
    }
    // Set before the head is written, so that a failure there still closes the file when e is
    // destroyed.
    e->opened = true;
    if ((status = avformat_write_header(e->file.get(), nullptr)) < 0) {
        video::failed("writing the head of " + path, status);
        return nullptr;
    }

    e->pictureFrame.reset(av_frame_alloc());
    e->packet.reset(av_packet_alloc());
    if (!e->pictureFrame || !e->packet)
        return nullptr;
    AVFrame* f = e->pictureFrame.get();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = width;
    f->height = height;
    if (av_frame_get_buffer(f, 0) < 0)
        return nullptr;
    e->toYuv.reset(sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                  nullptr, nullptr, nullptr));
    if (!e->toYuv)
        return nullptr;
    return std::unique_ptr<VideoWriter>(new VideoWriter(std::move(e)));
}

bool VideoWriter::addFrame(const Texture2D& picture)
{
    Encoding& e = *encoding_;
    if (e.finished || picture.width() != e.width || picture.height() != e.height) {
        Log::error("A picture of " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()) +
                   " does not fit a clip of " + std::to_string(e.width) + "x" + std::to_string(e.height));
        return false;
    }
    AVFrame* f = e.pictureFrame.get();
    // The encoder may still hold the last picture's buffer; this swaps in a fresh one instead of
    // overwriting it.
    if (av_frame_make_writable(f) < 0)
        return false;
    // Textures keep their bottom row first: start at the top row and step backwards.
    const int stride = 4 * e.width;
    // For 640x480 the stride is 2560, so the top row starts at byte 2560 * 479 = 1,226,240, and
    // the negative stride leads down to byte 0.
    const std::uint8_t* top = picture.bytes().data() + static_cast<std::size_t>(stride) * (e.height - 1);
    const std::uint8_t* rows[1] = {top};
    const int strides[1] = {-stride};
    sws_scale(e.toYuv.get(), rows, strides, 0, e.height, f->data, f->linesize);
    f->pts = e.picturesWritten++;
    return e.send(e.picture.get(), e.pictureStream, f);
}

bool VideoWriter::addSound(const std::vector<float>& samples)
{
    Encoding& e = *encoding_;
    if (!e.sound || e.finished)
        return false;
    AVCodecContext* sc = e.sound.get();
    const int channels = sc->ch_layout.nb_channels;
    // Samples per channel; a last incomplete group is dropped, so 5 stereo samples make 2.
    const int frames = static_cast<int>(samples.size()) / channels;
    // PCM takes pieces of any length; a few thousand samples a piece keeps packets small.
    constexpr int pieceSamples = 2048;
    for (int start = 0; start < frames; start += pieceSamples) {
        const int count = std::min(pieceSamples, frames - start);
        video::Frame piece(av_frame_alloc());
        if (!piece)
            return false;
        piece->format = sc->sample_fmt;
        piece->sample_rate = sc->sample_rate;
        piece->nb_samples = count;
        if (av_channel_layout_copy(&piece->ch_layout, &sc->ch_layout) < 0 || av_frame_get_buffer(piece.get(), 0) < 0)
            return false;
        auto* out = reinterpret_cast<std::int16_t*>(piece->data[0]);
        for (int i = 0; i < count * channels; ++i) {
            // Clamping keeps the product within 16 bits: 0.5 becomes 16384, and anything below -1
            // becomes -32767.
            const float s = std::clamp(samples[static_cast<std::size_t>(start) * channels + i], -1.0f, 1.0f);
            out[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
        }
        // On a fresh track, 5000 samples per channel go out as 2048, 2048 and 904, stamped 0, 2048
        // and 4096.
        piece->pts = e.soundWritten;
        e.soundWritten += count;
        if (!e.send(sc, e.soundStream, piece.get()))
            return false;
    }
    return true;
}

bool VideoWriter::finish()
{
    Encoding& e = *encoding_;
    if (e.finished)
        return false;
    // Marked first, so that a second call, even after a failure, never writes a second trailer.
    e.finished = true;
    bool ok = e.send(e.picture.get(), e.pictureStream, nullptr);
    // send() stands left of && so that the sound is flushed even when the pictures failed.
    if (e.sound)
        ok = e.send(e.sound.get(), e.soundStream, nullptr) && ok;
    const int status = av_write_trailer(e.file.get());
    if (status < 0)
        ok = video::failed("closing a clip", status);
    return ok;
}

} // namespace engine
