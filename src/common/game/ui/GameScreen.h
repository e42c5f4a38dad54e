// One player's view of a level: the whole display, or one half of the split screen turned a
// quarter so that its bottom edge is the display's outer edge (the two players face each other
// across the tablet). The screen owns the player's follow camera and scene-graph camera, the
// view frustum, the player's two touch slots and the gestures they make, the heads-up display
// and effect quads, and a small state machine of what is drawn over the running level: the
// race-start countdown, the death fade, the pause menu, the sound settings, the help text,
// the two-player results and the restart and quit questions. That machine is one table, a row
// per state (StateRow): changing what a state does touches its row and the functions it names.
#pragma once

#include "game/Menu.h"
#include "game/ui/GameScreenOverlay.h"
#include "game/ui/GameScreenPointer.h"
#include "game/ui/GameUI.h"
#include "game/world/MathFrustum.h"
#include "game/world/ScreenCheckpoint.h"
#include "microedition/JString.h"
#include "microedition/ReferenceCounted.h"
#include "microedition/Runtime.h"
#include "platform/gl/Screen.h"

#include <memory>

class GameCamera;
class GameObject;
class GameObjectCheckpoint;
class GameObjectPlayer;
class QuadManager;
class SceneGame;

namespace m3g {
class Camera;
class Graphics3D;
class World;
}  // namespace m3g

namespace midp {
class Graphics;
}

class GameScreen : public midp::ReferenceCounted {
public:
    enum ScreenType { SCREEN_FULL = 0, SCREEN_LEFT = 1, SCREEN_RIGHT = 2 };
    enum ScreenState {
        STATE_GAME = 0,
        STATE_COUNTDOWN_3 = 1,
        STATE_COUNTDOWN_2 = 2,
        STATE_COUNTDOWN_1 = 3,
        STATE_DEATH_FADE = 4,
        STATE_PAUSE_MENU = 5,
        STATE_SOUND_SETTINGS = 6,
        STATE_HELP = 7,
        STATE_MULTIPLAYER_RESULTS = 8,
        STATE_CONFIRM_RESTART = 9,
        STATE_CONFIRM_QUIT = 10,
    };
    static constexpr int STATE_COUNT = STATE_CONFIRM_QUIT + 1;

    // The display in landscape pixels and the strip between the split-screen halves.
    static constexpr int DISPLAY_WIDTH = platform::LANDSCAPE_WIDTH;
    static constexpr int DISPLAY_HEIGHT = platform::LANDSCAPE_HEIGHT;
    static constexpr int DIVIDER = 10;
    static constexpr int HALF_WIDTH = (DISPLAY_WIDTH - DIVIDER) >> 1;
    // Touch ids are the runtime's pointer slots; others are refused.
    static constexpr int MAX_TOUCH_ID = midp::Runtime::POINTER_SLOTS;

    // Gesture word bits of one frame. The first pointer's swipe bits also name the way a
    // pointer last swiped (GameScreenPointer::swipeDirection); the second pointer's are the
    // same bits moved up by SECOND_POINTER_SHIFT.
    static constexpr int SWIPE_LEFT = 0x001;
    static constexpr int SWIPE_RIGHT = 0x002;
    static constexpr int SWIPE_UP = 0x004;
    static constexpr int SWIPE_DOWN = 0x008;
    static constexpr int TAP = 0x010;
    static constexpr int HOLD = 0x020;
    static constexpr int SECOND_POINTER_SHIFT = 6;
    static constexpr int SECOND_SWIPE_LEFT = SWIPE_LEFT << SECOND_POINTER_SHIFT;
    static constexpr int SECOND_SWIPE_RIGHT = SWIPE_RIGHT << SECOND_POINTER_SHIFT;
    static constexpr int SECOND_SWIPE_UP = SWIPE_UP << SECOND_POINTER_SHIFT;
    static constexpr int SECOND_SWIPE_DOWN = SWIPE_DOWN << SECOND_POINTER_SHIFT;
    static constexpr int SWIPE_DISTANCE = 30;
    static constexpr int TAP_MS = 749;
    static constexpr int COUNTDOWN_MS = 1000;
    static constexpr int HIGHLIGHT_MS = 4000;

    // Quads of the heads-up display.
    static constexpr int HUD_SCOPE = 256;

    GameScreen(SceneGame* scene, ScreenType type, m3g::World* world);
    ~GameScreen() override;
    GameScreen(GameScreen const&) = delete;
    GameScreen& operator=(GameScreen const&) = delete;

