// The play screen's states over a level with the demo's texts and quads: the race-start
// countdown, the death fade and the bag it hands over in the two-player bag hunt, the pause
// menu and what its items open, the questions, the results; and the overlay widgets' own
// rules (buttons, the help text's scrolling, the shared volume sliders).
#include "game/TallyManager.h"
#include "game/ui/GameUI.h"
#include "generic/QuadIds.h"
#include "generic/SoundManager.h"
#include "qk_sdk/QKTallyManager.h"
#include "qk_sdk/ads/ADManager.h"
#include "support/AnimPlayerQuad.h"
#include "support/BridgeSdk.h"
#include "support/PlayScreenStage.h"
#include "support/QuadManager.h"
#include "support/RecordingAdClient.h"
#include "text/StringConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

namespace {

using P = GameObjectPlayer;
using S = GameScreen;
using testsupport::PlayScreenStage;

// One stage frame in milliseconds, for the tests that call update() on a widget or a screen
// directly instead of running the whole stage.
constexpr int FRAME = PlayScreenStage::FRAME_MS;

// Puts a loaded stage under each test and wraps the taps and menu choices the tests share. Taps
// take coordinates in one screen's own frame, so a button must be tapped with the index of the
// screen that owns it; the default is screen 0.
struct Play {
    explicit Play(LevelData::GameMode mode = LevelData::MODE_STORY, int screens = 1)
        : stage(mode, screens) {
        stage.loadWidgetData();
        // A constructor can't use ASSERT, which returns from the function, so a level that fails
        // to load marks the test as failed while its body still runs.
        EXPECT_TRUE(stage.load(testsupport::playScreenLevel(screens)));
    }
    GameScreen& screen(int i = 0) { return stage.screen(i); }
    SceneGame& scene() { return stage.scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            stage.frame();
    }
    // A tap at a point of the screen's own frame.
    void tap(int x, int y, int screenIndex = 0, int id = 0) {
        EXPECT_TRUE(stage.tap(x, y, screenIndex, id));
    }
    void tapButton(GameUI::Button const& b, int screenIndex = 0) {
        // Aims at the middle, so rounding in the halved size can't push the tap off an edge: a
        // button at x 100 and 41 wide is tapped at 120.
        tap(b.getX() + b.getWidth() / 2, b.getY() + b.getHeight() / 2, screenIndex);
    }
    // Goes through the scene and not through one screen, so on a split screen both halves open
    // their pause menus.
    void pause() { scene().stateTransition(SceneGame::STATE_PAUSED); }
    // Chooses a pause-menu item through its ribbon and runs the frames that act on it.
    void choose(int item, int screenIndex = 0) {
        // A failed ASSERT leaves only this helper, not the test that called it. That is why the
        // tests check the screen's state again after choosing an item.
        ASSERT_TRUE(stage.choosePauseItem(item, screenIndex)) << item;
    }

