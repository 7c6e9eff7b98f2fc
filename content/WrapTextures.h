#pragma once

// The sixteen body wraps the garage offers ("Wraps/Wrap1" .. "Wraps/Wrap16") and their list pictures
// ("Wraps/WrapPreview0" .. "Wraps/WrapPreview16", 0 the plain body), drawn in code. A wrap is white and greys on
// a transparent ground, so the colour the player picks tints it and the paint shows between its shapes.
namespace WrapTextures {

inline constexpr int Count = 16;
inline constexpr const char* PreviewPath = "Wraps/WrapPreview";

void add();

} // namespace WrapTextures
