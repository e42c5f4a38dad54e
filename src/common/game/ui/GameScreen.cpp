/*
 * Runs one player's view of a level, on the whole display or half of it, as a state machine driven
 * by a table. stateTransition calls the old row's leave function and the new row's enter function;
 * update, render and the overlay lookup go through the current row. Touches become local
 * coordinates, then gesture bits that applyGestures hands to the player, or input for the state's
 * overlay. updateCamera also sets the frustum that the projection, the locator and the sky dome
 * read, so it has to run before they are used.
 */
#include "game/ui/GameScreen.h"

#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "game/SceneGame.h"
#include "game/TallyManager.h"
#include "game/objects/GameObjectCheckpoint.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/ui/HudText.h"
#include "game/world/GameCamera.h"
#include "game/world/GameCommon.h"
#include "game/world/SyloMap.h"
#include "generic/Anchors.h"
#include "generic/FontIds.h"
#include "generic/QuadIds.h"
#include "generic/SoundEvents.h"
#include "generic/SoundManager.h"
#include "microedition/iphone/GraphicsIPhoneGLES.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/Node.h"
#include "microedition/m3g/World.h"
#include "qk_sdk/ads/ADManager.h"
#include "support/AnimPlayerQuad.h"
#include "support/QuadManager.h"
#include "support/SoundEventPoolManager.h"
#include "support/SoundSequencer.h"
#include "text/StringConstants.h"
#include "text/TextManager.h"

#include <cmath>
#include <cstdlib>
#include <tuple>

namespace {

// These are the display's own axes. A split screen is turned a quarter against them, so its local
// width is H and its local height is L.
constexpr int W = GameScreen::DISPLAY_WIDTH;
constexpr int H = GameScreen::DISPLAY_HEIGHT;
constexpr int L = GameScreen::HALF_WIDTH;

// The pain sounds' pool and the sets of the two runners.
constexpr int PAIN_POOL = 1;

// The quad ids one screen works with. A counter id of -1 means that the screen has no bag counter
// animation, which the users of these fields test for; the two extra meshes are merely sized to
// the screen.
struct ScreenQuads {
    int effectScope;
    int fadeMesh;
    int fadeAnim;
    int tintMesh;
    int painAnim;
    int flashAnim;
    int counterMesh;
    int counterAnim;
    int extra[2];
};

namespace qm = quadmeshes;
namespace qa = quadanims;
// Indexed by the screen type, so the rows must keep the order of that enum. The first two rows
// share scope 16 and the same fade, tint, pain and flash quads, while the third has a set of its
// own; two halves drawn in one frame therefore don't disturb each other's effects.
constexpr ScreenQuads QUADS[3] = {
    {16,
     qm::SCREEN_FADE,
     qa::SCREEN_FADE,
     qm::TINT,
     qa::PAIN,
     qa::FLASH,
     -1,
     -1,
     {qm::PAIN, qm::FLASH}},
    {16,
     qm::SCREEN_FADE,
     qa::SCREEN_FADE,
     qm::TINT,
     qa::PAIN,
     qa::FLASH,
     qm::BAG_POP,
     qa::BAG_POP,
     {qm::PAIN, qm::FLASH}},
    {32,
     qm::SCREEN_FADE_RIGHT,
     qa::SCREEN_FADE_RIGHT,
     qm::TINT_RIGHT,
     qa::PAIN_RIGHT,
     qa::FLASH_RIGHT,
     qm::BAG_POP_RIGHT,
     qa::BAG_POP_RIGHT,
     {qm::PAIN_RIGHT, qm::FLASH_RIGHT}},
};

// The helpers from here on pass a missing engine on as null, so their callers test the result
// before using it.
AppEngine* engine() {
    return AppEngine::getCanvas();
}

QuadManager* quadManager() {
    AppEngine* e = engine();
    return e ? e->getQuadManager() : nullptr;
}

TextManager* textManager() {
    AppEngine* e = engine();
    return e ? e->getTextManager() : nullptr;
}

SoundManager* soundManager() {
    AppEngine* e = engine();
    return e ? e->getSoundManager() : nullptr;
}

// Without level data the mode counts as story, which agrees with multiplayerMode answering false
// in that case.
int gameMode() {
    LevelData* levels = AppEngine::getLevelData();
    return levels ? levels->getGameMode() : LevelData::MODE_STORY;
}

bool multiplayerMode() {
    LevelData* levels = AppEngine::getLevelData();
    return levels && levels->isMultiplayerMode();
}

void playSound(int event) {
    if (SoundManager* sounds = soundManager())
        sounds->playEvent(event, 1.0f);
}

// Null for another kind of Graphics; render then leaves out the turned viewports.
midp::GraphicsIPhoneGLES* glesGraphics(midp::Graphics* g) {
    return dynamic_cast<midp::GraphicsIPhoneGLES*>(g);
}

}  // namespace

// Hangs a camera of its own on the shared world, picks the quad set for the screen type and sizes
// the full-screen meshes to the local area. The scene, the world and the quad manager may each be
// missing.
GameScreen::GameScreen(SceneGame* scene, ScreenType type, m3g::World* world)
    : m_scene(scene), m_world(world), m_type(type) {
    m_camera = new m3g::Camera();
    if (m_world)
        m_world->addChild(m_camera);
    m_gameCamera = new GameCamera(type != SCREEN_FULL,
                                  scene ? scene->getLevelServices() : LevelServices(), scene);
    m_gameCamera->setM3GCamera(m_camera);
    m_gameCamera->loadM3GAnims();

    ScreenQuads const& q = QUADS[type];
    m_effectScope = q.effectScope;
    m_fadeMesh = q.fadeMesh;
    m_fadeAnim = q.fadeAnim;
    m_tintMesh = q.tintMesh;
    m_painAnim = q.painAnim;
    m_flashAnim = q.flashAnim;
    m_counterMesh = q.counterMesh;
    m_counterAnim = q.counterAnim;
    m_extraMeshes[0] = q.extra[0];
    m_extraMeshes[1] = q.extra[1];
    // Only the full screen keeps the display's axes; a half swaps them, so its longer side runs
    // along the display's height.
    if (type == SCREEN_FULL) {
        m_localWidth = W;
        m_localHeight = H;
    } else {
        m_localWidth = H;
        m_localHeight = L;
    }
    m_backdrop.setBounds(0, 0, m_localWidth, m_localHeight);
    if (QuadManager* quads = quadManager()) {
        float const lw = static_cast<float>(m_localWidth);
        float const lh = static_cast<float>(m_localHeight);
        for (int mesh : {m_fadeMesh, m_tintMesh, m_extraMeshes[0], m_extraMeshes[1]})
            quads->setMeshBounds(mesh, 0, 0, lw, lh, ANCHOR_LEFT_TOP);
        // The fade rests at frame 0, from where fadeToBlack plays it forward. The pain and flash
        // animations are started by setting frame 0, so frame 1 parks them beyond their start and
        // nothing shows at first.
        quads->setAnimFrame(m_fadeAnim, 0);
        quads->setAnimFrame(m_painAnim, 1);
        quads->setAnimFrame(m_flashAnim, 1);
    }
}

GameScreen::~GameScreen() {
    // The constructor added the camera to the world, so it has to be taken off again before this
    // screen goes.
    if (m_world && m_camera)
        m_world->removeChild(m_camera);
}

// A screen without a player counts as number 0, which matters to otherScreen.
int GameScreen::playerIndex() const {
    return m_player ? m_player->getPlayerIndex() : 0;
}

