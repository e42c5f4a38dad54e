/*
 * Runs the front end as a state machine driven by a table, where a screen's row gives its window,
 * banner, logo, cityscape timing and the actions for entry, frame, drawing, touch and exit. A
 * loading thread first builds the quads, the cityscape and the achievements window; the frame
 * thread joins it and then goes on to the requested state. A change of state is normally recorded
 * first and carried out by a later frame, which runs the old row's exit and then the new row's
 * entry. Windows report back through one result in the window store, taken by polling and handed
 * to the row's answer action. Beside the screens a service session advances by one step a frame
 * until it is done, and a similar step table drives the launch of a received challenge.
 */
#include "game/SceneMenu.h"

#include "UIWindows/AboutMenu.h"
#include "UIWindows/AchievementWindow.h"
#include "UIWindows/ChallengeWindows.h"
#include "UIWindows/ConfirmationWindow.h"
#include "UIWindows/GameOptions.h"
#include "UIWindows/Window.h"
#include "UIWindows/WindowStore.h"
#include "game/AchievementData.h"
#include "game/AppEngine.h"
#include "game/LanternApp.h"
#include "game/LevelData.h"
#include "game/PylonChecks.h"
#include "game/StateRows.h"
#include "game/TallyManager.h"
#include "game/world/GameCamera.h"
#include "game/world/GameCommon.h"
#include "generic/Anchors.h"
#include "generic/AnimationManager.h"
#include "generic/AnimationManager3D.h"
#include "generic/AssetIds.h"
#include "generic/FBConnection.h"
#include "generic/FontIds.h"
#include "generic/M3GAssets.h"
#include "generic/MediaPicker.h"
#include "generic/QuadIds.h"
#include "generic/ResourceNames.h"
#include "generic/SoundEvents.h"
#include "generic/SoundManager.h"
#include "microedition/Display.h"
#include "microedition/OutputStream.h"
#include "microedition/Runtime.h"
#include "microedition/System.h"
#include "microedition/iphone/RuntimeIPhone.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Graphics3D.h"
#include "qk_sdk/QKTallyManager.h"
#include "qk_sdk/ads/ADManager.h"
#include "support/BGMusic.h"
#include "support/QuadManager.h"
#include "text/StringConstants.h"

#include <cmath>

namespace {

using S = StringConstants;
using UI::WindowStore;

// The scene's own screens.
UI::Window* makeAchievementWindow() {
    // The caller owns the new window: precacheAchievementsWindow keeps it for the life of the
    // scene and turns off its deletion on closing.
    return new UI::AchievementWindow();
}

// Unlike the achievements window this one is made afresh for each challenge shown and handed to
// the window store, so the scene must drop its pointer once the window has answered.
UI::Window* makePendingChallengeWindow(std::string const& challengeId, std::string const& alert) {
    return new UI::PendingChallengeWindow(challengeId, alert);
}

// A null pointer or a window of another type fails the cast and is left alone.
void setAboutMenuHidden(UI::Window* window, bool hidden) {
    if (auto* menu = dynamic_cast<UI::AboutMenu*>(window))
        menu->setHidden(hidden);
}

// Returns false and leaves both levels untouched when the window is null or is not the sound
// options, so the caller has to test the result before it uses the levels.
bool getSoundLevels(UI::Window* window, float& effects, float& music) {
    auto* sound = dynamic_cast<UI::SoundOptions*>(window);
    if (!sound)
        return false;
    effects = sound->getEffectsLevel();
    music = sound->getMusicLevel();
    return true;
}

// The scene reaches these concrete window classes only through the hooks. A hook may be null, and
// the code tests it before the call.
constexpr SceneMenu::ScreenHooks DEFAULT_HOOKS{
    .makeAchievementWindow = makeAchievementWindow,
    .makePendingChallengeWindow = makePendingChallengeWindow,
    .setAboutMenuHidden = setAboutMenuHidden,
    .getSoundLevels = getSoundLevels,
};

// Shared by all menu scenes and read without a lock. The loading thread calls
// makeAchievementWindow through it, so a replacement set has to be in place before a scene starts
// loading.
SceneMenu::ScreenHooks g_hooks = DEFAULT_HOOKS;

// Passed to the intro's second quad pass, which runs after the texts so that what it draws lies on
// top of them.
constexpr int INTRO_SCOPE = 128;
// Pixels per unit of dt: a frame with dt 40 moves the tickers 40 * 0.05 = 2 pixels to the left.
constexpr float TICKER_SPEED = 0.05f;
// The tickers run along the top at this y, a screen's width less this apart.
constexpr int TICKER_Y = 2;
constexpr int TICKER_GAP_SHORT = 100;
// The title's prompt stands this far above the bottom; the intro's text keeps this margin.
constexpr int TITLE_PROMPT_RISE = 175;
constexpr int INTRO_MARGIN = 40;
// The cityscape's camera: field of view in degrees, near and far planes; its path plays at a
// quarter of real time (the shift), and the picture is turned a quarter for landscape.
constexpr float CITY_FIELD_OF_VIEW = 90;
constexpr float CITY_NEAR = 5;
constexpr float CITY_FAR = 550;
constexpr int CAMERA_PATH_SHIFT = 2;
constexpr float LANDSCAPE_TURN = 90;
// Share of a camera jump covered per unit of dt. Progress falls from 1 to 0, so a jump lasts 1 /
// 0.002 = 500 units.
constexpr float JERK_SPEED = 0.002f;

// A row's "none" for a window, the logo and the banner; the banner can also be hidden.
constexpr int NO_WINDOW = -1;
constexpr int NO_CORVID = -1;
// Kept means that no call is made and the banner stays as the state before left it; hidden makes
// an explicit call to take it down. They need separate values because the placement code tests for
// both.
constexpr int BANNER_KEPT = -1;
constexpr int BANNER_HIDDEN = -2;
// Rows answered by answerExitToBrowser must name a real text, because that action looks the link
// up without testing for this value.
constexpr int NO_LINK = -1;

// The SDK bridge names the screens the platform logo shows over.
using Sdk = qk::QKTallyManager;

// No ribbon recorded to reopen; no tickers running.
constexpr int NO_RIBBON = -1;
constexpr int NO_TICKER = -1;
// The play ribbon's slots: new game, level select, continue, speed run and multiplayer.
constexpr int PLAY_ITEMS = 5;
// The story opens with its two tutorial levels; a new game without them starts after them.
constexpr int TUTORIAL_LEVEL = 0;
constexpr int FIRST_LEVEL_AFTER_TUTORIAL = 2;
// The menu's music track, and the loading screen's colour in the 2D colour table.
constexpr int MENU_MUSIC = 0;
constexpr int LOADING_SCREEN_COLOUR = 1;
// The intro's keyframes: it stops at the second for a tap, then plays on to the last.
constexpr int INTRO_FIRST_KEY = 0;
constexpr int INTRO_TAP_KEY = 1;
constexpr int INTRO_LAST_KEY = 5;

using Confirmation = UI::ConfirmationWindow;
using PendingWindow = UI::PendingChallengeWindow;

// A screen that is not part of the program answers as its back button would: the decline of a
// question, the only button of a notice.
constexpr UI::WindowResult MISSING_WINDOW_RESULT = Confirmation::RIGHT_RESULT;

// When the frame moves the cityscape in a state: before or after the state's action, before it
// in the active phase only, inside the state's own action, or not at all.
enum class Cityscape { STILL, BEFORE, AFTER, ACTIVE, OWN };

// How a state passes its entering and leaving phases: at once, once no fade runs, or in its own
// per-frame action (which then runs in every phase).
enum class Phases { AT_ONCE, AFTER_FADE, OWN };

// A step of the service session or of the challenge launch: what the frame does while the
// step is current.
struct StepRow {
    // The step the row serves. The tables are looked up by it, and their order is checked when the
    // program is built.
    int state;
    void (SceneMenu::*run)();
};

// A free function has no scene to take the engine from, so it asks for the global canvas; without
// one the sound is dropped silently.
void playSound(int event) {
    if (AppEngine* engine = AppEngine::getCanvas())
        engine->getSoundManager()->playEvent(event, SoundManager::MAX_VOLUME);
}

// Only the iPhone runtime can open a page here. With any other runtime, or none, the cast gives
// null and nothing happens.
void openUrl(midp::String* url) {
    if (auto* runtime = dynamic_cast<midp::RuntimeIPhone*>(midp::Runtime::getRuntime()))
        runtime->launchBrowser(url);
}

}  // namespace

// Replaces the whole set, so to change one hook start from a copy of getScreenHooks. A hook left
// null has a fallback: achievements lead straight back to the menu, a received challenge is taken
// up without asking, the about menu opens anew on entry, and the sound levels are not applied.
void SceneMenu::setScreenHooks(ScreenHooks const& hooks) {
    g_hooks = hooks;
}

// The reference is to the live set, so a later setScreenHooks shows through it. Take a copy if the
// old hooks are to be put back.
SceneMenu::ScreenHooks const& SceneMenu::getScreenHooks() {
    return g_hooks;
}

// The states the windows ask for by the link's names.
static_assert(UI::MenuSceneLink::STATE_NONE == SceneMenu::NONE);
// Inserting or moving a state in MenuState shifts the numbers after it. These checks stop the
// build when the link's copies no longer agree, instead of letting a window open the wrong screen.
static_assert(UI::MenuSceneLink::STATE_ABOUT_TEXT == SceneMenu::ABOUT);
static_assert(UI::MenuSceneLink::STATE_START_LEVEL == SceneMenu::TO_GAME);
static_assert(UI::MenuSceneLink::STATE_CONFIRM_WEBSITE == SceneMenu::EXIT_TO_BROWSER_1);
static_assert(UI::MenuSceneLink::STATE_CONFIRM_MORE_GAMES == SceneMenu::EXIT_TO_BROWSER_2);
static_assert(UI::MenuSceneLink::STATE_CONFIRM_PRIVACY == SceneMenu::EXIT_TO_BROWSER_3);
static_assert(UI::MenuSceneLink::STATE_CHALLENGE_CONFIRM == SceneMenu::CHALLENGE_CONF);
static_assert(UI::MenuSceneLink::STATE_CONFIRM_ENABLE_SHARING == SceneMenu::ENABLE_SHARE_DATA_CONF);
static_assert(UI::MenuSceneLink::STATE_CONFIRM_DISABLE_SHARING ==
              SceneMenu::DISABLE_SHARE_DATA_CONF);

// ---------------------------------------------------------------------------------------------
// The state table

