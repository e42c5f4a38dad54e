// Cross-fades the animation channels of a runner's model: each channel (walk, run, climb ...) is
// one animation controller in the model; its weight follows a low-pass filter toward the weight
// last asked for, and the filtered weights, normalised to sum 1, pose the model at the blender's
// own clock. Each runner gets private copies of the channel controllers and of the tracks they
// drive, so runners sharing a model keep their own weights and timing. The channel sets (which
// controller user ids, which fade times) come from the blend-set file, read once into
// AnimationBlenderData, which the engine owns.
#pragma once

#include "game/SignalFilter.h"
#include "microedition/JArray.h"
#include "microedition/ReferenceCounted.h"

#include <cstdint>
#include <vector>

namespace m3g {
class AnimationController;
class Node;
}  // namespace m3g

namespace midp {
class DataInputStream;
}

// The blend sets of resource 183: per set, each channel's controller user id and fade time.
class AnimationBlenderData {
public:
    // Reads the file unless it was read already. A missing or damaged file leaves the tables
    // empty (and is tried again on the next call).
    void loadData();
    // The reader itself: false, and empty tables, when a count, controller entry or fade time
    // does not fit (a negative count or fade time, an entry outside the controller lookup) or
    // the stream ends early.
    bool loadData(midp::DataInputStream& in);
    bool isLoaded() const { return m_loaded; }

    int getSetCount() const { return m_controllerUserIds.length; }
    // Empty arrays for a set outside the file.
    midp::array<int> getAnimationControllerUserIDs(int set) const;
    midp::array<int16_t> getAnimationChannelInterpTimes(int set) const;

private:
    midp::array<midp::array<int>> m_controllerUserIds;
    midp::array<midp::array<int16_t>> m_interpTimes;
    bool m_loaded = false;
};

class AnimationBlender : public midp::ReferenceCounted {
public:
    // setChannelWeight flags.
    static constexpr int RESTART = 1;    // the channel's sequence time 0 falls on the clock's now
    static constexpr int EXCLUSIVE = 2;  // every other target weight becomes 0 first
    static constexpr int IMMEDIATE = 4;  // the filters involved jump instead of fading

    // The channels of that set of the blend sets (the engine's, reached through the level's
    // services); none for a set they do not have, or without blend sets.
    AnimationBlender(int set, AnimationBlenderData const* data);
    ~AnimationBlender() override;
    AnimationBlender(AnimationBlender const&) = delete;
    AnimationBlender& operator=(AnimationBlender const&) = delete;

    // Takes the runner's object node: duplicates the channel controllers found below it and
    // every track below it, so that this node's tracks run on this blender's controllers only.
    // A channel whose controller the model lacks stays without one (its weight goes nowhere).
    void setNode(m3g::Node* node);
    void setChannelWeight(int channel, float weight, int flags);
    void setAllChannelWeightsToZero(bool immediate);
    // Advances the clock; with pose, also the fades, and poses the node at the clock.
    void update(int ms, bool pose);

    int getChannelCount() const { return m_channelCount; }
    int64_t getTime() const { return m_time; }
    // The channel's filtered weight before normalising; 0 outside the set.
    float getFilteredWeight(int channel) const;
    float getTargetWeight(int channel) const;
    // The controller weight handed over at the last posing update (null outside the set or
    // for a channel the model lacks).
    m3g::AnimationController* getController(int channel) const;

private:
    bool validChannel(int channel) const { return channel >= 0 && channel < m_channelCount; }

    midp::ReferenceCountedPointer<m3g::Node> m_node;
    int m_channelCount = 0;
    std::vector<midp::ReferenceCountedPointer<m3g::AnimationController>> m_controllers;
    midp::array<int> m_controllerUserIds;
    std::vector<float> m_targetWeights;
    std::vector<SignalFilter> m_filters;
    int64_t m_time = 0;
};