    PlayScreenStage stage;
};

TEST(GameScreenStates, TheCountdownStepsEverySecondThenPlays) {
    Play play;
    S& s = play.screen();
    s.stateTransition(S::STATE_COUNTDOWN_3);
    EXPECT_TRUE(s.isInRaceStart());
    char const* texts[] = {"3", "2", "1"};
    // The state check below adds the step to STATE_COUNTDOWN_3, so the three countdown states must
    // stay consecutive in the enum, in the order 3, 2, 1.
    for (int step = 0; step < 3; ++step) {
        ASSERT_NE(s.getCountdownText(), nullptr);
        midp::ReferenceCountedPointer<midp::String> expected(new midp::String(texts[step]));
        EXPECT_TRUE(s.getCountdownText()->equals(expected)) << step;
        EXPECT_EQ(s.getCountdownTime(), S::COUNTDOWN_MS);
        // Stops one millisecond short of the full second: the step must still hold at 999 and give
        // way at 1000. The next pass then finds a full timer again, so no time is carried over.
        s.update(999);
        EXPECT_EQ(s.getState(), S::STATE_COUNTDOWN_3 + step);
        s.update(1);
    }
    EXPECT_EQ(s.getState(), S::STATE_GAME);
    EXPECT_EQ(s.getCountdownText(), nullptr);
    EXPECT_FALSE(s.isInRaceStart());
}

TEST(GameScreenStates, PausingDuringTheCountdownResumesTheSameStepAfresh) {
    Play play;
    S& s = play.screen();
    s.stateTransition(S::STATE_COUNTDOWN_3);
    s.update(1000);
    // The first 1000 ms use up step 3 and these 600 ms eat into step 2, leaving 400. After the
    // resume the timer must read COUNTDOWN_MS again and not those 400.
    s.update(600);
    EXPECT_EQ(s.getState(), S::STATE_COUNTDOWN_2);
    // The countdown was started on the screen alone, so the scene is put into its matching state
    // by hand before it is paused.
    play.scene().setState(SceneGame::STATE_RACE_START);
    play.pause();
    EXPECT_EQ(s.getState(), S::STATE_PAUSE_MENU);
    // The pause remembers the state it interrupted, and the resume goes back to that state instead
    // of straight to STATE_GAME.
    EXPECT_EQ(s.getSavedState(), S::STATE_COUNTDOWN_2);
    play.scene().resumeMenuPaused();
    EXPECT_EQ(s.getState(), S::STATE_COUNTDOWN_2);
    EXPECT_EQ(s.getCountdownTime(), S::COUNTDOWN_MS);
    // A stray resume in a game state changes nothing.
    s.menuResume();
    EXPECT_EQ(s.getState(), S::STATE_COUNTDOWN_2);
}

TEST(GameScreenStates, FailuresStartTheFadeExceptDuringTheFadeOrThePause) {
    Play play;
    S& s = play.screen();
    // Starts from the last countdown step to show that a failure is taken there too, not just in
    // STATE_GAME.
    s.stateTransition(S::STATE_COUNTDOWN_1);
    // The runner fails through the scene's one call.
    play.scene().setGameScreenState(0, SceneGame::SCREEN_STATE_FAILED);
    EXPECT_EQ(s.getState(), S::STATE_DEATH_FADE);
    // The value passed in is a request, not a state to store: after SCREEN_STATE_FAILED the getter
    // reports the screen's own state, here the death fade.
    EXPECT_EQ(play.scene().getGameScreenState(0), S::STATE_DEATH_FADE);
    s.update(FRAME);
    s.playerFailed();
    EXPECT_EQ(s.getState(), S::STATE_DEATH_FADE);
    s.stateTransition(S::STATE_PAUSE_MENU);
    // With the menu open a failure must not replace it, or the fade would take the menu away from
    // the player.
    s.playerFailed();
    EXPECT_EQ(s.getState(), S::STATE_PAUSE_MENU);
}

TEST(GameScreenStates, ADeathIsTrackedOnceAndOnlyOnTheFullScreen) {
    for (int screens : {1, 2}) {
        testsupport::BridgeSdk sdk;
        qk::QKTallyManager::getInstance()->setLanguage("en");
        // The tracking table is made in the SDK's folders, before the stage takes others.
        sdk.tracked();
        Play play(screens == 2 ? LevelData::MODE_MULTIPLAYER_RACE : LevelData::MODE_STORY,
                  screens);
        play.scene().setGameScreenState(0, SceneGame::SCREEN_STATE_FAILED);
        // The scene's call has already started the fade, so this second failure arrives while it
        // runs. It must not add another entry, which is why exactly 1 is expected on the full
        // screen and 0 on the split one.
        play.screen().playerFailed();
        std::vector<int> const ids = sdk.trackedIds();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), TallyManager::VESSA_KILLED),
                  screens == 1 ? 1 : 0)
            << screens;
    }
}