// A state's row: its facts, read on entry, on exit, each frame, each drawing and each touch, and
// its actions. Any action may be missing; a state without an entry opens the row's window.
struct SceneMenu::StateRow {
    // Must match the row's place in the table; the check below the table stops the build
    // otherwise.
    MenuState state = NONE;
    // The window the state opens on entry, by the window store's types.
    int window = NO_WINDOW;
    // On entry: the player platform's logo (its screen id) and the banner's placement.
    int corvid = NO_CORVID;
    // Read on entry by placeBannerAndCorvid, or by the state's own entry when ownPlacement is set.
    int banner = BANNER_KEPT;
    // The entry places the banner and the logo itself, among its own calls to the ad controller.
    bool ownPlacement = false;
    // The logo stays up when the scene comes into the state.
    bool keepsCorvid = false;
    // Concerns movement only. A row can be STILL and yet draw the cityscape, as PLEASE_WAIT does,
    // which shows the picture standing still.
    Cityscape cityscape = Cityscape::STILL;
    // The cityscape is drawn first; the row's render draws on top of it.
    bool drawsCityscape = false;
    // With OWN, movePhases does nothing for the state, so its actions have to call stateActivate
    // and stateDeactivate themselves. MORE_GAMES has no update at all and can be OWN only because
    // its entry leaves the state at once.
    Phases phases = Phases::AT_ONCE;
    // Where the screen's back leads, and whether by a fade (else the cityscape jumps).
    MenuState backTo = NONE;
    // Read only when backTo names a state.
    bool backFades = false;
    // A question's answers: where accepting and declining lead.
    MenuState onAccept = NONE;
    // Also taken for a result that is neither button, since answerQuestion tests only for
    // acceptance. Where both answers name the same state, the window is in effect a notice.
    MenuState onDecline = NONE;
    // The text holding the web page a leave-for-the-web question opens.
    int link = NO_LINK;
    // Runs instead of opening the row's window, not in addition to it. An entry that wants the
    // window has to call openStateWindow itself.
    void (SceneMenu::*entry)() = nullptr;
    // Runs in the active phase only, unless phases is OWN; then it runs in every phase.
    void (SceneMenu::*update)(int dt) = nullptr;
    // Runs while m_currentState is still the state being left and m_nextState is already known.
    void (SceneMenu::*exit)() = nullptr;
    // Called with a graphics object that render has already tested for null.
    void (SceneMenu::*render)(midp::Graphics* g) = nullptr;
    // The three touch actions are called in whatever phase the state is in, fades included, so an
    // action that must not run twice has to guard itself, as releaseTitle does.
    void (SceneMenu::*press)(int x, int y) = nullptr;
    void (SceneMenu::*drag)(int x, int y) = nullptr;
    void (SceneMenu::*release)(int x, int y) = nullptr;
    void (SceneMenu::*answer)(UI::WindowResult result) = nullptr;
};

// The state table, one row per state in the order of MenuState.
SceneMenu::StateRow const& SceneMenu::stateRow(MenuState state) {
    using P = SceneMenu;
    using W = WindowStore;
    using C = Cityscape;
    // Kept outside the table so that the return row can be copied from it. It places its own
    // banner and logo because a reopened ribbon may need both hidden.
    static constexpr StateRow MAIN_MENU_ROW{.state = MAIN_MENU,
                                            .corvid = Sdk::CORVID_MAIN_MENU,
                                            .banner = adbanner::MAIN_MENU,
                                            .ownPlacement = true,
                                            .keepsCorvid = true,
                                            .cityscape = C::BEFORE,
                                            .drawsCityscape = true,
                                            .phases = Phases::OWN,
                                            .entry = &P::initMainMenu,
                                            .update = &P::updateMainMenu,
                                            .exit = &P::deinitMainMenu,
                                            .render = &P::renderMainMenu,
                                            .press = &P::pressMainMenu,
                                            .drag = &P::dragMainMenu,
                                            .release = &P::releaseMainMenu};
    // The game returns to the main menu through its own state, which is the main menu's row.
    static constexpr StateRow MAIN_MENU_RETURN_ROW = [] {
        // Only the number differs: the table's order check requires the copy to carry the state of
        // its own slot.
        StateRow row = MAIN_MENU_ROW;
        row.state = MAIN_MENU_RETURN;
        return row;
    }();

    // Sized by STATE_COUNT, so a row too many does not compile, and a row out of place fails the
    // check after the table. A new state needs its row at the same position as in MenuState.
    static constexpr StateRow ROWS[STATE_COUNT] = {
        {.state = LOADING,
         .phases = Phases::OWN,
         .entry = &P::initLoading,
         .update = &P::updateLoading,
         .exit = &P::deinitLoading,
         .render = &P::renderLoading},
        // A save that failed is told in the storage notice's words: progress is not saved.
        {.state = SAVE_ERROR,
         .window = W::NO_STORAGE,
         .cityscape = C::ACTIVE,
         .drawsCityscape = true,
         .entry = &P::initSaveError,
         .update = &P::pollWindow,
         .answer = &P::answerSaveError},
        {.state = TITLE,
         .banner = adbanner::TITLE,
         .ownPlacement = true,
         .keepsCorvid = true,
         .cityscape = C::BEFORE,
         .drawsCityscape = true,
         .phases = Phases::AFTER_FADE,
         .entry = &P::initTitle,
         .update = &P::enableTitleTap,
         .exit = &P::deinitTitle,
         .render = &P::renderTitle,
         .release = &P::releaseTitle},
        MAIN_MENU_ROW,
        {.state = LEVEL_SELECT_STORY,
         .window = W::CHAPTER_SELECT_STORY,
         .corvid = Sdk::CORVID_STORY_LEVELS,
         .keepsCorvid = true,
         .cityscape = C::BEFORE,
         .drawsCityscape = true,
         .phases = Phases::AFTER_FADE,
         .backTo = MAIN_MENU,
         .backFades = true,
         .entry = &P::initLevelSelect,
         .update = &P::pollWindow,
         .answer = &P::answerLevelSelect},
        {.state = LEVEL_SELECT_SPEEDRUN,
         .window = W::CHAPTER_SELECT_SPEEDRUN,
         .cityscape = C::BEFORE,
         .drawsCityscape = true,
         .phases = Phases::AFTER_FADE,
         .backTo = MAIN_MENU,
         .backFades = true,
         .entry = &P::initLevelSelect,
         .update = &P::pollWindow,
         .answer = &P::answerLevelSelect},
        {.state = LEVEL_SELECT_MULTIPLAYER,
         .window = W::CHAPTER_SELECT_MULTIPLAYER,
         .cityscape = C::BEFORE,
         .drawsCityscape = true,
         .phases = Phases::AFTER_FADE,
         .backTo = MAIN_MENU,
         .backFades = true,
         .entry = &P::initLevelSelect,
         .update = &P::pollWindow,
         .answer = &P::answerLevelSelect},
        {.state = GAME_INTRO,
         .phases = Phases::OWN,
         .entry = &P::initGameIntro,
         .update = &P::updateGameIntro,
         .exit = &P::deinitGameIntro,
         .render = &P::renderGameIntro,
         .release = &P::releaseGameIntro},
        {.state = SOUND_OPTIONS,
         .window = W::SOUND_OPTIONS,
         .cityscape = C::BEFORE,
         .drawsCityscape = true,
         .backTo = MAIN_MENU,
         .entry = &P::initSoundOptions,
         .update = &P::updateSoundOptions,
         .exit = &P::saveSettings,
         .answer = &P::answerSoundOptions},
        {.state = GAME_OPTIONS,
         .window = W::GAME_OPTIONS,
         .cityscape = C::BEFORE,
         .drawsCityscape = true,
         .backTo = MAIN_MENU,
         .entry = &P::initGameOptions,
         .update = &P::pollWindow,
         .exit = &P::saveSettings,
         .answer = &P::answerGameOptions},
        // The kept achievements window, not one of the store's types.
        {.state = ACHIEVEMENTS,
         .corvid = Sdk::CORVID_ACHIEVEMENTS,
         .banner = adbanner::ACHIEVEMENTS,
         .keepsCorvid = true,
         .cityscape = C::BEFORE,
         .drawsCityscape = true,
         .backTo = MAIN_MENU,
         .entry = &P::initAchievements,
         .update = &P::pollWindow,
         .answer = &P::answerBack},
        {.state = MEDIA_PICKER,
         .banner = BANNER_HIDDEN,
         .cityscape = C::AFTER,
         .entry = &P::initMediaPicker,
         .update = &P::updateMediaPicker},
        {.state = HELP,
         .window = W::HELP,
         .cityscape = C::BEFORE,
         .drawsCityscape = true,
         .backTo = MAIN_MENU,
         .update = &P::pollWindow,
         .answer = &P::answerBack},
        {.state = ABOUT_MENU,
         .window = W::ABOUT_MENU,
         .banner = adbanner::SETTINGS,
         .cityscape = C::BEFORE,
         .drawsCityscape = true,
         .backTo = MAIN_MENU,
         .entry = &P::initAboutMenu,
         .update = &P::pollWindow,
         .answer = &P::answerAboutMenu},
        {.state = ABOUT,
         .window = W::ABOUT,
         .cityscape = C::BEFORE,
         .drawsCityscape = true,
         .backTo = ABOUT_MENU,
         .entry = &P::initAbout,
         .update = &P::pollWindow,
         .answer = &P::answerBack},
        {.state = PLEASE_WAIT,
         .window = W::PLEASE_WAIT,
         .drawsCityscape = true,
         .update = &P::pollWindow,
         .answer = &P::answerPleaseWait},
        {.state = LEADERBOARD,
         .window = W::LEADERBOARD,
         .corvid = Sdk::CORVID_LEADERBOARDS,
         .keepsCorvid = true,
         .cityscape = C::BEFORE,
         .drawsCityscape = true,
         .backTo = MAIN_MENU,
         .update = &P::pollWindow,
         .exit = &P::deinitLeaderboard,
         .answer = &P::answerBack},
        {.state = MORE_GAMES, .phases = Phases::OWN, .entry = &P::initMoreGames},
        {.state = UNLOCKABLES,
         .window = W::UNLOCKABLES,
         .corvid = Sdk::CORVID_UNLOCKABLES,
         .banner = adbanner::UNLOCKABLES,
         .keepsCorvid = true,
         .cityscape = C::ACTIVE,
         .drawsCityscape = true,
         .backTo = MAIN_MENU,
         .update = &P::pollWindow,
         .answer = &P::answerBack},
        {.state = LANGUAGE,
         .window = W::LANGUAGE,
         .banner = adbanner::SETTINGS,
         .cityscape = C::ACTIVE,
         .drawsCityscape = true,
         .backTo = MAIN_MENU,
         .update = &P::pollWindow,
         .exit = &P::deinitLanguage,
         .answer = &P::answerLanguage},
        {.state = EXIT, .phases = Phases::OWN, .update = &P::updateExit},
        MAIN_MENU_RETURN_ROW,
        {.state = TO_GAME, .update = &P::changeToGame},
        {.state = EXIT_TO_BROWSER_1,
         .window = W::EXIT_TO_BROWSER_CONFIRM,
         .cityscape = C::ACTIVE,
         .drawsCityscape = true,
         .onAccept = ABOUT_MENU,
         .onDecline = ABOUT_MENU,
         .link = S::URL_WEBSITE,
         .update = &P::pollWindow,
         .answer = &P::answerExitToBrowser},
        {.state = EXIT_TO_BROWSER_2,
         .window = W::EXIT_TO_BROWSER_CONFIRM,
         .cityscape = C::ACTIVE,
         .drawsCityscape = true,
         .onAccept = ABOUT_MENU,
         .onDecline = ABOUT_MENU,
         .link = S::URL_MORE_GAMES,
         .update = &P::pollWindow,
         .answer = &P::answerExitToBrowser},
        {.state = EXIT_TO_BROWSER_3,
         .window = W::EXIT_TO_BROWSER_CONFIRM,
         .cityscape = C::ACTIVE,
         .drawsCityscape = true,
         .onAccept = ABOUT_MENU,
         .onDecline = ABOUT_MENU,
         .link = S::URL_PRIVACY,
         .update = &P::pollWindow,
         .answer = &P::answerExitToBrowser},
        {.state = NEW_GAME_CONF,
         .window = W::NEW_GAME_CONFIRM,
         .banner = adbanner::NEW_GAME,
         .cityscape = C::ACTIVE,
         .drawsCityscape = true,
         .onAccept = TUTORIAL_CONF,
         .onDecline = MAIN_MENU,
         .update = &P::pollWindow,
         .answer = &P::answerQuestion},
        {.state = TUTORIAL_CONF,
         .window = W::TUTORIAL_CONFIRM,
         .cityscape = C::OWN,
         .drawsCityscape = true,
         .phases = Phases::OWN,
         .update = &P::updateTutorialConf,
         .answer = &P::answerTutorialConf},
        {.state = CHALLENGE_CONF,
         .window = W::CHALLENGE_CONFIRM,
         .cityscape = C::ACTIVE,
         .drawsCityscape = true,
         .update = &P::pollWindow,
         .answer = &P::answerChallengeConf},
        {.state = ENABLE_SHARE_DATA_CONF,
         .window = W::ENABLE_SHARE_DATA_CONFIRM,
         .banner = adbanner::SHARING,
         .cityscape = C::ACTIVE,
         .drawsCityscape = true,
         .onAccept = SHARE_DATA_ENABLED,
         .onDecline = ABOUT_MENU,
         .update = &P::pollWindow,
         .answer = &P::answerQuestion},
        {.state = DISABLE_SHARE_DATA_CONF,
         .window = W::DISABLE_SHARE_DATA_CONFIRM,
         .banner = adbanner::SHARING,
         .cityscape = C::ACTIVE,
         .drawsCityscape = true,
         .onAccept = SHARE_DATA_DISABLED,
         .onDecline = ABOUT_MENU,
         .update = &P::pollWindow,
         .answer = &P::answerQuestion},
        {.state = SHARE_DATA_ENABLED,
         .window = W::SHARE_DATA_ENABLED_CONFIRM,
         .banner = adbanner::SHARING,
         .cityscape = C::ACTIVE,
         .drawsCityscape = true,
         .onAccept = ABOUT_MENU,
         .onDecline = ABOUT_MENU,
         .entry = &P::initShareDataEnabled,
         .update = &P::pollWindow,
         .answer = &P::answerQuestion},
        {.state = SHARE_DATA_DISABLED,
         .window = W::SHARE_DATA_DISABLED_CONFIRM,
         .banner = adbanner::SHARING,
         .cityscape = C::ACTIVE,
         .drawsCityscape = true,
         .onAccept = ABOUT_MENU,
         .onDecline = ABOUT_MENU,
         .entry = &P::initShareDataDisabled,
         .update = &P::pollWindow,
         .answer = &P::answerQuestion},
        {.state = GAME_COMPLETE_RESULTS,
         .window = W::END_OF_GAME_RESULTS,
         .cityscape = C::BEFORE,
         .drawsCityscape = true,
         .phases = Phases::OWN,
         .entry = &P::initGameCompleteResults,
         .update = &P::updateGameCompleteResults,
         .answer = &P::answerGameCompleteResults},
        // The received challenge's own window, made through the screen hooks.
        {.state = PENDING_CHALLENGES,
         .cityscape = C::BEFORE,
         .drawsCityscape = true,
         .entry = &P::setupNextPendingChallengeNotification,
         .update = &P::pollWindow,
         .answer = &P::answerPendingChallenge},
        {.state = LAUNCHING_CHALLENGE,
         .cityscape = C::BEFORE,
         .drawsCityscape = true,
         .entry = &P::initStateLaunchingChallenge,
         .update = &P::updateStateLaunchingChallenge},
        {.state = CHALLENGE_FAILED,
         .cityscape = C::BEFORE,
         .drawsCityscape = true,
         .update = &P::returnToMainMenu},
        {.state = NO_STORAGE,
         .window = W::NO_STORAGE,
         .update = &P::pollWindow,
         .render = &P::renderWhiteScreen,
         .answer = &P::answerNoStorage},
    };
    static_assert(rowsInStateOrder(ROWS));
    // Stands in for a state that has no row, so callers read the fields without testing for null.
    // No action runs for it, and its entry opens no window.
    static constexpr StateRow NONE_ROW{};
    // The rows are static, so a reference from here stays valid when a state's action moves the
    // scene to another state. The frame relies on that.
    StateRow const* row = rowOfState(ROWS, state);
    return row ? *row : NONE_ROW;
}