GameScreen* GameScreen::otherScreen() const {
    // The two indices are 0 and 1, so 1 - index gives the opponent. If the second screen has no
    // player yet, its index reads 0 and this returns that very screen, which is why
    // deinitDeathFade compares the result with this.
    return m_scene ? m_scene->getGameScreen(1 - playerIndex()) : nullptr;
}

void GameScreen::resetLevel() {
    if (m_player)
        m_gameCamera->startSmoothTracking(m_player, true);
    // A blank checkpoint forgets the one reached in the previous run of the level.
    m_checkpoint = ScreenCheckpoint();
}

// --- States ---

// The state machine, a row per state. Countdown steps and the two questions share their
// functions; a state without an overlay ignores touches but the game's own.
GameScreen::StateRow const GameScreen::STATE_ROWS[STATE_COUNT] = {
    // state, in game, race start, backdrop, second pointer drags, and releases;
    // enter, update, leave; render 3D, 2D; overlay, answered.
    {STATE_GAME, true, false, false, false, false,         //
     nullptr, nullptr, nullptr,                            //
     &GameScreen::renderPlay3D, &GameScreen::renderHud2D,  //
     nullptr, nullptr},
    {STATE_COUNTDOWN_3, true, true, false, false, false,                                         //
     &GameScreen::initRaceStart, &GameScreen::updateRaceStart, &GameScreen::leaveRaceStartStep,  //
     &GameScreen::renderPlay3D, &GameScreen::renderCountdown2D,                                  //
     nullptr, nullptr},
    {STATE_COUNTDOWN_2, true, true, false, false, false,                                         //
     &GameScreen::initRaceStart, &GameScreen::updateRaceStart, &GameScreen::leaveRaceStartStep,  //
     &GameScreen::renderPlay3D, &GameScreen::renderCountdown2D,                                  //
     nullptr, nullptr},
    {STATE_COUNTDOWN_1, true, true, false, false, false,                                     //
     &GameScreen::initRaceStart, &GameScreen::updateRaceStart, &GameScreen::leaveRaceStart,  //
     &GameScreen::renderPlay3D, &GameScreen::renderCountdown2D,                              //
     nullptr, nullptr},
    {STATE_DEATH_FADE, true, false, false, false, false,                                      //
     &GameScreen::initDeathFade, &GameScreen::updateDeathFade, &GameScreen::deinitDeathFade,  //
     &GameScreen::renderPlay3D, &GameScreen::renderHud2D,                                     //
     nullptr, nullptr},
    {STATE_PAUSE_MENU, false, false, true, true, true,                 //
     &GameScreen::initMenuMain, &GameScreen::updateMenuMain, nullptr,  //
     &GameScreen::renderMenuMain3D, &GameScreen::renderMenuMain2D,     //
     &GameScreen::overlayOf<&GameScreen::m_pauseMenu>, nullptr},
    {STATE_SOUND_SETTINGS, false, false, true, true, true,                       //
     &GameScreen::enterSoundSettings, nullptr, &GameScreen::leaveSoundSettings,  //
     &GameScreen::renderOverlay3D<&GameScreen::m_soundSettings>,                 //
     &GameScreen::renderOverlay2D<&GameScreen::m_soundSettings>,                 //
     &GameScreen::overlayOf<&GameScreen::m_soundSettings>, &GameScreen::backToPauseMenu},
    {STATE_HELP, false, false, true, true, false,                              //
     &GameScreen::enterHelp, &GameScreen::updateHelp, &GameScreen::leaveHelp,  //
     &GameScreen::renderOverlay3D<&GameScreen::m_helpText>,                    //
     &GameScreen::renderOverlay2D<&GameScreen::m_helpText>,                    //
     &GameScreen::overlayOf<&GameScreen::m_helpText>, &GameScreen::backToPauseMenu},
    {STATE_MULTIPLAYER_RESULTS, false, false, false, false, false,  //
     &GameScreen::enterResults, nullptr, nullptr,                   //
     &GameScreen::renderOverlay3D<&GameScreen::m_results>,          //
     &GameScreen::renderOverlay2D<&GameScreen::m_results>,          //
     &GameScreen::overlayOf<&GameScreen::m_results>, &GameScreen::leaveMultiplayerLevel},
    {STATE_CONFIRM_RESTART, false, false, true, false, false,                  //
     &GameScreen::enterConfirmation, nullptr, &GameScreen::leaveConfirmation,  //
     &GameScreen::renderOverlay3D<&GameScreen::m_confirmation>,                //
     &GameScreen::renderOverlay2D<&GameScreen::m_confirmation>,                //
     &GameScreen::overlayOf<&GameScreen::m_confirmation>, &GameScreen::answerConfirmation},
    {STATE_CONFIRM_QUIT, false, false, true, false, false,                     //
     &GameScreen::enterConfirmation, nullptr, &GameScreen::leaveConfirmation,  //
     &GameScreen::renderOverlay3D<&GameScreen::m_confirmation>,                //
     &GameScreen::renderOverlay2D<&GameScreen::m_confirmation>,                //
     &GameScreen::overlayOf<&GameScreen::m_confirmation>, &GameScreen::answerConfirmation},
};

// The order matters. The leave function still sees the old m_state and is told the new one; the
// enter function runs with the new m_state already set, which initRaceStart and enterConfirmation
// depend on to pick their digit or question. States outside the table's range are ignored.
void GameScreen::stateTransition(ScreenState state) {
    if (state < STATE_GAME || state > STATE_CONFIRM_QUIT)
        return;
    // Remembers where menuResume goes back to. Moving between the menu and its overlays leaves the
    // saved state alone: from the second countdown step to the pause menu, to help and back, the
    // saved state is still that countdown step.
    if (isInGameState())
        m_savedState = m_state;
    if (auto const leave = row(m_state).leave)
        (this->*leave)(state);
    m_state = state;
    // A finger that is still down belongs to the old state; letting go of it here keeps its later
    // drag or release from reaching the new state's overlay.
    releasePointers();
    if (auto const enter = row(state).enter)
        (this->*enter)();
}

void GameScreen::menuPause() {
    stateTransition(STATE_PAUSE_MENU);
}

void GameScreen::menuResume() {
    // The saved state is entered like any other, so a countdown step that was interrupted starts
    // again with its full time.
    if (!isInGameState())
        stateTransition(m_savedState);
}

void GameScreen::playerFailed() {
    // A further failure during the fade must not start it again, and one reported while the menu
    // is open must not close the menu.
    if (m_state != STATE_DEATH_FADE && m_state != STATE_PAUSE_MENU)
        stateTransition(STATE_DEATH_FADE);
}

void GameScreen::update(int dt) {
    // States without anything to advance, such as plain play, have no update function in their
    // row.
    if (auto const update = row(m_state).update)
        (this->*update)(dt);
}

// Serves the three countdown steps. The digit is found by the distance from the first step:
// STATE_COUNTDOWN_3 gives index 0 and "3", STATE_COUNTDOWN_1 gives index 2 and "1". The three
// states must therefore stay consecutive, in falling order of their digits.
void GameScreen::initRaceStart() {
    m_countdownTime = COUNTDOWN_MS;
    char const* digits[] = {"3", "2", "1"};
    m_countdownText = new midp::String(digits[m_state - STATE_COUNTDOWN_3]);
    // One tick per step, not one per screen.
    if (playerIndex() == 0)
        playSound(soundevents::TICK);
}

void GameScreen::leaveRaceStartStep(ScreenState) {
    // Dropping the text stops renderRaceStart2D from drawing it.
    m_countdownText = nullptr;
}

// The last step clears its digit like the others and adds the flash.
void GameScreen::leaveRaceStart(ScreenState next) {
    leaveRaceStartStep(next);
    startFlashEffect();
}

