// The SDK's start-up from bundles made in the test, its settings, device identity, language,
// module registry and the application lifecycle, on the hand-moved clock against the fake
// backend.
#include "platform/services/DeviceInfo.h"
#include "platform/services/Reachability.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/SocialInfo.h"
#include "support/SdkStartup.h"

#include <gtest/gtest.h>

namespace {

using testsupport::SdkStartup;
using testsupport::stateOf;
using testsupport::urlOf;

// Gives the url of the first queued request in the given state, or an empty string when none
// waits. An empty result makes the caller's prefix check fail with a readable message rather than
// crash.
std::string waitingUrlOfType(int type) {
    for (platform::Value const& record : mtxController->requestsQ) {
        if (stateOf(record) == type)
            return urlOf(record);
    }
    return {};
}

TEST(CoreStartup, EnvironmentsPickTheirDirectorAndCustomEndingIsCut) {
    struct Case {
        char const* setting;  // null: no "ServerEnvironment"
        char const* environment;
        bool custom;
    };
    Case const cases[] = {
        {"live", "live", false}, {"stage", "stage", false},       {"dev", "dev", false},
        {"int", "int", false},   {"stage-custom", "stage", true}, {nullptr, "live", false},
        {"test", "test", false},
    };
    // The order inside a pass matters. The bundle info is finished before SdkStartup takes it, and
    // the director bases are replaced before CheckMTXController, because that call picks the
    // environment and queues the request whose url is checked below.
    for (Case const& c : cases) {
        platform::Value info = SdkStartup::defaultInfo();
        if (c.setting)
            info.set("ServerEnvironment", c.setting);
        else
            info.remove("ServerEnvironment");
        SdkStartup sdk(info);
        // Each environment's director gets a base of its own to tell them apart.
        for (char const* name : {"dev", "int", "stage", "live"})
            deploymentHosts(name).director = sdk.backend.url(std::string("/") + name);
        CheckMTXController();
        ASSERT_NE(mtxController, nullptr);
        EXPECT_EQ(serverEnvironment, c.environment) << c.setting;
        // Only the "-custom" ending raises the flag: "stage-custom" gives "stage" and true, while
        // a missing setting gives "live" and false.
        EXPECT_EQ(bCustomServerEnvironment, c.custom) << c.setting;
        // Read back from the host table instead of built from the name, because "test" is not
        // among the four environments given a base above and keeps the director the table holds
        // for it.
        std::string const director = deploymentHosts(c.environment).director;
        EXPECT_EQ(currentServerBases().director, director);
        EXPECT_EQ(currentServerBases().m2u, kUnspecifiedServer);
        // State 8 is the director request. Searching backwards from position 0 can only match at
        // the very start, so a result of 0 means the url begins with this text.
        std::string const url = waitingUrlOfType(8);
        EXPECT_EQ(
            url.rfind(director + "/director/api/iphone/getDirectionByBundle?apiVer=1.1.3&", 0), 0u)
            << url;
        // The closing "&" is part of the search so that an uncut "stage-custom" would not pass for
        // "stage".
        EXPECT_NE(url.find(std::string("&serverEnvironment=") + c.environment + "&"),
                  std::string::npos)
            << url;
        EXPECT_EQ(mtxUserInfo->m_AppVersion, "1.0.0");
        EXPECT_EQ(mtxUserInfo->m_LangCode, "en");
    }
}

TEST(CoreStartup, CacheTimeAndDebugSwitchComeFromTheBundle) {
    struct Case {
        std::optional<int64_t> cacheTime;
        int expected;
    };
    // Zero and missing must stay apart: a CacheTime of 0 is kept as 0, and only a bundle without
    // the key falls back to 3600. That is why the case holds an optional and not a plain number.
    for (Case const& c : {Case{0, 0}, Case{std::nullopt, 3600}, Case{90, 90}}) {
        platform::Value info = SdkStartup::defaultInfo();
        if (c.cacheTime)
            info.set("CacheTime", *c.cacheTime);
        info.set("DebugEnabled", true);
        SdkStartup sdk(info);
        CheckMTXController();
        EXPECT_EQ(mCacheTime, c.expected);
        EXPECT_TRUE(sdk::IsDebugEnabled());
    }
}

TEST(CoreStartup, BundleVersionMustBeThreeDecimalParts) {
    struct Case {
        char const* version;
        bool accepted;
    };
    // Each part needs at least one digit and may have several, as in "10.20.300". An empty part, a
    // letter, a sign, a leading space or a fourth part each spoil the whole version.
    Case const cases[] = {{"1.0.0", true},  {"10.20.300", true}, {"1.0", false},
                          {"1.a.0", false}, {"1..0", false},     {"1.0.0.0", false},
                          {"", false},      {" 1.0.0", false},   {"1.0.-1", false}};
    for (Case const& c : cases)
        EXPECT_EQ(isBundleVersionWellFormed(c.version), c.accepted) << c.version;
}

TEST(CoreStartupDeathTest, ABundleVersionOfTwoPartsStopsTheStart) {
    // In this style the child process runs the test binary afresh up to the dying statement. A
    // bare fork would carry over only the calling thread, which is unreliable once other threads
    // are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::Value info = SdkStartup::defaultInfo();
    info.set("CFBundleVersion", "1.0");
    SdkStartup sdk(info);
    // The statement runs in the child only, so the parent's globals are untouched by it. The text
    // is a pattern matched against what the child writes to its error output.
    EXPECT_DEATH(CheckMTXController(), "BundleVersion not in #.#.# format");
}

TEST(CoreStartup, TheSocialSessionIsSetUpOnceWithTheVersionAndTheApplicationIdWhenUsable) {
    struct Case {
        char const* name;
        char const* gameCode;
        char const* appId;
        bool initialised;
    };
    // The version and platform are expected in all three cases. The application id is stored only
    // when both it and the game code are non-empty.
    Case const cases[] = {
        {"both", "skyvault", "app-9", true},
        {"no game code", "", "app-9", false},
        {"no application id", "skyvault", "", false},
    };
    std::string platformName = platform::machineModel();
    // The expected platform name is the machine model in lower case with spaces turned into
    // underscores. The cast to unsigned char is needed because std::tolower is undefined for
    // negative char values.
    for (char& c : platformName)
        c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Value info = SdkStartup::defaultInfo();
        info.set("CFBundleVersion", "2.3.4");
        SdkStartup sdk(info);
        // The session is set up only once, so without a reset each case would see the values of
        // the one before it.
        resetSocialInfo();
        // This has to come first so that there is a user info to write the two fields into.
        // CheckSocialInfo reads them, so it has to come after.
        CheckMTXUserInfo();
        mtxUserInfo->m_PylonGameCode = c.gameCode;
        mtxUserInfo->m_FacebookAppId = c.appId;
        CheckSocialInfo();
        // Held by reference, so the second look at the application id below sees whatever the
        // later check did to the session itself.
        Social_Info const& session = socialInfo();
        EXPECT_EQ(session.gameVersion, "2.3.4");
        EXPECT_EQ(session.platform, platformName);
        EXPECT_EQ(session.socialNetworkAppId,
                  c.initialised ? std::optional<std::string>("app-9") : std::nullopt);
        // Once: a later check changes nothing.
        mtxUserInfo->m_PylonGameCode = "skyvault";
        // Both values are now usable in every case, yet the id must stay as it was: still "app-9"
        // in the first case, still unset in the other two. A first check without usable values
        // therefore counts as the one set-up and is not tried again.
        mtxUserInfo->m_FacebookAppId = "app-10";
        CheckSocialInfo();
        EXPECT_EQ(session.socialNetworkAppId,
                  c.initialised ? std::optional<std::string>("app-9") : std::nullopt);
        resetSocialInfo();
    }
    // The start-up itself sets the session up.
    SdkStartup sdk;
    resetSocialInfo();
    CheckMTXController();
    EXPECT_EQ(socialInfo().gameVersion, "1.0.0");
    EXPECT_TRUE(socialInfo().setUpAtStart);
    resetSocialInfo();
}