TEST(GameScreenStates, TheDeathFadeRunsToBlackThenPlayResumesAtTheCheckpoint) {
    Play play;
    S& s = play.screen();
    QuadManager& quads = *play.stage.engine().getQuadManager();
    // Starts the failure at the runner, so the whole way from the player to its screen's fade is
    // covered, not just the screen's transition.
    play.stage.player()->playerFail();
    EXPECT_EQ(s.getState(), S::STATE_DEATH_FADE);
    EXPECT_TRUE(quads.isAnimating(s.getFadeAnim()));
    play.frames(10);
    EXPECT_EQ(s.getState(), S::STATE_DEATH_FADE);
    int frames = 0;
    // The cap of 100 frames turns a fade that never ends into a failed check instead of a test
    // that hangs. The ten frames above show that the fade doesn't end early either.
    while (s.getState() == S::STATE_DEATH_FADE && frames < 100) {
        play.stage.frame();
        ++frames;
    }
    EXPECT_EQ(s.getState(), S::STATE_GAME);
    EXPECT_EQ(play.scene().getState(), SceneGame::STATE_PLAYING);
    // Back from black.
    EXPECT_TRUE(quads.getAnimPlayer(s.getFadeAnim())->isAnimatingBackward());
}

// One death in the two-player hunt: the bags the dying runner holds, then what it and its opponent
// should hold once play resumes.
struct BagCase {
    int bags;
    int expectedOwn;
    int expectedOther;
};

class GameScreenBagHunt : public ::testing::TestWithParam<BagCase> {};

TEST_P(GameScreenBagHunt, ADeathHandsOneBagToTheOpponent) {
    Play play(LevelData::MODE_MULTIPLAYER_TIME_LIMIT, 2);
    // Bags are added through the screen but read back from the player, so the check after the loop
    // also proves that both see the same count.
    for (int i = 0; i < GetParam().bags; ++i)
        play.screen(0).incNumCollectablesCollected();
    EXPECT_EQ(play.stage.player(0)->getNumCollectablesCollected(), GetParam().bags);
    play.screen(0).stateTransition(S::STATE_DEATH_FADE);
    // Runs whole stage frames because the hand-over belongs to the fade: the counts are read only
    // once the screen has left STATE_DEATH_FADE.
    for (int i = 0; i < 100 && play.screen(0).getState() == S::STATE_DEATH_FADE; ++i)
        play.stage.frame();
    EXPECT_EQ(play.screen(0).getState(), S::STATE_GAME);
    EXPECT_EQ(play.stage.player(0)->getNumCollectablesCollected(), GetParam().expectedOwn);
    EXPECT_EQ(play.stage.player(1)->getNumCollectablesCollected(), GetParam().expectedOther);
}

// With no bags there is nothing to hand over, and the count must not drop below 0 or give the
// opponent a bag from nowhere. With 3, one moves across: 2 stay and the opponent gets 1.
INSTANTIATE_TEST_SUITE_P(Bags, GameScreenBagHunt,
                         ::testing::Values(BagCase{0, 0, 0}, BagCase{3, 2, 1}));

TEST(GameScreenStates, HelpAndSoundReturnToThePauseMenuAndOnlyResumeResumes) {
    Play play;
    S& s = play.screen();
    play.pause();
    ASSERT_EQ(s.getState(), S::STATE_PAUSE_MENU);
    ASSERT_NE(s.getPauseMenu(), nullptr);

    play.choose(StringConstants::MENU_HELP);
    ASSERT_EQ(s.getState(), S::STATE_HELP);
    ASSERT_NE(s.getHelpText(), nullptr);
    play.tapButton(s.getHelpText()->getCloseButton());
    EXPECT_EQ(s.getState(), S::STATE_PAUSE_MENU);
    // The help text exists only while its state lasts. A pointer kept from getHelpText() is no
    // longer good once the close button has been tapped.
    EXPECT_EQ(s.getHelpText(), nullptr);

    std::filesystem::path const settings =
        std::filesystem::path(play.stage.stage().folders().documents().path()) /
        AppEngine::APP_SETTINGS_FILENAME;
    // Any settings file already there is removed first, so that finding one after the sound
    // settings close proves that closing them wrote it. Removing a file that doesn't exist is not
    // an error here.
    std::filesystem::remove(settings);
    play.choose(StringConstants::MENU_SOUND);
    ASSERT_EQ(s.getState(), S::STATE_SOUND_SETTINGS);
    ASSERT_NE(s.getSoundSettings(), nullptr);
    play.tapButton(s.getSoundSettings()->getButtons().getMainButton());
    EXPECT_EQ(s.getState(), S::STATE_PAUSE_MENU);
    // Leaving the sound settings saves the settings, even unchanged.
    EXPECT_TRUE(std::filesystem::exists(settings));
    // Going in and out of the submenus changes only the screen's state; the scene stays paused
    // until the resume item is chosen.
    EXPECT_EQ(play.scene().getState(), SceneGame::STATE_PAUSED);

    play.choose(StringConstants::PAUSE_RESUME);
    EXPECT_EQ(play.scene().getState(), SceneGame::STATE_PLAYING);
    EXPECT_EQ(s.getState(), S::STATE_GAME);
}

