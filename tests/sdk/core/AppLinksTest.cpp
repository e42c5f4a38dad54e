// Launch and challenge links, the links the SDK follows, opened URLs, challenges, push
// notifications and the push token, against the fake backend, a recording root controller of
// the social UI and a recording program launcher standing for the platform's opener.
#include "platform/foundation/Json.h"
#include "platform/services/Browser.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/AppLinks.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/requests/ChainFactory.h"
#include "sdk/requests/ServiceChains.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/RecordingChains.h"
#include "support/RecordingCorvidUI.h"
#include "support/SocialSdk.h"
#include "support/TrackingSdk.h"

#include <gtest/gtest.h>

namespace {

using platform::Value;
using testsupport::SdkEvent;
using testsupport::SocialSdk;
using testsupport::textAt;

// The query that expected launch links share. It ends at the open source-screen value, so each use
// appends the screen and then any further parameters: LAUNCH + "Menu&x=1" names Menu as the source
// screen and adds x=1.
constexpr char LAUNCH[] =
    "corvidLaunch=true&corvidLaunchSourceAppProdId=4102&corvidLaunchSourceUI=";

// The platform's opener, recorded: every URL it was asked to start a browser for.
struct RecordingOpener {
    // The launcher captures this, so a recorder has to stay where it was built while it is
    // installed. Only the last argument is kept, as the URL, and the true result tells the caller
    // that the program started.
    RecordingOpener() {
        platform::setProgramLauncher([this](std::vector<std::string> const& argv) {
            opened.push_back(argv.back());
            return true;
        });
    }
    // Without this the installed launcher would go on pointing at a destroyed recorder after the
    // case ends.
    ~RecordingOpener() { platform::setProgramLauncher(nullptr); }
    std::vector<std::string> opened;
};

// Keeps the matches in the order they were recorded, so callers can index them by the order of
// their calls; an empty result means the event never came.
std::vector<SdkEvent> eventsWithId(testsupport::EventRecorder const& recorder, int eventId) {
    std::vector<SdkEvent> found;
    for (SdkEvent const& event : recorder.events) {
        if (event.eventId == eventId)
            found.push_back(event);
    }
    return found;
}

TEST(OpenURLFromTQMS, OwnLinksCommandsSocialScreensAndExternalLinks) {
    struct Case {
        char const* link;
        // Whether the social UI is created before the link is followed. The same qkcorvid link is
        // refused without it and lands on its screen with it.
        bool socialUI;
        bool answer;
        char const* ownLinkPayload;  // event 55's payload; null: no event
        char const* opened;          // what the opener got; null: nothing
        char const* landedOn;        // the social UI's screen; null: none
    };
    Case const cases[] = {
        {"", false, true, nullptr, nullptr, nullptr},
        {"qk4101://feeds/7", false, true, "/feeds/7", nullptr, nullptr},
        {"qk4101://", false, true, "/", nullptr, nullptr},
        {"startLevel 3", false, true, "startLevel 3", nullptr, nullptr},
        {"javascript:alert(1)", false, true, "javascript:alert(1)", nullptr, nullptr},
        {"qkcorvid://friends/myfriends", false, false, nullptr, nullptr, nullptr},
        {"qkcorvid://friends/myfriends", true, true, nullptr, nullptr,
         "qkcorvid://friends/myfriends"},
        {"https://example.com/a?b=1", false, true, nullptr, "https://example.com/a?b=1", nullptr},
        {"file:///etc/passwd", false, false, nullptr, nullptr, nullptr},
        {"javascript://%0Aalert(1)", false, false, nullptr, nullptr, nullptr},
        {"qk4102://feeds", false, false, nullptr, nullptr, nullptr},
        {"qk900://?corvidLaunch=true", false, false, nullptr, nullptr, nullptr},
    };
    for (Case const& c : cases) {
        // Each case gets its own SDK, opener and call list, so an event or opened URL of one case
        // can't satisfy or spoil the next.
        SocialSdk sdk;
        RecordingOpener opener;
        std::vector<std::string> calls;
        SetCorvidUIFactory([&] { return std::make_unique<testsupport::RecordingRoot>(calls); });
        // Has to come after the factory is set, so that the root controller is the recording one.
        if (c.socialUI)
            CheckTESSELUIViewController();
        EXPECT_EQ(OpenURLFromTQMS(std::string(c.link)), c.answer) << c.link;
        std::vector<SdkEvent> const own = eventsWithId(sdk.recorder, MTXEvent::OwnLinkOpened);
        if (c.ownLinkPayload) {
            // An ASSERT, because own[0] is read next and would be out of range if no event had
            // come.
            ASSERT_EQ(own.size(), 1u) << c.link;
            EXPECT_EQ(own[0].requestId, 0);
            EXPECT_EQ(own[0].payload, Value(c.ownLinkPayload)) << c.link;
        } else {
            EXPECT_TRUE(own.empty()) << c.link;
        }
        EXPECT_EQ(opener.opened,
                  c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{})
            << c.link;
        bool const landed = std::find(calls.begin(), calls.end(),
                                      std::string("landOnTESSELScreen ") +
                                          (c.landedOn ? c.landedOn : "")) != calls.end();
        EXPECT_EQ(landed, c.landedOn != nullptr) << c.link;
        if (c.landedOn) {
            // Counted from the end, so calls made while the UI was being created don't shift the
            // positions: the UI is expanded, the logo is pressed, and the landing follows as the
            // last call. With fewer than three calls at() throws instead of reading outside the
            // list.
            EXPECT_EQ(calls.at(calls.size() - 3), "setShowUIFullExpand yes");
            EXPECT_EQ(calls.at(calls.size() - 2), "tesselLogoPressed");
        }
        // The factory holds calls by reference, and calls ends with this pass of the loop. The UI
        // and the factory therefore both go before it does.
        ReleaseCorvidUI();
        SetCorvidUIFactory(nullptr);
    }
}

TEST(Challenges, ThisApplicationsChallengesGoToTheGameAndAnotherGamesAreOpenedOrNot) {
    // The expected links without their scheme; each case puts "qk", a product id and "://" in
    // front.
    std::string const initiate = std::string(
                                     "corvid/initiateChallenge/?targetUid=50009&"
                                     "initiatorUid=50001&") +
                                 LAUNCH + "Friends_Page";
    std::string const accept =
        std::string("corvid/acceptChallenge/?targetUid=7&") + LAUNCH + "News";
    struct Case {
        char const* name;
        // Wrapped in a function so that the call runs inside the loop, once the case's SDK and
        // opener exist, and not while the table is built.
        std::function<bool()> call;
        int event;
        std::string payload;
    };
    // The ids choose both the scheme and the event. Initiating with -1, -1 falls back to this
    // application's qk4101, and 900, 4102 gives qk4102, also its own; 900, 901 gives qk901,
    // another game. Accepting with 4101, 5 counts as its own by the first id and uses qk4101, not
    // qk5. Accepting has no fallback for negative ids: -1, -1 stays "qk-1" and is reported as not
    // opened.
    Case const cases[] = {
        {"initiate_own_ids",
         [] { return InitiateChallenge("50001", "50009", -1, -1, "Friends_Page"); },
         MTXEvent::ChallengeLinkForThisApp, "qk4101://" + initiate},
        {"initiate_own_product_id",
         [] { return InitiateChallenge("50001", "50009", 900, 4102, "Friends_Page"); },
         MTXEvent::ChallengeLinkForThisApp, "qk4102://" + initiate},
        {"initiate_another_game",
         [] { return InitiateChallenge("50001", "50009", 900, 901, "Friends_Page"); },
         MTXEvent::ChallengeLinkNotOpened, "qk901://" + initiate},
        {"accept_own_sell_id",
         [] { return AcceptChallenge("corvid/acceptChallenge/?targetUid=7", 4101, 5, "News"); },
         MTXEvent::AcceptChallengeLinkForThisApp, "qk4101://" + accept},
        {"accept_another_game",
         [] { return AcceptChallenge("corvid/acceptChallenge/?targetUid=7", 900, 901, "News"); },
         MTXEvent::AcceptChallengeLinkNotOpened, "qk901://" + accept},
        {"accept_keeps_negative_ids",
         [] { return AcceptChallenge("corvid/acceptChallenge/?targetUid=7", -1, -1, "News"); },
         MTXEvent::AcceptChallengeLinkNotOpened, "qk-1://" + accept},
    };
    for (Case const& c : cases) {
        SocialSdk sdk;
        RecordingOpener opener;
        // Drops whatever was recorded during set-up, so the single event expected below can only
        // come from the call.
        sdk.recorder.events.clear();
        // False even for this application's own challenges: the event, not the return value, tells
        // the game which kind of link it was.
        EXPECT_FALSE(c.call()) << c.name;
        ASSERT_EQ(sdk.recorder.events.size(), 1u) << c.name;
        EXPECT_EQ(sdk.recorder.events[0].eventId, c.event) << c.name;
        EXPECT_EQ(sdk.recorder.events[0].requestId, 0) << c.name;
        EXPECT_EQ(sdk.recorder.events[0].payload, Value(c.payload)) << c.name;
        EXPECT_TRUE(opener.opened.empty()) << c.name;
    }
    // The launch checks share one fresh SDK, since the two own-link events are compared together,
    // in call order, further down.
    SocialSdk sdk;
    sdk.recorder.events.clear();
    EXPECT_FALSE(IsAppLaunchableOnDevice(0, 4102));
    EXPECT_FALSE(IsAppLaunchableOnDevice(900, 901));
    // This application's own launch link is handled in the game as its own link.
    EXPECT_TRUE(InitiateAppLaunch(-1, -1, "Menu", "x=1"));
    // Takes no extra parameters, so its payload ends at the screen name, where the launch before
    // it carries "&x=1".
    EXPECT_TRUE(SBLaunchGame(4101, 4102, "Menu"));
    std::vector<SdkEvent> const own = eventsWithId(sdk.recorder, MTXEvent::OwnLinkOpened);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].payload, Value(std::string("/?") + LAUNCH + "Menu&x=1"));
    EXPECT_EQ(own[1].payload, Value(std::string("/?") + LAUNCH + "Menu"));
    EXPECT_FALSE(InitiateAppLaunch(900, 901, "Menu", "x=1"));
}

