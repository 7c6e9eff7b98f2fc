#pragma once

#include <string>

namespace engine {

// How engine facilities below the object model (input, UI, physics, drawing) join the frame without the core
// depending on them. Register with Runtime::addHook; hooks run in ascending order within each stage.
class FrameHook
{
public:
    virtual ~FrameHook() = default;

    // First thing in a frame: gather input and UI events, stamped with this frame number.
    virtual void onFrameStart(int frame) {}
    // Once per fixed step, after every component's onFixedUpdate: the physics world step and its contact callbacks.
    virtual void onWorldStep(float fixedStep) {}
    // After onLateUpdate.
    virtual void onDraw() {}
    // Last thing in a frame, after deferred destroys.
    virtual void onFrameEnd() {}
    // After a scene's objects were destroyed by an unload or a single load.
    virtual void onSceneUnloaded(const std::string& sceneName) {}
};

} // namespace engine
