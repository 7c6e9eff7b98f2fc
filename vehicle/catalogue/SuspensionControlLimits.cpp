/*
 * Expands a compact description of suspension rigs into flat rows of limits, one per rig and
 * value, and looks them up by both names. Three shared wheel blocks are built first, the second
 * and third derived from the standard one by lists of changes. rigLines then pairs each rig with
 * its heads, a block and further changes, and buildControlLimits turns every line into rows, heads
 * before wheel values. All of this runs on the first call to controlLimits, and later calls and
 * getLimit read the finished table.
 */
#include "vehicle/catalogue/SuspensionControlLimits.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

// A row carries both a float and an integer triple of minimum, maximum and stock. The builders
// below fill the one that suits the value and leave the other at zero, so a reader has to know
// which kind a value is.
SuspensionControlLimit::SuspensionControlLimit(std::string suspensionName, std::string valueName, float fMin,
                                               float fMax, float fDef, int iMin, int iMax, int iDef,
                                               bool modifiableByPlayer)
    : SuspensionName(std::move(suspensionName)), ValueName(std::move(valueName)), fMin(fMin), fMax(fMax), fDef(fDef),
      iMin(iMin), iMax(iMax), iDef(iDef), ModifiableByPlayer(modifiableByPlayer)
{
}

namespace {

// Design note: the table is written the way the tuning designer thinks of it: each rig lists its own (head) values,
// then names one of three wheel blocks and what it changes in it. Types, ranges of the integer heads and who may
// tune a head value follow fixed rules by value name, so a rig line only carries what really differs. That keeps
// 682 rows readable rig by rig instead of one long hand-typed list.

constexpr std::array kIntegerHeads{"Axle type", "Brake type", "Show arms", "AWD", "Spring brackets upper mount"};

// Heads the player may not tune, whatever the rig. A head missing from this list is tunable by
// default, so a new one that should stay locked has to be added here with exactly the same
// spelling. "Show arms" is in both lists, which makes it an integer from 0 to 1 that is locked.
constexpr std::array kFixedHeads{
    "Shocks offset",      "Shocks height",     "Middle frame width",       "Show arms",
    "Perch height",       "Perch width",       "Trailing arm mount width", "Frames width",
    "Front frame offset", "Rear frame offset", "Trailing arms offset",     "Trailing arms height",
    "Shock ups height",   "Shock ups offset"};

// Front crawler solid axles list "Rear steering" too, but there it is the template's and never the player's.
constexpr std::array kFrontCrawlerSolidAxles{"CrawlerSolidAxleFrontSuspension", "Crawler2SolidAxleFrontSuspension",
                                             "Crawler3SolidAxleFrontSuspension", "Crawler4SolidAxleFrontSuspension",
                                             "Crawler5SolidAxleFrontSuspension"};

template <std::size_t N> bool listed(const std::array<const char*, N>& names, std::string_view name)
{
    // Comparing with a string_view compares characters, not the addresses of the literals.
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A rig's own value: float range lo..hi and stock; integer heads take 0..1 and stock 0 from the rules.
struct Head
{
    // The name also selects the rules in appendHead, so a changed spelling can change a head's
    // type or whether it is tunable.
    std::string_view valueName;
    float lo = 0.0f;
    float hi = 0.0f;
    // Most rig lines leave this out and get 0. A range that excludes 0 needs it written, as in the
    // Shaman axis width of 0.03 to 0.1 with stock 0.05.
    float stock = 0.0f;
};

// One value of a wheel block. Numbers are held as floats even for integer values, so that a block
// needs only one row shape and a Change can alter either kind; appendWheelValues converts them
// back.
struct BlockValue
{
    std::string_view valueName;
    // Decides which triple of the finished row receives the three numbers.
    bool integer;
    float lo;
    float hi;
    float stock;
    bool modifiable;
};

using WheelBlock = std::vector<BlockValue>;

// What a rig line changes in its wheel block; unset parts keep the block's value.
struct Change
{
    // Must name a value that the block already has; a change cannot add one.
    std::string_view valueName;
    std::optional<float> lo;
    std::optional<float> hi;
    std::optional<float> stock;
    // Unset differs from false here: unset keeps the block's setting, false locks the value.
    std::optional<bool> modifiable;
};

// Moves the stock value alone. Nothing checks it against the range, so a change that pushes it
// outside goes through as written.
Change stock(std::string_view valueName, float value)
{
    return {valueName, std::nullopt, std::nullopt, value, std::nullopt};
}

// Changes the limits alone. The block's stock value stays, so the new range should still contain
// it; otherwise rangeAndStock is the one to use.
Change range(std::string_view valueName, float lo, float hi)
{
    return {valueName, lo, hi, std::nullopt, std::nullopt};
}

Change rangeAndStock(std::string_view valueName, float lo, float hi, float value)
{
    return {valueName, lo, hi, value, std::nullopt};
}

// Unlocks a value that the block has locked but keeps its range. On ATV3RearSuspension the rim
// becomes tunable and still runs from 0 to 3, as the quad block set it.
Change modifiable(std::string_view valueName)
{
    return {valueName, std::nullopt, std::nullopt, std::nullopt, true};
}

// Wraps another change so that one entry can both alter and lock a value: fixed(range("Rim", 0,
// 3)) sets the limits to 0 and 3 and makes the value untunable.
Change fixed(Change change)
{
    change.modifiable = false;
    return change;
}

// Locks a value and leaves its numbers alone. A plain literal selects this overload, because it
// converts to a string_view but not to a Change.
Change fixed(std::string_view valueName)
{
    return fixed(Change{valueName, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
}

// Takes the block by value and edits that copy, so the shared blocks stay as they were for the
// other rigs. Changes apply in list order, and a later one for the same value overrides the parts
// it sets.
WheelBlock changed(WheelBlock values, const std::vector<Change>& changes)
{
    for (const Change& change : changes) {
        const auto value = std::find_if(values.begin(), values.end(),
                                        [&](const BlockValue& v) { return v.valueName == change.valueName; });
        // A misspelt name stops the build rather than being dropped silently. The exception leaves
        // through controlLimits on its first use, and since the static there is then not
        // initialised, the next call tries again.
        if (value == values.end())
            throw std::logic_error("wheel block has no value " + std::string(change.valueName));
        // Each part is replaced only if the change sets it. For stock("Travel", 0.3) on the quad
        // block, 0.1 and 0.4 stay as limits and only the stock moves, from 0.2 to 0.3.
        value->lo = change.lo.value_or(value->lo);
        value->hi = change.hi.value_or(value->hi);
        value->stock = change.stock.value_or(value->stock);
        value->modifiable = change.modifiable.value_or(value->modifiable);
    }
    return values;
}

// These name the two bool columns of the block rows, where a bare true or false would be easy to
// swap.
constexpr bool kInt = true;
constexpr bool kFloat = false;
constexpr bool kFixed = false;
constexpr bool kTunable = true;

const WheelBlock& standardBlock()
{
    // The base of the other two blocks, with everything tunable. An edit here also reaches them
    // wherever they do not override that part, and the order of the entries becomes the order of
    // the finished rows. "Shocks" is an integer and "Shocks size" a float, so the two names must
    // not be mixed up.
    static const WheelBlock block{
        {"Stiffness", kFloat, 12000.0f, 33000.0f, 20000.0f, kTunable},
        {"Damping", kFloat, 100.0f, 10000.0f, 1000.0f, kTunable},
        {"Travel", kFloat, 0.1f, 0.41f, 0.3f, kTunable},
        {"Shocks size", kFloat, 1.0f, 3.0f, 1.0f, kTunable},
        {"Shocks", kInt, 0.0f, 2.0f, 0.0f, kTunable},
        {"Rim", kInt, 0.0f, 8.0f, 0.0f, kTunable},
        {"Tire", kInt, 0.0f, 7.0f, 0.0f, kTunable},
        {"Rim size", kFloat, 0.5f, 1.5f, 1.0f, kTunable},
        {"Wheels radius", kFloat, 0.5f, 1.1f, 1.0f, kTunable},
        {"Wheels width", kFloat, 0.5f, 1.0f, 1.0f, kTunable},
    };
    return block;
}

// Quads come with their wheels: the player tunes the springs but not the rim, tyre or rim size.
const WheelBlock& quadBlock()
{
    // Calling standardBlock inside the initialiser makes sure the base exists first, whichever
    // block is asked for first. Stiffness, damping, shocks and the wheel radius and width come
    // through unchanged.
    static const WheelBlock block =
        changed(standardBlock(), {rangeAndStock("Travel", 0.1f, 0.4f, 0.2f), fixed(range("Rim", 0.0f, 3.0f)),
                                  fixed("Tire"), fixed("Rim size")});
    return block;
}

// Bike springs belong to the template, so their stock stiffness may sit above what a player could dial in.
const WheelBlock& dirtBikeBlock()
{
    // Locks the springs and shocks but leaves travel and the wheel values tunable within narrower
    // limits. Stiffness keeps the range 12000 to 33000 beside its stock of 40000, so code that
    // clamps to the range would alter the stock value.
    static const WheelBlock block =
        changed(standardBlock(), {fixed(stock("Stiffness", 40000.0f)), fixed(stock("Damping", 3000.0f)),
                                  rangeAndStock("Travel", 0.1f, 0.4f, 0.4f), fixed("Shocks size"), fixed("Shocks"),
                                  range("Rim", 0.0f, 2.0f), range("Tire", 0.0f, 2.0f), range("Rim size", 0.5f, 1.1f)});
    return block;
}

// One line of the rig table before expansion. The block is a copy, so a line can take a shared
// block or write its own, as the snow bikes do. The rig name is only a view, which holds because
// the names are literals that live as long as the program.
struct RigLine
{
    std::string_view rig;
    std::vector<Head> heads;
    WheelBlock block;
    std::vector<Change> changes;
};

void appendHead(std::vector<SuspensionControlLimit>& rows, std::string_view rig, const Head& head)
{
    // Tunable unless the list says otherwise; "Rear steering" is not in that list, and the next
    // check settles it by rig instead.
    bool tunable = !listed(kFixedHeads, head.valueName);
    if (head.valueName == "Rear steering")
        tunable = !listed(kFrontCrawlerSolidAxles, rig);
    // The head's own numbers are ignored for integer heads. {"AWD"} therefore gives zero floats
    // and the integers 0, 1 and 0, and a range written for such a head would have no effect.
    if (listed(kIntegerHeads, head.valueName))
        rows.emplace_back(std::string(rig), std::string(head.valueName), 0.0f, 0.0f, 0.0f, 0, 1, 0, tunable);
    else
        rows.emplace_back(std::string(rig), std::string(head.valueName), head.lo, head.hi, head.stock, 0, 0, 0,
                          tunable);
}

void appendWheelValues(std::vector<SuspensionControlLimit>& rows, std::string_view rig, const WheelBlock& values)
{
    for (const BlockValue& v : values) {
        // The casts drop any fraction, so integer values in a block must be whole numbers. The
        // standard "Rim" becomes 0, 8 and 0 in the integer triple, with zeros in the float one.
        if (v.integer)
            rows.emplace_back(std::string(rig), std::string(v.valueName), 0.0f, 0.0f, 0.0f, static_cast<int>(v.lo),
                              static_cast<int>(v.hi), static_cast<int>(v.stock), v.modifiable);
        else
            rows.emplace_back(std::string(rig), std::string(v.valueName), v.lo, v.hi, v.stock, 0, 0, 0, v.modifiable);
    }
}

std::vector<RigLine> rigLines()
{
    // The references only save typing: each rig line below copies the block it names.
    const WheelBlock& standard = standardBlock();
    const WheelBlock& quad = quadBlock();
    const WheelBlock& dirtBike = dirtBikeBlock();
    // A name alone is enough for these four, since they are integer heads and take their range
    // from appendHead.
    const Head axleType{"Axle type"};
    const Head brakeType{"Brake type"};
    const Head showArms{"Show arms"};
    const Head springBrackets{"Spring brackets upper mount"};
    const Head rearSteering{"Rear steering", 0.0f, 1.0f};
    const Head leafSpringMount{"Leaf spring mount height", -0.02f, 0.02f};
    const Head frontFrameOffset{"Front frame offset", -0.1f, 0.1f};
    const Head rearFrameOffset{"Rear frame offset", -0.1f, 0.1f};
    const Head framesWidth{"Frames width", -0.1f, 0.1f};
    const Head quadShockUpsHeight{"Shock ups height", -0.1f, 0.1f};
    const Change softStiffness = stock("Stiffness", 15000.0f);
    const Change softDamping = stock("Damping", 2000.0f);
    // The stock has to move with the range, because the standard 0.3 would lie below the new
    // minimum of 0.5.
    const Change monsterTravel = rangeAndStock("Travel", 0.5f, 1.1f, 0.5f);
    const Change longQuadTravel = stock("Travel", 0.3f);
    // The range alone is enough here: the quad stock of 0.2 still lies between 0.1 and 0.3.
    const Change shortQuadTravel = range("Travel", 0.1f, 0.3f);

    // Front and rear crawler axles share this list although only the rear ones may tune "Rear
    // steering"; appendHead tells them apart by rig name. A new front crawler rig must therefore
    // also join kFrontCrawlerSolidAxles.
    const std::vector<Head> crawler{{"Axis width", 0.0f, 0.15f}, axleType, brakeType, rearSteering};
    const std::vector<Head> crawler5{{"Axis width", 0.0f, 0.3f}, axleType, brakeType, rearSteering};
    const std::vector<Head> trophyFront{
        {"Axis width", 0.0f, 0.1f}, {"Perch width", -0.02f, 0.1f}, {"Perch height", -0.05f, 0.05f}};
    const std::vector<Head> trophyRear{{"Axis width", 0.0f, 0.1f},
                                       rearSteering,
                                       {"Shocks offset", -0.1f, 0.1f},
                                       {"Shocks height", -0.05f, 0.05f},
                                       {"Trailing arms offset", -0.1f, 0.1f},
                                       {"Trailing arms height", -0.1f, 0.1f}};
    const std::vector<Head> quadRear{{"Axis width", 0.0f, 0.2f},
                                     {"Rear axle offset", 0.0f, 0.4f},
                                     quadShockUpsHeight,
                                     {"Shock ups offset", -0.1f, 0.1f}};
    const std::vector<Head> quadFront{{"Axis width", 0.0f, 0.2f}};
    // The arms' stock length: at 0 the lower arms would fold to nothing under the wheels.
    const std::vector<Head> utvFront{{"Axis width", 0.0f, 0.4f, 0.4f}};
    const std::vector<Head> utvRear{{"Axis width", 0.0f, 0.4f}, {"Axis offset", 0.0f, 0.4f}};

    // Each line gives the rig name, its heads, the wheel block and the changes to that block;
    // empty braces mean none. MonsterRearSuspension, for example, has two heads and the ten
    // standard values, so it yields twelve rows, with travel from 0.5 to 1.1 and wheel radius up
    // to 1.5. Rig names are matched letter by letter in getLimit, so renaming one here breaks
    // lookups by the old name.
    return {
        {"AssetFrontSuspension",
         {{"Axis width", 0.0f, 0.15f},
          {"Shocks offset", -0.1f, 0.1f},
          {"Shocks height", -0.05f, 0.1f},
          {"Middle frame width", 0.0f, 0.15f},
          axleType,
          brakeType,
          showArms},
         standard,
         {softStiffness, softDamping, range("Rim size", 0.5f, 1.1f)}},
        {"MonsterFrontSuspension",
         {{"Axis width", 0.0f, 0.07f}},
         standard,
         {softStiffness, softDamping, monsterTravel, range("Shocks size", 1.0f, 2.0f)}},
        {"MonsterRearSuspension",
         {{"Axis width", 0.0f, 0.07f}, rearSteering},
         standard,
         {softStiffness, softDamping, monsterTravel, range("Shocks size", 1.0f, 2.0f), range("Rim size", 0.5f, 1.1f),
          range("Wheels radius", 0.5f, 1.5f)}},
        {"CrawlerSolidAxleFrontSuspension", crawler, standard, {}},
        {"CrawlerSolidAxleRearSuspension", crawler, standard, {}},
        {"Crawler2SolidAxleFrontSuspension", crawler, standard, {}},
        {"Crawler2SolidAxleRearSuspension", crawler, standard, {}},
        {"Crawler3SolidAxleFrontSuspension", crawler, standard, {}},
        {"Crawler3SolidAxleRearSuspension", crawler, standard, {}},
        {"Crawler4SolidAxleFrontSuspension", crawler, standard, {}},
        {"Crawler4SolidAxleRearSuspension", crawler, standard, {}},
        {"Crawler5SolidAxleFrontSuspension", crawler5, standard, {}},
        {"Crawler5SolidAxleRearSuspension", crawler5, standard, {}},
        {"IBeamFrontSuspension",
         {{"Axis width", 0.0f, 0.04f},
          {"Perch height", -0.05f, 0.1f},
          {"Perch width", -0.05f, 0.1f},
          {"Trailing arm mount width", -0.1f, 0.1f}},
         standard,
         {}},
        {"IndependentFrontSuspension",
         {{"AWD"}, {"Axis width", 0.0f, 0.1f}, {"Perch width", -0.03f, 0.1f}, {"Perch height", -0.05f, 0.05f}},
         standard,
         {}},
        {"FordAFrontSuspension", {{"Axis width", 0.0f, 1.0f}}, standard, {}},
        {"TrophyFrontSuspension", trophyFront, standard, {}},
        {"Crawler3TrophyFrontSuspension", trophyFront, standard, {}},
        {"Crawler4TrophyFrontSuspension", trophyFront, standard, {}},
        {"SolidAxleFrontSuspension",
         {{"Axis width", 0.0f, 0.1f},
          framesWidth,
          frontFrameOffset,
          rearFrameOffset,
          {"Perch width", 0.0f, 0.1f},
          {"Perch height", -0.05f, 0.1f},
          leafSpringMount,
          springBrackets},
         standard,
         {}},
        {"SolidAxleRearSuspension",
         {{"Axis width", 0.0f, 0.1f},
          rearSteering,
          framesWidth,
          frontFrameOffset,
          rearFrameOffset,
          {"Shocks height", -0.05f, 0.1f},
          {"Shocks offset", -0.2f, 0.2f},
          leafSpringMount,
          springBrackets},
         standard,
         {}},
        {"DoubleSolidAxleRearSuspension",
         {{"Axis width", 0.0f, 0.1f},
          rearSteering,
          framesWidth,
          {"Shocks height", -0.05f, 0.1f},
          {"Shocks offset", -0.2f, 0.2f},
          leafSpringMount,
          springBrackets},
         standard,
         {}},
        {"ShamanRearSuspension",
         {{"Axis width", 0.03f, 0.1f, 0.05f},
          rearSteering,
          framesWidth,
          {"Shocks height", -0.05f, 0.1f},
          {"Shocks offset", -0.2f, 0.2f},
          leafSpringMount,
          springBrackets},
         standard,
         {}},
        {"ShamanFrontSuspension",
         {{"Axis width", 0.03f, 0.1f, 0.05f},
          framesWidth,
          frontFrameOffset,
          rearFrameOffset,
          {"Perch width", 0.0f, 0.1f},
          {"Perch height", -0.05f, 0.1f},
          leafSpringMount,
          springBrackets},
         standard,
         {}},
        {"AssetRearSuspension",
         {{"Axis width", 0.0f, 0.15f},
          {"Shocks offset", -0.1f, 0.1f},
          {"Shocks height", -0.05f, 0.1f},
          {"Middle frame width", 0.0f, 0.15f},
          rearSteering,
          axleType,
          brakeType,
          showArms},
         standard,
         {}},
        {"TrophyRearSuspension", trophyRear, standard, {}},
        {"Crawler3TrophyRearSuspension", trophyRear, standard, {}},
        {"Crawler4TrophyRearSuspension", trophyRear, standard, {}},
        {"DragATVFrontSuspension", quadFront, quad, {}},
        {"DragATVRearSuspension",
         {{"Axis width", 0.0f, 0.4f}, {"Rear axle offset", -0.5f, 0.5f}, quadShockUpsHeight},
         quad,
         {}},
        {"YamahaATVFrontSuspension", quadFront, quad, {}},
        {"YamahaATVRearSuspension", quadRear, quad, {}},
        {"PolarisUTVFrontSuspension", utvFront, quad, {}},
        {"PolarisUTVRearSuspension", utvRear, quad, {}},
        {"BugFrontSuspension", {{"Axis width", 0.0f, 0.3f}}, quad, {longQuadTravel}},
        {"BugRearSuspension", utvRear, quad, {longQuadTravel}},
        {"YFZ1000RUTVFrontSuspension", utvFront, quad, {longQuadTravel}},
        {"YFZ1000UTVRearSuspension", utvRear, quad, {longQuadTravel}},
        {"ATV4FrontSuspension", quadFront, quad, {}},
        {"ATV4RearSuspension", quadRear, quad, {}},
        {"ATV5FrontSuspension", quadFront, quad, {shortQuadTravel}},
        {"ATV5RearSuspension", quadRear, quad, {shortQuadTravel}},
        {"ATV1FrontSuspension", quadFront, quad, {}},
        {"ATV1RearSuspension", quadRear, quad, {}},
        {"ATV2FrontSuspension", quadFront, quad, {}},
        {"ATV2RearSuspension", quadRear, quad, {}},
        {"ATV3FrontSuspension", quadFront, quad, {}},
        {"ATV3RearSuspension", quadRear, quad, {modifiable("Rim"), modifiable("Tire")}},
        {"DirtBikeFrontSuspension", {}, dirtBike, {range("Travel", 0.1f, 0.5f)}},
        {"DirtBikeRearSuspension", {}, dirtBike, {}},
        // Snow bikes have no wheels to choose, only three spring values, none of them tunable.
        {"SnowBikeFrontSuspension",
         {},
         {{"Stiffness", kFloat, 12000.0f, 33000.0f, 40000.0f, kFixed},
          {"Damping", kFloat, 100.0f, 10000.0f, 3000.0f, kFixed},
          {"Travel", kFloat, 0.3f, 0.4f, 0.5f, kFixed}},
         {}},
        {"SnowBikeRearSuspension",
         {},
         {{"Stiffness", kFloat, 1000.0f, 33000.0f, 40000.0f, kFixed},
          {"Damping", kFloat, 100.0f, 10000.0f, 3000.0f, kFixed},
          {"Travel", kFloat, 0.2f, 0.4f, 0.4f, kFixed}},
         {}},
    };
}

std::vector<SuspensionControlLimit> buildControlLimits()
{
    std::vector<SuspensionControlLimit> rows;
    for (const RigLine& line : rigLines()) {
        for (const Head& head : line.heads)
            appendHead(rows, line.rig, head);
        // The changes are applied to a copy as the rows are written. DirtBikeFrontSuspension has
        // no heads and gives ten rows, in which travel runs to 0.5 instead of 0.4 and keeps its
        // stock of 0.4.
        appendWheelValues(rows, line.rig, changed(line.block, line.changes));
    }
    return rows;
}

} // namespace

const std::vector<SuspensionControlLimit>& SuspensionControlLimits::controlLimits()
{
    // Built once, on the first call, and const from then on, so references and row pointers handed
    // out stay valid until shutdown. That first call carries the whole cost of the expansion.
    static const std::vector<SuspensionControlLimit> rows = buildControlLimits();
    return rows;
}

// Scans the table from the start and returns the first row where both names match exactly, case
// included. Asking for "MonsterFrontSuspension" and "Travel" gives 0.5 to 1.1 with stock 0.5. Both
// parameters have the same type, so swapped arguments compile and simply find nothing. A caller
// that needs a limit often can keep the pointer instead of searching again.
const SuspensionControlLimit* SuspensionControlLimits::getLimit(std::string_view suspensionName, std::string_view name)
{
    for (const SuspensionControlLimit& row : controlLimits()) {
        if (row.SuspensionName == suspensionName && row.ValueName == name)
            return &row;
    }
    // Not every rig has every value: the snow bikes have no "Rim", for instance, so null is a
    // normal answer that callers must handle.
    return nullptr;
}
