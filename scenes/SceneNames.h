#pragma once

// The scenes the driving scenes load by name.
namespace SceneNames {

inline constexpr const char* Menu = "Menu";
inline constexpr const char* SceneForRestart = "SceneForRestart";
inline constexpr const char* JungleBaked = "Jungle Baked";
inline constexpr const char* RiverBaked = "River Baked";
inline constexpr const char* Sand = "Sand";
inline constexpr const char* FreemodeJungle = "Freemode Jungle";
inline constexpr const char* FreeMode = "FreeMode";
inline constexpr const char* CustomMap = "CustomMap";

} // namespace SceneNames
