// Helpers for the application engine's tests: a frame clock the test moves (its sleeps move
// it too), and a scene that records what the engine asks of it.
#pragma once

#include "game/AppEngine.h"
#include "game/Scene.h"
#include "microedition/Thread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// Milliseconds that pass only when the test or a sleep says so. A sleep moves the clock by
// its length plus the oversleep (a thread woken late), records its length and gives up the
// processor for a moment, so that a frame thread on this clock lets others run.
class ManualFrameClock : public FrameClock {
public:
    explicit ManualFrameClock(int oversleep = 0) : m_oversleep(oversleep) {}

    int64_t currentTimeMillis() override { return m_now.load(); }
    void sleep(long ms) override {
        m_now.fetch_add(ms + m_oversleep);
        m_slept.fetch_add(ms);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_sleepList.push_back(ms);
        }
        m_sleeps.fetch_add(1);
        midp::Thread::yield();
    }
    // The sleeps so far, emptied.
    std::vector<long> takeSleeps() {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<long> sleeps;
        sleeps.swap(m_sleepList);
        return sleeps;
    }
    void advance(int64_t ms) { m_now.fetch_add(ms); }
    int64_t sleptMillis() const { return m_slept.load(); }
    int sleepCount() const { return m_sleeps.load(); }

private:
    int m_oversleep;
    std::mutex m_lock;
    std::vector<long> m_sleepList;
    std::atomic<int64_t> m_now{1'000'000};
    std::atomic<int64_t> m_slept{0};
    std::atomic<int> m_sleeps{0};
};

// A scene that writes every call into a trace ("start 2", "update 34", "pressed 1,2 id 0
// taps 1", ...) and runs an optional hook in its update.
class RecordingScene : public Scene {
public:
    RecordingScene(AppEngine* engine, int id) : Scene(engine), m_id(id) {}

    void start(int argument) override { add("start " + std::to_string(argument)); }
    void pause() override { add("pause"); }
    void resume() override { add("resume"); }
    void end() override { add("end"); }
    void render(midp::Graphics* /*g*/) override {
        m_renders.fetch_add(1);
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            hook = m_onRender;
        }
        if (hook)
            hook();
    }
    void pointerDragged(int x, int y, int id) override { add("dragged " + point(x, y, id)); }
    void pointerPressed(int x, int y, int id, int tapCount) override {
        add("pressed " + point(x, y, id) + " taps " + std::to_string(tapCount));
    }
    void pointerReleased(int x, int y, int id) override { add("released " + point(x, y, id)); }
    void update(int dt) override {
        m_updates.fetch_add(1);
        add("update " + std::to_string(dt));
        if (onUpdate)
            onUpdate(dt);
    }

    int id() const { return m_id; }
    int updates() const { return m_updates.load(); }
    int renders() const { return m_renders.load(); }
    // The calls so far, emptied.
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<std::string> calls;
        calls.swap(m_calls);
        return calls;
    }

    std::function<void(int dt)> onUpdate;
    // Runs inside every render, on the frame thread; may be set while that thread runs.
    void setOnRender(std::function<void()> hook) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_onRender = std::move(hook);
    }

private:
    static std::string point(int x, int y, int id) {
        return std::to_string(x) + "," + std::to_string(y) + " id " + std::to_string(id);
    }
    void add(std::string call) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back(std::move(call));
    }

    int m_id;
    std::atomic<int> m_updates{0};
    std::atomic<int> m_renders{0};
    std::mutex m_lock;
    std::vector<std::string> m_calls;
    std::function<void()> m_onRender;
};

// Makes the engine's scenes RecordingScenes and keeps each one made (counted) for the test.
class RecordingScenes {
public:
    explicit RecordingScenes(AppEngine& engine) {
        engine.setSceneFactory([this](AppEngine* owner, int id) -> Scene* {
            auto* scene = new RecordingScene(owner, id);
            std::lock_guard<std::mutex> lock(m_lock);
            m_made.emplace_back(scene);
            return scene;
        });
    }
    int count() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return static_cast<int>(m_made.size());
    }
    RecordingScene* at(int i) const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_made[static_cast<size_t>(i)].get();
    }
    RecordingScene* last() const { return at(count() - 1); }

private:
    mutable std::mutex m_lock;
    std::vector<midp::ReferenceCountedPointer<RecordingScene>> m_made;
};

}  // namespace testsupport
