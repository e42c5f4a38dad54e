/*
 * Draws the titles, panel and back button of a menu screen and closes it when back is used.
 * Closing takes two steps: the release goes to the button, and a later update finds it activated
 * and closes the window. A subclass that overrides update therefore has to call this one. The
 * pointer methods deal with the back button alone.
 */
#include "UIWindows/TitledWindow.h"

#include "UIWindows/Toolkit.h"
#include "generic/FontIds.h"
#include "qk_sdk/ads/ADManager.h"
#include "text/StringConstants.h"
#include "text/TextManager.h"

namespace UI {

namespace {
constexpr int BACK_TEXT = StringConstants::BUTTON_BACK;
// The back button's distance from the right and bottom edges.
constexpr int BACK_RIGHT = 69;
constexpr int BACK_BOTTOM = 36;

// Null without a text manager or a stored text; render then leaves that title out.
midp::String* upperText(TextManager* text, int id) {
    midp::String* const stored = text ? text->getString(id) : nullptr;
    return stored ? stored->toUpperCase() : nullptr;
}
}  // namespace

TitledWindow::TitledWindow(int titleId, int subtitleId) : m_backButton(BACK_TEXT) {
    setTitles(titleId, subtitleId);
    m_backButton.setPosition(SCREEN_WIDTH - m_backButton.getWidth() - BACK_RIGHT,
                             SCREEN_HEIGHT - m_backButton.getHeight() - BACK_BOTTOM);
}

void TitledWindow::setTitles(int titleId, int subtitleId) {
    TextManager* text = textManager();
    m_title = upperText(text, titleId);
    m_subtitle = subtitleId != -1 ? upperText(text, subtitleId) : nullptr;
}

void TitledWindow::update(int ms) {
    Window::update(ms);
    if (m_backButton.isActivated()) {
        // Reset before closing, so that one activation closes the window once.
        m_backButton.reset();
        close(BACK_RESULT);
    }
}

void TitledWindow::render(midp::Graphics* g, int top, int left) {
    // The panel is drawn first so that everything after it lies on top.
    if (m_showBackground)
        m_panel.render(g, 0, 0);
    Window::render(g, top, left);
    m_backButton.render(g, 0, 0);
    TextManager* text = textManager();
    if (!text)
        return;
    int const lineHeight = text->getLineHeight(fonts::TITLE);
    int const x = m_panel.getX() + 4;
    if (m_title) {
        text->drawString(g, m_title.get(), fonts::TITLE, x, m_panel.getY() - 7,
                         ANCHOR_LEFT | ANCHOR_BOTTOM);
    }
    if (m_subtitle) {
        // One title line above the title: with the panel at 192 and a line height of 40, the
        // title's bottom is at 185 and the subtitle's baseline at 145.
        text->drawString(g, m_subtitle.get(), fonts::SUBTITLE, x, m_panel.getY() - lineHeight - 7,
                         ANCHOR_LEFT | ANCHOR_BASELINE);
    }
}

bool TitledWindow::pointerPressed(int x, int y, int pointerId) {
    if (!m_backButton.contains(x, y))
        return false;
    m_backButton.pointerPressed(x, y, pointerId);
    return true;
}

bool TitledWindow::pointerDragged(int x, int y, int) {
    if (m_backButton.isPressed() && !m_backButton.contains(x, y))
        m_backButton.unpress();
    // Not consumed even when the press was given up, so a subclass can go on to use the drag.
    return false;
}

bool TitledWindow::pointerReleased(int x, int y, int pointerId) {
    if (!m_backButton.contains(x, y)) {
        if (m_backButton.isPressed())
            m_backButton.unpress();
        return false;
    }
    m_backButton.pointerReleased(x, y, pointerId);
    ADManager* ads = ADManager::GetInstance();
    ads->HideADBanner();
    ads->CloseAdBannerAfterBackButton(true);
    return true;
}

}  // namespace UI
