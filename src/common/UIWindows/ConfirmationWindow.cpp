/*
 * Lays out and runs a modal question or notice. Both constructors set the button texts and pass
 * through sharedConstruction, which wraps the text, sizes the panel to it and places the buttons
 * from the screen's right and bottom edges. A press marks the button and adjusts the ad banner;
 * the release closes the window with that button's result. The classes at the end supply texts and
 * leave all behaviour to the base.
 */
#include "UIWindows/ConfirmationWindow.h"

#include "UIWindows/Toolkit.h"
#include "qk_sdk/ads/ADManager.h"
#include "text/StringConstants.h"

namespace UI {

namespace {

using S = StringConstants;
constexpr int YES_TEXT = S::BUTTON_YES;
constexpr int NO_TEXT_ID = S::BUTTON_NO;
constexpr int BACK_TEXT = S::BUTTON_BACK;

constexpr int PANEL_X = 110;
constexpr int PANEL_WIDTH = SCREEN_WIDTH - 2 * PANEL_X;
// The panel is SCREEN_WIDTH - 220 wide, so text 220 narrower still, starting TEXT_INSET (110) in,
// leaves 110 free on the right as well.
constexpr int TEXT_WIDTH = SCREEN_WIDTH - 440;
// The panel holds the text with this much room around it; the text starts this far in.
constexpr int PANEL_PADDING = 220;
constexpr int TEXT_INSET = 110;
// The buttons' distances from the right and bottom edges and between each other.
constexpr int BUTTON_RIGHT = 60;
constexpr int BUTTON_BOTTOM = 40;
constexpr int BUTTON_GAP = 16;

}  // namespace

// The left button gets text id -1 but is still built and positioned, since sharedConstruction
// treats both forms alike; shown() then leaves it out of drawing and touch.
ConfirmationWindow::ConfirmationWindow(int textId, int rightTextId)
    : m_leftButton(-1), m_rightButton(rightTextId) {
    sharedConstruction(textId);
}

ConfirmationWindow::ConfirmationWindow(int textId, int leftTextId, int rightTextId)
    : m_leftButton(leftTextId), m_rightButton(rightTextId) {
    sharedConstruction(textId);
}

void ConfirmationWindow::sharedConstruction(int textId) {
    // The text must be wrapped before its height is read, because the panel's height and its
    // vertical centring both follow from it. A 100 pixel text gives a panel of 320.
    m_text.wrapString(textId, m_font, TEXT_WIDTH);
    int const panelHeight = m_text.getWrappedTextHeight() + PANEL_PADDING;
    m_panel.setPosition(PANEL_X, (SCREEN_HEIGHT - panelHeight) / 2);
    m_panel.setDimensions(PANEL_WIDTH, panelHeight);
    int const rightWidth = m_rightButton.getWidth();
    int const buttonY = SCREEN_HEIGHT - m_rightButton.getHeight() - BUTTON_BOTTOM;
    m_rightButton.setPosition(SCREEN_WIDTH - rightWidth - BUTTON_RIGHT, buttonY);
    // The left button is placed from the right one's width, ending BUTTON_GAP before it.
    m_leftButton.setPosition(
        SCREEN_WIDTH - rightWidth - m_leftButton.getWidth() - BUTTON_RIGHT - BUTTON_GAP, buttonY);
}

void ConfirmationWindow::render(midp::Graphics* g, int, int) {
    m_panel.render(g, 0, 0);
    m_text.draw(g, m_panel.getX() + TEXT_INSET, m_panel.getY() + TEXT_INSET, ANCHOR_LEFT_TOP);
    if (shown(m_leftButton))
        m_leftButton.render(g, 0, 0);
    if (shown(m_rightButton))
        m_rightButton.render(g, 0, 0);
}

// The banner changes here, at the press, while the window itself stays open until the release.
bool ConfirmationWindow::pointerPressed(int x, int y, int pointerId) {
    ADManager* ads = ADManager::GetInstance();
    if (shown(m_leftButton) && m_leftButton.contains(x, y)) {
        m_leftButton.pointerPressed(x, y, pointerId);
        ads->HideADBanner();
        return true;
    }
    if (shown(m_rightButton) && m_rightButton.contains(x, y)) {
        m_rightButton.pointerPressed(x, y, pointerId);
        // Over the sharing questions the banner stays, moved to the settings' place.
        if (ads->GetCurrentADBannerscreen() == adbanner::SHARING) {
            ads->SetADBannerPosition(adbanner::SETTINGS);
        } else {
            ads->HideADBanner();
            ads->CloseAdBannerAfterBackButton(true);
        }
        return true;
    }
    return false;
}

// Only the release position decides the result; whether the button was still marked as pressed is
// not asked.
bool ConfirmationWindow::pointerReleased(int x, int y, int pointerId) {
    if (shown(m_leftButton) && m_leftButton.contains(x, y)) {
        m_leftButton.pointerReleased(x, y, pointerId);
        close(LEFT_RESULT);
        return true;
    }
    if (shown(m_rightButton) && m_rightButton.contains(x, y)) {
        m_rightButton.pointerReleased(x, y, pointerId);
        close(RIGHT_RESULT);
        return true;
    }
    // Reached when the release hit no shown button: the window stays open and any pressed look is
    // dropped.
    if (m_leftButton.isPressed())
        m_leftButton.unpress();
    if (m_rightButton.isPressed())
        m_rightButton.unpress();
    return false;
}

bool ConfirmationWindow::pointerDragged(int x, int y, int) {
    // Sliding off a button lets go of it, and sliding back does not press it again.
    if (m_leftButton.isPressed() && !m_leftButton.contains(x, y))
        m_leftButton.unpress();
    if (m_rightButton.isPressed() && !m_rightButton.contains(x, y))
        m_rightButton.unpress();
    return false;
}

// The questions put yes on the left and no on the right, so yes closes with LEFT_RESULT and no
// with RIGHT_RESULT.
ExitToBrowserConfirm::ExitToBrowserConfirm()
    : ConfirmationWindow(S::CONFIRM_EXIT_TO_BROWSER, YES_TEXT, NO_TEXT_ID) {}
NewGameConfirm::NewGameConfirm() : ConfirmationWindow(S::CONFIRM_NEW_GAME, YES_TEXT, NO_TEXT_ID) {}
TutorialConfirm::TutorialConfirm()
    : ConfirmationWindow(S::CONFIRM_TUTORIAL, YES_TEXT, NO_TEXT_ID) {}
ChallengeConfirm::ChallengeConfirm()
    : ConfirmationWindow(S::CONFIRM_CHALLENGE, YES_TEXT, NO_TEXT_ID) {}
EnableShareDataConfirm::EnableShareDataConfirm()
    : ConfirmationWindow(S::CONFIRM_ENABLE_SHARE_DATA, YES_TEXT, NO_TEXT_ID) {}
DisableShareDataConfirm::DisableShareDataConfirm()
    : ConfirmationWindow(S::CONFIRM_DISABLE_SHARE_DATA, YES_TEXT, NO_TEXT_ID) {}
// A notice's back button is the right one, so it closes with RIGHT_RESULT.
ShareDataEnabledConfirm::ShareDataEnabledConfirm()
    : ConfirmationWindow(S::SHARE_DATA_ENABLED, BACK_TEXT) {}
ShareDataDisabledConfirm::ShareDataDisabledConfirm()
    : ConfirmationWindow(S::SHARE_DATA_DISABLED, BACK_TEXT) {}
NoStorage::NoStorage() : ConfirmationWindow(S::STORAGE_FULL, BACK_TEXT) {}

}  // namespace UI
