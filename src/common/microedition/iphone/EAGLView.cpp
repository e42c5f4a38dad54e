#include "microedition/iphone/EAGLView.h"

#include "microedition/Runtime.h"
#include "microedition/iphone/DisplayIPhone.h"

namespace midp {

struct EAGLView::Surface {};

EAGLView::EAGLView() = default;

EAGLView::~EAGLView() = default;

bool EAGLView::initWithFrame(ViewRect frame) {
    return initContextWithFrame(frame);
}

bool EAGLView::initContextWithFrame(ViewRect frame) {
    m_frame = frame;
    return false;
}

bool EAGLView::createFramebuffer() {
    return false;
}

void EAGLView::destroyFramebuffer() {}

void EAGLView::bind() {}

void EAGLView::flush() {}

void EAGLView::draw() {
    bind();
    if (m_display)
        m_display->refresh();
    flush();
}

void EAGLView::layoutSubviews() {
    m_contextValid.store(true, std::memory_order_release);
}

void EAGLView::releaseContext() {}

void EAGLView::setPresentObserver(std::function<void(EAGLView&)> observer) {
    m_presentObserver = std::move(observer);
}

void EAGLView::touchesBegan(std::vector<platform::Touch> const& touches) {
    routeTouches(platform::TouchPhase::Began, touches, m_display ? m_display->getOrientation() : 0,
                 Runtime::getRuntime());
}

void EAGLView::touchesMoved(std::vector<platform::Touch> const& touches) {
    routeTouches(platform::TouchPhase::Moved, touches, m_display ? m_display->getOrientation() : 0,
                 Runtime::getRuntime());
}

void EAGLView::touchesEnded(std::vector<platform::Touch> const& touches) {
    routeTouches(platform::TouchPhase::Ended, touches, m_display ? m_display->getOrientation() : 0,
                 Runtime::getRuntime());
}

void EAGLView::touchesCancelled(std::vector<platform::Touch> const& touches) {
    routeTouches(platform::TouchPhase::Cancelled, touches,
                 m_display ? m_display->getOrientation() : 0, Runtime::getRuntime());
}

void EAGLView::routeTouches(platform::TouchPhase phase, std::vector<platform::Touch> const& touches,
                            int orientation, Runtime* runtime) {
    if (!runtime)
        return;
    bool const landscape = orientation == 2 || orientation == 3;
    for (platform::Touch const& touch : touches) {
        float x = touch.x, y = touch.y, px = touch.previousX, py = touch.previousY;
        if (landscape) {
            x = touch.y;
            y = 768.0f - touch.x;
            px = touch.previousY;
            py = 768.0f - touch.previousX;
        }
        int const ix = static_cast<int>(x), iy = static_cast<int>(y);
        int const ipx = static_cast<int>(px), ipy = static_cast<int>(py);
        Runtime::PointerStatus const& slot0 = runtime->getPointerStatus(0);
        Runtime::PointerStatus const& slot1 = runtime->getPointerStatus(1);
        auto at = [](Runtime::PointerStatus const& slot, int px_, int py_) {
            return slot.x == px_ && slot.y == py_;
        };
        int id = 2;
        switch (phase) {
            case platform::TouchPhase::Began:
                id = !slot0.pressed ? 0 : (!slot1.pressed ? 1 : 2);
                runtime->pointerPressed(ix, iy, id, touch.tapCount);
                break;
            case platform::TouchPhase::Moved:
                if (slot0.pressed && at(slot0, ipx, ipy)) {
                    id = 0;
                } else if (slot1.pressed && at(slot1, ipx, ipy)) {
                    id = 1;
                }
                runtime->pointerDragged(ix, iy, id);
                break;
            case platform::TouchPhase::Ended:
            case platform::TouchPhase::Cancelled:
                if (slot0.pressed && (at(slot0, ipx, ipy) || at(slot0, ix, iy))) {
                    id = 0;
                } else if (slot1.pressed && (at(slot1, ipx, ipy) || at(slot1, ix, iy))) {
                    id = 1;
                }
                runtime->pointerReleased(ix, iy, id);
                break;
        }
    }
}

}  // namespace midp