// Counts the step down and moves on once the time is used up. What a frame overshoots is not
// carried over: with 20 ms left and a dt of 33, the next step still begins with the whole
// COUNTDOWN_MS.
void GameScreen::updateRaceStart(int dt) {
    m_countdownTime -= dt;
    if (m_countdownTime > 0)
        return;
    if (m_state == STATE_COUNTDOWN_1) {
        stateTransition(STATE_GAME);
        playSound(soundevents::SELECT);
    } else {
        // Relies on the steps being consecutive: adding 1 goes from "3" to "2" and from "2" to
        // "1".
        stateTransition(static_cast<ScreenState>(m_state + 1));
    }
}

void GameScreen::initDeathFade() {
    // Deaths are tallied for the full screen only; a split screen just fades.
    if (m_type == SCREEN_FULL)
        TallyManager::getInstance()->trackVessaKilled();
    fadeToBlack();
}

// Waits until the fade has run out, so that the jump back to the checkpoint happens while the
// screen is covered. Without a quad manager there is nothing to wait for and the reset comes at
// the first update.
void GameScreen::updateDeathFade(int) {
    QuadManager* quads = quadManager();
    if (quads && quads->isAnimating(m_fadeAnim))
        return;
    // In multiplayer the opponent plays on, so only this player goes back and only this camera is
    // set on him again. Otherwise the whole scene returns to its checkpoint.
    if (multiplayerMode()) {
        if (m_player) {
            m_player->resetCheckpoint();
            m_gameCamera->startSmoothTracking(m_player, true);
        }
    } else if (m_scene) {
        m_scene->resetCheckpoint();
    }
    // The reverse fade goes on during STATE_GAME, as updateEffectAnims advances it in the in-game
    // states.
    fadeFromBlack();
    stateTransition(STATE_GAME);
}

// Runs on the way out of the death fade and passes a bag on only when play resumes in a time-limit
// match and the player has at least one. Going from the fade to the pause menu, for example, costs
// nothing, since the next state isn't STATE_GAME.
void GameScreen::deinitDeathFade(ScreenState next) {
    if (next != STATE_GAME || gameMode() != LevelData::MODE_MULTIPLAYER_TIME_LIMIT || !m_player ||
        m_player->getNumCollectablesCollected() < 1)
        return;
    // A death hands one bag to the opponent.
    decNumCollectablesCollected();
    // Both counters animate: the loser's pops in decNumCollectablesCollected, the winner's runs
    // the other way in incNumCollectablesCollected. The comparison with this covers otherScreen
    // finding the same screen.
    if (GameScreen* other = otherScreen(); other && other != this)
        other->incNumCollectablesCollected();
}

void GameScreen::initMenuMain() {
    // The menu is built at the first pause and kept; later pauses merely reset it. A half-screen
    // menu also needs to know its side and its local height.
    if (!m_pauseMenu) {
        m_pauseMenu = std::make_unique<MenuPause>();
        if (m_type == SCREEN_FULL)
            m_pauseMenu->createSingle();
        else
            m_pauseMenu->createSplit(m_type == SCREEN_LEFT, m_localHeight);
        // An index of -1 stands for no choice made.
        m_pauseMenu->setSelectionIndex(-1);
    }
    m_pauseMenu->wrapStrings(true);
    m_pauseMenu->reset();
    // The pause button stays hidden while the menu is open; updateMenuMain shows it again once a
    // choice is made.
    if (QuadManager* quads = quadManager())
        quads->setMeshVisible(quadmeshes::PAUSE_BUTTON, false);
}

void GameScreen::updateMenuMain(int dt) {
    if (!m_pauseMenu)
        return;
    m_pauseMenu->update(dt);
    if (!m_pauseMenu->isItemSelected())
        return;
    // Has to be read before the selection is cleared below, as the item is looked up through the
    // selected sub-menu.
    int const item = m_pauseMenu->getSelectedSubMenu()->getSelectedItem();
    // The choice is taken once: the screen may stay in the menu while the scene shows a window.
    m_pauseMenu->setSelectionIndex(-1);
    selectMenuMain(item);
    // The music picker leaves the ribbons and the hidden pause button as they are. The other
    // choices put the ribbons away and bring the button back.
    if (m_scene && m_scene->getState() == SceneGame::STATE_MUSIC_PICKER)
        return;
    if (QuadManager* quads = quadManager()) {
        quads->setGroupVisible(quadgroups::MENU_RIBBONS, false);
        quads->setMeshVisible(quadmeshes::PAUSE_BUTTON, true);
    }
}

// The items are told apart by string ids. Help and sound open an overlay of this screen, game
// options and music open a state of the scene, resume is left to the scene, and restart and quit
// ask for confirmation first. The banner moves for the overlays and is hidden for the last three.
void GameScreen::selectMenuMain(int item) {
    ADManager* const ads = ADManager::GetInstance();
    switch (item) {
        case StringConstants::MENU_HELP:
            stateTransition(STATE_HELP);
            ads->SetADBannerPosition(adbanner::SETTINGS);
            break;
        case StringConstants::MENU_GAME_OPTIONS:
            if (m_scene)
                m_scene->stateTransition(SceneGame::STATE_GAME_OPTIONS);
            break;
        case StringConstants::MENU_MUSIC:
            if (m_scene)
                m_scene->stateTransition(SceneGame::STATE_MUSIC_PICKER);
            break;
        case StringConstants::PAUSE_RESUME:
            ads->HideADBanner();
            // The pause belongs to the scene, so the scene ends it, not a direct call of
            // menuResume here.
            if (m_scene)
                m_scene->resumeMenuPaused();
            break;
        case StringConstants::PAUSE_RESTART:
            ads->HideADBanner();
            stateTransition(STATE_CONFIRM_RESTART);
            break;
        case StringConstants::PAUSE_QUIT:
            ads->HideADBanner();
            stateTransition(STATE_CONFIRM_QUIT);
            break;
        case StringConstants::MENU_SOUND:
            stateTransition(STATE_SOUND_SETTINGS);
            ads->SetADBannerPosition(adbanner::SETTINGS);
            break;
        default:
            break;
    }
}

void GameScreen::enterSoundSettings() {
    // Made anew at each visit and dropped on leaving; currentOverlay finds it through the state's
    // row.
    m_soundSettings = new GameUI::SoundSettings(m_scene, this);
}

void GameScreen::leaveSoundSettings(ScreenState) {
    m_soundSettings = nullptr;
    // Saving on leaving covers each way out of the settings, not just the back button.
    if (AppEngine* e = engine())
        e->saveRMSAppSettings();
}

void GameScreen::enterHelp() {
    m_helpText =
        new GameUI::ScrollingText(m_scene, this, StringConstants::MENU_HELP,
                                  StringConstants::MENU_OPTIONS, StringConstants::HELP_TEXT);
}

void GameScreen::updateHelp(int dt) {
    // Help is the one overlay outside the pause menu that needs time to pass, hence its own update
    // function.
    if (m_helpText)
        m_helpText->update(dt);
}

void GameScreen::leaveHelp(ScreenState) {
    m_helpText = nullptr;
}

void GameScreen::enterResults() {
    // The results have no leave function in their row: they stay until the screen itself goes or
    // new ones replace them.
    m_results = new GameUI::EndOfLevelResults(m_scene, this);
}

void GameScreen::enterConfirmation() {
    // m_state is already the new state here, so one function can serve both questions.
    m_confirmation = new GameUI::Confirmation(
        m_state == STATE_CONFIRM_RESTART ? StringConstants::CONFIRM_RESTART
                                         : StringConstants::CONFIRM_QUIT,
        m_localWidth, m_localHeight, StringConstants::BUTTON_YES, StringConstants::BUTTON_NO);
}

