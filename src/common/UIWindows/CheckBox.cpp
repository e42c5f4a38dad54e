/*
 * Draws a square frame with a filled mark inside while checked; a release flips the state that
 * render reads.
 */
#include "UIWindows/CheckBox.h"

#include "microedition/Graphics.h"

namespace UI {

namespace {
constexpr int FRAME_COLOUR = 0x000000;
constexpr int MARK_COLOUR = 0xFF0000;
constexpr int MARK_INSET = 4;
}  // namespace

CheckBox::CheckBox() : WindowElement(0, 0, SIZE, SIZE) {}

void CheckBox::update(int) {}

void CheckBox::render(midp::Graphics* g, int top, int left) {
    g->setColor(FRAME_COLOUR);
    // MIDP's drawRect covers one pixel more than the size given, so the minus 1 keeps the frame
    // inside 31 x 31.
    g->drawRect(left + m_x, top + m_y, m_width - 1, m_height - 1);
    if (m_checked) {
        g->setColor(MARK_COLOUR);
        g->fillRect(left + m_x + MARK_INSET, top + m_y + MARK_INSET, m_width - 2 * MARK_INSET,
                    m_height - 2 * MARK_INSET);
    }
}

bool CheckBox::pointerReleased(int, int, int) {
    m_checked = !m_checked;
    return true;
}

}  // namespace UI
