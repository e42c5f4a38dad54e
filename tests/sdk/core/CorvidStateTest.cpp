// The player platform's state: the game's name by language, the sign-in counter and the
// auto-login request, the four server switches (a value is kept unless a newer one comes),
// the switch request (type 52) and its reply, which the director's reply queues for the SDK
// itself, and the immediate lookups.
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/EventDispatch.h"
#include "support/TrackingSdk.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::SdkEvent;
using testsupport::SdkStartup;
using testsupport::TrackingSdk;

// Values are platform::Value rather than plain strings so that a case can put a number where a
// name belongs.
platform::Value names(std::initializer_list<std::pair<char const*, platform::Value>> entries) {
    platform::Value all = platform::Value::dictionary();
    for (auto const& [code, name] : entries)
        all.set(code, name);
    return all;
}

// All cases run on one started SDK, so each SetGameName has to replace the names before it. The
// Japanese-only case expects "スカイ" although the English "Skyvault" was set a round earlier, and
// the number case after it expects no name at all.
TEST(CorvidState, GameNameFollowsTheLanguageThenEnglishThenTheFirst) {
    struct Case {
        platform::Value names;
        char const* language;
        std::optional<std::string> want;
    };
    // German has no entry of its own, so it takes the English name, or the Japanese one where that
    // is the sole entry. A number is not turned into text: with 3 as the only entry there is no
    // name, the same as for an empty dictionary or a null value.
    Case const cases[] = {
        {names({{"fr", "Caveau"}, {"en", "Skyvault"}}), "de", "Skyvault"},
        {names({{"fr", "Caveau"}, {"en", "Skyvault"}}), "fr", "Caveau"},
        {names({{"ja", "スカイ"}}), "de", "スカイ"},
        {names({{"ja", int64_t{3}}}), "de", std::nullopt},
        {platform::Value::dictionary(), "en", std::nullopt},
        {platform::Value(), "en", std::nullopt},
    };
    SdkStartup sdk;
    CheckMTXController();
    for (Case const& c : cases) {
        // The names go in while the language of the previous round is still set, so the choice
        // must follow the language at lookup. In the second round the names arrive under "de" and
        // only then comes "fr"; a name fixed in SetGameName would be "Skyvault" instead of
        // "Caveau".
        SetGameName(c.names);
        SetLanguage(std::string(c.language));
        EXPECT_EQ(GetGameName(), c.want) << c.language;
    }
}

TEST(CorvidState, SignInCounterAndAutoLogin) {
    SdkStartup sdk;
    CheckMTXController();
    // Signing out at zero must not take the counter below it. From -1, the two sign-ins that
    // follow would give 1 and the later sign-out 0, and IsLoggingIn would be false where true is
    // expected.
    SetIsLoggingIn(false);
    EXPECT_FALSE(IsLoggingIn());
    SetIsLoggingIn(true);
    SetIsLoggingIn(true);
    EXPECT_TRUE(IsLoggingIn());
    // Two open sign-ins alone do not count as an auto-login; that needs a request id.
    EXPECT_FALSE(IsAutoLoggingIn());
    SetAutoLoginRequestId(12);
    EXPECT_TRUE(IsAutoLoggingIn());
    // One of two sign-ins ends, 2 to 1, so the state is still signing in.
    SetIsLoggingIn(false);
    EXPECT_TRUE(IsLoggingIn());
    // Going into the background ends both states at once but keeps the request id, so
    // IsAutoLoggingIn cannot be judged from the id alone.
    SendTQMSIntoBackground();
    EXPECT_FALSE(IsLoggingIn());
    EXPECT_FALSE(IsAutoLoggingIn());
    EXPECT_EQ(GetAutoLoginRequestId(), 12);
}

