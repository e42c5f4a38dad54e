// The menu scene: its state machine, the loading hand-over, the main menu's choices, the
// confirmations, its own screens opened and closed, received challenges, the challenge launch
// and the service session, against the demo's texts and quads and the leaderboard fake.
#include "game/SceneMenu.h"

#include "UIWindows/AboutMenu.h"
#include "UIWindows/AchievementWindow.h"
#include "UIWindows/ChapterSelectWindow.h"
#include "UIWindows/ConfirmationWindow.h"
#include "UIWindows/GameOptions.h"
#include "UIWindows/LanguageWindow.h"
#include "UIWindows/LeaderboardWindow.h"
#include "UIWindows/UnlockableWindow.h"
#include "game/LevelData.h"
#include "generic/SoundManager.h"
#include "platform/services/Browser.h"
#include "qk_sdk/QKTallyManager.h"
#include "qk_sdk/ads/ADManager.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CorvidUI.h"
#include "support/Eventually.h"
#include "support/MenuEngine.h"
#include "support/PylonPeer.h"
#include "support/RecordedLinks.h"
#include "support/RecordingAdClient.h"
#include "support/RecordingCorvidUI.h"
#include "text/StringConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

using S = StringConstants;
using State = SceneMenu::MenuState;

// Shared fixture. A case puts the menu scene into a state through the engine, runs frames until
// that state has settled, acts on it by closing windows or by touches, and then checks the state
// machine and whatever the engine, the fake service peer or the link recorder took down.
// Transitions, window openings and request results take effect in frames, so a check that comes
// too early still sees the old state.
class SceneMenuTest : public testing::Test {
protected:
    void TearDown() override {
        // A factory set by a case may capture that case's locals by reference, and these are gone
        // once the body has returned. Clearing the factory here keeps a later case from calling
        // into them.
        ReleaseCorvidUI();
        SetCorvidUIFactory(nullptr);
        // The game's bridge lives as long as the process: the next case's menu finds its
        // tickers, banner and tracking choice as a new process would.
        qk::QKTallyManager::resetInstanceForTests();
    }

    SceneMenu& menu() { return *m.menu; }
    AppEngine& engine() { return m.engine(); }
    // Closes the window the state opened with the result, as its buttons do.
    void answer(int result) {
        UI::WindowStore& store = *engine().getWindowStore();
        m.frame();  // the pushed window opens
        // A fatal assertion inside a helper returns from the helper only; the calling case runs on
        // and fails at its own next check.
        ASSERT_GT(store.getWindowCount(), 0);
        // The last window in the store is the topmost one. The cases use 1 for accept and 2 for
        // decline or back; the pending challenges also know 3 for dismissing them all.
        store.getWindow(store.getWindowCount() - 1)->close(result);
        // This frame lets the state read the result, so callers can check the next state right
        // after the call.
        m.frame();
    }
    // Chooses an item of a ribbon of the main menu, as touches would.
    void choose(int ribbon, int itemId) {
        MenuMain& main = menu().getMainMenu();
        main.setSubMenuOpen(ribbon, 0);
        MenuMainSubMenu* r = main.getSubMenu(ribbon);
        // Selecting by item id and reading the index back gives the row, so cases need not know
        // where an item stands in its ribbon.
        r->setSelectedItem(itemId);
        int const row = r->getSelectedIndex();
        r->setOpen(row);
        // Rows are 90 apart and go up from the base: row 0 lies 180 above it, row 2 lies 180 + 180
        // = 360 above.
        int const y = r->getBaseY() - 180 - 90 * row;
        r->pointerOn(0, y);
        // The bar has to come to rest before the second press, which together with the release is
        // what chooses the item.
        ASSERT_TRUE(m.runUntil([&] { return !r->isBarMoving(); }));
        r->pointerOn(0, y);
        r->pointerReleased(0, y, nullptr);
        ASSERT_TRUE(r->isChosen());
    }

    // Frames, while the scene's requests run on their workers, until the condition holds.
    bool framesUntil(std::function<bool()> const& condition) {
        // The requests finish in real time and not in frame time, so this polls for up to 20
        // seconds and runs one frame before each look at the condition. Callers assert the result,
        // since a timeout shows only there.
        return testsupport::eventually(
            [&] {
                m.frame();
                return condition();
            },
            std::chrono::seconds(20));
    }
    // This device's player with a session the engine holds.
    void signIn() {
        // The user is registered under this device's id, and the engine gets the same user id and
        // a session for it, so that both sides agree without the look-up and token steps.
        peer.fake().addUser({"42", "Runner", peer.deviceId(), "", "", ""});
        engine().setPylonUserID("42");
        engine().setPylonSessionToken(peer.session("42").unsafeGetWrappedPointer());
    }
    // Requests on the route reach the peer but wait there until released, which lets a case look
    // at the scene while a request is still running.
    void hold(std::string const& route) {
        testsupport::Knobs knobs;
        knobs.hold = true;
        peer.fake().setKnobs(route, knobs);
    }
    // Requests on the route are answered with status 500, a server error.
    void refuse(std::string const& route) {
        testsupport::Knobs knobs;
        knobs.status = 500;
        peer.fake().setKnobs(route, knobs);
    }
    // The knobs go first, so that a request arriving after the release is answered and not held
    // again. This clears them for every route, including one set by refuse.
    void answerHeld() {
        peer.fake().clearKnobs();
        peer.fake().release();
    }

