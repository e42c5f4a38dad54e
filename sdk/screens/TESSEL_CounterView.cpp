/*
 * Makes the count badge from a layout built in code and keeps its picture and number in step.
 * counterViewFromNib registers the layout, loads it and picks the badge out of the views it
 * yields. The picture and label reach the badge's fields through its own outlets, and the setters
 * tolerate either being absent.
 */
#include "sdk/screens/TESSEL_CounterView.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"

using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;

namespace {

constexpr float BADGE_SIZE = 26;

constexpr char OUTLET_IMAGE[] = "mCounterImg";
constexpr char OUTLET_LABEL[] = "mCounterLbl";

// The badge's own outlets are its subviews', filled as the layout makes it.
void registerCounterLayout() {
    // A function-local static is initialised once, so the layout is registered on the first call
    // and later badges reuse it.
    static bool const registered = [] {
        platform::ui::registerLayout("TESSEL_CounterView", {}, [](platform::ui::LayoutBuilder& b) {
            auto counter = std::make_shared<TESSEL_CounterView>(Rect{0, 0, BADGE_SIZE, BADGE_SIZE});
            auto image = std::make_shared<platform::ui::ImageView>(
                Rect{0, 0, BADGE_SIZE, BADGE_SIZE},
                platform::ui::imageNamed(TESSEL_CounterView::PLAIN_PICTURE));
            auto label = std::make_shared<platform::ui::Label>(Rect{0, 0, BADGE_SIZE, BADGE_SIZE});
            label->setBackgroundColor(platform::ui::Color::clear());
            label->setTextColor(platform::ui::Color::white());
            label->setFont(platform::ui::Font::boldSystem(12));
            label->setAlignment(platform::ui::TextAlignment::Center);
            // A count too wide for the badge at size 12 shrinks, down to size 8 at the least.
            label->setAdjustsFontSizeToFitWidth(true);
            label->setMinimumFontSize(8);
            counter->addSubview(image);
            counter->addSubview(label);
            // The layout is loaded with a null owner, so the badge has to be the owner of its own
            // outlets; the outer builder only hands over the finished view.
            platform::ui::LayoutBuilder own(counter.get());
            own.outlet(OUTLET_IMAGE, image);
            own.outlet(OUTLET_LABEL, label);
            b.top(counter);
        });
        return true;
    }();
    (void)registered;
}

}  // namespace

std::shared_ptr<TESSEL_CounterView> TESSEL_CounterView::counterViewFromNib() {
    registerCounterLayout();
    for (std::shared_ptr<platform::ui::View> const& view :
         platform::ui::loadLayout("TESSEL_CounterView", nullptr)) {
        // Takes the first top view of the badge's type and passes over others.
        if (auto counter = std::dynamic_pointer_cast<TESSEL_CounterView>(view))
            return counter;
    }
    return nullptr;
}

void TESSEL_CounterView::setLblValue(int n) {
    // 0 and -3 both hide the badge; 1 is the first count that shows.
    bool const hidden = n < 1;
    if (mCounterImg)
        mCounterImg->setHidden(hidden);
    if (mCounterLbl) {
        mCounterLbl->setHidden(hidden);
        mCounterLbl->setText(std::to_string(n));
    }
}

void TESSEL_CounterView::hilightNumberCounter(bool orange) {
    // Swaps the picture only; whether it is visible stays as setLblValue left it.
    if (mCounterImg)
        mCounterImg->setImage(platform::ui::imageNamed(orange ? ORANGE_PICTURE : PLAIN_PICTURE));
}

constexpr OutletTable COUNTER_VIEW_OUTLETS{
    outletRow(OUTLET_IMAGE, &TESSEL_CounterView::mCounterImg),
    outletRow(OUTLET_LABEL, &TESSEL_CounterView::mCounterLbl),
};

std::vector<std::string> TESSEL_CounterView::outletNames() const {
    return COUNTER_VIEW_OUTLETS.names();
}

bool TESSEL_CounterView::setOutlet(std::string const& name,
                                   std::shared_ptr<platform::ui::View> view) {
    return COUNTER_VIEW_OUTLETS.set(*this, name, std::move(view));
}
