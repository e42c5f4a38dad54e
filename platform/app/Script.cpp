#include "platform/app/Script.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

constexpr int64_t kMaxScriptMs = 24 * 60 * 60 * 1000;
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

// Reads one line's event; an empty reason means success.
std::string parseLine(std::vector<std::string> const& f, ScriptEvent& event) {
    bool const byFrame = f[0].size() > 1 && f[0][0] == 'f';
    int64_t& at = byFrame ? event.atFrame : event.atMs;
    if (!toInteger(byFrame ? f[0].substr(1) : f[0], at) || at < 0 ||
        at > (byFrame ? kMaxScriptFrames : kMaxScriptMs)) {
        return "bad time \"" + f[0] + "\"";
    }
    if (f.size() < 2)
        return "missing event";
    std::string const& name = f[1];
    using Kind = ScriptEvent::Kind;
    if (name == "touch") {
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
        for (size_t i = 2; i < f.size(); ++i)
            event.text += (i > 2 ? " " : "") + f[i];
        return {};
    }
    if (name == "push") {
        std::string reason;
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
        size_t const equals = pair.find('=');
        if (equals == std::string::npos || equals == 0) {
            error = "push pair \"" + pair + "\" is not key=value";
            return std::nullopt;
        }
        std::string const key = pair.substr(0, equals);
        std::string value = pair.substr(equals + 1);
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
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        line = line.substr(0, line.find('#'));
        std::vector<std::string> const fields = fieldsOf(line);
        if (fields.empty())
            continue;
        ScriptEvent event;
        std::string const reason = parseLine(fields, event);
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
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes) {
            error = path + " is too large for a script";
            return std::nullopt;
        }
    }
    return parseScript(text, error);
}

bool hasFrameEvents(std::vector<ScriptEvent> const& events) {
    return std::any_of(events.begin(), events.end(),
                       [](ScriptEvent const& e) { return e.atFrame >= 0; });
}

ScriptPlayer::~ScriptPlayer() {
    for (RunLoop::TimerId id : m_timers)
        m_loop.cancel(id);
}

void ScriptPlayer::start(std::vector<ScriptEvent> events) {
    std::vector<ScriptEvent> byFrame;
    for (ScriptEvent& event : events) {
        if (event.atFrame >= 0) {
            byFrame.push_back(std::move(event));
            continue;
        }
        auto const at = std::chrono::milliseconds(event.atMs);
        m_timers.push_back(
            m_loop.schedule(at, false, [this, event = std::move(event)] { play(event); }));
    }
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_frameEvents.insert(m_frameEvents.end(), std::make_move_iterator(byFrame.begin()),
                         std::make_move_iterator(byFrame.end()));
    std::stable_sort(
        m_frameEvents.begin() + static_cast<std::ptrdiff_t>(m_nextFrameEvent), m_frameEvents.end(),
        [](ScriptEvent const& a, ScriptEvent const& b) { return a.atFrame < b.atFrame; });
}

bool ScriptPlayer::hasFrameEventsDue(int64_t frames) const {
    std::lock_guard<std::mutex> lock(m_frameLock);
    return m_nextFrameEvent < m_frameEvents.size() &&
           m_frameEvents[m_nextFrameEvent].atFrame <= frames;
}

void ScriptPlayer::playFrame(int64_t frames) {
    for (;;) {
        ScriptEvent event;
        {
            std::lock_guard<std::mutex> lock(m_frameLock);
            if (m_nextFrameEvent >= m_frameEvents.size() ||
                m_frameEvents[m_nextFrameEvent].atFrame > frames)
                return;
            event = m_frameEvents[m_nextFrameEvent++];
        }
        // Played outside the lock: a lifecycle event may ask the host about frames.
        play(event);
    }
}

void ScriptPlayer::play(ScriptEvent const& event) {
    using Kind = ScriptEvent::Kind;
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
    }
}

}  // namespace platform
