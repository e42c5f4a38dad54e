// A piece of news among the updates, with a button that goes to it.
#pragma once

#include "sdk/screens/TESSEL_NewsFeedSuperCell.h"

#include <memory>
#include <optional>
#include <string>

// Virtual inheritance lets one screen implement several row delegates and still hold a single
// TESSEL_NewsFeedSuperCellDelegate base, so one newsFeedSuperClose serves them all.
class TESSEL_NewsFeedNewsCellDelegate : public virtual TESSEL_NewsFeedSuperCellDelegate {
public:
    // The path may be empty, so an implementer has to check it before looking up an item.
    virtual void newsFeedNewsGoTo(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
};

class TESSEL_NewsFeedNewsCell : public TESSEL_NewsFeedSuperCell {
public:
    TESSEL_NewsFeedNewsCell();
    char const* kind() const override { return "TESSEL_NewsFeedNewsCell"; }

    static std::string getNibName() { return "TESSEL_NewsFeedNewsCell"; }
    // Differs from getNibName on purpose of use: the table's reuse queue is asked for this string,
    // while the layout is registered and found under the nib name.
    static std::string getIBIdentifier() { return "CellNewsFeedNewsCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void initialize() override;
    void viewWillAppear(bool animated) override;
    void goToPressed();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Button> mGoToBtnView;
};