TEST(CoreStartup, TheSecondCheckStartsTheTick) {
    SdkStartup sdk;
    CheckMTXController();
    ASSERT_NE(mtxController, nullptr);
    // The first check only makes the controller and queues the director request. Nothing is sent
    // by the tick until a second check schedules it.
    EXPECT_FALSE(sdk.loop.isScheduled(mtxController->processTimer));
    EXPECT_EQ(mtxController->requestsQ.size(), 1u);
    CheckMTXController();
    EXPECT_TRUE(sdk.loop.isScheduled(mtxController->processTimer));
    // A third check queues no second director request.
    CheckMTXController();
    EXPECT_EQ(mtxController->requestsQ.size(), 1u);
}

// A module that asks for one fixed POST and records what it is called with, so a test can see
// which module was reached, with which state and how often.
class RecordingModule : public MTX_Module {
public:
    platform::Value PrepareRequest(int moduleState, platform::Value const& params) override {
        prepared.push_back(moduleState);
        platform::Value description = platform::Value::dictionary();
        description.set("requestType", "POST");
        description.set("apiCall", "/m2u/api/core/postStory");
        description.set("apiVersion", "1.0.0");
        description.set("server", server);
        platform::Value body = platform::Value::dictionary();
        // A call without a "name" parameter still gives a valid body, with a default-made value in
        // its place.
        body.set("name", params.find("name") ? *params.find("name") : platform::Value());
        description.set("postdict", body);
        platform::Value headers = platform::Value::dictionary();
        // Deliberately not JSON, so that the test can show this header being replaced while
        // X-Module passes through.
        headers.set("Content-Type", "text/plain");
        headers.set("X-Module", "1");
        description.set("requestHeaders", headers);
        return description;
    }
    void OnNetworkDone(int requestId, int moduleState, platform::Value const& reply) override {
        done.push_back({requestId, moduleState});
        lastReply = reply;
    }
    void OnNetworkError(int requestId, int moduleState, platform::Value const*) override {
        errors.push_back({requestId, moduleState});
    }
    // Must be set before a request is added for the module, because PrepareRequest copies it into
    // the description.
    std::string server;
    std::vector<int> prepared;
    // Each pair is the request id followed by the module state, in the order the calls came.
    std::vector<std::pair<int, int>> done;
    std::vector<std::pair<int, int>> errors;
    platform::Value lastReply;
};

