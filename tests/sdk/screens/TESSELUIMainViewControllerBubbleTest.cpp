// The social UI root's logo bubble on a started SDK: server messages at the floating logo and in
// the open UI with their game events (131 and 132 delayed, 133 at once), a second trigger, a
// switched-off logo, messages without title, body or type, the buttons with their tracking and
// links, the welcome back through the picture cache with its 5-second close, the logged-in and
// password-reminder bubbles, the arrow style per mode, where the bubble points, and two
// screenshots checked with pixel probes.
#include "sdk/screens/TESSELUIMainViewController.h"

#include "content/BundleBuilder.h"
#include "content/demo/SocialBarPictures.h"
#include "content/demo/SocialBubblePictures.h"
#include "content/demo/SocialListPictures.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialPopupPictures.h"
#include "content/demo/SocialRootPictures.h"
#include "platform/app/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/DeviceFacts.h"
#include "platform/ui/OverlayBuffer.h"
#include "platform/ui/UiDriver.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/CorvidState.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_TabsAndTableViewController.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "sdk/social/TESSEL_MyProfile.h"
#include "support/BuildPaths.h"
#include "support/HeldPictures.h"
#include "support/SdkStartup.h"
#include "support/SocialTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::Value;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::View;

namespace {

// The placeholder is replaced by the player's display name: with "Robin" the bubble reads "Welcome
// back, Robin!".
constexpr char WELCOME_TEXT[] = "Welcome back, %USERNAME%!";
constexpr char INSTRUCTIONS[] = "Tap the logo to see your friends.";
constexpr char REMINDER[] = "Remember your password.";

// Stands in for the real account service and reports a signed-in player without any network. The
// stage installs it by address, so it has to be uninstalled before the stage's members go.
class FakeAccount : public sdk::AccountModule {
public:
    void start() override {}
    int call(std::string const&, Value const&) override { return 0; }
    int logOut() override { return 0; }
    std::string authTokenString() const override { return std::string(); }
    bool isLoggedIn() const override { return loggedIn; }
    bool loggedIn = true;
};

using testsupport::HeldPictures;

// The 1600 pixels are 40 times 40, so the buffer must change together with the width and height.
// Red is 0xF2 (242) and blue is 0x28 (40), which the welcome screenshot relies on when it probes
// for red above 200 and blue below 80.
std::shared_ptr<platform::Bitmap const> avatarPicture() {
    auto bitmap = std::make_shared<platform::Bitmap>();
    bitmap->width = 40;
    bitmap->height = 40;
    // Premultiplied opaque orange.
    bitmap->pixels.assign(1600, 0xFFF28C28u);
    return bitmap;
}

// Every field the bubble uses is filled, so a test changes or resets just the one it is about. A
// negative id makes the message one that is refused, and a reset button title gives a bubble
// without a button.
LogoMessage serverMessage(int id = 42, char const* type = "game_promo") {
    LogoMessage message;
    message.m_messageId = id;
    message.m_messageType = std::string(type);
    message.m_title = std::string("Double coins");
    message.m_body = std::string("All weekend long.");
    message.m_buttonTitle = std::string("Show me");
    message.m_actionLink = std::string("qkcorvid://profile/myprofile");
    return message;
}

// A started SDK with the social and bubble pictures and the bubble's texts, a signed-in player,
// a game window and a root in a layout mode; picture requests are held.
class BubbleStage {
public:
    // The bundle's pictures and texts have to be on disk before the SDK starts, and the account is
    // installed before the root is created. The device in force beforehand is kept in the
    // initializer list, ahead of the change, so that the destructor can put it back.
    explicit BubbleStage(
        platform::ui::DeviceFacts const& device = platform::ui::DeviceFacts::phone(),
        int mode = CORVID_UI_MODE_PORTRAIT_PHONE)
        : m_previousDevice(platform::ui::deviceFacts()) {
        platform::ui::setDeviceFacts(device);
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      sdk.folders.bundle().path());
        content::demo::social::writeSocialPictures(bundle);
        content::demo::social::writeSocialBarPictures(bundle);
        content::demo::social::writeSocialPopupPictures(bundle);
        content::demo::social::writeSocialRootPictures(bundle);
        content::demo::social::writeSocialBubblePictures(bundle);
        // The open UI starts on the News screen and its tabs.
        content::demo::social::writeSocialListPictures(bundle);
        EXPECT_TRUE(bundle.errors().empty());
        // Held in an optional because it is built here in the body, once the pictures are written,
        // and not with the other members.
        texts.emplace(sdk.folders.bundle().path(),
                      testsupport::SocialTexts::Entries{
                          {"TESSEL_STRING_WELCOME_BACK_USER_STR", WELCOME_TEXT},
                          {"TESSEL_LOGO_LOGO_INSTRUCTIONS_STR", INSTRUCTIONS},
                          {"TESSEL_LOGO_MESSAGE_QK_PASSWORD_REMINDER_STR", REMINDER},
                          {"TESSEL_NEWS_UPDATES_STR", "Updates"},
                          {"TESSEL_NEWS_INVITES_STR", "Invites"}});
        EXPECT_TRUE(texts->written());
        sdk.start();
        testsupport::SocialTexts::reload();
        // The SDK gets the address of a member, which is why the destructor installs a null module
        // before the members are destroyed.
        sdk::installAccountModule(&account);
        tesselData().setCachedAllFriendsIds({"7001"});
        root = std::make_shared<TESSELUIMainViewController>(&utilities);
        root->setTESSELUIMode(mode);
        // The root works with the stage's own window and utilities through pointers, so both must
        // outlive it.
        root->setGameWindow(&game);
        game.makeKeyAndVisible();
    }
    // The root goes first, while the window, utilities and account it works with still exist. The
    // rest clears process-wide state: the popup manager, profile, cached friends, SDK state and
    // device. Tests that build one stage per case would otherwise carry it from one case into the
    // next.
    ~BubbleStage() {
        root.reset();
        TESSEL_PopupMessageManager::freeSharedInstance();
        sdk::installAccountModule(nullptr);
        TESSEL_DataManager::getSharedInstance().mMyProfile.reset();
        tesselData().clearCachedAllFriendsIds();
        ReleaseCorvidState();
        platform::ui::setDeviceFacts(m_previousDevice);
    }
    // A copy would hold a root and an installed account that point into the other stage, and its
    // destructor would clear the shared state a second time.
    BubbleStage(BubbleStage const&) = delete;
    BubbleStage& operator=(BubbleStage const&) = delete;