// The table holds each switch's update and read functions, so one sequence checks that all four
// follow the same rule and that none is wired to another's value.
TEST(CorvidState, ASwitchKeepsItsValueUnlessANewerOneComes) {
    struct Case {
        char const* name;
        std::function<void(bool, double)> update;
        std::function<bool()> read;
    };
    Case const cases[] = {
        {"login", UpdateIfNewer_CorvidLoginDisabled, IsCorvidLoginDisabled},
        {"auto-login", UpdateIfNewer_CorvidAutoLoginDisabled, IsCorvidAutoLoginDisabled},
        {"ui", UpdateIfNewer_CorvidUIDisabled, IsCorvidUIDisabled},
        {"logo", UpdateIfNewer_CorvidLogoDisabled, IsCorvidLogoDisabled},
    };
    for (Case const& c : cases) {
        // The release puts the switch back to off, which the next read confirms, so nothing left
        // by an earlier test shows through.
        ReleaseCorvidState();
        EXPECT_FALSE(c.read()) << c.name;
        c.update(true, 1000);
        EXPECT_TRUE(c.read()) << c.name;
        c.update(false, 999);  // restored from disk, older
        EXPECT_TRUE(c.read()) << c.name;
        // An equal stamp is not newer, so the first value stays.
        c.update(false, 1000);  // the same stamp
        EXPECT_TRUE(c.read()) << c.name;
        // 1001 is above the kept 1000, so this one is taken. The two refusals before it must not
        // have moved the stamp.
        c.update(false, 1001);
        EXPECT_FALSE(c.read()) << c.name;
    }
    ReleaseCorvidState();
}

// Each case starts with all four switches on, stamped one unit before the SDK's clock. A
// successful reply therefore wins and also turns off the switches it does not name, while a failed
// reply leaves all four on.
TEST(SwitchRequest, TheReplySetsAllFourSwitchesWithTheCurrentDate) {
    struct Case {
        char const* reply;
        std::array<bool, 4> want;  // login, auto-login, UI, logo
        int event;
    };
    // In the long reply the later of two login entries wins, so true then false gives off. The
    // logo's 1 is a number, not a boolean, and does not switch it on. Entries without a name,
    // without a value or with an unknown name change nothing here, and the last entry still turns
    // auto-login on.
    Case const cases[] = {
        {R"({"resultCode":0,"switchPair":[{"switchName":"corvidUIDisabled","switchOn":true}]})",
         {false, false, true, false},
         MTXEvent::DefensiveSwitches},
        {R"({"resultCode":0,"switchPair":[]})",
         {false, false, false, false},
         MTXEvent::DefensiveSwitches},
        {R"({"resultCode":0,"switchPair":[{"switchName":"corvidLoginDisabled","switchOn":true},
            {"switchName":"corvidLoginDisabled","switchOn":false},
            {"switchName":"corvidLogoDisabled","switchOn":1},
            {"switchOn":true},{"switchName":"corvidAutoLoginDisabled"},
            {"switchName":"other","switchOn":true},
            {"switchName":"corvidAutoLoginDisabled","switchOn":true}]})",
         {false, true, false, false},
         MTXEvent::DefensiveSwitches},
        {R"({"resultCode":-3})", {true, true, true, true}, MTXEvent::GenericFailure},
        {R"({"resultCode":-10001})", {true, true, true, true}, MTXEvent::DefensiveSwitchesFailed},
    };
    for (Case const& c : cases) {
        TrackingSdk sdk;
        CheckMTXController();
        // Values restored from disk, older than the reply.
        UpdateIfNewer_CorvidLoginDisabled(true, TrackingSdk::kWallClock - 1);
        UpdateIfNewer_CorvidAutoLoginDisabled(true, TrackingSdk::kWallClock - 1);
        UpdateIfNewer_CorvidUIDisabled(true, TrackingSdk::kWallClock - 1);
        UpdateIfNewer_CorvidLogoDisabled(true, TrackingSdk::kWallClock - 1);
        // The reply is handed straight to the network callback as type 52 for request 40, the id
        // the recorder is asked about below.
        NetworkHandler_CallBack(52, std::string(c.reply), 40, 0, 0, "");
        std::array<bool, 4> const got = {IsCorvidLoginDisabled(), IsCorvidAutoLoginDisabled(),
                                         IsCorvidUIDisabled(), IsCorvidLogoDisabled()};
        EXPECT_EQ(got, c.want) << c.reply;
        // The logo is not named in the first two replies, yet it must carry the current date, so
        // absent switches are stamped as well as cleared.
        if (c.event == MTXEvent::DefensiveSwitches) {
            EXPECT_EQ(CorvidSwitchEntry("corvidLogoDisabled")->mUpdateTimeStamp,
                      TrackingSdk::kWallClock)
                << c.reply;
        }
        // This check has to be fatal because the next lines index the first event.
        ASSERT_EQ(sdk.recorder.forRequest(40).size(), 1u) << c.reply;
        EXPECT_EQ(sdk.recorder.forRequest(40)[0].eventId, c.event) << c.reply;
        EXPECT_TRUE(sdk.recorder.forRequest(40)[0].payload.isNull()) << c.reply;
    }
}

