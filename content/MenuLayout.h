#pragma once

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>

class MenuManager;
enum class MenuState;

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Transform;
} // namespace engine

// The menu screens' look and the few ways they lay widgets out, laid out at 1280 x 720.
namespace menulayout {

// Dark slate panels, mud orange for the main actions, sand yellow for gold, green for money.
inline constexpr engine::Color slate(0.09f, 0.10f, 0.12f, 0.92f);
inline constexpr engine::Color slateLight(0.17f, 0.19f, 0.22f, 0.95f);
inline constexpr engine::Color mud(0.93f, 0.45f, 0.12f);
inline constexpr engine::Color sand(0.98f, 0.76f, 0.18f);
inline constexpr engine::Color cash(0.42f, 0.85f, 0.35f);
inline constexpr engine::Color white(0.96f, 0.96f, 0.96f);
inline constexpr engine::Color ink(0.08f, 0.08f, 0.08f);

// A rectangle anchored at one point of its parent (anchor and pivot the same), at an offset from it.
engine::RectTransform* box(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 offset, engine::Vector2 size);
// A rectangle filling its parent.
engine::RectTransform* fill(const std::string& name, engine::Transform* parent);
engine::Image* paint(engine::RectTransform* r, const engine::Color& color);
// A text filling its parent that lets touches through.
engine::Text* label(engine::Transform* parent, const std::string& text, int size, const engine::Color& color,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool bold = true);
// A painted button with its text in ink or white, whichever reads on the colour.
engine::Button* button(engine::RectTransform* r, const std::string& text, const engine::Color& color, int size,
                       std::function<void()> click);
// A centred window over a dimmed screen, hidden until the menu opens it; gives its body.
engine::RectTransform* window(const std::string& name, engine::Transform* parent, engine::Vector2 size);
// A screen filling the canvas, shown with its state of the menu.
engine::RectTransform* screen(MenuManager& menu, MenuState state, const std::string& name, engine::Transform* ui);
// A screen's title on a slate bar hanging from the top of its parent; gives the title's text.
engine::Text* heading(engine::Transform* parent, const std::string& text, engine::Vector2 at, engine::Vector2 size,
                      int fontSize = 40);
// A solid box of one colour standing in a menu scene's room: its walls, floor and furniture.
engine::GameObject* block(const std::string& name, const engine::Vector3& size, const engine::Vector3& at,
                          const engine::Color& color);

} // namespace menulayout
