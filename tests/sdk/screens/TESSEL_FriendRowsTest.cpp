// The friends and invitations lists' rows: the search result row by friendship status and its
// picture following its person, the section header's badge, icon and arrow, each button of the
// two-button and expanded rows reaching its owner with the row's index path, the fixed texts
// put back when a row appears again, and a gallery of every row.
#include "content/demo/SocialFriendRowPictures.h"
#include "sdk/screens/TESSEL_FriendAddInviteCell.h"
#include "sdk/screens/TESSEL_FriendRows.h"
#include "sdk/screens/TESSEL_FriendSectionHeaderCell.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "support/HeldPictures.h"
#include "support/SocialRowStage.h"
#include "support/SocialTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::ui::Button;
using platform::ui::ControlState;
using platform::ui::imageNamed;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::LineBreakMode;
using platform::ui::measureText;
using platform::ui::OneLineMeasure;
using platform::ui::Rect;
using platform::ui::Transform;

namespace {

using testsupport::samePicture;
using testsupport::solidPicture;
using testsupport::tap;

// The social rows' stage with the friend rows' own pictures.
class RowStage : public testsupport::SocialRowStage {
public:
    // The base takes a list of picture writers; this stage hands it just one. The tests build the
    // stage first, before they create a row or look a picture up by name.
    RowStage() : SocialRowStage({content::demo::social::writeSocialFriendRowPictures}) {}
};

// Hears every friend row's callbacks, in order.
class RecordingOwner : public TESSEL_FriendAddInviteCellDelegate,
                       public TESSEL_FriendReqAcceptCellDelegate,
                       public TESSEL_FriendChallengeAcceptCellDelegate,
                       public TESSEL_FRAFeedCellDelegate,
                       public TESSEL_TwoBtnUserDescriptionCellDelegate {
public:
    // The overrides below all end here, so a recorded call holds both which callback ran and the
    // index path it got: `accept` at AT becomes "accept 2/5". A callback that gets no index path
    // is still recorded, with whatever text the helper gives for an empty optional.
    void add(std::string const& name, std::optional<IndexPath> const& at) {
        calls.push_back(name + " " + testsupport::indexPathText(at));
    }
    void addFriend(std::optional<IndexPath> const& at,
                   std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) override {
        // The person's name goes into the record, so a test can tell that the row sent its current
        // person and not an earlier one. A person without a display name is recorded as "?"; the
        // pointer itself must not be null.
        add("add " + user->mDisplayName.value_or("?"), at);
    }
    void inviteFriend(std::optional<IndexPath> const& at,
                      std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) override {
        add("invite " + user->mDisplayName.value_or("?"), at);
    }
    void acceptFriend(std::optional<IndexPath> const& at) override { add("accept", at); }
    void rejectFriend(std::optional<IndexPath> const& at) override { add("reject", at); }
    void profileFriendPressed(std::optional<IndexPath> const& at) override {
        add("profileFriend", at);
    }
    void launchFriendChallenge(std::optional<IndexPath> const& at) override {
        add("launchChallenge", at);
    }
    void ignoreFriendChallenge(std::optional<IndexPath> const& at) override {
        add("ignoreChallenge", at);
    }
    void feedClosed(std::optional<IndexPath> const& at) override { add("feedClosed", at); }
    void challengePressed(std::optional<IndexPath> const& at) override { add("challenge", at); }
    void dismissPressed(std::optional<IndexPath> const& at) override { add("dismiss", at); }
    void profilePressed(std::optional<IndexPath> const& at) override { add("profile", at); }
    void twoBtnCellClosed(std::optional<IndexPath> const& at) override { add("closed", at); }
    // The string argument is dropped, so a comparison of calls says nothing about the text that
    // came with a report.
    void reportUserAtIndex(std::optional<IndexPath> const& at, std::string const&) override {
        add("report", at);
    }
    void blockUserAtIndex(std::optional<IndexPath> const& at) override { add("block", at); }
    // Grows in call order and is not cleared here. Tests compare the whole vector, so an extra or
    // doubled call fails as surely as a missing one.
    std::vector<std::string> calls;
};

// The status is stored as given, with no range check, which lets a test pass a value such as 7
// that has no look of its own. No picture is set.
std::shared_ptr<TESSEL_SocialUserSearchResult> person(std::string const& name, int status) {
    auto result = std::make_shared<TESSEL_SocialUserSearchResult>();
    result->mDisplayName = name;
    result->mFriendStatus = status;
    return result;
}

// The factory returns a more general pointer, so the cast gives null if the row is of another
// type. Callers check for that before they use the row.
std::shared_ptr<TESSEL_FriendAddInviteCell> searchRow() {
    return std::dynamic_pointer_cast<TESSEL_FriendAddInviteCell>(
        TESSEL_FriendAddInviteCell::createCell());
}

// Whether the result's picture delegate is no one at all, not even a row already freed.
bool noDelegate(TESSEL_SocialUserSearchResult const& result) {
    // Calling expired() would not do here, as it is true both for an empty weak pointer and for
    // one whose row has been freed. owner_before compares the control blocks, and a weak pointer
    // to a freed row still holds its own. Only when neither side orders before the other is the
    // delegate truly empty.
    std::weak_ptr<TESSEL_SocialUserSearchResultDelegate> const none;
    return !result.pictureDelegate.owner_before(none) && !none.owner_before(result.pictureDelegate);
}

// The two numbers differ, so a row that swapped them would be recorded as "5/2" and not match
// "2/5".
IndexPath const AT{2, 5};

}  // namespace

