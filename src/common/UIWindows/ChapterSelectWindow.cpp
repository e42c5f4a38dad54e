/*
 * Builds and runs the screens on which a level is picked for story, speed run or two players. The
 * constructors fill the sliders from the level table; each item keeps a pointer to its level, and
 * the item under the selected notch leads back to that level. Lifting a finger over the select
 * button writes the choice into the level table, asks for the fade to the game and then closes the
 * window. Story and speed run share a base window with one slider, while the two-player window
 * holds a mode strip and two level strips, of which the mode decides the one shown and touched.
 */
#include "UIWindows/ChapterSelectWindow.h"

#include "UIWindows/SceneLinks.h"
#include "UIWindows/Toolkit.h"
#include "game/LevelData.h"
#include "generic/FontIds.h"
#include "generic/QuadIds.h"
#include "qk_sdk/ads/ADManager.h"
#include "support/QuadManager.h"
#include "text/TextManager.h"

#include <algorithm>

namespace UI {

namespace {

constexpr int TITLE = StringConstants::MENU_LEVEL_SELECT;
constexpr int SELECT_TEXT = StringConstants::BUTTON_OK;
// The stat line stands this far below the item.
constexpr int STAT_GAP = 25;

// The panel (empty) only places the titles above the slider.
constexpr int PANEL_X = 150;
constexpr int PANEL_Y = 150;
constexpr int SLIDER_X = 150;
constexpr int SLIDER_Y = 134;
constexpr int SLIDER_WIDTH = 724;
constexpr int SLIDER_HEIGHT = 160;
constexpr int ARROW_GAP = 48;
constexpr int SELECT_GAP = 16;

// The speed-run screen's star row and its texts.
constexpr int STAR_SCOPE = 1;
constexpr int TOTAL_STARS_X = 828;
constexpr int TOTAL_STARS_Y = 61;
constexpr int STAR_TIMES_X = 152;
constexpr int STAR_TIMES_Y = 394;
constexpr int STAR_TIME_X = 300;
// Baselines 45 apart, from the top: the times for three, two and one star.
constexpr int STAR_TIME_Y[] = {443, 488, 533};

// The two-player screen.
constexpr int MODE_X = 150;
constexpr int MODE_Y = 648;
constexpr int MODE_WIDTH = 300;
constexpr int LEVEL_X = 150;
constexpr int LEVEL_Y = 160;
constexpr int LEVEL_WIDTH = 724;
constexpr int BOX_X = 400;
constexpr int COMBAT_Y = 220;
constexpr int TIME_2_Y = 320;
constexpr int TIME_3_Y = 370;
constexpr int TIME_5_Y = 420;
constexpr int BOX_TEXT_GAP = 20;
constexpr int BOX_TEXT_DOWN = 9;

// The item under the slider's notch: the first notch's before the slider's first update.
WindowElement* notchItem(NotchedSlider const& slider) {
    return slider.getItem(slider.getSelectedNotch());
}

// The cast gives null for a null item as well as for an item of another class, so callers need one
// null check on the level and none on the item.
Level const* levelOf(WindowElement* item) {
    auto const* chapter = dynamic_cast<ChapterSelectItem const*>(item);
    return chapter ? chapter->getLevelObject() : nullptr;
}

// The level is stored by its unique name, because a slider may leave out levels and its notch
// number is then not the level's index in the table. With no table or no level, nothing is
// written.
void startLevel(LevelData::GameMode mode, Level const* level) {
    LevelData* levels = levelData();
    if (levels && level)
        levels->setCurrentLevelByUID(mode, level->getUniqueName());
}

void fadeToGame() {
    ApplicationLink* app = application();
    if (MenuSceneLink* menu = app ? app->getMenuSceneLink() : nullptr)
        menu->stateTransitionFade(MenuSceneLink::STATE_START_LEVEL);
}

void placeSelectButton(MajorButton& select, MajorButton const& back) {
    // Puts the button to the left of the back button with a gap of 16 between them: with back at x
    // 800 and a select button 200 wide, x is 800 - 200 - 16 = 584.
    select.setPosition(back.getX() - select.getWidth() - SELECT_GAP, back.getY());
}

}  // namespace

// Items

ChapterSelectItem::ChapterSelectItem(Level const& level)
    : WindowElement(0, 0, WIDTH, HEIGHT), m_level(&level) {
    // The name is looked up and put in upper case once, here, so that drawing needs no string
    // work. If there is no text manager or no string for the id, the name stays null and render
    // draws nothing. The level itself is kept by address and so has to outlive the item.
    TextManager* text = textManager();
    midp::String* const name = text ? text->getString(level.getName()) : nullptr;
    m_name = name ? name->toUpperCase() : nullptr;
}

void ChapterSelectItem::render(midp::Graphics* g, int top, int left) {
    TextManager* text = textManager();
    if (text && m_name)
        text->drawString(g, m_name.get(), fonts::HEADING, left + m_x + 4, top + m_y + 5,
                         ANCHOR_LEFT_TOP);
}

void ChapterSelectItemStory::render(midp::Graphics* g, int top, int left) {
    ChapterSelectItem::render(g, top, left);
    ApplicationLink* app = application();
    // A level of type 0 shows its name alone, without a bag count.
    if (!app || m_level->getType() == 0)
        return;
    int const x = left + m_x + 4;
    // The stat line hangs below the item's box, not inside it: with top 134, m_y 0 and a height of
    // 40, it stands at 134 + 40 + 25 = 199.
    int const y = top + m_y + m_height + STAT_GAP;
    if (m_level->isLevelComplete()) {
        app->drawOfStatString(g, fonts::BODY, StringConstants::LABEL_BAGS,
                              m_level->getNumBagsFound(), m_level->getNumTotalBags(), x, y,
                              ANCHOR_BASELINE_LEFT);
    } else {
        app->drawStatString(g, fonts::BODY, StringConstants::LABEL_BAGS, ApplicationLink::STAT_PAIR,
                            -1, x, y, ANCHOR_BASELINE_LEFT);
    }
}

void ChapterSelectItemSpeedrun::render(midp::Graphics* g, int top, int left) {
    ChapterSelectItem::render(g, top, left);
    if (ApplicationLink* app = application()) {
        // The best time is passed on without a test for whether there is one; the chosen format
        // covers a level that has no time yet.
        app->drawStatString(g, fonts::BODY, StringConstants::LABEL_BEST_TIME,
                            ApplicationLink::STAT_TIME_OR_NONE,
                            m_level->getBestSpeedRunTimeMillis(), left + m_x + 4,
                            top + m_y + m_height + STAT_GAP, ANCHOR_BASELINE_LEFT);
    }
}

void ChapterSelectItemMultiplayer::render(midp::Graphics* g, int top, int left) {
    ChapterSelectItem::render(g, top, left);
}

// The chapter window

ChapterSelectWindow::ChapterSelectWindow(int subtitleId)
    : TitledWindow(TITLE, subtitleId), m_selectButton(SELECT_TEXT) {
    setShowBackground(false);
    m_panel.setPosition(PANEL_X, PANEL_Y);
    m_panel.setDimensions(0, 0);
    m_slider.setLooped(false);
    // A notch as wide as the strip gives each level the full width, so one level at a time stands
    // in view when the slider rests.
    m_slider.setNotchWidth(SLIDER_WIDTH);
    m_slider.setRenderExtra(1);
    m_slider.setPosition(SLIDER_X, SLIDER_Y);
    m_slider.setDimensions(SLIDER_WIDTH, SLIDER_HEIGHT);
    // Centres the arrows on the strip's height: an arrow 60 high gets 134 + (160 - 60) / 2 = 184.
    // The right arrow starts at 150 + 724 + 48 = 922.
    int const rowY = SLIDER_Y + (SLIDER_HEIGHT - m_leftArrow.getHeight()) / 2;
    m_leftArrow.setPosition(SLIDER_X - m_leftArrow.getWidth() - ARROW_GAP, rowY);
    m_rightArrow.setPosition(SLIDER_X + SLIDER_WIDTH + ARROW_GAP, rowY);
    // The slider is still empty at this point, since the subclass constructor that fills it runs
    // after this one. The arrows get their real state from update.
    m_rightArrow.setEnabled(m_slider.canNext());
    m_leftArrow.setEnabled(m_slider.canPrev());
    placeSelectButton(m_selectButton, m_backButton);
}

Level const* ChapterSelectWindow::getSelectedLevel() const {
    return levelOf(notchItem(m_slider));
}

void ChapterSelectWindow::update(int ms) {
    TitledWindow::update(ms);
    m_slider.update(ms);
    // Read after the slider has been updated, so that the arrows agree with the position drawn
    // next.
    m_rightArrow.setEnabled(m_slider.canNext());
    m_leftArrow.setEnabled(m_slider.canPrev());
}

void ChapterSelectWindow::render(midp::Graphics* g, int top, int left) {
    TitledWindow::render(g, top, left);
    // The controls hold window positions of their own and are drawn with no offset; top and left
    // reach the title window's drawing alone.
    m_slider.render(g, 0, 0);
    m_leftArrow.render(g, 0, 0);
    m_rightArrow.render(g, 0, 0);
    m_selectButton.render(g, 0, 0);
}

bool ChapterSelectWindow::pointerPressed(int x, int y, int pointerId) {
    TitledWindow::pointerPressed(x, y, pointerId);
    // The areas are tried in a fixed order and the first one that contains the point takes the
    // touch, so the slider wins over anything it might overlap.
    if (m_slider.contains(x, y)) {
        m_slider.pointerPressed(m_slider.toRelativeX(x), m_slider.toRelativeY(y), pointerId);
    } else if (m_leftArrow.contains(x, y)) {
        m_leftArrow.pointerPressed(x, y, pointerId);
    } else if (m_rightArrow.contains(x, y)) {
        m_rightArrow.pointerPressed(x, y, pointerId);
    } else if (m_selectButton.contains(x, y)) {
        m_selectButton.pointerPressed(x, y, pointerId);
        // The banner is hidden as soon as the button is touched, ahead of the release that starts
        // the level.
        ADManager::GetInstance()->HideADBanner();
    }
    return true;
}

bool ChapterSelectWindow::pointerDragged(int x, int y, int pointerId) {
    TitledWindow::pointerDragged(x, y, pointerId);
    // This call takes window coordinates, whereas the slider's press and release are given
    // coordinates relative to the slider.
    m_slider.dragWithin(x, y, pointerId);
    if (m_leftArrow.contains(x, y))
        m_leftArrow.pointerPressed(x, y, pointerId);
    else if (m_rightArrow.contains(x, y))
        m_rightArrow.pointerPressed(x, y, pointerId);
    else if (m_selectButton.isPressed() && !m_selectButton.contains(x, y))
        m_selectButton.unpress();
    return true;
}

bool ChapterSelectWindow::pointerReleased(int x, int y, int pointerId) {
    TitledWindow::pointerReleased(x, y, pointerId);
    if (m_slider.contains(x, y)) {
        m_slider.pointerReleased(m_slider.toRelativeX(x), m_slider.toRelativeY(y), pointerId);
    } else if (m_leftArrow.contains(x, y)) {
        // The step depends on where the finger lifts, not on where the touch began.
        m_slider.prev();
        m_leftArrow.pointerReleased(x, y, pointerId);
    } else if (m_rightArrow.contains(x, y)) {
        m_slider.next();
        m_rightArrow.pointerReleased(x, y, pointerId);
    } else if (m_rightArrow.isPressed()) {
        m_rightArrow.unpress();
    }
    if (m_selectButton.contains(x, y)) {
        m_selectButton.pointerReleased(x, y, pointerId);
        // The choice has to be read from the slider and stored before the window closes.
        onSelected();
        close(0);
    } else if (m_selectButton.isPressed()) {
        m_selectButton.unpress();
    }
    return true;
}

// Story: the levels up to the first one not yet unlocked.
ChapterSelectStoryWindow::ChapterSelectStoryWindow()
    : ChapterSelectWindow(StringConstants::TITLE_STORY) {
    LevelData* levels = levelData();
    if (!levels)
        return;
    // The extra one lets the next locked chapter appear in the list: with 10 levels and 3
    // unlocked, count is 4 and indexes 0 to 3 are looked at. With all 10 unlocked, the minimum
    // keeps the loop at 10 instead of running to 11.
    int const count = std::min(levels->getLevelNum(), levels->getNumUnlockedLevels() + 1);
    for (int i = 0; i < count; ++i) {
        Level const* level = levels->getLevel(i);
        // Levels of other types are left out but still use up an index, so the slider can hold
        // fewer items than count.
        if (level && (level->getType() == 0 || level->getType() == 1))
            m_slider.addItem(new ChapterSelectItemStory(*level));
    }
}

void ChapterSelectStoryWindow::onSelected() {
    startLevel(LevelData::MODE_STORY, getSelectedLevel());
    fadeToGame();
}

// Speed run: the unlocked or completed story levels, with the star row shown.
ChapterSelectSpeedrunWindow::ChapterSelectSpeedrunWindow()
    : ChapterSelectWindow(StringConstants::MENU_SPEED_RUN) {
    if (LevelData* levels = levelData()) {
        for (int i = 0; i < levels->getLevelNum(); ++i) {
            Level const* level = levels->getLevel(i);
            // Unlike the story list, this one shows no locked level ahead: with 3 unlocked,
            // indexes 0 to 2 qualify, and a later level gets in only if it is complete. Levels of
            // type 2 are left out even then.
            if (level && level->getType() != 2 &&
                (i < levels->getNumUnlockedLevels() || level->isLevelComplete()))
                m_slider.addItem(new ChapterSelectItemSpeedrun(*level));
        }
    }
    // The visibility is kept by the quad manager and not by this window, so the destructor has to
    // switch it off again.
    if (m_quadManager)
        m_quadManager->setGroupVisible(quadgroups::CHAPTER_STARS, true);
}

ChapterSelectSpeedrunWindow::~ChapterSelectSpeedrunWindow() {
    if (m_quadManager)
        m_quadManager->setGroupVisible(quadgroups::CHAPTER_STARS, false);
}

void ChapterSelectSpeedrunWindow::render(midp::Graphics* g, int top, int left) {
    ChapterSelectWindow::render(g, top, left);
    ApplicationLink* app = application();
    // The stars and times are those of the level the selected notch shows, not of the level
    // table's entry with the notch's number: the slider lists only some of the levels.
    Level const* level = getSelectedLevel();
    if (!app || !level)
        return;
    // Each star has a lit and an unlit mesh at the same offset from two base ids, and exactly one
    // of the pair is made visible. With 2 stars, offsets 0 and 1 are lit and offset 2 is unlit.
    // This is redone on every draw, before the meshes are rendered, because the selected level can
    // change between frames.
    int const stars = level->getNumStarsAchieved();
    if (m_quadManager) {
        for (int i = 0; i < 3; ++i) {
            m_quadManager->setMeshVisible(quadmeshes::CHAPTER_STAR + i, i < stars);
            m_quadManager->setMeshVisible(quadmeshes::CHAPTER_STAR_UNLIT + i, i >= stars);
        }
        m_quadManager->render(g, STAR_SCOPE);
    }
    if (LevelData* levels = levelData()) {
        // This number comes from the level table as a whole and does not change with the selected
        // level.
        app->drawStatString(g, fonts::LABEL, StringConstants::LABEL_TOTAL_STARS,
                            ApplicationLink::STAT_INT, levels->calculateNumCollectedStars(),
                            TOTAL_STARS_X, TOTAL_STARS_Y, ANCHOR_BASELINE_LEFT);
    }
    if (TextManager* text = textManager())
        text->drawString(g, StringConstants::SPEED_RUN_STAR_TIMES, fonts::PANEL_BOLD, STAR_TIMES_X,
                         STAR_TIMES_Y, ANCHOR_BASELINE_LEFT);
    // The rows run from the hardest goal down: i = 0 asks for the 3-star time and draws it at 443,
    // i = 1 the 2-star time at 488, i = 2 the 1-star time at 533.
    for (int i = 0; i < 3; ++i) {
        app->drawStatString(g, fonts::LABEL, NO_TEXT, ApplicationLink::STAT_TIME,
                            level->getSpeedRunRequirementMillis(3 - i), STAR_TIME_X, STAR_TIME_Y[i],
                            ANCHOR_BASELINE_LEFT);
    }
}

void ChapterSelectSpeedrunWindow::onSelected() {
    startLevel(LevelData::MODE_SPEED_RUN, getSelectedLevel());
    fadeToGame();
}

// Two players

ChapterSelectMultiplayerWindow::ChapterSelectMultiplayerWindow()
    : TitledWindow(TITLE, StringConstants::MENU_MULTIPLAYER), m_selectButton(SELECT_TEXT) {
    setShowBackground(false);
    m_panel.setPosition(PANEL_X, PANEL_Y);
    m_panel.setDimensions(0, 0);
    placeSelectButton(m_selectButton, m_backButton);
    m_modeScroller.set(true, MODE_X, MODE_Y, MODE_WIDTH);
    // Both level strips take the same place on the screen; the mode decides which of them is drawn
    // and gets the touches.
    m_rivalLevelScroller.set(true, LEVEL_X, LEVEL_Y, LEVEL_WIDTH);
    // Starts without looping, which is switched on further down once the strip is known to hold
    // more than one level.
    m_raceLevelScroller.set(false, LEVEL_X, LEVEL_Y, LEVEL_WIDTH);
    m_combatBox.setPosition(BOX_X, COMBAT_Y);
    m_combatBox.setChecked(true);
    m_time2Box.setPosition(BOX_X, TIME_2_Y);
    m_time3Box.setPosition(BOX_X, TIME_3_Y);
    // One time box has to start checked. A release moves the check from one box to another, and
    // with none checked the time limit would come out as 0.
    m_time3Box.setChecked(true);
    m_time5Box.setPosition(BOX_X, TIME_5_Y);

    if (LevelData* levels = levelData()) {
        // The first level of type 1 is offered even if it is neither unlocked nor complete, so
        // race mode is available whenever the table has such a level. With type 1 at indexes 1, 2
        // and 3 and one level unlocked, index 1 gets in through this flag, while 2 and 3 must be
        // complete.
        bool firstRaceLevel = true;
        for (int i = 0; i < levels->getLevelNum(); ++i) {
            Level const* level = levels->getLevel(i);
            if (!level)
                continue;
            // Levels of type 2 are listed without any test for being unlocked.
            if (level->getType() == 2) {
                m_rivalLevelScroller.addItem(new ChapterSelectItemMultiplayer(*level));
            } else if (level->getType() == 1) {
                if (firstRaceLevel || i < levels->getNumUnlockedLevels() ||
                    level->isLevelComplete()) {
                    m_raceLevelScroller.addItem(new ChapterSelectItemMultiplayer(*level));
                    m_hasRaceLevels = true;
                }
                firstRaceLevel = false;
            }
        }
    }
    if (m_raceLevelScroller.getItemCount() > 1)
        m_raceLevelScroller.setLooped(true);
    if (m_hasRaceLevels) {
        // The looped strip alternates the two modes.
        for (int id : {StringConstants::MODE_RACE, StringConstants::MODE_BAG_HUNT,
                       StringConstants::MODE_RACE, StringConstants::MODE_BAG_HUNT})
            m_modeScroller.addItem(new NotchedItemStringId(id));
    } else {
        // With this as the strip's one entry, isRaceMode gives false and the empty race strip
        // stays out of use.
        m_modeScroller.addItem(new NotchedItemStringId(StringConstants::MODE_BAG_HUNT));
    }
}

// The mode is not stored in a field: the text id of the entry under the notch stands for it.
// Either of the two race entries counts, and a missing entry reads as not race.
bool ChapterSelectMultiplayerWindow::isRaceMode() const {
    auto const* item =
        dynamic_cast<NotchedItemStringId const*>(notchItem(m_modeScroller.getSlider()));
    return item && item->getStringId() == StringConstants::MODE_RACE;
}

// Minutes times 60000, so 3 minutes give 180000. The boxes are asked in order and the first
// checked one decides.
int ChapterSelectMultiplayerWindow::getRivalTimeMillis() const {
    if (m_time2Box.getChecked())
        return 120000;
    if (m_time3Box.getChecked())
        return 180000;
    if (m_time5Box.getChecked())
        return 300000;
    return 0;
}

CheckBox& ChapterSelectMultiplayerWindow::getTimeBox(int index) {
    // Index 0 is the 2-minute box and 1 the 3-minute box; every other value gives the 5-minute
    // box.
    return index == 0 ? m_time2Box : index == 1 ? m_time3Box : m_time5Box;
}

ChapterArrowedScroller& ChapterSelectMultiplayerWindow::levelScroller() {
    // Worked out anew on each call, so a change of mode takes effect with the next touch.
    return isRaceMode() ? m_raceLevelScroller : m_rivalLevelScroller;
}

void ChapterSelectMultiplayerWindow::update(int ms) {
    TitledWindow::update(ms);
    m_modeScroller.update(ms);
    if (m_hasRaceLevels)
        m_raceLevelScroller.update(ms);
    // Updated in race mode too, so this strip keeps moving while it is hidden.
    m_rivalLevelScroller.update(ms);
}

void ChapterSelectMultiplayerWindow::render(midp::Graphics* g, int top, int left) {
    TitledWindow::render(g, top, left);
    m_selectButton.render(g, 0, 0);
    m_modeScroller.render(g, 0, 0);
    TextManager* text = textManager();
    // Draws a box with its label to the left. The text is anchored at its right edge, so labels of
    // different lengths end in line: for a box at x 400 that edge is 380.
    auto boxText = [&](CheckBox& box, int id) {
        box.render(g, 0, 0);
        if (text)
            text->drawString(g, id, fonts::PANEL_BOLD, box.getX() - BOX_TEXT_GAP,
                             box.getY() + BOX_TEXT_DOWN, ANCHOR_TOP_RIGHT);
    };
    boxText(m_combatBox, StringConstants::OPTION_COMBAT);
    // The combat box above belongs to both modes. Race mode returns here because it has no time
    // limit, so the three time boxes are not drawn.
    if (isRaceMode()) {
        m_raceLevelScroller.render(g, 0, 0);
        return;
    }
    m_rivalLevelScroller.render(g, 0, 0);
    boxText(m_time2Box, StringConstants::OPTION_LIMIT_2_MINUTES);
    boxText(m_time3Box, StringConstants::OPTION_LIMIT_3_MINUTES);
    boxText(m_time5Box, StringConstants::OPTION_LIMIT_5_MINUTES);
}

bool ChapterSelectMultiplayerWindow::pointerPressed(int x, int y, int pointerId) {
    TitledWindow::pointerPressed(x, y, pointerId);
    m_modeScroller.pointerPressed(x, y, pointerId);
    levelScroller().pointerPressed(x, y, pointerId);
    if (m_selectButton.contains(x, y))
        m_selectButton.pointerPressed(x, y, pointerId);
    return true;
}

bool ChapterSelectMultiplayerWindow::pointerDragged(int x, int y, int pointerId) {
    TitledWindow::pointerDragged(x, y, pointerId);
    m_modeScroller.pointerDragged(x, y, pointerId);
    levelScroller().pointerDragged(x, y, pointerId);
    if (m_selectButton.isPressed() && !m_selectButton.contains(x, y))
        m_selectButton.unpress();
    return true;
}

bool ChapterSelectMultiplayerWindow::pointerReleased(int x, int y, int pointerId) {
    TitledWindow::pointerReleased(x, y, pointerId);
    // The mode strip gets the release first, because it may change the selection; the test below
    // then uses the notch selected after that.
    m_modeScroller.pointerReleased(x, y, pointerId);
    if (isRaceMode()) {
        m_raceLevelScroller.pointerReleased(x, y, pointerId);
    } else {
        m_rivalLevelScroller.pointerReleased(x, y, pointerId);
        // The time boxes are a radio group: a checked box stays checked.
        for (CheckBox* box : {&m_time2Box, &m_time3Box, &m_time5Box}) {
            if (box->contains(x, y) && !box->getChecked()) {
                // Clearing all three before setting the touched one keeps exactly one checked,
                // whichever was checked before.
                m_time2Box.setChecked(false);
                m_time3Box.setChecked(false);
                m_time5Box.setChecked(false);
                box->setChecked(true);
            }
        }
    }
    if (m_combatBox.contains(x, y))
        m_combatBox.pointerReleased(x, y, pointerId);
    if (m_selectButton.contains(x, y)) {
        m_selectButton.pointerReleased(x, y, pointerId);
        // Stores the choice while the strips and boxes can still be read, then closes the window.
        // The banner calls come last and use nothing of the window.
        onSelected();
        close(0);
        ADManager* ads = ADManager::GetInstance();
        ads->HideADBanner();
        ads->OpenMultiPlayer(true);
    } else if (m_selectButton.isPressed()) {
        m_selectButton.unpress();
    }
    return true;
}

void ChapterSelectMultiplayerWindow::onSelected() {
    LevelData* levels = levelData();
    if (isRaceMode()) {
        startLevel(LevelData::MODE_MULTIPLAYER_RACE,
                   levelOf(notchItem(m_raceLevelScroller.getSlider())));
    } else {
        startLevel(LevelData::MODE_MULTIPLAYER_TIME_LIMIT,
                   levelOf(notchItem(m_rivalLevelScroller.getSlider())));
        // The limit is written for this mode alone; a race leaves the value in the level table as
        // it was.
        if (levels)
            levels->setLevelTimeLimitMillis(getRivalTimeMillis());
    }
    // Applies to both modes and is written before the fade is requested, so the level table is
    // complete by then.
    if (levels)
        levels->setMultiplayerCombatAllowed(getCombatAllowed());
    fadeToGame();
}

}  // namespace UI