    // Members are built in this order and destroyed in reverse. The peer takes its folders from
    // the engine support, so that one must stay declared before it.
    testsupport::MenuEngine m;
    testsupport::PylonPeer peer{m.widgets.folders()};
    testsupport::RecordedLinks links;
};

// Here the loading steps are called by hand, one at a time, so that each marker can be checked;
// only the hand-over to the target state is left to the frames.
TEST_F(SceneMenuTest, LoadingEndsInTheTargetStateThroughAFade) {
    engine().changeScene(Scene::SCENE_MENU, SceneMenu::TITLE);
    // The scene change asked for above is carried out by the engine's update; the menu exists only
    // after it.
    engine().update(0);
    ASSERT_NE(m.menu, nullptr);
    EXPECT_EQ(menu().getCurrentState(), SceneMenu::LOADING);
    EXPECT_EQ(engine().getSceneMenu(), m.menu);
    // One entry for each step. The fourth call reaches 100, and with it the loader is told to stop
    // and the world exists.
    int const markers[] = {0, 20, 50, 100};
    for (int marker : markers) {
        menu().updateLoadingState();
        EXPECT_EQ(menu().getLoadingMarker(), marker);
    }
    EXPECT_EQ(menu().getLoaderControl(), SceneLoader::STOP);
    EXPECT_NE(menu().getWorld(), nullptr);
    // The transition is the frame thread's: it leaves with a fade.
    EXPECT_EQ(menu().getCurrentState(), SceneMenu::LOADING);
    // The title was asked for in changeScene; the menu kept it as its target all through loading.
    ASSERT_TRUE(m.settleIn(SceneMenu::TITLE));
    EXPECT_EQ(menu().getPreviousState(), SceneMenu::LOADING);
    EXPECT_TRUE(menu().getFadeFlag());
    EXPECT_TRUE(menu().isTitleTapEnabled());
}

// A documents folder nothing can be written into, whoever runs the test (root too): a file
// stands where the folder should be.
TEST_F(SceneMenuTest, AFailedSaveIsToldOnceBeforeTheTargetState) {
    platform::Folders const folders = platform::folders();
    std::string const blocker = m.widgets.folders().caches().write("blocker", "x");
    // Only the documents folder is replaced. Its path runs through a regular file, so creating it
    // fails whatever the permissions, while bundle and caches keep working.
    platform::setFolders({folders.bundle, blocker + "/Documents", folders.caches});
    // The menu saves its settings as it starts: that save fails.
    m.start(SceneMenu::TITLE);
    ASSERT_TRUE(m.settleIn(SceneMenu::SAVE_ERROR));
    UI::WindowStore& store = *engine().getWindowStore();
    ASSERT_EQ(store.getWindowCount(), 1);
    EXPECT_NE(dynamic_cast<UI::NoStorage*>(store.getWindow(0)), nullptr);
    store.getWindow(0)->close(1);
    // Closing the notice resumes the way to the state first asked for, so the failed save delays
    // the title but does not replace it.
    ASSERT_TRUE(m.settleIn(SceneMenu::TITLE));
    EXPECT_EQ(menu().getPreviousState(), SceneMenu::SAVE_ERROR);

    // Back from a level the menu saves again, and fails again, but says nothing more.
    engine().changeScene(Scene::SCENE_GAME);
    // The game scene has to be entered in a frame before the menu is started again, or there would
    // be no return from it.
    m.frame();
    m.start(SceneMenu::MAIN_MENU_RETURN);
    EXPECT_TRUE(m.settleIn(SceneMenu::MAIN_MENU_RETURN));
    // Had the notice been shown a second time, it would stand as the previous state here, as it
    // did above.
    EXPECT_NE(menu().getPreviousState(), SceneMenu::SAVE_ERROR);
    // The folders are set for the whole process, so the real ones are put back for the cases that
    // follow.
    platform::setFolders(folders);
}

// The menu just after the game was completed: every level of the shared table completed in
// story mode, its last story level among them.
class SceneMenuGameCompleted : public SceneMenuTest {
protected:
    void SetUp() override {
        SceneMenuTest::SetUp();
        LevelData& levels = *AppEngine::getLevelData();
        // Completing acts on the current level, so each level is made current first. The loop
        // covers the whole table because the case needs the last story level without knowing its
        // index.
        for (int i = 0; i < levels.getLevelNum(); ++i) {
            levels.setCurrentLevelByIndex(LevelData::MODE_STORY, i);
            levels.setLevelComplete(1000, midp::array<bool>());
        }
        // A fatal failure in SetUp skips the case's body, so a table that cannot raise the flag is
        // reported here and not as a wrong target state.
        ASSERT_TRUE(levels.isGameNewlyCompleted()) << "the level table has no last story level";
    }
};

TEST_F(SceneMenuGameCompleted, ANewlyCompletedGameOpensTheResultsWhateverWasAskedFor) {
    LevelData& levels = *AppEngine::getLevelData();
    engine().changeScene(Scene::SCENE_MENU, SceneMenu::TITLE);
    engine().update(0);
    // The title was asked for, but the flag outranks it when the scene picks its target.
    EXPECT_EQ(menu().getTargetState(), SceneMenu::GAME_COMPLETE_RESULTS);
    // The flag is down as soon as the target is chosen, so it does not send the next menu to the
    // results as well.
    EXPECT_FALSE(levels.isGameNewlyCompleted());
}

