#pragma once

// The game's title at the hosted backend, as the build configures it: the title id its accounts live under and the
// virtual currencies set up for it. The game, the in-process stand-in and the local server all take them from here.
namespace engine::BackendTitle {

inline constexpr const char* kTitleId = "9B2E";
// Gold and money.
inline constexpr const char* kGoldCurrency = "GC";
inline constexpr const char* kMoneyCurrency = "CC";
inline constexpr const char* kCurrencies[] = {kGoldCurrency, kMoneyCurrency};

} // namespace engine::BackendTitle