// Each status is tried on a new row with its own owner: first what is visible, then what a press
// sends. Status 7 stands for a value outside the known ones, for which the button, the pending
// mark and the message must all be hidden.
TEST(TESSEL_FriendRows, SearchResultRowShowsAndSendsByStatus) {
    RowStage stage;
    struct Case {
        int status;
        int buttonTitle;  // -1: the add/invite button is hidden
        bool pending;
        bool message;
        std::vector<std::string> calls;
    } const cases[] = {
        {0, TESSEL_FRIENDS_ADD_STR, false, false, {"add Mira 2/5"}},
        {1, TESSEL_FRIENDS_INVITE_STR, false, false, {"invite Mira 2/5"}},
        {2, -1, true, false, {}},
        {3, -1, false, true, {}},
        {7, -1, false, false, {}},
    };
    for (Case const& c : cases) {
        auto const row = searchRow();
        // The lines below dereference these views, so a missing one has to end the test here
        // instead of crashing it.
        ASSERT_TRUE(row && row->mAddInviteBtnView && row->mPendingBtnView && row->mMessageLblView &&
                    row->mUserNameLblView && row->mIconImgView);
        EXPECT_EQ(row->reuseIdentifier(), "TESSEL_FriendAddInviteCell");
        EXPECT_FALSE(row->mIsSelectable);
        RecordingOwner owner;
        row->setMDelegate(&owner);
        row->setMIndexPath(AT);
        // A row that showed another status before shows only this one's.
        row->setCellUser(person("Someone", 3 - c.status % 4));
        // The status shown just before was 3 - (status % 4), so it is never the same one: 0 comes
        // after 3, 1 after 2, 2 after 1, and both 3 and 7 after 0. A view left visible by the
        // earlier person would be caught. The test keeps no pointer to this person, so the name in
        // the recorded call comes from what the row holds.
        row->setCellUser(person("Mira", c.status));
        // The type is the raw status, even for 7, and is not folded into a known value.
        EXPECT_EQ(row->mType, c.status);
        EXPECT_EQ(row->mUserNameLblView->text(), "Mira");
        EXPECT_EQ(row->mAddInviteBtnView->isHidden(), c.buttonTitle < 0) << c.status;
        if (c.buttonTitle >= 0) {
            // Without this, a text missing from the string table could let two empty strings
            // compare equal below.
            EXPECT_FALSE(TESSEL_Text(c.buttonTitle).empty());
            EXPECT_EQ(row->mAddInviteBtnView->title(), TESSEL_Text(c.buttonTitle)) << c.status;
        }
        EXPECT_EQ(row->mPendingBtnView->isHidden(), !c.pending) << c.status;
        if (c.pending) {
            EXPECT_EQ(row->mPendingBtnView->title(), TESSEL_Text(TESSEL_FRIENDS_PENDING_STR));
        }
        EXPECT_EQ(row->mMessageLblView->isHidden(), !c.message) << c.status;
        // Checked for each status, hidden or not: the message text is fixed and only its
        // visibility follows the status.
        EXPECT_EQ(row->mMessageLblView->text(), TESSEL_Text(TESSEL_FRIENDS_ALREADY_ADDED_STR));
        // Where the add button was, a press sends only what the status allows.
        tap(*row->mAddInviteBtnView);
        // For 2, 3 and 7 the button is hidden but the tap is still sent to it, so the expected
        // list is empty. This shows that the row checks the status itself and does not rely on the
        // button being hidden.
        EXPECT_EQ(owner.calls, c.calls) << c.status;
        // The row is not selectable, so a request to highlight it must leave no trace.
        row->setHighlighted(true);
        EXPECT_FALSE(row->isHighlighted());
    }
}

