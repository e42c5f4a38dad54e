// Touches on the play screens becoming swipes, taps and holds, and these the runners' gestures:
// a table of touch sequences (frame, kind, finger, landscape point) for one full screen and for
// the two turned halves of the split screen, with the gesture words of each frame, the runner
// gestures they give and whether they pause the game; then the touch slots' own rules.
#include "game/TallyManager.h"
#include "qk_sdk/QKTallyManager.h"
#include "support/BridgeSdk.h"
#include "support/PlayScreenStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using P = GameObjectPlayer;
using S = GameScreen;
using testsupport::PlayScreenStage;

// Replays written touch sequences on the play screens and compares the gesture words, the runners'
// gestures and the pause state with a table. For each frame the touches go in first, then
// updatePointers advances the touch timing, the word is read, and applyGestures passes it on to
// the runner. The tests after the table check the mapping between device and local points, and
// when a touch is accepted, refused or forgotten.
enum Kind { PRESS, DRAG, RELEASE };

// One touch event, sent on the given frame. Events of the same frame go out in the order they are
// listed. A RELEASE passes on just its finger id, so its point can stay at 0.
struct Touch {
    int frame;
    Kind kind;
    int id;
    int x = 0;
    int y = 0;
};

// One row of the table. The words carry no screen number: they are listed frame by frame and,
// within a frame, screen 0 before screen 1. It is runnerGestures that shows which half a gesture
// belonged to, so it needs an entry for each screen.
struct Case {
    char const* name;
    int screens;
    std::vector<Touch> touches;
    // Must be greater than the last touch's frame, or that touch is never sent. The extra frames
    // would show a word that comes late or repeats.
    int frames;
    // "word@frame" for every frame whose gesture word is not 0, screen by screen.
    std::vector<std::string> words;
    std::vector<int> runnerGestures;  // per screen, all the frames' gestures together
    bool paused = false;
};

constexpr int L = S::HALF_WIDTH;  // 507

// Device points of the halves from local ones: the left half at (L - y, x), the right at
// (y + L + 10, 768 - x).
Touch left(int frame, Kind kind, int id, int x = 0, int y = 0) {
    // Local (300, 250) becomes device (257, 300). Moving along local x is moving down the device,
    // so a swipe sideways for this player is a vertical one on the display.
    return {frame, kind, id, L - y, x};
}
Touch right(int frame, Kind kind, int id, int x = 0, int y = 0) {
    // Turned the opposite way from the left half: local (300, 250) becomes device (767, 468), and
    // a growing local x moves up the device.
    return {frame, kind, id, y + L + 10, 768 - x};
}

