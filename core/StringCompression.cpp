/*
 * Packs text as a length prefix plus gzip data in Base64, and unpacks it again. Decompress undoes
 * the steps of Compress in reverse order and checks each stage before the next relies on it.
 */
#include "core/StringCompression.h"

#include "core/Base64.h"
#include "core/Deflate.h"

#include <cstdint>

namespace StringCompression {

namespace {

constexpr std::size_t kLengthBytes = 4;

} // namespace

std::string Compress(std::optional<std::string_view> text)
{
    if (!text || text->empty())
        return {};
    const auto length = static_cast<std::uint32_t>(text->size());
    std::string bytes;
    // Lowest byte first: length 300 (0x12C) is stored as 2C 01 00 00.
    for (std::size_t i = 0; i < kLengthBytes; ++i)
        bytes += static_cast<char>(length >> (8 * i) & 0xFF);
    bytes += Deflate::compress(*text, Deflate::Wrapping::Gzip);
    return Base64::encode(bytes);
}

std::string Decompress(std::optional<std::string_view> compressedText)
{
    if (!compressedText || compressedText->empty())
        return {};
    const std::optional<std::string> bytes = Base64::decode(*compressedText);
    if (!bytes || bytes->size() < kLengthBytes)
        return {};
    std::uint32_t raw = 0;
    // The cast to uint8_t keeps a byte of 0x80 or more from sign-extending and setting the higher
    // bits.
    for (std::size_t i = 0; i < kLengthBytes; ++i)
        raw |= static_cast<std::uint32_t>(static_cast<std::uint8_t>((*bytes)[i])) << (8 * i);
    // Read as signed, so a prefix of FF FF FF FF becomes -1 and is refused below.
    const auto length = static_cast<std::int32_t>(raw);
    if (length < 0 || static_cast<std::size_t>(length) > kMaxDecompressedBytes)
        return {};
    std::optional<std::string> text = Deflate::inflate(std::string_view(*bytes).substr(kLengthBytes),
                                                       Deflate::Wrapping::Gzip, static_cast<std::size_t>(length));
    if (!text || text->size() != static_cast<std::size_t>(length))
        return {};
    return std::move(*text);
}

} // namespace StringCompression