// The tracking records of launches by another game, as (source screen, source product id).
std::vector<std::pair<std::string, std::string>> launches() {
    std::vector<std::pair<std::string, std::string>> found;
    // Goes through all the tracking data and passes over records of other event types. The data
    // must be a dictionary by now, so the SDK has to be set up before this is called.
    for (auto const& [key, record] : *mtxUserInfo->m_TrackingData.asDictionary()) {
        if (textAt(record, "eventType") == "20004") {
            // The two key types say what the values beside them mean, so they are checked on each
            // launch record before its values are taken as screen and product id.
            EXPECT_EQ(textAt(record, "eventKeyType01"), "15");
            EXPECT_EQ(textAt(record, "eventKeyType02"), "12");
            found.emplace_back(textAt(record, "eventValue01"), textAt(record, "eventValue02"));
        }
    }
    return found;
}

TEST(HandleOpenURL, ALaunchByAnotherGameIsTrackedWithItsSource) {
    std::string const longName(300, 'n');
    // 127 single bytes and one two-byte character, 129 bytes in all. The expected value is the 127
    // letters alone: a character that doesn't fit whole is dropped, never cut in half.
    std::string const accented = std::string(127, 'a') + "\xc3\xa9";
    struct Case {
        std::string url;
        bool answer;
        std::vector<std::pair<std::string, std::string>> tracked;
    };
    Case const cases[] = {
        {std::string("qk4101://?") + LAUNCH + "Friends_Page", true, {{"Friends_Page", "4102"}}},
        {"qk4101://?corvidLaunch=true", true, {{"", ""}}},
        {"qk4101://?corvidLaunch=YES&corvidLaunchSourceUI&corvidLaunchSourceAppProdId=77",
         true,
         {{"", "77"}}},
        {"qk4101://?corvidLaunch=false&corvidLaunchSourceUI=a", false, {}},
        {"qk4101://?corvidLaunchSourceUI=a", false, {}},
        {"qk4101://corvid/initiateChallenge/?targetUid=5", false, {}},
        {"", false, {}},
        {"???&&==&corvidLaunch", false, {}},
        {"x://?corvidLaunch=1&corvidLaunchSourceUI=" + longName,
         true,
         {{std::string(kMaxLaunchValueBytes, 'n'), ""}}},
        {"x://?corvidLaunch=1&corvidLaunchSourceUI=" + accented,
         true,
         {{std::string(127, 'a'), ""}}},
    };
    for (Case const& c : cases) {
        // A new SDK for each case, because launches() returns every launch record present and the
        // comparison is with this case's records alone.
        testsupport::TrackingSdk sdk;
        CheckMTXController();
        EXPECT_EQ(HandleOpenURL(c.url), c.answer) << c.url;
        EXPECT_EQ(launches(), c.tracked) << c.url;
    }
}

