#pragma once

#include <memory>
#include <vector>

namespace engine {
struct Sprite;
}

// The daily calendar's pictures, one a day: banknotes for the money days (a bigger stack for a bigger prize), gold
// bars for the gold days and a pickup for the eighth day's vehicle.
namespace RewardPictures {

std::vector<std::shared_ptr<engine::Sprite>> days();

} // namespace RewardPictures
