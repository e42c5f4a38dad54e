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
// Limits: events of one millisecond or one frame keep file order; times beyond a day (frames
// beyond a day at 30 a second) are refused; typed text cannot hold "#" and runs of spaces
// become one.
#pragma once

#include "platform/app/AppDriver.h"
#include "platform/app/RunLoop.h"
#include "platform/foundation/Value.h"

#include <cstdint>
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
    };
    int64_t atMs = 0;
    // The frame a frame-timed event is played before; -1 for one timed in milliseconds.
    int64_t atFrame = -1;
    Kind kind = Kind::Terminate;
    double x = 0;
    double y = 0;
    double z = 0;
    int64_t finger = 0;
    std::string url;
    std::string text;
    Value payload;
};

// Nothing, with the line and reason in error, when a line is not understood.
std::optional<std::vector<ScriptEvent>> parseScript(std::string_view text, std::string& error);
std::optional<std::vector<ScriptEvent>> loadScript(std::string const& path, std::string& error);

// "key=value" pairs as a notification payload; "aps.alert=Hi" nests "alert" under "aps".
// Nothing, with the reason in error, when a pair has no "=" or an empty key.
std::optional<Value> payloadFromPairs(std::vector<std::string> const& pairs, std::string& error);

// Whether any event is timed by frame.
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
    };

    ScriptPlayer(RunLoop& loop, Targets targets) : m_loop(loop), m_targets(std::move(targets)) {}
    ~ScriptPlayer();
    ScriptPlayer(ScriptPlayer const&) = delete;
    ScriptPlayer& operator=(ScriptPlayer const&) = delete;

    // May be called again: events timed by frame join those not yet played.
    void start(std::vector<ScriptEvent> events);

    // Whether events timed by frame are waiting to be played once the game has run that many
    // frames; any thread.
    bool hasFrameEventsDue(int64_t frames) const;
    // Plays, in file order, the events timed by frame up to the frames the game has run; on
    // the loop thread.
    void playFrame(int64_t frames);

private:
    void play(ScriptEvent const& event);

    RunLoop& m_loop;
    Targets m_targets;
    std::vector<RunLoop::TimerId> m_timers;
    mutable std::mutex m_frameLock;
    std::vector<ScriptEvent> m_frameEvents;  // by frame, file order within one
    size_t m_nextFrameEvent = 0;
};

}  // namespace platform
