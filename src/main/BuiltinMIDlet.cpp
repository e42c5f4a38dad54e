/*
 * Runs a built-in scene as a MIDlet. Starting the app creates the canvas and a thread that
 * repaints it at a limited rate; pausing only sets a flag that the thread reads, and the next
 * start clears it. Stopping waits for the thread to end, and the thread releases the view's
 * context on its way out.
 */
#include "main/BuiltinMIDlet.h"

#include "microedition/Display.h"
#include "microedition/System.h"
#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/EAGLView.h"
#include "microedition/iphone/UncachedGL.h"

#include <chrono>

namespace skyvault {

namespace {

// No frame is shorter than this, as in the game's own frame loop.
constexpr long kFrameMs = 34;

}  // namespace

BuiltinCanvas::BuiltinCanvas() = default;

BuiltinCanvas::~BuiltinCanvas() = default;

void BuiltinCanvas::paint(midp::Graphics* g) {
    // Without graphics the frame is only cleared to a plain colour through GL.
    if (!g) {
        midp::uncachedGL().glClearColor(0.18f, 0.36f, 0.62f, 1.0f);
        midp::uncachedGL().glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // The scene is made at the first paint that has graphics and kept for the later ones.
    if (!m_scene)
        m_scene = std::make_unique<BuiltinScene>();
    m_scene->paint(g, getWidth(), getHeight());
}

FrameThread::FrameThread(BuiltinCanvas* canvas) : m_canvas(canvas) {}

void FrameThread::run() {
    using Clock = std::chrono::steady_clock;
    while (!m_stop.load(std::memory_order_acquire)) {
        auto const started = Clock::now();
        // A paused thread keeps looping and sleeping, so it notices a resume or a stop within
        // about one frame time.
        if (!m_paused.load(std::memory_order_acquire)) {
            m_canvas->repaint();
            m_canvas->serviceRepaints();
        }
        auto const spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
        // A frame that took 10 ms sleeps 24 more; one that took 34 or longer goes straight on.
        if (spent < kFrameMs)
            midp::Thread::sleep(static_cast<long>(kFrameMs - spent));
    }
    // Hand the context back so the main thread can take the view down.
    if (midp::DisplayIPhone* display = midp::DisplayIPhone::getStaticDisplay()) {
        if (midp::EAGLView* view = display->getView())
            view->releaseContext();
    }
}

BuiltinMIDlet::~BuiltinMIDlet() {
    stopFrames();
}

midp::MIDlet* BuiltinMIDlet::create() {
    return new BuiltinMIDlet();
}

void BuiltinMIDlet::startApp() {
    if (!m_canvas) {
        m_canvas = new BuiltinCanvas();
        if (midp::Display* display = midp::Display::getDisplay(this))
            display->setCurrent(m_canvas);
    }
    // A resume finds the thread still there and only clears the pause.
    if (!m_frames) {
        m_frames = new FrameThread(m_canvas);
        m_frames->start();
    }
    m_frames->setPaused(false);
}

void BuiltinMIDlet::pauseApp() {
    if (m_frames)
        m_frames->setPaused(true);
}

void BuiltinMIDlet::destroyApp(bool /*unconditional*/) {
    // The thread has to end before the canvas is taken off the display, as it repaints that canvas
    // until then.
    stopFrames();
    if (midp::Display* display = midp::Display::getDisplay(this))
        display->setCurrent(nullptr);
}

void BuiltinMIDlet::receivedNotification(std::map<std::string, std::string> payload) {
    for (auto const& [key, value] : payload) {
        midp::System::printf("notification %s: %s", key.c_str(), value.c_str());
    }
}

void BuiltinMIDlet::stopFrames() {
    if (!m_frames)
        return;
    // The request comes before the join, which would otherwise wait for a loop that does not end.
    m_frames->requestStop();
    m_frames->join();
    // Lets a second call return at once, as when the destructor follows destroyApp.
    m_frames = nullptr;
}

}  // namespace skyvault
