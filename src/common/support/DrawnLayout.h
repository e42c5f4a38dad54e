// What a frame draws in 2D, for the layout checks: every text the text manager draws and every
// quad the quad layer draws, each with its box in screen coordinates, reported as it is drawn
// to the one listener a test sets. Nothing is reported, and nothing is measured, while no
// listener is set.
#pragma once

#include <cstdint>
#include <string>

namespace layout {

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct DrawnText {
    std::string text;  // UTF-8, one line as drawn
    int font = 0;
    Box box;           // the line's box (its width by the font's measure, the font's line height)
    int baseline = 0;  // below the box's top
    Box clip;          // the graphics' clip it was drawn under
};

struct DrawnQuad {
    int mesh = 0;
    Box box;
    int scope = 0;  // the scope of the render that drew it
};

class Listener {
public:
    virtual ~Listener() = default;
    virtual void drawn(DrawnText const& text) = 0;
    virtual void drawn(DrawnQuad const& quad) = 0;
};

// Sets or clears (null) the listener; set it while nothing is being drawn.
void setListener(Listener* listener);
Listener* listener();

// The top-left corner of a box of the size placed at (x, y) by the anchor bits (2 centre, 4
// right, 16 middle, 32 bottom, 64 baseline at `baseline` below the top).
void placeBox(int x, int y, int anchor, int width, int height, int baseline, int64_t& left,
              int64_t& top);

}  // namespace layout