TEST_F(SceneMenuTest, TransitionsToTheSameStateDoNothingAndWithoutFadeSwitchNextFrame) {
    m.open(SceneMenu::MAIN_MENU);
    menu().stateTransition(SceneMenu::MAIN_MENU);
    // Asking for the state already shown starts no transition: the phase stays active.
    EXPECT_EQ(menu().getPhase(), SceneMenu::PHASE_ACTIVE);
    menu().stateTransition(SceneMenu::HELP);
    // A real transition only marks the state as leaving and notes the next one; the current state
    // changes in the following frame.
    EXPECT_EQ(menu().getPhase(), SceneMenu::PHASE_LEAVING);
    EXPECT_EQ(menu().getNextState(), SceneMenu::HELP);
    m.frame();
    EXPECT_EQ(menu().getCurrentState(), SceneMenu::HELP);
}

TEST_F(SceneMenuTest, TheTitleTapFadesToTheMainMenu) {
    std::vector<std::string> logo;
    // The factory is set before the scene opens, so that the platform UI the menu uses is the
    // recording one, which writes its calls into the list.
    SetCorvidUIFactory([&] { return std::make_unique<testsupport::RecordingRoot>(logo); });
    testsupport::AdGlue ads;
    m.open(SceneMenu::TITLE);
    menu().pointerReleased(500, 400, 0);
    // The tap sets the next state at once, before any frame; the fade then runs in the frames
    // below.
    EXPECT_EQ(menu().getNextState(), SceneMenu::MAIN_MENU);
    EXPECT_TRUE(menu().getFadeFlag());
    ASSERT_TRUE(m.settleIn(SceneMenu::MAIN_MENU));
    // The main menu's place for the platform's logo: bottom right, 100 and 800 in.
    EXPECT_NE(std::find(logo.begin(), logo.end(), "setLogoOffset 2 100 800"), logo.end());
    EXPECT_EQ(ADManager::GetInstance()->GetCurrentADBannerscreen(), 1);
    EXPECT_TRUE(ads.bannerShown());
}

TEST_F(SceneMenuTest, TheMainMenuOffersWhatTheProgressAllows) {
    m.open(SceneMenu::MAIN_MENU);
    MenuMainSubMenu* play = menu().getMainMenu().getSubMenu(0);
    ASSERT_EQ(play->getLength(), 2);  // a new player: new game and multiplayer
    // The order matters as well as the contents, since a touch finds an item by its row.
    EXPECT_EQ(play->getItem(0), S::MENU_NEW_GAME);
    EXPECT_EQ(play->getItem(1), S::MENU_MULTIPLAYER);
    EXPECT_EQ(play->getTitleId(), S::MENU_PLAY);
    MenuMainSubMenu* options = menu().getMainMenu().getSubMenu(1);
    // The demo has two languages.
    EXPECT_EQ(options->getLength(), 3);
    EXPECT_EQ(options->getItem(2), S::MENU_LANGUAGE);
}