// Covers a row that lacks a person, or whose owner does not take its callbacks. The tap has no
// expectation after it: the test passes if the press does nothing harmful.
TEST(TESSEL_FriendRows, SearchResultRowWithoutPersonOrOwnerStaysQuiet) {
    RowStage stage;
    auto const row = searchRow();
    ASSERT_NE(row, nullptr);
    // A fresh row is an "add" row until it gets its person.
    EXPECT_EQ(row->mType, 0);
    EXPECT_FALSE(row->mAddInviteBtnView->isHidden());
    // Status 1 comes first so that the type 0 expected after the null person shows a real reset,
    // not just the starting value.
    row->setCellUser(person("Mira", 1));
    row->setCellUser(nullptr);
    EXPECT_EQ(row->mUserNameLblView->text(), "");
    EXPECT_EQ(row->mType, 0);
    class OtherOwner : public TESSEL_TableViewCellDelegate {
    } other;
    // This owner is a valid row delegate but does not implement the add/invite callbacks, so the
    // row has to find that out before it calls. At this point it has no person either.
    row->setMDelegate(&other);
    tap(*row->mAddInviteBtnView);
    // A name with markup is shown as it is.
    row->setCellUser(person("<b>Al</b> & co", 0));
    EXPECT_EQ(row->mUserNameLblView->text(), "<b>Al</b> & co");
}

// A person holds one weak picture delegate, and a row takes that place when it gets the person.
// The test follows the place through reuse, through two rows sharing one person, and through rows
// being freed.
TEST(TESSEL_FriendRows, SearchResultRowFollowsOnlyItsCurrentPerson) {
    RowStage stage;
    auto const red = solidPicture(0xffff0000);
    auto const blue = solidPicture(0xff0000ff);
    auto const green = solidPicture(0xff00ff00);
    auto first = person("Ada", 0);
    auto second = person("Bo", 1);
    auto row = searchRow();
    ASSERT_NE(row, nullptr);
    row->setCellUser(first);
    EXPECT_EQ(row->getCellUser(), first);
    // Setting the picture on the person is enough; the row is told through the delegate and
    // updates its icon without another setCellUser.
    first->setMPicture(red);
    EXPECT_TRUE(samePicture(row->mIconImgView->image(), red));
    // Reused for another person: the first one's late picture no longer reaches the row.
    row->setCellUser(second);
    // The delegate must be cleared, not just replaced on the new person, or the green picture sent
    // next would land on a row that now shows Bo.
    EXPECT_TRUE(noDelegate(*first));
    EXPECT_FALSE(samePicture(row->mIconImgView->image(), red));  // the default avatar
    first->setMPicture(green);
    EXPECT_FALSE(samePicture(row->mIconImgView->image(), green));
    second->setMPicture(blue);
    EXPECT_TRUE(samePicture(row->mIconImgView->image(), blue));
    // A row leaving a person that another row has taken since leaves that row its delegate.
    auto other = searchRow();
    // From here `second` reports to `other`, although `row` still shows the same person until the
    // next line.
    other->setCellUser(second);
    // Leaving `second` may clear its delegate only if that is still this row. An unconditional
    // clear would cut off `other`, and the red picture below would not arrive.
    row->setCellUser(first);
    second->setMPicture(red);
    EXPECT_TRUE(samePicture(other->mIconImgView->image(), red));
    EXPECT_FALSE(samePicture(row->mIconImgView->image(), red));
    // A freed row is no person's delegate.
    row.reset();
    // The row clears its place when it is destroyed. An expired pointer left behind would fail
    // this check, as noDelegate tells the two apart.
    EXPECT_TRUE(noDelegate(*first));
    first->setMPicture(blue);
    // Freeing `row` must not touch the person it gave up earlier, who still reports to `other`.
    EXPECT_FALSE(noDelegate(*second));
    other.reset();
    EXPECT_TRUE(noDelegate(*second));
    // A person with no delegate must still accept a new picture without failing.
    second->setMPicture(green);
}

