/*
 * Turns script text into timed events and plays them against the running application. loadScript
 * reads a file and hands it to parseScript, which goes line by line and stops at the first bad
 * one. ScriptPlayer splits the events: those timed in milliseconds become loop timers that call
 * deliver, those timed in frames sit in a sorted list that playFrame works through as the frame
 * count grows. Both paths meet in play. While a wait or shot is pending both hold back until
 * checkWait lets them go on, and the first failure stops the player.
 */
#include "platform/app/Script.h"

#include "platform/foundation/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

constexpr int64_t kMaxScriptMs = 24 * 60 * 60 * 1000;
// A day at 30 frames a second, 2,592,000 frames.
constexpr int64_t kMaxScriptFrames = 24 * 60 * 60 * 30;
constexpr size_t kMaxScriptBytes = 4u << 20;

std::vector<std::string> fieldsOf(std::string_view line) {
    std::vector<std::string> fields;
    std::istringstream in{std::string(line)};
    std::string field;
    while (in >> field)
        fields.push_back(field);
    return fields;
}

bool toNumber(std::string const& text, double& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value must go
    // first. The end test then demands that the whole field was used: "1.5x" stops at the x and is
    // refused.
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size();
}

bool toInteger(std::string const& text, int64_t& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end == text.c_str() + text.size();
}

// A time as a script writes it: milliseconds, or "f" and frames; the one not written stays
// as it was. False when it is neither or beyond a day.
bool readTime(std::string const& text, int64_t& ms, int64_t& frames) {
    // "f90" sets frames to 90 and leaves ms alone. A lone "f" is not taken as a frame time and
    // then fails as a number.
    bool const byFrame = text.size() > 1 && text[0] == 'f';
    int64_t value = 0;
    if (!toInteger(byFrame ? text.substr(1) : text, value) || value < 0 ||
        value > (byFrame ? kMaxScriptFrames : kMaxScriptMs)) {
        return false;
    }
    (byFrame ? frames : ms) = value;
    return true;
}

// The blanks that stream extraction splits on, less the newline that parseScript has already cut
// off, so restAfter and fieldsOf agree on where a field ends.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The line after its first fields, as written (runs of spaces inside kept), trimmed.
std::string restAfter(std::string_view line, size_t fields) {
    // Skips blanks and then a word for each field. For "500 tap  New  Game " and two fields the
    // result is "New  Game".
    size_t at = 0;
    for (size_t i = 0; i < fields; ++i) {
        while (at < line.size() && isSpace(line[at]))
            ++at;
        while (at < line.size() && !isSpace(line[at]))
            ++at;
    }
    while (at < line.size() && isSpace(line[at]))
        ++at;
    size_t end = line.size();
    while (end > at && isSpace(line[end - 1]))
        --end;
    return std::string(line.substr(at, end - at));
}

// A wait's text and its limit, when the last field is a time and something comes before it.
std::string parseWait(std::vector<std::string> const& f, std::string text, ScriptEvent& event) {
    if (f.size() < 3)
        return "wait needs the text of a view [and a limit]";
    int64_t ms = -1;
    int64_t frames = -1;
    // The time and "wait" are fields too, so a limit needs a fourth one: "0 wait 500" waits for
    // the text "500", while "0 wait Main Menu f60" waits for "Main Menu" with a limit of 60
    // frames.
    if (f.size() > 3 && readTime(f.back(), ms, frames)) {
        // The text ends exactly with the last field, because restAfter trimmed it, so cutting by
        // that field's length removes the limit and nothing else.
        text.resize(text.size() - f.back().size());
        while (!text.empty() && isSpace(text.back()))
            text.pop_back();
        event.limitMs = ms;
        event.limitFrames = frames;
    }
    event.kind = ScriptEvent::Kind::Wait;
    event.text = std::move(text);
    return {};
}