// In the words 0x1, 0x2, 0x4 and 0x8 are left, right, up and down, 0x10 is a tap and 0x20 a hold.
// The second finger's swipes sit six bits higher, so both fingers left give 0x1 + 0x40 = 0x41, and
// both down 0x8 + 0x200 = 0x208. A swipe needs 30 pixels, and an equal diagonal counts as
// vertical. After a swipe along one axis the other stays silent until the finger reverses: up on
// frame 1 mutes left on frame 2, and the move down on frame 4 frees it for frame 5.
std::vector<Case> const CASES = {
    // One full screen, device pixels.
    {"QuickTapStops",
     1,
     {{0, PRESS, 0, 500, 400}, {3, RELEASE, 0}},
     5,
     {"0x10@3"},
     {P::GESTURE_STOP}},
    {"TwentyNinePixelsIsStillATap",
     1,
     {{0, PRESS, 0, 500, 400}, {1, DRAG, 0, 471, 400}, {2, RELEASE, 0}},
     4,
     {"0x10@2"},
     {P::GESTURE_STOP}},
    {"ThirtyPixelsLeftIsASwipeAndNoTap",
     1,
     {{0, PRESS, 0, 500, 400}, {1, DRAG, 0, 470, 400}, {2, RELEASE, 0}},
     4,
     {"0x1@1"},
     {P::GESTURE_LEFT}},
    {"SwipeRight",
     1,
     {{0, PRESS, 0, 500, 400}, {1, DRAG, 0, 540, 405}, {2, RELEASE, 0}},
     4,
     {"0x2@1"},
     {P::GESTURE_RIGHT}},
    {"SwipeUpJumpsUp",
     1,
     {{0, PRESS, 0, 500, 400}, {1, DRAG, 0, 500, 360}, {2, RELEASE, 0}},
     4,
     {"0x4@1"},
     {P::GESTURE_UP}},
    {"SwipeDown",
     1,
     {{0, PRESS, 0, 500, 400}, {1, DRAG, 0, 500, 440}, {2, RELEASE, 0}},
     4,
     {"0x8@1"},
     {P::GESTURE_DOWN}},
    {"EqualDiagonalDownIsDown",
     1,
     {{0, PRESS, 0, 500, 400}, {1, DRAG, 0, 530, 430}, {2, RELEASE, 0}},
     4,
     {"0x8@1"},
     {P::GESTURE_DOWN}},
    {"EqualDiagonalUpIsUp",
     1,
     {{0, PRESS, 0, 500, 400}, {1, DRAG, 0, 470, 370}, {2, RELEASE, 0}},
     4,
     {"0x4@1"},
     {P::GESTURE_UP}},
    {"LeftTwiceRegistersOnce",
     1,
     {{0, PRESS, 0, 500, 400}, {1, DRAG, 0, 460, 400}, {2, DRAG, 0, 420, 400}, {3, RELEASE, 0}},
     5,
     {"0x1@1"},
     {P::GESTURE_LEFT}},
    {"AfterUpSidewaysIsSilentUntilDown",
     1,
     {{0, PRESS, 0, 500, 400},
      {1, DRAG, 0, 500, 360},
      {2, DRAG, 0, 460, 360},
      {3, DRAG, 0, 460, 320},
      {4, DRAG, 0, 460, 360},
      {5, DRAG, 0, 420, 360},
      {6, RELEASE, 0}},
     8,
     {"0x4@1", "0x1@5"},
     {P::GESTURE_UP | P::GESTURE_LEFT}},
    {"HoldingStillHoldsThenTaps",
     1,
     {{0, PRESS, 0, 500, 400}, {20, RELEASE, 0}},
     22,
     // 500 ms are reached on the 16th frame of 33 ms (frame 15).
     {"0x20@15", "0x10@20"},
     {P::GESTURE_STOP}},
    {"HeldTooLongForATap",
     1,
     {{0, PRESS, 0, 500, 400}, {23, RELEASE, 0}},
     25,
     {"0x20@15"},
     {P::GESTURE_STOP}},
    {"TapWhileASecondFingerRests",
     1,
     {{0, PRESS, 0, 500, 400}, {1, PRESS, 1, 800, 400}, {2, RELEASE, 0}, {4, RELEASE, 1}},
     6,
     {"0x10@2"},
     {P::GESTURE_STOP}},
    {"OneFingerLeftWhileASecondRestsGivesNoSide",
     1,
     {{0, PRESS, 0, 500, 400}, {0, PRESS, 1, 800, 400}, {1, DRAG, 0, 460, 400}},
     3,
     {"0x1@1"},
     {0}},
    {"TwoFingersLeft",
     1,
     {{0, PRESS, 0, 500, 300},
      {0, PRESS, 1, 500, 500},
      {1, DRAG, 0, 460, 300},
      {1, DRAG, 1, 460, 500}},
     3,
     {"0x41@1"},
     {P::GESTURE_LEFT_TWO_FINGERS}},
    {"TwoFingersDownPauseWithoutADown",
     1,
     {{0, PRESS, 0, 500, 300},
      {0, PRESS, 1, 600, 300},
      {1, DRAG, 0, 500, 340},
      {1, DRAG, 1, 600, 340}},
     3,
     {"0x208@1"},
     {0},
     true},
    {"SecondFingerAloneSwipesNothingForTheRunner",
     1,
     {{0, PRESS, 0, 500, 300}, {0, PRESS, 1, 600, 300}, {1, DRAG, 1, 600, 260}},
     3,
     {"0x100@1"},
     {0}},
    {"ThirdFingerIsNotTracked",
     1,
     {{0, PRESS, 0, 100, 300},
      {0, PRESS, 1, 300, 300},
      {0, PRESS, 2, 500, 300},
      {1, DRAG, 2, 500, 200},
      {2, RELEASE, 2}},
     4,
     {},
     {0}},
    {"PointerIdsOutsideTheSlotsAreIgnored",
     1,
     {{0, PRESS, -1, 500, 400}, {0, PRESS, 4, 500, 400}, {1, DRAG, 4, 400, 400}, {2, RELEASE, 4}},
     4,
     {},
     {0}},
    {"ReleaseWithoutPressIsIgnored", 1, {{1, RELEASE, 0}, {1, RELEASE, 3}}, 3, {}, {0}},

    // Two screens: local frames turned a quarter, each half its own runner.
    {"EachHalfTurnsItsOwnFrame",
     2,
     {left(0, PRESS, 0, 300, 250), right(0, PRESS, 1, 300, 250), left(1, DRAG, 0, 260, 250),
      right(1, DRAG, 1, 340, 250), left(2, RELEASE, 0), right(2, RELEASE, 1)},
     4,
     {"0x1@1", "0x2@1"},
     {P::GESTURE_LEFT, P::GESTURE_RIGHT}},
    {"TwoFingersOnTwoScreensStayApart",
     2,
     // One finger down on each half: a down each, no two-finger pause.
     {left(0, PRESS, 0, 300, 250), right(0, PRESS, 1, 300, 250), left(1, DRAG, 0, 300, 290),
      right(1, DRAG, 1, 300, 290), left(2, RELEASE, 0), right(3, RELEASE, 1)},
     5,
     {"0x8@1", "0x8@1"},
     {P::GESTURE_DOWN, P::GESTURE_DOWN}},
    {"SameIdOnTheOtherHalfAfterALostRelease",
     2,
     {left(0, PRESS, 0, 300, 250), right(2, PRESS, 0, 300, 250), right(3, RELEASE, 0),
      left(4, RELEASE, 0)},
     6,
     {"0x10@3"},
     {0, P::GESTURE_STOP}},
    {"DragAcrossTheDividerStopsButItsReleaseStillTaps",
     2,
     {{0, PRESS, 0, 400, 384}, {1, DRAG, 0, 600, 384}, {2, DRAG, 0, 700, 384}, {3, RELEASE, 0}},
     5,
     {"0x10@3"},
     {P::GESTURE_STOP, 0}},
    {"TheDividerBelongsToNoScreen", 2, {{0, PRESS, 0, 512, 384}, {1, RELEASE, 0}}, 3, {}, {0, 0}},
    {"TwoFingersDownOnOneHalfPauseTheGame",
     2,
     {right(0, PRESS, 0, 300, 200), right(0, PRESS, 1, 400, 200), right(1, DRAG, 0, 300, 240),
      right(1, DRAG, 1, 400, 240)},
     3,
     {"0x208@1"},
     {0, 0},
     true},
};