SceneMenu::SceneMenu(AppEngine* engine)
    : Scene(engine), m_introText(engine ? engine->getTextManager() : nullptr) {}

// Clears the engine's pointers only while they still name this scene, because another menu may
// have registered itself in the meantime. A loading thread still held is joined in end and not
// here, so end has to run before the scene is destroyed.
SceneMenu::~SceneMenu() {
    if (m_engine->getSceneMenu() == this)
        m_engine->setSceneMenu(nullptr);
    if (m_engine->getMenuSceneLink() == this)
        m_engine->setMenuSceneLink(nullptr);
    // Releases the models and nodes that buildCityscape loaded under the same cache number.
    if (M3GAssets* assets = AppEngine::getM3GAssets())
        assets->freeCaches(ASSET_CACHE);
}

// ---------------------------------------------------------------------------------------------
// Scene

void SceneMenu::start(int state) {
    AppEngine& engine = *m_engine;
    engine.setSceneMenu(this);
    engine.setMenuSceneLink(this);
    engine.saveRMSAppSettings();
    // Back to the first step before LOADING is entered: updateLoading starts a thread only while
    // the step is not past LOAD_ACHIEVEMENTS.
    m_loadingStep.store(LOAD_BEGIN);
    setLoadingMarker(0);
    LevelData* levels = AppEngine::getLevelData();
    // A game just completed overrides the requested screen with the results. The flag is cleared
    // at once, so the next start of the menu opens what it is asked for.
    if (levels && levels->isGameNewlyCompleted()) {
        levels->setGameNotNewlyCompleted();
        state = GAME_COMPLETE_RESULTS;
    }
    // Only remembered here. LOADING comes first, and updateLoading moves to this state when the
    // loader has finished, by way of SAVE_ERROR if a save has failed.
    m_targetState = static_cast<MenuState>(state);
    // One line for whoever runs the program: which screen the menu was asked to open.
    midp::System::println(("Menu scene: opening state " + std::to_string(state)).c_str());
    // Set directly rather than by stateTransition, as there is no earlier screen whose exit should
    // run. The initState at the end of start then runs the loading state's entry.
    m_currentState = LOADING;
    SoundManager* sound = engine.getSoundManager();
    sound->setVolumeGlobal(SoundManager::MAX_VOLUME);
    sound->setVolumeGroup(SoundManager::GROUP_MUSIC, SoundManager::MAX_VOLUME);
    sound->setListenerPosition(0, 0, 0);
    sound->setListenerVelocity(0, 0, 0);
    if (BGMusic* music = engine.getBGMusic())
        music->playMusic(MENU_MUSIC, BGMusic::FLAG_KEEP_AUDIBLE);
    initState();
}

void SceneMenu::pause() {
    if (MenuMainSubMenu* ribbon = m_mainMenu.getSelectedSubMenu())
        ribbon->transitionToIdle();
    if (BGMusic* music = m_engine->getBGMusic())
        music->suspend();
    if (m_currentState == LOADING) {
        // Changes RUN to PAUSE and nothing else. A loader that has finished has stored STOP
        // itself; overwriting that would leave it sleeping in its loop, and the join that follows
        // would wait for it.
        int run = SceneLoader::RUN;
        m_loaderControl.compare_exchange_strong(run, SceneLoader::PAUSE);
    }
    qk::QKTallyManager::getInstance()->MTXpause();
}

void SceneMenu::resume() {
    if (BGMusic* music = m_engine->getBGMusic())
        music->resume();
    if (m_currentState == LOADING) {
        // The counterpart of pause: only PAUSE goes back to RUN, so a loader told to stop is not
        // set going again. A paused loader may take up to PAUSED_SLEEP_MS to notice.
        int paused = SceneLoader::PAUSE;
        m_loaderControl.compare_exchange_strong(paused, SceneLoader::RUN);
    }
    qk::QKTallyManager::getInstance()->MTXresume();
}

void SceneMenu::end() {
    // Has to come first: the loader may be in the middle of loading the very quads freed on the
    // next line. The call waits for the current step, or for a paused loader's sleep, to end.
    SceneLoader::stop(m_threadLock, m_loaderThread, m_loaderControl);
    m_engine->getQuadManager()->freeQuads(quadgroups::MENU_SCENE);
    if (m_engine->getSceneMenu() == this)
        m_engine->setSceneMenu(nullptr);
    if (m_engine->getMenuSceneLink() == this)
        m_engine->setMenuSceneLink(nullptr);
}

// True from the moment the thread is started until updateLoading or end takes it out to join it,
// so it also holds for a thread that has done its work but has not been collected yet.
bool SceneMenu::hasLoadingThread() const {
    return SceneLoader::isHeld(m_threadLock, m_loaderThread);
}

// The finger's id and the tap count are ignored, so all fingers act alike. A state without the
// action lets the touch pass unnoticed.
void SceneMenu::pointerPressed(int x, int y, int /*id*/, int /*tapCount*/) {
    if (auto press = stateRow(m_currentState).press)
        (this->*press)(x, y);
}

void SceneMenu::pointerDragged(int x, int y, int /*id*/) {
    if (auto drag = stateRow(m_currentState).drag)
        (this->*drag)(x, y);
}

void SceneMenu::pointerReleased(int x, int y, int /*id*/) {
    if (auto release = stateRow(m_currentState).release)
        (this->*release)(x, y);
}

// ---------------------------------------------------------------------------------------------
// The state machine

void SceneMenu::stateTransition(MenuState state, bool fade) {
    // Asking for the current state does nothing, not even cancel a change already under way. Code
    // that wants to show the same screen again has to redo its entry directly, as
    // answerPendingChallenge does.
    if (state == m_currentState)
        return;
    m_timeInState = 0;
    // A second call while the state is leaving replaces the target, so the last request wins.
    m_nextState = state;
    // With no state to leave there is nothing to wait for, and the change is made at once.
    if (m_currentState == NONE) {
        stateDeactivate();
        return;
    }
    // Remembered so that stateDeactivate fades the new screen in exactly when the old one was told
    // to fade out.
    m_fade = fade;
    if (fade)
        m_engine->startFadeOut(true);
    // The change itself waits for a later frame, by movePhases or by the state's own update. A
    // caller that wants it immediately calls stateDeactivate right after this.
    m_phase = PHASE_LEAVING;
}

// Carries out the recorded change. The exit must run before the state variables move on, because
// deinitState reads both the old row and the next one.
void SceneMenu::stateDeactivate() {
    deinitState();
    m_previousState = m_currentState;
    m_currentState = m_nextState;
    m_phase = PHASE_ENTERING;
    m_timeInState = 0;
    if (m_fade)
        m_engine->startFadeIn(true);
    // Has to stay last: an entry may itself change the state, as initMoreGames does, and anything
    // placed after this call would then run with a different state current.
    initState();
}

void SceneMenu::stateActivate() {
    m_phase = PHASE_ACTIVE;
    m_timeInState = 0;
}

UI::Window* SceneMenu::openWindow(int type) {
    return m_engine->getWindowStore()->createWindow(type, 0, 0, 0, 0);
}

// Records the window as well as opening it. If the row names none, or the store makes none,
// m_stateWindow is null and pollWindow answers in its place, so the player is not stuck on a
// screen without buttons.
UI::Window* SceneMenu::openStateWindow() {
    int const type = stateRow(m_currentState).window;
    m_stateWindow = type == NO_WINDOW ? nullptr : openWindow(type);
    return m_stateWindow;
}

// Called by initState for rows that leave the placement to it, and by initTitle, which needs it
// between its own ad calls. The main menu makes the same calls by hand, since its logo depends on
// the reopened ribbon.
void SceneMenu::placeBannerAndCorvid(StateRow const& row) {
    ADManager* ads = ADManager::GetInstance();
    if (row.banner == BANNER_HIDDEN)
        ads->HideADBanner();
    else if (row.banner != BANNER_KEPT)
        ads->SetADBannerPosition(row.banner);
    if (row.corvid != NO_CORVID)
        qk::QKTallyManager::getInstance()->showCorvid(row.corvid);
}