// Help and the sound settings bring the banner to placement 2; resume, restart and quit hide
// it. The game options and the music picker leave it to their own windows.
TEST(GameScreenStates, ThePauseMenuPlacesOrHidesTheAdBanner) {
    struct Case {
        int item;
        bool shown;
    };
    // Resume stands last because it sets the scene playing again, while restart and quit only open
    // their questions at this point.
    Case const cases[] = {{StringConstants::MENU_HELP, true},
                          {StringConstants::MENU_SOUND, true},
                          {StringConstants::PAUSE_RESTART, false},
                          {StringConstants::PAUSE_QUIT, false},
                          {StringConstants::PAUSE_RESUME, false}};
    Play play;
    testsupport::AdGlue ads;
    S& s = play.screen();
    play.pause();
    for (Case const& c : cases) {
        // Every pass starts from the menu again, since the item chosen before has left the screen
        // in another state.
        s.stateTransition(S::STATE_PAUSE_MENU);
        // Placement 5 differs from the 2 that help and sound ask for, so a move can be told from
        // no move. The hiding items leave the placement alone: the banner goes away but still
        // reports 5.
        ADManager::GetInstance()->SetADBannerPosition(5);
        ASSERT_TRUE(ads.bannerShown());
        play.choose(c.item);
        EXPECT_EQ(ads.bannerShown(), c.shown) << c.item;
        EXPECT_EQ(ADManager::GetInstance()->GetCurrentADBannerscreen(), c.shown ? 2 : 5) << c.item;
    }
}

TEST(GameScreenStates, TheQuestionsRestartQuitOrGoBack) {
    Play play;
    S& s = play.screen();
    play.pause();
    play.choose(StringConstants::PAUSE_RESTART);
    ASSERT_EQ(s.getState(), S::STATE_CONFIRM_RESTART);
    play.tapButton(s.getConfirmation()->getNoButton());
    EXPECT_EQ(s.getState(), S::STATE_PAUSE_MENU);
    // Choosing the item only opens the question. The request is counted when Yes is tapped, so it
    // is still 0 after No and becomes 1 below.
    EXPECT_EQ(play.scene().getRestartRequests(), 0);

    play.choose(StringConstants::PAUSE_RESTART);
    play.tapButton(s.getConfirmation()->getYesButton());
    EXPECT_EQ(play.scene().getRestartRequests(), 1);

    // Opens the menu by hand, so the quit question starts from a known state whatever the
    // confirmed restart left behind.
    s.stateTransition(S::STATE_PAUSE_MENU);
    play.choose(StringConstants::PAUSE_QUIT);
    ASSERT_EQ(s.getState(), S::STATE_CONFIRM_QUIT);
    play.tapButton(s.getConfirmation()->getYesButton());
    // The screen keeps its question while the scene fades out.
    EXPECT_EQ(s.getState(), S::STATE_CONFIRM_QUIT);
    EXPECT_EQ(play.scene().getState(), SceneGame::STATE_QUIT);
}

