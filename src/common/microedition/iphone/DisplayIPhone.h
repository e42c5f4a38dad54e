// The device display: the 768x1024 portrait screen of the GL view, shown in landscape. It
// picks the 2D drawing back end from the view's GL version, turns landscape on each showing,
// and draws a frame through the view when a repaint is pending.
#pragma once

#include "microedition/Display.h"

#include <atomic>

namespace midp {

class EAGLView;
class GLES;

class DisplayIPhone : public Display {
public:
    // The view may be null (no GL surface): frames are then painted without binding one.
    DisplayIPhone(int width, int height, EAGLView* view);
    ~DisplayIPhone() override;

    // The last display made.
    static DisplayIPhone* getStaticDisplay();

    void showNotify() override;
    void hideNotify() override;
    void serviceRepaints() override;
    void refresh() override;
    void repaint(int x, int y, int w, int h) override;

    GLES* getGL() const;
    EAGLView* getView() const { return m_view.load(std::memory_order_acquire); }
    // The view is going away: later frames are painted without it.
    void detachView() { m_view.store(nullptr, std::memory_order_release); }
    bool isRepaintPending() const { return m_repaintPending.load(std::memory_order_acquire); }

private:
    std::atomic<EAGLView*> m_view;
    std::atomic<bool> m_repaintPending{false};
};

}  // namespace midp
