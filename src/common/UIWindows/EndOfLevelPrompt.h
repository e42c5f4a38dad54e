// The windows at the end of a one-screen level and of the story: the level's result with
// retry, next and menu, for story runs (bags found), speed runs (time, best time, stars) and
// challenges (time against the challenge time); and the end-of-game table of bags found in
// every story level. The prompts only record the player's choice in the game scene (its exit
// state) and leave the scene change to it.
#pragma once

#include "UIWindows/Button.h"
#include "UIWindows/Window.h"
#include "microedition/JString.h"
#include "microedition/ReferenceCounted.h"

namespace UI {

class EndOfLevelPrompt : public Window {
public:
    static constexpr WindowResult CLOSED_RESULT = 0;
    static constexpr WindowResult CHALLENGE_RESULT = 3;

    ~EndOfLevelPrompt() override;

    // A closing prompt moves the game scene on and closes.
    void update(int ms) override;
    using Window::render;
    void render(midp::Graphics* g, int top, int left) override = 0;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;
    // A prompt is visible from its construction: nothing to show.
    virtual void UnHide() = 0;

    MajorButton const& getRetryButton() const { return m_retryButton; }
    MajorButton const& getMenuButton() const { return m_menuButton; }
    MajorButton const& getNextButton() const { return m_nextButton; }
    bool isClosing() const { return m_closing; }

protected:
    EndOfLevelPrompt();

    // The buttons, the headline and the level's name with the completion text.
    void renderCommon(midp::Graphics* g);
    // The release of the three buttons; true when one was under the point.
    bool releaseButtons(int x, int y, int pointerId);

    MajorButton m_retryButton;
    MajorButton m_menuButton;
    MajorButton m_nextButton;
    bool m_story = false;
    bool m_lastStoryLevel = false;
    bool m_gameNewlyCompleted = false;
    bool m_closing = false;
};

class StoryEndOfLevelPrompt : public EndOfLevelPrompt {
public:
    StoryEndOfLevelPrompt();
    ~StoryEndOfLevelPrompt() override;

    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;
    void UnHide() override {}

    midp::String* getBagsText() const { return m_bagsText.get(); }

private:
    midp::ReferenceCountedPointer<midp::String> m_bagsText;
};

// The speed-run and challenge prompts share the challenge button (never on screen) that leads
// to picking a player to challenge.
class TimedEndOfLevelPrompt : public EndOfLevelPrompt {
public:
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;
    void UnHide() override {}

    MajorButton const& getChallengeButton() const { return m_challengeButton; }
    midp::String* getTimeText() const { return m_timeText.get(); }

protected:
    TimedEndOfLevelPrompt();

    MajorButton m_challengeButton;
    midp::ReferenceCountedPointer<midp::String> m_timeText;
};

class SpeedRunEndOfLevelPrompt : public TimedEndOfLevelPrompt {
public:
    SpeedRunEndOfLevelPrompt();
    ~SpeedRunEndOfLevelPrompt() override;

    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;

    midp::String* getBestTimeText() const { return m_bestTimeText.get(); }

private:
    midp::ReferenceCountedPointer<midp::String> m_bestTimeText;
};

class ChallengeEndOfLevelPrompt : public TimedEndOfLevelPrompt {
public:
    ChallengeEndOfLevelPrompt();
    ~ChallengeEndOfLevelPrompt() override;

    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;

    midp::String* getChallengeTimeText() const { return m_challengeTimeText.get(); }
    // Only a strictly faster run beats the challenge.
    bool isBeaten() const { return m_beaten; }

private:
    midp::ReferenceCountedPointer<midp::String> m_challengeTimeText;
    bool m_beaten = false;
};

class EndOfGameResultsWindow : public Window {
public:
    static constexpr WindowResult CONTINUE_RESULT = 1;

    EndOfGameResultsWindow();
    ~EndOfGameResultsWindow() override;

    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    MajorButton const& getContinueButton() const { return m_continueButton; }
    // The story levels the table lists: every level but the last four.
    static int storyLevelCount();

private:
    MajorButton m_continueButton;
    midp::ReferenceCountedPointer<midp::String> m_title;
    midp::ReferenceCountedPointer<midp::String> m_levelHeader;
    midp::ReferenceCountedPointer<midp::String> m_bagsHeader;
};

// The usual handling of a row of buttons: a press presses each button under the point and
// lets go of the others, a drag lets go of those no longer under it.
void pressButtons(std::initializer_list<Button*> buttons, int x, int y, int pointerId);
void dragButtons(std::initializer_list<Button*> buttons, int x, int y);

}  // namespace UI