    void setPlayerObject(GameObjectPlayer* player) { m_player = player; }
    GameObjectPlayer* getPlayerObject() const { return m_player; }
    GameCamera* getGameCamera() const { return m_gameCamera; }
    m3g::Camera* getM3GCamera() const { return m_camera; }
    MathFrustum const& getCameraFrustum() const { return m_frustum; }
    GameObject* getCheckpointObject() const { return m_checkpoint.get(); }
    // The facing the runner respawns with at the checkpoint.
    int getCheckpointFacing() const { return m_checkpoint.getFacing(); }
    ScreenState getState() const { return m_state; }
    ScreenState getSavedState() const { return m_savedState; }
    ScreenType getScreenType() const { return m_type; }
    int getEffectScope() const { return m_effectScope; }
    int getLocalWidth() const { return m_localWidth; }
    int getLocalHeight() const { return m_localHeight; }
    bool isInRaceStart() const { return row(m_state).raceStart; }
    bool isInGameState() const { return row(m_state).inGame; }
    int getGestureWord() const { return m_gestures; }
    midp::String* getCountdownText() const { return m_countdownText; }
    int getCountdownTime() const { return m_countdownTime; }
    int getHighlightTime() const { return m_highlightTime; }
    int getPainSound() const { return m_painSound; }
    bool isCounterShown() const { return m_counterShown; }
    int getFadeAnim() const { return m_fadeAnim; }
    int getPainAnim() const { return m_painAnim; }
    int getFlashAnim() const { return m_flashAnim; }
    int getTintMesh() const { return m_tintMesh; }
    int getFadeMesh() const { return m_fadeMesh; }
    int getCounterMesh() const { return m_counterMesh; }
    int getCounterAnim() const { return m_counterAnim; }

    // The overlays while their state is current (null otherwise; the results stay).
    // The pause menu is made the first time the screen pauses (null until then).
    MenuPause* getPauseMenu() const { return m_pauseMenu.get(); }
    GameUI::SoundSettings* getSoundSettings() const { return m_soundSettings; }
    GameUI::ScrollingText* getHelpText() const { return m_helpText; }
    GameUI::EndOfLevelResults* getResults() const { return m_results; }
    GameUI::Confirmation* getConfirmation() const { return m_confirmation; }

    void resetLevel();
    void stateTransition(ScreenState state);
    void menuPause();
    void menuResume();
    // The runner's failure: the death fade, unless it already runs or the game is paused.
    void playerFailed();

    void update(int dt);
    void updateEffectAnims(QuadManager& quads, int dt);
    void updatePointers(int dt);
    void applyGestures();
    void updateCamera(int dt);

    // Touches in landscape device pixels; false when the touch is not this screen's.
    bool pointerPressed(int gx, int gy, int id);
    bool pointerDragged(int gx, int gy, int id);
    bool pointerReleased(int id);
    // Forgets a touch this screen holds (another screen took its id).
    void forgetPointer(int id);
    GameScreenPointer* getPointer(int id);
    GameScreenPointer const& getPrimaryPointer() const { return m_primary; }
    GameScreenPointer const& getSecondaryPointer() const { return m_secondary; }
    bool calcLocalCoordinates(int gx, int gy, int& x, int& y) const;
    void calcGlobalCoordinates(int x, int y, int& gx, int& gy) const;

    // The checkpoint the player touched (null: none): the one it replaces swings back, the
    // player (two screens) or the map (one screen) hears of it, and its chime plays.
    void setCheckpointObject(GameObjectCheckpoint* checkpoint);
    // Any object as the respawn point, with the facing the runner respawns with.
    void setCheckpointObject(GameObject* checkpoint, int facing);
    void incNumCollectablesCollected();
    void decNumCollectablesCollected();
    void startPainEffect(QuadManager& quads);
    void startFlashEffect();
    void startCameraShake(float amplitude, int ms);
    void fadeToBlack();
    void fadeFromBlack();

    bool getScreenLocalPosition(MathVector const& p, int& x, int& y) const;
    void getScreenLocalPositionNoZCheck(MathVector const& p, int& x, int& y) const;
    void calculateVectorToScreenSide(int& x, int& y) const;
    void calculateVectorToScreenSidePositive(int& x, int& y) const;

    // Drawing: the world in the screen's viewport, then the heads-up display or the overlay.
    void render(midp::Graphics* g);
    void setupLocatorQuadForRender(GameObjectPlayer* other);
    // The locator arrow as last placed: its alpha and size in pixels.
    float getLocatorAlpha() const { return m_locatorAlpha; }
    int getLocatorSize() const { return m_locatorSize; }
    // The device rectangle of the screen's viewport.
    void getViewport(int& x, int& y, int& width, int& height) const;

    // Heads-up texts, in the local frame (exposed for the tests that probe them).
    void renderHud2D(midp::Graphics* g);

private:
    // One state: its facts, what it does on entry, each frame and on exit (null: nothing), how
    // it draws, and its overlay: the widget the touches go to and what the screen does with a
    // release the overlay answered. The table, STATE_ROWS, is in GameScreen.cpp.
    struct StateRow {
        ScreenState state;
        bool inGame;          // the level plays under it: the heads-up display is drawn, and
                              // an overlay returns to it (the saved state)
        bool raceStart;       // a step of the race-start countdown
        bool backdrop;        // the white backdrop is drawn under the overlay
        bool secondDrags;     // the second pointer's drags reach the overlay
        bool secondReleases;  // and its releases
        void (GameScreen::*enter)();
        void (GameScreen::*update)(int dt);
        void (GameScreen::*leave)(ScreenState next);
        void (GameScreen::*render3D)(midp::Graphics* g, m3g::Graphics3D* g3d);
        void (GameScreen::*render2D)(midp::Graphics* g);
        GameScreenOverlay* (GameScreen::*overlay)() const;
        void (GameScreen::*answered)(int answer);
    };
    static StateRow const STATE_ROWS[STATE_COUNT];
    static StateRow const& row(ScreenState state) { return STATE_ROWS[state]; }

