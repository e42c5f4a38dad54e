/*
 * Moves a position through a list of timed keys and writes the interpolated values into quads. The
 * position is m_current, the lower key of the current segment, plus m_elapsed, the milliseconds
 * past it; this holds in both directions. The play methods only choose range, direction and
 * looping, then update advances the time, lets nextFrame or previousFrame cross keys, and ends in
 * refreshMeshes. Attributes and keyframes must both be set up before values are stored, because
 * changing the number of keys replaces the value tables.
 */
#include "support/AnimPlayerQuad.h"

#include "support/QuadManager.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Time sums are made in 64 bits and clamped here, so a huge step sticks at the int32_t limit
// instead of wrapping to the other sign.
int32_t saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

AnimPlayerQuad::AnimPlayerQuad(QuadManager* owner, int id) : m_owner(owner), m_id(id) {}

void AnimPlayerQuad::setNumAttributes(int n) {
    m_attributes = midp::array<QuadAttrib>(std::max(n, 0));
}

void AnimPlayerQuad::setupAttribute(int i, QuadMesh* mesh, int kind) {
    if (i < 0 || i >= m_attributes.length)
        return;
    QuadAttrib& attribute = m_attributes[i];
    attribute.mesh = mesh;
    attribute.kind = kind;
    // Attributes may be set up before or after the keyframes: a table of the wrong length is
    // replaced here, and setNumKeyframes sizes the tables again.
    if (attribute.values.length != m_durations.length)
        attribute.values = midp::array<int32_t>(m_durations.length);
}

void AnimPlayerQuad::setNumKeyframes(int n) {
    n = std::max(n, 0);
    m_durations = midp::array<int32_t>(n);
    for (QuadAttrib& attribute : m_attributes)
        attribute.values = midp::array<int32_t>(n);
    m_current = 0;
    m_elapsed = 0;
    m_playing = false;
    m_from = 0;
    // With no keys this is -1; the play methods return before using it.
    m_to = n - 1;
}

void AnimPlayerQuad::setKeyframeTime(int key, int ms) {
    if (validKey(key))
        m_durations[key] = ms;
}

void AnimPlayerQuad::setAttribValue(int attribute, int key, int value) {
    if (attribute < 0 || attribute >= m_attributes.length)
        return;
    midp::array<int32_t>& values = m_attributes[attribute].values;
    if (key >= 0 && key < values.length)
        values[key] = value;
}

int AnimPlayerQuad::getCurrentKeyframe() const {
    // Between keys 2 and 3 m_current is 2 either way; playing backward, key 3 is the one last
    // passed.
    return m_backward && m_elapsed != 0 ? m_current + 1 : m_current;
}

void AnimPlayerQuad::playAnim(int flags) {
    int const last = getLastKeyframeIndex();
    if (last < 0)
        return;
    // Without FLAG_RESTART a running animation carries on from where it is, so a reverse playback
    // can be turned round midway.
    if (!m_playing || (flags & FLAG_RESTART)) {
        m_current = 0;
        m_elapsed = 0;
        m_playing = true;
        refreshMeshes();
    }
    m_from = 0;
    m_to = last;
    m_loop = (flags & FLAG_LOOP) != 0;
    m_backward = false;
    m_playing = m_current != last;
}

void AnimPlayerQuad::playAnimReverse(int flags) {
    int const last = getLastKeyframeIndex();
    if (last < 0)
        return;
    if (!m_playing || (flags & FLAG_RESTART)) {
        m_current = last;
        m_elapsed = 0;
        m_playing = true;
        refreshMeshes();
    }
    m_from = last;
    m_to = 0;
    m_loop = (flags & FLAG_LOOP) != 0;
    m_backward = true;
    // Key 0 with time left above it still has a way to go back, so both parts of the position
    // count.
    m_playing = m_current != 0 || m_elapsed != 0;
}