// Lower case and without padding, as the table writes its words, since they are compared as text.
std::string hex(int v) {
    std::ostringstream out;
    out << "0x" << std::hex << v;
    return out.str();
}

class GameScreenGestures : public ::testing::TestWithParam<Case> {};

// Plays one row on a fresh stage. The world is not stepped inside the loop, so the runner's
// gestures gather over the frames and are compared once at the end, as in the row that expects up
// and left together.
TEST_P(GameScreenGestures, TouchesGiveTheirGestures) {
    Case const& c = GetParam();
    testsupport::BridgeSdk sdk;
    qk::QKTallyManager::getInstance()->setLanguage("en");
    // The tracking table is made in the SDK's folders, before the stage takes others.
    sdk.tracked();
    // The number of screens also decides the mode: two screens need a multiplayer race.
    PlayScreenStage stage(c.screens == 2 ? LevelData::MODE_MULTIPLAYER_RACE : LevelData::MODE_STORY,
                          c.screens);
    ASSERT_TRUE(stage.load(testsupport::playScreenLevel(c.screens)));
    for (int i = 0; i < c.screens; ++i)
        ASSERT_NE(stage.player(i), nullptr);
    SceneGame& scene = stage.scene();
    std::vector<std::string> words;
    for (int f = 0; f < c.frames; ++f) {
        // The list is searched anew on each frame, so its rows need not be sorted by frame.
        for (Touch const& t : c.touches) {
            if (t.frame != f)
                continue;
            if (t.kind == PRESS)
                stage.press(t.x, t.y, t.id);
            else if (t.kind == DRAG)
                stage.drag(t.x, t.y, t.id);
            else
                stage.release(t.id);
        }
        // The frame's touch work, as the scene does it before the world moves.
        for (int i = 0; i < c.screens; ++i) {
            GameScreen& screen = stage.screen(i);
            // Time passes for resting fingers here, without any touch event, which is how a hold
            // can appear on a frame that has no touch.
            screen.updatePointers(PlayScreenStage::FRAME_MS);
            // Zero words are left out, so an empty list in the table means silence on every frame,
            // and an unexpected word makes the comparison fail.
            if (screen.getGestureWord() != 0)
                words.push_back(hex(screen.getGestureWord()) + "@" + std::to_string(f));
            // Comes after the word has been read, because this step hands the word on to the
            // runner or turns it into a pause.
            screen.applyGestures();
        }
    }
    EXPECT_EQ(words, c.words);
    for (int i = 0; i < c.screens; ++i)
        EXPECT_EQ(stage.player(i)->getGestures(), c.runnerGestures[static_cast<size_t>(i)])
            << "screen " << i;
    // Checked in both directions: a row without a pause fails if its gestures pause the game.
    EXPECT_EQ(scene.getState() == SceneGame::STATE_PAUSED, c.paused);
    // The pause gesture is tracked, once.
    std::vector<int> const ids = sdk.trackedIds();
    // The rows that do not pause must leave no such entry at all.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), TallyManager::GAME_PAUSED), c.paused ? 1 : 0);
    // A pause made on one half opens the menu on both.
    if (c.paused) {
        for (int i = 0; i < c.screens; ++i)
            EXPECT_EQ(stage.screen(i).getState(), S::STATE_PAUSE_MENU);
    }
}

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, GameScreenGestures, ::testing::ValuesIn(CASES),
                         [](auto const& info) { return std::string(info.param.name); });

