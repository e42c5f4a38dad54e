/*
 * Draws a stretchable frame by setting up one group of the quad manager, rendering it and hiding
 * it again; an element's own render only adds its position to the offset it is given and calls the
 * static renderFrame.
 */
#include "UIWindows/BorderedElement.h"

#include "UIWindows/Toolkit.h"
#include "generic/QuadIds.h"
#include "support/QuadManager.h"

namespace UI {

BorderedElement::BorderedElement(int x, int y, int width, int height)
    : WindowElement(x, y, width, height) {}

void BorderedElement::render(midp::Graphics* g, int top, int left) {
    renderFrame(m_quadManager, g, left + m_x, top + m_y, m_width, m_height);
}

void BorderedElement::renderFrame(QuadManager* quads, midp::Graphics* g, int x, int y, int width,
                                  int height) {
    if (!quads)
        return;
    quads->setGroupVisible(quadgroups::FRAME, true);
    quads->setGroupPosition(quadgroups::FRAME, static_cast<float>(x), static_cast<float>(y));
    // The frame's stretch animations are authored with their time measured in pixels.
    quads->setAnimTime(quadanims::FRAME_WIDTH, width);
    quads->setAnimTime(quadanims::FRAME_HEIGHT, height);
    quads->render(g, WIDGET_SCOPE);
    // Hidden again so that later renders of the same quads don't show the frame.
    quads->setGroupVisible(quadgroups::FRAME, false);
}

}  // namespace UI
