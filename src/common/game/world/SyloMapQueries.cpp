// The level's collision shapes and the geometric queries of everything that moves: each query
// finds its shapes through the x-section index, so it tests only the shapes near its x.
#include "game/world/SyloMap.h"

#include "game/world/CollShape.h"
#include "game/world/GameCommon.h"

#include <algorithm>
#include <cmath>

namespace {

// What calculateCollision reports when nothing lies ahead.
constexpr float NO_COLLISION = 1000000000.0f;

}  // namespace

// Gives back the one reference the map holds on each shape, then empties the index. With
// m_sectionCount at 0 every getAttribSectionBounds answers an empty range, so the shape queries
// find nothing until new shapes are set.
void SyloMap::releaseShapes() {
    for (int i = 0; i < m_shapes.length; ++i) {
        midp::DECREF(m_shapes[i]);
        m_shapes[i] = nullptr;
    }
    m_shapes = midp::array<CollShape*>();
    m_sectionStart = midp::array<short>();
    m_sectionEnd = midp::array<short>();
    m_sectionCount = 0;
}

// Replaces the whole level. The old shapes go first, so a rejected call leaves an empty map, not
// the previous one. The index tables hold one row of sections for each attribute: with 3
// attributes, 12 entries make 4 sections, and row 1 starts at entry 4.
bool SyloMap::setCollisionShapes(midp::array<CollShape*> const& shapes, float minX, float maxX,
                                 float sectionWidth, midp::array<short> const& sectionStart,
                                 midp::array<short> const& sectionEnd) {
    releaseShapes();
    int const entries = sectionStart.length;
    bool valid = entries > 0 && entries % ATTRIBUTE_COUNT == 0 && sectionEnd.length == entries &&
                 std::isfinite(minX) && std::isfinite(maxX) && minX <= maxX &&
                 std::isfinite(sectionWidth) && sectionWidth > 0.0f;
    // Each entry is a half-open range into shapes, empty when start equals end. The queries index
    // m_shapes with these bounds unchecked, so a range outside the array must be turned down here.
    for (int k = 0; valid && k < entries; ++k) {
        valid = sectionStart[k] >= 0 && sectionStart[k] <= sectionEnd[k] &&
                sectionEnd[k] <= shapes.length;
    }
    for (int i = 0; valid && i < shapes.length; ++i)
        valid = shapes[i] != nullptr;
    if (!valid)
        return false;
    m_shapes = midp::array<CollShape*>(shapes.length);
    for (int i = 0; i < shapes.length; ++i) {
        m_shapes[i] = shapes[i];
        midp::INCREF(shapes[i]);
    }
    m_minX = minX;
    m_maxX = maxX;
    m_sectionWidth = sectionWidth;
    m_sectionCount = entries / ATTRIBUTE_COUNT;
    m_sectionStart = sectionStart;
    m_sectionEnd = sectionEnd;
    return true;
}

// Needs m_sectionCount above 0, or the clamp's upper limit falls below its lower one. With m_minX
// 0, width 10 and 5 sections, x 37 lies in section 3, and attribute 2 gives 2 * 5 + 3 = 13.
int SyloMap::getAttribSectionOffset(int a, float x) const {
    // Clamped as a float first: a far-off x must not overflow the conversion.
    float const section = std::trunc((x - m_minX) / m_sectionWidth);
    float const last = static_cast<float>(m_sectionCount - 1);
    int const clamped =
        static_cast<int>(std::clamp(std::isnan(section) ? 0.0f : section, 0.0f, last));
    return a * m_sectionCount + clamped;
}

void SyloMap::getAttribSectionBounds(int a, float x, int& start, int& end) const {
    start = end = 0;
    if (m_sectionCount == 0 || a < 0 || a >= ATTRIBUTE_COUNT)
        return;
    // Written as a negated test so that a NaN x fails it too. An x equal to m_maxX passes and may
    // divide out to one section past the end, which the clamp brings back to the last.
    if (!(m_minX <= x && x <= m_maxX))
        return;
    int const k = getAttribSectionOffset(a, x);
    start = m_sectionStart[k];
    end = m_sectionEnd[k];
}

void SyloMap::getAttribSectionBounds(int a, float x0, float x1, int& start, int& end) const {
    start = end = 0;
    if (m_sectionCount == 0 || a < 0 || a >= ATTRIBUTE_COUNT)
        return;
    if (x1 < m_minX || x0 > m_maxX || std::isnan(x0) || std::isnan(x1))
        return;
    start = m_sectionStart[getAttribSectionOffset(a, x0)];
    end = m_sectionEnd[getAttribSectionOffset(a, x1)];
    // Sections hold ranges of one sorted array; a range read across sections never inverts.
    end = std::max(start, end);
}