void AnimPlayerQuad::playAnimAcross(int flags, int from, int to) {
    if (!validKey(from) || !validKey(to))
        return;
    m_playing = true;
    m_from = from;
    m_to = to;
    m_loop = (flags & FLAG_LOOP) != 0;
    // Equal keys count as backward; the position is then always outside, so it jumps to the key
    // and stops.
    m_backward = from >= to;
    // The end key is excluded because m_current is the lower key of a segment: for 5 down to 2,
    // positions with m_current 2 to 4 are kept and 5 starts over.
    bool const outside =
        from < to ? m_current < from || m_current >= to : m_current < to || m_current >= from;
    if ((flags & FLAG_RESTART) || outside) {
        m_current = from;
        m_elapsed = 0;
        refreshMeshes();
    }
    m_playing = m_current != m_to || m_elapsed != 0;
}

void AnimPlayerQuad::playAnimTo(int key) {
    if (!validKey(key))
        return;
    if (m_elapsed != 0 || key != m_current) {
        m_playing = true;
        m_to = key;
        m_loop = false;
        // Standing partway past the wanted key also means going back: at key 2 with 40 ms elapsed,
        // playAnimTo(2) runs from 3 to 2.
        m_backward = m_current >= key;
        m_from = m_current + (m_backward && m_elapsed != 0 ? 1 : 0);
    } else {
        m_playing = false;
    }
}

void AnimPlayerQuad::snapToFrame(int key) {
    if (!validKey(key))
        return;
    m_current = key;
    m_elapsed = 0;
    m_playing = false;
    refreshMeshes();
}

void AnimPlayerQuad::snapToTime(int ms) {
    snapToTime(m_from, ms);
}

void AnimPlayerQuad::snapToTime(int startKey, int ms) {
    if (!validKey(startKey))
        return;
    // Range, direction and playing flag are borrowed for the update below and put back after it;
    // the new position stays.
    int32_t const from = m_from;
    int32_t const to = m_to;
    bool const playing = m_playing;
    bool const backward = m_backward;
    m_current = startKey;
    m_elapsed = 0;
    m_playing = true;
    if (ms < 0) {
        // Going before the key is the same walk with direction and range turned round. The
        // negation is done in 64 bits because the lowest int has no positive counterpart.
        m_backward = !m_backward;
        std::swap(m_from, m_to);
        ms = saturate(-static_cast<int64_t>(ms));
    }
    update(ms);
    m_from = from;
    m_to = to;
    m_playing = playing;
    m_backward = backward;
}

void AnimPlayerQuad::update(int ms) {
    if (!m_playing)
        return;
    if (m_backward) {
        m_elapsed = saturate(static_cast<int64_t>(m_elapsed) - ms);
        // Zero is still on the key, so a backward run that lands exactly on its end stops or wraps
        // only at the next update that goes below it.
        while (m_playing && m_elapsed < 0)
            previousFrame();
    } else {
        // With 100 ms keys, 130 ms from key 0 becomes key 1 with 30 ms elapsed.
        m_elapsed = saturate(static_cast<int64_t>(m_elapsed) + ms);
        while (m_playing && m_elapsed >= m_durations[m_current])
            nextFrame();
    }
    refreshMeshes();
}

int64_t AnimPlayerQuad::loopLength() const {
    int const low = m_backward ? m_to : m_from;
    int const high = m_backward ? m_from : m_to;
    int64_t length = 0;
    // The upper key's own duration is left out, as playback wraps on reaching that key.
    for (int key = std::max(low, 0); key < high && key < m_durations.length; ++key)
        length += m_durations[key];
    return length;
}

void AnimPlayerQuad::nextFrame() {
    int const last = getLastKeyframeIndex();
    // The range ends on arrival at m_to, so the segment just below it is the last one to play.
    if (m_to != m_current + 1 && m_current < last) {
        m_elapsed = saturate(static_cast<int64_t>(m_elapsed) - m_durations[m_current]);
        m_current += 1;
        return;
    }
    // A looping range that takes no time would never run out; it stops like a plain one.
    int64_t const length = m_loop ? loopLength() : 0;
    // The time left over is carried into the next turn: in a 200 ms loop, 430 ms left becomes 30.
    if (length > 0) {
        m_elapsed = saturate(static_cast<int64_t>(m_elapsed) - m_durations[m_current]);
        m_current = m_from;
        // Whole turns change nothing; dropping them keeps a long step from looping for ages.
        if (m_elapsed >= length)
            m_elapsed = static_cast<int32_t>(m_elapsed % length);
        return;
    }
    // A plain range drops the leftover time and rests exactly on its end key.
    m_elapsed = 0;
    m_current = m_to;
    m_playing = false;
}

