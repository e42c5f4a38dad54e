/*
 * Runs a friend search result row, from its layout to the add and invite callbacks. setCellUser is
 * the main entry: it leaves the previous person, registers the row as the new person's picture
 * delegate, and fills in the name, status and picture. From then on userDidChangePicture brings
 * later pictures, while setIconUrl is a second route that asks the shared picture cache directly.
 * mType, written by setType, decides both what is visible and which callback a press sends. The
 * destructor undoes both picture routes, so the row must stay registered only through leavePerson
 * and cancelPictureLoads.
 */
#include "sdk/screens/TESSEL_FriendAddInviteCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_TwoBtnUserDescriptionCell.h"

#include <initializer_list>

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::ImageView;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr char OUTLET_ICON[] = "mIconImgView";
constexpr char OUTLET_NAME[] = "mUserNameLblView";
constexpr char OUTLET_MESSAGE[] = "mMessageLblView";
constexpr char OUTLET_ADD_INVITE[] = "mAddInviteBtnView";
constexpr char OUTLET_PENDING[] = "mPendingBtnView";
constexpr char ACTION_ADD_INVITE[] = "addInviteBtnPressed:";

void buildFriendAddInviteCellLayout(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_FriendAddInviteCell;
    auto cell = std::make_shared<W>();
    cell->setRowLook({W::WIDTH, W::HEIGHT});
    auto icon = std::make_shared<ImageView>(
        Rect{10, 10, 40, 40},
        platform::ui::imageNamed(TESSEL_SocialUserSearchResult::kDefaultAvatar));
    auto name = W::rowLabel({58, 8, 164, 20}, platform::ui::Font::boldSystem(15), Color::white());
    auto message = W::rowLabel({58, 30, 164, 18}, platform::ui::Font::system(12), W::TEXT_LIGHT);
    // The add button and the pending marker have the same frame, so setType must show no more than
    // one of them at a time.
    auto addInvite = TESSEL_TwoBtnUserDescriptionCell::actionButton({230, 15, 80, 30});
    // The marker is a button only to share the add button's place: it takes no taps.
    auto pending = std::make_shared<Button>(ButtonType::Custom, Rect{230, 15, 80, 30});
    pending->setTitleColor(W::TEXT_LIGHT);
    pending->setTitleFont(platform::ui::Font::system(13));
    pending->setUserInteractionEnabled(false);
    for (std::shared_ptr<View> const& view :
         std::initializer_list<std::shared_ptr<View>>{icon, name, message, addInvite, pending})
        cell->addSubview(view);
    // Outlets and actions are recorded on a builder made for the cell, so their names are resolved
    // by this class's setOutlet and performAction.
    platform::ui::LayoutBuilder own(cell.get());
    own.outlet(OUTLET_ICON, icon);
    own.outlet(OUTLET_NAME, name);
    own.outlet(OUTLET_MESSAGE, message);
    own.outlet(OUTLET_ADD_INVITE, addInvite);
    own.outlet(OUTLET_PENDING, pending);
    own.action(*addInvite, ControlEvent::TouchUpInside, ACTION_ADD_INVITE);
    b.top(cell);
}