// Reads one line's event; an empty reason means success.
std::string parseLine(std::string_view line, std::vector<std::string> const& f,
                      ScriptEvent& event) {
    // f holds at least one field, since parseScript skips blank lines. Only one of atMs and
    // atFrame is written; the other keeps its default, and a frame number of zero or more is what
    // later marks an event as timed by frame.
    if (!readTime(f[0], event.atMs, event.atFrame))
        return "bad time \"" + f[0] + "\"";
    if (f.size() < 2)
        return "missing event";
    std::string const& name = f[1];
    using Kind = ScriptEvent::Kind;
    if (name == "tap") {
        if (f.size() < 3)
            return "tap needs the text of a view";
        event.kind = Kind::Tap;
        event.text = restAfter(line, 2);
        return {};
    }
    if (name == "wait")
        return parseWait(f, restAfter(line, 2), event);
    if (name == "shot") {
        if (f.size() < 3)
            return "shot needs a file name";
        event.kind = Kind::Shot;
        event.text = restAfter(line, 2);
        // Scripts write only inside the run's own documents folder.
        if (!isSafeRelativePath(event.text))
            return "shot file \"" + event.text + "\" is not a name inside the documents folder";
        return {};
    }
    if (name == "touch") {
        // Time and name count as fields, so "1000 touch down 160 240" has five and a finger makes
        // the sixth. Without it the event keeps its default finger.
        if (f.size() != 5 && f.size() != 6)
            return "touch needs down|move|up, x, y [, finger]";
        if (f[2] == "down") {
            event.kind = Kind::TouchDown;
        } else if (f[2] == "move") {
            event.kind = Kind::TouchMove;
        } else if (f[2] == "up") {
            event.kind = Kind::TouchUp;
        } else {
            return "unknown touch phase \"" + f[2] + "\"";
        }
        if (!toNumber(f[3], event.x) || !toNumber(f[4], event.y))
            return "bad touch point";
        if (f.size() == 6 && (!toInteger(f[5], event.finger) || event.finger < 0)) {
            return "bad finger \"" + f[5] + "\"";
        }
        return {};
    }
    if (name == "tilt") {
        if (f.size() != 5 || !toNumber(f[2], event.x) || !toNumber(f[3], event.y) ||
            !toNumber(f[4], event.z)) {
            return "tilt needs x y z";
        }
        event.kind = Kind::Tilt;
        return {};
    }
    if (name == "url") {
        if (f.size() != 3)
            return "url needs one address";
        event.kind = Kind::OpenUrl;
        event.url = f[2];
        return {};
    }
    if (name == "type") {
        if (f.size() < 3)
            return "type needs some text";
        event.kind = Kind::Type;
        // Words are joined by single spaces, so runs of spaces are not kept here as they are in
        // the text of a tap.
        for (size_t i = 2; i < f.size(); ++i)
            event.text += (i > 2 ? " " : "") + f[i];
        return {};
    }
    if (name == "push") {
        std::string reason;
        // At least two fields are certain by now, so the range is valid; with no pairs it is empty
        // and the payload is an empty dictionary.
        std::optional<Value> payload =
            payloadFromPairs(std::vector<std::string>(f.begin() + 2, f.end()), reason);
        if (!payload)
            return reason;
        event.kind = Kind::Push;
        event.payload = std::move(*payload);
        return {};
    }
    struct Named {
        char const* name;
        Kind kind;
    };
    static Named const lifecycle[] = {
        {"active", Kind::BecomeActive},
        {"resign", Kind::ResignActive},
        {"background", Kind::EnterBackground},
        {"foreground", Kind::EnterForeground},
        {"memory", Kind::MemoryWarning},
        {"terminate", Kind::Terminate},
        {"return", Kind::Return},
    };
    for (Named const& entry : lifecycle) {
        if (name == entry.name) {
            if (f.size() != 2)
                return "\"" + name + "\" takes no arguments";
            event.kind = entry.kind;
            return {};
        }
    }
    return "unknown event \"" + name + "\"";
}

}  // namespace