// One choice in the main menu and what it should lead to. The name also becomes the test's name,
// so it has to be unique and made of letters, digits or underscores.
struct SelectCase {
    char const* name;
    int ribbon;
    int item;
    State next;
    bool fade;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace.
// Without it a failing case would print the struct's bytes.
void PrintTo(SelectCase const& c, std::ostream* out) {
    *out << c.name;
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MenuSelect : public SceneMenuTest, public testing::WithParamInterface<SelectCase> {};

// Multiplayer is the one row that fades. The new game row holds only for a player with no unlocked
// level; with one unlocked, the menu asks for confirmation first.
SelectCase const SELECTS[] = {
    {"NewGameWithNothingUnlockedPlaysTheIntro", 0, S::MENU_NEW_GAME, SceneMenu::GAME_INTRO, false},
    {"Multiplayer", 0, S::MENU_MULTIPLAYER, SceneMenu::LEVEL_SELECT_MULTIPLAYER, true},
    {"GameOptions", 1, S::MENU_GAME_OPTIONS, SceneMenu::GAME_OPTIONS, false},
    {"Sound", 1, S::MENU_SOUND, SceneMenu::SOUND_OPTIONS, false},
    {"Language", 1, S::MENU_LANGUAGE, SceneMenu::LANGUAGE, false},
    {"Achievements", 2, S::MENU_ACHIEVEMENTS, SceneMenu::ACHIEVEMENTS, false},
    {"Unlockables", 2, S::MENU_UNLOCKABLES, SceneMenu::UNLOCKABLES, false},
    {"Leaderboards", 2, S::MENU_LEADERBOARDS, SceneMenu::LEADERBOARD, false},
    {"Help", 3, S::MENU_HELP, SceneMenu::HELP, false},
    {"About", 3, S::MENU_ABOUT, SceneMenu::ABOUT_MENU, false},
};

TEST_P(MenuSelect, AChosenItemLeadsToItsScreen) {
    SelectCase const& c = GetParam();
    m.open(SceneMenu::MAIN_MENU);
    choose(c.ribbon, c.item);
    // The ribbon only records the choice; the scene acts on it in this frame.
    m.frame();
    EXPECT_EQ(menu().getNextState(), c.next);
    EXPECT_EQ(menu().getFadeFlag(), c.fade);
    // The scene remembers the ribbon the choice came from, whichever screen it leads to.
    EXPECT_EQ(menu().getReopenRibbon(), c.ribbon);
}

INSTANTIATE_TEST_SUITE_P(Items, MenuSelect, testing::ValuesIn(SELECTS),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(SceneMenuTest, NewGameWithALevelUnlockedAsksFirstAndTheTutorialAnswerPicksTheLevel) {
    LevelData& levels = *AppEngine::getLevelData();
    // Completing the first level is what gives the player an unlocked level, and so turns the new
    // game into a question.
    levels.setCurrentLevelByIndex(LevelData::MODE_STORY, 0);
    levels.setLevelComplete(1000, midp::array<bool>());
    ASSERT_GT(levels.getNumUnlockedLevels(), 0);
    // Both answers are played through from the main menu: yes starts level index 0, no skips ahead
    // to index 2.
    for (bool tutorial : {true, false}) {
        m.open(SceneMenu::MAIN_MENU);
        choose(0, S::MENU_NEW_GAME);
        ASSERT_TRUE(m.settleIn(SceneMenu::NEW_GAME_CONF));
        answer(1);
        ASSERT_TRUE(m.settleIn(SceneMenu::TUTORIAL_CONF));
        answer(tutorial ? 1 : 2);
        EXPECT_EQ(menu().getNextState(), SceneMenu::TO_GAME);
        EXPECT_EQ(levels.getCurrentLevelIndex(), tutorial ? 0 : 2);
        // The game is asked for once the fade is out.
        ASSERT_TRUE(m.runUntil([&] { return engine().getCurrentSceneId() == 3; }));
        // The level is completed again so that the second pass also starts with something
        // unlocked, whatever the new game did to the progress.
        levels.setCurrentLevelByIndex(LevelData::MODE_STORY, 0);
        levels.setLevelComplete(1000, midp::array<bool>());
    }
}

TEST_F(SceneMenuTest, LeavingForAWebPageOpensOnlyOnAcceptAndReturnsToTheAboutMenu) {
    m.open(SceneMenu::MAIN_MENU);
    // Declining comes first. With exactly one link recorded after both passes, and both returning
    // to the about menu, only the accepted one opened a page.
    for (int result : {2, 1}) {
        menu().stateTransition(SceneMenu::EXIT_TO_BROWSER_1);
        ASSERT_TRUE(m.settleIn(SceneMenu::EXIT_TO_BROWSER_1));
        answer(result);
        EXPECT_EQ(menu().getNextState(), SceneMenu::ABOUT_MENU);
        ASSERT_TRUE(m.settleIn(SceneMenu::ABOUT_MENU));
    }
    ASSERT_EQ(links.opened.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that holds for http and https alike.
    EXPECT_EQ(links.opened[0].rfind("http", 0), 0u);
}

TEST_F(SceneMenuTest, TheChallengeQuestionHeedsOnlyItsOwnAnswers) {
    m.open(SceneMenu::MAIN_MENU);
    menu().stateTransition(SceneMenu::CHALLENGE_CONF);
    ASSERT_TRUE(m.settleIn(SceneMenu::CHALLENGE_CONF));
    // The leaderboard that asked closes with its own result once the question is up.
    UI::WindowStore& store = *engine().getWindowStore();
    // A plain window stands in for the leaderboard. It is pushed on top of the question and opened
    // by the store's update, so that its closing result arrives while the question is waiting.
    auto* leaderboard = new UI::Window(0, 0, 10, 10);
    store.pushWindow(leaderboard);
    store.update(0);
    leaderboard->close(UI::LeaderboardWindow::CLOSED_RESULT);
    // Several frames go by, so a result wrongly taken for an answer would have had time to start a
    // transition.
    for (int i = 0; i < 5; ++i)
        m.frame();
    EXPECT_EQ(menu().getCurrentState(), SceneMenu::CHALLENGE_CONF);
    EXPECT_EQ(menu().getNextState(), SceneMenu::CHALLENGE_CONF);
    // With the other window gone the question is topmost again, and declining it leads back to the
    // leaderboard.
    answer(2);
    EXPECT_EQ(menu().getNextState(), SceneMenu::LEADERBOARD);
}

TEST_F(SceneMenuTest, SharingConfirmationsSwitchTheTrackingAndReturnToTheAboutMenu) {
    m.open(SceneMenu::MAIN_MENU);
    menu().stateTransition(SceneMenu::DISABLE_SHARE_DATA_CONF);
    ASSERT_TRUE(m.settleIn(SceneMenu::DISABLE_SHARE_DATA_CONF));
    answer(1);
    ASSERT_TRUE(m.settleIn(SceneMenu::SHARE_DATA_DISABLED));
    // Tracking is already switched when the state that tells of it has settled; the answer to that
    // notice only leads back.
    EXPECT_FALSE(qk::QKTallyManager::getInstance()->isEnabled());
    answer(2);
    EXPECT_EQ(menu().getNextState(), SceneMenu::ABOUT_MENU);
    menu().stateTransition(SceneMenu::ENABLE_SHARE_DATA_CONF);
    ASSERT_TRUE(m.settleIn(SceneMenu::ENABLE_SHARE_DATA_CONF));
    answer(1);
    ASSERT_TRUE(m.settleIn(SceneMenu::SHARE_DATA_ENABLED));
    EXPECT_TRUE(qk::QKTallyManager::getInstance()->isEnabled());
}

TEST_F(SceneMenuTest, AScreenThatIsNotPartOfTheProgramGoesBackAtOnce) {
    m.open(SceneMenu::MAIN_MENU);
    // No achievements screen is made: the state returns to the main menu.
    SceneMenu::ScreenHooks const kept = SceneMenu::getScreenHooks();
    SceneMenu::ScreenHooks none = kept;
    // A null maker means the program has no such screen.
    none.makeAchievementWindow = nullptr;
    SceneMenu::setScreenHooks(none);
    // This comes after the hooks are changed, so that the call finds no maker for the window.
    menu().precacheAchievementsWindow();
    menu().stateTransition(SceneMenu::ACHIEVEMENTS);
    // The menu is in the main menu both before and after, so only the previous state proves that
    // the achievements state was entered and left.
    bool const returned =
        m.runUntil([&] { return menu().getPreviousState() == SceneMenu::ACHIEVEMENTS; });
    // The hooks are static and outlive the case. They are put back before the assertion, which
    // would otherwise return early and leave the null maker in place.
    SceneMenu::setScreenHooks(kept);
    ASSERT_TRUE(returned);
    EXPECT_EQ(menu().getCurrentState(), SceneMenu::MAIN_MENU);
}

// A template function rather than a cast in place, so that each window type gives a plain function
// pointer for the table of screens.
template <typename T>
bool isA(UI::Window* window) {
    return dynamic_cast<T*>(window) != nullptr;
}

TEST_F(SceneMenuTest, EachScreenOpensInItsStateAndItsBackReturnsToTheMainMenu) {
    struct Case {
        State state;
        bool (*is)(UI::Window*);
    };
    Case const cases[] = {
        {SceneMenu::LEVEL_SELECT_STORY, isA<UI::ChapterSelectStoryWindow>},
        {SceneMenu::LEVEL_SELECT_MULTIPLAYER, isA<UI::ChapterSelectMultiplayerWindow>},
        {SceneMenu::SOUND_OPTIONS, isA<UI::SoundOptions>},
        {SceneMenu::GAME_OPTIONS, isA<UI::GameOptions>},
        {SceneMenu::LANGUAGE, isA<UI::LanguageWindow>},
        {SceneMenu::ACHIEVEMENTS, isA<UI::AchievementWindow>},
        {SceneMenu::UNLOCKABLES, isA<UI::UnlockableWindow>},
        {SceneMenu::HELP, isA<UI::HelpWindow>},
        {SceneMenu::ABOUT_MENU, isA<UI::AboutMenu>},
    };
    m.open(SceneMenu::MAIN_MENU);
    UI::WindowStore& store = *engine().getWindowStore();
    for (Case const& c : cases) {
        // The trace adds the state to any failure message, since all screens share the same checks
        // in one loop.
        SCOPED_TRACE(c.state);
        menu().stateTransition(c.state);
        ASSERT_TRUE(m.settleIn(c.state));
        // Exactly one window also shows that the previous screen's window has left the store.
        ASSERT_EQ(store.getWindowCount(), 1);
        EXPECT_TRUE(c.is(store.getWindow(0)));
        answer(2);
        ASSERT_TRUE(m.settleIn(SceneMenu::MAIN_MENU));
        EXPECT_EQ(menu().getPreviousState(), c.state);
    }
}

TEST_F(SceneMenuTest, TheAboutMenuHidesBehindTheAboutTextAndShowsAgainAfterIt) {
    m.open(SceneMenu::MAIN_MENU);
    menu().stateTransition(SceneMenu::ABOUT_MENU);
    ASSERT_TRUE(m.settleIn(SceneMenu::ABOUT_MENU));
    UI::WindowStore& store = *engine().getWindowStore();
    auto* about = dynamic_cast<UI::AboutMenu*>(store.getWindow(0));
    ASSERT_NE(about, nullptr);
    // A tap on the entry at the centre: the about text.
    UI::AboutMenuPanel& panel = about->getAboutPanel();
    // The tap goes to the middle of the panel's width, 40 below its top edge.
    int const x = panel.getX() + panel.getWidth() / 2;
    int const y = panel.getY() + 40;
    about->pointerPressed(x, y, 0);
    about->pointerReleased(x, y, 0);
    ASSERT_TRUE(m.settleIn(SceneMenu::ABOUT));
    EXPECT_TRUE(about->isHidden());
    // The about menu stays in the store at index 0 beneath the text, hidden but not closed.
    ASSERT_EQ(store.getWindowCount(), 2);
    EXPECT_TRUE(isA<UI::AboutWindow>(store.getWindow(1)));
    answer(2);
    ASSERT_TRUE(m.settleIn(SceneMenu::ABOUT_MENU));
    ASSERT_EQ(store.getWindowCount(), 1);
    // The pointer is the same as before: the window was shown again, not built anew.
    EXPECT_EQ(store.getWindow(0), about);
    EXPECT_FALSE(about->isHidden());
}

TEST_F(SceneMenuTest, TheSoundScreenSetsAndSavesTheVolumesWithinRange) {
    SoundManager& sound = *engine().getSoundManager();
    // A known start below the maximum, so that the 1.0 expected later has to come from the slider.
    sound.setVolumeSFX(0.5f);
    m.open(SceneMenu::MAIN_MENU);
    menu().stateTransition(SceneMenu::SOUND_OPTIONS);
    ASSERT_TRUE(m.settleIn(SceneMenu::SOUND_OPTIONS));
    auto* window = dynamic_cast<UI::SoundOptions*>(engine().getWindowStore()->getWindow(0));
    ASSERT_NE(window, nullptr);
    // The finger pushes the effects slider past its right end.
    UI::HorizontalSliderElement& effects = window->getEffectsSlider();
    int const y = effects.getY() + 20;
    window->pointerPressed(effects.getX() + 300, y, 0);
    window->pointerDragged(effects.getX() + 354, y, 0);
    effects.pointerDragged(400, 20, 0);
    // The slider itself must have gone past 1, or the next check would say nothing about limiting
    // the volume.
    ASSERT_GT(effects.getValue(), 1.0f);
    // The state passes the slider's value on to the sound manager in a frame, and there it ends at
    // 1.0.
    m.frame();
    EXPECT_FLOAT_EQ(sound.getVolumeSFX(), 1.0f);
    answer(2);
    ASSERT_TRUE(m.settleIn(SceneMenu::MAIN_MENU));
    // As at the next start: the settings file is read again.
    sound.setVolumeSFX(0.5f);
    // The volume in memory was just set back to 0.5, so 1.0 can now come only from the saved
    // settings.
    engine().loadRMSAppSettings();
    EXPECT_FLOAT_EQ(sound.getVolumeSFX(), 1.0f);
}

// Pending challenges: each window answered, with hooks that make plain windows.
class PendingChallenges : public SceneMenuTest {
protected:
    // The hooks are changed before the scene opens. Three notifications are then queued, and one
    // frame takes the menu from its main state to the first of them.
    void SetUp() override {
        SceneMenuTest::SetUp();
        SceneMenu::ScreenHooks hooks = kept;
        hooks.makePendingChallengeWindow = [](std::string const& id, std::string const&) {
            shownIds().push_back(id);
            return static_cast<UI::Window*>(new UI::Window());
        };
        SceneMenu::setScreenHooks(hooks);
        // The list is static and still holds the ids of the case before.
        shownIds().clear();
        m.open(SceneMenu::MAIN_MENU);
        for (char const* id : {"11", "22", "33"})
            engine().receivedNotification({{"challengeId", id}, {"alert", "Race me"}});
        m.frame();
    }
    // The hooks go back first, then the base clean-up runs; an override that left out the base
    // call would leave the UI factory and the bridge set for the next case.
    void TearDown() override {
        SceneMenu::setScreenHooks(kept);
        SceneMenuTest::TearDown();
    }
    // The hook's lambda captures nothing, so it reaches the list through this static function and
    // not through the fixture.
    static std::vector<std::string>& shownIds() {
        static std::vector<std::string> ids;
        return ids;
    }

    // Taken while the fixture is constructed, before SetUp replaces the hooks.
    SceneMenu::ScreenHooks const kept = SceneMenu::getScreenHooks();
};

TEST_F(PendingChallenges, ANotificationInTheMenuLeadsToThePendingChallengeScreen) {
    EXPECT_EQ(menu().getCurrentState(), SceneMenu::PENDING_CHALLENGES);
    EXPECT_FALSE(menu().getFadeFlag());
    // Three are queued, but only the first one's window has been made; the others wait for an
    // answer.
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"11"}));
}

TEST_F(PendingChallenges, DismissingOneShowsTheNextAndDismissingAllEmptiesTheQueue) {
    ASSERT_TRUE(m.settleIn(SceneMenu::PENDING_CHALLENGES));
    // Dismissing one removes it from the queue, from three to two, and the same state shows the
    // next.
    answer(2);
    EXPECT_EQ(menu().getCurrentState(), SceneMenu::PENDING_CHALLENGES);
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"11", "22"}));
    EXPECT_EQ(engine().getPendingChallengeCount(), 2);
    // The third answer drops everything still queued, so 33 never gets a window, and the menu goes
    // back to its main state.
    answer(3);
    EXPECT_EQ(engine().getPendingChallengeCount(), 0);
    EXPECT_EQ(menu().getNextState(), SceneMenu::MAIN_MENU);
}