    // The floating logo over the game, near the top-left corner of the game's picture.
    void showFloatingLogo() {
        // Showing the button comes first because it creates and places the logo. Only the origin
        // is then moved, so the logo keeps its size.
        root->showLogoButton(CORVID_LOGO_TOP_LEFT);
        Rect frame = root->mTESSELLogoIcon->frame();
        frame.x = 10;
        frame.y = 10;
        root->mTESSELLogoIcon->setFrame(frame);
    }
    // The server's answer to a trigger, as the data manager posts it.
    void answerTrigger(std::optional<LogoMessage> const& message) {
        // The archived message travels under the name of the request it answers. Without a message
        // the number 7 is sent, a value that is no archive at all, to stand for an answer that
        // cannot be read.
        Value info = Value::dictionary();
        info.set("fetchLogoMessage:overrideValues:",
                 message ? message->encodeWithCoder().object() : Value(7));
        platform::NotificationCenter::defaultCenter().post(DM_GET_LOGO_MESSAGE, info);
        // The request the trigger sent is the test's to answer, not the backend's.
        TESSEL_DataManager::getSharedInstance().cancelAllPendingNetworkRequests();
    }
    // Asks and answers in one step, so the bubble is up or refused when this returns. The type
    // asked for and the type in the answer may differ: the tests expect the reported event to
    // carry the answer's type.
    void trigger(std::optional<LogoMessage> const& message,
                 std::string const& type = "game_promo") {
        root->triggerLogoMessage(type, Value());
        answerTrigger(message);
    }
    // The game events (client 0) of the ids, once the delayed ones had their turn.
    std::vector<testsupport::SdkEvent> bubbleEvents(size_t atLeast) {
        // Looks through everything recorded since the stage was made, not since the last call.
        // After one event has been seen, a test waiting for the next one must ask for 2 and read
        // index 1. Callers also check the exact size, because more events than asked for are
        // returned too.
        auto const found = [this] {
            std::vector<testsupport::SdkEvent> events;
            for (testsupport::SdkEvent const& event : sdk.recorder.events)
                if (event.client == 0 && event.eventId >= 131 && event.eventId <= 133)
                    events.push_back(event);
            return events;
        };
        sdk.tickUntil([&] { return found().size() >= atLeast; });
        return found();
    }
    // Gives the first key and value of each matching event as one string, so a press on message 77
    // reads "23=77". The order is that of the log.
    std::vector<std::string> tracked(std::string const& eventType) const {
        std::vector<std::string> lines;
        for (testsupport::LoggedEvent const& event : sdk.loggedEvents())
            if (event.eventType == eventType)
                lines.push_back(event.keyType1 + "=" + event.value1);
        return lines;
    }
    // The clock is moved first and the loop is run afterwards, so timers that have come due in
    // between fire before this returns.
    void advanceSeconds(int seconds) {
        sdk.clock.advance(std::chrono::seconds(seconds));
        sdk.loop.runPending();
    }