TEST(GameScreenStates, EachHalfOfTheSplitScreenChoosesOnItsOwnTurnedRibbons) {
    Play play(LevelData::MODE_MULTIPLAYER_RACE, 2);
    play.pause();
    for (int half = 0; half < 2; ++half) {
        S& s = play.screen(half);
        ASSERT_EQ(s.getState(), S::STATE_PAUSE_MENU) << half;
        ASSERT_NE(s.getPauseMenu(), nullptr);
        // The game options belong to the full screen only.
        MenuMainSubMenu const& options = *s.getPauseMenu()->getSubMenu(3);
        EXPECT_EQ(options.getLength(), 2);
        // A ribbon point lands where the half shows it on the whole screen.
        int x = 100;
        int y = 200;
        int gx = 0;
        int gy = 0;
        // Must run before the next call, which overwrites x and y in place. Both conversions start
        // from the same local point, 100, 200, and have to agree on where it lies on the whole
        // screen.
        s.calcGlobalCoordinates(x, y, gx, gy);
        Menu::toScreenCoordinates(&s, x, y);
        // Arrays compare both coordinates in one check. The extra parentheses keep the commas
        // inside the braces from splitting the macro's arguments.
        EXPECT_EQ((std::array<int, 2>{x, y}), (std::array<int, 2>{gx, gy})) << half;
    }
    play.choose(StringConstants::MENU_SOUND, 1);
    EXPECT_EQ(play.screen(1).getState(), S::STATE_SOUND_SETTINGS);
    EXPECT_EQ(play.screen(0).getState(), S::STATE_PAUSE_MENU);
    // The halves hold separate states: opening help on half 0 must not close the sound settings
    // that half 1 already shows.
    play.choose(StringConstants::MENU_HELP, 0);
    EXPECT_EQ(play.screen(0).getState(), S::STATE_HELP);
    EXPECT_EQ(play.screen(1).getState(), S::STATE_SOUND_SETTINGS);
}

TEST(GameScreenStates, TheSplitScreenResultsContinueToTheMenus) {
    Play play(LevelData::MODE_MULTIPLAYER_TIME_LIMIT, 2);
    play.scene().setState(SceneGame::STATE_LEVEL_COMPLETE_SPLIT);
    for (int i = 0; i < 2; ++i)
        play.screen(i).stateTransition(S::STATE_MULTIPLAYER_RESULTS);
    // Bags are added after the results have opened, so the result is worked out when it is asked
    // for, not fixed on entry: 1 to 1 is a draw, and one more for screen 1 makes it 1 to 2, a loss
    // on screen 0 and a win on screen 1.
    play.screen(0).incNumCollectablesCollected();
    play.screen(1).incNumCollectablesCollected();
    EXPECT_EQ(play.screen(0).getResults()->getResultId(), StringConstants::RESULT_DRAW);
    play.screen(1).incNumCollectablesCollected();
    EXPECT_EQ(play.screen(0).getResults()->getResultId(), StringConstants::RESULT_LOSE);
    EXPECT_EQ(play.screen(1).getResults()->getResultId(), StringConstants::RESULT_WIN);
    EXPECT_EQ(play.screen(1).getResults()->getTitleId(), StringConstants::MODE_BAG_HUNT);
    // One half's button is enough to end the match for both. The scene moves to
    // STATE_MULTIPLAYER_EXIT and keeps STATE_QUIT as its exit state.
    play.tapButton(play.screen(1).getResults()->getContinueButton(), 1);
    EXPECT_EQ(play.scene().getExitState(), SceneGame::STATE_QUIT);
    EXPECT_EQ(play.scene().getState(), SceneGame::STATE_MULTIPLAYER_EXIT);
}

// --- Widgets ---

