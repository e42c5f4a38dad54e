// Another player's profile header: the base's picture, name and facts; expanded, with links to
// remove the friend and to block or report the player through their popups, at most one of
// each on show.
#pragma once

#include "sdk/screens/TESSEL_PopupBlockUserViewController.h"
#include "sdk/screens/TESSEL_PopupReportUserViewController.h"
#include "sdk/screens/TESSEL_ProfileBaseInfoCell.h"
#include "sdk/screens/UnderlinedLabel.h"

#include <memory>
#include <string>

// What the friend profile screen hears from its header.
class TESSEL_ProfileFriendInfoCellDelegate : public virtual TESSEL_TableViewCellDelegate {
public:
    virtual void switchLayout() = 0;
    virtual void removeFriend() = 0;
    virtual void blockFriend() = 0;
    virtual void reportFriendWithMessage(std::string const& message) = 0;
    // The screen's view, where the rows' block and report popups go.
    virtual platform::ui::View* screenView() = 0;
};

class TESSEL_ProfileFriendInfoCell : public TESSEL_ProfileBaseInfoCell,
                                     public TESSEL_PopupBlockUserDelegate,
                                     public TESSEL_PopupReportUserDelegate {
public:
    static constexpr float HEIGHT = 133;

    explicit TESSEL_ProfileFriendInfoCell(std::string reuseIdentifier = getNibName());
    // Popups still on show go with the row.
    ~TESSEL_ProfileFriendInfoCell() override;
    char const* kind() const override { return "TESSEL_ProfileFriendInfoCell"; }

    static std::string getNibName() { return "TESSEL_ProfileFriendInfoCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // Both set the links' texts; reappearing also closes the popups.
    void initialize() override;
    void viewWillAppear(bool animated) override;
    // Nothing here: the expanded friend row closes its popups.
    virtual void viewWillDisappear(bool animated);

    void switchLayoutPressed() override;
    void removePressed();
    // Each closes both popups first, then opens its own over the screen's view.
    void blockPressed();
    void reportPressed();
    // Every popup on show told it goes, taken off the screen and forgotten.
    void closePopups();

    // From the popups, on to the screen.
    void blockUser() override;
    void reportUserWithMessage(std::string const& message) override;

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    // The links: on the expanded rows only (the not-friend row has no remove link).
    std::shared_ptr<UnderlinedLabel> mRemoveBtn;
    std::shared_ptr<UnderlinedLabel> mBlockBtn;
    std::shared_ptr<UnderlinedLabel> mReportBtn;
    // The popups on show, or null.
    std::shared_ptr<TESSEL_PopupBlockUserViewController> popupBlockUserViewController;
    std::shared_ptr<TESSEL_PopupReportUserViewController> popupReportUserViewController;

    // Which links a friend header's layout has: the compact one none, the expanded friend's
    // all three, a stranger's block and report.
    enum class Links { None, RemoveBlockReport, BlockReport };
    // A friend header's layout at a height, with its links.
    static void addFriendHeaderViews(TESSEL_ProfileFriendInfoCell& cell,
                                     platform::ui::LayoutBuilder& own, float height, Links links);

private:
    void setTexts();
    // Closes both, then shows the popup over the screen's view as the row's, named for the
    // player; nothing shows without a screen to show it on.
    template <typename Popup>
    void openPopup(std::shared_ptr<Popup>& slot);
    template <typename Popup>
    static void closePopup(std::shared_ptr<Popup>& slot);
    TESSEL_ProfileFriendInfoCellDelegate* owner() const;
};

// A friend's header in the expanded layout: remove, block and report links.
class TESSEL_ProfileFriendInfoExpandedCell : public TESSEL_ProfileFriendInfoCell {
public:
    static constexpr float HEIGHT = 184;

    TESSEL_ProfileFriendInfoExpandedCell() : TESSEL_ProfileFriendInfoCell(getNibName()) {}
    char const* kind() const override { return "TESSEL_ProfileFriendInfoExpandedCell"; }

    static std::string getNibName() { return "TESSEL_ProfileFriendInfoExpandedCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void viewWillDisappear(bool animated) override;
};

// A stranger's header in the expanded layout: block and report links only.
class TESSEL_ProfileNotFriendInfoExpandedCell : public TESSEL_ProfileFriendInfoCell {
public:
    static constexpr float HEIGHT = 150;

    TESSEL_ProfileNotFriendInfoExpandedCell() : TESSEL_ProfileFriendInfoCell(getNibName()) {}
    char const* kind() const override { return "TESSEL_ProfileNotFriendInfoExpandedCell"; }

    static std::string getNibName() { return "TESSEL_ProfileNotFriendInfoExpandedCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();
};
