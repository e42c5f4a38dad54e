/*
 * Paints on request: repaint only raises a flag, and serviceRepaints later turns it into a frame.
 * With a view, the frame goes through its draw, which calls back into refresh; without one,
 * refresh is called directly. Either way refresh lowers the flag once painting is done.
 */
#include "microedition/iphone/DisplayIPhone.h"

#include "microedition/iphone/EAGLView.h"
#include "microedition/iphone/GLES11.h"
#include "microedition/iphone/GLES20.h"
#include "microedition/iphone/GraphicsIPhoneGLES11.h"
#include "microedition/iphone/GraphicsIPhoneGLES20.h"

namespace midp {

namespace {

std::atomic<DisplayIPhone*> s_display{nullptr};

}  // namespace

DisplayIPhone::DisplayIPhone(int width, int height, EAGLView* view)
    : Display(width, height), m_view(view) {
    // The 2D back end of the view's GL version; any other version leaves the display
    // without graphics.
    if (view && view->getGL()) {
        int const major = view->getGLESMajorVersion();
        int const minor = view->getGLESMinorVersion();
        if (major == 2 && minor == 0) {
            // getGL returns the common base, so the version test decides which static_cast is
            // valid.
            setGraphics(new GraphicsIPhoneGLES20(this, static_cast<GLES20*>(view->getGL())));
        } else if (major == 1 && minor == 1) {
            setGraphics(new GraphicsIPhoneGLES11(this, static_cast<GLES11*>(view->getGL())));
        }
    }
    // Stored last, so a thread that reads the pointer with acquire also sees the graphics set
    // above.
    s_display.store(this, std::memory_order_release);
}

DisplayIPhone::~DisplayIPhone() {
    DisplayIPhone* self = this;
    // Clears the pointer only if it still names this display; one made later stays registered.
    s_display.compare_exchange_strong(self, nullptr);
}

DisplayIPhone* DisplayIPhone::getStaticDisplay() {
    return s_display.load(std::memory_order_acquire);
}

void DisplayIPhone::showNotify() {
    setOrientation(2);
    Display::showNotify();
}

void DisplayIPhone::hideNotify() {
    Display::hideNotify();
}

void DisplayIPhone::repaint(int /*x*/, int /*y*/, int /*w*/, int /*h*/) {
    m_repaintPending.store(true, std::memory_order_release);
}

void DisplayIPhone::serviceRepaints() {
    if (!isRepaintPending())
        return;
    if (EAGLView* view = getView()) {
        view->draw();
    } else {
        refresh();
    }
}

void DisplayIPhone::refresh() {
    Display::refresh();
    m_repaintPending.store(false, std::memory_order_release);
}

GLES* DisplayIPhone::getGL() const {
    EAGLView* const view = getView();
    return view ? view->getGL() : nullptr;
}

}  // namespace midp