void GameScreen::leaveConfirmation(ScreenState) {
    m_confirmation = nullptr;
}

// Any answer other than 0 leads back to the menu; which one it was makes no difference.
void GameScreen::backToPauseMenu(int) {
    stateTransition(STATE_PAUSE_MENU);
}

void GameScreen::leaveMultiplayerLevel(int) {
    if (!m_scene)
        return;
    // The scene is told what follows before it enters the multiplayer exit state.
    m_scene->setExitState(SceneGame::STATE_QUIT);
    m_scene->stateTransition(SceneGame::STATE_MULTIPLAYER_EXIT);
}

void GameScreen::answerConfirmation(int answer) {
    // Any other answer leaves the question standing.
    if (answer == GameUI::Confirmation::RESULT_YES)
        confirmResult(true);
    else if (answer == GameUI::Confirmation::RESULT_NO)
        confirmResult(false);
}

void GameScreen::confirmResult(bool yes) {
    // Guards against an answer arriving after the question has gone, when yes would otherwise be
    // taken for a quit by the branch below.
    if (m_state != STATE_CONFIRM_RESTART && m_state != STATE_CONFIRM_QUIT)
        return;
    // No returns to the pause menu, and that transition drops the question through
    // leaveConfirmation.
    if (!yes) {
        stateTransition(STATE_PAUSE_MENU);
        return;
    }
    if (!m_scene)
        return;
    if (m_state == STATE_CONFIRM_RESTART) {
        m_scene->userRestartingLevel();
    } else {
        // The screen stays on the question while the scene fades out to the menus.
        if (LevelData* levels = AppEngine::getLevelData())
            TallyManager::getInstance()->trackQuitLevel(levels->getCurrentLevelIndex());
        m_scene->stateTransition(SceneGame::STATE_QUIT);
        if (AppEngine* e = engine())
            e->startFadeOut(true, 0xFFFFFF);
    }
}

// --- Touches ---

bool GameScreen::calcLocalCoordinates(int gx, int gy, int& x, int& y) const {
    // Turns a display point into this screen's upright coordinates and tells whether it lies on
    // this screen. The halves are turned opposite ways: on the left the display point (L - 10, 30)
    // becomes (30, 10), and on the right (L + DIVIDER + 10, H - 30) becomes (30, 10) too. The
    // strip between the halves belongs to neither.
    switch (m_type) {
        case SCREEN_LEFT:
            x = gy;
            y = L - gx;
            return gx <= L;
        case SCREEN_RIGHT:
            x = H - gy;
            y = gx - L - DIVIDER;
            return gx >= L + DIVIDER;
        default:
            x = gx;
            y = gy;
            return true;
    }
}

// The inverse of calcLocalCoordinates, without a range check: on the left (30, 10) goes back to (L
// - 10, 30).
void GameScreen::calcGlobalCoordinates(int x, int y, int& gx, int& gy) const {
    switch (m_type) {
        case SCREEN_LEFT:
            gx = L - y;
            gy = x;
            break;
        case SCREEN_RIGHT:
            gx = y + L + DIVIDER;
            gy = H - x;
            break;
        default:
            gx = x;
            gy = y;
            break;
    }
}

// Null for a touch that neither pointer follows, such as a third finger; its drags and its release
// are then refused.
GameScreenPointer* GameScreen::getPointer(int id) {
    if (m_primary == id)
        return &m_primary;
    if (m_secondary == id)
        return &m_secondary;
    return nullptr;
}

void GameScreen::releasePointers() {
    m_primary.release();
    m_secondary.release();
}

void GameScreen::forgetPointer(int id) {
    if (GameScreenPointer* p = getPointer(id))
        p->release();
}

// Returns false when the touch is not for this screen: an id out of range or a point beyond its
// area. A third finger is still accepted, but it takes no pointer and so can make no gesture.
bool GameScreen::pointerPressed(int gx, int gy, int id) {
    if (id < 0 || id >= MAX_TOUCH_ID)
        return false;
    int x = 0;
    int y = 0;
    if (!calcLocalCoordinates(gx, gy, x, y))
        return false;
    // A second press of a held touch means its release was lost: it starts again.
    forgetPointer(id);
    GameScreenPointer* taken = nullptr;
    if (!m_primary.isPressed()) {
        m_primary.press(id, x, y);
        // When the first finger was lifted and the second stayed down, a new press becomes the
        // primary pointer. The old second one is let go, so that the two don't combine into a
        // two-finger swipe.
        m_secondary.release();
        taken = &m_primary;
    } else if (!m_secondary.isPressed()) {
        m_secondary.press(id, x, y);
        taken = &m_secondary;
    }
    if (GameScreenOverlay* const overlay = currentOverlay()) {
        // A touch beyond the screen's two pointers still presses the overlay.
        GameScreenPointer untracked;
        untracked.press(id, x, y);
        overlay->press(*this, taken ? *taken : untracked);
    }
    return true;
}

bool GameScreen::pointerDragged(int gx, int gy, int id) {
    GameScreenPointer* p = getPointer(id);
    if (!p)
        return false;
    int x = 0;
    int y = 0;
    // A drag that leaves the screen's area is ignored, but the pointer stays held until its
    // release.
    if (!calcLocalCoordinates(gx, gy, x, y))
        return false;
    int dx = x - p->referenceX;
    int dy = y - p->referenceY;
    // Keeps the longer axis only, so one drag can't count as both a side and a vertical swipe. An
    // offset of (-30, 20) becomes (-30, 0); an exact diagonal such as (20, 20) becomes (0, 20),
    // since a tie goes to the vertical.
    if (std::abs(dx) <= std::abs(dy))
        dx = 0;
    if (std::abs(dy) <= std::abs(dx))
        dy = 0;
    // Both pointers use the same direction bits; those of the second are moved up so that one mask
    // can hold the swipes of both fingers.
    int const shift = p == &m_primary ? 0 : SECOND_POINTER_SHIFT;
    int const d = p->swipeDirection;
    // A swipe that keeps its way (or turns from up into a side) registers no new gesture.
    if (dx <= -SWIPE_DISTANCE) {
        if (d != SWIPE_LEFT && d != SWIPE_UP) {
            m_gestures |= SWIPE_LEFT << shift;
            p->swipe(SWIPE_LEFT, x, y);
        } else {
            p->swipe(d, x, y);
        }
    } else if (dx >= SWIPE_DISTANCE) {
        if (d != SWIPE_RIGHT && d != SWIPE_UP) {
            m_gestures |= SWIPE_RIGHT << shift;
            p->swipe(SWIPE_RIGHT, x, y);
        } else {
            p->swipe(d, x, y);
        }
    } else if (dy <= -SWIPE_DISTANCE) {
        // Up is the one direction that registers after any other, so a player can swipe aside and
        // then up without lifting the finger.
        if (d != SWIPE_UP)
            m_gestures |= SWIPE_UP << shift;
        p->swipe(SWIPE_UP, x, y);
    } else if (dy >= SWIPE_DISTANCE) {
        // Coming down after an up registers nothing, but down is then passed on as the direction,
        // so a side swipe that follows counts again.
        if (d != SWIPE_UP && d != SWIPE_DOWN)
            m_gestures |= SWIPE_DOWN << shift;
        p->swipe(SWIPE_DOWN, x, y);
    }
    overlayDragged(*p, x, y);
    return true;
}

