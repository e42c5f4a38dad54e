// The run script: what its lines mean, how its waits hold the events after them, and its taps,
// waits and shots played by the application loop over a small view-kit screen.
#include "platform/app/ApplicationLoop.h"
#include "platform/app/Script.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "program/GameRun.h"
#include "support/ManualClock.h"
#include "support/TempDir.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using platform::ScriptEvent;
using platform::Value;

TEST(Script, RejectsMalformedLinesWithTheirNumber) {
    struct Case {
        char const* text;
        char const* error;
    };
    Case const cases[] = {
        {"abc touch down 1 2", "line 1: bad time \"abc\""},
        {"\n-5 resign", "line 2: bad time \"-5\""},
        {"10 touch sideways 1 2", "line 1: unknown touch phase \"sideways\""},
        {"10 touch down 1", "line 1: touch needs down|move|up, x, y [, finger]"},
        {"10 tilt 1 2", "line 1: tilt needs x y z"},
        {"10 push novalue", "line 1: push pair \"novalue\" is not key=value"},
        {"10 push aps.=x", "line 1: push key \"aps.\" has an empty part"},
        {"10 resign now", "line 1: \"resign\" takes no arguments"},
        {"10 dance", "line 1: unknown event \"dance\""},
        {"10 type", "line 1: type needs some text"},
        {"99999999999 resign", "line 1: bad time \"99999999999\""},
        {"f touch down 1 2", "line 1: bad time \"f\""},
        {"fx touch down 1 2", "line 1: bad time \"fx\""},
        {"f-3 resign", "line 1: bad time \"f-3\""},
        {"f2592001 resign", "line 1: bad time \"f2592001\""},
        {"10 tap   # only a comment", "line 1: tap needs the text of a view"},
        {"10 wait", "line 1: wait needs the text of a view [and a limit]"},
        {"10 shot", "line 1: shot needs a file name"},
        {"\n\n10 shot ../menu.png",
         "line 3: shot file \"../menu.png\" is not a name inside the documents folder"},
        {"10 shot shots/../../menu.png",
         "line 1: shot file \"shots/../../menu.png\" is not a name inside the documents folder"},
        {"10 shot /tmp/menu.png",
         "line 1: shot file \"/tmp/menu.png\" is not a name inside the documents folder"},
    };
    for (Case const& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::parseScript(c.text, error).has_value()) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// Texts are the rest of the line as written; a wait's last field is its limit only when a
// text comes before it.
TEST(Script, ReadsTheTextsOfTapsWaitsAndShotsAndTheLimitsOfWaits) {
    using Kind = ScriptEvent::Kind;
    struct Case {
        char const* line;
        Kind kind;
        char const* text;
        int64_t limitMs;
        // -1 means that the wait has no limit in frames; its limit is then limitMs.
        int64_t limitFrames;
    };
    int64_t const byDefault = ScriptEvent::DEFAULT_WAIT_MS;
    // Spaces at the ends are dropped and those inside a text are kept. Only the last field can be
    // a limit: "Level 2 10000" waits for "Level 2", and "42" alone is the text. "f-2" is not a
    // valid frame count, so it stays part of the text and the default limit applies.
    Case const cases[] = {
        {"10 tap Sign in", Kind::Tap, "Sign in", byDefault, -1},
        {"10  tap \t Sign   in  # the form's button", Kind::Tap, "Sign   in", byDefault, -1},
        {"10 tap 2", Kind::Tap, "2", byDefault, -1},
        {"10 wait Welcome back", Kind::Wait, "Welcome back", byDefault, -1},
        {"10 wait Welcome back 2500", Kind::Wait, "Welcome back", 2500, -1},
        {"10 wait Welcome  back   f90 ", Kind::Wait, "Welcome  back", -1, 90},
        {"10 wait Level 2 10000", Kind::Wait, "Level 2", 10000, -1},
        {"10 wait 42", Kind::Wait, "42", byDefault, -1},
        {"10 wait f3", Kind::Wait, "f3", byDefault, -1},
        {"10 wait Score: 1,000 f-2", Kind::Wait, "Score: 1,000 f-2", byDefault, -1},
        {"10 shot shots/main menu.png", Kind::Shot, "shots/main menu.png", byDefault, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        // The comment and the blank line put in front make the tested line the third, which shows
        // that skipped lines still count.
        std::optional<std::vector<ScriptEvent>> events =
            platform::parseScript(std::string("# a run\n\n") + c.line, error);
        ASSERT_TRUE(events.has_value()) << error;
        ASSERT_EQ(events->size(), 1u);
        ScriptEvent const& event = events->front();
        EXPECT_EQ(event.kind, c.kind);
        EXPECT_EQ(event.text, c.text);
        EXPECT_EQ(event.line, 3);
        // Limits are compared for waits alone; the values in the tap and shot rows just fill the
        // table. A wait has one kind of limit, so limitMs is checked when no frame limit was
        // given.
        if (c.kind == Kind::Wait) {
            EXPECT_EQ(event.limitFrames, c.limitFrames);
            if (c.limitFrames < 0) {
                EXPECT_EQ(event.limitMs, c.limitMs);
            }
        }
        // A limit in frames needs the host to say how far the game has run.
        EXPECT_EQ(platform::hasFrameEvents(*events), c.limitFrames >= 0);
    }
}

// The first "=" ends the key, so "aps.alert=Hello=World" keeps "Hello=World" as its value. The dot
// makes alert and sound entries of one shared aps dictionary, and values stay strings, even "7".
TEST(Script, PushPairsNestDottedKeysOneLevel) {
    std::string error;
    std::optional<Value> payload = platform::payloadFromPairs(
        {"aps.alert=Hello=World", "aps.sound=x", "challengeId=7"}, error);
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(*payload->find("aps")->find("alert")->asString(), "Hello=World");
    EXPECT_EQ(*payload->find("aps")->find("sound")->asString(), "x");
    EXPECT_EQ(*payload->find("challengeId")->asString(), "7");
}

// The player over a screen whose texts show from given moments: the host draws a frame every
// 10 ms and asks for the events due before each, as the game's frame thread does. Each row
// says what was played when, and how the script ended.
TEST(ScriptPlayer, WaitsAndShotsHoldTheEventsAfterThemUntilTheScreenShowsTheirMoment) {
    struct Case {
        char const* what;
        char const* script;
        // When each text starts to show; a text with no entry never shows.
        std::map<std::string, int> shownFrom;  // ms
        // One "text@ms " entry for each tap or shot, in playing order, with the space after the
        // last one too.
        char const* played;
        char const* failure;
        // The default lies far beyond the 10100 ms played. With 15, the drawn count stays at 15 /
        // 10 = 1 for good.
        int drawsUntil = 1 << 30;  // ms: no frame is drawn after it
    };
    // Ready shows at 300 but is noticed at 310, as the moments expected for a wait begun at 10
    // fall on whole hundreds after it. A and C are then played by the loop and B by playFrame()
    // later in the same millisecond, while D keeps its own time of 1000. A frame is 10 ms, so f1
    // with a limit of 20 frames fails at 10 + 200 = 210. A shot at 15 is taken at 115, or fails at
    // 15 + 10000 = 10015 when nothing more is drawn.
    Case const cases[] = {
        {"events of both clocks held, then played in order",
         "10 wait Ready\n20 tap A\nf5 tap B\n30 tap C\n1000 tap D\n",
         {{"Ready", 300}},
         "A@310 C@310 B@310 D@1000 ",
         ""},
        {"a text already shown holds nothing",
         "10 wait Ready\n20 tap A\n",
         {{"Ready", 0}},
         "A@20 ",
         ""},
        {"a limit in milliseconds",
         "10 wait Ready 500\n20 tap A\n",
         {{"Ready", 2000}},
         "",
         "line 1: wait \"Ready\": not shown within 500 ms@510"},
        {"a limit in frames",
         "f1 wait Ready f20\nf2 tap A\n",
         {},
         "",
         "line 1: wait \"Ready\": not shown within 20 frames@210"},
        {"a wait by frame released",
         "f1 wait Ready f20\nf2 tap A\n",
         {{"Ready", 100}},
         "A@110 ",
         ""},
        {"a held wait holds the rest again",
         "10 wait One\n20 wait Two\n30 tap A\n",
         {{"One", 100}, {"Two", 400}},
         "A@410 ",
         ""},
        {"a tap on a text nobody shows ends the script",
         "10 tap Nothing\n20 tap A\nf9 tap B\n",
         {},
         "",
         "line 1: tap \"Nothing\": no view on the screen shows it@10"},
        {"a shot waits for frames drawn after its moment, holding the rest",
         "15 shot menu.png\n20 tap A\n",
         {},
         "shot menu.png@115 A@115 ",
         ""},
        {"a shot with no frame drawn after it",
         "15 shot menu.png\n20 tap A\n",
         {},
         "",
         "line 1: shot \"menu.png\": no frame drawn within 10000 ms@10015",
         15},
        {"a shot that cannot be written",
         "15 shot full/menu.png\n20 tap A\n",
         {},
         "",
         "line 1: shot \"full/menu.png\": the disk is full@115"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ManualClock clock;
        platform::RunLoop loop(clock);
        // Kept in step with the manual clock: both start at zero and move by one at the end of
        // each pass. The targets read it to stamp what they record.
        int now = 0;
        std::string played;
        std::string failure;
        platform::ScriptPlayer::Targets targets;
        targets.tap = [&](std::string const& text) {
            // False reports that no view shows the text, which ends the script.
            if (text == "Nothing")
                return false;
            played += text + "@" + std::to_string(now) + " ";
            return true;
        };
        targets.shows = [&](std::string const& text) {
            auto const found = c.shownFrom.find(text);
            return found != c.shownFrom.end() && now >= found->second;
        };
        targets.framesDrawn = [&]() -> int64_t { return std::min(now, c.drawsUntil) / 10; };
        // An empty result means the shot was written; other text is the reason it was not, and
        // becomes part of the failure.
        targets.shot = [&](std::string const& file) -> std::string {
            if (file == "full/menu.png")
                return "the disk is full";
            played += "shot " + file + "@" + std::to_string(now) + " ";
            return {};
        };
        targets.failed = [&](std::string const& reason) {
            // A script fails at most once, even with further events still waiting to be played.
            EXPECT_TRUE(failure.empty()) << "told twice";
            failure = reason + "@" + std::to_string(now);
        };
        platform::ScriptPlayer player(loop, targets);
        std::string error;
        player.start(*platform::parseScript(c.script, error));
        // Goes past 10015, where the last possible failure in the table falls due.
        for (now = 0; now <= 10100; ++now) {
            loop.runPending();
            // A frame comes every 10 ms, after the loop has run its timers, so at a shared moment
            // the events timed in milliseconds go before those timed by frame.
            if (now % 10 == 0 && player.hasFrameEventsDue(now / 10))
                player.playFrame(now / 10);
            clock.advanceMs(1);
        }
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(player.hasFailed(), *c.failure != '\0');
    }
}

namespace {

// A screen with a button and a label that shows from 200 ms on, played by the application
// loop on a clock that moves a millisecond each pass, its shots written into a documents folder
// of its own.
class ScriptedScreen {
public:
    static constexpr int READY_MS = 200;

    ScriptedScreen() {
        // Saves the process-wide folders before putting the temporary documents folder in place;
        // the destructor puts them back.
        m_folders = platform::folders();
        platform::setFolders({m_folders.bundle, dir.path(), m_folders.caches});
        auto go = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::RoundedRect,
                                                         platform::ui::Rect{400, 300, 200, 60});
        go->setTitle("Go");
        go->addAction(platform::ui::ControlEvent::TouchUpInside,
                      [this] { pressedAt.push_back(elapsedMs()); });
        screen.window->addSubview(go);
        // Hidden at first and shown by a loop timer. The timer's lambda holds its own shared
        // pointer to the label, so it stays valid whoever else lets go of it.
        auto ready =
            std::make_shared<platform::ui::Label>(platform::ui::Rect{400, 400, 200, 40}, "Ready");
        ready->setHidden(true);
        screen.window->addSubview(ready);
        screen.loop.schedule(std::chrono::milliseconds(READY_MS), false,
                             [ready] { ready->setHidden(false); });
        screen.driver->settle();
    }
    // Runs before the members are destroyed, so the global setting stops naming the temporary
    // folder while dir still exists.
    ~ScriptedScreen() { platform::setFolders(m_folders); }
    // A copy would restore the folders a second time, and the button's action would still point at
    // the first object.
    ScriptedScreen(ScriptedScreen const&) = delete;
    ScriptedScreen& operator=(ScriptedScreen const&) = delete;

    // Runs the script to its end; the shots get the overlay as their picture, or nothing when
    // no frame is drawn.
    void run(char const* script, bool drawn = true) {
        std::string error;
        platform::ApplicationLoop::Options options;
        std::optional<std::vector<ScriptEvent>> events = platform::parseScript(script, error);
        // ASSERT returns from run() alone, so the calling test goes on to its own checks.
        ASSERT_TRUE(events.has_value()) << error;
        options.script = std::move(*events);
        // Called when a shot is taken. An empty vector stands for "no frame drawn yet" and makes
        // the shot fail.
        options.landscapeFrame = [this, drawn] {
            std::vector<uint8_t> pixels;
            if (drawn) {
                screen.window->overlay()->drain(
                    false, [&](uint8_t const* rgba, auto const&, platform::ui::PixelRect) {
                        // Copies the whole overlay, four bytes a pixel, whatever rectangle is
                        // reported. Starting with size_t keeps the multiplication out of int.
                        pixels.assign(rgba, rgba + size_t{platform::ui::OverlayBuffer::WIDTH} *
                                                       platform::ui::OverlayBuffer::HEIGHT * 4);
                    });
            }
            return pixels;
        };
        // Ends the run should the script never end it.
        int passes = 0;
        // Moves the clock a millisecond and posts itself again. A repost waits for the next pass,
        // so timers and script events get their turn between steps. It refers to locals of run(),
        // so it must not be called after run() returns.
        std::function<void()> tick = [&] {
            screen.clock.advanceMs(1);
            // Stops a script that never ends: past 20000 passes it terminates the application and
            // does not repost, and the check after the run reports it.
            if (++passes > 20000) {
                application.driver().terminate();
                return;
            }
            screen.loop.post(tick);
        };
        screen.loop.post(tick);
        application.run(options);
        EXPECT_LE(passes, 20000) << "the script did not end the run";
    }

    int elapsedMs() const {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(screen.clock.now() - m_start)
                .count());
    }

    testsupport::TempDir dir;
    // Declared ahead of the accelerometer, the application and m_start, whose initialisers use its
    // loop or clock.
    testsupport::UiScreen screen;
    testsupport::NullAppDelegate delegate;
    platform::Accelerometer accelerometer{&screen.loop};
    platform::ApplicationLoop application{
        screen.loop, delegate, [](platform::TouchPhase, std::vector<platform::Touch> const&) {},
        accelerometer};
    std::vector<int> pressedAt;

private:
    platform::Folders m_folders;
    platform::TimePoint const m_start = screen.clock.now();
};

}  // namespace

TEST(ScriptedScreen, TapsAndWaitsReachTheShownViewsAndAFailureEndsTheRun) {
    struct Case {
        char const* what;
        char const* script;
        size_t presses;
        // A lower bound, not an exact time, since a wait may notice its text somewhat after it
        // appears.
        int pressedFrom;  // ms, for the first press
        char const* failure;
    };
    int const readyMs = ScriptedScreen::READY_MS;
    // In the second row the tap is due at 20 but held until the label shows at 200. In the third
    // the wait starts at 10 with a limit of 100, so it fails before the label appears and the tap
    // behind it is never played.
    Case const cases[] = {
        {"a tap presses the button", "10 tap Go\n30 terminate\n", 1, 10, ""},
        {"a wait holds the tap until the label shows",
         "10 wait Ready 1000\n20 tap Go\n1500 terminate\n", 1, readyMs, ""},
        {"a hidden label is not shown: the wait fails at its limit, naming it",
         "10 wait Ready 100\n20 tap Go\n1500 terminate\n", 0, 0,
         "line 1: wait \"Ready\": not shown within 100 ms"},
        {"a tap on a text no view shows", "10 tap Stop\n20 tap Go\n1500 terminate\n", 0, 0,
         "line 1: tap \"Stop\": no view on the screen shows it"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new screen for each case starts the label's 200 ms afresh and leaves no presses from
        // the case before.
        ScriptedScreen screen;
        screen.run(c.script);
        ASSERT_EQ(screen.pressedAt.size(), c.presses);
        if (c.presses > 0) {
            EXPECT_GE(screen.pressedAt[0], c.pressedFrom);
        }
        EXPECT_EQ(screen.application.scriptFailure(), c.failure);
        // A failed run ends at once, long before the script's own end.
        if (*c.failure != '\0') {
            // The failing scripts would terminate at 1500, so a shorter run shows that the failure
            // itself ended it.
            EXPECT_LT(screen.elapsedMs(), 1500);
        }
    }
}

// A shot is the landscape picture at its moment, under the documents folder; without a frame
// drawn the run fails rather than write nothing.
TEST(ScriptedScreen, AShotWritesTheLandscapePictureUnderTheDocumentsFolder) {
    {
        ScriptedScreen screen;
        // The test makes no shots folder, so writing the picture has to create it. The terminate
        // at 310 is held until the shot is done, or the run could end with no file.
        screen.run("300 shot shots/screen one.png\n310 terminate\n");
        EXPECT_EQ(screen.application.scriptFailure(), "");
        programtest::Picture const picture =
            programtest::readPicture(screen.dir.file("shots/screen one.png"));
        ASSERT_EQ(picture.width, platform::LANDSCAPE_WIDTH);
        ASSERT_EQ(picture.height, platform::LANDSCAPE_HEIGHT);
        // A blank picture would still have the right size; the button and the label must bring in
        // more than two colours.
        EXPECT_GT(programtest::colourCount(picture), 2u) << "one flat colour";
    }
    {
        // The block above has ended, so its screen has already restored the folders that this one
        // saves.
        ScriptedScreen screen;
        // With false the picture callback returns no pixels, so the failure comes from taking the
        // shot and not from a limit on waiting for frames.
        screen.run("10 shot menu.png\n20 terminate\n", false);
        EXPECT_EQ(screen.application.scriptFailure(),
                  "line 1: shot \"menu.png\": no frame has been drawn yet");
        EXPECT_FALSE(platform::fileExists(screen.dir.file("menu.png")));
    }
}
