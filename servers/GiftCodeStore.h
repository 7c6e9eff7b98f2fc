#pragma once

#include "servers/Database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace servers {

struct GiftGrant
{
    std::int64_t gold = 0;
    std::int64_t money = 0;
};

// Gift codes and what each grants. They live only here: the game sends what the player typed and adds whatever
// comes back, so a code can be added, used up or withdrawn without a new build of the game.
class GiftCodeStore
{
public:
    explicit GiftCodeStore(Database& db);

    // uses: how many redemptions the code has left (1 or more); none for a code that never runs out. A code that
    // grants nothing or less than nothing is refused (std::invalid_argument).
    void add(const std::string& code, GiftGrant grant, std::optional<std::int64_t> uses);
    void remove(const std::string& code);
    // The grant of a valid code, counting one use of it; none for an unknown or used-up code.
    std::optional<GiftGrant> redeem(const std::string& code);

private:
    Database& db_;
};

} // namespace servers