    testsupport::SdkStartup sdk;
    std::optional<testsupport::SocialTexts> texts;
    HeldPictures pictures;
    FakeAccount account;
    TESSEL_UniversalUtilities utilities;
    platform::AppWindow game{768, 1024};
    std::shared_ptr<TESSELUIMainViewController> root;

private:
    platform::ui::DeviceFacts m_previousDevice;
};

std::string textOf(Value const& payload) {
    return payload.asString() ? *payload.asString() : "<none>";
}

// Follows one bubble from its first message to its closing. The second message is refused while
// the first shows, yet it still becomes the current message, and that shows in the type reported
// at the end.
TEST(RootBubble, AServerMessageAtTheFloatingLogoIsShownOnceAndReportedDelayed) {
    BubbleStage stage;
    stage.showFloatingLogo();
    stage.trigger(serverMessage());
    ASSERT_TRUE(stage.root->isLogoMessageShowing());
    std::shared_ptr<TESSEL_LogoMessageViewController> const first =
        stage.root->mLogoMessageViewController;
    // At the floating logo the bubble sits in the game's window. In the open UI it sits in the
    // root's own view, as the welcome back test checks.
    EXPECT_EQ(first->view()->superview(), stage.game.views());
    EXPECT_EQ(first->mArrowStyle, 2);
    EXPECT_EQ(first->mTitleLblView->text(), "Double coins");
    EXPECT_EQ(first->mMessageLblView->text(), "All weekend long.");
    EXPECT_TRUE(first->isButtonShowing());
    EXPECT_FALSE(first->mInCorvidUI);
    // The anchor is the logo's centre after it was moved to 10, 10, so the bubble follows where
    // the logo really is and not its default corner.
    EXPECT_EQ(first->mAnchorPoint, stage.root->mTESSELLogoIcon->center());
    // Delayed: not there before the SDK's next pass.
    EXPECT_TRUE(std::none_of(stage.sdk.recorder.events.begin(), stage.sdk.recorder.events.end(),
                             [](auto const& e) { return e.eventId == 131; }));
    // Lets the SDK run its passes until the delayed event is out. The check above must stay before
    // this line, or it would find the event already there.
    auto events = stage.bubbleEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventId, 131);
    EXPECT_EQ(events[0].requestId, -1);
    EXPECT_EQ(textOf(events[0].payload), "game_promo");

    // A second trigger while it shows: 132, and the first bubble stays.
    stage.trigger(serverMessage(43, "other_promo"));
    events = stage.bubbleEvents(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].eventId, 132);
    EXPECT_EQ(textOf(events[1].payload), "other_promo");
    // The same controller object is expected, so the bubble was neither rebuilt nor replaced by
    // the second message.
    EXPECT_EQ(stage.root->mLogoMessageViewController, first);
    EXPECT_EQ(first->mTitleLblView->text(), "Double coins");

    // Closing it tells the game at once, with the current message's type.
    stage.root->closeLogoMessage();
    EXPECT_FALSE(stage.root->isLogoMessageShowing());
    EXPECT_EQ(first->view()->superview(), nullptr);
    // Stops the test here when nothing was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(stage.sdk.recorder.events.empty());
    EXPECT_EQ(stage.sdk.recorder.events.back().eventId, 133);
    // The payload is the refused second message's type although the first message was on screen,
    // because the second trigger had replaced the current message.
    EXPECT_EQ(textOf(stage.sdk.recorder.events.back().payload), "other_promo");
    // Nothing to close: no event.
    size_t const before = stage.sdk.recorder.events.size();
    stage.root->closeLogoMessage();
    EXPECT_EQ(stage.sdk.recorder.events.size(), before);
}

TEST(RootBubble, MessagesThatCannotBeShownAreReportedAs132) {
    struct Case {
        char const* name;
        bool floatingLogo;
        bool logoDisabled;
        std::optional<LogoMessage> message;
        char const* data;
    };
    Case const cases[] = {
        {"negative id", true, false, serverMessage(-1), "game_promo"},
        {"no place to show", false, false, serverMessage(), "game_promo"},
        {"logo switched off", true, true, serverMessage(), "game_promo"},
        {"not a message", true, false, std::nullopt, "<none>"},
        {"global type", true, false, serverMessage(-1, LogoMessage::kGlobalType),
         "corvid_logo_message"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BubbleStage stage;
        if (c.floatingLogo)
            stage.showFloatingLogo();
        // Switched off after the logo is already up, so the refusal comes from the switch and not
        // from a missing place to show the bubble.
        if (c.logoDisabled)
            UpdateIfNewer_CorvidLogoDisabled(true, 2000);
        stage.trigger(c.message);
        EXPECT_FALSE(stage.root->isLogoMessageShowing());
        auto const events = stage.bubbleEvents(1);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].eventId, 132);
        EXPECT_EQ(textOf(events[0].payload), c.data);
    }
}