// The old window pointer is cleared before the entry runs. An entry that returns without a window,
// such as initAchievements when none was made, thus leaves null for pollWindow to act on.
void SceneMenu::initState() {
    m_stateWindow = nullptr;
    StateRow const& row = stateRow(m_currentState);
    if (!row.ownPlacement)
        placeBannerAndCorvid(row);
    if (row.entry)
        (this->*row.entry)();
    else
        openStateWindow();
}

// The exit runs first, then the logo is hidden unless the next row keeps it: going from the main
// menu to ACHIEVEMENTS leaves it up, going to HELP takes it down.
void SceneMenu::deinitState() {
    if (auto exit = stateRow(m_currentState).exit)
        (this->*exit)();
    if (!stateRow(m_nextState).keepsCorvid)
        qk::QKTallyManager::getInstance()->hideCorvid();
}

// ---------------------------------------------------------------------------------------------
// The frame

void SceneMenu::update(int dt) {
    m_timeInState += dt;
    // The service session advances in whatever state the menu is in, loading included, and does
    // not hold up the screens.
    if (!m_sessionDone)
        updateSessionStep();
    // The row of the state the frame began in: the cityscape keeps its timing when the state's
    // action moves to another state.
    StateRow const& row = stateRow(m_currentState);
    if (row.cityscape == Cityscape::BEFORE)
        updateCityscape(dt);
    updateState(row, dt);
    if (row.cityscape == Cityscape::AFTER)
        updateCityscape(dt);
}

// The row is handed in by update rather than looked up again, so the phase, the cityscape and the
// action all follow the state the frame began in.
void SceneMenu::updateState(StateRow const& row, int dt) {
    if (!movePhases(row))
        return;
    if (row.cityscape == Cityscape::ACTIVE)
        updateCityscape(dt);
    if (row.update)
        (this->*row.update)(dt);
}

// Tells whether the row's update may run in this frame. A frame that changes the phase or the
// state returns false, so the update first runs in the frame after activation: the title activates
// in the first frame without a fade and accepts taps one frame later.
bool SceneMenu::movePhases(StateRow const& row) {
    if (row.phases == Phases::OWN)
        return true;
    // Only AFTER_FADE rows look at the fade. AT_ONCE rows enter and leave in the next frame even
    // while one is running.
    bool const waits = row.phases == Phases::AFTER_FADE && m_engine->isFading();
    if (m_phase == PHASE_ENTERING) {
        if (!waits)
            stateActivate();
        return false;
    }
    if (m_phase == PHASE_LEAVING) {
        if (!waits)
            stateDeactivate();
        return false;
    }
    return true;
}

void SceneMenu::pollWindow(int /*dt*/) {
    UI::WindowStore* store = m_engine->getWindowStore();
    UI::WindowResult result = store->getWindowResult();
    if (result != UI::NO_WINDOW_RESULT)
        store->clearWindowResult();
    else if (!m_stateWindow)
        result = MISSING_WINDOW_RESULT;
    if (result != UI::NO_WINDOW_RESULT)
        actOnWindowResult(result);
}

void SceneMenu::actOnWindowResult(UI::WindowResult result) {
    if (auto answer = stateRow(m_currentState).answer)
        (this->*answer)(result);
}

// Takes the way back from the row, so that one action serves many screens. For a row without
// backTo it only plays the sound.
void SceneMenu::processMenuBack() {
    StateRow const& row = stateRow(m_currentState);
    if (row.backTo != NONE && row.backFades) {
        stateTransitionFade(row.backTo);
    } else if (row.backTo != NONE) {
        stateTransition(row.backTo);
        jerkCityscape();
    }
    playSound(soundevents::BACK);
}

// ---------------------------------------------------------------------------------------------
// Loading

void SceneMenu::initLoading() {
    // The picture is held only while LOADING is current: the exit unloads it again.
    AnimationManager::loadImage(*m_engine->getAnimManData(), *m_engine->getResourceManager(),
                                resources::LOADING_RUN_PICTURE);
}

void SceneMenu::deinitLoading() {
    AnimationManager::unloadImage(resources::LOADING_RUN_PICTURE);
}

void SceneMenu::renderLoading(midp::Graphics* g) {
    int const width = m_engine->getWidth();
    int const height = m_engine->getHeight();
    AnimationManager::setColor(g, LOADING_SCREEN_COLOUR);
    g->fillRect(0, 0, width, height);
    // Seven eighths across and down: 420, 280 on a screen of 480 by 320. The division comes first,
    // so sizes not divisible by 8 are rounded down.
    m_engine->getLoadingRunAnimPlayer()->drawAnim(g, width / 8 * 7, height / 8 * 7);
}

// Drives the loader from the frame thread. The first frame only activates the state; later frames
// start the thread once no fade runs, then give it time until it reports that it has finished, and
// the finish leads to the next state.
void SceneMenu::updateLoading(int dt) {
    AppEngine& engine = *m_engine;
    engine.updateLoading(dt);
    engine.getLoadingRunAnimPlayer()->updateAnim(dt);
    if (m_phase == PHASE_ENTERING) {
        stateActivate();
        return;
    }
    if (m_phase == PHASE_LEAVING) {
        stateDeactivate();
        return;
    }
    // The exchange takes the flag and clears it in one step, so one finish is handled once.
    if (m_loadingFinished.exchange(false)) {
        midp::ReferenceCountedPointer<midp::Thread> thread;
        {
            // The pointer is taken out under the lock but joined after the lock is released, so
            // that hasLoadingThread is not held up for the length of the join.
            std::lock_guard<std::mutex> lock(m_threadLock);
            thread = m_loaderThread;
            m_loaderThread = nullptr;
        }
        // The join comes before the change of state, so that everything the loader built is
        // complete and visible to the frame thread before a screen uses it.
        if (thread)
            thread->join();
        // A failed save is told before the requested screen opens; answerSaveError then goes on to
        // m_targetState.
        if (engine.getSaveFileError())
            stateTransition(SAVE_ERROR);
        else
            stateTransitionFade(m_targetState);
        return;
    }
    std::lock_guard<std::mutex> lock(m_threadLock);
    // A thread is started only if none is held, the control is not on pause or stop, steps remain
    // and no fade runs. Otherwise the frame sleeps, leaving the processor to the loader.
    if (!m_loaderThread && m_loaderControl.load() == SceneLoader::RUN &&
        m_loadingStep.load() <= LOAD_ACHIEVEMENTS && !engine.isFading()) {
        m_loaderThread = new midp::Thread(this);
        m_loaderThread->start();
    } else {
        engine.getFrameClock().sleep(SceneLoader::FRAME_SLEEP_MS);
    }
}

// Body of the loading thread. The control is looked at between steps, so a pause or a stop takes
// effect once the current step has ended and does not cut it short.
void SceneMenu::run() {
    SceneLoader::run(m_loaderControl, [this] { updateLoadingState(); });
}

void SceneMenu::updateLoadingState() {
    // The loading steps in order: what each loads and how far the loading marker then stands.
    // The last stops the loader and hands the scene to the frame thread.
    struct Row {
        int state = 0;
        // May be null: the first step loads nothing and only sets the marker.
        void (SceneMenu::*load)() = nullptr;
        int marker = 0;
    };
    using P = SceneMenu;
    // Indexed by step number, which is why slot 0 is filled although no step uses it. The marker
    // goes through 0, 20, 50 and 100 as the steps complete.
    static constexpr Row ROWS[LOAD_DONE] = {
        {.state = 0},  // no step of that number
        {.state = LOAD_BEGIN, .marker = 0},
        {.state = LOAD_QUADS, .load = &P::loadMenuQuads, .marker = 20},
        {.state = LOAD_CITYSCAPE, .load = &P::buildCityscape, .marker = 50},
        {.state = LOAD_ACHIEVEMENTS, .load = &P::precacheAchievementsWindow, .marker = 100},
    };
    static_assert(rowsInStateOrder(ROWS));
    int const step = m_loadingStep.load();
    // The lower bound keeps the filler row from being run as a step. A step without a row stops
    // the thread and does not report a finish.
    Row const* row = step >= LOAD_BEGIN ? rowOfState(ROWS, step) : nullptr;
    if (!row) {
        m_loaderControl.store(SceneLoader::STOP);
        return;
    }
    if (row->load)
        (this->*row->load)();
    // Follows from the numbering: LOAD_DONE is one past the last step. A step added at the end
    // therefore also needs the starting condition in updateLoading extended, since that names
    // LOAD_ACHIEVEMENTS.
    bool const last = step + 1 == LOAD_DONE;
    // Stored before the finish is reported, so that the loop in run ends as soon as this call
    // returns and the frame thread's join does not wait for long.
    if (last)
        m_loaderControl.store(SceneLoader::STOP);
    setLoadingMarker(row->marker);
    // The step moves on before the finish flag is raised. The flag must stay the last thing
    // written, as the frame thread goes on to join the thread and use its results once it sees it.
    m_loadingStep.store(step + 1);
    // The frame thread joins and releases the thread: the scene must outlive it.
    if (last)
        m_loadingFinished.store(true);
}

void SceneMenu::loadMenuQuads() {
    m_engine->getQuadManager()->loadQuads(quadgroups::MENU_SCENE);
}

// Runs on the loading thread at the start, and on the frame thread from answerLanguage to rebuild
// the window in the new language. The old window is destroyed first; without the hook the scene
// keeps none.
void SceneMenu::precacheAchievementsWindow() {
    m_achievementsWindow.reset();
    if (!g_hooks.makeAchievementWindow)
        return;
    m_achievementsWindow.reset(g_hooks.makeAchievementWindow());
    // The scene owns this window and shows it repeatedly. If closing deleted it, the next visit to
    // ACHIEVEMENTS would push a dead pointer.
    if (m_achievementsWindow)
        m_achievementsWindow->setDeleteOnClosed(false);
}

// Runs on the loading thread. The LOADING row neither moves nor draws the cityscape, so the frame
// thread does not touch these objects until the loader has been joined. Without assets the world
// stays empty and the picture is plain white.
void SceneMenu::buildCityscape() {
    AppEngine& engine = *m_engine;
    M3GAssets* assets = AppEngine::getM3GAssets();
    midp::ReferenceCountedPointer<m3g::World> world(new m3g::World());
    midp::ReferenceCountedPointer<m3g::Camera> camera(new m3g::Camera());
    // The ratio is height over width because the camera is later rolled by a quarter turn: a
    // screen of 480 by 320 gives 320 / 480, about 0.67. The lower limit of 1 avoids dividing by a
    // width of zero.
    camera->setPerspective(
        CITY_FIELD_OF_VIEW,
        static_cast<float>(engine.getHeight()) / static_cast<float>(std::max(engine.getWidth(), 1)),
        CITY_NEAR, CITY_FAR);
    world->addChild(camera);
    // M3G renders a world through its active camera, which has to be part of the same scene graph;
    // hence the camera is added as a child first.
    world->setActiveCamera(camera);
    midp::ReferenceCountedPointer<m3g::Background> background(new m3g::Background());
    // Each rendering of the world starts by clearing colour to opaque white and clearing depth, so
    // the cityscape has to be drawn before anything else in a frame.
    background->setColorClearEnable(true);
    background->setColor(static_cast<int>(0xFFFFFFFF));
    background->setDepthClearEnable(true);
    world->setBackground(background);
    if (assets) {
        if (m3g::Node* city = assets->loadModel(assetmodels::MENU_CITY, ASSET_CACHE))
            M3GAssets::addNode(world, city);
    }
    m_cameraTransform = new m3g::Transform();
    // Two nodes give the camera's position and the point it looks at. Only their translations are
    // read, and a missing node counts as the origin.
    m_eyeNode = assets ? assets->loadNodeCached(assetnodes::MENU_EYE, ASSET_CACHE) : nullptr;
    m_targetNode = assets ? assets->loadNodeCached(assetnodes::MENU_TARGET, ASSET_CACHE) : nullptr;
    m_eyePlayer = new AnimPlayer3D(*engine.getAnimationManager3D());
    m_eyePlayer->setNode(m_eyeNode);
    // Both players loop the same clip from its start and are moved by the same amounts. Eye and
    // target must stay at the same time of the path, or the camera would look at the wrong spot.
    m_eyePlayer->startAnim(clips3d::MENU_CAMERA, AnimPlayer3D::RESTART | AnimPlayer3D::LOOP);
    m_targetPlayer = new AnimPlayer3D(*engine.getAnimationManager3D());
    m_targetPlayer->setNode(m_targetNode);
    m_targetPlayer->startAnim(clips3d::MENU_CAMERA, AnimPlayer3D::RESTART | AnimPlayer3D::LOOP);
    m_camera = camera;
    m_world = world;
}

