/*
 * Keeps the process-wide listener pointer and turns an anchored position into a box's top-left
 * corner.
 */
#include "support/DrawnLayout.h"

#include <atomic>
#include <cstdint>

namespace layout {

namespace {
std::atomic<Listener*> s_listener{nullptr};
}  // namespace

void setListener(Listener* listener) {
    s_listener.store(listener);
}

Listener* listener() {
    return s_listener.load();
}

// Each axis is settled apart; with none of its bits set, the coordinate already is that edge.
// Centring a 5-wide box at 10 gives 8.
void placeBox(int x, int y, int anchor, int width, int height, int baseline, int64_t& left,
              int64_t& top) {
    left = x;
    if (anchor & 2)
        left -= width / 2;
    else if (anchor & 4)
        left -= width;
    top = y;
    if (anchor & 16)
        top -= height / 2;
    else if (anchor & 32)
        top -= height;
    else if (anchor & 64)
        top -= baseline;
}

}  // namespace layout
