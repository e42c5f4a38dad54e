/*
 * Centres a panel around wrapped text, starts the store's network spinner inside it, and later
 * lays the same panel out again as a message with buttons. Which buttons can be used is a matter
 * of position alone: drawing and the pointer handlers go through all three each time, and a parked
 * one lies where no touch on the screen can reach it. A release on a button closes the window with
 * that button's result. m_waiting records whether the destructor still has a spinner to stop.
 */
#include "UIWindows/PleaseWaitWindow.h"

#include "UIWindows/Toolkit.h"
#include "UIWindows/WindowStore.h"
#include "generic/FontIds.h"

namespace UI {

namespace {
constexpr int PANEL_X = 46;
constexpr int PANEL_WIDTH = SCREEN_WIDTH - 2 * PANEL_X;
constexpr int TEXT_WIDTH = SCREEN_WIDTH - 132;
// Taller than MESSAGE_PADDING to leave room for the spinner: a text 40 high gives a panel of 130,
// with the spinner 93 below its top.
constexpr int WAITING_PADDING = 90;
constexpr int MESSAGE_PADDING = 40;
constexpr int TEXT_TOP = 20;
// The spinner stands this far below the panel's top plus the text.
constexpr int SPINNER_BELOW = 53;
constexpr int BUTTON_INSET = 5;
}  // namespace

PleaseWaitWindow::PleaseWaitWindow()
    : m_okButton(StringConstants::BUTTON_OK),
      m_retryButton(StringConstants::BUTTON_RETRY),
      m_backButton(StringConstants::BUTTON_BACK) {
    m_text.wrapString(StringConstants::PLEASE_WAIT, fonts::BODY, TEXT_WIDTH);
    int const textHeight = m_text.getWrappedTextHeight();
    int const panelY = (SCREEN_HEIGHT - textHeight - WAITING_PADDING) / 2;
    m_panel.setPosition(PANEL_X, panelY);
    m_panel.setDimensions(PANEL_WIDTH, textHeight + WAITING_PADDING);
    m_okButton.setPosition(PARKED, PARKED);
    m_retryButton.setPosition(PARKED, PARKED);
    m_backButton.setPosition(PARKED, PARKED);
    // Without a store no spinner starts, and m_waiting stays false so that the destructor stops
    // nothing.
    if (WindowStore* store = windowStore()) {
        store->getNetworkWaitEffect()->play(SCREEN_WIDTH / 2, textHeight + panelY + SPINNER_BELOW);
        m_waiting = true;
    }
}

PleaseWaitWindow::~PleaseWaitWindow() {
    // A waiting window whose owner is gone leaves no spinner behind.
    if (!m_waiting)
        return;
    if (WindowStore* store = windowStore())
        store->getNetworkWaitEffect()->hardStop();
}

void PleaseWaitWindow::showMessage(int textId) {
    // From here the destructor leaves the spinner alone, so the caller has to stop it.
    m_waiting = false;
    m_text.wrapString(textId, fonts::BODY, TEXT_WIDTH);
    int const panelHeight = m_text.getWrappedTextHeight() + MESSAGE_PADDING;
    m_panel.setPosition(PANEL_X, (SCREEN_HEIGHT - panelHeight) / 2);
    // Position and height follow the new text; the width stays as the constructor set it. A text
    // 60 high gives a panel of 100.
    m_panel.setHeight(panelHeight);
}

void PleaseWaitWindow::Succeeded(int textId) {
    showMessage(textId);
    m_okButton.setPosition(SCREEN_WIDTH - m_okButton.getWidth() - BUTTON_INSET,
                           SCREEN_HEIGHT - m_okButton.getHeight() - BUTTON_INSET);
}

void PleaseWaitWindow::Failed(int textId) {
    showMessage(textId);
    m_backButton.setPosition(SCREEN_WIDTH - m_backButton.getWidth() - BUTTON_INSET,
                             SCREEN_HEIGHT - m_backButton.getHeight() - BUTTON_INSET);
    // Measured from the back button, which therefore has to be placed first.
    m_retryButton.setPosition(m_backButton.getX() - m_retryButton.getWidth() - BUTTON_INSET,
                              m_backButton.getY());
}

void PleaseWaitWindow::render(midp::Graphics* g, int, int) {
    m_panel.render(g, 0, 0);
    m_text.draw(g, SCREEN_WIDTH / 2, m_panel.getY() + TEXT_TOP, ANCHOR_HCENTER | ANCHOR_TOP);
    m_okButton.render(g, 0, 0);
    m_backButton.render(g, 0, 0);
    m_retryButton.render(g, 0, 0);
}

bool PleaseWaitWindow::pointerPressed(int x, int y, int pointerId) {
    for (MajorButton* button : {&m_okButton, &m_backButton, &m_retryButton}) {
        if (button->contains(x, y)) {
            button->pointerPressed(x, y, pointerId);
            return true;
        }
    }
    return false;
}

bool PleaseWaitWindow::pointerReleased(int x, int y, int pointerId) {
    struct Choice {
        MajorButton* button;
        WindowResult result;
    };
    // The button under the finger at the release decides the result. It gets the event before
    // close is called.
    for (Choice const choice : {Choice{&m_okButton, OK_RESULT}, Choice{&m_backButton, BACK_RESULT},
                                Choice{&m_retryButton, RETRY_RESULT}}) {
        if (choice.button->contains(x, y)) {
            choice.button->pointerReleased(x, y, pointerId);
            close(choice.result);
            return true;
        }
    }
    // A release beside the buttons chooses nothing, but a button still held must not stay drawn as
    // pressed.
    for (MajorButton* button : {&m_okButton, &m_backButton, &m_retryButton}) {
        if (button->isPressed())
            button->unpress();
    }
    return false;
}

bool PleaseWaitWindow::pointerDragged(int x, int y, int) {
    for (MajorButton* button : {&m_okButton, &m_backButton, &m_retryButton}) {
        // Sliding off a button gives up its press, and sliding back does not restore it.
        if (button->isPressed() && !button->contains(x, y))
            button->unpress();
    }
    return false;
}

}  // namespace UI
