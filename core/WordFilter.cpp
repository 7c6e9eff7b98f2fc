/*
 * Matches are marked by offset in a lower-cased copy, and the marks are then applied to the
 * original text, so everything outside a match keeps its letter case.
 */
#include "core/WordFilter.h"

#include "platform/core/TextFormat.h"

namespace {

bool isWordChar(char c)
{
    // Bytes from 0x80 up are pieces of multi-byte UTF-8 letters; counting them as word characters
    // keeps a whole word from matching beside an accented letter.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           static_cast<unsigned char>(c) >= 0x80;
}

} // namespace

WordFilter::WordFilter(const std::vector<std::string>& patternLines)
{
    for (const std::string& line : patternLines) {
        const bool partWord = !line.empty() && line.front() == '*';
        std::string word = engine::text::toLowerAscii(partWord ? std::string_view(line).substr(1) : line);
        if (!word.empty())
            patterns_.push_back(Pattern{std::move(word), partWord});
    }
}

std::string WordFilter::Clean(std::string_view text) const
{
    const std::string lower = engine::text::toLowerAscii(text);
    std::vector<bool> covered(text.size(), false);
    for (const Pattern& pattern : patterns_) {
        // Stepping on by one, not past the match, finds overlapping hits: "*aa" in "aaa" matches
        // at 0 and 1 and covers all three.
        for (std::size_t at = lower.find(pattern.word); at != std::string::npos;
             at = lower.find(pattern.word, at + 1)) {
            const std::size_t end = at + pattern.word.size();
            const bool whole =
                (at == 0 || !isWordChar(lower[at - 1])) && (end == lower.size() || !isWordChar(lower[end]));
            if (!pattern.partWord && !whole)
                continue;
            for (std::size_t i = at; i < end; ++i)
                covered[i] = true;
        }
    }
    std::string cleaned(text);
    for (std::size_t i = 0; i < cleaned.size(); ++i)
        if (covered[i])
            cleaned[i] = '*';
    return cleaned;
}
