#include "microedition/iphone/DisplayIPhone.h"

#include "microedition/iphone/EAGLView.h"

namespace midp {

namespace {

std::atomic<DisplayIPhone*> s_display{nullptr};

}  // namespace

DisplayIPhone::DisplayIPhone(int width, int height, EAGLView* view)
    : Display(width, height), m_view(view) {
    // The GL 2D back ends (ES 1.1 and 2.0) are not built yet: until they are, every display
    // is made without graphics and canvases draw with GL directly.
    s_display.store(this, std::memory_order_release);
}

DisplayIPhone::~DisplayIPhone() {
    DisplayIPhone* self = this;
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
