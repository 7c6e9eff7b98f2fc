#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/ui/Text.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace content {
struct FigureLook;
}
namespace engine {
class Button;
class Collider;
class Figure;
class GameObject;
class Image;
class Material;
class RectTransform;
class Transform;
} // namespace engine

// What every story scene holds beside its ground and HUD, and the small builders the story days' content is made
// with. The screens: the dialogue window, the story controls (on-foot controls, the GET IN button, the lesson
// overlay and the day's results panel), the camera that follows the walking character and the switch between it and
// the car camera.
namespace StoryScreens {

inline constexpr const char* DialogueRoot = "DialogueCanvas";
inline constexpr const char* ControlsRoot = "StoryControls";
inline constexpr const char* CamerasRoot = "StoryCameras";

extern const engine::Color panelColour;
extern const engine::Color accent;
extern const engine::Color white;

// Builds the shared screens into the scene being built, after its HUD; the car camera is the scene's main camera.
void build(engine::GameObject& carCamera);

// --- UI builders
engine::RectTransform* node(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                            engine::Vector2 at, engine::Vector2 size);
engine::RectTransform* fill(const std::string& name, engine::Transform* parent);
engine::Image* paint(engine::RectTransform* r, const engine::Color& colour);
engine::Text* label(engine::Transform* parent, const std::string& text, int size, const engine::Color& colour = white,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, const std::string& name = "Label");
engine::Button* button(const std::string& name, engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 at,
                       engine::Vector2 size, const std::string& caption, int fontSize, const engine::Color& colour,
                       std::function<void()> onClick);

// --- finding the scene's screens
engine::GameObject* hudChild(const std::string& path);
engine::GameObject* screenChild(const std::string& root, const std::string& path);
engine::GameObject* controls(const std::string& path);
// The story's talks need the vehicle to carry a dialogue trigger.
void letTheVehicleTalk();

// --- props, zones, figures and cut-scenes
std::shared_ptr<engine::Material> colour(const std::string& name, const engine::Color& c);
engine::GameObject* box(const std::string& name, engine::Transform* parent, const engine::Vector3& at,
                        const engine::Vector3& size, const std::shared_ptr<engine::Material>& material);
// A trigger zone with the tag, standing on the point (its bottom 1 m under it).
engine::GameObject* zone(const std::string& tag, engine::Transform* parent, const engine::Vector3& at,
                         const engine::Vector3& size = {16, 6, 3});
// A story figure with the owners' states: "StandIdle" and "Talking" beside the humanoid's own.
engine::Figure* person(const std::string& name, engine::Transform* parent, const engine::Vector3& at, float heading,
                       const content::FigureLook& look);
// A camera flying from one place to another while looking at a point, for its length; it starts over each time the
// object is shown.
engine::GameObject* cutscene(const std::string& name, engine::Transform* parent, const engine::Vector3& from,
                             const engine::Vector3& to, const engine::Vector3& lookAt, float seconds);

// The camera that follows the walking character; on while the player is on foot.
class OnFootCamera : public engine::Component
{
public:
    void onLateUpdate() override;
};

// A zone the vehicle's arrival at calls a scene binding on.
class GoalZone : public engine::Component
{
public:
    engine::SceneEvent reached;
    void onTriggerEnter(engine::Collider& other) override;
};

// The button listeners a day's ties add, removed again when the day's content goes.
class ButtonListeners
{
public:
    ButtonListeners() = default;
    ButtonListeners(const ButtonListeners&) = delete;
    ButtonListeners& operator=(const ButtonListeners&) = delete;
    ~ButtonListeners();
    void onClick(engine::GameObject* object, std::function<void()> click);

private:
    std::vector<std::pair<engine::Ref<engine::Button>, int>> listeners_;
};

} // namespace StoryScreens
