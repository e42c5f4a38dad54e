// A user row with a message on the name's line, two action buttons and a close button. Its
// owner hears when the row is closed and when the user in it is reported or blocked (the row
// can stand as the report and block popups' delegate); the buttons' meaning is the subclasses'.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "sdk/screens/TESSEL_PopupBlockUserViewController.h"
#include "sdk/screens/TESSEL_TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// What the owner of two-button rows hears, each with the row's index path.
class TESSEL_TwoBtnUserDescriptionCellDelegate : public virtual TESSEL_TableViewCellDelegate {
public:
    virtual void twoBtnCellClosed(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void reportUserAtIndex(std::optional<platform::ui::IndexPath> const& indexPath,
                                   std::string const& message) = 0;
    virtual void blockUserAtIndex(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
};

class TESSEL_TwoBtnUserDescriptionCell : public TESSEL_TableViewCell,
                                         public TESSEL_PopupBlockUserDelegate {
public:
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 90;

    explicit TESSEL_TwoBtnUserDescriptionCell(std::string reuseIdentifier = getNibName());
    char const* kind() const override { return "TESSEL_TwoBtnUserDescriptionCell"; }

    static std::string getNibName() { return "TESSEL_TwoBtnUserDescriptionCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();
    // The views of the two-button row's layout, added to the row and connected to its outlets.
    static void addTwoBtnViews(TESSEL_TwoBtnUserDescriptionCell& cell,
                               platform::ui::LayoutBuilder& own);

    // Sets the name, sized to its text, and moves the message and the decoration so the
    // message starts after the name with the gap the layout left, keeping its right edge.
    void setUserName(std::string const& name);
    void setMessage(std::string const& message);
    // The name line's layout for any row with these three labels: the name sized to its text
    // (no wider than maxWidth), the message and the decoration moved along after it.
    static void layOutNameLine(std::string const& name, platform::ui::Label& nameLabel,
                               platform::ui::Label& messageLabel,
                               platform::ui::Label& decorationLabel, float maxWidth);
    // The rows' grey action button with a white title.
    static std::shared_ptr<platform::ui::Button> actionButton(platform::ui::Rect frame);
    void setFirstBtnTitle(std::string const& title);
    void setSecondBtnTitle(std::string const& title);

    // Empty here: the subclasses give the buttons their meaning.
    virtual void firstBtnPressed();
    virtual void secondBtnPressed();
    void closeBtnPressed();
    // What the report popup calls on its delegate.
    void reportUserWithMessage(std::string const& message);
    // TESSEL_PopupBlockUserDelegate
    void blockUser() override;

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Label> mMessageLblView;
    std::shared_ptr<platform::ui::Label> mUserNameLblView;
    std::shared_ptr<platform::ui::Label> mDecorationLblView;
    std::shared_ptr<platform::ui::Button> mCloseBtnView;
    std::shared_ptr<platform::ui::Button> mFirstBtnView;
    std::shared_ptr<platform::ui::Button> mSecondBtnView;

private:
    TESSEL_TwoBtnUserDescriptionCellDelegate* owner() const;
};