// The id is the one field set. Missing texts must give empty labels and a missing type an event
// without a string payload, while the bubble itself still has a background of some size.
TEST(RootBubble, AMessageWithoutTitleBodyOrTypeShowsWholeWithEmptyTexts) {
    BubbleStage stage;
    stage.showFloatingLogo();
    LogoMessage bare;
    bare.m_messageId = 9;
    stage.trigger(bare);
    ASSERT_TRUE(stage.root->isLogoMessageShowing());
    auto const& bubble = *stage.root->mLogoMessageViewController;
    EXPECT_EQ(bubble.mTitleLblView->text(), "");
    EXPECT_EQ(bubble.mMessageLblView->text(), "");
    EXPECT_FALSE(bubble.isButtonShowing());
    EXPECT_FALSE(bubble.mBackgroundView->bounds().isEmpty());
    // An empty title takes up no height and no gap, so the message starts at the same y as the
    // title.
    EXPECT_EQ(bubble.mMessageLblView->frame().y, bubble.mTitleLblView->frame().y);
    auto const events = stage.bubbleEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventId, 131);
    EXPECT_EQ(textOf(events[0].payload), "<none>");
    // Dismissing is tracked by the message id alone, so even a message without texts leaves the
    // line "23=9".
    stage.root->logoMessageDismissed();
    EXPECT_EQ(stage.tracked("80052"), std::vector<std::string>{"23=9"});
}

// A press opens the UI in each case, and the link only decides the screen. The two links of the
// app's own scheme lead to the profile and the news, while the script, file and web links end on
// the friends screen.
TEST(RootBubble, TheButtonOpensOnlyTheLinksOfTheLandingTable) {
    struct Case {
        char const* link;
        int screen;
    };
    Case const cases[] = {
        {"qkcorvid://profile/myprofile", TESSEL_SCREEN_PROFILE},
        {"qkcorvid://feeds/updates", TESSEL_SCREEN_NEWS},
        {"javascript:alert(1)", TESSEL_SCREEN_FRIENDS},
        {"file:///etc/passwd", TESSEL_SCREEN_FRIENDS},
        {"https://elsewhere.invalid/", TESSEL_SCREEN_FRIENDS},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.link);
        BubbleStage stage;
        stage.showFloatingLogo();
        LogoMessage message = serverMessage(77);
        message.m_actionLink = std::string(c.link);
        stage.trigger(message);
        ASSERT_TRUE(stage.root->mLogoMessageViewController);
        ASSERT_TRUE(stage.root->mLogoMessageViewController->isButtonShowing());
        // The floating logo's press goes to the bubble's button.
        stage.root->mTESSELLogoIcon->sendActions(platform::ui::ControlEvent::TouchDown);
        // The press does three things at once: the bubble closes, the UI opens, and the source
        // becomes the message instead of the logo button.
        EXPECT_FALSE(stage.root->isLogoMessageShowing());
        EXPECT_TRUE(stage.root->isTESSELUIShowing());
        EXPECT_EQ(stage.root->getCurrentScreen(), c.screen);
        EXPECT_EQ(stage.root->getTesselSource(), "Logo Message");
        EXPECT_EQ(stage.tracked("80051"), std::vector<std::string>{"23=77"});
        // Other entries may be logged under this event type while the UI opens, so the line is
        // searched for and the list is not compared as a whole.
        auto const entered = stage.tracked("80041");
        EXPECT_NE(std::find(entered.begin(), entered.end(), "15=Logo Message"), entered.end());
    }
    // Without a button the press opens the UI as ever and the bubble goes.
    BubbleStage stage;
    stage.showFloatingLogo();
    LogoMessage message = serverMessage(78);
    // The link is still set, but without a title there is no button, and so the press is an
    // ordinary logo press.
    message.m_buttonTitle.reset();
    stage.trigger(message);
    ASSERT_TRUE(stage.root->isLogoMessageShowing());
    stage.root->tesselLogoPressed();
    EXPECT_FALSE(stage.root->isLogoMessageShowing());
    EXPECT_TRUE(stage.root->isTESSELUIShowing());
    // The source tells the two ways in apart: a plain logo press gives this one, a press that goes
    // to the bubble's button gives "Logo Message".
    EXPECT_EQ(stage.root->getTesselSource(), "Corvid UI Button");
    EXPECT_TRUE(stage.tracked("80051").empty());
}