std::optional<Value> payloadFromPairs(std::vector<std::string> const& pairs, std::string& error) {
    Value payload = Value::dictionary();
    for (std::string const& pair : pairs) {
        // Only the first "=" splits the pair, so a value may hold more of them or be empty, but a
        // key may not be empty.
        size_t const equals = pair.find('=');
        if (equals == std::string::npos || equals == 0) {
            error = "push pair \"" + pair + "\" is not key=value";
            return std::nullopt;
        }
        std::string const key = pair.substr(0, equals);
        std::string value = pair.substr(equals + 1);
        // A dot in the key puts the value one level down, and only the first dot counts: "a.b.c=1"
        // stores "b.c" inside "a".
        size_t const dot = key.find('.');
        if (dot == std::string::npos) {
            payload.set(key, Value(std::move(value)));
            continue;
        }
        std::string const outer = key.substr(0, dot);
        std::string const inner = key.substr(dot + 1);
        if (outer.empty() || inner.empty()) {
            error = "push key \"" + key + "\" has an empty part";
            return std::nullopt;
        }
        // Starts from the dictionary already under the outer key, so "a.x=1" and "a.y=2" end up
        // side by side in one "a". A plain value there is replaced by a new dictionary.
        Value nested = payload.find(outer) && payload.find(outer)->asDictionary()
                           ? *payload.find(outer)
                           : Value::dictionary();
        nested.set(inner, Value(std::move(value)));
        payload.set(outer, std::move(nested));
    }
    return payload;
}

std::optional<std::vector<ScriptEvent>> parseScript(std::string_view text, std::string& error) {
    std::vector<ScriptEvent> events;
    int lineNumber = 0;
    while (!text.empty()) {
        size_t const end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; the remaining text then becomes empty, which ends the
        // loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        // A "#" starts a comment wherever it stands, so an event's text cannot contain one. Blank
        // and comment lines still count in lineNumber, which keeps error messages in step with the
        // file.
        line = line.substr(0, line.find('#'));
        std::vector<std::string> const fields = fieldsOf(line);
        if (fields.empty())
            continue;
        ScriptEvent event;
        event.line = lineNumber;
        std::string const reason = parseLine(line, fields, event);
        if (!reason.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return std::nullopt;
        }
        events.push_back(std::move(event));
    }
    return events;
}

std::optional<std::vector<ScriptEvent>> loadScript(std::string const& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    // The last, short block makes read fail but still leaves its bytes in gcount, so it is
    // appended before the loop ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Tested after each block, so an oversized file is given up soon after the limit instead
        // of being read whole.
        if (text.size() > kMaxScriptBytes) {
            error = path + " is too large for a script";
            return std::nullopt;
        }
    }
    return parseScript(text, error);
}

// True also for an event timed in milliseconds whose wait is limited in frames, since that limit
// needs a frame count as well.
bool hasFrameEvents(std::vector<ScriptEvent> const& events) {
    return std::any_of(events.begin(), events.end(),
                       [](ScriptEvent const& e) { return e.atFrame >= 0 || e.limitFrames >= 0; });
}

// The timer callbacks hold a plain this pointer, so none may outlive the player. Ids of timers
// that have already fired are ignored by cancel.
ScriptPlayer::~ScriptPlayer() {
    for (RunLoop::TimerId id : m_timers)
        m_loop.cancel(id);
    if (m_wait) {
        m_loop.cancel(m_wait->poll);
        m_loop.cancel(m_wait->limit);
    }
}

void ScriptPlayer::start(std::vector<ScriptEvent> events) {
    std::vector<ScriptEvent> byFrame;
    for (ScriptEvent& event : events) {
        if (event.atFrame >= 0) {
            byFrame.push_back(std::move(event));
            continue;
        }
        auto const at = std::chrono::milliseconds(event.atMs);
        // Timers are made in script order, so of two events with equal times the later one is due
        // no earlier, and the loop breaks a tie by the lower id.
        m_timers.push_back(
            m_loop.schedule(at, false, [this, event = std::move(event)] { deliver(event); }));
    }
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_frameEvents.insert(m_frameEvents.end(), std::make_move_iterator(byFrame.begin()),
                         std::make_move_iterator(byFrame.end()));
    // Sorts only the part not yet played, which keeps m_nextFrameEvent valid when start is called
    // again. The sort is stable, so events for the same frame keep their script order.
    std::stable_sort(
        m_frameEvents.begin() + static_cast<std::ptrdiff_t>(m_nextFrameEvent), m_frameEvents.end(),
        [](ScriptEvent const& a, ScriptEvent const& b) { return a.atFrame < b.atFrame; });
}

