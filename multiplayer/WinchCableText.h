#pragma once

#include "platform/core/Vector3.h"

#include <cstddef>
#include <optional>
#include <string>

namespace engine {
class Random;
}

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