// The welcome needs the profile first and then its avatar. Setting the user only sends the picture
// request; the bubble appears once the held request is answered, and its 5 seconds run from there.
TEST(RootBubble, TheWelcomeBackShowsTheAvatarAndClosesItselfAfterFiveSeconds) {
    BubbleStage stage;
    stage.root->showTESSELUI();
    // The opening is finished by work waiting in the loop, so the loop has to run before the UI
    // counts as showing.
    stage.sdk.loop.runPending();
    ASSERT_TRUE(stage.root->isTESSELUIShowing());
    SocialUser me;
    me.displayname = std::string("Robin");
    IdentityAvatar avatar;
    avatar.imageUrl = std::string("https://avatars.skyvault.invalid/robin.png");
    me.avatar = avatar;
    stage.root->triggerLogoMessage("corvid_logo_welcomeback", Value());
    TESSEL_DataManager::getSharedInstance().mMyProfile = std::make_shared<TESSEL_MyProfile>(me);
    stage.root->handleSetSocialUserForWelcomeBackMessage(Value());
    // One request is waiting and no bubble is up yet, which proves that the welcome waits for the
    // picture instead of showing without it and filling it in later.
    ASSERT_EQ(stage.pictures.held.size(), 1u);
    EXPECT_EQ(stage.pictures.held[0].url, "https://avatars.skyvault.invalid/robin.png");
    EXPECT_FALSE(stage.root->isLogoMessageShowing());
    ASSERT_TRUE(stage.pictures.answer(avatarPicture()));

    ASSERT_TRUE(stage.root->isLogoMessageShowing());
    auto const bubble = stage.root->mLogoMessageViewController;
    EXPECT_EQ(bubble->view()->superview(), stage.root->view().get());
    EXPECT_EQ(bubble->mMessageLblView->text(), "Welcome back, Robin!");
    EXPECT_NE(bubble->mImageView->image(), nullptr);
    EXPECT_TRUE(bubble->mInCorvidUI);
    EXPECT_TRUE(stage.root->mLocalLogoMessage);
    EXPECT_FALSE(stage.root->mNeedsToShowWelcome);

    // 4 seconds leave the bubble up and 1 more makes 5, so both sides of the limit are checked.
    // The clock has not moved since the bubble appeared.
    stage.advanceSeconds(4);
    EXPECT_TRUE(stage.root->isLogoMessageShowing());
    stage.advanceSeconds(1);
    EXPECT_FALSE(stage.root->isLogoMessageShowing());
    EXPECT_FALSE(stage.root->mLocalLogoMessage);
    EXPECT_EQ(stage.sdk.recorder.events.back().eventId, 133);
    EXPECT_EQ(textOf(stage.sdk.recorder.events.back().payload), "corvid_logo_welcomeback");
    // Shown once: a later trigger does nothing.
    stage.root->triggerLogoMessage("", Value());
    stage.root->handleSetSocialUserForWelcomeBackMessage(Value());
    EXPECT_FALSE(stage.root->isLogoMessageShowing());
}

// Closing the bubble by hand leaves its 5-second mark still ahead. When that time comes there must
// be no second event 133 and no effect on whatever bubble is shown next.
TEST(RootBubble, AClosedWelcomeBacksTimerClosesNothingLater) {
    BubbleStage stage;
    stage.root->showTESSELUI();
    stage.sdk.loop.runPending();
    // No avatar: shown without a picture.
    stage.root->handleSetSocialUserForWelcomeBackMessage(Value());
    ASSERT_TRUE(stage.root->isLogoMessageShowing());
    EXPECT_EQ(stage.root->mLogoMessageViewController->mImageView->image(), nullptr);
    EXPECT_TRUE(stage.pictures.held.empty());
    stage.root->mLogoMessageViewController->closeMessage();
    EXPECT_FALSE(stage.root->isLogoMessageShowing());
    // Counts in the recorder directly, without waiting, because 133 is reported at once.
    auto const closings = [&] {
        return std::count_if(stage.sdk.recorder.events.begin(), stage.sdk.recorder.events.end(),
                             [](auto const& e) { return e.eventId == 133; });
    };
    EXPECT_EQ(closings(), 1);
    stage.advanceSeconds(5);
    EXPECT_EQ(closings(), 1);
    // Nor does it close a later local bubble.
    stage.root->showLogoMessageLoggedIn();
    ASSERT_TRUE(stage.root->isLogoMessageShowing());
    EXPECT_EQ(stage.root->mLogoMessageViewController->mMessageLblView->text(), INSTRUCTIONS);
    // The logged-in bubble has no closing time of its own. A full minute passes and it stays, and
    // the count of closings remains 1.
    stage.advanceSeconds(60);
    EXPECT_TRUE(stage.root->isLogoMessageShowing());
    EXPECT_EQ(closings(), 1);
}

// A local bubble like the welcome back, but with twice its time: 9 seconds leave it open and the
// tenth closes it.
TEST(RootBubble, ThePasswordReminderClosesAfterTenSeconds) {
    BubbleStage stage;
    stage.root->showTESSELUI();
    stage.sdk.loop.runPending();
    stage.root->showLogoMessageEnterPassword();
    ASSERT_TRUE(stage.root->isLogoMessageShowing());
    EXPECT_EQ(stage.root->mLogoMessageViewController->mMessageLblView->text(), REMINDER);
    EXPECT_TRUE(stage.root->mLogoMessageViewController->mInCorvidUI);
    stage.advanceSeconds(9);
    EXPECT_TRUE(stage.root->isLogoMessageShowing());
    stage.advanceSeconds(1);
    EXPECT_FALSE(stage.root->isLogoMessageShowing());
}