    // The overlay widget a member holds (null when none).
    template <auto Member>
    GameScreenOverlay* overlayOf() const {
        return (this->*Member).get();
    }
    template <auto Member>
    void renderOverlay3D(midp::Graphics*, m3g::Graphics3D* g3d) {
        if (auto const& overlay = this->*Member)
            overlay->render3D(g3d);
    }
    template <auto Member>
    void renderOverlay2D(midp::Graphics* g) {
        if (auto const& overlay = this->*Member)
            overlay->render2D(g);
    }

    void releasePointers();
    void initRaceStart();
    void updateRaceStart(int dt);
    void leaveRaceStartStep(ScreenState next);
    void leaveRaceStart(ScreenState next);
    void initDeathFade();
    void updateDeathFade(int dt);
    void deinitDeathFade(ScreenState next);
    void initMenuMain();
    void updateMenuMain(int dt);
    void selectMenuMain(int item);
    void enterSoundSettings();
    void leaveSoundSettings(ScreenState next);
    void enterHelp();
    void updateHelp(int dt);
    void leaveHelp(ScreenState next);
    void enterResults();
    void enterConfirmation();
    void leaveConfirmation(ScreenState next);
    // What the screen does with an overlay's answer.
    void backToPauseMenu(int answer);
    void leaveMultiplayerLevel(int answer);
    void answerConfirmation(int answer);
    void confirmResult(bool yes);
    void pointerReleasedGame(GameScreenPointer& pointer);
    GameScreenOverlay* currentOverlay() const;
    void overlayDragged(GameScreenPointer const& pointer, int x, int y);
    void overlayReleased(GameScreenPointer const& pointer);
    int playerIndex() const;
    GameScreen* otherScreen() const;

    // The state's row draws: the backdrop when it has one, then its own drawing.
    void renderState3D(midp::Graphics* g, m3g::Graphics3D* g3d);
    void renderState2D(midp::Graphics* g);
    void renderPlay3D(midp::Graphics* g, m3g::Graphics3D* g3d);
    void renderRaceStart2D(midp::Graphics* g);
    void renderHud3D(m3g::Graphics3D* g3d);
    void renderInverseHud2D(midp::Graphics* g);
    void renderCountdown2D(midp::Graphics* g);
    void renderMenuMain3D(midp::Graphics* g, m3g::Graphics3D* g3d);
    void renderMenuMain2D(midp::Graphics* g);
    void renderEffects(m3g::Graphics3D* g3d);
    void drawStoryCounter(midp::Graphics* g, int font);

    SceneGame* m_scene;
    midp::ReferenceCountedPointer<m3g::World> m_world;
    ScreenType m_type;
    int m_localWidth = 0;
    int m_localHeight = 0;
    ScreenState m_state = STATE_GAME;
    ScreenState m_savedState = STATE_GAME;
    midp::ReferenceCountedPointer<GameCamera> m_gameCamera;
    midp::ReferenceCountedPointer<m3g::Camera> m_camera;
    MathFrustum m_frustum;
    int m_gestures = 0;
    GameScreenPointer m_primary;
    GameScreenPointer m_secondary;
    GameObjectPlayer* m_player = nullptr;
    int m_effectScope = 0;
    int m_fadeMesh = -1;
    int m_fadeAnim = -1;
    int m_tintMesh = -1;
    int m_painAnim = -1;
    int m_flashAnim = -1;
    int m_counterMesh = -1;
    int m_counterAnim = -1;
    int m_extraMeshes[2] = {-1, -1};
    bool m_counterShown = false;
    int m_painSound = -1;
    int m_highlightTime = 0;
    ScreenCheckpoint m_checkpoint;
    GameUI::SolidRect m_backdrop{0x99FFFFFFu};
    std::unique_ptr<MenuPause> m_pauseMenu;
    midp::ReferenceCountedPointer<GameUI::SoundSettings> m_soundSettings;
    midp::ReferenceCountedPointer<GameUI::EndOfLevelResults> m_results;
    midp::ReferenceCountedPointer<GameUI::ScrollingText> m_helpText;
    midp::ReferenceCountedPointer<GameUI::Confirmation> m_confirmation;
    int m_countdownTime = 0;
    midp::ReferenceCountedPointer<midp::String> m_countdownText;
    float m_locatorAlpha = 0.0f;
    int m_locatorSize = 0;
};
