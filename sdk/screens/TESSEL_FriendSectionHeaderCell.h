// The header of one of the friends list's collapsible sections: a title, and either a count
// badge or the mini icon of the network the section's people come from, with an arrow that
// turns a quarter when the section is collapsed.
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/screens/TESSEL_CounterView.h"
#include "sdk/screens/TESSEL_TableViewCell.h"

#include <memory>
#include <string>

class TESSEL_FriendSectionHeaderCell : public TESSEL_TableViewCell {
public:
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 32;
    static constexpr char ARROW_PICTURE[] = "friends_section_arrow.png";

    TESSEL_FriendSectionHeaderCell();
    char const* kind() const override { return "TESSEL_FriendSectionHeaderCell"; }

    static std::string getNibName() { return "TESSEL_FriendSectionHeaderCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void setTitle(std::string const& title);
    // Shows the count in the badge in place of the icon.
    void setCounterValue(int n);
    // Shows the network's icon in place of the badge; a network without an icon keeps the
    // picture shown before.
    void setIconImg(int network);
    void setIsCollapsed(bool collapsed);

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;

    std::shared_ptr<platform::ui::Label> mTitleLblView;
    std::shared_ptr<platform::ui::ImageView> mIconImgView;
    std::shared_ptr<platform::ui::ImageView> mArrowImgView;
    std::shared_ptr<TESSEL_CounterView> mCounterView;
};
