/*
 * Plays clips on several layers and blends them into one pose. Each update first lets every layer
 * take at most one transition and advances its clocks, then rebuilds the pose from the rest pose
 * upwards, layer by layer. Parameters and triggers are shared by all layers, so the layers' order
 * decides which one uses up a trigger. pose() shows the result of the last update, so a play() or
 * a new parameter appears there only after the next one.
 */
#include "platform/anim/Animator.h"

#include "platform/core/MathUtil.h"

namespace engine {

int Animator::addLayer(const std::string& name, float weight)
{
    Layer layer;
    layer.name = name;
    layer.weight = math::clamp01(weight);
    layers_.push_back(std::move(layer));
    return layerCount() - 1;
}

void Animator::setLayerWeight(int layer, float weight)
{
    if (layer >= 0 && layer < layerCount())
        layers_[static_cast<std::size_t>(layer)].weight = math::clamp01(weight);
}

float Animator::layerWeight(int layer) const
{
    return layer >= 0 && layer < layerCount() ? layers_[static_cast<std::size_t>(layer)].weight : 0.0f;
}

void Animator::addState(int layer, const std::string& state, const AnimationClip* clip, float speed)
{
    if (layer < 0 || layer >= layerCount())
        return;
    Layer& l = layers_[static_cast<std::size_t>(layer)];
    l.states.push_back(State{state, clip, speed});
    if (l.current < 0)
        l.current = 0;
}

void Animator::addTransition(int layer, const std::string& from, const std::string& to, const std::string& parameter,
                             float fadeSeconds)
{
    if (layer >= 0 && layer < layerCount())
        layers_[static_cast<std::size_t>(layer)].transitions.push_back(Transition{from, to, parameter, fadeSeconds});
}

bool Animator::getBool(const std::string& name) const
{
    const auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::getFloat(const std::string& name) const
{
    const auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

const Animator::State* Animator::findState(const Layer& layer, const std::string& name, int* index) const
{
    for (std::size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) {
            if (index)
                *index = static_cast<int>(i);
            return &layer.states[i];
        }
    return nullptr;
}

int Animator::layerIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

bool Animator::play(const std::string& state, int layer, float normalisedTime)
{
    if (layer < 0 || layer >= layerCount())
        return false;
    Layer& l = layers_[static_cast<std::size_t>(layer)];
    int index = -1;
    const State* s = findState(l, state, &index);
    if (!s)
        return false;
    // Clearing previous ends a running fade, which would otherwise blend the old state into the
    // jump.
    l.current = index;
    l.previous = -1;
    l.fade = l.fadeLength = 0.0f;
    l.time = s->clip ? math::clamp01(normalisedTime) * s->clip->length() : 0.0f;
    return true;
}

void Animator::applyTransitions(Layer& layer)
{
    if (layer.current < 0)
        return;
    const std::string& current = layer.states[static_cast<std::size_t>(layer.current)].name;
    for (const Transition& t : layer.transitions) {
        // Skipping a target that is already current keeps an any-state transition from restarting
        // its own state on every update.
        if ((!t.from.empty() && t.from != current) || t.to == current)
            continue;
        const bool negated = !t.parameter.empty() && t.parameter[0] == '!';
        const bool trigger = !negated && triggers_.count(t.parameter) > 0;
        // A negated parameter passes while its bool is false, which includes a bool never set.
        // Otherwise a set trigger or a true bool of that name passes.
        if (negated ? getBool(t.parameter.substr(1)) : (!trigger && !getBool(t.parameter)))
            continue;
        int index = -1;
        if (!findState(layer, t.to, &index))
            continue;
        // Used up only after the target was found, so a transition that cannot be taken leaves the
        // trigger set.
        if (trigger)
            triggers_.erase(t.parameter);
        // Only one earlier state is kept: a transition during a fade drops the oldest state and
        // fades from the current one.
        layer.previous = layer.current;
        layer.previousTime = layer.time;
        layer.current = index;
        layer.time = 0.0f;
        layer.fadeLength = t.fade;
        layer.fade = 0.0f;
        return;
    }
}

void Animator::update(float dt)
{
    for (Layer& layer : layers_) {
        applyTransitions(layer);
        if (layer.current < 0)
            continue;
        layer.time += dt * speed_ * layer.states[static_cast<std::size_t>(layer.current)].speed;
        if (layer.previous >= 0) {
            layer.previousTime += dt * speed_ * layer.states[static_cast<std::size_t>(layer.previous)].speed;
            // The fade counts plain dt, so playback speeds do not stretch it.
            layer.fade += dt;
            if (layer.fade >= layer.fadeLength)
                layer.previous = -1;
        }
    }
    // Starting from the rest pose returns bones that no layer keys any more to rest.
    pose_ = skeleton_->restPose();
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const Layer& layer = layers_[i];
        if (layer.current < 0 || (i > 0 && layer.weight <= 0.0f))
            continue;
        // The copy holds the layers below, so bones this layer does not key blend with themselves
        // and stay unchanged.
        scratch_ = pose_;
        sampleLayer(layer, scratch_);
        if (i == 0)
            pose_ = scratch_;
        else
            blendPoses(pose_, scratch_, layer.weight, pose_);
    }
}

void Animator::sampleLayer(const Layer& layer, Pose& pose) const
{
    const State& current = layer.states[static_cast<std::size_t>(layer.current)];
    if (layer.previous < 0 || layer.fadeLength <= 0.0f) {
        if (current.clip)
            current.clip->sample(layer.time, pose);
        return;
    }
    // Both states start from the same incoming pose, so a bone keyed by just one of them fades to
    // or from the layers below. At 0.05 of a 0.2 second fade the new state counts for a quarter.
    Pose from = pose;
    const State& previous = layer.states[static_cast<std::size_t>(layer.previous)];
    if (previous.clip)
        previous.clip->sample(layer.previousTime, from);
    if (current.clip)
        current.clip->sample(layer.time, pose);
    blendPoses(from, pose, layer.fade / layer.fadeLength, pose);
}

const std::string& Animator::currentState(int layer) const
{
    static const std::string none;
    if (layer < 0 || layer >= layerCount())
        return none;
    const Layer& l = layers_[static_cast<std::size_t>(layer)];
    return l.current < 0 ? none : l.states[static_cast<std::size_t>(l.current)].name;
}

float Animator::normalisedTime(int layer) const
{
    if (layer < 0 || layer >= layerCount())
        return 0.0f;
    const Layer& l = layers_[static_cast<std::size_t>(layer)];
    if (l.current < 0)
        return 0.0f;
    const AnimationClip* clip = l.states[static_cast<std::size_t>(l.current)].clip;
    // The layer time is not wrapped, so a looping clip of 2 seconds at 5 seconds gives 2.5.
    return clip && clip->length() > 0.0f ? l.time / clip->length() : 0.0f;
}

} // namespace engine