TEST(TESSEL_FriendRows, SearchResultRowPictureByAddressKeepsTheIconOnFailure) {
    RowStage stage;
    // Picture requests wait here until the test answers them, so the test decides when a load ends
    // and in which order. It is set up before the first setIconUrl, whose request it has to catch.
    testsupport::HeldPictures pictures;
    auto const red = solidPicture(0xffff0000);
    auto row = searchRow();
    ASSERT_NE(row, nullptr);
    row->setCellUser(person("Ada", 0));
    row->setIconUrl("http://127.0.0.1/a.png");
    ASSERT_EQ(pictures.held.size(), 1u);
    EXPECT_EQ(pictures.held[0].url, "http://127.0.0.1/a.png");
    // The result says whether the answer reached a listener still waiting for it; it is false
    // further down for a cancelled load and for a freed row.
    EXPECT_TRUE(pictures.answer(red));
    EXPECT_TRUE(samePicture(row->mIconImgView->image(), red));
    row->setIconUrl("http://127.0.0.1/b.png");
    // A null picture stands for a failed load. The row does hear of it, hence true, but keeps the
    // red icon from the load before.
    EXPECT_TRUE(pictures.answer(nullptr));
    EXPECT_TRUE(samePicture(row->mIconImgView->image(), red));
    // A newer address cancels the older load; a freed row hears nothing of its load.
    row->setIconUrl("http://127.0.0.1/c.png");
    row->setIconUrl("http://127.0.0.1/d.png");
    // With the second waiting request, d, taken out, the answer goes to c, the one that d
    // replaced, and so it finds no listener.
    pictures.held.erase(pictures.held.begin() + 1);
    EXPECT_FALSE(pictures.answer(solidPicture(0xff00ff00)));
    row->setIconUrl("http://127.0.0.1/e.png");
    // The row is freed while e is still waiting, so the load must not keep the row alive or call
    // into it afterwards.
    row.reset();
    EXPECT_FALSE(pictures.answer(red));
}

// The badge and the network icon exclude each other: setCounterValue shows the first and hides the
// second, setIconImg does the reverse, and the last call wins. The arrow depends on neither.
TEST(TESSEL_FriendRows, SectionHeaderShowsCountOrNetworkIconAndTurnsItsArrow) {
    RowStage stage;
    auto const header = std::dynamic_pointer_cast<TESSEL_FriendSectionHeaderCell>(
        TESSEL_FriendSectionHeaderCell::createCell());
    ASSERT_TRUE(header && header->mTitleLblView && header->mIconImgView && header->mArrowImgView &&
                header->mCounterView && header->mCounterView->mCounterLbl);
    EXPECT_NE(header->mArrowImgView->image(), nullptr);
    header->setTitle("My friends");
    EXPECT_EQ(header->mTitleLblView->text(), "My friends");
    header->setCounterValue(12);
    EXPECT_FALSE(header->mCounterView->isHidden());
    // The label inside the badge has its own hidden flag, so showing only the outer view would not
    // be enough.
    EXPECT_FALSE(header->mCounterView->mCounterLbl->isHidden());
    EXPECT_EQ(header->mCounterView->mCounterLbl->text(), "12");
    EXPECT_TRUE(header->mIconImgView->isHidden());
    // The position in this array is the network number passed to setIconImg, so the order matters:
    // 2 means icon_mini_facebook.png.
    char const* const icons[] = {"icon_mini_contact.png", "icon_mini_tessel.png",
                                 "icon_mini_facebook.png", "btn_gmail.png",
                                 "icon_mini_twitter.png"};
    for (int network = 0; network < 5; ++network) {
        // Brings the badge back in each round, so the hidden badge below is the work of this
        // round's setIconImg and not left from the last one.
        header->setCounterValue(1);
        header->setIconImg(network);
        EXPECT_TRUE(header->mCounterView->isHidden()) << network;
        EXPECT_FALSE(header->mIconImgView->isHidden()) << network;
        auto const expected = imageNamed(icons[network]);
        // If the stage lacked the picture, the comparison below would have nothing real to compare
        // with.
        ASSERT_NE(expected, nullptr) << icons[network];
        EXPECT_TRUE(samePicture(header->mIconImgView->image(), expected)) << network;
    }
    // A network without an icon shows the icon view as it was, and still hides the count.
    header->setIconImg(2);
    // Hides the icon again while its view keeps the picture for network 2, so the loop below can
    // tell showing the view from changing its picture.
    header->setCounterValue(3);
    // The values just past each end of the valid range 0 to 4.
    for (int network : {5, -1}) {
        header->setIconImg(network);
        EXPECT_TRUE(header->mCounterView->isHidden());
        EXPECT_FALSE(header->mIconImgView->isHidden());
        EXPECT_TRUE(
            samePicture(header->mIconImgView->image(), imageNamed("icon_mini_facebook.png")));
    }
    header->setIsCollapsed(true);
    EXPECT_EQ(header->mArrowImgView->transform(), (Transform{0, -1, 1, 0}));
    // Collapsing twice must set the turn, not add to it: a second quarter turn on top of the first
    // would give {-1, 0, 0, -1}.
    header->setIsCollapsed(true);
    EXPECT_EQ(header->mArrowImgView->transform(), (Transform{0, -1, 1, 0}));
    header->setIsCollapsed(false);
    EXPECT_TRUE(header->mArrowImgView->transform().isIdentity());
}

