// The player's own profile header, compact and expanded: the base's picture, name and facts,
// an edit button and a log-out link.
#pragma once

#include "platform/ui/Button.h"
#include "sdk/screens/TESSEL_ProfileBaseInfoCell.h"
#include "sdk/screens/UnderlinedLabel.h"

#include <memory>
#include <string>

// What the own profile screen hears from its header.
class TESSEL_ProfileInfoCellDelegate : public virtual TESSEL_TableViewCellDelegate {
public:
    virtual void switchLayout() = 0;
    virtual void editPressed(platform::ui::View* sender) = 0;
    virtual void logout() = 0;
};

class TESSEL_ProfileInfoCell : public TESSEL_ProfileBaseInfoCell {
public:
    static constexpr float HEIGHT = 150;

    explicit TESSEL_ProfileInfoCell(std::string reuseIdentifier = getNibName());
    char const* kind() const override { return "TESSEL_ProfileInfoCell"; }

    static std::string getNibName() { return "TESSEL_ProfileInfoCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // Both set the log-out link's and the edit button's texts.
    void initialize() override;
    void viewWillAppear(bool animated) override;

    void switchLayoutPressed() override;
    void editPressed(platform::ui::View* sender);
    void logoutPressed();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<UnderlinedLabel> mLogoutBtn;
    std::shared_ptr<platform::ui::Button> mEditButton;

    // The own header's layout at a height: the base's views, the edit button and the link.
    static void addOwnHeaderViews(TESSEL_ProfileInfoCell& cell, platform::ui::LayoutBuilder& own,
                                  float height, bool expanded);

private:
    void setTexts();
    TESSEL_ProfileInfoCellDelegate* owner() const;
};

// The same header in the screen's expanded layout: only its layout differs.
class TESSEL_ProfileInfoExpandedCell : public TESSEL_ProfileInfoCell {
public:
    static constexpr float HEIGHT = 165;

    TESSEL_ProfileInfoExpandedCell() : TESSEL_ProfileInfoCell(getNibName()) {}
    char const* kind() const override { return "TESSEL_ProfileInfoExpandedCell"; }

    static std::string getNibName() { return "TESSEL_ProfileInfoExpandedCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();
};