TEST_F(PendingChallenges, AcceptingStoresItsIdAndLaunchesEvenWithMoreQueued) {
    ASSERT_TRUE(m.settleIn(SceneMenu::PENDING_CHALLENGES));
    answer(1);
    EXPECT_EQ(engine().getChallengeID(), "11");
    // Accepting takes only 11 out of the queue. 22 and 33 stay, yet the launch starts instead of
    // the next question.
    EXPECT_EQ(engine().getPendingChallengeCount(), 2);
    EXPECT_EQ(menu().getNextState(), SceneMenu::LAUNCHING_CHALLENGE);
}

// The challenge launch, with the session already held or fetched on the way.
TEST_F(SceneMenuTest, ALaunchWithAValidTokenFetchesTheChallengeWritesTheGhostAndRacesIt) {
    // With a session already held, the launch goes straight to fetching the challenge.
    signIn();
    int const raceTime = 65000;
    // "AQID" is the ghost 1 2 3.
    std::string const id =
        peer.fake().addChallenge("77", "42", "challenge_level2", raceTime, "AQID");
    engine().setChallengeID(id);
    // The answer is held back so that the fetching step can be seen; otherwise it might be over
    // before the first check.
    hold("challenge");
    m.open(SceneMenu::LAUNCHING_CHALLENGE);
    m.frame();
    EXPECT_EQ(menu().getChallengeLaunchStep(), SceneMenu::LAUNCH_FETCHING);
    // The request is sent by a worker, so the case waits until it has arrived before looking at
    // what was asked.
    ASSERT_TRUE(peer.fake().waitForHeld(1));
    std::vector<testsupport::PeerRequest> const fetched = peer.requestsTo("/challenges/");
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].path, "/challenges/" + id);
    // The user id and the session token travel as headers, and the challenge id is part of the
    // path.
    EXPECT_EQ(fetched[0].header("py_uid"), "42");
    EXPECT_EQ(fetched[0].header("py_session_key"),
              engine().getPylonSessionToken()->GetTokenString());
    m.frame();
    EXPECT_EQ(menu().getChallengeLaunchStep(), SceneMenu::LAUNCH_FETCHING);  // still running
    answerHeld();
    ASSERT_TRUE(framesUntil([&] { return menu().getNextState() == SceneMenu::TO_GAME; }));
    EXPECT_EQ(testsupport::readDocument(m.widgets.folders(), "ChallengeGhost"),
              (std::vector<uint8_t>{1, 2, 3}));
    LevelData& levels = *AppEngine::getLevelData();
    EXPECT_EQ(levels.getGameMode(), LevelData::MODE_CHALLENGE);
    // Codes count levels from 1 and the table from 0: challenge_level2 is index 1.
    EXPECT_EQ(levels.getCurrentLevelIndex(), 1);
    // The sender's race time, as the game's own challenges post it.
    EXPECT_EQ(engine().getChallengeTime(), raceTime);
}