TEST(SwitchRequest, TheDirectorsReplyAsksForTheSwitchesForTheSdkItself) {
    TrackingSdk sdk;
    // The reply must be in place before the start, because the start itself leads to the request.
    sdk.backend.replace(
        "getSwitchesBasedOnSellId",
        R"({"resultCode":0,"switchPair":[{"switchName":"corvidLogoDisabled","switchOn":true}]})");
    sdk.startAndSettle();
    ASSERT_TRUE(sdk.tickUntil([] { return IsCorvidLogoDisabled(); }));
    std::vector<testsupport::PeerRequest> const asked = sdk.requestsTo("getSwitchesBasedOnSellId");
    // The start asks once; the list is taken before the game's own request below, which would add
    // another.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].query.find("hwId=7001&apiVer=1.1.3&sellId=4101"), std::string::npos);
    // The internal client asked: the game hears nothing of it.
    for (SdkEvent const& event : sdk.recorder.events)
        EXPECT_NE(event.eventId, MTXEvent::DefensiveSwitches);
    // Asked for by the game, the same request does report back, under the id returned here.
    int const id = GetCorvidDefensiveSwitches();
    EXPECT_GT(id, 0);
    ASSERT_TRUE(sdk.waitForEvent(MTXEvent::DefensiveSwitches, id));
}

TEST(CorvidState, ImmediateLookupsAndThePollInterval) {
    // Before the SDK is started the lookup answers 0.
    EXPECT_EQ(GetAppSellIdImmediate(), 0);
    SdkStartup sdk;
    CheckMTXController();
    mtxUserInfo->m_iAppSellId = 4101;
    mtxUserInfo->m_iAppProdId = 4102;
    EXPECT_EQ(GetAppSellIdImmediate(), 4101);
    EXPECT_EQ(GetAppProductIdImmediate(), 4102);
    // Either id is enough: the first argument is compared with the sell id, the second with the
    // product id.
    EXPECT_TRUE(IsCurrentApp(4101, 1));
    EXPECT_TRUE(IsCurrentApp(1, 4102));
    EXPECT_FALSE(IsCurrentApp(1, 1));
    // Zero stands for no interval set and gives the default of 300; any set value, such as 120, is
    // returned as it is. The global is put back to zero afterwards for the tests that follow.
    gBadgePollInterval = 0;
    EXPECT_EQ(GetBadgePollTimeInterval(), 300);
    gBadgePollInterval = 120;
    EXPECT_EQ(GetBadgePollTimeInterval(), 120);
    gBadgePollInterval = 0;
    GameOrientationChanged(4);
    EXPECT_EQ(GetFirstShowOrientation(), 4);
}

TEST(CorvidState, FlagsTheTokenCopyAndTheUserIdReset) {
    SdkStartup sdk;
    CheckMTXController();
    EXPECT_FALSE(HasFriendCountBeenLogged());
    SetHasFriendCountBeenLogged(true);
    EXPECT_TRUE(HasFriendCountBeenLogged());
    EXPECT_TRUE(IsAcceptFriendNewsFeedPostEnabled());
    EXPECT_FALSE(GetCachedDeviceToken());
    std::vector<uint8_t> token = {1, 2, 3};
    SetCachedDeviceToken(token);
    // Changing the caller's vector must not reach the cached token, which still reads 1, 2, 3.
    token[0] = 9;
    EXPECT_EQ(GetCachedDeviceToken(), (std::vector<uint8_t>{1, 2, 3}));

    // Without a backend id the next request that needs one asks for it first.
    mtxUserInfo->m_QKUID = "50001";
    ResetQKUIDOnError();
    EXPECT_TRUE(mtxUserInfo->m_QKUID.empty());
    // The queue is emptied first so that a user id request already waiting there cannot satisfy
    // the check; only the request added next can have put one in.
    mtxController->requestsQ.clear();
    mtxController->addStateNeedingUserId(12, mtxController->getNextRequestId());
    EXPECT_TRUE(mtxController->isUIDReqInQ());

    ReleaseMTXGlobals();
    EXPECT_FALSE(HasFriendCountBeenLogged());
    EXPECT_FALSE(GetCachedDeviceToken());
}

}  // namespace
