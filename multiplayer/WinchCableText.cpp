/*
 * Writes winch cable messages as separated text, reads them back and draws new cable ids. The two
 * write overloads fix a field order that the matching readers check strictly, returning either a
 * complete cable or nothing. A cable between two vehicles looks like "abcde|3|7".
 */
#include "multiplayer/WinchCableText.h"

#include "platform/core/Random.h"
#include "platform/core/TextFormat.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace engine;

namespace WinchCableText {

namespace {

constexpr char FieldSeparator = '|';
constexpr char PointSeparator = '?';

// A cable id is what this game makes: a handful of plain letters, nothing a line name or a log could trip on.
bool validId(const std::string& id)
{
    // Up to 16 letters are accepted although NewCableID makes 5, so ids of another length still
    // read.
    if (id.empty() || id.size() > 16)
        return false;
    // strchr also finds the string's closing zero, so a zero character inside an id has to be
    // refused separately.
    for (char c : id)
        if (!std::strchr(IdLetters, c) || c == '\0')
            return false;
    return true;
}

bool readActor(const std::string& text, int& actor)
{
    // Zero and negative actor numbers are refused as well as text that is no integer.
    return text::parseInt(text, actor) && actor > 0;
}

} // namespace

std::string write(const CarToCar& cable)
{
    return cable.cableID + FieldSeparator + std::to_string(cable.senderActor) + FieldSeparator +
           std::to_string(cable.targetActor);
}

std::string write(const CarToStatic& cable)
{
    const Vector3& p = cable.target;
    return cable.cableID + FieldSeparator + std::to_string(cable.senderActor) + FieldSeparator +
           text::formatGeneral(p.x) + PointSeparator + text::formatGeneral(p.y) + PointSeparator +
           text::formatGeneral(p.z);
}

std::optional<CarToCar> readCarToCar(const std::string& text)
{
    const std::vector<std::string> fields = text::split(text, FieldSeparator);
    CarToCar cable;
    if (fields.size() != 3 || !validId(fields[0]) || !readActor(fields[1], cable.senderActor) ||
        !readActor(fields[2], cable.targetActor))
        return std::nullopt;
    cable.cableID = fields[0];
    return cable;
}

std::optional<CarToStatic> readCarToStatic(const std::string& text)
{
    const std::vector<std::string> fields = text::split(text, FieldSeparator);
    CarToStatic cable;
    if (fields.size() != 3 || !validId(fields[0]) || !readActor(fields[1], cable.senderActor))
        return std::nullopt;
    // The point is one field with its own separator, so splitting by "|" first still gives three
    // fields.
    const std::vector<std::string> xyz = text::split(fields[2], PointSeparator);
    if (xyz.size() != 3)
        return std::nullopt;
    float v[3];
    for (int i = 0; i < 3; ++i)
        if (!text::parseFloat(xyz[static_cast<std::size_t>(i)], v[i]) || !std::isfinite(v[i]))
            return std::nullopt;
    cable.cableID = fields[0];
    cable.target = {v[0], v[1], v[2]};
    return cable;
}

std::string NewCableID(Random& random)
{
    const int letters = static_cast<int>(std::strlen(IdLetters));
    std::string id;
    for (std::size_t i = 0; i < IdLength; ++i)
        id += IdLetters[random.range(0, letters)];
    return id;
}

} // namespace WinchCableText
