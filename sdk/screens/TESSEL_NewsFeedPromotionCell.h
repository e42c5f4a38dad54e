// A promoted game among the updates: one button that gets the game or launches it.
#pragma once

#include "sdk/screens/TESSEL_NewsFeedSuperCell.h"

#include <memory>
#include <optional>
#include <string>

// Both calls come from the same button. One tap makes one of them, chosen by the row's state at
// that moment.
class TESSEL_NewsFeedPromotionCellDelegate : public virtual TESSEL_NewsFeedSuperCellDelegate {
public:
    virtual void newsFeedPromotionLaunch(
        std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void newsFeedPromotionGetIt(
        std::optional<platform::ui::IndexPath> const& indexPath) = 0;
};

class TESSEL_NewsFeedPromotionCell : public TESSEL_NewsFeedSuperCell {
public:
    // The three values setButtonState is written for. STATE_GET_IT is 0, the initial value of the
    // member state, so a row that was never given a state counts as get-it.
    static constexpr int STATE_GET_IT = 0;
    static constexpr int STATE_LAUNCH = 1;
    static constexpr int STATE_NO_BUTTON = 2;

    TESSEL_NewsFeedPromotionCell();
    char const* kind() const override { return "TESSEL_NewsFeedPromotionCell"; }

    static std::string getNibName() { return "TESSEL_NewsFeedPromotionCell"; }
    static std::string getIBIdentifier() { return "CellNewsFeedPromotionCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void initialize() override;
    void setButtonState(int buttonState);
    void viewWillAppear(bool animated) override;
    void getItLaunchPressed();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Button> mGetItLaunchBtnView;
    // Change it through setButtonState. Writing it directly would switch what a tap does while the
    // button keeps its old title and visibility.
    int state = 0;
};