// A device point (gx, gy), whether the screen claims it, and the local point (x, y) it maps to.
// The local point is given for points outside as well.
struct Frame {
    S::ScreenType type;
    int gx, gy;
    bool inside;
    int x, y;
};

// Maps edge and corner points into each screen's frame and back again. Two stages are needed
// because the full screen and the halves do not exist in one game.
TEST(GameScreenFrames, DevicePointsMapToEachScreensFrameAndBack) {
    PlayScreenStage one;
    ASSERT_TRUE(one.load(testsupport::playScreenLevel(1)));
    PlayScreenStage two(LevelData::MODE_MULTIPLAYER_RACE, 2);
    ASSERT_TRUE(two.load(testsupport::playScreenLevel(2)));
    // The order must follow the values of ScreenType, because the loop below uses a frame's type
    // as the index.
    GameScreen* screens[3] = {&one.screen(0), &two.screen(0), &two.screen(1)};
    EXPECT_EQ(screens[0]->getLocalWidth(), 1024);
    EXPECT_EQ(screens[0]->getLocalHeight(), 768);
    for (int i = 1; i < 3; ++i) {
        // A half is turned by a quarter, so its local width is the display's height.
        EXPECT_EQ(screens[i]->getLocalWidth(), 768);
        EXPECT_EQ(screens[i]->getLocalHeight(), 507);
    }
    // Both edges belong to a half: device x 0 and 507 on the left, 517 and 1024 on the right. One
    // pixel into the divider gives a local y of -1, as 507 - 508 on the left and 516 - 517 on the
    // right, and the point counts as outside.
    Frame const frames[] = {
        {S::SCREEN_FULL, 10, 20, true, 10, 20},      {S::SCREEN_LEFT, 0, 0, true, 0, 507},
        {S::SCREEN_LEFT, 507, 768, true, 768, 0},    {S::SCREEN_LEFT, 508, 100, false, 100, -1},
        {S::SCREEN_RIGHT, 517, 768, true, 0, 0},     {S::SCREEN_RIGHT, 1024, 0, true, 768, 507},
        {S::SCREEN_RIGHT, 516, 100, false, 668, -1},
    };
    for (Frame const& f : frames) {
        GameScreen const& s = *screens[f.type];
        int x = 0;
        int y = 0;
        // x and y are filled in even when the result is false, which the rows with -1 rely on.
        EXPECT_EQ(s.calcLocalCoordinates(f.gx, f.gy, x, y), f.inside) << f.gx << "," << f.gy;
        EXPECT_EQ(x, f.x);
        EXPECT_EQ(y, f.y);
        int gx = 0;
        int gy = 0;
        // Going back must give the same device point, also for the points outside, so the two
        // mappings are exact inverses here.
        s.calcGlobalCoordinates(x, y, gx, gy);
        EXPECT_EQ(gx, f.gx);
        EXPECT_EQ(gy, f.gy);
    }
}

