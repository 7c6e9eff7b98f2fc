/*
 * Writes a community map as lines of text and reads such a text back under strict limits. Both
 * directions go through the same fixed order of lines: single settings first, then the mud stamps,
 * stamps, paths, props and routes, each list led by its count. read takes its lines from Lines,
 * fills a local map and hands it over only after workProblem has accepted the total work. Inside
 * read a refusal travels as a thrown Refusal and leaves as a returned reason.
 */
#include "core/MapText.h"

#include "core/Utility1.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace MapNumbers;

namespace MapText {

// Replaces the bar and the line breaks one for one, so free text keeps its length and cannot add a
// line, which would shift the meaning of every line after it.
std::string cleanLine(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '|')
            c = '/';
        else if (c == '\n' || c == '\r')
            c = ' ';
    return out;
}

// The order of lines here is the format: nothing but its position names a value, so a line added
// or moved needs the same change in read.
std::string write(const CommunityMap& map)
{
    std::string out;
    auto line = [&](const std::string& l) {
        out += l;
        out += '\n';
    };
    line(Utility1::CleanBadWords(cleanLine(map.mapName)));
    line(Utility1::CleanBadWords(cleanLine(map.mapDescription)));
    line(formatInt(map.mapRating));
    line(formatBool(map.mapVisible));
    line(cleanLine(map.author));
    line(formatInt(map.seed));
    line(formatInt(map.terrainSize));
    line(formatFloat(map.bumpsStrength));
    line(formatBool(map.flatCenter));
    line(formatFloat(map.treesDensity));
    line(formatBool(map.treesByEdgesOnly));
    line(formatBool(map.waterEnabled));
    line(formatBool(map.frozenWater));
    line(formatFloat(map.waterHeight));
    line(formatInt(map.mainTextureID));
    // These lines have no count before them; read loops over the same array of slots, so its size
    // is part of the format.
    for (const ExtraObjectReference& slot : map.usedExtraObjects)
        line(formatInt(slot.arrayID) + "|" + formatFloat(slot.density) + "|" + formatBool(slot.onlyByEdges));
    std::string ignored;
    // Ids 4 and 9 give "4|9|". With no ids the line is empty but still written, because read
    // expects it.
    for (int id : map.ignoredExtraObjectIDs)
        ignored += formatInt(id) + "|";
    line(ignored);
    line(formatInt(static_cast<int>(map.mudStamps.size())));
    for (const CustomVP::MudStamp& m : map.mudStamps)
        line(m.Serialize());
    line(formatInt(static_cast<int>(map.stamps.size())));
    for (const TerrainStamp& s : map.stamps)
        line(s.Serialize());
    line(formatInt(static_cast<int>(map.paths.size())));
    for (const TerrainPath& p : map.paths)
        line(p.Serialize());
    line(formatInt(static_cast<int>(map.propsStrings.size())));
    // Props and routes are held as finished lines and go out unchanged, so each must be exactly
    // one line for the count above to hold.
    for (const std::string& p : map.propsStrings)
        line(p);
    line(formatInt(static_cast<int>(map.routeStrings.size())));
    for (const std::string& r : map.routeStrings)
        line(r);
    return out;
}

// Estimates the ground the edits cover, in units of one whole terrain. Overlaps count again for
// each edit, since each edit is work of its own. The terrain size must not be 0, as its square is
// the divisor.
float editedArea(const CommunityMap& map)
{
    const auto S = static_cast<float>(map.terrainSize);
    const float terrain = S * S;
    // One stamp or path segment counts as one terrain at most, however far it reaches past the
    // edge.
    auto share = [&](float area) { return std::min(area, terrain) / terrain; };
    float area = 0.0f;
    for (const TerrainStamp& s : map.stamps) {
        // The square turned any way fits in a square of side 2·size·√2.
        area += share(8.0f * s.stampSize * s.stampSize);
    }
    for (const TerrainPath& p : map.paths) {
        const float w = p.pathWidth;
        // With fewer than two points there is no segment to measure, so the path counts as one
        // square of its width.
        if (p.pathPositions.size() < 2) {
            area += share(w * w);
            continue;
        }
        for (std::size_t i = 0; i + 1 < p.pathPositions.size(); ++i) {
            const engine::Vector3 d = p.pathPositions[i + 1] - p.pathPositions[i];
            // The box around the segment, widened by half the width on each side. A step of 30 by
            // 40 with width 10 gives 40 · 50 = 2000, which is 0.002 of a terrain of 1000.
            area += share((std::fabs(d.x) + w) * (std::fabs(d.z) + w));
        }
    }
    return area;
}

