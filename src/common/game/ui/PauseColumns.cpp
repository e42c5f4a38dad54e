/*
 * Builds one flat list of overlay buttons, the three play actions first and the options after
 * them, and places it as two columns centred in the local frame. Pointer calls go to the buttons,
 * and a completed tap stores that button's index, which getSelectedItem turns into a text id for
 * the caller to poll. The selection stays until a reset, a rebuild or setSelectionIndex changes
 * it. Until one of the create calls has run there is nothing to draw or hit.
 */
#include "game/ui/PauseColumns.h"

#include "UIWindows/Toolkit.h"
#include "game/ui/GameScreen.h"
#include "text/StringConstants.h"
#include "text/TextManager.h"

#include <algorithm>

namespace {

constexpr int COLUMN_GAP = 40;
constexpr int ROW_GAP = 16;

}  // namespace

void PauseColumns::createSingle(int localWidth, int localHeight) {
    build({StringConstants::MENU_SOUND, StringConstants::MENU_GAME_OPTIONS,
           StringConstants::MENU_HELP},
          localWidth, localHeight);
}

void PauseColumns::createSplit(bool /*leftHalf*/, int localWidth, int localHeight) {
    build({StringConstants::MENU_SOUND, StringConstants::MENU_HELP}, localWidth, localHeight);
}

void PauseColumns::build(std::vector<int> const& options, int localWidth, int localHeight) {
    // Clearing first lets a create call run again: the new buttons replace the old ones instead of
    // following them.
    m_items.clear();
    using GameUI::Button;
    namespace q = GameUI::quads;
    std::vector<int> const main = {StringConstants::PAUSE_RESUME, StringConstants::PAUSE_RESTART,
                                   StringConstants::PAUSE_QUIT};
    for (int id : main)
        m_items.push_back(new Button(q::BUTTON_GROUP, q::BUTTON_MESH, id));
    for (int id : options)
        m_items.push_back(new Button(q::BUTTON_GROUP, q::BUTTON_MESH, id));
    // Two columns centred on the screen: play on the left, the options on the right under
    // their title.
    int mainWidth = 0;
    int optionsWidth = 0;
    int rowHeight = 0;
    // The index alone tells the columns apart: below main.size() an item belongs to the left one.
    // Each column gets its own width, but both share one row height so that their rows line up.
    for (size_t i = 0; i < m_items.size(); ++i) {
        int& width = i < main.size() ? mainWidth : optionsWidth;
        width = std::max(width, m_items[i]->getWidth());
        rowHeight = std::max(rowHeight, m_items[i]->getHeight());
    }
    int const rows = static_cast<int>(std::max(main.size(), options.size()));
    // A gap is counted after the last row too, so the block sits half a gap above the true centre.
    // Three rows of height 40 in a frame 320 high give (320 - 3 * 56) / 2 = 76.
    int const top = (localHeight - rows * (rowHeight + ROW_GAP)) / 2;
    int const left = (localWidth - mainWidth - COLUMN_GAP - optionsWidth) / 2;
    for (size_t i = 0; i < m_items.size(); ++i) {
        bool const isMain = i < main.size();
        int const row = static_cast<int>(isMain ? i : i - main.size());
        int const x = isMain ? left : left + mainWidth + COLUMN_GAP;
        m_items[i]->setTopLeft(x, top + row * (rowHeight + ROW_GAP));
    }
    m_optionsTitleX = left + mainWidth + COLUMN_GAP;
    m_optionsTitleY = top - 8;
    m_selection = -1;
}

void PauseColumns::reset() {
    m_selection = -1;
    // The result is dropped, so the selection stays at -1 whatever a button reports.
    for (auto& item : m_items)
        item->pointerReleased(-1, -1, -1, -1, nullptr);
}

void PauseColumns::update(int /*dt*/) {}

int PauseColumns::getSelectedItem() const {
    // setSelectionIndex stores an index unchecked, so the range is tested here before the list is
    // read.
    if (m_selection < 0 || m_selection >= static_cast<int>(m_items.size()))
        return -1;
    return m_items[static_cast<size_t>(m_selection)]->getLabelId();
}

GameUI::Button* PauseColumns::findItem(int textId) {
    for (auto& item : m_items) {
        if (item->getLabelId() == textId)
            return item;
    }
    return nullptr;
}

void PauseColumns::pointerPressed(int, int, int x, int y, int, int, GameScreen*) {
    for (auto& item : m_items)
        item->pointerPressed(x, y);
}

void PauseColumns::pointerDragged(int, int, int x, int y, int, int, GameScreen*) {
    // Drags are measured from where each item was pressed: a finger sliding off lets go.
    for (auto& item : m_items) {
        // No press point is used here, so a point one pixel inside the held button stands in for
        // it.
        if (item->isPressed())
            item->pointerDragged(item->getX() + 1, item->getY() + 1, x, y);
    }
}

void PauseColumns::pointerReleased(int x0, int y0, int x, int y, int, int, GameScreen* screen) {
    for (size_t i = 0; i < m_items.size(); ++i) {
        // There is no early exit, because each button has to see the release. If two of them
        // reported a hit, the later index would win.
        if (m_items[i]->pointerReleased(x0, y0, x, y, screen))
            m_selection = static_cast<int>(i);
    }
}

void PauseColumns::render3D(m3g::Graphics3D* g, int, int) {
    for (auto& item : m_items)
        item->render3D(g);
}

void PauseColumns::render2D(midp::Graphics* g, int, int) {
    if (m_items.empty())
        return;
    if (TextManager* text = UI::textManager())
        text->drawString(g, StringConstants::MENU_OPTIONS, 16, m_optionsTitleX, m_optionsTitleY,
                         UI::ANCHOR_LEFT | UI::ANCHOR_BOTTOM);
    for (auto& item : m_items)
        item->render2D(g);
}
