// Anything that can be the display's current screen object: the application engine's
// canvas, the text box, the pickers. It keeps the display it is shown on, the portrait size
// and the orientation the display last gave it, and answers its size for that orientation.
#pragma once

#include "microedition/JArray.h"
#include "microedition/JString.h"

#include <atomic>

namespace midp {

class Display;

class Displayable : public virtual Object {
public:
    Displayable() = default;
    ~Displayable() override;
    Displayable(Displayable const&) = delete;
    Displayable& operator=(Displayable const&) = delete;

    virtual void showNotify() {}
    virtual void hideNotify() {}
    virtual void memoryWarning() {}
    virtual void sizeChanged(int width, int height);
    virtual void orientationChanged(int orientation);
    virtual void keyPressed(int /*keyCode*/) {}
    virtual void keyReleased(int /*keyCode*/) {}
    virtual void keyRepeated(int /*keyCode*/) {}
    Class* getClass() const override;
    virtual void pointerDragged(int /*x*/, int /*y*/, int /*id*/) {}
    virtual void pointerPressed(int /*x*/, int /*y*/, int /*id*/, int /*tapCount*/) {}
    virtual void pointerReleased(int /*x*/, int /*y*/, int /*id*/) {}
    virtual int getPointerPos(array<int>& /*position*/, int /*id*/) const { return 0; }
    virtual int getPointerTapCount(int /*id*/) const { return 0; }
    virtual bool isCanvas() { return false; }

    Display* getDisplay() const { return m_display.load(std::memory_order_acquire); }
    void setDisplay(Display* display);

    // Landscape orientations (2 and 3) swap the stored portrait size.
    int getWidth() const;
    int getHeight() const;
    int getOrientation() const { return m_orientation.load(std::memory_order_acquire); }
    // Rewrites r = {x, y, w, h} in place for the orientation, against the portrait size.
    void transformRect(int* r) const;

private:
    bool isLandscape() const;

    // Written by the main thread when the displayable becomes current, read while painting.
    std::atomic<Display*> m_display{nullptr};
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
    std::atomic<int> m_orientation{0};
};

MIDP_CLASS_COMPANION(DisplayableClass, "javax.microedition.lcdui.Displayable");

}  // namespace midp