// Whether the two point at the same object, even one already being freed.
template <typename A, typename B>
bool sameOwner(std::weak_ptr<A> const& a, std::weak_ptr<B> const& b) {
    // Neither pointer ordering before the other means they share one control block. That works
    // across different pointer types and after expiry; two empty pointers also count as the same.
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

TESSEL_FriendAddInviteCell::TESSEL_FriendAddInviteCell() : TESSEL_TableViewCell(getNibName()) {}

TESSEL_FriendAddInviteCell::~TESSEL_FriendAddInviteCell() {
    // The callback given to the cache captures a bare this, so a pending request has to be
    // cancelled before the row's memory goes.
    cancelPictureLoads();
    if (cellUser)
        leavePerson(*cellUser);
}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_FriendAddInviteCell::createCell() {
    registerCellLayout(getNibName(), buildFriendAddInviteCellLayout);
    return cellFromNibNamed(getNibName());
}

constexpr OutletTable FRIEND_ADD_INVITE_CELL_OUTLETS{
    outletRow(OUTLET_ICON, &TESSEL_FriendAddInviteCell::mIconImgView),
    outletRow(OUTLET_NAME, &TESSEL_FriendAddInviteCell::mUserNameLblView),
    outletRow(OUTLET_MESSAGE, &TESSEL_FriendAddInviteCell::mMessageLblView),
    outletRow(OUTLET_ADD_INVITE, &TESSEL_FriendAddInviteCell::mAddInviteBtnView),
    outletRow(OUTLET_PENDING, &TESSEL_FriendAddInviteCell::mPendingBtnView),
};

std::vector<std::string> TESSEL_FriendAddInviteCell::outletNames() const {
    return FRIEND_ADD_INVITE_CELL_OUTLETS.names();
}

bool TESSEL_FriendAddInviteCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return FRIEND_ADD_INVITE_CELL_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_FriendAddInviteCell::performAction(std::string const& name, View&) {
    if (name == ACTION_ADD_INVITE)
        addInviteBtnPressed();
}

void TESSEL_FriendAddInviteCell::initialize() {
    // The base would make the row selectable: a search result is never highlighted.
    mIsSelectable = false;
    setType(CAN_ADD);
}

void TESSEL_FriendAddInviteCell::setCellUser(std::shared_ptr<TESSEL_SocialUserSearchResult> user) {
    // The old person is moved into a local, which keeps them alive until leavePerson has run even
    // if the row held the last reference.
    std::shared_ptr<TESSEL_SocialUserSearchResult> const previous = std::move(cellUser);
    cellUser = std::move(user);
    // A reused row must not show the previous person's picture when it arrives.
    if (previous)
        leavePerson(*previous);
    if (!cellUser) {
        setName(std::string());
        setType(CAN_ADD);
        if (mIconImgView)
            mIconImgView->setImage(nullptr);
        return;
    }
    cellUser->pictureDelegate = asPictureDelegate();
    setName(cellUser->mDisplayName.value_or(std::string()));
    // The person's status is used directly as a Status value: 2, for example, shows the pending
    // marker.
    setType(cellUser->mFriendStatus);
    if (mIconImgView)
        mIconImgView->setImage(cellUser->mPicture());
}

// Each view is tested on its own, so a layout lacking one still updates the others. Type 1 shows
// the button with the invite title and hides the marker and the note; a value outside Status hides
// all three.
void TESSEL_FriendAddInviteCell::setType(int type) {
    mType = type;
    bool const addOrInvite = type == CAN_ADD || type == CAN_INVITE;
    if (mAddInviteBtnView) {
        mAddInviteBtnView->setHidden(!addOrInvite);
        if (addOrInvite)
            mAddInviteBtnView->setTitle(
                TESSEL_Text(type == CAN_ADD ? TESSEL_FRIENDS_ADD_STR : TESSEL_FRIENDS_INVITE_STR),
                ControlState::Normal);
    }
    if (mPendingBtnView) {
        mPendingBtnView->setHidden(type != PENDING);
        if (type == PENDING)
            mPendingBtnView->setTitle(TESSEL_Text(TESSEL_FRIENDS_PENDING_STR),
                                      ControlState::Normal);
    }
    if (mMessageLblView) {
        mMessageLblView->setHidden(type != ALREADY_FRIEND);
        // The note's text is written for every status, even while hidden, so a text from
        // setMessage lasts only until the next setType. setMessage in turn does not change whether
        // the label is visible.
        mMessageLblView->setText(TESSEL_Text(TESSEL_FRIENDS_ALREADY_ADDED_STR));
    }
}

void TESSEL_FriendAddInviteCell::addInviteBtnPressed() {
    auto* const delegate = dynamic_cast<TESSEL_FriendAddInviteCellDelegate*>(mDelegate);
    if (!delegate)
        return;
    // The button's meaning comes from mType at the moment of the press. The pending and
    // already-friend states send nothing, even if this method is called directly.
    if (mType == CAN_ADD)
        delegate->addFriend(mIndexPath, cellUser);
    else if (mType == CAN_INVITE)
        delegate->inviteFriend(mIndexPath, cellUser);
}

void TESSEL_FriendAddInviteCell::userDidChangePicture(TESSEL_SocialUserSearchResult& result) {
    // The result is not compared with cellUser: setCellUser has already taken the row off the
    // previous person, so the caller is expected to be the person shown.
    if (mIconImgView)
        mIconImgView->setImage(result.mPicture());
    setNeedsDisplay();
}

void TESSEL_FriendAddInviteCell::setIconUrl(std::string const& url) {
    // The earlier request is dropped first, so a slow reply for an old address cannot replace the
    // picture asked for now.
    cancelPictureLoads();
    m_askedForPicture = true;
    sharedPictureImageCache().getImageWithDelegate(
        m_pictureAsker, [this](PictureReply const& reply) { iconUrlDoneLoading(reply); }, url);
}

void TESSEL_FriendAddInviteCell::iconUrlDoneLoading(PictureReply const& result) {
    // A picture that failed to load leaves the icon shown before.
    if (result.image && mIconImgView)
        mIconImgView->setImage(result.image);
}

void TESSEL_FriendAddInviteCell::setName(std::string const& name) {
    if (mUserNameLblView)
        mUserNameLblView->setText(name);
}

void TESSEL_FriendAddInviteCell::setMessage(std::string const& message) {
    if (mMessageLblView)
        mMessageLblView->setText(message);
}

std::weak_ptr<TESSEL_SocialUserSearchResultDelegate>
TESSEL_FriendAddInviteCell::asPictureDelegate() {
    // Locking fails when no shared pointer owns the row, as during construction or destruction.
    // The person then gets an empty delegate and the row hears of no later pictures.
    std::shared_ptr<View> const self = weak_from_this().lock();
    if (!self)
        return {};
    // The aliasing constructor points at the delegate base but shares the row's own control block.
    // The weak pointer returned therefore stays valid as long as the row lives, and sameOwner can
    // match it to the row.
    return std::shared_ptr<TESSEL_SocialUserSearchResultDelegate>(self, this);
}

void TESSEL_FriendAddInviteCell::leavePerson(TESSEL_SocialUserSearchResult& person) {
    // Compared by owner: while the row is being freed its own pointer no longer locks.
    if (sameOwner(person.pictureDelegate, weak_from_this()))
        person.pictureDelegate.reset();
}

void TESSEL_FriendAddInviteCell::cancelPictureLoads() {
    // A row that never asked leaves the cache alone (and never makes one on its way out).
    if (m_askedForPicture)
        sharedPictureImageCache().cancelDelegate(m_pictureAsker);
    // The next request gets a fresh token, distinct from the one whose loads were just cancelled.
    m_pictureAsker = std::make_shared<char>();
}