TEST(GameScreenTouches, AStateChangeForgetsTheTouch) {
    PlayScreenStage stage;
    ASSERT_TRUE(stage.load(testsupport::playScreenLevel(1)));
    GameScreen& screen = stage.screen();
    EXPECT_TRUE(stage.press(500, 400, 0));
    // The finger is still down when the state changes. Its slot is cleared, so the rest of the
    // touch is refused and cannot act in the new state.
    screen.stateTransition(S::STATE_COUNTDOWN_3);
    EXPECT_FALSE(stage.drag(400, 400, 0));
    EXPECT_FALSE(stage.release(0));
    // The refused drag covered 100 pixels, far more than a swipe needs, and still left no mark in
    // the word.
    EXPECT_EQ(screen.getGestureWord(), 0);
}

// The result of press tells whether a screen took the touch. It is refused at the race start and
// accepted in a pause, where the menu needs it.
TEST(GameScreenTouches, TouchesReachTheScreensOnlyWhileTheScenePlaysOrPauses) {
    PlayScreenStage stage;
    ASSERT_TRUE(stage.load(testsupport::playScreenLevel(1)));
    stage.scene().setState(SceneGame::STATE_RACE_START);
    EXPECT_FALSE(stage.press(500, 400, 0));
    stage.scene().setState(SceneGame::STATE_PAUSED);
    EXPECT_TRUE(stage.press(500, 400, 0));
    EXPECT_TRUE(stage.release(0));
}

TEST(GameScreenTouches, GesturesMadeDuringTheDeathFadeReachTheRunner) {
    PlayScreenStage stage;
    ASSERT_TRUE(stage.load(testsupport::playScreenLevel(1)));
    GameScreen& screen = stage.screen();
    // Done before the press, since a change of state afterwards would forget the finger.
    screen.stateTransition(S::STATE_DEATH_FADE);
    stage.press(500, 400, 0);
    stage.drag(460, 400, 0);
    // The swipe is in the word as soon as the drag arrives, without a call of updatePointers.
    EXPECT_EQ(screen.getGestureWord(), S::SWIPE_LEFT);
    screen.applyGestures();
    EXPECT_EQ(stage.player()->getGestures(), P::GESTURE_LEFT);
}

}  // namespace