void AnimPlayerQuad::previousFrame() {
    if (m_current != m_to && m_current > 0) {
        m_current -= 1;
    } else {
        // The top segment starts at m_from - 1, so a range from key 0 has nothing to wrap into.
        int64_t const length = m_loop && m_from >= 1 ? loopLength() : 0;
        if (length <= 0) {
            m_elapsed = 0;
            m_current = m_to;
            m_playing = false;
            return;
        }
        m_current = m_from - 1;
        int64_t remaining = -static_cast<int64_t>(m_elapsed);
        if (remaining > length) {
            remaining %= length;
            // A whole number of turns ends on m_to, not back at m_from, so a full length is kept:
            // in a 200 ms loop, 430 becomes 30 but 400 becomes 200.
            if (remaining == 0)
                remaining = length;
            m_elapsed = static_cast<int32_t>(-remaining);
        }
    }
    // The negative rest is counted down from the top of the segment entered: -30 with a 100 ms key
    // gives 70.
    m_elapsed = saturate(static_cast<int64_t>(m_elapsed) + m_durations[m_current]);
}

void AnimPlayerQuad::refreshMeshes() {
    int const keys = m_durations.length;
    if (keys == 0 || m_current < 0 || m_current >= keys)
        return;
    // Exactly on a key, or at the last one, the key's value is used as it is.
    bool const between = m_elapsed != 0 && m_current + 1 < keys;
    int64_t fraction = 0;
    if (between) {
        int32_t const duration = m_durations[m_current];
        // The position never leaves its two keys: no division by a zero duration, and no
        // value past either key (which would flip a size through zero).
        if (duration > 0)
            fraction =
                std::clamp<int64_t>(static_cast<int64_t>(m_elapsed) * 65536 / duration, 0, 65536);
        else
            fraction = m_elapsed > 0 ? 65536 : 0;
    }
    for (int i = m_attributes.length - 1; i >= 0; --i) {
        QuadAttrib const& attribute = m_attributes[i];
        // A table shorter than the key list could be read past its end below.
        if (!attribute.mesh || attribute.values.length < keys)
            continue;
        int32_t value = attribute.values[m_current];
        if (between) {
            int32_t const next = attribute.values[m_current + 1];
            // The fraction is 16.16: 25 of 100 ms is 16384, which takes 65536 towards 131072 to
            // 81920. The product needs 64 bits.
            if (next != value)
                value = static_cast<int32_t>(
                    value + ((static_cast<int64_t>(next) - value) * fraction >> 16));
        }
        QuadMesh& mesh = *attribute.mesh;
        switch (attribute.kind) {
            case KIND_OFFSET_X:
                mesh.offsetX = value;
                break;
            case KIND_OFFSET_Y:
                mesh.offsetY = value;
                break;
            case KIND_WIDTH:
                mesh.width = value;
                break;
            case KIND_HEIGHT:
                mesh.height = value;
                break;
            case KIND_ALPHA:
                mesh.alpha = value;
                break;
            case KIND_ROTATION:
                mesh.rotation = value;
                break;
            default:
                // An unknown kind writes nothing, so the quad is not marked dirty.
                continue;
        }
        mesh.dirty = true;
    }
    if (!m_owner)
        return;
    // A second pass, so that a quad with several animated attributes is handed over with all of
    // them written.
    for (int i = m_attributes.length - 1; i >= 0; --i) {
        QuadMesh* mesh = m_attributes[i].mesh;
        if (mesh && mesh->dirty)
            m_owner->updateMesh(mesh);
    }
}