void SyloMap::getAttribSectionBounds(int a, MathLine const& line, float t0, float t1, int& start,
                                     int& end) const {
    // A line without x extent takes the point lookup: an infinite t times a zero direction would
    // be NaN and find nothing.
    if (line.direction.x == 0.0f) {
        getAttribSectionBounds(a, line.start.x, start, end);
        return;
    }
    float const xa = line.start.x + line.direction.x * t0;
    float const xb = line.start.x + line.direction.x * t1;
    getAttribSectionBounds(a, std::min(xa, xb), std::max(xa, xb), start, end);
}

bool SyloMap::intersects(CollShape* s, int a) {
    int start = 0;
    int end = 0;
    getAttribSectionBounds(a, s->getBounds().min.x, s->getBounds().max.x, start, end);
    for (int i = start; i < end; ++i) {
        if (CollShape::testIntersection(m_shapes[i], s))
            return true;
    }
    return false;
}

// tMin and tMax are the window on entry and the covered interval on success; without a hit they
// stay as they were. The result may reach beyond the window, as a shape's whole interval is taken
// in.
bool SyloMap::intersects(MathLine const& line, int a, float& tMin, float& tMax) {
    float const w0 = tMin;
    float const w1 = tMax;
    int start = 0;
    int end = 0;
    getAttribSectionBounds(a, line, w0, w1, start, end);
    bool found = false;
    float covMin = 0.0f;
    float covMax = 0.0f;
    // Widens the covered interval by every shape whose line interval meets [lo, hi], read as
    // each shape is tested (the second pass reads the interval as it grows).
    auto cover = [&](float const& lo, float const& hi) {
        for (int i = start; i < end; ++i) {
            float enter = 0.0f;
            float exit = 0.0f;
            if (!m_shapes[i]->intersects(line, &enter, &exit) ||
                !GameCommon::boundsIntersect(enter, exit, lo, hi))
                continue;
            covMin = found ? std::min(covMin, enter) : enter;
            covMax = found ? std::max(covMax, exit) : exit;
            found = true;
        }
    };
    // With a window of 0 to 1, a shape over 0.5 to 1.2 is taken here and one over 1.1 to 1.5 is
    // not; the second pass then finds that one touching 1.2 and widens the result to 0.5 to 1.5.
    cover(w0, w1);
    if (!found)
        return false;
    // Once more: shapes that touch the covered interval, though not the window, join it.
    cover(covMin, covMax);
    tMin = covMin;
    tMax = covMax;
    return true;
}

bool SyloMap::sweep(CollShape* shape, MathVector& position, MathVector const& move, float& t,
                    CollShape** hit, MathVector& normal) {
    // The candidates are the solid shapes around the shape's place at the end of the move.
    shape->setPosition(position + move);
    int start = 0;
    int end = 0;
    getAttribSectionBounds(0, shape->getBounds().min.x, shape->getBounds().max.x, start, end);
    return CollShape::moveShape(shape, position, move, m_shapes, start, end, t, hit, normal);
}

int SyloMap::moveObject(MathVector& position, MathVector& velocity, float time, CollShape* shape) {
    float t = 0.0f;
    CollShape* hit = nullptr;
    MathVector normal;
    if (!sweep(shape, position, velocity * time, t, &hit, normal))
        return 0;
    return CollShape::getContactFlags(normal) & CollShape::CONTACT_AXES;
}

