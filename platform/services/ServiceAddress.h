#pragma once

#include <string>

namespace engine {

// Where the game's online services answer (community maps, route records, gift codes, the backend's JSON API):
// the address of a hosted server, or of the one the game started inside itself. Ends with '/'; empty until set.
namespace ServiceAddress {

const std::string& base();
void setBase(std::string address);

} // namespace ServiceAddress

} // namespace engine
