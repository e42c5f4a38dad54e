// The news screen's common row: a user row that either opens something (its arrow) or offers
// to get a game (its get-it button, which the screen handles through the row's selection).
#pragma once

#include "platform/ui/Button.h"
#include "sdk/screens/TESSEL_CommonUserCell.h"

#include <memory>
#include <string>

class TESSEL_NewsFeedCell : public TESSEL_CommonUserCell {
public:
    TESSEL_NewsFeedCell();
    char const* kind() const override { return "TESSEL_NewsFeedCell"; }

    static std::string getNibName() { return "TESSEL_NewsFeedCell"; }
    static std::string getIBIdentifier() { return "CellNewsFeed"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // The get-it button in place of the arrow; the row no longer lights up.
    void showGetIt();
    // The arrow shown or not, never the get-it button; the row lights up only with the arrow.
    void setMoreButton(bool more);
    void viewWillAppear(bool animated) override;
    // Does nothing: the row's selection carries the get-it.
    void getItPressed();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Button> mGetItBtnView;
};
