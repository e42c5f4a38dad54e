/*
 * Shows the result of a finished level and passes the player's choice to the game scene. The base
 * constructor reads the level data once and decides which of retry, menu and next are on screen;
 * derived constructors prepare their texts and may move next away again. Releasing one of these
 * buttons stores an exit state and sets m_closing, and the following update makes the scene
 * transition and closes the window. The challenge button and the end-of-game table's continue
 * button skip that step and close at once. Buttons not offered are parked off screen rather than
 * disabled, so the shared press, drag and release code needs no special cases.
 */
#include "UIWindows/EndOfLevelPrompt.h"

#include "UIWindows/SceneLinks.h"
#include "UIWindows/Toolkit.h"
#include "UIWindows/WidgetTexts.h"
#include "game/LevelData.h"
#include "generic/FontIds.h"
#include "generic/QuadIds.h"
#include "support/QuadManager.h"
#include "text/TextManager.h"

namespace UI {

namespace {

using S = StringConstants;

constexpr int W = SCREEN_WIDTH;
constexpr int H = SCREEN_HEIGHT;
// Where a button that is not offered waits.
constexpr int AWAY = -500;
constexpr int CHALLENGE_AWAY = -3000;

// The speed run's stars are drawn in this camera scope.
constexpr int STAR_SCOPE = 1;

// The story levels are the table's levels but the last four.
constexpr int NON_STORY_LEVELS = 4;

// Null when there is no level data, so callers test the result before using it.
Level* currentLevel() {
    LevelData* const data = levelData();
    return data ? data->getCurrentLevelObject() : nullptr;
}

// Falls back to 0, the mode the prompt's constructor counts as a story run.
int gameMode() {
    LevelData* const data = levelData();
    return data ? static_cast<int>(data->getGameMode()) : 0;
}

// A time as the results show it, kept by the caller.
midp::String* formatTime(int millis) {
    TextManager* const text = textManager();
    if (!text)
        return new midp::String();
    // The text manager's buffer is cleared before use, so nothing left from earlier text ends up
    // in the time.
    midp::StringBuffer* const buffer = text->clearStringBuffer();
    text->appendMillisTimeToBuffer(buffer, millis, 2);
    return buffer->toString();
}

int meshWidth(QuadManager* quads, int mesh) {
    return quads ? quads->getMeshWidth(mesh) : 0;
}

}  // namespace

// There is no early exit: if two buttons overlapped under the point, both would be pressed.
void pressButtons(std::initializer_list<Button*> buttons, int x, int y, int pointerId) {
    for (Button* button : buttons) {
        if (button->contains(x, y))
            button->pointerPressed(x, y, pointerId);
        else
            button->unpress();
    }
}

void dragButtons(std::initializer_list<Button*> buttons, int x, int y) {
    for (Button* button : buttons) {
        if (button->isPressed() && !button->contains(x, y))
            button->unpress();
    }
}

// ---------------------------------------------------------------------------------------------
// The prompts' common part

EndOfLevelPrompt::EndOfLevelPrompt()
    : m_retryButton(S::BUTTON_RETRY_LEVEL),
      m_menuButton(S::BUTTON_MENU),
      m_nextButton(S::BUTTON_NEXT) {
    // Without level data the three flags stay false, which the layout below treats as a run
    // outside the story: retry, menu and next are all placed on screen.
    if (LevelData* const data = levelData()) {
        m_story = data->getGameMode() == 0;
        m_lastStoryLevel = data->isCurrentLevelLastStory();
        m_gameNewlyCompleted = data->isGameNewlyCompleted();
    }
    int const y = H - (m_retryButton.getHeight() + 40);
    int const nextWidth = m_nextButton.getWidth();
    // Next is offered on every level but the last story level, and there only when a story run has
    // just completed the game. In that case menu and retry are both away and next is the sole way
    // on. A story run that ends on the last level without newly completing the game leaves just
    // menu.
    if ((m_story && m_gameNewlyCompleted) || !m_lastStoryLevel)
        m_nextButton.setPosition(W - nextWidth - 60, y);
    else
        m_nextButton.setPosition(AWAY, AWAY);
    if (m_story)
        m_retryButton.setPosition(AWAY, AWAY);
    else
        m_retryButton.setPosition(60, y);
    if (m_story && m_gameNewlyCompleted)
        m_menuButton.setPosition(AWAY, AWAY);
    else
        m_menuButton.setPosition(W - nextWidth - m_menuButton.getWidth() - 76, y);
}

EndOfLevelPrompt::~EndOfLevelPrompt() = default;

// Second half of the closing that releaseButtons starts. The isClosed test makes the transition
// happen once, however many updates follow. A prompt closed through the challenge button never
// sets m_closing, so nothing more is done for it here.
void EndOfLevelPrompt::update(int ms) {
    Window::update(ms);
    if (!m_closing || isClosed())
        return;
    int const mode = gameMode();
    // Modes 1 and 2 go through the upload state first; any other mode goes straight to the exit
    // state. The exit state recorded at the release was set before this point.
    if (GameSceneLink* const scene = texts::gameScene())
        scene->stateTransition(mode == 1 || mode == 2 ? GameSceneLink::STATE_UPLOAD
                                                      : GameSceneLink::STATE_EXIT);
    close(CLOSED_RESULT);
}

// The buttons and headline are drawn even without a text manager or level; only the line with the
// level's name needs both.
void EndOfLevelPrompt::renderCommon(midp::Graphics* g) {
    m_retryButton.render(g, 0, 0);
    m_menuButton.render(g, 0, 0);
    m_nextButton.render(g, 0, 0);
    texts::draw(g, S::RESULT_HEADLINE, fonts::RESULT_HEADLINE, 40, 40, ANCHOR_LEFT_TOP);
    TextManager* const text = textManager();
    Level* const level = currentLevel();
    if (!text || !level)
        return;
    int const y = texts::lineHeight(fonts::RESULT_HEADLINE) + 42;
    midp::String* const name = text->getString(level->getName());
    texts::draw(g, name, fonts::RESULT_NAME, 40, y, ANCHOR_LEFT_TOP);
    // The counted pointer frees this temporary string when the method ends; a bare new on each
    // frame would leak.
    midp::ReferenceCountedPointer<midp::String> const space(new midp::String(" "));
    // The completion text follows the name on the same line, one space further on: a name 200 wide
    // and a space 10 wide put it at 40 + 200 + 10 = 250.
    int const x =
        texts::width(name, fonts::RESULT_NAME) + texts::width(space, fonts::RESULT_NAME) + 40;
    texts::draw(g, S::RESULT_LEVEL_COMPLETE, fonts::RESULT_NAME, x, y, ANCHOR_LEFT_TOP);
}

bool EndOfLevelPrompt::pointerPressed(int x, int y, int pointerId) {
    pressButtons({&m_retryButton, &m_nextButton, &m_menuButton}, x, y, pointerId);
    return true;
}

bool EndOfLevelPrompt::pointerDragged(int x, int y, int) {
    dragButtons({&m_retryButton, &m_nextButton, &m_menuButton}, x, y);
    return true;
}

// Tries retry, next and menu in that order and takes the first one under the point; the rest are
// let go. It records the choice without closing the window, which is left to update. The return
// value lets TimedEndOfLevelPrompt know whether its own button still has to be tried.
bool EndOfLevelPrompt::releaseButtons(int x, int y, int pointerId) {
    struct Choice {
        MajorButton* button;
        int exitState;
    };
    Choice const choices[] = {{&m_retryButton, GameSceneLink::EXIT_RETRY},
                              {&m_nextButton, GameSceneLink::EXIT_NEXT},
                              {&m_menuButton, GameSceneLink::EXIT_MENU}};
    bool taken = false;
    for (Choice const& choice : choices) {
        if (!taken && choice.button->contains(x, y)) {
            choice.button->pointerReleased(x, y, pointerId);
            if (GameSceneLink* const scene = texts::gameScene())
                scene->setExitState(choice.exitState);
            m_closing = true;
            taken = true;
        } else {
            choice.button->unpress();
        }
    }
    return taken;
}

// The outcome of releaseButtons is dropped: the answer is true even when the release hit no
// button.
bool EndOfLevelPrompt::pointerReleased(int x, int y, int pointerId) {
    releaseButtons(x, y, pointerId);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Story

StoryEndOfLevelPrompt::StoryEndOfLevelPrompt() {
    // The bag count is put together once, here, and kept in m_bagsText, so drawing does not depend
    // on the scratch string slot afterwards. The two number strings are held by counted pointers
    // until the template has been filled in.
    TextManager* const text = textManager();
    Level* const level = currentLevel();
    if (text && level) {
        midp::ReferenceCountedPointer<midp::String> const found(
            midp::String::valueOf(level->getNumBagsFound()));
        midp::ReferenceCountedPointer<midp::String> const total(
            midp::String::valueOf(level->getNumTotalBags()));
        text->dynamicString(S::RUNTIME_STRING_SCRATCH, S::RESULT_BAGS_TEMPLATE, found, total);
        m_bagsText = text->getString(S::RUNTIME_STRING_SCRATCH);
    }
    // Covers a missing text manager or level, so render has a string to draw, if an empty one.
    if (!m_bagsText)
        m_bagsText = new midp::String();
}

StoryEndOfLevelPrompt::~StoryEndOfLevelPrompt() = default;

void StoryEndOfLevelPrompt::render(midp::Graphics* g, int, int) {
    renderCommon(g);
    QuadManager* const quads = m_quadManager;
    // The bag is anchored at its horizontal centre, so half its width plus 30 leaves 30 pixels to
    // the screen's edge. A mesh 60 wide has its centre at W - 60 and its right side at W - 30.
    int const x = W - (meshWidth(quads, quadmeshes::RESULT_BAG) >> 1) - 30;
    if (quads) {
        // The group is made visible for this one render call and hidden again after it, so it does
        // not show up when something else renders the same scope.
        quads->setGroupVisible(quadgroups::RESULT_BAG, true);
        quads->setMeshVisible(quadmeshes::RESULT_BAG, true);
        quads->setMeshPosition(quadmeshes::RESULT_BAG, static_cast<float>(x), 31,
                               ANCHOR_HCENTER | ANCHOR_TOP);
        quads->render(g, WIDGET_SCOPE);
        quads->setGroupVisible(quadgroups::RESULT_BAG, false);
    }
    texts::draw(g, m_bagsText, fonts::RESULT_BAGS, x - 40, 76, ANCHOR_RIGHT | ANCHOR_TOP);
}

// ---------------------------------------------------------------------------------------------
// Speed run and challenge

TimedEndOfLevelPrompt::TimedEndOfLevelPrompt() : m_challengeButton(S::BUTTON_CHALLENGE) {
    m_challengeButton.setPosition(CHALLENGE_AWAY, CHALLENGE_AWAY);
    GameSceneLink* const scene = texts::gameScene();
    m_timeText = formatTime(scene ? scene->getRaceTime() : 0);
}

bool TimedEndOfLevelPrompt::pointerPressed(int x, int y, int pointerId) {
    pressButtons({&m_retryButton, &m_nextButton, &m_menuButton, &m_challengeButton}, x, y,
                 pointerId);
    return true;
}

bool TimedEndOfLevelPrompt::pointerDragged(int x, int y, int) {
    dragButtons({&m_retryButton, &m_nextButton, &m_menuButton, &m_challengeButton}, x, y);
    return true;
}

// The three common buttons go first. If one of them took the release, the challenge button is
// merely let go, so one release cannot start two transitions.
bool TimedEndOfLevelPrompt::pointerReleased(int x, int y, int pointerId) {
    if (releaseButtons(x, y, pointerId)) {
        m_challengeButton.unpress();
        return true;
    }
    if (m_challengeButton.contains(x, y)) {
        m_challengeButton.pointerReleased(x, y, pointerId);
        // This path makes its own transition and closes right away with CHALLENGE_RESULT, without
        // an exit state or a wait for update.
        if (GameSceneLink* const scene = texts::gameScene())
            scene->stateTransition(GameSceneLink::STATE_CHALLENGE_USER);
        close(CHALLENGE_RESULT);
    } else {
        m_challengeButton.unpress();
    }
    return true;
}

SpeedRunEndOfLevelPrompt::SpeedRunEndOfLevelPrompt() {
    Level* const level = currentLevel();
    m_bestTimeText = formatTime(level ? level->getBestSpeedRunTimeMillis() : 0);
    if (QuadManager* const quads = m_quadManager) {
        // Unlike the story prompt's bag, the star group stays visible between frames, until the
        // destructor hides it.
        quads->setGroupVisible(quadgroups::RESULT_STARS, true);
        int const stars = level ? level->getNumStarsAchieved() : 0;
        // Star i shows when more than i stars were achieved: with 2 stars, meshes 0 and 1 are
        // visible and mesh 2 is hidden.
        for (int i = 0; i < 3; ++i)
            quads->setMeshVisible(quadmeshes::RESULT_STAR + i, stars > i);
    }
    LevelData* const data = levelData();
    int const index = data ? data->getCurrentLevelIndex() : 0;
    // The next level must both exist and be unlocked. With 10 levels and 4 unlocked, index 2
    // passes (2 < 3) and index 3 does not.
    bool const hasNext =
        data && index < data->getLevelNum() - 1 && index < data->getNumUnlockedLevels() - 1;
    // This can only take next away. When there is a next level, the position chosen by the base
    // constructor stands, including the parked one.
    if (!hasNext)
        m_nextButton.setPosition(-m_nextButton.getWidth(), -m_nextButton.getHeight());
}

// The quad manager keeps the group's visibility after the window is gone, so the stars have to be
// switched off here.
SpeedRunEndOfLevelPrompt::~SpeedRunEndOfLevelPrompt() {
    if (m_quadManager)
        m_quadManager->setGroupVisible(quadgroups::RESULT_STARS, false);
}

void SpeedRunEndOfLevelPrompt::render(midp::Graphics* g, int, int) {
    renderCommon(g);
    // Labels end at W - 154 and values start at W - 146, which lines both rows up around a gap of
    // 8 pixels.
    texts::draw(g, m_timeText, fonts::RESULT_TIME, W - 146, 36, ANCHOR_LEFT | ANCHOR_BASELINE);
    texts::draw(g, S::LABEL_TIME, fonts::RESULT_NAME, W - 154, 36, ANCHOR_RIGHT | ANCHOR_BASELINE);
    int const bestY = texts::lineHeight(fonts::RESULT_BEST) + 38;
    texts::draw(g, m_bestTimeText, fonts::RESULT_BEST, W - 146, bestY,
                ANCHOR_LEFT | ANCHOR_BASELINE);
    texts::draw(g, S::LABEL_BEST, fonts::RESULT_BEST_LABEL, W - 154, bestY,
                ANCHOR_RIGHT | ANCHOR_BASELINE);
    if (m_quadManager)
        m_quadManager->render(g, STAR_SCOPE);
    m_challengeButton.render(g, 0, 0);
}

// Without an application the challenge time is 0, which a run of zero or more milliseconds cannot
// beat; without a scene the challenge counts as not beaten.
ChallengeEndOfLevelPrompt::ChallengeEndOfLevelPrompt() {
    ApplicationLink* const app = application();
    int const challengeTime = app ? app->getChallengeTime() : 0;
    m_challengeTimeText = formatTime(challengeTime);
    GameSceneLink* const scene = texts::gameScene();
    m_beaten = scene && scene->getRaceTime() < challengeTime;
    // Overrides the base's placing of next, whatever the level; this class's render does not draw
    // the button either.
    m_nextButton.setPosition(-m_nextButton.getWidth(), -m_nextButton.getHeight());
}

ChallengeEndOfLevelPrompt::~ChallengeEndOfLevelPrompt() = default;

// Draws its own headline and name instead of calling renderCommon, because the headline differs
// and there is no completion text.
void ChallengeEndOfLevelPrompt::render(midp::Graphics* g, int, int) {
    m_menuButton.render(g, 0, 0);
    m_retryButton.render(g, 0, 0);
    texts::draw(g, S::BUTTON_CHALLENGE, fonts::RESULT_HEADLINE, 40, 40, ANCHOR_LEFT_TOP);
    TextManager* const text = textManager();
    Level* const level = currentLevel();
    if (text && level) {
        texts::draw(g, text->getString(level->getName()), fonts::RESULT_NAME, 40,
                    texts::lineHeight(fonts::RESULT_HEADLINE) + 42, ANCHOR_LEFT_TOP);
    }
    // The run's time is aligned to the right edge and its width sets the column for both rows.
    // With tw = 120 the time starts at W - 135, the challenge time starts there too, and both
    // labels end 4 pixels before, at W - 139.
    int const tw = texts::width(m_timeText, fonts::RESULT_TIME);
    texts::draw(g, m_timeText, fonts::RESULT_TIME, W - 15, 36, ANCHOR_RIGHT | ANCHOR_BASELINE);
    texts::draw(g, S::LABEL_TIME, fonts::RESULT_TIME_LABEL, W - tw - 19, 36,
                ANCHOR_RIGHT | ANCHOR_BASELINE);
    int const challengeY = texts::lineHeight(fonts::RESULT_BEST) + 38;
    texts::draw(g, m_challengeTimeText, fonts::RESULT_BEST, W - tw - 15, challengeY,
                ANCHOR_LEFT | ANCHOR_BASELINE);
    texts::draw(g, S::LABEL_CHALLENGE_TIME, fonts::RESULT_BEST_LABEL, W - tw - 19, challengeY,
                ANCHOR_RIGHT | ANCHOR_BASELINE);
    texts::draw(g, m_beaten ? S::CHALLENGE_BEATEN : S::CHALLENGE_NOT_BEATEN, fonts::RESULT_HEADLINE,
                W / 2, H / 2, ANCHOR_CENTRE);
    m_challengeButton.render(g, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// End of the game

EndOfGameResultsWindow::EndOfGameResultsWindow()
    : m_continueButton(S::BUTTON_CONTINUE),
      m_title(texts::upper(S::RESULTS_TITLE)),
      m_levelHeader(texts::upper(S::RESULTS_COLUMN_LEVEL)),
      m_bagsHeader(texts::upper(S::RESULTS_COLUMN_BAGS)) {
    m_continueButton.setPosition(W - m_continueButton.getWidth() - 50,
                                 H - m_continueButton.getHeight() - 50);
}

EndOfGameResultsWindow::~EndOfGameResultsWindow() = default;

// Clamped at zero so that a short or missing level table gives no rows: 20 levels give 16, 3
// levels give 0.
int EndOfGameResultsWindow::storyLevelCount() {
    LevelData* const data = levelData();
    int const count = data ? data->getLevelNum() - NON_STORY_LEVELS : 0;
    return count > 0 ? count : 0;
}

void EndOfGameResultsWindow::render(midp::Graphics* g, int, int) {
    TextManager* const text = textManager();
    ApplicationLink* const app = application();
    texts::draw(g, m_title, fonts::RESULT_HEADLINE, W / 2, 110, ANCHOR_HCENTER | ANCHOR_BASELINE);
    texts::draw(g, m_levelHeader, fonts::SUBTITLE, 110, 166, ANCHOR_LEFT | ANCHOR_BASELINE);
    texts::draw(g, m_bagsHeader, fonts::SUBTITLE, 675, 166, ANCHOR_HCENTER | ANCHOR_BASELINE);
    // The sums are gathered while the rows are drawn, which is why the total comes after the loop.
    int found = 0;
    int total = 0;
    LevelData* const data = levelData();
    int const rows = storyLevelCount();
    for (int row = 0; row < rows && data && text && app; ++row) {
        Level* const level = data->getLevel(row);
        // A missing level leaves its line blank, since y follows the row number: row 0 is at 250
        // and row 3 at 331.
        if (!level)
            continue;
        int const y = 250 + 27 * row;
        texts::draw(g, text->getString(level->getName()), fonts::BODY, 110, y,
                    ANCHOR_LEFT | ANCHOR_BASELINE);
        app->drawOfStatString(g, fonts::BODY, S::TEXT_NONE, level->getNumBagsFound(),
                              level->getNumTotalBags(), 675, y, ANCHOR_HCENTER | ANCHOR_BASELINE);
        found += level->getNumBagsFound();
        total += level->getNumTotalBags();
    }
    texts::draw(g, S::RESULTS_TOTAL, fonts::BODY, 876, 166, ANCHOR_HCENTER | ANCHOR_BASELINE);
    // Drawn even when the loop was skipped, in which case it shows zero of zero.
    if (app) {
        app->drawOfStatString(g, fonts::RESULT_HEADLINE, S::TEXT_NONE, found, total, 876, 250,
                              ANCHOR_HCENTER | ANCHOR_BASELINE);
    }
    m_continueButton.render(g, 0, 0);
}

bool EndOfGameResultsWindow::pointerPressed(int x, int y, int pointerId) {
    // Text id -1 would take the button out of press and release handling, the same convention
    // ConfirmationWindow uses.
    if (m_continueButton.getStringId() != -1)
        pressButtons({&m_continueButton}, x, y, pointerId);
    return true;
}

bool EndOfGameResultsWindow::pointerDragged(int x, int y, int) {
    dragButtons({&m_continueButton}, x, y);
    return true;
}

// Closes at once with CONTINUE_RESULT and leaves the game scene alone; whoever opened the window
// acts on the result.
bool EndOfGameResultsWindow::pointerReleased(int x, int y, int pointerId) {
    if (m_continueButton.getStringId() != -1 && m_continueButton.contains(x, y)) {
        m_continueButton.pointerReleased(x, y, pointerId);
        close(CONTINUE_RESULT);
    } else {
        m_continueButton.unpress();
    }
    return true;
}

}  // namespace UI