// ---------------------------------------------------------------------------------------------
// The cityscape

void SceneMenu::updateCityscape(int dt) {
    // Does nothing until everything the loader builds is there, so the states may call it without
    // a test of their own.
    if (!m_world || !m_camera || !m_eyePlayer || !m_targetPlayer)
        return;
    // During a jump the path stands still and only the progress falls: with dt 40 it drops by 0.08
    // a frame, so the thirteenth frame ends the jump. That frame already takes its view from the
    // path.
    if (m_jerking) {
        m_jerkProgress -= static_cast<float>(dt) * JERK_SPEED;
        if (m_jerkProgress <= 0)
            m_jerking = false;
    } else {
        // Whole numbers only: dt 40 advances the path by 10, dt 43 also by 10, as the shift drops
        // the remainder.
        m_eyePlayer->updateAnim(dt >> CAMERA_PATH_SHIFT);
        m_targetPlayer->updateAnim(dt >> CAMERA_PATH_SHIFT);
    }
    m3g::Transform& t = *m_cameraTransform;
    if (m_jerking) {
        // p is the weight of the start and q that of the end. Angles are blended as plain numbers:
        // a yaw going from 20 to 60 stands at 0.25 * 20 + 0.75 * 60 = 50 when p is 0.25.
        float const p = m_jerkProgress;
        float const q = 1 - p;
        t.setIdentity();
        t.postTranslate(m_jumpStart.x * p + m_jumpEnd.x * q, m_jumpStart.y * p + m_jumpEnd.y * q,
                        m_jumpStart.z * p + m_jumpEnd.z * q);
        t.postRotate(p * m_jumpStartYaw + q * m_jumpEndYaw, 0, 1, 0);
        t.postRotate(p * m_jumpStartPitch + q * m_jumpEndPitch, 1, 0, 0);
    } else {
        float eye[3] = {0, 0, 0};
        float target[3] = {0, 0, 0};
        if (m_eyeNode)
            m_eyeNode->getTranslation(eye);
        if (m_targetNode)
            m_targetNode->getTranslation(target);
        GameCamera::createLookAtTransform(&t, eye[0], eye[1], eye[2], target[0], target[1],
                                          target[2], 0, 1, 0);
    }
    // Applied after the view is set, on either branch, so that it rolls the camera about its own
    // line of sight and does not change where it looks.
    t.postRotate(LANDSCAPE_TURN, 0, 0, 1);
    m_camera->setTransform(&t);
}

// Reads the camera's position and angles at time t of the path. It does so by moving both players
// to t and leaves them there, so the order of calls matters to the caller. Without players it
// returns zeros.
void SceneMenu::calculateCameraOrientationAtTime(int t, MathVector& position, float& yaw,
                                                 float& pitch) {
    position = MathVector();
    yaw = 0;
    pitch = 0;
    if (!m_eyePlayer || !m_targetPlayer)
        return;
    m_eyePlayer->setAnimTime(t);
    m_targetPlayer->setAnimTime(t);
    float eye[3] = {0, 0, 0};
    float target[3] = {0, 0, 0};
    if (m_eyeNode)
        m_eyeNode->getTranslation(eye);
    if (m_targetNode)
        m_targetNode->getTranslation(target);
    position = MathVector(eye[0], eye[1], eye[2]);
    MathTrig::convertLookVectorToEulerRotationsDeg(target[0] - eye[0], target[1] - eye[1],
                                                   target[2] - eye[2], yaw, pitch);
}

// Starts a quick swing to another point of the camera path, which marks a change of menu that has
// no fade. A call during a jump is ignored, so the running one is finished first.
void SceneMenu::jerkCityscape() {
    if (m_jerking || !m_eyePlayer)
        return;
    int const t0 = m_eyePlayer->getAnimTime();
    int const duration = m_eyePlayer->getAnimDuration();
    // An empty path has nowhere to jump to, and the remainder below would divide by zero.
    if (duration <= 0)
        return;
    int const r = m_engine->rand(duration >> 1);
    // A quarter of the path is added before the random part, so that the jump does not end next to
    // where it began. The remainder wraps past the end: with duration 8000, t0 6000 and r 1000, t1
    // is 9000 % 8000 = 1000.
    int const t1 = (t0 + (duration >> 2) + r) % duration;
    m_jerking = true;
    m_jerkProgress = 1.0f;
    calculateCameraOrientationAtTime(t0, m_jumpStart, m_jumpStartYaw, m_jumpStartPitch);
    // Must be the second of the two calls: it leaves both players at t1, which is where the path
    // goes on when the jump is over. In the other order the view would snap back to t0.
    calculateCameraOrientationAtTime(t1, m_jumpEnd, m_jumpEndYaw, m_jumpEndPitch);
}

// The 3D target is bound to the same graphics object that the row's render draws on afterwards, so
// it has to be released before this returns.
void SceneMenu::renderCityscape(midp::Graphics* g) {
    if (!m_world)
        return;
    m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
    g3d->bindTarget(g);
    g3d->setViewport(0, 0, m_engine->getWidth(), m_engine->getHeight());
    g3d->render(m_world);
    g3d->releaseTarget();
}

// ---------------------------------------------------------------------------------------------
// Title, intro and main menu

void SceneMenu::initTitle() {
    ADManager* ads = ADManager::GetInstance();
    ads->OpenMultiPlayer(false);
    ads->ShowADInterstitial(false);
    // The title sets ownPlacement so that this happens here, after the first ad calls and before
    // NeedHideBanner, instead of ahead of the entry.
    placeBannerAndCorvid(stateRow(m_currentState));
    ads->NeedHideBanner();
    m_engine->getQuadManager()->setGroupVisible(quadgroups::TITLE, true);
    m_engine->startFadeIn(false);
}

// The row waits for the fade, so the first call comes when the title is fully shown. Until then
// neither the prompt is drawn nor a tap accepted.
void SceneMenu::enableTitleTap(int /*dt*/) {
    m_titleTapEnabled = true;
}

void SceneMenu::deinitTitle() {
    m_engine->getQuadManager()->setGroupVisible(quadgroups::TITLE, false);
}

void SceneMenu::renderTitle(midp::Graphics* g) {
    m_engine->getQuadManager()->render(g);
    if (m_titleTapEnabled) {
        m_engine->getTextManager()->drawString(
            g, S::PROMPT_TAP_TO_CONTINUE, fonts::HEADING, m_engine->getWidth() / 2,
            m_engine->getHeight() - TITLE_PROMPT_RISE, ANCHOR_BASELINE_CENTRE);
    }
}

void SceneMenu::releaseTitle(int /*x*/, int /*y*/) {
    // The test of m_nextState stops a second tap, made while the title is fading out, from
    // starting the fade again.
    if (m_titleTapEnabled && m_nextState != MAIN_MENU)
        stateTransitionFade(MAIN_MENU);
}

void SceneMenu::initGameIntro() {
    QuadManager* quads = m_engine->getQuadManager();
    quads->setGroupVisible(quadgroups::INTRO, true);
    // Plays only up to the key where the intro waits. releaseGameIntro plays the rest.
    quads->playAnimAcross(quadanims::INTRO, AnimPlayerQuad::FLAG_RESTART, INTRO_FIRST_KEY,
                          INTRO_TAP_KEY);
    // On a screen 480 wide the text wraps at 440; it is drawn from x = 40, so its lines end at the
    // right edge at the latest.
    m_introText.wrapString(S::INTRO_TEXT, fonts::INTRO, m_engine->getWidth() - INTRO_MARGIN);
    m_engine->startFadeIn(true);
}

// Passes its own phases: it becomes active when the fade-in is complete, runs the animation to its
// last key, fades out to white, and starts the game when the screen is fully white.
void SceneMenu::updateGameIntro(int dt) {
    AppEngine& engine = *m_engine;
    QuadManager* quads = engine.getQuadManager();
    if (m_phase == PHASE_ENTERING) {
        if (engine.isFadedIn())
            stateActivate();
    } else if (m_phase == PHASE_ACTIVE) {
        if (quads->getAnimCurrentFrameIndex(quadanims::INTRO) == INTRO_LAST_KEY &&
            !quads->isAnimating(quadanims::INTRO)) {
            engine.startFadeOut(false, 0xFFFFFF);
            // The phase is set by hand, with no target recorded yet. The branch below picks the
            // target when the fade is complete.
            m_phase = PHASE_LEAVING;
        } else {
            quads->updateAnim(quadanims::INTRO, dt);
        }
    } else if (engine.isFadedOut()) {
        TallyManager::getInstance()->trackNewGame();
        if (LevelData* levels = AppEngine::getLevelData()) {
            // On this route the old progress is wiped only when the intro is over, not when it
            // begins. Play then starts at the first tutorial level.
            levels->resetLevelData();
            levels->setCurrentLevelByIndex(LevelData::MODE_STORY, TUTORIAL_LEVEL);
        }
        stateTransition(TO_GAME);
        // The screen is already faded out, so the leaving phase is skipped; waiting another frame
        // would bring this branch round again and count a second new game.
        stateDeactivate();
    }
}

void SceneMenu::renderGameIntro(midp::Graphics* g) {
    AppEngine& engine = *m_engine;
    QuadManager* quads = engine.getQuadManager();
    TextManager* text = engine.getTextManager();
    quads->render(g);
    m_introText.draw(g, INTRO_MARGIN, 80, ANCHOR_BASELINE_LEFT);
    // The captions stand in the middle of the screen: left-aligned at 280 and 310 they sat about
    // x = 400, off the centre of the landscape screen.
    int const middle = engine.getWidth() / 2;
    text->drawString(g, S::INTRO_CAPTION_1, fonts::INTRO, middle, 360, ANCHOR_BASELINE_CENTRE);
    text->drawString(g, S::INTRO_CAPTION_2, fonts::INTRO, middle, 400, ANCHOR_BASELINE_CENTRE);
    quads->render(g, INTRO_SCOPE);
    // The animation at rest before its last key means that it waits for a tap, so the prompt shows
    // only then.
    if (quads->getAnimCurrentFrameIndex(quadanims::INTRO) != INTRO_LAST_KEY &&
        !quads->isAnimating(quadanims::INTRO)) {
        // The text starts at y = 80, so 90 plus its height puts the prompt just beneath it: a text
        // 60 high gives y = 150.
        text->drawString(g, S::PROMPT_TAP_TO_CONTINUE, fonts::INTRO_PROMPT, engine.getWidth() - 50,
                         m_introText.getWrappedTextHeight() + 90, ANCHOR_TOP_RIGHT);
    }
}