bool GameScreen::pointerReleased(int id) {
    GameScreenPointer* p = getPointer(id);
    if (!p)
        return false;
    // Taps exist in STATE_GAME alone. In a countdown or the death fade the release goes to
    // overlayReleased, which finds no overlay and does nothing.
    if (m_state == STATE_GAME) {
        // The second finger makes no tap, so lifting it after a two-finger swipe triggers nothing
        // more.
        if (p == &m_primary)
            pointerReleasedGame(*p);
    } else {
        overlayReleased(*p);
    }
    // The overlay may have changed the state, which already let every touch go.
    if (p->touchId == id)
        p->release();
    return true;
}

void GameScreen::pointerReleasedGame(GameScreenPointer& pointer) {
    // A press held beyond TAP_MS or one that already made a swipe is no tap.
    if (pointer.heldTime <= TAP_MS && !pointer.swiped)
        m_gestures |= TAP;
}

GameScreenOverlay* GameScreen::currentOverlay() const {
    // Each row names a getter rather than the overlay itself, as the overlays are made and dropped
    // while the table stays fixed.
    auto const overlay = row(m_state).overlay;
    return overlay ? (this->*overlay)() : nullptr;
}

void GameScreen::overlayDragged(GameScreenPointer const& p, int x, int y) {
    GameScreenOverlay* const overlay = currentOverlay();
    // The pause menu, the sound settings and the help text follow both fingers; the results and
    // the questions follow the primary one only.
    if (overlay && (&p == &m_primary || row(m_state).secondDrags))
        overlay->drag(*this, p, x, y);
}

void GameScreen::overlayReleased(GameScreenPointer const& p) {
    // Fetched before the release is passed on, so the answer goes to the state in which the touch
    // was lifted even if the overlay changes m_state meanwhile.
    StateRow const& state = row(m_state);
    GameScreenOverlay* const overlay = currentOverlay();
    if (!overlay || (&p != &m_primary && !state.secondReleases))
        return;
    // Acting on the answer changes the state, which drops the overlay: the widgets stay until
    // the release is done.
    auto const hold = std::make_tuple(m_soundSettings, m_helpText, m_results, m_confirmation);
    int const answer = overlay->release(*this, p);
    // 0 means no answer. The pause menu has no answer function; its choice is picked up by
    // updateMenuMain at the next update.
    if (answer != 0 && state.answered)
        (this->*state.answered)(answer);
}

void GameScreen::updatePointers(int dt) {
    // Holding counts for the primary pointer alone, and applyGestures turns it into the stop
    // gesture.
    if (m_primary.checkHold(dt))
        m_gestures |= HOLD;
}

// Translates the bits gathered since the last call into player gestures. A one-finger left, right
// or down needs the second pointer to be up; a two-finger one needs both swipes among the same
// bits. A left swipe with a resting second finger therefore gives nothing, while up counts either
// way.
void GameScreen::applyGestures() {
    int const g = m_gestures;
    if (g == 0)
        return;
    // Cleared at once, so a swipe that fits no rule below is dropped rather than paired with a
    // later one.
    m_gestures = 0;
    bool const secondFree = !m_secondary.isPressed();
    auto add = [this](int bits) {
        if (m_player)
            m_player->addGesture(bits);
    };
    if ((g & SWIPE_LEFT) && (g & SECOND_SWIPE_LEFT))
        add(GameObjectPlayer::GESTURE_LEFT_TWO_FINGERS);
    if ((g & SWIPE_LEFT) && secondFree)
        add(GameObjectPlayer::GESTURE_LEFT);
    if ((g & SWIPE_RIGHT) && (g & SECOND_SWIPE_RIGHT))
        add(GameObjectPlayer::GESTURE_RIGHT_TWO_FINGERS);
    if ((g & SWIPE_RIGHT) && secondFree)
        add(GameObjectPlayer::GESTURE_RIGHT);
    if (g & SWIPE_UP)
        add(GameObjectPlayer::GESTURE_UP);
    if ((g & SWIPE_DOWN) && secondFree)
        add(GameObjectPlayer::GESTURE_DOWN);
    // What a tap means depends on the player's situation, so the player names the gesture.
    if ((g & TAP) && m_player)
        add(m_player->getTapGesture());
    if (g & HOLD)
        add(GameObjectPlayer::GESTURE_STOP);
    // Two fingers down is no move of the player: it pauses the whole scene.
    if ((g & SWIPE_DOWN) && (g & SECOND_SWIPE_DOWN) && m_scene) {
        TallyManager::getInstance()->trackGamePaused();
        m_scene->stateTransition(SceneGame::STATE_PAUSED);
    }
}

// --- Camera ---

void GameScreen::updateCamera(int dt) {
    // The roll turns the picture to match each screen's local axes. The halves differ by 180
    // degrees, just as calcLocalCoordinates turns them opposite ways.
    float const roll = m_type == SCREEN_FULL ? 90.0f : (m_type == SCREEN_LEFT ? 180.0f : 0.0f);
    // With no time passed the camera is just put in place again, so its tracking and shaking don't
    // advance.
    if (dt > 0)
        m_gameCamera->update(dt, roll);
    else
        m_gameCamera->placeCamera(roll);
    GameCamera const& c = *m_gameCamera;
    // Set after the camera has moved, so that projected points fit the picture drawn from it. The
    // local size is used because the results are local coordinates.
    m_frustum.set(MathVector(c.getLookFromX(), c.getLookFromY(), c.getLookFromZ()),
                  MathVector(c.getLookAtX(), c.getLookAtY(), c.getLookAtZ()), c.getNearClip(),
                  c.getFarClip(), c.getFOV(), static_cast<float>(m_localWidth),
                  static_cast<float>(m_localHeight));
}

void GameScreen::startCameraShake(float amplitude, int ms) {
    m_gameCamera->startShake(amplitude, ms);
}

// --- Checkpoints, bags, effects ---

void GameScreen::setCheckpointObject(GameObjectCheckpoint* checkpoint) {
    // The scene hears of a checkpoint only when ScreenCheckpoint reports that it was set; both
    // overloads keep to this.
    SyloMap* map = m_scene ? m_scene->getMap() : nullptr;
    if (m_checkpoint.set(checkpoint, m_player, map, multiplayerMode()) && m_scene)
        m_scene->checkpointReached();
}

void GameScreen::setCheckpointObject(GameObject* checkpoint, int facing) {
    SyloMap* map = m_scene ? m_scene->getMap() : nullptr;
    if (m_checkpoint.set(checkpoint, facing, m_player, map, multiplayerMode()) && m_scene)
        m_scene->checkpointReached();
}

void GameScreen::incNumCollectablesCollected() {
    if (m_player)
        m_player->incNumCollectablesCollected();
    QuadManager* quads = quadManager();
    if (quads && gameMode() == LevelData::MODE_MULTIPLAYER_TIME_LIMIT && m_counterAnim >= 0) {
        // A gain plays the pop animation backwards, from its last frame. If the forward pop of a
        // loss is still running, the snap is left out, so the motion turns round instead of
        // jumping.
        AnimPlayerQuad* anim = quads->getAnimPlayer(m_counterAnim);
        if (anim && !anim->isAnimatingForward())
            anim->snapToFrame(anim->getLastKeyframeIndex());
        quads->playAnimReverse(m_counterAnim, 0);
    }
    // Keeps the story mode's counter on view for a while; renderHud3D reads the time left.
    m_highlightTime = HIGHLIGHT_MS;
}