TEST(GameUIWidgets, AButtonCountsAReleaseOnlyWhenPressAndReleaseAreOnIt) {
    Play play;
    GameUI::Button b(quadgroups::MAJOR_BUTTON, quadmeshes::MAJOR_BUTTON,
                     StringConstants::BUTTON_YES);
    b.setTopLeft(100, 200);
    // The far edges count as part of the button: x + width and y + height are still hits, so it
    // reaches one pixel further than its size suggests.
    int const right = 100 + b.getWidth();
    int const bottom = 200 + b.getHeight();
    // With no height the top and bottom edges would coincide and the edge checks below would prove
    // nothing, so the test stops here.
    ASSERT_GT(b.getHeight(), 0);
    EXPECT_TRUE(b.pointerPressed(100, 200));
    // Dragging off the button lifts it without ending the press; coming back onto it with the same
    // press pushes it down again.
    b.pointerDragged(100, 200, right + 5, bottom);
    EXPECT_FALSE(b.isPressed());
    b.pointerDragged(100, 200, right, bottom);
    EXPECT_TRUE(b.isPressed());
    EXPECT_TRUE(b.pointerReleased(100, 200, right, bottom, nullptr));
    EXPECT_FALSE(b.isPressed());
    EXPECT_FALSE(b.pointerReleased(99, 200, right, bottom, nullptr));
    EXPECT_FALSE(b.pointerReleased(100, 200, right, bottom + 1, nullptr));
}

TEST(GameUIWidgets, AQuestionWithoutASecondLabelNeverAnswersNo) {
    Play play;
    GameUI::Confirmation c(StringConstants::CONFIRM_QUIT, 1024, 768, StringConstants::BUTTON_YES,
                           GameUI::NO_LABEL);
    GameUI::Button& no = c.getNoButton();
    // Tries the places where a No could be hit: the left edge of the unlabelled button, one pixel
    // inside it, and x 993 near the right side of the 1024 wide window. Other results are allowed,
    // just not RESULT_NO.
    for (int x : {no.getX(), no.getX() + 1, 1024 - 31}) {
        c.pointerPressed(x, 768 - 40);
        EXPECT_NE(c.pointerReleased(x, 768 - 40, x, 768 - 40, nullptr),
                  GameUI::Confirmation::RESULT_NO);
    }
    GameUI::Button& yes = c.getYesButton();
    int const x = yes.getX() + 2;
    int const y = yes.getY() + 2;
    c.pointerPressed(x, y);
    EXPECT_EQ(c.pointerReleased(x, y, x, y, nullptr), GameUI::Confirmation::RESULT_YES);
}

TEST(GameUIWidgets, TheHelpTextScrollsWithinItsEndsAndCoasts) {
    // On a half of the split screen the help is taller than its page.
    Play play(LevelData::MODE_MULTIPLAYER_RACE, 2);
    S& s = play.screen();
    s.stateTransition(S::STATE_HELP);
    GameUI::ScrollingText& help = *s.getHelpText();
    ASSERT_GT(help.getTextHeight(), help.getVisibleHeight());
    EXPECT_TRUE(help.hasScrollBar());
    // The largest scroll value: at this point the last line of the text meets the bottom of the
    // page.
    int const range = help.getTextHeight() - help.getVisibleHeight();
    GameUI::WindowBacking const& b = help.getBacking();
    int const x = b.getLeft() + 20;
    int const y = b.getTop() + 20;
    help.pointerPressed(x, y + 50, 3);
    // Up past the top: the text stays at 0 and the overshoot must be undone first.
    help.pointerDragged(x, y + 50, x, y + 90, 3);
    EXPECT_EQ(help.getScroll(), 0);
    help.pointerDragged(x, y + 50, x, y + 70, 3);
    EXPECT_EQ(help.getScroll(), 0);
    // Scroll follows the distance from the press point, held between 0 and the range. The press
    // was at y + 50, so y + 90 gives -40 and y + 70 gives -20, both shown as 0, while y + 40 gives
    // 10.
    help.pointerDragged(x, y + 50, x, y + 40, 3);
    EXPECT_EQ(help.getScroll(), 10);
    // This drag is worth range + 110, well past the end, and must stop at the range.
    help.pointerDragged(x, y + 50, x, y + 40 - range - 100, 3);
    EXPECT_EQ(help.getScroll(), range);
    help.pointerReleased(x, y + 50, x, y, 3);

    // A flick coasts after the finger lets go.
    GameUI::ScrollingText& fresh =
        *new GameUI::ScrollingText(&play.scene(), &s, StringConstants::MENU_HELP,
                                   StringConstants::MENU_OPTIONS, StringConstants::HELP_TEXT);
    // The counted pointer owns the new widget and lets it go at the end of the test; the reference
    // above holds nothing. A new widget is used so that no motion from the drags before is left in
    // it.
    midp::ReferenceCountedPointer<GameUI::ScrollingText> hold(&fresh);
    fresh.pointerPressed(x, y + 100, 1);
    fresh.pointerDragged(x, y + 100, x, y + 80, 1);
    fresh.update(FRAME);
    fresh.pointerReleased(x, y + 100, x, y + 80, 1);
    // Read after the release, so any further gain comes from coasting and not from the drag
    // itself.
    int const before = fresh.getScroll();
    fresh.update(FRAME);
    fresh.update(FRAME);
    EXPECT_GT(fresh.getScroll(), before);
}