// Spends the time in up to MAX_PHYSICS_STEPS sweeps, each starting with the velocity left by the
// contact before. Flags add up over the contacts, while hitShape and normal keep the last one and
// stay untouched when nothing was hit.
int SyloMap::moveObjectPhysics(MathVector& position, MathVector& velocity, float time,
                               CollShape* shape, CollShape** hitShape, MathVector& normal) {
    int flags = 0;
    float remaining = time;
    for (int step = 0; step < MAX_PHYSICS_STEPS; ++step) {
        if (remaining == 0.0f || (flags & CollShape::CONTACT_SLOPES) || velocity.isZero())
            break;
        float t = 0.0f;
        CollShape* hit = nullptr;
        MathVector n;
        if (!sweep(shape, position, velocity * remaining, t, &hit, n)) {
            remaining = 0.0f;
            continue;
        }
        if (hitShape)
            *hitShape = hit;
        normal = n;
        flags |= CollShape::getContactFlags(n);
        // The normal part is reflected by the bounce of both shapes, the part along the
        // surface kept by their inverse resistance.
        MathVector normalPart = n * -velocity.dot(n);
        // Adding normalPart cancels the speed into the surface, given a unit normal. Velocity (3,
        // -4) on normal (0, 1) splits into (0, 4) and (3, 0); with a combined bounce of 0.25 and a
        // kept share of 0.5 it becomes (1.5, 1).
        MathVector tangentPart = velocity + normalPart;
        normalPart *= shape->getBounce() * hit->getBounce();
        tangentPart *= shape->getInverseResistance() * hit->getInverseResistance();
        velocity = normalPart + tangentPart;
        if (!n.isOrthogonal() && n.y > 0.0f)
            velocity.y += 0.01f;  // a lift off a slope
        // t is the share of the move done before the contact: 0.4 left and t 0.25 leave 0.3. A
        // negative t uses up a step but no time.
        if (t >= 0.0f)
            remaining *= 1.0f - t;
    }
    return flags;
}

bool SyloMap::intersects(MathVector const& p, int a, CollShape** hit) {
    int start = 0;
    int end = 0;
    getAttribSectionBounds(a, p.x, start, end);
    for (int i = start; i < end; ++i) {
        if (m_shapes[i]->intersects(p)) {
            if (hit)
                *hit = m_shapes[i];
            return true;
        }
    }
    return false;
}

// Finds the nearest entry at or after the line's start, in units of its direction. A shape entered
// before the start is passed over, and the section comes from the start's x alone, whatever the
// direction.
bool SyloMap::calculateCollision(MathLine const& line, float& t, int a) {
    t = NO_COLLISION;
    int start = 0;
    int end = 0;
    getAttribSectionBounds(a, line.start.x, start, end);
    bool found = false;
    for (int i = start; i < end; ++i) {
        float enter = 0.0f;
        float exit = 0.0f;
        if (m_shapes[i]->intersects(line, &enter, &exit) && enter >= 0.0f && enter < t) {
            t = enter;
            found = true;
        }
    }
    return found;
}

// Returns how far along the line the start leaves the first shape found holding it; 0 means that
// no shape holds it or that the line test misses.
float SyloMap::calculateCollisionMoveOut(MathLine const& line, int a) {
    int start = 0;
    int end = 0;
    getAttribSectionBounds(a, line.start.x, start, end);
    for (int i = start; i < end; ++i) {
        if (!m_shapes[i]->intersects(line.start))
            continue;
        float exit = 0.0f;
        return m_shapes[i]->intersects(line, nullptr, &exit) ? exit : 0.0f;
    }
    return 0.0f;
}

CollShape* SyloMap::getAttributeShapeAt(MathLine const& line, int a) {
    int start = 0;
    int end = 0;
    getAttribSectionBounds(a, line.start.x, start, end);
    // Below 0 means nothing found yet. Once it is 0, no shape further ahead can replace the
    // result, since its enter is not below 0.
    float best = -1.0f;
    CollShape* result = nullptr;
    for (int i = start; i < end; ++i) {
        float enter = 0.0f;
        float exit = 0.0f;
        if (!m_shapes[i]->intersects(line, &enter, &exit))
            continue;
        if (enter <= 0.0f && exit >= 0.0f) {
            // The shape holding the start wins; a later one holding it too replaces it.
            result = m_shapes[i];
            best = 0.0f;
        } else if (enter >= 0.0f && (best < 0.0f || enter < best)) {
            result = m_shapes[i];
            best = enter;
        }
    }
    return best >= 0.0f ? result : nullptr;
}

// Returns the first match in list order, not the nearest. The window 0 to 1 limits the line to the
// segment from its start to start plus direction.
GameObject* SyloMap::getGameObjectAt(MathLine const& line, GameObject* exclude) {
    for (int i = 0; i < m_collidingObjects.size(); ++i) {
        GameObject* o = m_collidingObjects.elementAt(i);
        if (o == exclude || !o->isActive())
            continue;
        o->validateCollShape();
        CollShape* shape = o->getShape();
        float enter = 0.0f;
        float exit = 1.0f;
        if (shape && shape->intersects(line, &enter, &exit) &&
            GameCommon::boundsIntersect(0.0f, 1.0f, enter, exit))
            return o;
    }
    return nullptr;
}
