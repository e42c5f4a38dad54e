// A player listener that records every event (from any thread) and lets a test wait for one.
#pragma once

#include "microedition/Long.h"
#include "microedition/media/Player.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class RecordingPlayerListener : public midp::PlayerListener {
public:
    struct Event {
        std::string name;
        bool hasData;
        long long data;
    };

    midp::Class* getClass() const override { return nullptr; }

    void playerUpdate(midp::Player const* /*player*/, char const* event,
                      midp::Object* data) override {
        // The cast is unchecked: data must be a Long or null. The value is copied out here, so the
        // object need not outlive the call.
        auto const* time = static_cast<midp::Long const*>(data);
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.push_back({event, time != nullptr, time ? time->longValue() : 0});
        m_changed.notify_all();
    }

    std::vector<Event> events() const {
        std::lock_guard<std::mutex> guard(m_lock);
        // Returns a copy made under the lock, so a test can walk it while other threads keep
        // adding events.
        return m_events;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (Event const& event : events())
            out.push_back(event.name);
        return out;
    }

    // True once the event has arrived count times; false after the timeout.
    bool waitFor(std::string const& name, int count = 1,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate recounts the whole history with the lock held, so events that came before
        // the wait count too: with one already recorded, a count of 2 waits for just one more. A
        // wake-up for another event only leads to a recount.
        return m_changed.wait_for(lock, timeout, [&] {
            int seen = 0;
            for (Event const& event : m_events)
                seen += event.name == name ? 1 : 0;
            return seen >= count;
        });
    }

private:
    // Mutable so that the const readers can lock it; it guards m_events.
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<Event> m_events;
};

}  // namespace testsupport