// The style depends on the mode, the orientation and whether the UI is open. In the iPad row the
// two places differ, with 1 in the UI and 2 at the logo. The universal mode follows the
// orientation instead: 3 gives 1 and 1 gives 2, in both places.
TEST(RootBubble, TheArrowStyleFollowsTheModeAndWhereTheBubbleShows) {
    struct Case {
        int mode;
        int orientation;
        int inUi;
        int atLogo;
    };
    Case const cases[] = {
        {CORVID_UI_MODE_PORTRAIT_PHONE, 1, 2, 2}, {CORVID_UI_MODE_LANDSCAPE_PHONE, 3, 1, 1},
        {CORVID_UI_MODE_IPAD, 3, 1, 2},           {CORVID_UI_MODE_UNIVERSAL, 3, 1, 1},
        {CORVID_UI_MODE_UNIVERSAL, 1, 2, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " o " << c.orientation);
        BubbleStage stage(c.mode == CORVID_UI_MODE_IPAD ? platform::ui::DeviceFacts::tablet()
                                                        : platform::ui::DeviceFacts::phone(),
                          c.mode);
        stage.utilities.setOrientation(c.orientation);
        stage.showFloatingLogo();
        stage.trigger(serverMessage());
        ASSERT_TRUE(stage.root->mLogoMessageViewController);
        EXPECT_EQ(stage.root->mLogoMessageViewController->mArrowStyle, c.atLogo);
        // The style is also kept in the parameters of the current message, and the two must agree.
        EXPECT_EQ(stage.root->mCurrLogoMessageParams->mArrowStyle, c.atLogo);
        // A bubble that is still up would make the next trigger be refused, and the old bubble's
        // style would be read again.
        stage.root->closeLogoMessage();
        stage.root->showTESSELUI();
        stage.sdk.loop.runPending();
        // Set once more after the opening, so that the case's orientation counts whatever the
        // opening did to it.
        stage.utilities.setOrientation(c.orientation);
        stage.trigger(serverMessage());
        ASSERT_TRUE(stage.root->mLogoMessageViewController);
        EXPECT_EQ(stage.root->mLogoMessageViewController->mArrowStyle, c.inUi);
        stage.root->closeLogoMessage();
        // A local bubble takes its style by the same rule as a server message in the UI.
        stage.root->showLogoMessageLoggedIn();
        EXPECT_EQ(stage.root->mLogoMessageViewController->mArrowStyle, c.inUi);
    }
}

// Corners are numbered clockwise from the top left: 0, 1, 2, 3. The screen is split at x 160 and y
// 240, so 300, 10 lies right and above and gives 1. The exact middle, 160, 240, gives 2, which
// means that a point on a dividing line belongs to the right and lower side.
TEST(RootBubble, ACustomLogoPositionCountsAsTheCornerOfItsQuarter) {
    struct Case {
        int offsetX;
        int offsetY;
        int corner;
    };
    // The portrait phone's screen is 320 x 480.
    Case const cases[] = {{10, 10, 0}, {300, 10, 1}, {300, 400, 2}, {10, 400, 3}, {160, 240, 2}};
    // One stage serves all the cases, since each sets both offsets anew and the answer is computed
    // from them on the call.
    BubbleStage stage;
    stage.root->setLogoPosition(CORVID_LOGO_CUSTOM);
    for (Case const& c : cases) {
        stage.root->mLogoOffsetX = c.offsetX;
        stage.root->mLogoOffsetY = c.offsetY;
        EXPECT_EQ(stage.root->convertToPortraitLogoMessagePosition(), c.corner)
            << c.offsetX << "," << c.offsetY;
    }
    stage.root->setLogoPosition(CORVID_LOGO_BOTTOM_RIGHT);
    EXPECT_EQ(stage.root->convertToPortraitLogoMessagePosition(), 2);
    // With the UI open the side of the bars counts.
    stage.root->showTESSELUI();
    stage.sdk.loop.runPending();
    // The logo's own corner, bottom right here, no longer matters. The answer is one of the two
    // upper corners, 1 for a bar on the right and 0 for one on the left.
    EXPECT_EQ(stage.root->convertToPortraitLogoMessagePosition(),
              stage.root->layout().mRightNavBar ? 1 : 0);
}

// The overlay as RGBA.
std::vector<uint8_t> overlayPixels(platform::ui::Window const& window) {
    std::vector<uint8_t> pixels;
    window.overlay()->drain(false, [&](uint8_t const* rgba, auto const&, platform::ui::PixelRect) {
        size_t const size = static_cast<size_t>(platform::ui::OverlayBuffer::WIDTH) *
                            platform::ui::OverlayBuffer::HEIGHT * 4;
        pixels.assign(rgba, rgba + size);
    });
    return pixels;
}