void GameScreen::decNumCollectablesCollected() {
    if (m_player)
        m_player->decNumCollectablesCollected();
    QuadManager* quads = quadManager();
    if (quads && gameMode() == LevelData::MODE_MULTIPLAYER_TIME_LIMIT && m_counterAnim >= 0) {
        // The mirror image of the gain: the pop runs forwards from frame 0, unless a backward run
        // is still going. A loss doesn't light up the story counter.
        AnimPlayerQuad* anim = quads->getAnimPlayer(m_counterAnim);
        if (anim && !anim->isAnimatingBackward())
            anim->snapToFrame(0);
        quads->playAnim(m_counterAnim, 0);
    }
}

void GameScreen::updateEffectAnims(QuadManager& quads, int dt) {
    // The fade stands still while a menu or a question is open, so a death fade interrupted by the
    // pause doesn't run out behind the menu.
    if (isInGameState())
        quads.updateAnim(m_fadeAnim, dt);
    quads.updateAnim(m_painAnim, dt);
    quads.updateAnim(m_flashAnim, dt);
    if (m_counterAnim >= 0)
        quads.updateAnim(m_counterAnim, dt);
    // May end a little below zero; its readers test for more than zero.
    if (m_highlightTime > 0)
        m_highlightTime -= dt;
    SoundManager* sounds = soundManager();
    // Forgets the handle once the sound has ended, which lets startPainEffect play the next one.
    // Without a sound manager it is forgotten at once.
    if (m_painSound != -1 && (!sounds || !sounds->isHandlePlaying(m_painSound)))
        m_painSound = -1;
}

void GameScreen::startPainEffect(QuadManager& quads) {
    // The picture starts afresh with each hit, while the sound below is left to finish first.
    quads.setAnimFrame(m_painAnim, 0);
    quads.playAnim(m_painAnim, 0);
    if (m_painSound != -1 || !m_player)
        return;
    int const type = m_player->getType();
    // Pain sounds exist for player types 0 and 1; any other type gets the picture without a sound.
    if (type != 0 && type != 1)
        return;
    SoundSequencer* sequencer = m_scene ? m_scene->getSoundSequencer() : nullptr;
    SoundManager* sounds = soundManager();
    if (!sequencer || !sounds)
        return;
    // Type 0 draws from set 1 of the pool and type 1 from set 3.
    int const event =
        sequencer->getSoundPoolManager().getRandomSoundEventID(PAIN_POOL, type == 0 ? 1 : 3, -1);
    if (event >= 0)
        m_painSound = sounds->playEvent(event, 1.0f);
}

void GameScreen::startFlashEffect() {
    if (QuadManager* quads = quadManager()) {
        // Going back to frame 0 first makes a second flash start over even if one is still
        // running.
        quads->setAnimFrame(m_flashAnim, 0);
        quads->playAnim(m_flashAnim, 0);
    }
}

void GameScreen::fadeToBlack() {
    // Doesn't reset the frame first, unlike the flash: the constructor puts the fade at its clear
    // end and fadeFromBlack plays it back there.
    if (QuadManager* quads = quadManager())
        quads->playAnim(m_fadeAnim, 0);
}

void GameScreen::fadeFromBlack() {
    if (QuadManager* quads = quadManager())
        quads->playAnimReverse(m_fadeAnim, 0);
}

// --- Projection ---

bool GameScreen::getScreenLocalPosition(MathVector const& p, int& x, int& y) const {
    float fx = 0.0f;
    float fy = 0.0f;
    // x and y stay untouched when the point can't be projected, so the caller must look at the
    // result before using them.
    if (!m_frustum.getScreenPositionFraction(p, fx, fy))
        return false;
    // The frustum gives fractions of the screen: on a local width of 480, a fraction of 0.25 gives
    // 120.
    x = static_cast<int>(static_cast<float>(m_localWidth) * fx);
    y = static_cast<int>(static_cast<float>(m_localHeight) * fy);
    return true;
}

void GameScreen::getScreenLocalPositionNoZCheck(MathVector const& p, int& x, int& y) const {
    float fx = 0.0f;
    float fy = 0.0f;
    // Projects without the depth test and so has no failure to report; the locator needs a
    // direction even for a player outside the view. The result may lie far beyond the screen.
    m_frustum.getScreenPositionFractionNoZCheck(p, fx, fy);
    x = static_cast<int>(static_cast<float>(m_localWidth) * fx);
    y = static_cast<int>(static_cast<float>(m_localHeight) * fy);
}

// Stretches or shortens an offset from the screen's centre until it ends on the screen's edge,
// keeping its direction.
void GameScreen::calculateVectorToScreenSide(int& x, int& y) const {
    int const cx = m_localWidth >> 1;
    int const cy = m_localHeight >> 1;
    // Offsets along one axis are settled here. This also takes care of (0, 0), which would divide
    // 0 by 0 in the general case; it comes out as (0, cy), the middle of the bottom edge.
    if (x == 0) {
        y = y < 0 ? -cy : cy;
        return;
    }
    if (y == 0) {
        x = x < 0 ? -cx : cx;
        return;
    }
    // The general case works on one quarter of the screen, so the signs are taken off here and put
    // back afterwards.
    int ax = std::abs(x);
    int ay = std::abs(y);
    calculateVectorToScreenSidePositive(ax, ay);
    x = x < 0 ? -ax : ax;
    y = y < 0 ? -ay : ay;
}

// Expects both values to be 0 or more and not both 0. Each is measured in half-screens, and the
// larger one decides which edge is hit. With halves of 240 and 160, (60, 80) gives 0.25 and 0.5:
// the vertical wins and the result is (120, 160). (120, 40) gives 0.5 and 0.25 and ends at (240,
// 80).
void GameScreen::calculateVectorToScreenSidePositive(int& x, int& y) const {
    float const cx = static_cast<float>(m_localWidth >> 1);
    float const cy = static_cast<float>(m_localHeight >> 1);
    float const fx = static_cast<float>(x) / cx;
    float const fy = static_cast<float>(y) / cy;
    if (fy >= fx) {
        x = static_cast<int>(cx * fx / fy);
        y = static_cast<int>(cy);
    } else {
        x = static_cast<int>(cx);
        y = static_cast<int>(cy * fy / fx);
    }
}

// Places the marker that points to the other player: near the screen's edge, in his direction,
// fading in and growing as he gets further from the middle of the view.
void GameScreen::setupLocatorQuadForRender(GameObjectPlayer* other) {
    QuadManager* quads = quadManager();
    if (!other || !quads)
        return;
    int const cx = m_localWidth >> 1;
    int const cy = m_localHeight >> 1;
    MathVector p = other->getPosition();
    // Aims above the player's position rather than at it.
    p.y += 0.9f;
    int sx = 0;
    int sy = 0;
    getScreenLocalPositionNoZCheck(p, sx, sy);
    int dx = sx - cx;
    int dy = sy - cy;
    float const qx = static_cast<float>(dx) / static_cast<float>(cx);
    float const qy = static_cast<float>(dy) / static_cast<float>(cy);
    // The squared distance from the centre, counted in half-screens: 1 is the middle of a side, 2
    // a corner.
    float const q = qx * qx + qy * qy;
    // Opacity rises from 0 at 0.6 to 1 at 6.0; the factor is 1 / 5.4, the length of that span. At
    // q = 3.3 it is 2.7 / 5.4 = 0.5.
    float a = 0.0f;
    if (q >= 6.0f)
        a = 1.0f;
    else if (q >= 0.6f)
        a = (q - 0.6f) * 0.18518518f;
    // Taken from the real offset, before the next call moves dx and dy to the edge.
    float const angle =
        MathTrig::calcAngleFromUpToVectorDeg(static_cast<float>(dx), static_cast<float>(dy));
    calculateVectorToScreenSide(dx, dy);
    float const faint = 1.0f - a;
    // The size runs from 32 when fully faint to 64 when fully opaque. At an opacity of 0.5 it is
    // (1 - 0.5 * 0.25) * 64 = 56.
    float const size = (1.0f - 0.5f * faint * faint) * 64.0f;
    m_locatorAlpha = a;
    m_locatorSize = static_cast<int>(size);
    quads->setMeshRotation(quadmeshes::LOCATOR, angle + 90.0f);
    // Nine tenths of the way to the edge, which leaves room for the marker's own size.
    quads->setMeshBounds(
        quadmeshes::LOCATOR, static_cast<float>(cx) + 0.9f * static_cast<float>(dx),
        static_cast<float>(cy) + 0.9f * static_cast<float>(dy), size, size, ANCHOR_CENTRE);
    quads->setMeshAlpha(quadmeshes::LOCATOR, a);
    // Hidden altogether while the other player is close to the middle of the view, where he needs
    // no pointer.
    quads->setMeshVisible(quadmeshes::LOCATOR, a > 0.0f);
}