// One way for a launch to fail: the peer refuses the request, or the request succeeds but its code
// leads to no level.
struct FailureCase {
    char const* name;
    std::string statTypeCode;
    bool failRequest;
};

void PrintTo(FailureCase const& c, std::ostream* out) {
    *out << c.name;
}

class LaunchFailure : public SceneMenuTest, public testing::WithParamInterface<FailureCase> {};

// The codes fail at different points: levelX has no number, 999 is a number but past the table,
// and 4294967297 is 2^32 + 1, which cut to 32 bits would be 1.
FailureCase const FAILURES[] = {
    {"RequestFailed", "challenge_level1", true},
    {"CodeNamesNoLevel", "challenge_levelX", false},
    {"LevelOutsideTheTable", "challenge_level999", false},
    {"NumberPastAnInt", "challenge_level4294967297", false},  // would wrap to level 1
};

TEST_P(LaunchFailure, EndsInTheFailedStateWhichReturnsToTheMainMenu) {
    FailureCase const& c = GetParam();
    signIn();
    // The ghost data is the same valid text as in the successful launch, so only the code or the
    // refusal can be the cause.
    engine().setChallengeID(peer.fake().addChallenge("77", "42", c.statTypeCode, 1, "AQID"));
    if (c.failRequest)
        refuse("challenge");
    m.open(SceneMenu::LAUNCHING_CHALLENGE);
    // The failed state leaves by itself, so the case waits until it has become the previous state.
    ASSERT_TRUE(
        framesUntil([&] { return menu().getPreviousState() == SceneMenu::CHALLENGE_FAILED; }));
    // One request and no more: a failed launch is not tried again.
    EXPECT_EQ(peer.requestsTo("/challenges/").size(), 1u);
    EXPECT_EQ(menu().getCurrentState(), SceneMenu::MAIN_MENU);
    // No ghost is left behind, even when the challenge arrived with a valid one, because the level
    // is checked before anything is written.
    EXPECT_TRUE(testsupport::readDocument(m.widgets.folders(), "ChallengeGhost").empty());
}

