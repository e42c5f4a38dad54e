/*
 * Shows wrapped text in a panel along the top edge and lets a release close it after a delay. One
 * counter, advanced by update, governs both the tap hint and the dismissal, so the hint appears
 * exactly when a release starts to count.
 */
#include "UIWindows/PopupBox.h"

#include "UIWindows/Toolkit.h"
#include "generic/FontIds.h"
#include "text/TextManager.h"

namespace UI {

namespace {
constexpr int TEXT_MARGIN = 8;
constexpr int TEXT_TOP = 12;
constexpr int PANEL_PADDING = 17;
constexpr int HINT_INSET = 5;
}  // namespace

PopupBox::PopupBox(int textId) {
    m_text.wrapString(textId, fonts::BODY, SCREEN_WIDTH - 2 * TEXT_MARGIN);
    TextManager* text = textManager();
    int const lineHeight = text ? text->getLineHeight(fonts::BODY) : 0;
    m_panel.setPosition(0, 0);
    m_panel.setDimensions(SCREEN_WIDTH, lineHeight + m_text.getWrappedTextHeight() + PANEL_PADDING);
}

// With 16 ms frames the counter goes from 992 to 1008 and stays there, so a box left open cannot
// overflow it.
void PopupBox::update(int ms) {
    // Counting stops once past the delay.
    if (m_elapsed <= DISMISS_DELAY)
        m_elapsed += ms;
}

void PopupBox::render(midp::Graphics* g, int, int) {
    m_panel.render(g, 0, 0);
    m_text.draw(g, TEXT_MARGIN, TEXT_TOP, ANCHOR_LEFT_TOP);
    TextManager* text = textManager();
    if (text && m_elapsed >= DISMISS_DELAY) {
        text->drawString(
            g, StringConstants::PROMPT_TAP_TO_CONTINUE, fonts::HINT, SCREEN_WIDTH - HINT_INSET,
            m_panel.getY() + m_panel.getHeight() - HINT_INSET, ANCHOR_RIGHT | ANCHOR_BOTTOM);
    }
}

bool PopupBox::pointerReleased(int, int, int) {
    // An early release is reported as not handled.
    if (m_elapsed < DISMISS_DELAY)
        return false;
    close(DISMISSED_RESULT);
    return true;
}

}  // namespace UI