// --- Drawing ---

void GameScreen::getViewport(int& x, int& y, int& width, int& height) const {
    // In display coordinates, not local ones; the right half starts beyond the dividing strip.
    x = m_type == SCREEN_RIGHT ? L + DIVIDER : 0;
    y = 0;
    width = m_type == SCREEN_FULL ? W : L;
    height = H;
}

// Draws the world, then the state's 3D and 2D layers and the screen effects. The two halves share
// the world, the map and the quad manager, so whatever is set for this screen is either set anew
// by the next one or undone at the end.
void GameScreen::render(midp::Graphics* g) {
    if (!g)
        return;
    SyloMap* map = m_scene ? m_scene->getMap() : nullptr;
    if (map && map->getSkyDomeNode()) {
        // The dome goes along with the camera so that the sky keeps its distance. With two screens
        // it has to be moved before each one's render.
        MathVector const& f = m_frustum.getFocalPoint();
        map->getSkyDomeNode()->setTranslation(f.x, f.y, f.z);
    }
    if (!m_world)
        return;
    bool const inGame = isInGameState();
    int x0 = 0;
    int y0 = 0;
    int width = 0;
    int height = 0;
    getViewport(x0, y0, width, height);
    QuadManager* quads = quadManager();
    if (quads && m_type == SCREEN_RIGHT)
        quads->setViewport(x0, 0, L, H, 0);
    else if (quads && m_type == SCREEN_LEFT)
        quads->setViewport(0, 0, L, H, 2);
    // Both screens render the same world, so the camera must be chosen anew each time.
    m_world->setActiveCamera(m_camera);

    if (quads && m_player) {
        float const f = m_player->getHealthFraction();
        // The tint deepens as health falls: a fraction of 0.25 gives an opacity of 0.75. At full
        // health the mesh stays hidden.
        if (1.0f - f != 0.0f) {
            quads->setMeshAlpha(m_tintMesh, 1.0f - f);
            quads->setMeshVisible(m_tintMesh, true);
        }
    }

    m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
    g->setClip(x0, 0, width, H);
    g3d->bindTarget(g);
    g3d->setViewport(x0, 0, width, H);
    g3d->render(m_world);

    // The world is drawn by now; this turns the coming 2D drawing to a half's local axes, the left
    // and the right in opposite directions.
    midp::GraphicsIPhoneGLES* gles = glesGraphics(g);
    if (gles && m_type == SCREEN_LEFT)
        gles->setViewport(L, 0, 1);
    else if (gles && m_type == SCREEN_RIGHT)
        gles->setViewport(x0, H, -1);

    // In play the effects come last, so that the fade, the pain and the flash cover the HUD as
    // well. The 3D target must be released before the 2D drawing and bound again after it.
    if (inGame) {
        renderState3D(g, g3d);
        g3d->releaseTarget();
        renderState2D(g);
        g3d->bindTarget(g);
        g3d->setViewport(x0, 0, width, H);
        renderEffects(g3d);
        g3d->releaseTarget();
        // Draws the bag count a second time with the turn opposite to the screen's own, so that it
        // reads upright from the other side of the display.
        if (gameMode() == LevelData::MODE_MULTIPLAYER_TIME_LIMIT && gles && m_type != SCREEN_FULL) {
            if (m_type == SCREEN_RIGHT)
                gles->setViewport(W, 0, 1);
            else
                gles->setViewport(0, H, -1);
            renderInverseHud2D(g);
        }
    } else {
        // Outside play the effects lie underneath, so a menu or a question stays readable over a
        // half-finished fade.
        renderEffects(g3d);
        renderState3D(g, g3d);
        g3d->releaseTarget();
        renderState2D(g);
    }

    if (gles)
        gles->clearViewport();
    // Undoes the tint set above; otherwise it would still show in a later render of the same scope
    // after health is full again.
    if (quads)
        quads->setMeshVisible(m_tintMesh, false);
    if (m_type != SCREEN_FULL) {
        // Gives the whole display back to whoever draws next.
        g->setClip(0, 0, W, H);
        if (quads)
            quads->clearViewport();
        // One of the halves has to paint the strip between them, and the right one does it.
        if (m_type == SCREEN_RIGHT) {
            g->setColor(static_cast<int>(0xFF000000u));
            g->fillRect(x0 - DIVIDER, 0, DIVIDER, H);
        }
    }
}

void GameScreen::renderEffects(m3g::Graphics3D* g3d) {
    if (QuadManager* quads = quadManager())
        quads->render(g3d, m_effectScope);
}

void GameScreen::renderState3D(midp::Graphics* g, m3g::Graphics3D* g3d) {
    StateRow const& state = row(m_state);
    // Goes first, so that the state's own quads lie over it.
    if (state.backdrop)
        m_backdrop.render3D(g3d);
    (this->*state.render3D)(g, g3d);
}

void GameScreen::renderState2D(midp::Graphics* g) {
    (this->*row(m_state).render2D)(g);
}

void GameScreen::renderPlay3D(midp::Graphics*, m3g::Graphics3D* g3d) {
    renderHud3D(g3d);
}

void GameScreen::renderCountdown2D(midp::Graphics* g) {
    // The HUD first, so that the digit lies on top.
    renderHud2D(g);
    renderRaceStart2D(g);
}

// Sets which counter meshes show in the current mode and draws the HUD quads. It also decides
// m_counterShown, which renderHud2D and renderInverseHud2D read later in the same frame, so it has
// to run before them.
void GameScreen::renderHud3D(m3g::Graphics3D* g3d) {
    QuadManager* quads = quadManager();
    if (!quads)
        return;
    int const mode = gameMode();
    if (mode == LevelData::MODE_MULTIPLAYER_TIME_LIMIT) {
        bool const popping = m_counterAnim >= 0 && quads->isAnimating(m_counterAnim);
        if (m_counterMesh >= 0)
            quads->setMeshVisible(m_counterMesh, popping);
        int const n = m_player ? m_player->getNumCollectablesCollected() : 0;
        AnimPlayerQuad* anim = m_counterAnim >= 0 ? quads->getAnimPlayer(m_counterAnim) : nullptr;
        bool const backward = anim && anim->isAnimatingBackward();
        // The count already includes a bag whose animation is still running. When the first bag
        // comes in, n is 1 but the counter waits for the backward run to end; with a second bag it
        // stays on view throughout.
        m_counterShown = backward ? n >= 2 : n >= 1;
        quads->setMeshVisible(quadmeshes::VERSUS_COUNTER, m_counterShown);
        quads->render(g3d, HUD_SCOPE);
        // Both screens draw this scope, so the counters are hidden again for the other one, which
        // may have none to show.
        if (m_counterMesh >= 0)
            quads->setMeshVisible(m_counterMesh, false);
        quads->setMeshVisible(quadmeshes::VERSUS_COUNTER, false);
        quads->render(g3d, HUD_SCOPE);
        return;
    }
    if (mode == LevelData::MODE_STORY)
        quads->setMeshVisible(quadmeshes::STORY_COUNTER, m_highlightTime > 0);
    quads->render(g3d, HUD_SCOPE);
}