void SceneMenu::deinitGameIntro() {
    m_engine->getQuadManager()->setGroupVisible(quadgroups::INTRO, false);
}

// A tap counts only while the animation rests at the tap key. During either part, and at the end,
// it is ignored, so the intro cannot be skipped by tapping early.
void SceneMenu::releaseGameIntro(int /*x*/, int /*y*/) {
    QuadManager* quads = m_engine->getQuadManager();
    if (!quads->isAnimating(quadanims::INTRO) &&
        quads->getAnimCurrentFrameIndex(quadanims::INTRO) == INTRO_TAP_KEY)
        quads->playAnimAcross(quadanims::INTRO, AnimPlayerQuad::FLAG_RESTART, INTRO_TAP_KEY,
                              INTRO_LAST_KEY);
}

void SceneMenu::initMainMenu() {
    AppEngine& engine = *m_engine;
    ADManager* ads = ADManager::GetInstance();
    StateRow const& row = stateRow(m_currentState);
    ads->OpenMultiPlayer(false);
    // Placed first for the plain menu; a reopened ribbon hides it again further down.
    ads->SetADBannerPosition(row.banner);
    m_mainMenu.create();
    MenuMainSubMenu* play = m_mainMenu.getSubMenu(MenuMain::PLAY_RIBBON);
    // Room for the longest ribbon. Items are then added as the player's progress allows: without
    // level data only new game and multiplayer are listed.
    play->create(PLAY_ITEMS, S::MENU_PLAY);
    play->append(S::MENU_NEW_GAME);
    if (LevelData* levels = AppEngine::getLevelData()) {
        if (levels->getNumUnlockedLevels() != 0)
            play->append(S::MENU_LEVEL_SELECT);
        // A result of -1 means that there is no level to continue with.
        if (levels->calcNextContinueLevel() != -1)
            play->append(S::MENU_CONTINUE);
        if (levels->isStoryLevelComplete())
            play->append(S::MENU_SPEED_RUN);
    }
    play->append(S::MENU_MULTIPLAYER);
    m_mainMenu.wrapStrings(true);
    m_mainMenu.reset();
    // Coming back from a screen opens the ribbon and item that led to it, as recorded by
    // processMenuSelect and updateMainMenu. An open ribbon goes without the banner.
    if (m_reopenRibbon != NO_RIBBON) {
        m_mainMenu.setSubMenuOpen(m_reopenRibbon, m_reopenItem);
        ads->HideADBanner();
    }
    engine.getQuadManager()->setGroupVisible(quadgroups::MENU_RIBBONS, true);
    startTickers();
    // The logo shows unless a ribbon the menu reopens hid it.
    if (!m_mainMenu.isCorvidHidden())
        qk::QKTallyManager::getInstance()->showCorvid(row.corvid);
}

void SceneMenu::updateMainMenu(int dt) {
    AppEngine& engine = *m_engine;
    // Comes before anything else and in every phase, so a waiting challenge also overrides a
    // change already under way. The leaving phase is skipped by calling stateDeactivate directly.
    if (engine.getPendingChallengeCount() >= 1) {
        stateTransition(PENDING_CHALLENGES);
        stateDeactivate();
        return;
    }
    // Runs before the phases are looked at, so the ribbons go on moving during the fades.
    m_mainMenu.update(dt);
    if (m_phase == PHASE_ENTERING) {
        if (!engine.isFading())
            stateActivate();
        return;
    }
    if (m_phase == PHASE_LEAVING) {
        if (!engine.isFading())
            stateDeactivate();
        return;
    }
    // A selection made during a fade is not acted on until the fade has ended.
    if (!engine.isFading() && m_mainMenu.isItemSelected())
        processMenuSelect();
    if (MenuMainSubMenu* ribbon = m_mainMenu.getSelectedSubMenu()) {
        // Keeps the open ribbon on record frame by frame, so that the menu comes back as it was
        // even when it is left by something other than a selection, such as a received challenge.
        if (ribbon->isActive() || ribbon->isAnimating()) {
            m_reopenRibbon = m_mainMenu.getSelectionIndex();
            m_reopenItem = ribbon->getSelectedIndex();
        }
    }
    updateTickers(dt);
}

// The menu is drawn first and the ticker texts over it. Positions are kept as fractions and cut to
// whole pixels only here.
void SceneMenu::renderMainMenu(midp::Graphics* g) {
    m_mainMenu.render(g);
    if (m_tickerIndex == NO_TICKER)
        return;
    qk::QKTallyManager* sdk = qk::QKTallyManager::getInstance();
    int const count = sdk->getTickerCount();
    // Leaves before the remainder below could divide by zero.
    if (count <= 0)
        return;
    TextManager* text = m_engine->getTextManager();
    midp::ReferenceCountedPointer<midp::String> const current(sdk->getTickerString(m_tickerIndex));
    // With a single ticker the next one is the same, (0 + 1) % 1 = 0, so the text follows itself.
    midp::ReferenceCountedPointer<midp::String> const next(
        sdk->getTickerString((m_tickerIndex + 1) % count));
    if (current)
        text->drawString(g, current, fonts::TICKER, static_cast<int>(m_tickerX), TICKER_Y,
                         ANCHOR_LEFT_TOP);
    if (next)
        text->drawString(g, next, fonts::TICKER, static_cast<int>(m_nextTickerX), TICKER_Y,
                         ANCHOR_LEFT_TOP);
}

// Called on entry and then from updateTickers in each active frame while there is nothing to show,
// so tickers that arrive late still start.
void SceneMenu::startTickers() {
    qk::QKTallyManager* sdk = qk::QKTallyManager::getInstance();
    if (sdk->getTickerCount() == 0) {
        m_tickerIndex = NO_TICKER;
        return;
    }
    int const width = m_engine->getWidth();
    TextManager* text = m_engine->getTextManager();
    m_tickerIndex = 0;
    // On a screen 480 wide the gap is 380. The first text starts just off the right edge at 480;
    // if it is 200 wide, the second starts at 480 + 200 + 380 = 1060.
    m_tickerGap = width - TICKER_GAP_SHORT;
    m_tickerX = static_cast<float>(width);
    // The text and the link of one ticker, read together.
    qk::QKTallyManager::TickerParts const first = sdk->getTicker(0);
    int const firstWidth = first.text ? text->getStringWidth(first.text, fonts::TICKER) : 0;
    m_nextTickerX = static_cast<float>(width + firstWidth + m_tickerGap);
    // The link kept here belongs to the leading ticker, the one a tap opens, and has to change
    // together with m_tickerIndex.
    m_tickerURL = first.url;
    QuadManager* quads = m_engine->getQuadManager();
    quads->setGroupVisible(quadgroups::TICKER, true);
    quads->setMeshVisible(quadmeshes::TICKER, true);
}

void SceneMenu::updateTickers(int dt) {
    if (m_tickerIndex == NO_TICKER) {
        startTickers();
        return;
    }
    qk::QKTallyManager* sdk = qk::QKTallyManager::getInstance();
    int const count = sdk->getTickerCount();
    if (count <= 0) {
        m_tickerIndex = NO_TICKER;
        return;
    }
    float const step = static_cast<float>(dt) * TICKER_SPEED;
    m_tickerX -= step;
    m_nextTickerX -= step;
    TextManager* text = m_engine->getTextManager();
    midp::ReferenceCountedPointer<midp::String> const current(sdk->getTickerString(m_tickerIndex));
    int const currentWidth = current ? text->getStringWidth(current, fonts::TICKER) : 0;
    // Once the leading text has passed the left edge completely, the next takes over its role
    // without moving. With a width of 200 and a gap of 380, the first at -201 has the second at
    // 379; if that one is 100 wide, the new next starts at 379 + 100 + 380 = 859.
    if (m_tickerX < static_cast<float>(-currentWidth)) {
        m_tickerX = m_nextTickerX;
        m_tickerIndex = (m_tickerIndex + 1) % count;
        qk::QKTallyManager::TickerParts const now = sdk->getTicker(m_tickerIndex);
        int const nowWidth = now.text ? text->getStringWidth(now.text, fonts::TICKER) : 0;
        m_nextTickerX = m_tickerX + static_cast<float>(nowWidth + m_tickerGap);
        m_tickerURL = now.url;
    }
}

void SceneMenu::deinitMainMenu() {
    QuadManager* quads = m_engine->getQuadManager();
    quads->setGroupVisible(quadgroups::MENU_RIBBONS, false);
    quads->setGroupVisible(quadgroups::TICKER, false);
}

void SceneMenu::pressMainMenu(int x, int y) {
    m_mainMenu.pointerPressed(x, y, m_engine->getWidth());
}

void SceneMenu::dragMainMenu(int x, int y) {
    m_mainMenu.pointerDragged(x, y, m_engine->getWidth());
}

void SceneMenu::releaseMainMenu(int x, int y) {
    // The menu reports by its result whether the release should be marked by a camera jump.
    if (m_mainMenu.pointerReleased(x, y, m_engine->getWidth()))
        jerkCityscape();
    // The whole band at the top counts as the ticker, wherever its text happens to stand. The menu
    // has seen the same release already.
    if (y <= MenuMain::TICKER_TAP_HEIGHT && m_tickerIndex != NO_TICKER) {
        qk::QKTallyManager::getInstance()->logEvent(qk::QKTallyManager::EVENT_TICKER_TAPPED);
        openUrl(m_tickerURL);
    }
}

// Acts on the chosen item, recognised by the id of its text, and first records ribbon and item for
// the way back. Changes without a fade are marked by a camera jump, while faded ones need none.
void SceneMenu::processMenuSelect() {
    MenuMainSubMenu* ribbon = m_mainMenu.getSelectedSubMenu();
    if (!ribbon)
        return;
    m_reopenRibbon = m_mainMenu.getSelectionIndex();
    m_reopenItem = ribbon->getSelectedIndex();
    TallyManager* tally = TallyManager::getInstance();
    LevelData* levels = AppEngine::getLevelData();
    switch (ribbon->getSelectedItem()) {
        case S::MENU_NEW_GAME:
            // The question is asked only when there is progress to lose; otherwise the intro
            // starts right away.
            stateTransition(levels && levels->getNumUnlockedLevels() != 0 ? NEW_GAME_CONF
                                                                          : GAME_INTRO);
            break;
        case S::MENU_LEVEL_SELECT:
            stateTransitionFade(LEVEL_SELECT_STORY);
            break;
        case S::MENU_CONTINUE:
            tally->trackContinueGame();
            // The item is on the ribbon only if calcNextContinueLevel had an answer when the menu
            // was entered, so the index is not tested again.
            if (levels)
                levels->setCurrentLevelByIndex(LevelData::MODE_STORY,
                                               levels->calcNextContinueLevel());
            stateTransitionFade(TO_GAME);
            break;
        case S::MENU_SPEED_RUN:
            stateTransitionFade(LEVEL_SELECT_SPEEDRUN);
            break;
        case S::MENU_MULTIPLAYER:
            stateTransitionFade(LEVEL_SELECT_MULTIPLAYER);
            break;
        case S::MENU_SOUND:
            tally->trackOptionsSound();
            stateTransition(SOUND_OPTIONS);
            jerkCityscape();
            break;
        case S::MENU_GAME_OPTIONS:
            stateTransition(GAME_OPTIONS);
            jerkCityscape();
            break;
        case S::MENU_LANGUAGE:
            stateTransition(LANGUAGE);
            jerkCityscape();
            break;
        case S::MENU_ACHIEVEMENTS:
            tally->trackViewBadges();
            stateTransition(ACHIEVEMENTS);
            jerkCityscape();
            break;
        case S::MENU_UNLOCKABLES:
            stateTransition(UNLOCKABLES);
            jerkCityscape();
            break;
        case S::MENU_LEADERBOARDS:
            stateTransition(LEADERBOARD);
            jerkCityscape();
            break;
        case S::MENU_MUSIC:
            tally->trackSelectMediaPicker();
            // No jump here, because the picker's state does not draw the cityscape.
            stateTransition(MEDIA_PICKER);
            break;
        case S::MENU_HELP:
            stateTransition(HELP);
            jerkCityscape();
            break;
        case S::MENU_ABOUT:
            stateTransition(ABOUT_MENU);
            jerkCityscape();
            break;
        case S::MENU_BACK:
            // Returns to the top of the menu within the same state; no transition is involved.
            m_mainMenu.reset();
            jerkCityscape();
            break;
        default:
            break;
    }
    playSound(soundevents::SELECT);
}