TEST(CoreStartup, ModulesGetIdsFrom65536AndTheirRequestsReachThem) {
    SdkStartup sdk;
    RecordingModule first;
    RecordingModule second;
    MTX_AddModule(&first);
    MTX_AddModule(&second);
    // Adding a module again or adding null changes nothing: the first keeps 65536 and the array
    // stays at two entries.
    MTX_AddModule(&first);
    MTX_AddModule(nullptr);
    EXPECT_EQ(first.m_iModuleId, 65536);
    EXPECT_EQ(second.m_iModuleId, 65537);
    EXPECT_EQ(m_ModulesArray.size(), 2u);

    sdk.start();
    ASSERT_TRUE(sdk.waitForEvent(MTXEvent::DirectorReplyHandled, 1));
    second.server = sdk.backend.url("");
    platform::Value params = platform::Value::dictionary();
    params.set("name", "a b");
    // The returned request id and the state 4 must both come back in OnNetworkDone, which is how a
    // module tells its own requests apart.
    int const id = MTX_AddModuleState(second.m_iModuleId, 4, params, -1);
    ASSERT_TRUE(sdk.tickUntil([&] { return !second.done.empty(); }));
    EXPECT_EQ(second.done.front(), std::make_pair(id, 4));
    // One entry means the module was asked to describe the request exactly once between queueing
    // and reply.
    EXPECT_EQ(second.prepared, std::vector<int>{4});
    EXPECT_TRUE(first.done.empty());
    std::vector<testsupport::PeerRequest> const sent = sdk.requestsTo("postStory");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].queryValue("hwId"), "7001");
    EXPECT_EQ(sent[0].queryValue("sellId"), "4101");
    EXPECT_NE(sent[0].body.find("\"clientApiVersion\":\"1.0.0\""), std::string::npos);
    EXPECT_NE(sent[0].body.find("\"name\":\"a b\""), std::string::npos);
    // The module's own headers go out, but the content type is always JSON.
    EXPECT_EQ(sent[0].header("X-Module"), "1");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");

    // A transport failure reaches the module's error side.
    testsupport::Knobs failing;
    // A status of 500 is enough to count as a failure, so the reply goes to OnNetworkError with
    // the same id and state pairing as a success.
    failing.status = 500;
    sdk.backend.setKnobs("postStory", failing);
    int const failed = MTX_AddModuleState(second.m_iModuleId, 5, platform::Value::dictionary(), -1);
    ASSERT_TRUE(sdk.tickUntil([&] { return !second.errors.empty(); }));
    EXPECT_EQ(second.errors.front(), std::make_pair(failed, 5));
}