// Each table line pairs a button with the one callback it must cause. The close button differs by
// row: the two-button rows report "closed", while the expanded row reports "feedClosed".
TEST(TESSEL_FriendRows, ButtonsReachTheirOwnerWithTheIndexPath) {
    RowStage stage;
    auto const request = std::dynamic_pointer_cast<TESSEL_FriendReqAcceptCell>(
        TESSEL_FriendReqAcceptCell::createCell());
    auto const challenge = std::dynamic_pointer_cast<TESSEL_FriendChallengeAcceptCell>(
        TESSEL_FriendChallengeAcceptCell::createCell());
    auto const action =
        std::dynamic_pointer_cast<TESSEL_FriendActionCell>(TESSEL_FriendActionCell::createCell());
    ASSERT_TRUE(request && request->mProfileButton && challenge && action);
    struct Case {
        std::shared_ptr<TESSEL_TableViewCell> row;
        std::shared_ptr<Button> button;
        char const* call;
    } const cases[] = {
        {request, request->mFirstBtnView, "accept 2/5"},
        {request, request->mSecondBtnView, "reject 2/5"},
        {request, request->mProfileButton, "profileFriend 2/5"},
        {request, request->mCloseBtnView, "closed 2/5"},
        {challenge, challenge->mFirstBtnView, "launchChallenge 2/5"},
        {challenge, challenge->mSecondBtnView, "ignoreChallenge 2/5"},
        {challenge, challenge->mCloseBtnView, "closed 2/5"},
        {action, action->mCloseBtnView, "feedClosed 2/5"},
        {action, action->mProfileBtnView, "profile 2/5"},
        {action, action->mDismissBtnView, "dismiss 2/5"},
        {action, action->mChallengeBtnView, "challenge 2/5"},
    };
    for (Case const& c : cases) {
        ASSERT_NE(c.button, nullptr) << c.call;
        // A new owner for each case keeps the calls of earlier buttons out of the comparison, even
        // where several cases share a row.
        RecordingOwner owner;
        c.row->setMDelegate(&owner);
        c.row->setMIndexPath(AT);
        tap(*c.button);
        // Exactly one call is allowed, so a button wired twice or to a second callback fails too.
        EXPECT_EQ(owner.calls, std::vector<std::string>{c.call});
        // An owner of other rows hears nothing, and nothing fails.
        class OtherOwner : public TESSEL_TableViewCellDelegate {
        } other;
        c.row->setMDelegate(&other);
        tap(*c.button);
        // Besides testing a press without an owner, this leaves the row with no pointer to the two
        // owners that end with this round.
        c.row->setMDelegate(nullptr);
        tap(*c.button);
    }
}

