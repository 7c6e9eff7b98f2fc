/*
 * Turns WAV bytes into interleaved float samples and back, and makes silent clips for callers to
 * fill. Loading from a path reads the whole file and hands its bytes to the parser, which walks
 * the RIFF chunks, takes the layout from the format chunk and decodes the first data chunk after
 * it. A failed load or creation logs the reason and returns null, so callers must check the
 * result. Writing is 16-bit PCM whatever the clip was read from, so finer samples lose precision
 * on a round trip.
 */
#include "platform/audio/AudioClip.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr int maxChannels = 8;
constexpr int maxFrequency = 384000;
constexpr uint16_t formatPcm = 1;
constexpr uint16_t formatFloat = 3;
constexpr uint16_t formatExtensible = 0xFFFE;

uint32_t read32(const uint8_t* p)
{
    // Built from single bytes, so neither the alignment of the pointer nor the byte order of the
    // host matters. The top byte is cast before the shift to keep its high bit out of the sign of
    // an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Integer samples are divided by half their range, so the lowest code gives exactly -1 and the
// highest just under 1: in 16 bits, -32768 gives -1 and 32767 about 0.99997. The caller must have
// checked the depth, since an unlisted one is read as 32 bits.
float decodeSample(const uint8_t* p, int bits, bool isFloat)
{
    if (isFloat) {
        float f;
        std::memcpy(&f, p, 4);
        // NaN and infinity become silence here because the caller's clamp would let a NaN through.
        return std::isfinite(f) ? f : 0.0f;
    }
    switch (bits) {
    case 8:
        // 8-bit WAV samples are unsigned with silence at 128, so 0 gives -1 and 255 about 0.992.
        return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
        return static_cast<int16_t>(read16(p)) / 32768.0f;
    case 24: {
        int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
        // Extends the sign by hand: three FF bytes read as 16777215, and taking off 16777216
        // leaves -1.
        if (v & 0x800000)
            v -= 0x1000000;
        return static_cast<float>(v) / 8388608.0f;
    }
    default:
        return static_cast<float>(static_cast<int32_t>(read32(p))) / 2147483648.0f;
    }
}

std::shared_ptr<AudioClip> refuse(const std::string& name, const std::string& why)
{
    Log::error("Sound " + name + " is not a WAV the game reads: " + why);
    return nullptr;
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::create(const std::string& name, int lengthSamples, int channels, int frequency)
{
    // A length of 0 is allowed and gives an empty clip. Channels and frequency must be at least 1
    // because samples() and length() divide by them.
    if (lengthSamples < 0 || channels < 1 || channels > maxChannels || frequency < 1 || frequency > maxFrequency) {
        Log::error("Sound " + name + ": cannot make a clip of " + std::to_string(lengthSamples) + " samples, " +
                   std::to_string(channels) + " channels at " + std::to_string(frequency) + " Hz");
        return nullptr;
    }
    return std::make_shared<AudioClip>(name, channels, frequency,
                                       std::vector<float>(static_cast<size_t>(lengthSamples) * channels, 0.0f));
}

bool AudioClip::setData(const std::vector<float>& samples, int offsetSamples)
{
    // The offset counts frames but the data is indexed by sample, so offset 10 in a stereo clip
    // starts at index 20. A negative offset is raised to 0 before the cast so that it cannot wrap,
    // then refused below before anything is written.
    const size_t start = static_cast<size_t>(std::max(offsetSamples, 0)) * channels_;
    if (offsetSamples < 0 || start + samples.size() > data_.size())
        return false;
    std::transform(samples.begin(), samples.end(), data_.begin() + static_cast<std::ptrdiff_t>(start),
                   [](float s) { return std::clamp(s, -1.0f, 1.0f); });
    return true;
}

std::shared_ptr<AudioClip> AudioClip::fromWav(const std::string& name, const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return refuse(name, "no RIFF WAVE header");
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t frequency = 0;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        const uint32_t size = read32(chunk + 4);
        const size_t body = pos + 8;
        // Compared with the bytes left instead of adding size to body, so a huge size cannot wrap
        // the sum.
        if (size > bytes.size() - body)
            return refuse(name, "a chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16)
                return refuse(name, "short format chunk");
            format = read16(chunk + 8);
            channels = read16(chunk + 10);
            frequency = read32(chunk + 12);
            bits = read16(chunk + 22);
            // An extensible header keeps the real format code in the first two bytes of its
            // sub-format field, 24 bytes into the chunk body, so at least 26 bytes are needed.
            if (format == formatExtensible && size >= 26)
                format = read16(chunk + 32);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return refuse(name, "data before format");
            const bool isFloat = format == formatFloat;
            if (!(format == formatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) &&
                !(isFloat && bits == 32))
                return refuse(name, "format " + std::to_string(format) + " with " + std::to_string(bits) + " bits");
            if (channels < 1 || channels > maxChannels || frequency < 1 || frequency > maxFrequency)
                return refuse(name, "channel count or sample rate out of range");
            // The checks above keep this between 1 and 32, so the division below is never by zero.
            // A trailing part of a frame is dropped: 10 bytes of 16-bit stereo give 2 frames and
            // leave 2 bytes unread.
            const size_t frameBytes = static_cast<size_t>(bits / 8) * channels;
            const size_t frames = size / frameBytes;
            std::vector<float> data(frames * channels);
            for (size_t i = 0; i < data.size(); ++i)
                data[i] = std::clamp(decodeSample(bytes.data() + body + i * (bits / 8), bits, isFloat), -1.0f, 1.0f);
            return std::make_shared<AudioClip>(name, channels, static_cast<int>(frequency), std::move(data));
        }
        // Chunks are padded to an even length.
        pos = body + size + (size & 1u);
    }
    return refuse(name, "no data chunk");
}

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::error("Sound file " + path + " cannot be read");
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept. A path ending in
    // "sounds/horn.wav" gives the name "horn".
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos)
        name.erase(dot);
    return fromWav(name, bytes);
}

std::vector<uint8_t> AudioClip::toWav() const
{
    const uint32_t dataBytes = static_cast<uint32_t>(data_.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    // Byte by byte: GCC 12 misreads a four-byte range insert after reserve() as an overflow.
    const auto text = [&](const char* four) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(four[i]));
    };
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    text("RIFF");
    // This size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for the
    // data header, then the samples.
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(formatPcm);
    u16(static_cast<uint16_t>(channels_));
    u32(static_cast<uint32_t>(frequency_));
    // Bytes per second, followed by bytes per frame: 44100 Hz stereo gives 176400 and 4.
    u32(static_cast<uint32_t>(frequency_ * channels_ * 2));
    u16(static_cast<uint16_t>(channels_ * 2));
    u16(16);
    text("data");
    u32(dataBytes);
    // Scaling by 32767 lets +1 fit in 16 bits; the reader divides by 32768, so it comes back as
    // about 0.99997.
    for (float s : data_)
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    return out;
}

} // namespace engine
