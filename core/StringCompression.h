#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Compressed text: Base64 of the UTF-8 byte count (signed 32-bit, little-endian) followed by a gzip stream of the
// bytes. A shared utility; the saves themselves are stored uncompressed.
namespace StringCompression {

// Longest text Decompress gives back. The length comes from the text itself, so it is checked before anything is
// allocated for it.
inline constexpr std::size_t kMaxDecompressedBytes = 64 * 1024 * 1024;

// The empty text for a missing or empty text.
std::string Compress(std::optional<std::string_view> text);
// The empty text for a missing or empty text and for every failure: not Base64, fewer than 4 bytes, a negative or
// oversized length, a damaged stream, or a stream whose length differs from the one it states.
std::string Decompress(std::optional<std::string_view> compressedText);

} // namespace StringCompression
