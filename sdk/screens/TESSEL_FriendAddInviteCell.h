// A friend search's result row: the person's picture and name, and by their friendship status
// an add or invite button, a pending marker or an "already added" note. The row follows its
// person: a picture that arrives for the person later lands on the row while it shows them.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/screens/TESSEL_TableViewCell.h"
#include "sdk/social/PictureImageCache.h"
#include "sdk/social/TESSEL_SocialUserSearchResult.h"

#include <memory>
#include <optional>
#include <string>

// What the owner of search result rows hears: the row's index path and the person in it.
class TESSEL_FriendAddInviteCellDelegate : public virtual TESSEL_TableViewCellDelegate {
public:
    virtual void addFriend(std::optional<platform::ui::IndexPath> const& indexPath,
                           std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) = 0;
    virtual void inviteFriend(std::optional<platform::ui::IndexPath> const& indexPath,
                              std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) = 0;
};

class TESSEL_FriendAddInviteCell : public TESSEL_TableViewCell,
                                   public TESSEL_SocialUserSearchResultDelegate {
public:
    // The person's friendship status as the search reports it.
    enum Status { CAN_ADD = 0, CAN_INVITE = 1, PENDING = 2, ALREADY_FRIEND = 3 };
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 60;

    TESSEL_FriendAddInviteCell();
    // Neither a picture load nor the person's picture reaches a row that has gone.
    ~TESSEL_FriendAddInviteCell() override;
    char const* kind() const override { return "TESSEL_FriendAddInviteCell"; }

    static std::string getNibName() { return "TESSEL_FriendAddInviteCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // Never highlighted; starts as a row whose person can be added.
    void initialize() override;

    // Shows the person and becomes their picture delegate, in place of the previous person's.
    void setCellUser(std::shared_ptr<TESSEL_SocialUserSearchResult> user);
    std::shared_ptr<TESSEL_SocialUserSearchResult> const& getCellUser() const { return cellUser; }
    // Shows the button, marker or note of the status.
    void setType(int type);
    void addInviteBtnPressed();
    // TESSEL_SocialUserSearchResultDelegate
    void userDidChangePicture(TESSEL_SocialUserSearchResult& result) override;
    // The picture at the address when it comes; a failed load keeps the icon shown.
    void setIconUrl(std::string const& url);
    void iconUrlDoneLoading(PictureReply const& result);
    void setName(std::string const& name);
    void setMessage(std::string const& message);

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::ImageView> mIconImgView;
    std::shared_ptr<platform::ui::Label> mUserNameLblView;
    std::shared_ptr<platform::ui::Label> mMessageLblView;
    std::shared_ptr<platform::ui::Button> mAddInviteBtnView;
    std::shared_ptr<platform::ui::Button> mPendingBtnView;
    int mType = CAN_ADD;

private:
    // This row as a picture delegate; empty while no shared pointer holds the row.
    std::weak_ptr<TESSEL_SocialUserSearchResultDelegate> asPictureDelegate();
    // Clears the person's picture delegate when it is this row.
    void leavePerson(TESSEL_SocialUserSearchResult& person);
    void cancelPictureLoads();

    std::shared_ptr<TESSEL_SocialUserSearchResult> cellUser;
    std::shared_ptr<char const> m_pictureAsker = std::make_shared<char>();
    bool m_askedForPicture = false;
};