bool ScriptPlayer::hasFrameEventsDue(int64_t frames) const {
    std::lock_guard<std::mutex> lock(m_frameLock);
    // Noted even by this query, because startWait counts a frame limit from the latest frame seen.
    m_framesSeen = std::max(m_framesSeen, frames);
    if (m_stopped)
        return false;
    // A wait lets the game's frames run on (the awaited view may need them) until its limit.
    if (m_holding)
        return m_holdUntilFrame >= 0 && frames >= m_holdUntilFrame;
    return m_nextFrameEvent < m_frameEvents.size() &&
           m_frameEvents[m_nextFrameEvent].atFrame <= frames;
}

void ScriptPlayer::playFrame(int64_t frames) {
    bool atLimit = false;
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        m_framesSeen = std::max(m_framesSeen, frames);
        atLimit = m_holding && m_holdUntilFrame >= 0 && frames >= m_holdUntilFrame;
    }
    // Called with the lock released, since ending a wait takes the same lock.
    if (atLimit)
        checkWait(true);
    for (;;) {
        ScriptEvent event;
        {
            std::lock_guard<std::mutex> lock(m_frameLock);
            // Looked at again for each event, because the one just played may have begun a wait or
            // failed. Events of skipped frames are caught up: at frame 15, those for 10 and 12
            // both play.
            if (m_stopped || m_holding || m_nextFrameEvent >= m_frameEvents.size() ||
                m_frameEvents[m_nextFrameEvent].atFrame > frames)
                return;
            event = m_frameEvents[m_nextFrameEvent++];
        }
        // Played outside the lock: a lifecycle event may ask the host about frames.
        play(event);
    }
}

void ScriptPlayer::deliver(ScriptEvent const& event) {
    if (m_failed)
        return;
    if (m_wait) {
        // Kept in the order the timers fired; checkWait plays them once the wait is over.
        m_held.push_back(event);
        return;
    }
    play(event);
}

void ScriptPlayer::startWait(ScriptEvent const& event) {
    Wait wait;
    wait.event = event;
    if (event.kind == ScriptEvent::Kind::Shot) {
        // A shot always waits for new frames, so unlike a text wait it has no early way out here.
        wait.drawnAtStart = m_targets.framesDrawn();
    } else if (isOver(wait)) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        // With 300 frames seen and a limit of 60, the wait runs out at frame 360.
        if (event.limitFrames >= 0)
            wait.untilFrame = m_framesSeen + event.limitFrames;
        m_holding = true;
        m_holdUntilFrame = wait.untilFrame;
    }
    // The screen changes on the loop's own passes: a look every tenth of a second on its clock
    // finds the text soon enough for a script and costs nothing that matters.
    wait.poll = m_loop.schedule(std::chrono::milliseconds(100), true, [this] { checkWait(false); });
    // A wait limited in frames gets no limit timer; playFrame notices when its last frame is
    // reached.
    if (event.limitFrames < 0) {
        wait.limit = m_loop.schedule(std::chrono::milliseconds(event.limitMs), false,
                                     [this] { checkWait(true); });
    }
    m_wait = std::move(wait);
}

bool ScriptPlayer::isOver(Wait const& wait) const {
    // The frame being drawn when the shot came may have taken the views' picture before it;
    // the one after has it.
    if (wait.event.kind == ScriptEvent::Kind::Shot)
        return m_targets.framesDrawn() >= wait.drawnAtStart + 2;
    return m_targets.shows && m_targets.shows(wait.event.text);
}

void ScriptPlayer::checkWait(bool atLimit) {
    if (!m_wait)
        return;
    // A copy, because endWait destroys m_wait while the event is still needed for the shot or the
    // message.
    ScriptEvent const event = m_wait->event;
    // Tested before the limit, so a text that appears just as the time runs out still counts as
    // shown.
    if (isOver(*m_wait)) {
        endWait();
        if (event.kind == ScriptEvent::Kind::Shot)
            takeShot(event);
        // What fell due meanwhile, in order, until another wait holds them again.
        while (!m_held.empty() && !m_wait && !m_failed) {
            // Taken off the queue before it plays, because playing it may fail and clear m_held.
            ScriptEvent const held = std::move(m_held.front());
            m_held.pop_front();
            play(held);
        }
        int64_t frames = 0;
        {
            std::lock_guard<std::mutex> lock(m_frameLock);
            frames = m_framesSeen;
        }
        // Frame events that fell due during the wait come after the held timed ones, up to the
        // latest frame seen. The lock is released first because playFrame takes it itself.
        if (!m_wait && !m_failed)
            playFrame(frames);
        return;
    }
    if (!atLimit)
        return;
    if (event.kind == ScriptEvent::Kind::Shot) {
        fail(event, "no frame drawn within " + std::to_string(event.limitMs) + " ms");
    } else {
        fail(event, event.limitFrames >= 0
                        ? "not shown within " + std::to_string(event.limitFrames) + " frames"
                        : "not shown within " + std::to_string(event.limitMs) + " ms");
    }
}