TEST(GameUIWidgets, AShortHelpTextHasNoScrollBarAndDoesNotDrag) {
    Play play;
    S& s = play.screen();
    // Uses a button's label as the body text, which is short enough to fit on the page and leaves
    // nothing to scroll.
    midp::ReferenceCountedPointer<GameUI::ScrollingText> help(
        new GameUI::ScrollingText(&play.scene(), &s, StringConstants::MENU_HELP,
                                  StringConstants::MENU_OPTIONS, StringConstants::BUTTON_YES));
    EXPECT_FALSE(help->hasScrollBar());
    GameUI::WindowBacking const& b = help->getBacking();
    help->pointerPressed(b.getLeft() + 20, b.getTop() + 200, 0);
    // An upward drag of 180 pixels would move a long text, but here the scroll has to stay at 0.
    help->pointerDragged(b.getLeft() + 20, b.getTop() + 200, b.getLeft() + 20, b.getTop() + 20, 0);
    EXPECT_EQ(help->getScroll(), 0);
}

TEST(GameUIWidgets, OnePlayerHoldingTheMusicSliderLocksItForTheOther) {
    Play play(LevelData::MODE_MULTIPLAYER_RACE, 2);
    SoundManager& sound = *play.stage.engine().getSoundManager();
    // Starts halfway so that the drag to the right has room to raise the volume.
    sound.setVolumeMusic(0.5f);
    sound.setVolumeSFX(0.5f);
    for (int i = 0; i < 2; ++i) {
        play.screen(i).stateTransition(S::STATE_PAUSE_MENU);
        play.screen(i).stateTransition(S::STATE_SOUND_SETTINGS);
    }
    GameUI::SoundSettings& mine = *play.screen(0).getSoundSettings();
    GameUI::SoundSettings& theirs = *play.screen(1).getSoundSettings();
    GameUI::SoundSlider& music = mine.getMusicSlider();
    int const kx = music.getKnobX();
    int const ky = music.getY();
    mine.pointerPressed(kx, ky, 0);
    EXPECT_TRUE(music.isPressed());
    // The scene holds the index of the screen whose player has the slider, or -1 when nobody does.
    // Both halves consult this one value, so it must be given back on release or the other player
    // stays locked out.
    EXPECT_EQ(play.scene().getSoundMusicModifying(), 0);
    EXPECT_FALSE(theirs.canModifyMusicSlider());
    // The lock covers one slider at a time: the effects volume stays free while the music is held.
    EXPECT_TRUE(theirs.canModifyEffectSlider());
    GameUI::SoundSlider& other = theirs.getMusicSlider();
    theirs.pointerPressed(other.getKnobX(), other.getY(), 1);
    EXPECT_FALSE(other.isPressed());
    mine.pointerDragged(kx, ky, kx + 40, ky, 0);
    // The volume changes during the drag, before the release, so the player hears the new level
    // while moving the knob.
    EXPECT_GT(sound.getVolumeMusic(), 0.5f);
    mine.pointerReleased(kx, ky, kx + 40, ky, 0);
    EXPECT_EQ(play.scene().getSoundMusicModifying(), -1);
    EXPECT_TRUE(theirs.canModifyMusicSlider());
}

}  // namespace