INSTANTIATE_TEST_SUITE_P(Failures, LaunchFailure, testing::ValuesIn(FAILURES),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(SceneMenuTest, WithoutASessionOrSocialConnectionTheLaunchFails) {
    m.open(SceneMenu::LAUNCHING_CHALLENGE);
    ASSERT_TRUE(
        framesUntil([&] { return menu().getPreviousState() == SceneMenu::CHALLENGE_FAILED; }));
    // The launch gives up before asking for the challenge, since it has no session to ask with.
    EXPECT_TRUE(peer.requestsTo("/challenges/").empty());
}

TEST_F(SceneMenuTest, TheSessionStepFindsTheUserThenFetchesItsToken) {
    // Only the peer knows this user. The engine has to learn the id by looking up the device's own
    // id.
    peer.fake().addUser({"pylon-7", "Runner", peer.deviceId(), "", "", ""});
    // Both routes are held, so that each of the two steps can be seen before its answer arrives.
    hold("userLookup");
    hold("token");
    m.start(SceneMenu::TITLE);
    EXPECT_EQ(menu().getSessionStep(), SceneMenu::SESSION_LOOKING_UP);
    ASSERT_TRUE(peer.fake().waitForHeld(1));
    std::vector<testsupport::PeerRequest> const lookups = peer.requestsTo("/users");
    // Counted while the look-up is still held, since the token's path also begins with /users.
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].queryValue("application"), "iphone");
    EXPECT_EQ(lookups[0].queryValue("applicationUserId"), peer.deviceId());
    // The look-up answers; the token stays held.
    peer.fake().setKnobs("userLookup", {});
    peer.fake().release();
    ASSERT_TRUE(
        framesUntil([&] { return menu().getSessionStep() == SceneMenu::SESSION_SIGNING_IN; }));
    EXPECT_EQ(engine().getPylonUserID(), "pylon-7");
    // The count includes the look-up already released, so two means that the token request has
    // arrived.
    ASSERT_TRUE(peer.fake().waitForHeld(2));
    EXPECT_EQ(peer.requestsTo("/users/pylon-7/token").size(), 1u);
    // A frame with the token still outstanding must not finish the step.
    m.frame();
    EXPECT_FALSE(menu().isSessionDone());
    answerHeld();
    ASSERT_TRUE(framesUntil([&] { return menu().isSessionDone(); }));
    EXPECT_FALSE(menu().isSessionFailed());
    EXPECT_TRUE(engine().IsPylonSessionValid());
}

