// The friends list's rows for a friend and the expanded friend, and the invitations list's
// rows for a friend request, the expanded request and the expanded challenge: each a row base
// with its fixed texts and buttons whose taps reach the owner with the row's index path.
#pragma once

#include "platform/ui/Button.h"
#include "sdk/screens/TESSEL_CommonUserCell.h"
#include "sdk/screens/TESSEL_FRAFeedCell.h"
#include "sdk/screens/TESSEL_TwoBtnUserDescriptionCell.h"

#include <memory>
#include <optional>
#include <string>

// A friend in the friends list: the row itself is tapped. A reused row shows the fixed
// description and default avatar again before the list fills it.
class TESSEL_FriendCell : public TESSEL_CommonUserCell {
public:
    TESSEL_FriendCell() : TESSEL_CommonUserCell(getNibName()) {}
    char const* kind() const override { return "TESSEL_FriendCell"; }

    static std::string getNibName() { return "TESSEL_FriendCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void initialize() override;
    void viewWillAppear(bool animated) override;

private:
    void showFixedLook();
};

// A friend request in the invitations list, as a plain user row.
class TESSEL_FriendRequestCell : public TESSEL_CommonUserCell {
public:
    TESSEL_FriendRequestCell() : TESSEL_CommonUserCell(getNibName()) {}
    char const* kind() const override { return "TESSEL_FriendRequestCell"; }

    static std::string getNibName() { return "TESSEL_FriendRequestCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();
};

// The expanded friend: the expanded update row whose dismiss button removes the friend. Its
// owner hears the expanded rows' callbacks.
class TESSEL_FriendActionCell : public TESSEL_FRAFeedCell {
public:
    TESSEL_FriendActionCell() : TESSEL_FRAFeedCell(getNibName()) {}
    char const* kind() const override { return "TESSEL_FriendActionCell"; }

    static std::string getNibName() { return "TESSEL_FriendActionCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void initialize() override;
};

// What the owner of expanded friend requests hears, each with the row's index path.
class TESSEL_FriendReqAcceptCellDelegate : public virtual TESSEL_TableViewCellDelegate {
public:
    virtual void acceptFriend(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void rejectFriend(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void profileFriendPressed(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
};

// The expanded friend request: accept, reject, and the asker's profile.
class TESSEL_FriendReqAcceptCell : public TESSEL_TwoBtnUserDescriptionCell {
public:
    TESSEL_FriendReqAcceptCell() : TESSEL_TwoBtnUserDescriptionCell(getNibName()) {}
    char const* kind() const override { return "TESSEL_FriendReqAcceptCell"; }

    static std::string getNibName() { return "TESSEL_FriendReqAcceptCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void initialize() override;
    // Titles the three buttons again.
    void viewWillAppear(bool animated) override;

    void firstBtnPressed() override;
    void secondBtnPressed() override;
    void profileBtnPressed();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Button> mProfileButton;

private:
    void titleButtons();
    TESSEL_FriendReqAcceptCellDelegate* owner() const;
};

// What the owner of expanded challenges hears, each with the row's index path.
class TESSEL_FriendChallengeAcceptCellDelegate : public virtual TESSEL_TableViewCellDelegate {
public:
    virtual void launchFriendChallenge(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void ignoreFriendChallenge(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
};

// The expanded challenge: accept it (or get the game first) or ignore it.
class TESSEL_FriendChallengeAcceptCell : public TESSEL_TwoBtnUserDescriptionCell {
public:
    TESSEL_FriendChallengeAcceptCell() : TESSEL_TwoBtnUserDescriptionCell(getNibName()) {}
    char const* kind() const override { return "TESSEL_FriendChallengeAcceptCell"; }

    static std::string getNibName() { return "TESSEL_FriendChallengeAcceptCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void initialize() override;
    void viewWillAppear(bool animated) override;
    // The first button offers the game when the player does not have it, else the challenge.
    void showGetIt(bool getIt);

    void firstBtnPressed() override;
    void secondBtnPressed() override;

private:
    TESSEL_FriendChallengeAcceptCellDelegate* owner() const;
};