// Wipes the progress and starts the story at level index 0 with the tutorial or 2 without it. The
// fade begins here, and the tutorial question's own update waits until it is complete.
void SceneMenu::startNewGame(bool playTutorial) {
    TallyManager::getInstance()->trackNewGame();
    if (LevelData* levels = AppEngine::getLevelData()) {
        levels->resetLevelData();
        levels->setCurrentLevelByIndex(LevelData::MODE_STORY,
                                       playTutorial ? TUTORIAL_LEVEL : FIRST_LEVEL_AFTER_TUTORIAL);
    }
    stateTransitionFade(TO_GAME);
}

// ---------------------------------------------------------------------------------------------
// The window-driven screens

void SceneMenu::initLevelSelect() {
    // A second pointer to the window in m_stateWindow. It must be dropped when the window answers,
    // because the store deletes closed windows.
    m_levelSelectWindow = openStateWindow();
}

void SceneMenu::initSoundOptions() {
    // Kept so that applySoundLevels can read the sliders while the window is open.
    m_soundOptionsWindow = openStateWindow();
}

void SceneMenu::initGameOptions() {
    m_gameOptionsWindow = openStateWindow();
}

void SceneMenu::initAchievements() {
    // Leaves m_stateWindow null, and the first poll then goes back to the main menu.
    if (!m_achievementsWindow)
        return;
    // The same window is shown again and still carries the closed mark from its last use, so that
    // is removed before it is pushed. The store gets a plain pointer; the scene remains the owner.
    m_achievementsWindow->clearClosed();
    m_engine->getWindowStore()->pushWindow(m_achievementsWindow.get());
    m_stateWindow = m_achievementsWindow.get();
}

void SceneMenu::initAboutMenu() {
    // ABOUT and the web and sharing questions come back here without the menu window having
    // answered, so it still exists and is only made visible again. A new one is opened when the
    // pointer has been dropped.
    if (m_aboutMenuWindow && g_hooks.setAboutMenuHidden)
        g_hooks.setAboutMenuHidden(m_aboutMenuWindow, false);
    else
        m_aboutMenuWindow = openStateWindow();
    // Needed for the first branch, which does not pass through openStateWindow; without it
    // pollWindow would take the state for one with no window and go back at once.
    m_stateWindow = m_aboutMenuWindow;
}

void SceneMenu::initAbout() {
    TallyManager::getInstance()->trackViewAbout();
    openStateWindow();
}

// Hands over to the SDK's own screen and is back in the main menu before this entry returns, so
// MORE_GAMES is not current for even one frame.
void SceneMenu::initMoreGames() {
    qk::QKTallyManager::getInstance()->showMoreGames();
    stateTransition(MAIN_MENU);
    stateDeactivate();
}

void SceneMenu::initShareDataEnabled() {
    // The setting takes effect on entry, that is, once the question before has been accepted. The
    // window that opens only confirms it.
    TallyManager::getInstance()->setEnabled(true);
    openStateWindow();
}

void SceneMenu::initShareDataDisabled() {
    TallyManager::getInstance()->setEnabled(false);
    openStateWindow();
}

void SceneMenu::initGameCompleteResults() {
    if (AchievementData* achievements = AppEngine::getAchievementData())
        achievements->registerGameEnd();
    openStateWindow();
}

void SceneMenu::initSaveError() {
    // Told once: the saves that fail after this say nothing more.
    m_engine->setSaveFileErrorTold();
    openStateWindow();
}

// The row passes its own phases, so this is polled from the first frame and ends the game as soon
// as no fade is running.
void SceneMenu::updateExit(int /*dt*/) {
    if (!m_engine->isFading())
        m_engine->endGame();
}

void SceneMenu::changeToGame(int /*dt*/) {
    m_engine->changeScene(SCENE_GAME);
}

// Passes its own phases so that leaving waits for a complete fade-out, while entering does not
// wait for a fade.
void SceneMenu::updateTutorialConf(int dt) {
    AppEngine& engine = *m_engine;
    if (m_phase == PHASE_ENTERING) {
        stateActivate();
    } else if (m_phase == PHASE_LEAVING) {
        if (engine.isFadedOut())
            stateDeactivate();
    } else {
        updateCityscape(dt);
        // A screen already faded out while the question is still active leads on to the intro
        // without an answer.
        if (engine.isFadedOut())
            stateTransition(GAME_INTRO);
        else
            pollWindow(dt);
    }
}

void SceneMenu::updateGameCompleteResults(int dt) {
    // Never activated: the results answer in the entering phase.
    if (m_phase == PHASE_LEAVING) {
        // Holds the results on screen until the fade to the main menu is complete.
        if (m_engine->isFadedOut())
            stateDeactivate();
    } else {
        pollWindow(dt);
    }
}

void SceneMenu::returnToMainMenu(int /*dt*/) {
    // Nothing to show after a failed launch: back to the main menu.
    stateTransition(MAIN_MENU);
}

// Used as an exit action, so the settings are stored whichever way the options screen is left.
void SceneMenu::saveSettings() {
    m_engine->saveRMSAppSettings();
}

// The spinner belongs to the window store rather than to the leaderboard, so leaving the screen
// would not end it.
void SceneMenu::deinitLeaderboard() {
    UI::NetworkWaitEffect* spinner = m_engine->getWindowStore()->getNetworkWaitEffect();
    if (spinner->isAnimating())
        spinner->hardStop();
}

// The about text is set up anew on the way out, when the language has been chosen.
void SceneMenu::deinitLanguage() {
    m_engine->initAboutString();
}

void SceneMenu::answerBack(UI::WindowResult /*result*/) {
    processMenuBack();
}

void SceneMenu::answerLevelSelect(UI::WindowResult /*result*/) {
    m_levelSelectWindow = nullptr;
    processMenuBack();
}

void SceneMenu::answerSoundOptions(UI::WindowResult /*result*/) {
    // Must be dropped here: applySoundLevels runs later in the same frame and reads through this
    // pointer, while the store deletes the closed window.
    m_soundOptionsWindow = nullptr;
    processMenuBack();
}

void SceneMenu::answerGameOptions(UI::WindowResult /*result*/) {
    m_gameOptionsWindow = nullptr;
    processMenuBack();
    m_engine->saveGameOptions();
}

void SceneMenu::answerAboutMenu(UI::WindowResult /*result*/) {
    // With the pointer gone, the next visit opens a new window instead of trying to show the
    // closed one.
    m_aboutMenuWindow = nullptr;
    m_engine->saveGameOptions();
    processMenuBack();
}

void SceneMenu::answerLanguage(UI::WindowResult /*result*/) {
    // The loading screens and the kept achievements window hold texts wrapped in the language
    // just left.
    m_engine->freeLoadingScreens();
    m_engine->loadLoadingScreens();
    precacheAchievementsWindow();
    processMenuBack();
    m_engine->saveGameOptions();
}

// The leaderboard replaces the waiting window in the same frame, with no leaving phase between
// them.
void SceneMenu::answerPleaseWait(UI::WindowResult /*result*/) {
    stateTransition(LEADERBOARD);
    stateDeactivate();
}

void SceneMenu::answerGameCompleteResults(UI::WindowResult /*result*/) {
    stateTransitionFade(MAIN_MENU);
}

void SceneMenu::answerNoStorage(UI::WindowResult /*result*/) {
    stateTransition(TITLE);
    stateDeactivate();
}

void SceneMenu::answerSaveError(UI::WindowResult /*result*/) {
    // Resumes the way to the screen that start was asked for, which the notice had put off.
    stateTransitionFade(m_targetState);
}

void SceneMenu::answerExitToBrowser(UI::WindowResult result) {
    // Only the accepting button opens the page. The menu changes state in either case, so the
    // player finds the about menu again on returning from the browser.
    if (result == Confirmation::LEFT_RESULT) {
        midp::ReferenceCountedPointer<midp::String> const url(
            m_engine->getTextManager()->getString(stateRow(m_currentState).link));
        openUrl(url);
    }
    answerQuestion(result);
}

void SceneMenu::answerQuestion(UI::WindowResult result) {
    StateRow const& row = stateRow(m_currentState);
    stateTransition(result == Confirmation::LEFT_RESULT ? row.onAccept : row.onDecline);
}

// Both answers start a new game; declining only skips the tutorial levels.
void SceneMenu::answerTutorialConf(UI::WindowResult result) {
    startNewGame(result == Confirmation::LEFT_RESULT);
}

void SceneMenu::answerChallengeConf(UI::WindowResult result) {
    // The leaderboard that led here closes with its own result as the question opens: only the
    // question's answers count.
    if (result == Confirmation::LEFT_RESULT)
        stateTransitionFade(TO_GAME);
    else if (result == Confirmation::RIGHT_RESULT)
        stateTransition(LEADERBOARD);
}

void SceneMenu::answerPendingChallenge(UI::WindowResult result) {
    // The window that answered has closed and is gone with the store's closed windows; its
    // challenge is still the front of the queue, which it was made from.
    AppEngine& engine = *m_engine;
    // Dismissing empties the whole queue, skipping removes the front challenge only, and accepting
    // launches it. Other results are ignored and leave the scene's pointer alone.
    if (result == PendingWindow::DISMISS_RESULT) {
        m_pendingChallengeWindow = nullptr;
        engine.clearPendingChallenges();
        stateTransition(MAIN_MENU);
    } else if (result == PendingWindow::SKIP_RESULT) {
        m_pendingChallengeWindow = nullptr;
        engine.popPendingChallenge();
        // The next question is opened by hand because the state stays the same, and
        // stateTransition does nothing for the current state.
        if (engine.getPendingChallengeCount() > 0)
            setupNextPendingChallengeNotification();
        else
            stateTransition(MAIN_MENU);
    } else if (result == PendingWindow::ACCEPT_RESULT) {
        m_pendingChallengeWindow = nullptr;
        // The id is copied out before the pop, which removes the entry it is read from.
        std::string id = engine.getNextPendingChallenge().challengeId;
        engine.popPendingChallenge();
        engine.setChallengeID(std::move(id));
        stateTransition(LAUNCHING_CHALLENGE);
    }
}

// ---------------------------------------------------------------------------------------------
// Sound options and the music picker

void SceneMenu::updateSoundOptions(int dt) {
    // The store deletes a closed window in the frame that reports its result: the result is
    // taken (dropping the scene's pointer) before the levels are read.
    pollWindow(dt);
    applySoundLevels();
}