// A module taken out before its owner frees it leaves its id naming nothing; one added later
// (the allocator may give it the freed module's address) gets an id of its own.
TEST(CoreStartup, ARemovedModulesIdNamesNoModuleAndTheNextOneGetsItsOwn) {
    SdkStartup sdk;
    RecordingModule first;
    RecordingModule second;
    MTX_AddModule(&first);
    MTX_AddModule(&second);
    MTX_RemoveModule(&first);
    MTX_RemoveModule(nullptr);
    EXPECT_EQ(moduleOfId(65536), nullptr);
    EXPECT_EQ(moduleOfId(65537), &second);

    // Ids come from a running count, not from the array's size. With one module left, 65536 plus
    // the size would give 65537, which the second module still holds; the count gives 65538
    // instead.
    MTX_AddModule(&first);
    EXPECT_EQ(first.m_iModuleId, 65538);
    EXPECT_EQ(moduleOfId(65538), &first);
    EXPECT_EQ(moduleOfId(65536), nullptr);
    EXPECT_EQ(second.m_iModuleId, 65537);
}

TEST(CoreStartup, DeviceIdIsTheDevicesUnlessDisabledThenOneKeptInTheRecord) {
    {
        // The inner scope ends this start-up before the next one begins with a different bundle.
        SdkStartup sdk;
        std::string const id = GetDeviceId();
        // Thirty-two characters without a hyphen is the length of a UUID in text form, 36, less
        // its four hyphens.
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find('-'), std::string::npos);
        EXPECT_EQ(GetDeviceId(), id);
        // The device's own id is not copied into the user record; only a made one is kept there,
        // as the second half shows.
        EXPECT_TRUE(mtxUserInfo->m_DeviceId.empty());
    }
    platform::Value info = SdkStartup::defaultInfo();
    info.set("DisableDeviceUDID", true);
    SdkStartup sdk(info);
    std::string const made = GetDeviceId();
    EXPECT_EQ(made.rfind("233533342F2D", 0), 0u) << made;
    // A made id is the 12-character prefix followed by 32 more characters, 44 in all.
    EXPECT_EQ(made.size(), 12u + 32u);
    // The second call must return the recorded id. Making a new one each time would give the same
    // device a new identity on every call.
    EXPECT_EQ(GetDeviceId(), made);
    EXPECT_EQ(mtxUserInfo->m_DeviceId, made);
    EXPECT_FALSE(GetHardwareVersion().empty());
    EXPECT_EQ(SBGetHardwareVersion(), GetHardwareVersion());
}