// Rows lie one after the other, so a pixel starts at (y * WIDTH + x) * 4, with fractions of the
// point cut off. A place past the end of the buffer gives four zeros. Points must not be negative,
// and x has to stay below WIDTH, or the pixel is taken from the following row.
std::array<uint8_t, 4> pixelAt(std::vector<uint8_t> const& pixels, Point point) {
    std::array<uint8_t, 4> pixel{};
    size_t const at = (static_cast<size_t>(point.y) * platform::ui::OverlayBuffer::WIDTH +
                       static_cast<size_t>(point.x)) *
                      4;
    if (at + 4 <= pixels.size())
        std::copy_n(pixels.begin() + static_cast<long>(at), 4, pixel.begin());
    return pixel;
}

// Nearly opaque and light in all three colours, with a little less asked of green and blue to
// allow a warm tint. The avatar's orange (242, 140, 40) passes on red but fails on green.
bool isBubbleFace(std::array<uint8_t, 4> pixel) {
    return pixel[3] > 240 && pixel[0] > 225 && pixel[1] > 220 && pixel[2] > 205;
}

// Whether some pixel in the box (screen points) is dark, as text on the bubble is.
bool hasDarkPixel(std::vector<uint8_t> const& pixels, Rect box) {
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.bottom()); ++y)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.right()); ++x) {
            auto const p = pixelAt(pixels, {static_cast<float>(x), static_cast<float>(y)});
            // The alpha test comes first for a reason: an empty overlay pixel is 0, 0, 0, 0 and
            // would otherwise pass as dark text.
            if (p[3] > 200 && p[0] < 90 && p[1] < 90 && p[2] < 110)
                return true;
        }
    return false;
}

// Where the view shows on the screen: a window's points go up through the window's own turn.
Rect screenBox(platform::ui::Window const&, View const& view) {
    return view.windowFrame();
}