void GameScreen::drawStoryCounter(midp::Graphics* g, int font) {
    QuadManager* quads = quadManager();
    // The text follows its mesh: the 3D pass of the frame has decided whether the counter shows,
    // and this reads the outcome.
    if (!quads || !quads->getMeshVisible(quadmeshes::STORY_COUNTER))
        return;
    SyloMap* map = m_scene ? m_scene->getMap() : nullptr;
    int const n = m_player ? m_player->getNumCollectablesCollected() : 0;
    int const total = map ? map->getNumCollectablesTotal() : 0;
    GameUI::drawOfStatString(g, font, StringConstants::TEXT_NONE, n, total, m_localWidth - 66,
                             quads->getMeshBottom(quadmeshes::STORY_COUNTER) + 10,
                             ANCHOR_TOP_CENTRE);
}

// Writes the texts of the HUD beside the quads drawn by renderHud3D, taking their places from the
// meshes. Modes without a case show no text.
void GameScreen::renderHud2D(midp::Graphics* g) {
    QuadManager* quads = quadManager();
    int const mode = gameMode();
    int const raceTime = m_scene ? m_scene->getRaceTime() : 0;
    switch (mode) {
        case LevelData::MODE_MULTIPLAYER_TIME_LIMIT: {
            // A negative race time shows no clock.
            if (raceTime >= 0) {
                // At 10000 ms or less the clock blinks: the test holds for the first 128 of every
                // 512 ms. 5130 leaves 10 after whole blocks of 512 and takes the warning font;
                // 5000 leaves 392 and takes the plain one.
                int const font = raceTime <= 10000 && (raceTime & 0x180) == 0
                                     ? fonts::RACE_CLOCK_WARNING
                                     : fonts::RACE_CLOCK;
                GameUI::drawStatString(g, font, StringConstants::TEXT_NONE, GameUI::STAT_TIME,
                                       raceTime, m_localWidth - 170, 16, ANCHOR_LEFT_TOP);
            }
            if (m_counterShown && quads) {
                SyloMap* map = m_scene ? m_scene->getMap() : nullptr;
                int const n = m_player ? m_player->getNumCollectablesCollected() : 0;
                GameUI::drawOfStatString(
                    g, 8, StringConstants::TEXT_NONE, n, map ? map->getNumCollectablesTotal() : 0,
                    quads->getMeshX(quadmeshes::VERSUS_COUNTER),
                    quads->getMeshBottom(quadmeshes::VERSUS_COUNTER) + 5, ANCHOR_TOP_CENTRE);
            }
            break;
        }
        case LevelData::MODE_SPEED_RUN:
        case LevelData::MODE_CHALLENGE: {
            int const x = (quads ? quads->getMeshRight(quadmeshes::RACE_STAR) : 0) + 10;
            GameUI::drawStatString(g, 12, StringConstants::TEXT_NONE, GameUI::STAT_TIME, raceTime,
                                   x, 10, ANCHOR_LEFT_TOP);
            LevelData* levels = AppEngine::getLevelData();
            Level* level = levels ? levels->getCurrentLevelObject() : nullptr;
            // Without a level object there is no target to compare with, and the running time
            // stands alone.
            if (!level)
                break;
            // With three stars there is nothing left to win, so the best time is shown in place of
            // a target.
            if (level->getNumStarsAchieved() == 3) {
                GameUI::drawStatString(g, 8, StringConstants::TEXT_NONE, GameUI::STAT_TIME_OR_NONE,
                                       level->getBestSpeedRunTimeMillis(), x, 40, ANCHOR_LEFT_TOP);
            } else {
                // The target follows the stars that the running time still allows: with 3 it is
                // the three-star time, and it moves on as chances are missed. At 0 the one-star
                // time stays, while the star meter does go to 0.
                int const s = level->getMinStarsWithTime(raceTime);
                GameUI::drawStatString(g, 8, StringConstants::TEXT_NONE, GameUI::STAT_TIME_OR_NONE,
                                       level->getSpeedRunRequirementMillis(s > 1 ? s : 1), x, 40,
                                       ANCHOR_LEFT_TOP);
                if (quads)
                    quads->playAnimTo(quadanims::STAR_METER, s);
            }
            break;
        }
        case LevelData::MODE_STORY:
            drawStoryCounter(g, fonts::LABEL);
            break;
        default:
            break;
    }
}

void GameScreen::renderInverseHud2D(midp::Graphics* g) {
    QuadManager* quads = quadManager();
    if (!m_counterShown || !quads)
        return;
    SyloMap* map = m_scene ? m_scene->getMap() : nullptr;
    int const n = m_player ? m_player->getNumCollectablesCollected() : 0;
    // The drawing axes are turned half round here, so the place is counted from the opposite
    // sides. On a 480 by 320 screen, a counter at x 100 with its top at 20 gets its text at 480 -
    // 100 = 380 and 320 + 5 - 20 = 305.
    GameUI::drawOfStatString(
        g, 8, StringConstants::TEXT_NONE, n, map ? map->getNumCollectablesTotal() : 0,
        m_localWidth - quads->getMeshX(quadmeshes::VERSUS_COUNTER),
        m_localHeight + 5 - quads->getMeshTop(quadmeshes::VERSUS_COUNTER), ANCHOR_TOP_CENTRE);
}

void GameScreen::renderRaceStart2D(midp::Graphics* g) {
    TextManager* text = textManager();
    // The text exists during the countdown steps only, as initRaceStart makes it and the leave
    // functions drop it.
    if (text && m_countdownText)
        text->drawString(g, m_countdownText, fonts::COUNTDOWN, m_localWidth >> 1, 132,
                         ANCHOR_BASELINE_CENTRE);
}

void GameScreen::renderMenuMain3D(midp::Graphics* g, m3g::Graphics3D* g3d) {
    if (!m_pauseMenu)
        return;
    // The menu comes first and the story counter after it, in a render of its own.
    m_pauseMenu->render3D(g, g3d, m_localWidth, m_localHeight);
    QuadManager* quads = quadManager();
    if (!quads || gameMode() != LevelData::MODE_STORY)
        return;
    // The options ribbon unrolls over the bag counter.
    MenuMainSubMenu const* options = m_pauseMenu->getSubMenu(Menu::RIBBON_COUNT - 1);
    if (options && (options->isActive() || options->isAnimating())) {
        // This visibility also steers renderMenuMain2D, which writes the count only while the mesh
        // shows.
        quads->setMeshVisible(quadmeshes::STORY_COUNTER, false);
    } else {
        quads->setMeshVisible(quadmeshes::STORY_COUNTER, true);
        quads->render(g3d, HUD_SCOPE);
    }
}

void GameScreen::renderMenuMain2D(midp::Graphics* g) {
    if (m_pauseMenu)
        m_pauseMenu->render2D(g, m_localWidth, m_localHeight);
    QuadManager* quads = quadManager();
    // Relies on renderMenuMain3D having run earlier in the frame. The count uses the font of the
    // menu's buttons here, not the HUD's label font.
    if (gameMode() == LevelData::MODE_STORY && quads &&
        quads->getMeshVisible(quadmeshes::STORY_COUNTER))
        drawStoryCounter(g, fonts::BUTTON_LABEL);
}