TEST(SendPushNotification, CustomValuesAreEncodedAndNoTargetFails) {
    SocialSdk sdk;
    int const none = SendPushNotification(std::nullopt, "t", Value(), Value());
    // The failure isn't reported inside the call: the caller first gets its request id, and the
    // event arrives under that id once the SDK has been run by settle().
    EXPECT_TRUE(sdk.eventsOf(none).empty());
    ASSERT_TRUE(sdk.settle(none));
    ASSERT_EQ(sdk.eventsOf(none).size(), 1u);
    EXPECT_EQ(sdk.eventsOf(none)[0].eventId, MTXEvent::PushNotificationFailed);
    EXPECT_TRUE(sdk.requestsTo("sendPushNotificationTemplateByUid").empty());

    int const sent =
        SendPushNotification("50009", "corvid_push", Value(Value::Dictionary{{"USERNAME", "Ana"}}),
                             Value(Value::Dictionary{{"landing page", "a&b'c"}, {"n", 5}}));
    ASSERT_TRUE(sdk.settle(sent));
    EXPECT_EQ(sdk.eventsOf(sent).at(0).eventId, MTXEvent::PushNotificationSent);
    std::optional<Value> const body =
        platform::parseJson(sdk.requestsTo("sendPushNotificationTemplateByUid").at(0).body);
    ASSERT_TRUE(body);
    // Custom names get the prefix "custom_" and are percent-encoded, as are the values: "landing
    // page" becomes "custom_landing%20page" and "a&b'c" becomes "a%26b%27c". The number 5 is sent
    // as the text "5". The override values further down keep their names without a prefix.
    Value const custom = Value(Value::Array{
        Value(Value::Dictionary{{"name", "custom_landing%20page"}, {"value", "a%26b%27c"}}),
        Value(Value::Dictionary{{"name", "custom_n"}, {"value", "5"}})});
    EXPECT_EQ(*body->find("customMessages"), custom);
    EXPECT_EQ(textAt(*body, "targetUserId"), "50009");
    EXPECT_EQ(textAt(*body, "authToken"), "<none>");  // nobody signed in
    EXPECT_EQ(textAt(*body, "verificationCode").size(), 32u);
    EXPECT_EQ(
        *body->find("overrideValues"),
        Value(Value::Array{Value(Value::Dictionary{{"name", "USERNAME"}, {"value", "Ana"}})}));
}