// Takes the sliders over into the sound manager while the window is open, so the player hears a
// change at once. Nothing is read once the window has been dropped.
void SceneMenu::applySoundLevels() {
    if (!m_soundOptionsWindow || !g_hooks.getSoundLevels)
        return;
    float effects = 0;
    float music = 0;
    if (!g_hooks.getSoundLevels(m_soundOptionsWindow, effects, music))
        return;
    SoundManager* sound = m_engine->getSoundManager();
    // The comparison matters: without it the sample sound would play in every frame. The music
    // needs no sample, since it can be heard changing by itself.
    if (effects != sound->getVolumeSFX()) {
        sound->setVolumeSFX(effects);
        playSound(soundevents::SELECT);
    }
    if (music != sound->getVolumeMusic())
        sound->setVolumeMusic(music);
}

void SceneMenu::initMediaPicker() {
    AppEngine& engine = *m_engine;
    // The menu's music is held for as long as the picker is open; updateMediaPicker resumes it.
    if (BGMusic* music = engine.getBGMusic())
        music->suspend();
    LanternApp* app = engine.getMIDlet();
    if (MediaPicker* picker = engine.getMediaPicker(); picker && app)
        picker->activate(midp::Display::getDisplay(app));
    ADManager::GetInstance()->HideADBanner();
    ADManager::GetInstance()->CloseAdBannerAfterBackButton(true);
}

// Polls for the picker's end. While it is open, the display shows something other than the engine,
// so the engine being current again means that the picker has closed.
void SceneMenu::updateMediaPicker(int /*dt*/) {
    AppEngine& engine = *m_engine;
    LanternApp* app = engine.getMIDlet();
    midp::Display* display = app ? midp::Display::getDisplay(app) : nullptr;
    // Without the application's display no picker opened: the engine is back at once.
    if (display && display->getCurrent() != &engine)
        return;
    if (BGMusic* music = engine.getBGMusic())
        music->resume();
    stateTransition(MAIN_MENU);
    // The menu fades in although nothing was faded out, as the transition itself was made without
    // a fade.
    engine.startFadeIn(true);
}

// ---------------------------------------------------------------------------------------------
// Challenges and the service session

void SceneMenu::setupNextPendingChallengeNotification() {
    // Both the entry of PENDING_CHALLENGES and the step from a skipped challenge to the next. The
    // queue must not be empty: the main menu and answerPendingChallenge check its count before
    // they come here.
    PendingChallenge const next = m_engine->getNextPendingChallenge();
    m_pendingChallengeWindow = nullptr;
    if (g_hooks.makePendingChallengeWindow)
        m_pendingChallengeWindow =
            g_hooks.makePendingChallengeWindow(next.challengeId, next.alertText);
    m_stateWindow = m_pendingChallengeWindow;
    if (m_pendingChallengeWindow) {
        // The store takes over the window and deletes it after it closes; the scene keeps a
        // pointer only until the answer.
        m_engine->getWindowStore()->pushWindow(m_pendingChallengeWindow);
    } else {
        // No window to ask with: the challenge is taken up as received.
        actOnWindowResult(PendingWindow::ACCEPT_RESULT);
    }
}

void SceneMenu::updateSessionStep() {
    using P = SceneMenu;
    static constexpr StepRow ROWS[] = {
        {.state = SESSION_START, .run = &P::startSession},
        {.state = SESSION_LOOKING_UP, .run = &P::awaitSessionUser},
        {.state = SESSION_SIGNING_IN, .run = &P::awaitSessionToken},
    };
    static_assert(rowsInStateOrder(ROWS));
    // A step without a row does nothing, unlike in the challenge launch, where it counts as a
    // failure.
    if (StepRow const* row = rowOfState(ROWS, m_sessionStep))
        (this->*row->run)();
}

void SceneMenu::startSession() {
    // A session that is still valid needs no sign-in, and the whole sequence ends in its first
    // frame.
    if (m_engine->IsPylonSessionValid()) {
        m_sessionDone = true;
        m_sessionFailed = false;
    } else {
        m_pylon.lookUpDevice(true);
        m_sessionStep = SESSION_LOOKING_UP;
    }
}

// No answer yet leaves the step as it is, and the next frame asks again. A failed lookup ends the
// sequence for good, with m_sessionFailed set.
void SceneMenu::awaitSessionUser() {
    PylonSession::Answer const answer = m_pylon.adoptAnsweredUser();
    if (answer == PylonSession::Answer::DONE) {
        m_sessionStep = SESSION_SIGNING_IN;
    } else if (answer == PylonSession::Answer::FAILED) {
        m_sessionDone = true;
        m_sessionFailed = true;
    }
}

void SceneMenu::awaitSessionToken() {
    PylonSession::Answer const answer = m_pylon.tokenAnswer();
    // Success ends the polling and also clears a failure noted by an earlier frame.
    if (answer == PylonSession::Answer::DONE) {
        m_sessionDone = true;
        m_sessionFailed = false;
    } else if (answer == PylonSession::Answer::FAILED) {
        // The failed token is polled again each frame; no message is shown.
        m_sessionFailed = true;
    }
}

void SceneMenu::initStateLaunchingChallenge() {
    // Begins anew on each entry; otherwise a second challenge would go on from the step at which
    // the last one ended.
    m_challengeLaunchStep = LAUNCH_START;
}

void SceneMenu::updateStateLaunchingChallenge(int /*dt*/) {
    using P = SceneMenu;
    static constexpr StepRow ROWS[] = {
        {.state = LAUNCH_START, .run = &P::startLaunch},
        {.state = LAUNCH_SIGNING_IN_SOCIAL, .run = &P::awaitSocialSignIn},
        {.state = LAUNCH_LOOKING_UP, .run = &P::awaitLaunchUser},
        {.state = LAUNCH_SIGNING_IN, .run = &P::awaitLaunchToken},
        {.state = LAUNCH_FETCHING, .run = &P::awaitChallenge},
        {.state = LAUNCH_FAILED, .run = &P::failLaunch},
    };
    static_assert(rowsInStateOrder(ROWS));
    // A step without a row fails the launch, so the screen cannot hang on a step that nothing
    // handles.
    StepRow const* row = rowOfState(ROWS, m_challengeLaunchStep);
    (this->*(row ? row->run : &P::failLaunch))();
}

// Takes the shortest way available: a valid token allows the request at once, a social login
// allows the user lookup, and otherwise a login is started. Without a social connection the next
// step finds none and fails the launch.
void SceneMenu::startLaunch() {
    Pylon::Token* const token = m_engine->getPylonSessionToken();
    FBConnection* social = m_engine->getFBConnection();
    if (token && token->IsValid()) {
        requestChallenge();
    } else if (social && social->isLoggedIn()) {
        requestSocialUser();
    } else {
        if (social)
            social->login();
        m_challengeLaunchStep = LAUNCH_SIGNING_IN_SOCIAL;
    }
}

void SceneMenu::awaitSocialSignIn() {
    FBConnection* social = m_engine->getFBConnection();
    if (social && social->GetLoginResult() == FBConnection::LOGIN_SUCCEEDED)
        requestSocialUser();
    else
        m_challengeLaunchStep = LAUNCH_FAILED;
}

// While the answer is outstanding the step stays, and the next frame asks again. Here a failure
// ends the launch, whereas the background session only takes note of it.
void SceneMenu::awaitLaunchUser() {
    PylonSession::Answer const answer = m_pylon.adoptAnsweredUser();
    if (answer == PylonSession::Answer::DONE)
        m_challengeLaunchStep = LAUNCH_SIGNING_IN;
    else if (answer == PylonSession::Answer::FAILED)
        m_challengeLaunchStep = LAUNCH_FAILED;
}

void SceneMenu::awaitLaunchToken() {
    PylonSession::Answer const answer = m_pylon.tokenAnswer();
    if (answer == PylonSession::Answer::DONE)
        requestChallenge();
    else if (answer == PylonSession::Answer::FAILED)
        m_challengeLaunchStep = LAUNCH_FAILED;
}

// A request that was not made counts as failed. Any result other than done or failed leaves the
// step unchanged, to be asked for again in the next frame.
void SceneMenu::awaitChallenge() {
    int const result =
        m_challengeRequest != nullptr ? m_challengeRequest->GetResult() : Pylon::RESULT_FAILED;
    if (result == Pylon::RESULT_DONE)
        challengeRequestDone();
    else if (result == Pylon::RESULT_FAILED)
        m_challengeLaunchStep = LAUNCH_FAILED;
}

// Leaves without a leaving phase. CHALLENGE_FAILED shows nothing of its own and returns to the
// main menu.
void SceneMenu::failLaunch() {
    stateTransition(CHALLENGE_FAILED);
    stateDeactivate();
}

// The challenge's id was put into the engine by answerPendingChallenge before the launch began.
// awaitChallenge then polls the request's result.
void SceneMenu::requestChallenge() {
    m_challengeRequest = new Pylon::GetChallenge(
        m_engine->getPylonSessionToken(), m_engine->getPylonUserID(), m_engine->getChallengeID());
    m_challengeLaunchStep = LAUNCH_FETCHING;
}

void SceneMenu::requestSocialUser() {
    FBConnection* social = m_engine->getFBConnection();
    // Both callers have already found a connection, so 0 is only a fallback.
    m_pylon.lookUpSocial(social ? social->getUserID() : 0);
    m_challengeLaunchStep = LAUNCH_LOOKING_UP;
}

void SceneMenu::challengeRequestDone() {
    AppEngine& engine = *m_engine;
    Pylon::GetChallenge& challenge = *m_challengeRequest.unsafeGetWrappedPointer();
    LevelData* levels = AppEngine::getLevelData();
    // Without level data the index is -1 as well, so the test below also covers a null pointer and
    // levels can be used freely after it.
    int const levelIndex =
        levels ? Pylon::levelIndexOfChallenge(challenge.GetStatTypeCode(), levels->getLevelNum())
               : -1;
    // A code that names no level of the table cannot be raced.
    if (levelIndex < 0) {
        m_challengeLaunchStep = LAUNCH_FAILED;
        return;
    }
    void* decoded = nullptr;
    int32_t const length = challenge.GetDecodedData(&decoded);
    // Takes ownership of the buffer that GetDecodedData allocated, so that it is freed on every
    // way out of the method.
    std::unique_ptr<uint8_t[]> const data(static_cast<uint8_t*>(decoded));
    // The ghost file is written only if the challenge carries data and the file can be opened. The
    // race goes ahead in either case.
    if (length >= 1 && data) {
        midp::ReferenceCountedPointer<midp::String> const name(
            new midp::String(CHALLENGE_GHOST_FILENAME));
        midp::ReferenceCountedPointer<midp::OutputStream> const file(
            midp::OutputStream::getResourceAsStream(name));
        if (file) {
            file->write(data.get(), static_cast<int>(length));
            file->close();
        }
    }
    // A challenge carries its sender's race time (the game posts it so), not a board's score.
    engine.setChallengeTime(static_cast<int>(challenge.GetValue()));
    // Time and level are both set before the fade to the game begins.
    levels->setCurrentLevelByIndex(LevelData::MODE_CHALLENGE, levelIndex);
    if (SceneMenu* menu = engine.getSceneMenu())
        menu->stateTransitionFade(TO_GAME);
    else
        stateTransitionFade(TO_GAME);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void SceneMenu::render(midp::Graphics* g) {
    // Without a graphics object nothing is drawn.
    if (!g)
        return;
    StateRow const& row = stateRow(m_currentState);
    // The cityscape clears the whole screen when it is rendered, so it has to come before the
    // row's own drawing.
    if (row.drawsCityscape)
        renderCityscape(g);
    if (row.render)
        (this->*row.render)(g);
}

// NO_STORAGE does not draw the cityscape, so its background has to be painted here.
void SceneMenu::renderWhiteScreen(midp::Graphics* g) {
    g->setColor(0xFFFFFF);
    g->fillRect(0, 0, m_engine->getWidth(), m_engine->getHeight());
}