// The folder lies beside the demo bundle's folder. Creating it again when it exists is no error,
// so both screenshot tests can call this.
std::filesystem::path screenshotFolder() {
    std::filesystem::path const folder =
        std::filesystem::path(testsupport::demoBundleFolder()).parent_path() / "bubble_screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

// Checks the drawn picture and not just the views: text on the message, a button that differs from
// the face, bare face beside the content, and nothing drawn in the middle of the screen.
TEST(RootBubble, ScreenshotOfAServerBubbleAtTheFloatingLogoOverTheGame) {
    // A tablet game held in landscape: the floating logo turned upright in its corner.
    BubbleStage stage(platform::ui::DeviceFacts::tablet(), CORVID_UI_MODE_IPAD);
    // The logo stays in the corner that the button and the turn give it. The stage's own helper
    // would move it to 10, 10.
    stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
    stage.root->changeLogoOrientation(platform::ui::ORIENTATION_LANDSCAPE_RIGHT, true);
    stage.trigger(serverMessage());
    ASSERT_TRUE(stage.root->mLogoMessageViewController);
    platform::ui::Window& window = *stage.game.views();
    platform::ui::UiDriver driver(window);
    // Layout and drawing have to come to rest before the screenshot is written or pixels are read,
    // or the probes could hit a half-finished picture.
    driver.settle();
    ASSERT_TRUE(driver.writePng((screenshotFolder() / "server_bubble_at_logo.png").string()));
    // Compared with an empty list instead of tested for emptiness, so a failure prints the
    // problems found along with the view tree.
    EXPECT_EQ(driver.contentProblems(), std::vector<std::string>{}) << driver.dump();
    std::vector<uint8_t> const pixels = overlayPixels(window);
    ASSERT_FALSE(pixels.empty());
    auto const& bubble = *stage.root->mLogoMessageViewController;
    // The bubble's face between the content and its lower edge, the message's dark text, and
    // the game's picture (nothing of the overlay) well away from the bubble.
    Rect const content = screenBox(window, *bubble.mInternalContentView);
    Rect const whole = screenBox(window, *bubble.mBackgroundView);
    EXPECT_TRUE(whole.intersects({0, 0, 1024, 768}));
    Rect const message = screenBox(window, *bubble.mMessageLblView);
    EXPECT_TRUE(hasDarkPixel(pixels, message));
    Rect const button = screenBox(window, *bubble.mButtonView);
    EXPECT_FALSE(isBubbleFace(pixelAt(pixels, button.center())));
    // Beside the content on the side away from the arrow is bubble face.
    Point face{(content.x + whole.x) / 2, content.center().y};
    if (content.x - whole.x < 6)
        face.x = (content.right() + whole.right()) / 2;
    EXPECT_TRUE(isBubbleFace(pixelAt(pixels, face)));
    // The middle of the 1024 by 768 screen. Alpha 0 means the overlay drew nothing there and the
    // game shows through.
    EXPECT_EQ(pixelAt(pixels, {512, 384})[3], 0);
}

// Goes through the same steps as the timed welcome test, but looks at the drawn result in the UI's
// own window. The clock is not moved, so the bubble cannot reach its 5 seconds while it is being
// probed.
TEST(RootBubble, ScreenshotOfTheWelcomeBackInTheOpenUi) {
    BubbleStage stage(platform::ui::DeviceFacts::tablet(), CORVID_UI_MODE_IPAD);
    stage.root->showTESSELUI();
    stage.sdk.loop.runPending();
    // The News screen's loading popup, waiting for an answer nobody sends here, is no part of
    // this picture.
    TESSEL_PopupMessageManager::getSharedInstance()->closePopupMessage();
    SocialUser me;
    me.displayname = std::string("Robin");
    IdentityAvatar avatar;
    avatar.imageUrl = std::string("https://avatars.skyvault.invalid/robin.png");
    me.avatar = avatar;
    TESSEL_DataManager::getSharedInstance().mMyProfile = std::make_shared<TESSEL_MyProfile>(me);
    stage.root->handleSetSocialUserForWelcomeBackMessage(Value());
    // The bubble is built when the picture arrives, so its controller may be used only after this
    // answer.
    ASSERT_TRUE(stage.pictures.answer(avatarPicture()));
    ASSERT_TRUE(stage.root->mLogoMessageViewController);

    platform::ui::Window& window = *stage.root->mainWindow();
    platform::ui::UiDriver driver(window);
    driver.settle();
    ASSERT_TRUE(driver.writePng((screenshotFolder() / "welcome_back_in_ui.png").string()));
    EXPECT_EQ(driver.contentProblems(), std::vector<std::string>{}) << driver.dump();
    EXPECT_TRUE(driver.find("Welcome back, Robin!"));
    std::vector<uint8_t> const pixels = overlayPixels(window);
    auto const& bubble = *stage.root->mLogoMessageViewController;
    Rect const picture = screenBox(window, *bubble.mImageView);
    auto const avatarPixel = pixelAt(pixels, picture.center());
    // The avatar's red is 242 and its blue 40, so the limits leave room for blending while still
    // telling it from the light bubble face, whose blue is above 205.
    EXPECT_GT(avatarPixel[0], 200);
    EXPECT_LT(avatarPixel[2], 80);
    EXPECT_TRUE(hasDarkPixel(pixels, screenBox(window, *bubble.mMessageLblView)));
    Rect const content = screenBox(window, *bubble.mInternalContentView);
    Rect const whole = screenBox(window, *bubble.mBackgroundView);
    // Probes the strip below the content, midway between the two lower edges, where neither the
    // picture nor the text reaches.
    EXPECT_TRUE(isBubbleFace(
        pixelAt(pixels, {content.center().x, (content.bottom() + whole.bottom()) / 2})));
}

// A bubble lying over the screen must not swallow taps meant for the tabs beneath it, so the hit
// test is asked at the centre of each tab.
TEST(RootBubble, TheLoggedInBubbleInTheTabletUiLeavesTheScreensTabsToTap) {
    BubbleStage stage(platform::ui::DeviceFacts::tablet(), CORVID_UI_MODE_IPAD);
    stage.root->showTESSELUI();
    stage.sdk.loop.runPending();
    TESSEL_PopupMessageManager::getSharedInstance()->closePopupMessage();
    stage.root->showLogoMessageLoggedIn();
    ASSERT_TRUE(stage.root->mLogoMessageViewController);
    // The cast gives null when the open screen is of another kind, and the check after it stops
    // the test before the tab members are read.
    auto* const screen =
        dynamic_cast<TESSEL_TabsAndTableViewController*>(stage.root->currentViewController());
    ASSERT_NE(screen, nullptr);
    platform::ui::Window& window = *stage.root->mainWindow();
    platform::ui::UiDriver(window).settle();
    // The bubble points at the side bar's logo over the navigation bar; each tab, the edit or
    // back one included, still takes the player's finger.
    for (View* tab : {static_cast<View*>(screen->mLeftTabBtnView.get()),
                      static_cast<View*>(screen->mRightTabBtnView.get()),
                      static_cast<View*>(screen->mEditBackTabBtnView.get())}) {
        // The hit may be a view inside the tab, so the search climbs through the parents until it
        // meets the tab. If something else took the tap, the climb ends at null and the view tree
        // is printed.
        View* hit = window.hitTest(tab->windowFrame().center());
        while (hit && hit != tab)
            hit = hit->superview();
        EXPECT_EQ(hit, tab) << platform::ui::UiDriver(window).dump();
    }
}

}  // namespace
