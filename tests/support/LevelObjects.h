// What the level objects' scenario tests share: finding the map's objects of a class, the
// ground under a point, and running the player stage until something holds.
#pragma once

#include "support/PlayerStage.h"

#include <functional>
#include <vector>

namespace testsupport {

// The map's objects of class T (static ones, the bags, then the dynamic ones filed during
// play).
template <class T>
std::vector<T*> objectsOf(SyloMap& map) {
    std::vector<T*> out;
    util::VectorSE<GameObject> const* const lists[] = {
        &map.getStaticObjects(), &map.getCollectableList(), &map.getDynamicObjects()};
    for (auto const* list : lists) {
        for (int i = 0; i < list->size(); ++i) {
            // Collected bags leave null entries.
            if (T* o = dynamic_cast<T*>(list->elementAt(i)))
                out.push_back(o);
        }
    }
    return out;
}

template <class T>
T* firstOf(SyloMap& map) {
    std::vector<T*> all = objectsOf<T>(map);
    return all.empty() ? nullptr : all.front();
}

// The ground under x near height y: from a little above, down to the first solid top; when
// the point above is inside a solid, higher first.
inline bool groundAt(SyloMap& map, float x, float y, float& ground) {
    MathVector from(x, y + 2.5f, 0.0f);
    for (int i = 0; i < 20 && map.intersects(from, SyloMap::ATTRIBUTE_SOLID); ++i)
        from.y += 1.0f;
    float t = 0.0f;
    if (!map.calculateCollision(MathLine(from, 0.0f, -1.0f, 0.0f), t, SyloMap::ATTRIBUTE_SOLID))
        return false;
    ground = from.y - t;
    return true;
}

// Frames (with the gestures the script returns for each) until done holds or the limit:
// whether it held.
inline bool runUntil(PlayerStage& stage, std::function<bool()> const& done, int maxFrames,
                     std::function<int(int)> const& gestures = {}) {
    for (int f = 0; f < maxFrames; ++f) {
        if (done())
            return true;
        PlayerInput input{f};
        if (gestures)
            input.gestures = gestures(f);
        stage.frame(input);
    }
    return done();
}

}  // namespace testsupport
