// The chapter-select screens the menu scene opens before a level starts (window types 19, 20
// and 21): the story chapter choice, the speed-run chapter choice with the chosen level's
// star times, and the two-player setup (mode, level, time limit, combat). The select button
// writes the choice into the level table, asks the menu scene to fade over to the game, and
// closes the window with result 0; back closes it with result 1.
#pragma once

#include "UIWindows/Button.h"
#include "UIWindows/ChapterArrowedScroller.h"
#include "UIWindows/CheckBox.h"
#include "UIWindows/NotchedSlider.h"
#include "UIWindows/TitledWindow.h"
#include "microedition/JString.h"
#include "microedition/ReferenceCounted.h"

class Level;

namespace UI {

// One level in a chapter slider: its name in upper case (the subclasses add a stat line).
class ChapterSelectItem : public WindowElement {
public:
    static constexpr int WIDTH = 250;
    static constexpr int HEIGHT = 40;

    explicit ChapterSelectItem(Level const& level);

    void render(midp::Graphics* g, int top, int left) override;
    Level const* getLevelObject() const { return m_level; }
    midp::String* getName() const { return m_name.get(); }

protected:
    Level const* m_level;
    midp::ReferenceCountedPointer<midp::String> m_name;
};

// A story chapter: chapters (not the tutorial) show the bags found of the level's total once
// complete, dashes before.
class ChapterSelectItemStory : public ChapterSelectItem {
public:
    using ChapterSelectItem::ChapterSelectItem;
    void render(midp::Graphics* g, int top, int left) override;
};

// A speed-run chapter: the best time, or the no-time text.
class ChapterSelectItemSpeedrun : public ChapterSelectItem {
public:
    using ChapterSelectItem::ChapterSelectItem;
    void render(midp::Graphics* g, int top, int left) override;
};

class ChapterSelectItemMultiplayer : public ChapterSelectItem {
public:
    using ChapterSelectItem::ChapterSelectItem;
    void render(midp::Graphics* g, int top, int left) override;
};

// The chapter slider between two arrows and the select button; the subclass fills the slider
// and says what selecting does.
class ChapterSelectWindow : public TitledWindow {
public:
    explicit ChapterSelectWindow(int subtitleId);

    void update(int ms) override;
    using TitledWindow::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    virtual void onSelected() = 0;

    NotchedSlider& getSlider() { return m_slider; }
    MajorButton& getSelectButton() { return m_selectButton; }
    LeftArrowButton& getLeftArrow() { return m_leftArrow; }
    RightArrowButton& getRightArrow() { return m_rightArrow; }
    // The level of the item under the selected notch; null while the slider is empty.
    Level const* getSelectedLevel() const;

protected:
    MajorButton m_selectButton;
    LeftArrowButton m_leftArrow;
    RightArrowButton m_rightArrow;
    NotchedSlider m_slider;
};

class ChapterSelectStoryWindow : public ChapterSelectWindow {
public:
    ChapterSelectStoryWindow();
    void onSelected() override;
};

class ChapterSelectSpeedrunWindow : public ChapterSelectWindow {
public:
    ChapterSelectSpeedrunWindow();
    ~ChapterSelectSpeedrunWindow() override;

    using ChapterSelectWindow::render;
    void render(midp::Graphics* g, int top, int left) override;
    void onSelected() override;
};

// The two-player setup: the mode (race, when the player has race levels, or bag hunt against a
// time limit), the level of that mode, the time limit as a radio group of three boxes, and
// whether the players may fight.
class ChapterSelectMultiplayerWindow : public TitledWindow {
public:
    ChapterSelectMultiplayerWindow();

    void update(int ms) override;
    using TitledWindow::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    virtual void onSelected();

    bool isRaceMode() const;
    int getRivalTimeMillis() const;
    bool getCombatAllowed() const { return m_combatBox.getChecked(); }
    bool hasRaceLevels() const { return m_hasRaceLevels; }

    ChapterArrowedScroller& getModeScroller() { return m_modeScroller; }
    ChapterArrowedScroller& getRaceLevelScroller() { return m_raceLevelScroller; }
    ChapterArrowedScroller& getRivalLevelScroller() { return m_rivalLevelScroller; }
    CheckBox& getTimeBox(int index);
    CheckBox& getCombatBox() { return m_combatBox; }
    MajorButton& getSelectButton() { return m_selectButton; }

private:
    // The scroller of the chosen mode's levels.
    ChapterArrowedScroller& levelScroller();

    ChapterArrowedScroller m_modeScroller;
    ChapterArrowedScroller m_raceLevelScroller;
    ChapterArrowedScroller m_rivalLevelScroller;
    CheckBox m_time2Box;
    CheckBox m_time3Box;
    CheckBox m_time5Box;
    CheckBox m_combatBox;
    bool m_hasRaceLevels = false;
    MajorButton m_selectButton;
};

}  // namespace UI