TEST(SendChallenge, PostsTheStoryAndSwallowsThePushAnswer) {
    struct Case {
        bool gameCached;
        std::optional<std::string> pushCode;
        char const* metadata;
    };
    // Without the game's cached entry the story's metadata is plain "corvid". With it, the
    // metadata is an accept link that carries the target and the caller's "m". No push code means
    // no push request.
    Case const cases[] = {
        {false, std::nullopt, "corvid"},
        {true, "corvid_push_challenge",
         "corvid/acceptChallenge/?targetUid=50009&initiatorUid=&metadata=m"},
    };
    for (Case const& c : cases) {
        SocialSdk sdk;
        // Has to be in place before SendChallenge, so that the story's chain is recorded with its
        // inputs; started refers into this object.
        testsupport::RecordingChains stories({"CRPostStory"});
        std::vector<ChainStart> const& started = stories.started;
        if (c.gameCached) {
            GameInfo game;
            game.m_sellId = 4101;
            tesselData().updateGameInfo(game);
        }
        int const id = SendChallenge("50009", "m", c.pushCode, Value(), Value());
        ASSERT_TRUE(sdk.settle(id));
        // The push is a request of its own, and the challenge's id may settle before it goes out,
        // so the SDK is ticked until the expected number has arrived: one with a push code, none
        // without.
        sdk.tickUntil([&] {
            return sdk.requestsTo("sendPushNotificationTemplateByUid").size() ==
                   (c.pushCode ? 1u : 0u);
        });
        // Drops the cached game before the ASSERT below can leave the test, so the next case
        // starts without it.
        installTesselData(nullptr);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].successEvent, MTXEvent::ChallengeSent);
        EXPECT_EQ(started[0].errorEvent, MTXEvent::ChallengeSendFailed);
        EXPECT_EQ(textAt(started[0].inputs, "category"), "corvid_challenge");
        EXPECT_EQ(textAt(started[0].inputs, "templateLabel"), "corvid_news_challenge_casual");
        EXPECT_EQ(textAt(started[0].inputs, "link"), "qkcorvid://feeds/invites");
        EXPECT_EQ(textAt(started[0].inputs, "metadata"), c.metadata);
        // The caller sees one event for the whole challenge; the push's own success event must not
        // reach the game, even in the case that sends a push.
        EXPECT_EQ(sdk.eventsOf(id).size(), 1u);
        EXPECT_TRUE(eventsWithId(sdk.recorder, MTXEvent::PushNotificationSent).empty());
    }
}

