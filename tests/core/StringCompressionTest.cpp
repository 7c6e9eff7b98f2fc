/*
 * Checks the text compression together with the Base64 and deflate layers it is built from.
 * Compressing puts a four-byte length before a gzip stream and encodes the whole as Base64;
 * decompressing reverses this and gives the empty text for input it cannot accept. A helper builds
 * the same layout by hand, so the length can be made to disagree with the stream.
 */
#include "core/StringCompression.h"
#include "core/Base64.h"
#include "core/Deflate.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The layout a compressed text must have: 4 bytes of length, little-endian, then a gzip stream.
std::string compressedBytes(std::int32_t length, std::string_view payload)
{
    // Lowest byte first: 5 gives 05 00 00 00. The cast to unsigned lets a negative length be split
    // in the same way, so -5 gives FB FF FF FF.
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(static_cast<std::uint32_t>(length) >> (8 * i) & 0xFF);
    bytes += Deflate::compress(payload, Deflate::Wrapping::Gzip);
    return Base64::encode(bytes);
}

TEST(StringCompressionTest, TextsComeBackExactly)
{
    std::string long_;
    for (int i = 0; i < 5000; ++i)
        long_ += "GameSound<;>Int<;>" + std::to_string(i) + "<{-_-}>";
    // The explicit size 6 keeps the zero byte; without it the string would end at "nul".
    const std::string texts[] = {"a", "Mud & Rock", "Grüße aus dem Schlamm \xF0\x9F\x9A\x9C", std::string("nul\0in", 6),
                                 long_};
    for (const std::string& text : texts)
        EXPECT_EQ(StringCompression::Decompress(StringCompression::Compress(text)), text) << text.substr(0, 20);
    // Empty and absent texts both become "", without a length or a stream.
    EXPECT_EQ(StringCompression::Compress(""), "");
    EXPECT_EQ(StringCompression::Compress(std::nullopt), "");
}

TEST(StringCompressionTest, CompressedTextIsByteCountThenGzipInBase64)
{
    const std::string text = "\xC3\xBC"; // one character, two bytes
    const auto bytes = Base64::decode(StringCompression::Compress(text));
    ASSERT_TRUE(bytes);
    ASSERT_GT(bytes->size(), 6u);
    // The length counts bytes, not characters, so this single character is stored as 2.
    EXPECT_EQ(bytes->substr(0, 4), std::string("\x02\0\0\0", 4));
    // 1F 8B are the two bytes that open a gzip stream.
    EXPECT_EQ(static_cast<std::uint8_t>((*bytes)[4]), 0x1F);
    EXPECT_EQ(static_cast<std::uint8_t>((*bytes)[5]), 0x8B);
    EXPECT_EQ(StringCompression::Decompress(compressedBytes(2, text)), text);
}

TEST(StringCompressionTest, BadInputGivesTheEmptyText)
{
    const std::string stream = Deflate::compress("hello", Deflate::Wrapping::Gzip);
    struct Case
    {
        const char* what;
        std::optional<std::string> text;
    };
    // "hello" has 5 bytes, so lengths 6 and 4 miss it on either side, and "abc" is too short even
    // for the length field.
    const Case cases[] = {
        {"null", std::nullopt},
        {"empty", ""},
        {"not Base64", "not*base64!"},
        {"wrong Base64 length", "QUJD="},
        {"shorter than the length", Base64::encode("abc")},
        {"negative length", compressedBytes(-5, "hello")},
        {"length past the cap", compressedBytes(std::int32_t{1} << 30, "hello")},
        {"stream shorter than its length", compressedBytes(6, "hello")},
        {"stream longer than its length", compressedBytes(4, "hello")},
        {"damaged stream", Base64::encode(std::string("\x05\0\0\0", 4) + stream.substr(0, 10) + "xxxxxxxxxx")},
        {"length only", Base64::encode(std::string("\x05\0\0\0", 4))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringCompression::Decompress(c.text), "") << c.what;
}

TEST(StringCompressionTest, Base64MatchesTheStandardAlphabetWithPadding)
{
    // The last pair reaches the end of the alphabet: FB FF splits into 62, 63 and 60, written as
    // "+", "/" and "8", then one padding sign.
    const std::pair<std::string, std::string> cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                                                         {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFB\xFF", "+/8="}};
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64::encode(bytes), text);
        EXPECT_EQ(Base64::decode(text), bytes);
    }
    // Line breaks inside the text are skipped when decoding.
    EXPECT_EQ(Base64::decode("Zm9v\r\nYg=="), "foob");
    // Refused are a length that is no multiple of four, misplaced or excess padding, and a
    // character outside the alphabet.
    for (const char* bad : {"Zm9", "Zg=a", "Z===", "Zm9v!A==", "=Zm9"})
        EXPECT_FALSE(Base64::decode(bad)) << bad;
}

TEST(StringCompressionTest, ZlibAtTheBestLevelStartsWithItsKnownHeader)
{
    const std::string stream = Deflate::compress("PlayerData", Deflate::Wrapping::Zlib);
    ASSERT_GE(stream.size(), 2u);
    EXPECT_EQ(static_cast<std::uint8_t>(stream[0]), 0x78);
    // 78 DA is the zlib header for a 32 KB window and the highest compression level.
    EXPECT_EQ(static_cast<std::uint8_t>(stream[1]), 0xDA);
    EXPECT_EQ(Deflate::inflate(stream, Deflate::Wrapping::Zlib, 100), "PlayerData");
    // The text has 10 bytes, so a limit of 9 gives no result at all, not a shortened one.
    EXPECT_FALSE(Deflate::inflate(stream, Deflate::Wrapping::Zlib, 9));
    // The wrapping must match: a zlib stream is not accepted as gzip.
    EXPECT_FALSE(Deflate::inflate(stream, Deflate::Wrapping::Gzip, 100));
}

} // namespace
