// Stands in for the device's user in headless runs: a script of timed touches, tilts and
// lifecycle events, read from a text file and played on the run loop.
// One event per line, "#" starts a comment; the first field is milliseconds after launch, or
// "f" and a frame of the game ("f120": once the game has run 120 frames, before the next), which
// holds on a machine of any speed when the host plays frames as they come (see playFrame):
//   500 touch down 512 384 [finger]     landscape window point (also: move, up)
//  f120 touch down 512 384              the same, timed by frame
//   600 tilt 0 0.5 -0.87                accelerometer sample x y z
//   900 resign | active | background | foreground | memory | terminate
//                                       ("foreground" becomes active too, as on the device)
//   950 url https://example.com/page
//   990 push aps.alert=Hello challengeId=42    (a dotted key nests one level)
//  1200 type Zoë Ångström               text for the field being edited (UTF-8)
//  1300 return                          the Return key
//  1400 tap Sign in                     a tap on the top-most shown view showing that text
//  1500 wait Welcome back [5000|f150]   holds every later event until a view showing the text
//                                       is on the screen; past the limit (10 s unless given, in
//                                       ms or frames) the run fails naming the text
//  1600 shot shots/menu.png             the landscape picture of the moment (the game's
//                                       frame with the views over it, once drawn; later events
//                                       wait for it), as a PNG under the documents folder
// The run fails, saying why, when a tap finds no view showing its text, a wait's text does not
// show in time or a shot cannot be drawn or written: no later event plays. Events that fall due
// while a wait holds play in order once its text shows (those timed by frame before the next
// frame). Limits: events of one millisecond or one frame keep file order; times beyond a day
// (frames beyond a day at 30 a second) are refused; typed text cannot hold "#" and runs of spaces
// become one; tapped and awaited texts, and shot names, are the rest of the line as written
// (no "#"), and a waited text that ends in a number needs its limit written after it.
#pragma once

#include "platform/app/AppDriver.h"
#include "platform/app/RunLoop.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ScriptEvent {
    enum class Kind {
        TouchDown,
        TouchMove,
        TouchUp,
        Tilt,
        BecomeActive,
        ResignActive,
        EnterBackground,
        EnterForeground,
        MemoryWarning,
        Terminate,
        OpenUrl,
        Push,
        Type,
        Return,
        Tap,
        Wait,
        Shot,
    };
    // A wait's limit when its line gives none.
    static constexpr int64_t DEFAULT_WAIT_MS = 10'000;
    int64_t atMs = 0;
    // The frame a frame-timed event is played before; -1 for one timed in milliseconds.
    int64_t atFrame = -1;
    Kind kind = Kind::Terminate;
    double x = 0;
    double y = 0;
    double z = 0;
    int64_t finger = 0;
    std::string url;
    // Typed text, the text a tap or a wait looks for, or a shot's file name.
    std::string text;
    Value payload;
    // A wait's limit: milliseconds, or frames when limitFrames is not -1.
    int64_t limitMs = DEFAULT_WAIT_MS;
    int64_t limitFrames = -1;
    // The script's line, for what a failed run says.
    int line = 0;
};

// Nothing, with the line and reason in error, when a line is not understood.
std::optional<std::vector<ScriptEvent>> parseScript(std::string_view text, std::string& error);
std::optional<std::vector<ScriptEvent>> loadScript(std::string const& path, std::string& error);

// "key=value" pairs as a notification payload; "aps.alert=Hi" nests "alert" under "aps".
// Nothing, with the reason in error, when a pair has no "=" or an empty key.
std::optional<Value> payloadFromPairs(std::vector<std::string> const& pairs, std::string& error);

// Whether any event is timed by frame, or waits a number of frames.
bool hasFrameEvents(std::vector<ScriptEvent> const& events);

// Plays a script on the run loop: events timed in milliseconds from the moment start() is
// called, events timed by frame when the host says that the game reached their frame.
class ScriptPlayer {
public:
    struct Targets {
        AppDriver* driver = nullptr;
        std::function<void(ScriptEvent const&)> touch;
        std::function<void(double x, double y, double z)> tilt;
        // Typed text and Return.
        std::function<void(ScriptEvent const&)> keyboard;
        // The views on the screen: a tap on the top-most shown view showing the text (false
        // when none shows it), and whether one shows it.
        std::function<bool(std::string const& text)> tap;
        std::function<bool(std::string const& text)> shows;
        // Writes the landscape picture to the file named inside the documents folder; the
        // reason when it cannot, else empty.
        std::function<std::string(std::string const& file)> shot;
        // How many frames the game has drawn, when it draws: a shot holds the later events
        // until the frames show what the screen showed at its moment (10 s at most).
        std::function<int64_t()> framesDrawn;
        // Told once, with the line and the reason, when the script cannot go on.
        std::function<void(std::string const& reason)> failed;
    };

    ScriptPlayer(RunLoop& loop, Targets targets) : m_loop(loop), m_targets(std::move(targets)) {}
    ~ScriptPlayer();
    ScriptPlayer(ScriptPlayer const&) = delete;
    ScriptPlayer& operator=(ScriptPlayer const&) = delete;

    // May be called again: events timed by frame join those not yet played.
    void start(std::vector<ScriptEvent> events);

    // Whether events timed by frame are waiting to be played once the game has run that many
    // frames, or a wait's limit in frames has come; any thread. The host asks before every
    // frame: that is how the player knows the frames the game has run.
    bool hasFrameEventsDue(int64_t frames) const;
    // Plays, in file order, the events timed by frame up to the frames the game has run; on
    // the loop thread.
    void playFrame(int64_t frames);

    // Whether the script failed (see Targets::failed); loop thread.
    bool hasFailed() const { return m_failed; }

private:
    // A wait for a text, or a shot's for the frames that show its moment.
    struct Wait {
        ScriptEvent event;
        // The frame count past which the wait fails; -1 for a limit in milliseconds.
        int64_t untilFrame = -1;
        // A shot's: the frames drawn when it came.
        int64_t drawnAtStart = 0;
        RunLoop::TimerId poll = 0;
        RunLoop::TimerId limit = 0;
    };

    // An event timed in milliseconds that came due: held while a wait is on.
    void deliver(ScriptEvent const& event);
    void play(ScriptEvent const& event);
    void startWait(ScriptEvent const& event);
    bool isOver(Wait const& wait) const;
    // A look at the screen for the awaited text (or a shot's frames); at the limit, a failure
    // when it is not there.
    void checkWait(bool atLimit);
    void takeShot(ScriptEvent const& event);
    void endWait();
    void fail(ScriptEvent const& event, std::string const& why);

    RunLoop& m_loop;
    Targets m_targets;
    std::vector<RunLoop::TimerId> m_timers;
    mutable std::mutex m_frameLock;
    std::vector<ScriptEvent> m_frameEvents;  // by frame, file order within one
    size_t m_nextFrameEvent = 0;
    // Under m_frameLock, for the frame thread's questions: whether a wait holds the events,
    // the frame count past which it fails (-1: none), whether the script stopped, and the
    // frames the game has run as the host last said (it asks before every frame).
    bool m_holding = false;
    int64_t m_holdUntilFrame = -1;
    bool m_stopped = false;
    mutable int64_t m_framesSeen = 0;
    // Loop thread: the wait in progress, the events timed in milliseconds that came due while
    // it held them, and whether the script failed.
    std::optional<Wait> m_wait;
    std::deque<ScriptEvent> m_held;
    bool m_failed = false;
};

}  // namespace platform
