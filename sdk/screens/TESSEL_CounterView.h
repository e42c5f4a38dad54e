// The numeric badge of the social UI: a round picture with a count over it, hidden while the
// count is below 1. The category bar, the floating logo and the list screens' tabs show it.
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"

#include <memory>

class TESSEL_CounterView : public platform::ui::View, public platform::ui::LayoutOwner {
public:
    static constexpr char const* PLAIN_PICTURE = "number_count_placeholder.png";
    static constexpr char const* ORANGE_PICTURE = "number_count_placeholder_orange.png";

    explicit TESSEL_CounterView(platform::ui::Rect frame = {}) : View(frame) {}
    char const* kind() const override { return "TESSEL_CounterView"; }

    // The badge of the layout "TESSEL_CounterView"; null when the layout makes none.
    static std::shared_ptr<TESSEL_CounterView> counterViewFromNib();

    // Below 1 hides the picture and the number; the label is written either way.
    void setLblValue(int n);
    void hilightNumberCounter(bool orange);

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;

    std::shared_ptr<platform::ui::ImageView> mCounterImg;
    std::shared_ptr<platform::ui::Label> mCounterLbl;
};
