// One screen: its current displayable, its 2D drawing context, its portrait size, its
// orientation and whether it is shown. refresh() is the paint step of a frame; the device
// display (iphone/DisplayIPhone) says when frames are drawn.
#pragma once

#include "microedition/Graphics.h"
#include "microedition/JString.h"

#include <atomic>
#include <mutex>

namespace midp {

class Displayable;
class MIDlet;

class Display : public Object {
public:
    Display(int width, int height);
    ~Display() override;
    Display(Display const&) = delete;
    Display& operator=(Display const&) = delete;

    Class* getClass() const override;

    static Display* getDisplay(MIDlet* midlet);

    Displayable* getCurrent() const { return m_current.load(std::memory_order_acquire); }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    Graphics* getGraphics() const { return m_graphics; }
    int getOrientation() const { return m_orientation.load(std::memory_order_acquire); }
    bool isShown() const { return m_shown.load(std::memory_order_acquire); }
    bool isPainting() const { return m_painting.load(std::memory_order_acquire); }
    // Calls of setCurrent from other threads that found a frame being painted and wait for
    // it to end (tests wait for one before they let the frame end).
    int waitingForThePaint() const { return m_waitingForPaint.load(std::memory_order_acquire); }
    // Whether the last refresh painted a canvas (a new game picture) into the frame.
    bool refreshPainted() const { return m_refreshPainted.load(std::memory_order_acquire); }

    // Set once, before frames are painted.
    void setGraphics(Graphics* graphics);
    void setOrientation(int orientation);

    virtual void showNotify();
    virtual void hideNotify();
    virtual void memoryWarning();
    virtual void serviceRepaints() = 0;
    // Paints the current canvas, when the display is shown; called on the frame thread
    // with the GL context bound.
    virtual void refresh();
    virtual void repaint(int x, int y, int w, int h) = 0;
    // Makes d current. Called from another thread while a frame is painted, it waits for
    // that frame to end; called from inside the paint it takes effect at once.
    virtual void setCurrent(Displayable* d);
    virtual bool vibrate(int duration);

private:
    // Held for a whole paint and for a whole change of the current displayable, so the one
    // being painted is never swapped out mid-frame. Recursive: a paint may set another one.
    std::recursive_mutex m_paintLock;
    std::atomic<Displayable*> m_current{nullptr};
    Graphics* m_graphics = nullptr;
    int const m_width;
    int const m_height;
    std::atomic<int> m_orientation{0};
    std::atomic<bool> m_shown{false};
    std::atomic<bool> m_painting{false};
    std::atomic<int> m_waitingForPaint{0};
    std::atomic<bool> m_refreshPainted{false};
};

class DisplayClass : public Class {
public:
    String* getName() const override { return new String("javax.microedition.lcdui.Display"); }
    Object* newInstance() const override { return nullptr; }
};

}  // namespace midp
