#pragma once

#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <optional>
#include <string>

namespace engine {
class LineRenderer;
class Random;
class Transform;
} // namespace engine

enum class CableType
{
    CarToStatic = 0,
    CarToCar = 1
};

// Another player's cable as this client draws it: between two vehicles' winch points, or from a vehicle's winch to
// a fixed point on the ground.
struct WinchCable
{
    CableType cableType = CableType::CarToStatic;
    engine::Ref<engine::LineRenderer> lineRenderer;
    std::string CableID;
    engine::Ref<engine::Transform> t1;
    engine::Ref<engine::Transform> t2;
    engine::Ref<engine::Transform> Car;
    engine::Vector3 CarTargetPos;
    // The player whose winch it is: only that player's messages take it away again.
    int ownerActor = 0;
};

// The texts the cable messages carry, fields joined by "|". A ground point is x "?" y "?" z, each written with up
// to 7 significant digits and a "." as decimal mark; the reader takes "." or "," so that a peer writing its
// device's own decimal comma still reads back. Texts come from other players: a reader refuses any text that is
// not exactly the fields it expects, and a point that is not finite.
namespace WinchCableText {

inline constexpr std::size_t IdLength = 5;
inline constexpr const char* IdLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct CarToCar
{
    std::string cableID;
    int senderActor = 0;
    int targetActor = 0;
};

struct CarToStatic
{
    std::string cableID;
    int senderActor = 0;
    engine::Vector3 target;
};

std::string write(const CarToCar& cable);
std::string write(const CarToStatic& cable);
std::optional<CarToCar> readCarToCar(const std::string& text);
std::optional<CarToStatic> readCarToStatic(const std::string& text);

// Five letters drawn uniformly from IdLetters.
std::string NewCableID(engine::Random& random);

} // namespace WinchCableText
