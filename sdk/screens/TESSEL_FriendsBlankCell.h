// The row an empty list shows in its place: a picture, a name, a longer name and a description
// the screen fills, and a go button that leads somewhere to fill the list.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/screens/TESSEL_TableViewCell.h"

#include <memory>
#include <string>

// The screen that shows the empty list.
class TESSEL_FriendsBlankCellDelegate : public virtual TESSEL_TableViewCellDelegate {
public:
    virtual void friendsBlankGoPressed() = 0;
};

class TESSEL_FriendsBlankCell : public TESSEL_TableViewCell {
public:
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 90;
    // What a label keeps free at the row's right edge once the go button is gone.
    static constexpr float RIGHT_MARGIN = 10;

    TESSEL_FriendsBlankCell();
    char const* kind() const override { return "TESSEL_FriendsBlankCell"; }

    static std::string getNibName() { return "TESSEL_FriendsBlankCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // Leaves the row not selectable: it is a placeholder, not an entry.
    void initialize() override;
    void viewWillAppear(bool animated) override;

    void goPressed();
    // The go button goes; the name and the description take the room it leaves.
    void hideGoButton();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Button> mGoBtnView;
    std::shared_ptr<platform::ui::Label> mNameLblView;
    std::shared_ptr<platform::ui::Label> mNameLongLblView;
    std::shared_ptr<platform::ui::Label> mDescriptionLblView;
    std::shared_ptr<platform::ui::ImageView> mImageView;
};