// Returns the first limit that is passed, or none when the map is acceptable; a total equal to its
// limit is still accepted. The counts are tested before the area is worked out.
std::optional<std::string> workProblem(const CommunityMap& map)
{
    const auto isObjectEdit = [](ModAction a) {
        return a == ModAction::AddingExtraObjects || a == ModAction::RemovingExtraObjects;
    };
    int objectEdits = 0;
    std::size_t points = 0;
    // The bool adds 1 for an edit that adds or removes objects and 0 for the others.
    for (const TerrainStamp& s : map.stamps)
        objectEdits += isObjectEdit(s.stampAction);
    for (const TerrainPath& p : map.paths) {
        objectEdits += isObjectEdit(p.pathAction);
        points += p.pathPositions.size();
    }
    if (map.stamps.size() + map.paths.size() > static_cast<std::size_t>(MaxEdits))
        return "more than " + std::to_string(MaxEdits) + " stamps and paths";
    if (objectEdits > MaxObjectEdits)
        return "more than " + std::to_string(MaxObjectEdits) + " stamps and paths that add or remove objects";
    if (points > static_cast<std::size_t>(MaxPathPoints))
        return "more than " + std::to_string(MaxPathPoints) + " path points";
    if (editedArea(map) > MaxEditedArea)
        return "the stamps and paths cover more than " + std::to_string(static_cast<int>(MaxEditedArea)) +
               " terrains of ground";
    return std::nullopt;
}

namespace {

// Walks the lines of a text without copying it, refusing any line past the cap.
class Lines
{
public:
    // Keeps only a view, and the lines it hands out are views into the same text, so that text
    // must outlive them all.
    explicit Lines(std::string_view text) : text_(text) {}