TEST_F(SceneMenuTest, AFailedTokenKeepsTheSessionStepPolling) {
    peer.fake().addUser({"pylon-7", "Runner", peer.deviceId(), "", "", ""});
    refuse("token");
    m.start(SceneMenu::TITLE);
    ASSERT_TRUE(framesUntil([&] { return menu().isSessionFailed(); }));
    // One more frame shows that the failure lasts without ending the step: failed is set, done is
    // not, and the step stays at signing in.
    m.frame();
    EXPECT_TRUE(menu().isSessionFailed());
    EXPECT_FALSE(menu().isSessionDone());
    EXPECT_EQ(menu().getSessionStep(), SceneMenu::SESSION_SIGNING_IN);
}

TEST_F(SceneMenuTest, APlayerUnknownToTheServiceEndsTheSessionStepFailed) {
    m.start(SceneMenu::TITLE);
    // No user was registered with the peer, so the look-up finds nobody. Unlike a failed token,
    // this ends the step: done and failed are both set.
    ASSERT_TRUE(framesUntil([&] { return menu().isSessionDone(); }));
    EXPECT_TRUE(menu().isSessionFailed());
    // The trailing slash leaves out the look-up itself, which goes to /users, and matches only
    // paths below a user's id.
    EXPECT_TRUE(peer.requestsTo("/users/").empty()) << "no token without a user";
}

TEST_F(SceneMenuTest, TickersScrollAndATapOnThemOpensTheirLink) {
    // The SDK's answer to the menu's first ask, to the bridge that asked.
    qk::QKTallyManager::getInstance();
    std::vector<Ticker> tickers(2);
    tickers[0].m_Message = "First news";
    tickers[0].m_URL = "https://example.com/one";
    tickers[1].m_Message = "Second";
    tickers[1].m_URL = "https://example.com/two";
    // The tickers are delivered before the scene opens, so the menu already shows the first one
    // when it is checked.
    qk::QKTallyManager::MTXEventCallBack(MTXEvent::TickersReady, 1, sdk::archivedList(tickers));
    m.open(SceneMenu::MAIN_MENU);
    ASSERT_EQ(menu().getTickerIndex(), 0);
    float const x = menu().getTickerX();
    m.frame(100);
    // The text moves left by a twentieth of the frame's time: 100 gives 5.
    EXPECT_FLOAT_EQ(menu().getTickerX(), x - 5);
    // A release near the top edge falls on the ticker strip and opens the link of the ticker now
    // showing, index 0.
    menu().pointerReleased(300, 10, 0);
    EXPECT_EQ(links.opened, (std::vector<std::string>{"https://example.com/one"}));
}

TEST_F(SceneMenuTest, WithoutTickersNothingScrollsAndATapAtTheTopOpensNothing) {
    m.open(SceneMenu::MAIN_MENU);
    // An index of -1 stands for no ticker, and the same tap as with tickers then has nothing to
    // open.
    EXPECT_EQ(menu().getTickerIndex(), -1);
    menu().pointerReleased(300, 10, 0);
    EXPECT_TRUE(links.opened.empty());
}

TEST_F(SceneMenuTest, PausingDuringLoadingHoldsTheLoaderUntilResume) {
    engine().changeScene(Scene::SCENE_MENU, SceneMenu::TITLE);
    engine().update(0);
    menu().pause();
    // The pause only sets the control value for the loader; resume sets it back to run, so loading
    // goes on from where it was.
    EXPECT_EQ(menu().getLoaderControl(), SceneLoader::PAUSE);
    menu().resume();
    EXPECT_EQ(menu().getLoaderControl(), SceneLoader::RUN);
}

// The loading thread itself: started by the frames, stopped and joined by end.
TEST_F(SceneMenuTest, TheLoadingThreadRunsTheStepsAndTheFramesHandOver) {
    engine().changeScene(Scene::SCENE_MENU, SceneMenu::TITLE);
    engine().update(0);
    // Nothing calls the loading steps here, so reaching the title shows that the thread ran them.
    // It works at its own pace, hence the generous limit.
    ASSERT_TRUE(m.runUntil([&] { return menu().getCurrentState() == SceneMenu::TITLE; }, 2000));
    EXPECT_EQ(menu().getLoadingMarker(), 100);
    EXPECT_FALSE(menu().hasLoadingThread());
}

TEST_F(SceneMenuTest, TheGameReturnsToTheMenu) {
    m.open(SceneMenu::MAIN_MENU);
    engine().changeScene(Scene::SCENE_GAME);
    m.frame();
    engine().changeScene(Scene::SCENE_MENU, SceneMenu::MAIN_MENU_RETURN);
    m.frame();
    // Four calls take the loading marker through 0, 20, 50 and 100, after which the frames can
    // hand over to the target state.
    for (int step = 0; step < 4; ++step)
        m.menu->updateLoadingState();
    ASSERT_TRUE(m.settleIn(SceneMenu::MAIN_MENU_RETURN));
    // The main menu's ribbons are set up on this way back from a level too, not only on the first
    // start.
    EXPECT_EQ(m.menu->getMainMenu().getSubMenu(0)->getTitleId(), S::MENU_PLAY);
}

}  // namespace
