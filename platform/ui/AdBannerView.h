// Stands in for the ad client's banner view: the ad's picture filling the view (none until an
// ad arrives) and a tap on it reported to the view's owner, as an ad network's view reports
// a click. Unlike a plain image view it takes the touches over it.
#pragma once

#include "platform/ui/ImageView.h"

#include <functional>

namespace platform::ui {

class AdBannerView : public ImageView {
public:
    explicit AdBannerView(Rect frame = {});

    char const* kind() const override { return "AdBannerView"; }

    // Runs when a touch that began on the view ends inside it.
    void setTapAction(std::function<void()> action) { m_tapAction = std::move(action); }

    void touchesBegan(Touch const& touch) override;
    void touchesEnded(Touch const& touch) override;
    void touchesCancelled(Touch const& touch) override;

private:
    std::function<void()> m_tapAction;
    bool m_pressed = false;
};

}  // namespace platform::ui