    // The next line, or none at the end of the text or past the cap (`error` says which).
    std::optional<std::string_view> next(const char* what)
    {
        if (at_ >= text_.size()) {
            error = std::string("the text ends before ") + what;
            return std::nullopt;
        }
        const std::size_t end = text_.find('\n', at_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        // The length is measured before a CR is taken off, so the CR counts towards the cap.
        if (stop - at_ > MaxLineBytes) {
            error = std::string(what) + " is longer than " + std::to_string(MaxLineBytes) + " bytes";
            return std::nullopt;
        }
        std::string_view line = text_.substr(at_, stop - at_);
        // Steps over the line feed, or to the end of the text when the last line has none.
        at_ = end == std::string_view::npos ? text_.size() : end + 1;
        ++number_;
        // A text saved on a system that ends lines with CR LF reads the same.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    }
    // Lines left, counting a last one without its line feed.
    std::size_t remaining() const
    {
        std::size_t n = 0;
        for (std::size_t i = at_; i < text_.size(); ++i)
            n += text_[i] == '\n';
        // The text "a\nb" has one line feed and an unfinished last line, so it counts 2.
        return n + (at_ < text_.size() && text_.back() != '\n' ? 1 : 0);
    }
    int number() const { return number_; }

    std::string error;

private:
    std::string_view text_;
    std::size_t at_ = 0;
    int number_ = 0;
};

// Lets the nested helpers of read stop the whole reading from any depth; it is caught at the end
// of read.
struct Refusal
{
    std::string reason;
};

} // namespace

// Returns none on success and the reason otherwise. The caller's map is assigned only on success,
// so a refused text leaves it as it was.
std::optional<std::string> read(std::string_view text, const MapIdLimits& limits, CommunityMap& result)
{
    auto refuse = [](std::string reason) {
        Log::warning("Map text refused: " + reason);
        return reason;
    };
    // The size is tested first, so an oversized text is not scanned for UTF-8.
    if (text.size() > MaxTextBytes)
        return refuse("the text is larger than " + std::to_string(MaxTextBytes) + " bytes");
    if (!text::isUtf8(text))
        return refuse("the text is not UTF-8");
    // Every line ends with its line feed, the last one too: a text without it was cut short, and its last count
    // may have lost digits.
    if (text.empty() || text.back() != '\n')
        return refuse("the text ends inside its last line");
    Lines lines(text::stripUtf8Bom(text));
    CommunityMap map;
    auto take = [&](const char* what) -> std::string_view {
        const std::optional<std::string_view> l = lines.next(what);
        if (!l)
            throw Refusal{lines.error};
        return *l;
    };
    auto fail = [&](const char* what) {
        throw Refusal{std::string(what) + " (line " + std::to_string(lines.number() - 1) + ") does not read"};
    };
    auto takeInt = [&](const char* what, int& v) {
        if (!readInt(take(what), v))
            fail(what);
    };
    auto takeFloat = [&](const char* what, float& v) {
        if (!readFloat(take(what), v))
            fail(what);
    };
    auto takeBool = [&](const char* what, bool& v) {
        if (!readBool(take(what), v))
            fail(what);
    };
    auto takeCount = [&](const char* what) {
        int count = 0;
        takeInt(what, count);
        if (count < 0 || count > MaxRecords)
            throw Refusal{std::string(what) + " " + std::to_string(count) + " is out of range"};
        // Each record takes a line, so a count of 50 with 10 lines left is refused at once instead
        // of after reading those 10.
        if (static_cast<std::size_t>(count) > lines.remaining())
            throw Refusal{std::string(what) + " " + std::to_string(count) + " reaches past the end of the text"};
        return count;
    };
    try {
        map.mapName = std::string(take("the name"));
        map.mapDescription = std::string(take("the description"));
        takeInt("the rating", map.mapRating);
        takeBool("the visible flag", map.mapVisible);
        map.author = std::string(take("the author"));
        takeInt("the seed", map.seed);
        takeInt("the terrain size", map.terrainSize);
        // Refused here because editedArea later divides by the square of this size.
        if (map.terrainSize < MinTerrainSize || map.terrainSize > MaxTerrainSize)
            throw Refusal{"terrain size " + std::to_string(map.terrainSize) + " is out of range"};
        takeFloat("the bumps strength", map.bumpsStrength);
        takeBool("the flat centre flag", map.flatCenter);
        takeFloat("the tree density", map.treesDensity);
        takeBool("the trees-by-edges flag", map.treesByEdgesOnly);
        takeBool("the water flag", map.waterEnabled);
        takeBool("the frozen water flag", map.frozenWater);
        takeFloat("the water height", map.waterHeight);
        takeInt("the main layer", map.mainTextureID);
        if (map.mainTextureID < 0 || map.mainTextureID >= limits.terrainLayers)
            throw Refusal{"main layer " + std::to_string(map.mainTextureID) + " is not a terrain layer"};
        for (ExtraObjectReference& slot : map.usedExtraObjects) {
            const std::vector<std::string> items = text::split(take("an extra-object slot"), '|');
            if (items.size() < 3 || !readInt(items[0], slot.arrayID) || !readFloat(items[1], slot.density) ||
                !readBool(items[2], slot.onlyByEdges))
                fail("an extra-object slot");
            // A slot that reads but names an unknown set is only emptied, and the map is kept. A
            // slot that does not read refuses the whole map.
            if (slot.arrayID < -1 || slot.arrayID >= limits.extraObjectSets) {
                Log::warning("Extra-object slot names set " + std::to_string(slot.arrayID) +
                             ", which does not exist; the slot is left empty");
                slot.arrayID = -1;
            }
        }
        const std::vector<std::string> ignored = text::split(take("the ignored objects"), '|');
        // The extra 1 allows for the empty item after the closing bar, which the loop below skips.
        if (ignored.size() > static_cast<std::size_t>(MaxIgnoredIds) + 1)
            throw Refusal{"more than " + std::to_string(MaxIgnoredIds) + " ignored objects"};
        for (const std::string& item : ignored) {
            if (item.empty())
                continue;
            int id = 0;
            if (!readInt(item, id))
                fail("the ignored objects");
            map.ignoredExtraObjectIDs.push_back(id);
        }

        // Mud turns into deformable terrain when the map is driven, so a mud line that does not read refuses the
        // map rather than leaving it without the mud its author made.
        int count = takeCount("the mud stamp count");
        // Mud has its own limit besides the MaxRecords that takeCount applies to each list.
        if (count > static_cast<int>(CustomVP::MudStamp::MaxStamps))
            throw Refusal{"more than " + std::to_string(CustomVP::MudStamp::MaxStamps) + " mud stamps"};
        for (int i = 0; i < count; ++i) {
            CustomVP::MudStamp stamp;
            if (!stamp.Deserialize(take("a mud stamp"), limits.mudStampTextures))
                fail("a mud stamp");
            map.mudStamps.push_back(stamp);
        }
        count = takeCount("the stamp count");
        for (int i = 0; i < count; ++i) {
            TerrainStamp s;
            // A stamp that does not read is left out and the map goes on. Its line has been taken
            // by then, so the lines that follow still match their meaning; paths, props and routes
            // work the same way.
            if (s.Deserialize(take("a stamp"), limits))
                map.stamps.push_back(s);
        }
        count = takeCount("the path count");
        for (int i = 0; i < count; ++i) {
            TerrainPath p;
            if (p.Deserialize(take("a path"), limits))
                map.paths.push_back(std::move(p));
        }
        count = takeCount("the prop count");
        for (int i = 0; i < count; ++i) {
            const std::string_view l = take("a prop");
            PropRecord p;
            // The parsed record serves only as a check and is then dropped. The map keeps the
            // original text, so the scale clamped in the record is not part of what is kept.
            if (p.Deserialize(l, limits))
                map.propsStrings.emplace_back(l);
        }
        count = takeCount("the route count");
        for (int i = 0; i < count; ++i) {
            const std::string_view l = take("a route");
            RouteRecord r;
            if (r.Deserialize(l))
                map.routeStrings.emplace_back(l);
        }
    } catch (const Refusal& refusal) {
        return refuse(refusal.reason);
    }
    // Runs after the lists are read, so it weighs only the stamps and paths that were kept.
    if (const std::optional<std::string> tooMuch = workProblem(map))
        return refuse(*tooMuch);
    result = std::move(map);
    return std::nullopt;
}

} // namespace MapText
