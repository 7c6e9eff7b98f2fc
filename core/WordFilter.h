#pragma once

#include <string>
#include <string_view>
#include <vector>

// Replaces filtered words in player text by stars, one star per letter. A pattern line "*word" is a part word: it
// is filtered wherever it occurs, inside longer words too; a line without the star only as a whole word. Matching
// ignores ASCII letter case. Where patterns overlap, every letter that any of them covers becomes a star.
class WordFilter
{
public:
    explicit WordFilter(const std::vector<std::string>& patternLines);

    std::string Clean(std::string_view text) const;

private:
    struct Pattern
    {
        std::string word;
        bool partWord = false;
    };
    std::vector<Pattern> patterns_;
};
