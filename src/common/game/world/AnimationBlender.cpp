/*
 * Loads sets of animation channels and blends the channels of one set on a model. A set gives each
 * channel a controller user id and a fade time; setNode finds those controllers under the node and
 * moves their tracks onto private copies. setChannelWeight gives the weights to aim for, and
 * update advances the clock, filters the weights, scales them to a sum of 1 and animates the node.
 * The set data has to be loaded before a blender is built, since the constructor reads it once.
 */
#include "game/world/AnimationBlender.h"

#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "microedition/DataInputStream.h"
#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/SkinnedMesh.h"

#include <map>

// Blend sets.

void AnimationBlenderData::loadData() {
    // After a failed read m_loaded is still false, so the next call tries the file again.
    if (m_loaded)
        return;
    ResourceManager::readDataFile(resources::BLEND_SETS_FILE,
                                  [this](midp::DataInputStream& in) { return loadData(in); });
}

bool AnimationBlenderData::loadData(midp::DataInputStream& in) {
    // The old sets go first and the new ones are built in locals, stored only after the last set
    // has been read. A failed read therefore leaves no sets at all, not a half-filled table.
    m_controllerUserIds = midp::array<midp::array<int>>();
    m_interpTimes = midp::array<midp::array<int16_t>>();
    m_loaded = false;
    // The data is all shorts: the set count, then for each set a channel count followed by that
    // many pairs of controller entry and fade time.
    int const setCount = in.readShort();
    if (in.eofExceptionThrown() || setCount < 0)
        return false;
    // Every set takes at least its two-byte count: a count beyond the file ends in the end flag
    // before much is made.
    midp::array<midp::array<int>> ids(setCount);
    midp::array<midp::array<int16_t>> times(setCount);
    for (int set = 0; set < setCount; ++set) {
        int const channels = in.readShort();
        if (in.eofExceptionThrown() || channels < 0)
            return false;
        midp::array<int> setIds(channels);
        midp::array<int16_t> setTimes(channels);
        for (int c = 0; c < channels; ++c) {
            int const entry = in.readShort();
            int const fade = in.readShort();
            // A fade time below 0 would make the channel's filter grow without bound.
            if (in.eofExceptionThrown() || entry < 0 ||
                entry >= resources::ANIMATION_CONTROLLER_COUNT || fade < 0)
                return false;
            // The file holds an index into the lookup table; the table gives the user id that
            // setNode searches for.
            setIds[c] = ResourceManager::ANIMATION_CONTROLLER_LOOKUP[entry];
            setTimes[c] = static_cast<int16_t>(fade);
        }
        ids[set] = setIds;
        times[set] = setTimes;
    }
    m_controllerUserIds = ids;
    m_interpTimes = times;
    m_loaded = true;
    return true;
}

midp::array<int> AnimationBlenderData::getAnimationControllerUserIDs(int set) const {
    // An unknown set gives an empty array, so a blender built on it has no channels.
    if (set < 0 || set >= m_controllerUserIds.length)
        return {};
    return m_controllerUserIds[set];
}

midp::array<int16_t> AnimationBlenderData::getAnimationChannelInterpTimes(int set) const {
    if (set < 0 || set >= m_interpTimes.length)
        return {};
    return m_interpTimes[set];
}

// The blender.

namespace {

// Visits the tree below node in the blender's order: an object's own tracks, then a skinned
// mesh's skeleton, then a group's children.
template <typename Visit>
void walk(m3g::Object3D* object, Visit const& visit) {
    if (!object)
        return;
    visit(object);
    if (auto* skinned = m3g::m3g_cast<m3g::SkinnedMesh>(object))
        walk(skinned->getSkeleton(), visit);
    if (auto* group = m3g::m3g_cast<m3g::Group>(object)) {
        for (int i = 0; i < group->getChildCount(); ++i)
            walk(group->getChild(i), visit);
    }
}

}  // namespace

AnimationBlender::AnimationBlender(int set, AnimationBlenderData const* data) {
    if (!data)
        return;
    m_controllerUserIds = data->getAnimationControllerUserIDs(set);
    // Both arrays come from the same set and loadData gives them equal lengths, so the id count
    // can also index the times.
    midp::array<int16_t> const times = data->getAnimationChannelInterpTimes(set);
    m_channelCount = m_controllerUserIds.length;
    m_controllers.resize(static_cast<size_t>(m_channelCount));
    m_targetWeights.assign(static_cast<size_t>(m_channelCount), 0.0f);
    m_filters.reserve(static_cast<size_t>(m_channelCount));
    for (int i = 0; i < m_channelCount; ++i) {
        m_filters.emplace_back(SignalFilter::ONE_POLE_LOW_PASS, static_cast<float>(times[i]),
                               i == 0 ? 1.0f : 0.0f);
    }
}

AnimationBlender::~AnimationBlender() = default;