// For each button the test checks the title, spoils it, lets the row appear and checks again. The
// challenge row's first button is the exception, since its title is chosen by showGetIt and must
// survive.
TEST(TESSEL_FriendRows, TwoButtonRowsTitleTheirButtonsAgainWhenTheyAppear) {
    RowStage stage;
    auto const request = std::dynamic_pointer_cast<TESSEL_FriendReqAcceptCell>(
        TESSEL_FriendReqAcceptCell::createCell());
    auto const challenge = std::dynamic_pointer_cast<TESSEL_FriendChallengeAcceptCell>(
        TESSEL_FriendChallengeAcceptCell::createCell());
    ASSERT_TRUE(request && challenge);
    EXPECT_EQ(request->reuseIdentifier(), "TESSEL_FriendReqAcceptCell");
    EXPECT_EQ(challenge->reuseIdentifier(), "TESSEL_FriendChallengeAcceptCell");
    EXPECT_EQ(request->mMessageLblView->text(), TESSEL_Text(TESSEL_NEWS_FRIEND_REQUEST_STR));
    struct Case {
        char const* label;
        // May be empty, and an empty function tests as false in the loop. The order of the cases
        // counts: "challenge first" reads the title of a fresh row, so it has to come before the
        // cases that call showGetIt.
        std::function<void()> before;  // what the list did to the row since
        std::shared_ptr<TESSEL_TwoBtnUserDescriptionCell> row;
        std::shared_ptr<Button> button;
        int title;
    } const cases[] = {
        {"request first", {}, request, request->mFirstBtnView, TESSEL_NEWS_ACCEPT_STR},
        {"request second", {}, request, request->mSecondBtnView, TESSEL_NEWS_REJECT_STR},
        {"request profile", {}, request, request->mProfileButton, TESSEL_NEWS_PROFILE_STR},
        {"challenge first", {}, challenge, challenge->mFirstBtnView, TESSEL_NEWS_ACCEPT_STR},
        {"challenge second", {}, challenge, challenge->mSecondBtnView, TESSEL_NEWS_IGNORE_STR},
        {"challenge get it", [&] { challenge->showGetIt(true); }, challenge,
         challenge->mFirstBtnView, TESSEL_NEWS_GET_IT_STR},
        {"challenge accept", [&] { challenge->showGetIt(false); }, challenge,
         challenge->mFirstBtnView, TESSEL_NEWS_ACCEPT_STR},
    };
    for (Case const& c : cases) {
        ASSERT_NE(c.button, nullptr) << c.label;
        EXPECT_FALSE(TESSEL_Text(c.title).empty()) << c.label;
        if (c.before)
            c.before();
        EXPECT_EQ(c.button->title(), TESSEL_Text(c.title)) << c.label;
        // The first button of a challenge says what showGetIt chose; the others come back.
        bool const keeps = c.row == challenge && c.button == challenge->mFirstBtnView;
        // The kept button gets its own title back, so it stays right only if viewWillAppear leaves
        // it alone. The others get "stale", which has to be overwritten when the row appears.
        c.button->setTitle(keeps ? c.button->title() : "stale", ControlState::Normal);
        c.row->viewWillAppear(false);
        EXPECT_EQ(c.button->title(), TESSEL_Text(c.title)) << c.label;
    }
    // A challenge row's first button is left to the list when the row appears again.
    challenge->showGetIt(true);
    challenge->viewWillAppear(false);
    // "Get it" is the telling choice here, as a row that reset its first button to the fresh title
    // would show "accept".
    EXPECT_EQ(challenge->mFirstBtnView->title(), TESSEL_Text(TESSEL_NEWS_GET_IT_STR));
}

// Compares a row as created with the same row after the list has filled it and shown it again. The
// description and the picture return to their starting values in viewWillAppear, so a list has to
// fill them after that call, not before.
TEST(TESSEL_FriendRows, FriendRowsShowTheirFixedLook) {
    RowStage stage;
    testsupport::HeldPictures pictures;
    auto const friendRow =
        std::dynamic_pointer_cast<TESSEL_FriendCell>(TESSEL_FriendCell::createCell());
    auto const requestRow =
        std::dynamic_pointer_cast<TESSEL_FriendRequestCell>(TESSEL_FriendRequestCell::createCell());
    auto const action =
        std::dynamic_pointer_cast<TESSEL_FriendActionCell>(TESSEL_FriendActionCell::createCell());
    ASSERT_TRUE(friendRow && requestRow && action && friendRow->mDescLblView);
    EXPECT_EQ(friendRow->reuseIdentifier(), "TESSEL_FriendCell");
    EXPECT_EQ(requestRow->reuseIdentifier(), "TESSEL_FriendRequestCell");
    EXPECT_EQ(action->reuseIdentifier(), "TESSEL_FriendActionCell");
    EXPECT_TRUE(friendRow->mIsSelectable);
    EXPECT_EQ(action->mDismissBtnView->title(), TESSEL_Text(TESSEL_FRIENDS_REMOVE_FRIEND_STR));
    EXPECT_EQ(action->mChallengeBtnView->title(), TESSEL_Text(TESSEL_NEWS_CHALLENGE_STR));
    auto const defaultAvatar = imageNamed(TESSEL_CommonUserCell::DEFAULT_AVATAR);
    ASSERT_NE(defaultAvatar, nullptr);
    EXPECT_EQ(friendRow->mDescLblView->text(), TESSEL_Text(TESSEL_FRIENDS_LAST_LOGIN_STR));
    EXPECT_TRUE(samePicture(friendRow->mIconImgView->image(), defaultAvatar));
    // The list filled the row for one friend; shown again, it starts from its fixed look.
    friendRow->setDesc("Played yesterday");
    friendRow->setIconUrl("http://127.0.0.1/f.png");
    EXPECT_TRUE(pictures.answer(solidPicture(0xffff0000)));
    // Makes sure the picture really changed, so that the default avatar found after viewWillAppear
    // is proof of a reset.
    EXPECT_FALSE(samePicture(friendRow->mIconImgView->image(), defaultAvatar));
    friendRow->viewWillAppear(false);
    EXPECT_EQ(friendRow->mDescLblView->text(), TESSEL_Text(TESSEL_FRIENDS_LAST_LOGIN_STR));
    EXPECT_TRUE(samePicture(friendRow->mIconImgView->image(), defaultAvatar));
    // A request row has no fixed description of its own.
    EXPECT_EQ(requestRow->mDescLblView->text(), "");
}

