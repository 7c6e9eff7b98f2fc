/*
 * Packs and unpacks whole in-memory buffers with zlib, in either gzip or zlib wrapping. Both
 * directions take their window setting from windowBits, so a text must be inflated with the
 * wrapping it was compressed with. Compression runs in one call, while inflation grows its output
 * in chunks up to the caller's limit.
 */
#include "core/Deflate.h"

#include <zlib.h>

#include <algorithm>

namespace Deflate {

namespace {

// Adding 16 to the window bits is how zlib is told to use a gzip header and trailer.
constexpr int kGzipWindow = 15 + 16;
constexpr int kZlibWindow = 15;
constexpr int kMemoryLevel = 8;
constexpr std::size_t kChunk = 64 * 1024;

int windowBits(Wrapping wrapping)
{
    return wrapping == Wrapping::Gzip ? kGzipWindow : kZlibWindow;
}

} // namespace

std::string compress(std::string_view bytes, Wrapping wrapping)
{
    z_stream stream{};
    const int level = wrapping == Wrapping::Gzip ? Z_DEFAULT_COMPRESSION : Z_BEST_COMPRESSION;
    deflateInit2(&stream, level, Z_DEFLATED, windowBits(wrapping), kMemoryLevel, Z_DEFAULT_STRATEGY);
    // The bound depends on the level and wrapping, so it is asked for after the initialisation; a
    // buffer this large lets a single Z_FINISH call write the whole stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::optional<std::string> inflate(std::string_view input, Wrapping wrapping, std::size_t maxBytes)
{
    z_stream stream{};
    if (inflateInit2(&stream, windowBits(wrapping)) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());

    std::string out;
    int status = Z_OK;
    while (status == Z_OK) {
        // One byte beyond the cap is room enough to notice a stream that is longer than allowed.
        const std::size_t room = std::min(kChunk, maxBytes + 1 - out.size());
        // With a cap of 100000, the first room is 65536 and the second 34465, so the output can
        // reach 100001 but no more.
        const std::size_t before = out.size();
        out.resize(before + room);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream.avail_out = static_cast<uInt>(room);
        status = ::inflate(&stream, Z_NO_FLUSH);
        out.resize(before + (room - stream.avail_out));
        // Overrides even Z_STREAM_END, so an overlong result is refused; output of exactly
        // maxBytes passes.
        if (out.size() > maxBytes)
            status = Z_BUF_ERROR;
        else if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            status = Z_BUF_ERROR;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

} // namespace Deflate
