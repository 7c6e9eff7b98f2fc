/*
 * Turns bytes into Base64 text and back. The encoder packs three bytes into a 24-bit number and
 * cuts it into four 6-bit indices into the alphabet; the decoder drops white space, checks the
 * length, then feeds each symbol's value through a bit buffer. No state is kept between calls, but
 * valueOf's ranges must match the order of kAlphabet.
 */
#include "core/Base64.h"

#include <cstdint>

namespace Base64 {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::string encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The unsigned casts keep a byte above 127 from sign-extending over its neighbours' bits.
        const std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16 |
                                static_cast<std::uint8_t>(bytes[i + 1]) << 8 | static_cast<std::uint8_t>(bytes[i + 2]);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    // One byte left gives two symbols and "==", two give three and "=", with zeros for the missing
    // low bits: "M" becomes "TQ==".
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (rest == 2)
            n |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> decode(std::string_view text)
{
    std::string symbols;
    symbols.reserve(text.size());
    for (const char c : text)
        if (!isSpace(c))
            symbols += c;
    if (symbols.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // Strips two at most; any other '=' stays among the data, where valueOf returns -1 and
    // decoding fails.
    while (padding < 2 && padding < symbols.size() && symbols[symbols.size() - 1 - padding] == '=')
        ++padding;

    std::string out;
    out.reserve(symbols.size() / 4 * 3);
    const std::size_t dataSymbols = symbols.size() - padding;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < dataSymbols; ++i) {
        const int v = valueOf(symbols[i]);
        if (v < 0)
            return std::nullopt;
        // Bits already written out drift off the top of the unsigned buffer; only the low `bits`
        // still count.
        buffer = buffer << 6 | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(buffer >> bits & 0xFF);
        }
    }
    return out;
}

} // namespace Base64