void AnimationBlender::setNode(m3g::Node* node) {
    m_node = node;
    // A null node only detaches the model: the controllers of the previous node stay in place.
    if (!node)
        return;
    std::vector<m3g::AnimationController*> found(static_cast<size_t>(m_channelCount));
    for (int i = 0; i < m_channelCount; ++i) {
        // An id that is not found leaves a null controller. The channel then drives nothing, yet
        // its weight still counts in the sum that update divides by.
        found[static_cast<size_t>(i)] =
            m3g::m3g_cast<m3g::AnimationController>(node->find(m_controllerUserIds[i]));
        m3g::AnimationController* copy =
            found[static_cast<size_t>(i)] ? found[static_cast<size_t>(i)]->duplicate() : nullptr;
        m_controllers[static_cast<size_t>(i)] = copy;
    }

    // Each distinct track gets one copy; the copies of a channel's tracks run on its private
    // controller, the others keep the controller they had.
    std::map<m3g::AnimationTrack*, midp::ReferenceCountedPointer<m3g::AnimationTrack>> copies;
    // This first walk only collects copies and leaves the tree as it is. A track shared by two
    // objects thus ends as one copy on both.
    walk(node, [&](m3g::Object3D* object) {
        for (int i = 0; i < object->getAnimationTrackCount(); ++i) {
            m3g::AnimationTrack* track = object->getAnimationTrack(i);
            if (copies.count(track) != 0)
                continue;
            midp::ReferenceCountedPointer<m3g::Object3D> duplicate(track->duplicate());
            // A track that could not be duplicated stays out of the map, and the second walk puts
            // the original back.
            if (!duplicate || duplicate->getM3GUniqueClassID() != m3g::ClassID::ANIMATION_TRACK)
                continue;
            midp::ReferenceCountedPointer<m3g::AnimationTrack> copy(
                static_cast<m3g::AnimationTrack*>(duplicate.get()));
            for (int c = 0; c < m_channelCount; ++c) {
                // The copy still refers to the original controller, so it is compared with found
                // and not with m_controllers. The first match wins: if two channels name the same
                // controller, the tracks go to the lower channel.
                if (found[static_cast<size_t>(c)] &&
                    copy->getController() == found[static_cast<size_t>(c)]) {
                    copy->setController(m_controllers[static_cast<size_t>(c)]);
                    break;
                }
            }
            copies[track] = copy;
        }
    });
    // Replaces every track in place: the first goes out and its copy comes in at the end, as
    // many times as there are tracks, so the order stays.
    walk(node, [&](m3g::Object3D* object) {
        int const count = object->getAnimationTrackCount();
        for (int i = 0; i < count; ++i) {
            // The counted pointer keeps the track alive between its removal and the add below.
            // Tracks A, B become B, A' after one turn and A', B' after two.
            midp::ReferenceCountedPointer<m3g::AnimationTrack> track(object->getAnimationTrack(0));
            object->removeAnimationTrack(track);
            auto const copy = copies.find(track);
            object->addAnimationTrack(copy != copies.end() ? copy->second.get() : track.get());
        }
    });
}

void AnimationBlender::setChannelWeight(int channel, float weight, int flags) {
    // EXCLUSIVE has to clear the channels before this one gets its weight, or it would wipe that
    // too. It also comes before the channel check, so an invalid channel still sends all weights
    // to 0.
    if ((flags & EXCLUSIVE) != 0)
        setAllChannelWeightsToZero((flags & IMMEDIATE) != 0);
    if (!validChannel(channel))
        return;
    size_t const c = static_cast<size_t>(channel);
    // Ties sequence time 0 to the blender's present time, so the clip starts from its beginning at
    // the next animate.
    if ((flags & RESTART) != 0 && m_controllers[c])
        m_controllers[c]->setPosition(0.0f, static_cast<int>(m_time));
    m_targetWeights[c] = weight;
    if ((flags & IMMEDIATE) != 0)
        m_filters[c].setSteadyState(weight);
    else
        m_filters[c].setTargetValue(weight);
}

void AnimationBlender::setAllChannelWeightsToZero(bool immediate) {
    for (int i = 0; i < m_channelCount; ++i) {
        size_t const c = static_cast<size_t>(i);
        m_targetWeights[c] = 0.0f;
        if (immediate)
            m_filters[c].setSteadyState(0.0f);
        else
            m_filters[c].setTargetValue(0.0f);
    }
}

void AnimationBlender::update(int ms, bool pose) {
    m_time += ms;
    // The clock runs on without a pose, so clips keep their place in time, but the filters stand
    // still and a fade resumes with the next posed update.
    if (!pose)
        return;
    float sum = 0.0f;
    for (SignalFilter& filter : m_filters) {
        filter.update(ms);
        sum += filter.getFilteredValue();
    }
    // With every weight at 0 (no visual has asked for a channel) nothing is weighted: the model
    // keeps the pose it has.
    float const scale = sum > 0.0f ? 1.0f / sum : 0.0f;
    // A second pass is needed because the scale depends on all the filtered values. Values of 1.0
    // and 0.6 sum to 1.6 and give controller weights of 0.625 and 0.375.
    for (size_t c = 0; c < m_filters.size(); ++c) {
        if (m_controllers[c])
            m_controllers[c]->setWeight(m_filters[c].getFilteredValue() * scale);
    }
    // Comes last because animate uses the weights just set on the controllers.
    if (m_node)
        m_node->animate(static_cast<int>(m_time));
}

// Gives the value before update scales it, so the channels' results need not add up to 1.
float AnimationBlender::getFilteredWeight(int channel) const {
    return validChannel(channel) ? m_filters[static_cast<size_t>(channel)].getFilteredValue()
                                 : 0.0f;
}

float AnimationBlender::getTargetWeight(int channel) const {
    return validChannel(channel) ? m_targetWeights[static_cast<size_t>(channel)] : 0.0f;
}

// Null means either an invalid channel or one whose controller was not found under the node.
m3g::AnimationController* AnimationBlender::getController(int channel) const {
    return validChannel(channel) ? m_controllers[static_cast<size_t>(channel)].get() : nullptr;
}
