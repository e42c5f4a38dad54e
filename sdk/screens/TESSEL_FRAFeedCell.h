// The news list's expanded update: the user's name with the message and a decoration after it
// on one line, and close, challenge, dismiss and profile buttons that tell the owner the row's
// index path. The friends list's expanded row builds on it.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "sdk/screens/TESSEL_TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// What the owner of expanded rows hears, each with the row's index path.
class TESSEL_FRAFeedCellDelegate : public virtual TESSEL_TableViewCellDelegate {
public:
    virtual void feedClosed(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void challengePressed(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void dismissPressed(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void profilePressed(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
};

class TESSEL_FRAFeedCell : public TESSEL_TableViewCell {
public:
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 90;
    // Room between the challenge button and the profile button put after it.
    static constexpr float PROFILE_SPACING = 10;

    explicit TESSEL_FRAFeedCell(std::string reuseIdentifier = getNibName());
    char const* kind() const override { return "TESSEL_FRAFeedCell"; }

    static std::string getNibName() { return "TESSEL_FRAFeedCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();
    // The views of the expanded row's layout, added to the row and connected to its outlets.
    static void addFeedViews(TESSEL_FRAFeedCell& cell, platform::ui::LayoutBuilder& own);

    // The base's, the buttons' titles, and the name label's layout width the first time.
    void initialize() override;

    // Each picks the title font by how wide the text is against the button, then sets it.
    void setChallengeText(std::string const& text);
    void setDismissText(std::string const& text);
    void setProfileText(std::string const& text);
    // The name, cut at the layout's width, with the message and decoration moved after it.
    void setUserName(std::string const& name);
    void setMessage(std::string const& message);
    // Not challengeable: the challenge button goes and the profile button takes its place.
    void setMIsChallengeable(bool challengeable);
    // Any value shows the challenge button with the profile button to its right.
    void setMIsAppUser(int appUser);

    void feedCloseAction();
    void challengeAction();
    void dismissAction();
    void profileAction();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Label> mUserNameLblView;
    std::shared_ptr<platform::ui::Label> mMessageLblView;
    std::shared_ptr<platform::ui::Label> mDecorationLblView;
    std::shared_ptr<platform::ui::Button> mCloseBtnView;
    std::shared_ptr<platform::ui::Button> mChallengeBtnView;
    std::shared_ptr<platform::ui::Button> mDismissBtnView;
    std::shared_ptr<platform::ui::Button> mProfileBtnView;
    int mIsAppUser = 0;
    bool mIsChallengeable = false;
    // The name label's width in the layout; 0 until the row is first initialized.
    float userNameOriginalWidth = 0;

private:
    TESSEL_FRAFeedCellDelegate* owner() const;
};