TEST(TESSEL_FriendRows, GalleryDrawsEveryRowWithItsTextsInsideTheirBoxes) {
    RowStage stage;
    // Long enough to overrun the name labels, which is what the width checks at the end need.
    std::string const longName = "Ferdinand Okonkwo-Lindqvist the Third of Many Names";
    std::vector<std::shared_ptr<TESSEL_FriendAddInviteCell>> searchRows;
    std::vector<std::shared_ptr<TESSEL_SocialUserSearchResult>> people;
    // Covers the four statuses with a look of their own. Only the row with the add button gets the
    // long name.
    for (int status : {0, 1, 2, 3}) {
        auto row = searchRow();
        people.push_back(person(status == 0 ? longName : "Mira Sato", status));
        row->setCellUser(people.back());
        searchRows.push_back(row);
    }
    auto const counted = std::dynamic_pointer_cast<TESSEL_FriendSectionHeaderCell>(
        TESSEL_FriendSectionHeaderCell::createCell());
    counted->setTitle("Friend requests waiting for your answer in the list below");
    counted->setCounterValue(3);
    counted->setIsCollapsed(true);
    auto const network = std::dynamic_pointer_cast<TESSEL_FriendSectionHeaderCell>(
        TESSEL_FriendSectionHeaderCell::createCell());
    network->setTitle("From your contacts");
    network->setIconImg(3);
    auto const friendRow =
        std::dynamic_pointer_cast<TESSEL_FriendCell>(TESSEL_FriendCell::createCell());
    friendRow->setName(longName);
    friendRow->setTime("2h ago");
    auto const requestRow =
        std::dynamic_pointer_cast<TESSEL_FriendRequestCell>(TESSEL_FriendRequestCell::createCell());
    requestRow->setName("Bo Lind");
    requestRow->setDesc("wants to be your friend");
    requestRow->setTime("Mon");
    auto const action =
        std::dynamic_pointer_cast<TESSEL_FriendActionCell>(TESSEL_FriendActionCell::createCell());
    action->setUserName(longName);
    action->setMessage("is your friend");
    action->mDecorationLblView->setText("since May");
    auto const request = std::dynamic_pointer_cast<TESSEL_FriendReqAcceptCell>(
        TESSEL_FriendReqAcceptCell::createCell());
    request->setUserName("Ada");
    request->mDecorationLblView->setText("Today");
    auto const challenge = std::dynamic_pointer_cast<TESSEL_FriendChallengeAcceptCell>(
        TESSEL_FriendChallengeAcceptCell::createCell());
    challenge->setUserName("Bo");
    challenge->setMessage("beat 12,400 in Skyvault");
    challenge->mDecorationLblView->setText("Yesterday");
    // Chosen before the rows appear below, which works because viewWillAppear leaves this button's
    // title alone.
    challenge->showGetIt(true);

    std::vector<std::vector<std::shared_ptr<TESSEL_TableViewCell>>> const pages = {
        {counted, searchRows[0], searchRows[1], searchRows[2], searchRows[3], network},
        {friendRow, requestRow, action, request, challenge},
    };
    // The rows are filled first and appear afterwards, so what is drawn includes the fixed texts
    // each row puts back at that moment.
    for (auto const& page : pages) {
        for (std::shared_ptr<TESSEL_TableViewCell> const& row : page)
            row->viewWillAppear(false);
    }
    stage.drawPages(pages, "social_friend_rows_");
    // Long names are cut inside their labels, never widening them past the layout.
    EXPECT_EQ(searchRows[0]->mUserNameLblView->frame().width, 164);
    // The label keeps the full text in its fixed box of 164; the cut is made only in drawing and
    // does not change the stored string.
    EXPECT_EQ(searchRows[0]->mUserNameLblView->text(), longName);
    EXPECT_LE(friendRow->mNameLblView->frame().right(), TESSEL_CommonUserCell::WIDTH);
    EXPECT_LE(action->mUserNameLblView->frame().right(), TESSEL_FRAFeedCell::WIDTH);
}

