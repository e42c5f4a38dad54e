/*
 * Calls the tap action when a touch that began on the view is lifted inside it; lifting outside or
 * a cancelled touch only clears the press.
 */
#include "platform/ui/AdBannerView.h"

namespace platform::ui {

AdBannerView::AdBannerView(Rect frame) : ImageView(frame) {
    setUserInteractionEnabled(true);
}

void AdBannerView::touchesBegan(Touch const& /*touch*/) {
    m_pressed = true;
}

void AdBannerView::touchesEnded(Touch const& touch) {
    bool const pressed = m_pressed;
    m_pressed = false;
    if (pressed && pointInside(convertFromWindow(touch.location)) && m_tapAction)
        m_tapAction();
}

void AdBannerView::touchesCancelled(Touch const& /*touch*/) {
    m_pressed = false;
}

}  // namespace platform::ui
