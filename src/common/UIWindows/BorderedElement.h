// The toolkit's bordered frame: the stretchable frame of the quad file (group 71) drawn over
// the element's rectangle. Windows use it as their background panel.
#pragma once

#include "UIWindows/WindowElement.h"

namespace UI {

class BorderedElement : public WindowElement {
public:
    BorderedElement() = default;
    BorderedElement(int x, int y, int width, int height);

    void render(midp::Graphics* g, int top, int left) override;

    // The frame over any rectangle, as windows with a background draw it.
    static void renderFrame(QuadManager* quads, midp::Graphics* g, int x, int y, int width,
                            int height);
};

}  // namespace UI