// Builds each last-login line in each language and checks it against the time box, which may grow
// for a long line at the cost of the name beside it. Nothing is drawn; the label's own font,
// smallest size and break mode are measured instead.
TEST(TESSEL_FriendRows, AFriendsLastLoginFitsItsBoxInEveryLanguage) {
    RowStage stage;
    TESSEL_StringManager& strings = *TESSEL_StringManager::getSharedInstance();
    // The string manager is shared by the whole program, so the language is put back at the end;
    // otherwise later tests would run in the last one tried.
    int const before = strings.getLanguage();
    // The longest of each kind of last-login text the list writes.
    struct Period {
        int key;
        char const* placeholder;
        char const* value;
    };
    Period const periods[] = {
        {TESSEL_STRING_TODAY_WITH_DATE_STR, "%DATE%", "12:59 PM"},
        {TESSEL_STRING_ONE_DAY_AGO_STR, nullptr, nullptr},
        {TESSEL_STRING_DAYS_AGO_STR, "%DAYS%", "6"},
        {TESSEL_STRING_ONE_WEEK_AGO_STR, nullptr, nullptr},
        {TESSEL_STRING_WEEKS_AGO_STR, "%WEEKS%", "3"},
        {TESSEL_STRING_ONE_MONTH_AGO_STR, nullptr, nullptr},
        {TESSEL_STRING_MONTHS_AGO_STR, "%MONTHS%", "12"},
    };
    // Counts through the language constants, so it relies on them being consecutive, with Chinese
    // the lowest and Spanish the highest. A language added outside that range would not be tested.
    for (int language = TESSEL_StringManager::LANGUAGE_CHINESE;
         language <= TESSEL_StringManager::LANGUAGE_SPANISH; ++language) {
        // Has to come before the texts are read and the row is created, as both use the current
        // language.
        strings.setLanguage(language);
        for (Period const& period : periods) {
            // Where the period has a placeholder, its first occurrence is replaced, so "%DAYS%"
            // becomes "6". A translation without the placeholder is used as it stands.
            std::string when = TESSEL_Text(period.key);
            if (period.placeholder)
                if (size_t const at = when.find(period.placeholder); at != std::string::npos)
                    when.replace(at, std::string(period.placeholder).size(), period.value);
            std::string const line = TESSEL_Text(TESSEL_FRIENDS_LAST_LOGIN_STR) + " " + when;
            SCOPED_TRACE(std::to_string(language) + ": " + line);
            auto const row =
                std::dynamic_pointer_cast<TESSEL_FriendCell>(TESSEL_FriendCell::createCell());
            ASSERT_TRUE(row && row->mTimeLblView && row->mNameLblView);
            row->setName("Mira Sato");
            row->setTime(line);
            Label const& time = *row->mTimeLblView;
            EXPECT_EQ(time.text(), line);
            // Drawn whole: at the size the label draws it, the line is no wider than its box.
            float const minimum = time.minimumFontSize();
            // Measures with the label's values after setTime, so a box widened for this line
            // counts at its new width. The minimum lets the measured font shrink, but no further
            // than the label allows.
            OneLineMeasure const drawn = measureOneLine(line, time.font(), minimum,
                                                        time.frame().width, time.lineBreakMode());
            EXPECT_LE(drawn.size.width, time.frame().width);
            EXPECT_GE(drawn.fontSize, minimum);
            // Inside the row, beside the name, which keeps room for a short name.
            EXPECT_LE(time.frame().right(), TESSEL_CommonUserCell::WIDTH);
            // The name has to end where the time begins or earlier, so widening the time box must
            // shorten the name instead of covering it.
            EXPECT_LE(row->mNameLblView->frame().right(), time.frame().x);
            // The measuring box of 1000 by 30 is far wider than the word, so this is the full
            // width of "Mira" in the name's font and not a cut one.
            EXPECT_GE(row->mNameLblView->frame().width,
                      measureText("Mira", row->mNameLblView->font(), {1000, 30},
                                  LineBreakMode::TailTruncation)
                          .width);
        }
    }
    // A short time keeps the layout's boxes.
    auto const row = std::dynamic_pointer_cast<TESSEL_FriendCell>(TESSEL_FriendCell::createCell());
    // Both boxes are read before setTime, so they are the layout's own values, and a row that
    // resized for a text as short as "Mon" would differ from them.
    Rect const name = row->mNameLblView->frame();
    Rect const box = row->mTimeLblView->frame();
    row->setTime("Mon");
    EXPECT_EQ(row->mTimeLblView->frame(), box);
    EXPECT_EQ(row->mNameLblView->frame(), name);
    strings.setLanguage(before);
}
