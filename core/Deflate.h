#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Deflate streams in the two wrappings the saved data uses: gzip (RFC 1952) for compressed texts, zlib (RFC 1950)
// for the cloud backup.
namespace Deflate {

enum class Wrapping
{
    Gzip,
    Zlib
};

// Default level for gzip, the best level for zlib (a zlib stream then starts with 0x78 0xDA).
std::string compress(std::string_view bytes, Wrapping wrapping);
// The inflated bytes of one complete stream; no value for a damaged or unfinished stream, or when the output would
// pass maxBytes (so a small hostile text cannot make us allocate without bound).
std::optional<std::string> inflate(std::string_view stream, Wrapping wrapping, std::size_t maxBytes);

} // namespace Deflate
