/*
 * Shows the achievements as a scrolling list of rows under fixed column headings. The list builds
 * one row per achievement at construction; a row keeps its texts and its index, and looks the
 * achievement up again on each draw to pick the badge for its state. The window draws its frame,
 * then the headings, then the list, and passes on to the list the touches that fall inside it.
 */
#include "UIWindows/AchievementWindow.h"

#include "UIWindows/Toolkit.h"
#include "game/Achievement.h"
#include "game/AchievementData.h"
#include "generic/FontIds.h"
#include "generic/QuadIds.h"
#include "support/QuadManager.h"
#include "text/TextManager.h"

namespace UI {

namespace {

constexpr int PANEL_X = 80;
constexpr int PANEL_HEIGHT = 480;
constexpr int LIST_X = 96;
constexpr int LIST_DOWN = 50;
// With LIST_DOWN the list ends 448 below the panel's top, 32 above its bottom edge.
constexpr int LIST_HEIGHT = 398;
constexpr int HEADING_DOWN = 20;
constexpr int NAME_HEADING_X = 336;
constexpr int STATUS_HEADING_X = 880;

constexpr int ITEM_X = 2;
constexpr int ITEM_GAP = 16;
// The row's fill less the text inset on both sides: 668 - 2 * 11.
constexpr int DESCRIPTION_WIDTH = 646;
constexpr int ITEM_PADDING = 6;
constexpr int TEXT_INSET = 11;
constexpr int FILL_WIDTH = 668;
// A row a shade lighter than the window's dark panel. A white row, under the light texts that
// must also read on the achievement toast's panel, could not be read (legibility, 4.5:1).
constexpr int FILL_COLOUR = 0x24324E;
// Lies 45 pixels to the right of the filled part of the row, so the badge stands beside the fill.
constexpr int BADGE_X = 713;

// A function of the constants alone, so the window can place its list in the initialiser list,
// before the panel has been positioned.
int panelY() {
    return (SCREEN_HEIGHT - PANEL_HEIGHT) / 2;
}

// A fresh string of the buffer's text; null for none.
midp::String* textOf(midp::StringBuffer* buffer) {
    return buffer ? buffer->toString() : nullptr;
}

}  // namespace

AchievementsList::AchievementsList(int x, int y, int width, int height)
    : Window(x, y, width, height), m_achievementData(achievementData()) {
    m_marginX = 0;
    m_marginY = 0;
    // Comes after the margins are cleared, so that the client area is worked out from the new
    // values.
    adjustClientArea();
    // Without achievement data the list stays empty.
    if (!m_achievementData)
        return;
    int itemY = 0;
    for (int i = 0; i < m_achievementData->getAchievementNum(); ++i) {
        auto* item = new AchievementItem(this, i);
        item->setPosition(ITEM_X, itemY);
        // Rows differ in height with the number of description lines, so each starts where the one
        // before it ended: after a row 58 high the next begins at 74.
        itemY += item->getHeight() + ITEM_GAP;
        addElement(item);
    }
}

void AchievementsList::render(midp::Graphics* g, int top, int left) {
    Window::render(g, top, left);
}

// Runs inside the list's constructor, so the list must already hold its data pointer; its
// initialiser list sets it before the rows are made. With no list, data or achievement the row has
// no texts but still gets a size.
AchievementItem::AchievementItem(AchievementsList* list, int index) : m_index(index) {
    setParent(list);
    AchievementData* data = list ? list->getAchievementData() : nullptr;
    Achievement* achievement = data ? data->getAchievement(index) : nullptr;
    if (achievement) {
        m_name = textOf(achievement->getNameStringBuffer());
        // The counted pointer holds the fresh string just for this block; the row goes on with the
        // wrapped form.
        midp::ReferenceCountedPointer<midp::String> description(
            textOf(achievement->getDescriptionStringBuffer()));
        if (description)
            m_description.wrapString(description.get(), fonts::ACHIEVEMENT_DESCRIPTION,
                                     DESCRIPTION_WIDTH);
    }
    TextManager* text = textManager();
    int const nameHeight = text ? text->getLineHeight(fonts::ACHIEVEMENT_NAME) : 0;
    int const lineHeight = text ? text->getLineHeight(fonts::ACHIEVEMENT_DESCRIPTION) : 0;
    // A name line of 20 and two description lines of 16 give 20 + 32 + 6 = 58. The name takes one
    // line however long it is, as it is not wrapped.
    setDimensions(WIDTH, nameHeight + m_description.getLineCount() * lineHeight + ITEM_PADDING);
}

void AchievementItem::render(midp::Graphics* g, int top, int left) {
    int const x = left + m_x;
    int const y = top + m_y;
    // The clip serves twice: to skip rows outside it, and to be put back at the end. The row's
    // position must be in the same coordinates for the test to hold.
    int const clipX = g->getClipX();
    int const clipY = g->getClipY();
    int const clipWidth = g->getClipWidth();
    int const clipHeight = g->getClipHeight();
    // Scrolled wholly out of the list's visible part: nothing to draw.
    if (x >= clipX + clipWidth || x + m_width <= clipX || y >= clipY + clipHeight ||
        y + m_height <= clipY)
        return;
    g->setColor(FILL_COLOUR);
    g->fillRect(x, y, FILL_WIDTH, m_height);
    TextManager* text = textManager();
    if (text && m_name)
        text->drawString(g, m_name.get(), fonts::ACHIEVEMENT_NAME, x + TEXT_INSET, y + ITEM_PADDING,
                         ANCHOR_LEFT_TOP);
    // The description starts one name line below the name, matching the height set in the
    // constructor.
    int const nameHeight = text ? text->getLineHeight(fonts::ACHIEVEMENT_NAME) : 0;
    m_description.draw(g, x + TEXT_INSET, y + nameHeight + ITEM_PADDING, ANCHOR_LEFT_TOP);
    // Looked up on each draw, so an achievement completed while the window is open changes its
    // badge at once. A missing achievement counts as not complete.
    AchievementData* data = achievementData();
    Achievement* achievement = data ? data->getAchievement(m_index) : nullptr;
    bool const complete = achievement && achievement->isComplete();
    if (QuadManager* quads = m_quadManager) {
        quads->setGroupVisible(quadgroups::ACHIEVEMENT_BADGE, true);
        quads->setGroupPosition(quadgroups::ACHIEVEMENT_BADGE, static_cast<float>(x + BADGE_X),
                                static_cast<float>(y + m_height / 2));
        // Exactly one of the two meshes shows in a row, unlike on the toast, where the glow lies
        // over the icon.
        quads->setMeshVisible(quadmeshes::ACHIEVEMENT_ICON, !complete);
        quads->setMeshVisible(quadmeshes::ACHIEVEMENT_GLOW, complete);
        // One badge group serves all rows, so it has to be drawn before the next row moves it.
        // Hiding it afterwards keeps it out of later passes.
        quads->render(g, WIDGET_SCOPE);
        quads->setGroupVisible(quadgroups::ACHIEVEMENT_BADGE, false);
    }
    // The next row tests itself against the clip, so it has to be left as it was found.
    g->setClip(clipX, clipY, clipWidth, clipHeight);
}

// The list lies 16 pixels inside the panel on the left and the right: 96 against 80.
AchievementWindow::AchievementWindow()
    : TitledWindow(StringConstants::MENU_ACHIEVEMENTS, StringConstants::MENU_EXTRAS),
      m_list(LIST_X, panelY() + LIST_DOWN, SCREEN_WIDTH - 2 * LIST_X, LIST_HEIGHT) {
    m_panel.setPosition(PANEL_X, panelY());
    m_panel.setDimensions(SCREEN_WIDTH - 2 * PANEL_X, PANEL_HEIGHT);
}

void AchievementWindow::update(int ms) {
    TitledWindow::update(ms);
    m_list.update(ms);
}

void AchievementWindow::render(midp::Graphics* g, int top, int left) {
    TitledWindow::render(g, top, left);
    if (TextManager* text = textManager()) {
        // The headings follow the panel and not the list, so they stay in place while the rows
        // scroll. The status heading ends at its x, while the name heading begins at its own.
        int const y = m_panel.getY() + HEADING_DOWN;
        text->drawString(g, StringConstants::ACHIEVEMENTS_COLUMN_NAME, fonts::LIST_HEADING,
                         NAME_HEADING_X, y, ANCHOR_LEFT_TOP);
        text->drawString(g, StringConstants::ACHIEVEMENTS_COLUMN_STATUS, fonts::LIST_HEADING,
                         STATUS_HEADING_X, y, ANCHOR_RIGHT | ANCHOR_TOP);
    }
    m_list.render(g);
}

// The title window gets each press first and its answer is dropped; the result tells whether the
// list was hit. The list expects coordinates relative to itself, hence the conversion. Release and
// drag work in the same way.
bool AchievementWindow::pointerPressed(int x, int y, int pointerId) {
    TitledWindow::pointerPressed(x, y, pointerId);
    if (!m_list.contains(x, y))
        return false;
    m_list.pointerPressed(m_list.toRelativeX(x), m_list.toRelativeY(y), pointerId);
    return true;
}

bool AchievementWindow::pointerReleased(int x, int y, int pointerId) {
    TitledWindow::pointerReleased(x, y, pointerId);
    if (!m_list.contains(x, y))
        return false;
    m_list.pointerReleased(m_list.toRelativeX(x), m_list.toRelativeY(y), pointerId);
    return true;
}

// Dragging scrolls the list only while the finger is inside it; outside, just the title window
// hears of the move.
bool AchievementWindow::pointerDragged(int x, int y, int pointerId) {
    TitledWindow::pointerDragged(x, y, pointerId);
    if (!m_list.contains(x, y))
        return false;
    m_list.pointerDragged(m_list.toRelativeX(x), m_list.toRelativeY(y), pointerId);
    return true;
}

}  // namespace UI
