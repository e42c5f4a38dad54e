// The program's own small application object, used until the game's lands: its canvas draws
// a small 3D scene with a 2D picture over it, and its frame thread repaints the canvas about
// 30 times a second, doing all GL work on that thread.
#pragma once

#include "main/BuiltinScene.h"
#include "microedition/Canvas.h"
#include "microedition/MIDlet.h"
#include "microedition/Thread.h"

#include <atomic>
#include <memory>

namespace skyvault {

class BuiltinCanvas : public midp::Canvas {
public:
    BuiltinCanvas();
    ~BuiltinCanvas() override;
    // The scene and its 2D picture through the display's GL back end; a plain clear where
    // the display has none.
    void paint(midp::Graphics* g) override;

private:
    // Made at the first paint, on the frame thread that owns the GL context.
    std::unique_ptr<BuiltinScene> m_scene;
};

class FrameThread : public midp::Thread {
public:
    explicit FrameThread(BuiltinCanvas* canvas);
    void run() override;
    void requestStop() { m_stop.store(true, std::memory_order_release); }
    void setPaused(bool paused) { m_paused.store(paused, std::memory_order_release); }

private:
    midp::ReferenceCountedPointer<BuiltinCanvas> m_canvas;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_paused{false};
};

class BuiltinMIDlet : public midp::MIDlet {
public:
    ~BuiltinMIDlet() override;

    // The factory the runtime's launch calls.
    static midp::MIDlet* create();

    void startApp() override;
    void pauseApp() override;
    void destroyApp(bool unconditional) override;
    void receivedNotification(std::map<std::string, std::string> payload) override;

private:
    void stopFrames();

    midp::ReferenceCountedPointer<BuiltinCanvas> m_canvas;
    midp::ReferenceCountedPointer<FrameThread> m_frames;
};

}  // namespace skyvault