TEST(RegisterDeviceTokenPrivate, WaitsForTheUserIdAndSendsThePrintedToken) {
    SocialSdk sdk;
    std::string const backendId = mtxUserInfo->m_QKUID;
    // With the user id emptied, the registration can't fill in its uid until the backend has given
    // the id again. The saved copy shows at the end that the same id came back.
    mtxUserInfo->m_QKUID.clear();
    std::vector<uint8_t> const token = {0x0a, 0x1b, 0x2c, 0x3d, 0x4e};
    int const id = RegisterDeviceTokenPrivate(token, std::string("40000"));
    EXPECT_EQ(GetCachedDeviceToken(), token);
    // The printed form groups the bytes in fours between angle brackets, so five bytes give
    // "<0a1b2c3d 4e>". The request further down carries the same digits without brackets or space.
    // Both the cached bytes and this text are there before the request settles.
    EXPECT_EQ(mtxUserInfo->m_DeviceToken, "<0a1b2c3d 4e>");
    ASSERT_TRUE(sdk.settle(id));
    EXPECT_EQ(sdk.eventsOf(id).at(0).eventId, MTXEvent::PushTokenStored);
    std::vector<testsupport::PeerRequest> const stored = sdk.requestsTo("storePushToken");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].queryValue("token"), "0a1b2c3d4e");
    EXPECT_EQ(stored[0].queryValue("revokeId"), "40000");
    EXPECT_EQ(stored[0].queryValue("uid"), mtxUserInfo->m_QKUID);
    EXPECT_FALSE(mtxUserInfo->m_QKUID.empty());
    EXPECT_EQ(mtxUserInfo->m_QKUID, backendId);
    // Leaves no cached token behind for the tests that follow.
    SetCachedDeviceToken(std::nullopt);
}

TEST(ChallengesBadge, IsTheSocialCachesCounter) {
    SocialSdk sdk;
    SBSetChallengesBadgeCount(4);
    EXPECT_EQ(tesselData().getChallengesFeedsBadgeCounter(), 4);
    EXPECT_EQ(SBGetChallengesBadgeCount(), 4);
    // With the social cache removed there is no counter to read, and the count is 0 instead of the
    // 4 set before.
    installTesselData(nullptr);
    EXPECT_EQ(GetChallengesBadgeCount(), 0);
}

}  // namespace
