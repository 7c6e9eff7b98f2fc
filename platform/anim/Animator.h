#pragma once

#include "platform/anim/AnimationClip.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

// States, parameters and layers over a skeleton. Layer 0 is sampled over the rest pose; every further layer
// overrides it by its weight. A state change cross-fades over its transition's duration.
class Animator
{
public:
    explicit Animator(const Skeleton& skeleton) : skeleton_(&skeleton) {}

    // A layer's index; layer 0 exists from the start.
    int addLayer(const std::string& name, float weight);
    void setLayerWeight(int layer, float weight);
    float layerWeight(int layer) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }
    // A layer's index by name, or -1.
    int layerIndex(const std::string& name) const;

    // The clip must outlive the animator. A layer's first state is where it starts.
    void addState(int layer, const std::string& state, const AnimationClip* clip, float speed = 1.0f);
    // Leaves `from` (any state when empty) for `to` when the trigger was set or the bool parameter is true; a
    // parameter written "!name" leaves when the bool is false.
    void addTransition(int layer, const std::string& from, const std::string& to, const std::string& parameter,
                       float fadeSeconds = 0.2f);

    void setBool(const std::string& name, bool value) { bools_[name] = value; }
    void setFloat(const std::string& name, float value) { floats_[name] = value; }
    // A trigger stays set until a transition uses it.
    void setTrigger(const std::string& name) { triggers_[name] = true; }
    void resetTrigger(const std::string& name) { triggers_.erase(name); }
    bool getBool(const std::string& name) const;
    float getFloat(const std::string& name) const;
    bool triggerSet(const std::string& name) const { return triggers_.count(name) > 0; }

    // Jumps straight to a state at a normalised time (0 = start, 1 = end), no fade. False for an unknown state.
    bool play(const std::string& state, int layer = 0, float normalisedTime = 0.0f);
    // Playback speed of every layer; 0 holds the pose where it is.
    void setSpeed(float speed) { speed_ = speed; }
    float speed() const { return speed_; }

    void update(float dt);
    // The blended local pose of every bone.
    const Pose& pose() const { return pose_; }
    const std::string& currentState(int layer = 0) const;
    float normalisedTime(int layer = 0) const;

private:
    struct State
    {
        std::string name;
        const AnimationClip* clip = nullptr;
        float speed = 1.0f;
    };
    struct Transition
    {
        std::string from, to, parameter;
        float fade = 0.2f;
    };
    struct Layer
    {
        std::string name;
        float weight = 1.0f;
        std::vector<State> states;
        std::vector<Transition> transitions;
        int current = -1, previous = -1;
        float time = 0.0f, previousTime = 0.0f, fade = 0.0f, fadeLength = 0.0f;
    };
    const State* findState(const Layer& layer, const std::string& name, int* index = nullptr) const;
    void applyTransitions(Layer& layer);
    void sampleLayer(const Layer& layer, Pose& pose) const;

    const Skeleton* skeleton_;
    std::vector<Layer> layers_ = std::vector<Layer>(1);
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> triggers_;
    float speed_ = 1.0f;
    Pose pose_, scratch_, scratchB_;
};

} // namespace engine
