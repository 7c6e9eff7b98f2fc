/*
 * Finds widgets by path and plays touches on them. A tap looks the widget up, takes the centre of
 * its rectangle and sends a press and a release there. Each touch is handed to the input system
 * before its frame runs, so that frame is the one that can handle it.
 */
#include "platform/ui/UiDriver.h"

#include "platform/core/HeadlessRunner.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

GameObject* UiDriver::find(const std::string& path)
{
    // Without a slash this is npos, and the whole path is the root's name.
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    GameObject* found = nullptr;
    GameObject::visitLoaded(true, [&](GameObject& o) {
        if (o.transform()->parent() || o.name() != rootName)
            return true;
        if (slash == std::string::npos) {
            found = &o;
        } else if (Transform* t = o.transform()->find(path.substr(slash + 1))) {
            found = t->gameObject();
        }
        // Goes on while nothing is found, so a second root of the same name is tried when the
        // first lacks the child.
        return found == nullptr;
    });
    return found;
}

bool UiDriver::centerOf(const std::string& path, Vector2& out)
{
    auto* r = get<RectTransform>(path);
    if (!r)
        return false;
    out = r->screenCenter();
    return true;
}

bool UiDriver::isActive(const std::string& path)
{
    const GameObject* o = find(path);
    return o && o->activeInHierarchy();
}

std::string UiDriver::text(const std::string& path)
{
    GameObject* o = find(path);
    const Text* t = o ? o->getComponentInChildren<Text>(true) : nullptr;
    return t ? t->text : std::string();
}

bool UiDriver::tap(const std::string& path, int finger)
{
    Vector2 at;
    // Checked before any touch is sent, so a failed tap runs no frames.
    if (!isActive(path) || !centerOf(path, at))
        return false;
    tapAt(at, finger);
    return true;
}

void UiDriver::tapAt(const Vector2& point, int finger)
{
    press(point, finger);
    release(point, finger);
}

void UiDriver::press(const Vector2& point, int finger)
{
    input_.touchDown(finger, point);
    runner_.runFrames(1);
}

void UiDriver::drag(const Vector2& point, int finger)
{
    input_.touchMove(finger, point);
    runner_.runFrames(1);
}

void UiDriver::release(const Vector2& point, int finger)
{
    input_.touchUp(finger, point);
    runner_.runFrames(1);
}

void UiDriver::step(int frames)
{
    runner_.runFrames(frames);
}

} // namespace engine