TEST(CoreStartup, Md5HashIsOfTheUtf8BytesInLowerCaseHex) {
    EXPECT_EQ(ReturnMD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // "é" as its two UTF-8 bytes C3 A9.
    EXPECT_EQ(ReturnMD5Hash("\xC3\xA9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f");
}

TEST(CoreStartup, LanguageDefaultsToEnglish) {
    SdkStartup sdk;
    EXPECT_EQ(GetLanguage(), "en");
    SetLanguage(std::string("fr"));
    EXPECT_EQ(GetLanguage(), "fr");
    EXPECT_EQ(mtxUserInfo->m_LangCode, "fr");
    // No language means a return to the default, not keeping the last one set.
    SetLanguage(std::nullopt);
    EXPECT_EQ(GetLanguage(), "en");
}

TEST(CoreStartup, ConnectionTypeFollowsReachability) {
    SdkStartup sdk;
    // Only "N" counts as not connected. The letter itself ends up in connectionType, and both
    // query functions must agree on the answer.
    for (char const* kind : {"W", "G", "N"}) {
        platform::setReachabilityOverride(std::string(kind));
        EXPECT_EQ(IsConnectedToNetwork(), std::string(kind) != "N") << kind;
        EXPECT_EQ(connectionType, kind);
        EXPECT_EQ(SBIsConnectedToNetwork(), std::string(kind) != "N") << kind;
    }
}

TEST(CoreStartup, BackgroundCancelsAndIdlesForegroundAsksTheDirectorWhenDue) {
    SdkStartup sdk;
    sdk.start();
    ASSERT_TRUE(sdk.waitForEvent(MTXEvent::DirectorReplyHandled, 1));
    // The user id is waited for as well, so that the start-up's own requests are further along
    // before the test queues one of its own.
    ASSERT_TRUE(sdk.tickUntil([&] { return !mtxUserInfo->m_QKUID.empty(); }));
    // Gives the move to the background something to cancel; the queue left afterwards must not
    // contain it.
    mtxController->addState(34, mtxController->getNextRequestId());
    ASSERT_FALSE(mtxController->requestsQ.empty());

    SendTQMSIntoBackground();
    EXPECT_TRUE(bAppMinimized);
    // Only the tracking filter request that the session's end events queued waits.
    ASSERT_EQ(mtxController->requestsQ.size(), 1u);
    EXPECT_EQ(testsupport::stateOf(mtxController->requestsQ.front()), 10);
    // Going to the background saves the store exactly once.
    EXPECT_EQ(sdk.store.saves, 1);
    // Idle: a request queued now waits while the application is away.
    mtxController->addState(34, mtxController->getNextRequestId());
    size_t const sent = sdk.backend.requests().size();
    // Twelve full tick intervals pass with the loop run after each, so an active controller would
    // have had ample chances to send the waiting requests.
    for (int i = 0; i < 12; ++i) {
        sdk.clock.advance(CoreController::kTickInterval);
        sdk.loop.runPending();
    }
    EXPECT_EQ(mtxController->requestsQ.size(), 2u);
    EXPECT_EQ(sdk.backend.requests().size(), sent);

    // Back within 300 s with a hardware id: no director request.
    mtxController->requestsQ.clear();
    BringTQMSIntoForeground();
    EXPECT_FALSE(bAppMinimized);
    EXPECT_FALSE(mtxController->isHWIDReqInQ());
    // Back after more than 300 s: the director is asked again although the id is known.
    SendTQMSIntoBackground();
    // One second past the 300 second limit, counted on the hand-moved clock.
    sdk.clock.advance(std::chrono::seconds(301));
    BringTQMSIntoForeground();
    EXPECT_TRUE(mtxController->isHWIDReqInQ());
    // The known hardware id stays in use while the new answer is awaited.
    EXPECT_EQ(mtxUserInfo->m_iHWID, 7001);

    // Copied first, because the controller that holds it is gone after CleanTQMS. The tick must be
    // unscheduled along with it, or it would run against a controller that no longer exists.
    platform::RunLoop::TimerId const tick = mtxController->processTimer;
    EXPECT_TRUE(sdk.loop.isScheduled(tick));
    EXPECT_EQ(CleanTQMS(), 1);
    EXPECT_EQ(mtxController, nullptr);
    EXPECT_EQ(mtxUserInfo, nullptr);
    EXPECT_FALSE(sdk.loop.isScheduled(tick));
}

}  // namespace
