// A MIDlet, a canvas and an audio session that write what is done to them into one trace,
// so tests can check the order of lifecycle calls across them; and a plain display and
// runtime to put them on.
#pragma once

#include "microedition/Canvas.h"
#include "microedition/Display.h"
#include "microedition/MIDlet.h"
#include "microedition/Runtime.h"
#include "platform/audio/AudioSession.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class Trace {
public:
    void add(std::string call) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_calls, {});
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

class RecordingCanvas : public midp::Canvas {
public:
    explicit RecordingCanvas(Trace& trace) : m_trace(trace) {}
    void showNotify() override { m_trace.add("canvas.showNotify"); }
    void hideNotify() override { m_trace.add("canvas.hideNotify"); }
    void sizeChanged(int w, int h) override {
        midp::Canvas::sizeChanged(w, h);
        m_trace.add("canvas.sizeChanged " + std::to_string(w) + "x" + std::to_string(h));
    }
    void orientationChanged(int o) override {
        midp::Canvas::orientationChanged(o);
        m_trace.add("canvas.orientationChanged " + std::to_string(o));
    }
    void memoryWarning() override { m_trace.add("canvas.memoryWarning"); }
    void pointerPressed(int x, int y, int id, int taps) override {
        m_trace.add("pressed " + std::to_string(x) + "," + std::to_string(y) + " id " +
                    std::to_string(id) + " taps " + std::to_string(taps));
    }
    void pointerDragged(int x, int y, int id) override {
        m_trace.add("dragged " + std::to_string(x) + "," + std::to_string(y) + " id " +
                    std::to_string(id));
    }
    void pointerReleased(int x, int y, int id) override {
        m_trace.add("released " + std::to_string(x) + "," + std::to_string(y) + " id " +
                    std::to_string(id));
    }
    void paint(midp::Graphics* /*g*/) override { paints.fetch_add(1); }

    std::atomic<int> paints{0};

private:
    Trace& m_trace;
};

// Sets its canvas current on its display at every start, as the game's engine does.
class RecordingMIDlet : public midp::MIDlet {
public:
    explicit RecordingMIDlet(Trace& trace, std::string name = "midlet")
        : m_trace(trace), m_name(std::move(name)), m_canvas(new RecordingCanvas(trace)) {}
    void startApp() override {
        m_trace.add(m_name + ".startApp");
        if (midp::Display* display = midp::Display::getDisplay(this))
            display->setCurrent(m_canvas);
    }
    void pauseApp() override { m_trace.add(m_name + ".pauseApp"); }
    void destroyApp(bool unconditional) override {
        m_trace.add(m_name + ".destroyApp " + (unconditional ? "true" : "false"));
    }
    void receivedNotification(std::map<std::string, std::string> payload) override {
        notifications.push_back(std::move(payload));
    }
    RecordingCanvas* canvas() const { return m_canvas; }

    std::vector<std::map<std::string, std::string>> notifications;

private:
    Trace& m_trace;
    std::string m_name;
    midp::ReferenceCountedPointer<RecordingCanvas> m_canvas;
};

// A display that paints at once when asked and counts the repaint requests.
class ImmediateDisplay : public midp::Display {
public:
    ImmediateDisplay() : Display(768, 1024) {}
    void serviceRepaints() override { refresh(); }
    void repaint(int, int, int, int) override { ++repaints; }
    int repaints = 0;
};

// A runtime whose platform timers never run.
class PlainRuntime : public midp::Runtime {
public:
    long freeMemory() override { return 0; }
    long totalMemory() override { return 0; }
    void scheduleTimer(util::Timer*, long) override {}
    void scheduleTimer(util::Timer*, long, long) override {}
    void scheduleTimerAtFixedRate(util::Timer*, long, long) override {}
};

// A plain runtime whose "another application plays audio" answer the test sets.
class OtherAudioRuntime : public PlainRuntime {
public:
    bool isOtherAudioPlaying() override { return otherAudio.load(); }

    std::atomic<bool> otherAudio{false};
};

class RecordingAudioSession : public platform::AudioSession {
public:
    explicit RecordingAudioSession(Trace& trace) : m_trace(trace) {}
    bool initialize(InterruptionListener, void*) override { return record("session.initialize"); }
    bool addRouteChangeListener() override { return record("session.routeListener"); }
    bool setCategory(Category category) override {
        return record(category == Category::Ambient ? "session.category ambient"
                                                    : "session.category soloAmbient");
    }
    bool setPreferredSampleRate(double hertz) override {
        return record("session.rate " + std::to_string(static_cast<int>(hertz)));
    }
    bool setActive(bool active, ALCcontext*) override {
        return record(active ? "session.active" : "session.inactive");
    }
    bool isOtherAudioPlaying() override { return otherAudio; }

    bool failAll = false;
    bool otherAudio = false;

private:
    bool record(std::string call) {
        m_trace.add(std::move(call));
        return !failAll;
    }
    Trace& m_trace;
};

}  // namespace testsupport
