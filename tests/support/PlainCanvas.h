// A canvas that draws nothing, for tests that need the game's canvas current on the display
// but not what it paints.
#pragma once

#include "microedition/Canvas.h"

namespace testsupport {

class PlainCanvas : public midp::Canvas {
public:
    void paint(midp::Graphics*) override {}
};

}  // namespace testsupport
