#pragma once

#include <string>
#include <string_view>

namespace servers {

// Upload tokens and session tickets: random, handed to the client once, and kept on the server only as a hash, so
// a copy of the database does not let anyone act as a player or a map's uploader.
namespace Secret {

// 32 random bytes from the system's generator, as lower-case hex.
std::string make();
// SHA-256 of the secret, lower-case hex: the form in which secrets are stored and looked up.
std::string hash(std::string_view secret);

} // namespace Secret

} // namespace servers
