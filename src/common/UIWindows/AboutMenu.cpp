/*
 * Lays out and drives the about menu and the scrolling text pages. In the menu, a release goes to
 * the first of arrows, carousel and check box that contains the point; a carousel choice or the
 * check box then asks the menu scene for a new state and hides the menu. The text pages wrap their
 * text once, at construction, to the width of an inner window, and pass that window the touches
 * that fall inside it.
 */
#include "UIWindows/AboutMenu.h"

#include "UIWindows/SceneLinks.h"
#include "UIWindows/Toolkit.h"
#include "generic/FontIds.h"
#include "game/TallyManager.h"
#include "text/TextManager.h"

namespace UI {

namespace {

constexpr int PANEL_X = 110;
constexpr int PANEL_Y = 290;
constexpr int PANEL_WIDTH = 804;
constexpr int PANEL_HEIGHT = 180;
constexpr int ARROW_INSET = 36;
constexpr int CAROUSEL_WIDTH = 530;
constexpr int CAROUSEL_HEIGHT = 80;
// Lifts the carousel above the panel's middle, leaving room below it for the data-sharing row.
constexpr int CAROUSEL_RAISE = 28;
constexpr int SHARE_GAP = 10;
// Measured from the panel's bottom edge up to the top of the check box: 290 + 180 - 56 puts it at
// y 414.
constexpr int SHARE_BOX_UP = 56;

// Used as the margin on both the left and the right of the text window.
constexpr int TEXT_WINDOW_X = 110;
constexpr int TEXT_WINDOW_HEIGHT = 470;
// Room for the 16-pixel scroll bar and the 5-pixel content margin.
constexpr int TEXT_SIDE_ROOM = 21;
constexpr int TEXT_INSET = 5;

// Null while there is no application, so callers test the result before asking for a transition.
MenuSceneLink* sceneMenu() {
    ApplicationLink* app = application();
    return app ? app->getMenuSceneLink() : nullptr;
}

}  // namespace

AboutMenuItem::AboutMenuItem(int stringId) : m_stringId(stringId) {
    TextManager* text = textManager();
    // Without a text manager the height is 0, and render() draws nothing either.
    setDimensions(WIDTH, text ? text->getLineHeight(fonts::LIST_ITEM) : 0);
}

void AboutMenuItem::render(midp::Graphics* g, int top, int left) {
    if (TextManager* text = textManager())
        text->drawString(g, m_stringId, fonts::LIST_ITEM, left + m_x + m_width / 2,
                         top + m_y + m_height / 2, ANCHOR_CENTRE);
}

// The tap acts on the carousel's selected entry, not on the one under the finger: x and y are
// passed on to the base class but play no part in the choice. Selection and drag state are read
// before the base class handles the release, so the decision rests on their values as the finger
// lifts.
bool AboutMenuPanel::pointerReleased(int x, int y, int pointerId) {
    auto const* item = dynamic_cast<AboutMenuItem const*>(getSelectedItem());
    if (!isDragging() && item) {
        int state = MenuSceneLink::STATE_NONE;
        switch (item->getStringId()) {
            case StringConstants::MENU_ABOUT:
                state = MenuSceneLink::STATE_ABOUT_TEXT;
                break;
            case StringConstants::ABOUT_LINK_WEBSITE:
                state = MenuSceneLink::STATE_CONFIRM_WEBSITE;
                break;
            case StringConstants::ABOUT_LINK_MORE_GAMES:
                state = MenuSceneLink::STATE_CONFIRM_MORE_GAMES;
                break;
            case StringConstants::ABOUT_LINK_PRIVACY:
                state = MenuSceneLink::STATE_CONFIRM_PRIVACY;
                break;
            // An entry without a case keeps STATE_NONE, so nothing opens and the menu stays
            // visible.
            default:
                break;
        }
        if (state != MenuSceneLink::STATE_NONE) {
            if (MenuSceneLink* menu = sceneMenu())
                menu->stateTransition(state);
            // The parent is the one set in AboutMenu's constructor. Under another kind of parent
            // the cast gives null and nothing is hidden.
            if (auto* owner = dynamic_cast<AboutMenu*>(getParent()))
                owner->setHidden(true);
        }
    }
    return NotchedSlider::pointerReleased(x, y, pointerId);
}

AboutMenu::AboutMenu() : TitledWindow(StringConstants::MENU_ABOUT, StringConstants::MENU_INFO) {
    m_panel.setPosition(PANEL_X, PANEL_Y);
    m_panel.setDimensions(PANEL_WIDTH, PANEL_HEIGHT);
    // Centres the carousel in the panel and then raises it: 290 + (180 - 80) / 2 - 28 = 312.
    int const carouselY = PANEL_Y + (PANEL_HEIGHT - CAROUSEL_HEIGHT) / 2 - CAROUSEL_RAISE;
    m_aboutPanel.setPosition((SCREEN_WIDTH - CAROUSEL_WIDTH) / 2, carouselY);
    m_aboutPanel.setDimensions(CAROUSEL_WIDTH, CAROUSEL_HEIGHT);
    m_aboutPanel.setLooped(true);
    // One notch is one entry wide, so each step of the carousel moves by a whole entry.
    m_aboutPanel.setNotchWidth(AboutMenuItem::WIDTH);
    m_aboutPanel.setRenderExtra(2);
    // AboutMenuPanel finds the menu to hide through this parent; without it a chosen entry would
    // open with the menu still showing.
    m_aboutPanel.setParent(this);
    // The order here is the order in the carousel. A new id also needs a case in
    // AboutMenuPanel::pointerReleased, or tapping it does nothing.
    for (int id : {StringConstants::MENU_ABOUT, StringConstants::ABOUT_LINK_WEBSITE,
                   StringConstants::ABOUT_LINK_MORE_GAMES, StringConstants::ABOUT_LINK_PRIVACY})
        m_aboutPanel.addItem(new AboutMenuItem(id));
    int const arrowY = carouselY + (CAROUSEL_HEIGHT - m_leftArrow.getHeight()) / 2;
    m_leftArrow.setPosition(PANEL_X + ARROW_INSET, arrowY);
    m_rightArrow.setPosition(PANEL_X + PANEL_WIDTH - ARROW_INSET - m_rightArrow.getWidth(), arrowY);
    // The text and the box, 10 pixels apart, centred together.
    TextManager* text = textManager();
    int const textWidth =
        text ? text->getStringWidth(StringConstants::OPTION_SHARE_DATA, fonts::BODY) : 0;
    int const boxWidth = m_shareDataBox.getWidth();
    // Gives the box's left edge. With a text 200 wide and a box 40 wide the row is 250 wide, so
    // the box starts 125 - 40 = 85 right of the screen's centre, and the text, drawn to end 10
    // before it, starts 125 left of the centre.
    m_shareDataBox.setPosition((textWidth + boxWidth + SCREEN_WIDTH + SHARE_GAP) / 2 - boxWidth,
                               PANEL_Y + PANEL_HEIGHT - SHARE_BOX_UP);
    m_shareDataBox.setChecked(TallyManager::getInstance()->isEnabled());
}

void AboutMenu::update(int ms) {
    if (m_hidden)
        return;
    TitledWindow::update(ms);
    m_aboutPanel.update(ms);
    // A tap on the box does not change the setting, it just asks for a confirmation screen.
    // Reading the setting again on each visible update makes the box follow the answer once the
    // menu is shown again.
    m_shareDataBox.setChecked(TallyManager::getInstance()->isEnabled());
}

void AboutMenu::render(midp::Graphics* g, int top, int left) {
    if (m_hidden)
        return;
    TitledWindow::render(g, top, left);
    // The children are drawn with zero offsets because their positions are already screen
    // coordinates, the same ones the touch handlers test against.
    m_aboutPanel.render(g, 0, 0);
    if (TextManager* text = textManager()) {
        text->drawString(
            g, StringConstants::OPTION_SHARE_DATA, fonts::BODY, m_shareDataBox.getX() - SHARE_GAP,
            m_shareDataBox.getY() + m_shareDataBox.getHeight() / 2, ANCHOR_RIGHT | ANCHOR_VCENTER);
    }
    m_shareDataBox.render(g, 0, 0);
    m_rightArrow.render(g, 0, 0);
    m_leftArrow.render(g, 0, 0);
}

// The carousel gets every press, even one outside its bounds, in its own coordinates. A visible
// menu reports the press as handled whatever its children return; a hidden one lets it pass.
bool AboutMenu::pointerPressed(int x, int y, int pointerId) {
    if (m_hidden)
        return false;
    TitledWindow::pointerPressed(x, y, pointerId);
    m_aboutPanel.pointerPressed(m_aboutPanel.toRelativeX(x), m_aboutPanel.toRelativeY(y),
                                pointerId);
    return true;
}

bool AboutMenu::pointerDragged(int x, int y, int pointerId) {
    if (m_hidden)
        return false;
    TitledWindow::pointerDragged(x, y, pointerId);
    m_aboutPanel.dragWithin(x, y, pointerId);
    return true;
}

// The title window sees the release first, then at most one of the menu's own controls does. The
// regions are tested in order, so an arrow wins over the carousel where they overlap.
bool AboutMenu::pointerReleased(int x, int y, int pointerId) {
    if (m_hidden)
        return false;
    TitledWindow::pointerReleased(x, y, pointerId);
    if (m_rightArrow.contains(x, y)) {
        m_aboutPanel.next();
        m_rightArrow.pointerReleased(x, y, pointerId);
    } else if (m_leftArrow.contains(x, y)) {
        m_aboutPanel.prev();
        m_leftArrow.pointerReleased(x, y, pointerId);
    } else if (m_aboutPanel.contains(x, y)) {
        m_aboutPanel.pointerReleased(m_aboutPanel.toRelativeX(x), m_aboutPanel.toRelativeY(y),
                                     pointerId);
    } else if (m_shareDataBox.contains(x, y)) {
        // The box shows usage tracking as it is; the menu asks before changing it.
        if (MenuSceneLink* menu = sceneMenu())
            menu->stateTransition(m_shareDataBox.getChecked()
                                      ? MenuSceneLink::STATE_CONFIRM_DISABLE_SHARING
                                      : MenuSceneLink::STATE_CONFIRM_ENABLE_SHARING);
        // The menu stays hidden until setHidden(false) is called from outside; nothing in this
        // class shows it again.
        setHidden(true);
    }
    return true;
}

// Text pages

WrappedTextElement::WrappedTextElement(Window const& textWindow, midp::String* text) {
    // A client area 800 wide gives an element 779 wide whose text wraps at 769, which leaves 5
    // pixels on each side.
    int const width = textWindow.getClientWidth() - TEXT_SIDE_ROOM;
    if (text)
        m_text.wrapString(text, fonts::BODY, width - 2 * TEXT_INSET);
    // Has to follow the wrapping, since the height comes from the wrapped lines.
    setDimensions(width, m_text.getWrappedTextHeight());
}

void WrappedTextElement::render(midp::Graphics* g, int top, int left) {
    m_text.draw(g, left + m_x + TEXT_INSET, top + m_y, ANCHOR_LEFT_TOP);
}

namespace {
// May return null; the WrappedTextElement constructor then skips the wrapping.
midp::String* textOf(int id) {
    TextManager* text = textManager();
    return text ? text->getString(id) : nullptr;
}
}  // namespace

AboutText::AboutText(Window const& textWindow)
    : WrappedTextElement(textWindow, textOf(StringConstants::RUNTIME_STRING_ABOUT)) {}

HelpText::HelpText(Window const& textWindow)
    : WrappedTextElement(textWindow, textOf(StringConstants::HELP_TEXT)) {}

// The text window is built here, before the derived constructors run, because their text elements
// need its client width for wrapping. The panel takes over the same rectangle, so the frame and
// the scrolling area coincide.
TextPageWindow::TextPageWindow(int titleId, bool dragsBack)
    : TitledWindow(titleId, StringConstants::MENU_INFO),
      m_textWindow(std::make_unique<Window>(TEXT_WINDOW_X, (SCREEN_HEIGHT - TEXT_WINDOW_HEIGHT) / 2,
                                            SCREEN_WIDTH - 2 * TEXT_WINDOW_X, TEXT_WINDOW_HEIGHT)),
      m_dragsBack(dragsBack) {
    m_panel.setPosition(m_textWindow->getX(), m_textWindow->getY());
    m_panel.setDimensions(m_textWindow->getWidth(), m_textWindow->getHeight());
}

void TextPageWindow::setText(WindowElement* text) {
    m_textWindow->addElement(text);
}

void TextPageWindow::update(int ms) {
    TitledWindow::update(ms);
    m_textWindow->update(ms);
}

void TextPageWindow::render(midp::Graphics* g, int top, int left) {
    TitledWindow::render(g, top, left);
    m_textWindow->render(g);
}

// The title window gets the press wherever it falls, but its answer is dropped: the result tells
// just whether the text window was hit. Release and drag report in the same way.
bool TextPageWindow::pointerPressed(int x, int y, int pointerId) {
    TitledWindow::pointerPressed(x, y, pointerId);
    if (!m_textWindow->contains(x, y))
        return false;
    m_textWindow->pointerPressed(m_textWindow->toRelativeX(x), m_textWindow->toRelativeY(y),
                                 pointerId);
    return true;
}

bool TextPageWindow::pointerReleased(int x, int y, int pointerId) {
    TitledWindow::pointerReleased(x, y, pointerId);
    if (!m_textWindow->contains(x, y))
        return false;
    m_textWindow->pointerReleased(m_textWindow->toRelativeX(x), m_textWindow->toRelativeY(y),
                                  pointerId);
    return true;
}

// A drag that leaves the text window is no longer passed to it, though the title window still gets
// it when m_dragsBack is set.
bool TextPageWindow::pointerDragged(int x, int y, int pointerId) {
    if (m_dragsBack)
        TitledWindow::pointerDragged(x, y, pointerId);
    if (!m_textWindow->contains(x, y))
        return false;
    m_textWindow->pointerDragged(m_textWindow->toRelativeX(x), m_textWindow->toRelativeY(y),
                                 pointerId);
    return true;
}

// The text can be built only once the base constructor has made m_textWindow, so it is added in
// the body. The same holds for HelpWindow.
AboutWindow::AboutWindow() : TextPageWindow(StringConstants::MENU_ABOUT, false) {
    setText(new AboutText(*m_textWindow));
}

HelpWindow::HelpWindow() : TextPageWindow(StringConstants::MENU_HELP, true) {
    setText(new HelpText(*m_textWindow));
}

}  // namespace UI