void ScriptPlayer::takeShot(ScriptEvent const& event) {
    // An empty reason means the picture was taken.
    std::string const reason = m_targets.shot ? m_targets.shot(event.text) : "no picture to take";
    if (!reason.empty())
        fail(event, reason);
}

void ScriptPlayer::endWait() {
    if (!m_wait)
        return;
    m_loop.cancel(m_wait->poll);
    m_loop.cancel(m_wait->limit);
    m_wait.reset();
    // Lets the frame events go on; until here hasFrameEventsDue and playFrame held them back.
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_holding = false;
    m_holdUntilFrame = -1;
}

void ScriptPlayer::fail(ScriptEvent const& event, std::string const& why) {
    if (m_failed)
        return;
    // Set before anything else, so only the first failure is reported and any timed event that
    // still arrives is dropped by deliver.
    m_failed = true;
    endWait();
    m_held.clear();
    for (RunLoop::TimerId id : m_timers)
        m_loop.cancel(id);
    m_timers.clear();
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        // The frame side checks this flag under m_frameLock, as m_failed is read without that
        // lock.
        m_stopped = true;
    }
    // Only tap, wait and shot events come here, so the last case can stand for a shot.
    char const* const name = event.kind == ScriptEvent::Kind::Tap    ? "tap"
                             : event.kind == ScriptEvent::Kind::Wait ? "wait"
                                                                     : "shot";
    if (m_targets.failed) {
        m_targets.failed("line " + std::to_string(event.line) + ": " + name + " \"" + event.text +
                         "\": " + why);
    }
}

void ScriptPlayer::play(ScriptEvent const& event) {
    using Kind = ScriptEvent::Kind;
    // Without a driver the lifecycle, url and push events do nothing, and touch, tilt and keyboard
    // events are likewise skipped when their target is not set.
    AppDriver* const driver = m_targets.driver;
    switch (event.kind) {
        case Kind::TouchDown:
        case Kind::TouchMove:
        case Kind::TouchUp:
            if (m_targets.touch)
                m_targets.touch(event);
            break;
        case Kind::Tilt:
            if (m_targets.tilt)
                m_targets.tilt(event.x, event.y, event.z);
            break;
        case Kind::BecomeActive:
            if (driver)
                driver->becomeActive();
            break;
        case Kind::ResignActive:
            if (driver)
                driver->resignActive();
            break;
        case Kind::EnterBackground:
            if (driver)
                driver->enterBackground();
            break;
        case Kind::EnterForeground:
            // A user cannot bring an application back without it becoming active right
            // after, so neither can the script (a run would otherwise wait forever).
            if (driver) {
                driver->enterForeground();
                driver->becomeActive();
            }
            break;
        case Kind::MemoryWarning:
            if (driver)
                driver->memoryWarning();
            break;
        case Kind::Terminate:
            if (driver)
                driver->terminate();
            break;
        case Kind::OpenUrl:
            if (driver)
                driver->openUrl(event.url);
            break;
        case Kind::Push:
            if (driver)
                driver->remoteNotification(event.payload);
            break;
        case Kind::Type:
        case Kind::Return:
            if (m_targets.keyboard)
                m_targets.keyboard(event);
            break;
        case Kind::Tap:
            // A missing tap target fails the script just as a text that is not found does.
            if (!m_targets.tap || !m_targets.tap(event.text))
                fail(event, "no view on the screen shows it");
            break;
        case Kind::Wait:
            startWait(event);
            break;
        case Kind::Shot:
            // Taken once the game has drawn what the screen shows now, when it draws at all.
            if (m_targets.framesDrawn) {
                startWait(event);
            } else {
                takeShot(event);
            }
            break;
    }
}

}  // namespace platform
