#pragma once

#include <algorithm>
#include <vector>

namespace engine {

class Camera;
class Component;
class LensFlare;
class Light;
class LineRenderer;
class LodGroup;
class MeshRenderer;
class ParticleSystem;
class Projector;

// What the running game may draw, kept by kind as components are enabled and disabled, so that gathering a frame
// never walks every object. Each list is in the order its components were enabled. One set per runtime.
struct DrawLists
{
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<LodGroup*> lodGroups;
    std::vector<Light*> lights;
    std::vector<Projector*> projectors;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<LineRenderer*> lineRenderers;
    std::vector<LensFlare*> lensFlares;
    std::vector<Camera*> cameras;

    static DrawLists& current();
    // Enabled, in a scene that has finished loading (one still building asynchronously is not drawn yet).
    static bool live(const Component& component);
};

// A component's place on one of its runtime's draw lists, from its enable to its disable (or its end, for one torn
// down without callbacks). A copy starts on no list.
template <class T> class DrawListed
{
public:
    DrawListed() = default;
    DrawListed(const DrawListed&) {}
    DrawListed& operator=(const DrawListed&) { return *this; }
    ~DrawListed() { leave(); }

    void join(std::vector<T*> DrawLists::*list, T* self)
    {
        if (list_)
            return;
        list_ = &(DrawLists::current().*list);
        list_->push_back(self);
        self_ = self;
    }

    void leave()
    {
        if (!list_)
            return;
        std::erase(*list_, self_);
        list_ = nullptr;
    }

private:
    std::vector<T*>* list_ = nullptr;
    T* self_ = nullptr;
};

} // namespace engine
