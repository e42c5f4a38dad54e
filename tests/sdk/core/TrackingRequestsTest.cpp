// The tracking post (type 1) against the fake backend: its body, forced posts and their
// events, batch sizes, the posting schedule, and every event reaching the backend exactly
// once through failing posts; the tracking switches (type 10) and the geolocation (type 74).
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreHooks.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "support/TrackingSdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

namespace {

using testsupport::SdkEvent;
using testsupport::trackingRows;
using testsupport::TrackingSdk;

// Counts over the whole life of the SDK object, for all clients and request ids. The recorder is
// not emptied between posts, so callers compare with running totals.
int eventsOf(TrackingSdk const& sdk, int eventId) {
    return static_cast<int>(std::count_if(sdk.recorder.events.begin(), sdk.recorder.events.end(),
                                          [&](SdkEvent const& e) { return e.eventId == eventId; }));
}

// The count is a total since the start, not the number of new events: a second post is awaited
// with 2. Using "at least" keeps the wait from missing its moment when two events arrive in one
// tick.
bool waitForCount(TrackingSdk& sdk, int eventId, int count) {
    return sdk.tickUntil([&] { return eventsOf(sdk, eventId) >= count; });
}

// Ticks until the clock is `seconds` past the controller's start.
void tickUntilSecondsSinceStart(TrackingSdk& sdk, double seconds) {
    // Needs a started controller, because the start time is dereferenced. The explicit cast is
    // required: a duration in floating-point seconds does not convert to whole microseconds by
    // itself.
    platform::TimePoint const target =
        *appStartTime +
        std::chrono::duration_cast<platform::Microseconds>(std::chrono::duration<double>(seconds));
    // One tickUntil call may give up before a distant target is reached, so it is repeated until
    // the clock is there.
    while (sdk.clock.now() < target)
        sdk.tickUntil([&] { return sdk.clock.now() >= target; });
}

TEST(TrackingPost, AClientsForcedPostEndsUnderItsRequestIdForThatClient) {
    TrackingSdk sdk;
    sdk.startAndSettle();
    sdk.recorder.registerClient(3);
    // The event is logged first so that the forced post has a row to carry.
    LogQKServer(30002, 12, std::string("4201"), 13, std::string("new"));
    int const id = SBPostEventsData(3);
    ASSERT_TRUE(waitForCount(sdk, MTXEvent::TrackingUploadDone, 1));
    std::vector<SdkEvent> const done = sdk.recorder.forRequest(id);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].eventId, MTXEvent::TrackingUploadDone);
    EXPECT_EQ(done[0].client, 3);
}

// Going to the background cancels a forced post the backend holds: its asker hears of the
// failure, the forced post is over, and its rows go with the next post.
TEST(TrackingPost, ACancelledForcedPostFailsAndItsRowsGoWithTheNextPost) {
    TrackingSdk sdk;
    sdk.startAndSettle();
    sdk.recorder.registerClient(3);
    LogQKServer(30002, 12, std::string("4201"), 13, std::string("new"));
    testsupport::Knobs held;
    // The backend takes the request but keeps back its reply, which leaves the post under way for
    // as long as the test needs.
    held.hold = true;
    sdk.backend.setKnobs("logEvent", held);
    size_t const sent = sdk.requestsTo("logEvent").size();
    int const id = SBPostEventsData(3);
    // First the request must have arrived, then the backend must be holding it. Cancelling any
    // earlier could hit a post that is still queued, which is a different path.
    ASSERT_TRUE(sdk.tickUntil([&] { return sdk.requestsTo("logEvent").size() > sent; }));
    ASSERT_TRUE(sdk.backend.waitForHeld(1));
    MTX_CancelAllRequests();
    // There is no tick between the cancel and this check, so the failure must be reported from
    // within the cancelling call itself.
    std::vector<SdkEvent> const failed = sdk.recorder.forRequest(id);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].eventId, MTXEvent::TrackingUploadFailed);
    EXPECT_FALSE(sdk.table().isForcedPosting());
    // The knobs are cleared before the next post, which would otherwise be held as well; the
    // release then frees the request that was kept waiting.
    sdk.backend.clearKnobs();
    sdk.backend.release();
    size_t const posted = sdk.posts().size();
    PostEventsByCount(0);
    ASSERT_TRUE(waitForCount(sdk, MTXEvent::TrackingUploadDone, 1));
    std::vector<nlohmann::json> const posts = sdk.posts();
    ASSERT_GT(posts.size(), posted);
    nlohmann::json const& events = posts.back()["events"];
    // Other rows may be in the same post, so the search is for the event type of the cancelled
    // one. The empty table afterwards shows that nothing was left behind.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](nlohmann::json const& e) { return e["eventType"] == "30002"; }));
    EXPECT_EQ(sdk.table().GetCount(), 0);
}

TEST(TrackingPost, AForcedPostCarriesTheBodyAndEmptiesTheTable) {
    TrackingSdk sdk;
    sdk.startAndSettle();
    for (int i = 0; i < 3; ++i)
        LogQKServer(30000 + i, 15, std::to_string(i), 0, {});
    // A count of 0 sets no limit here: all three rows go out in one post.
    int const id = PostEventsByCount(0);
    EXPECT_GT(id, 0);
    ASSERT_TRUE(waitForCount(sdk, MTXEvent::TrackingUploadDone, 1));
    ASSERT_EQ(sdk.posts().size(), 1u);
    nlohmann::json const body = sdk.posts()[0];
    EXPECT_EQ(body["uid"], mtxUserInfo->m_QKUID);
    EXPECT_EQ(body["sellId"], "4101");
    EXPECT_EQ(body["hwId"], "7001");
    EXPECT_EQ(body["networkAccess"], "W");
    EXPECT_EQ(body["buildId"], mtxUserInfo->m_AppVersion);
    EXPECT_EQ(body["sdkVer"], "4.3.1");
    EXPECT_EQ(body["sdkCfg"], "DL");
    // The timestamp can be compared exactly because the SDK runs on the test's clock and not on
    // the system's.
    EXPECT_EQ(body["now_timestamp"], "20260102_030405");
    EXPECT_EQ(body["deviceId"], GetDeviceId());
    for (char const* key : {"timezone", "firmwareVer", "carrier"})
        EXPECT_TRUE(body[key].is_string()) << key;
    ASSERT_EQ(body["events"].size(), 3u);
    nlohmann::json const& first = body["events"][0];
    // Numbers are sent as text. The step counts the events of a session from 1, so the first row
    // has step "1" although its own value, from the loop, is "0".
    EXPECT_EQ(first["eventType"], "30000");
    EXPECT_EQ(first["step"], "1");
    EXPECT_EQ(first["eventKeyType01"], "15");
    EXPECT_EQ(first["eventValue01"], "0");
    EXPECT_EQ(first["session"], trackingState().sessionId);
    EXPECT_EQ(sdk.table().GetCount(), 0);
    EXPECT_FALSE(sdk.table().isForcedPosting());
}

// Both failures must leave the two rows in the table for a later post and lower the forced flag,
// since a flag left up would mark a post that no longer exists. They differ in the event: a
// refusal by the backend names its result code, here "-5", while an HTTP error ends as the generic
// failure without a payload.
TEST(TrackingPost, AFailedForcedPostKeepsTheRowsAndSaysWhy) {
    struct Case {
        char const* name;
        std::function<void(TrackingSdk&)> fail;
        int event;
        platform::Value payload;
    };
    Case const cases[] = {
        {"refused",
         [](TrackingSdk& s) {
             s.backend.script("logEvent", [](testsupport::PeerRequest const&) {
                 return testsupport::PeerReply{200, "application/json", R"({"resultCode":-5})", {}};
             });
         },
         MTXEvent::TrackingUploadFailed, platform::Value("-5")},
        {"server error",
         [](TrackingSdk& s) {
             testsupport::Knobs failing;
             failing.status = 500;
             s.backend.setKnobs("logEvent", failing);
         },
         MTXEvent::GenericFailure, platform::Value()},
    };
    for (Case const& c : cases) {
        TrackingSdk sdk;
        sdk.startAndSettle();
        // The failure is set up after the start, so the requests made while starting are answered
        // normally.
        c.fail(sdk);
        LogQKServer(30000);
        LogQKServer(30001);
        PostEventsData();
        ASSERT_TRUE(waitForCount(sdk, c.event, 1)) << c.name;
        auto const found = std::find_if(sdk.recorder.events.begin(), sdk.recorder.events.end(),
                                        [&](SdkEvent const& e) { return e.eventId == c.event; });
        // The search cannot come back empty, because the wait above has already seen an event with
        // this id.
        EXPECT_EQ(found->payload, c.payload) << c.name;
        EXPECT_EQ(eventsOf(sdk, MTXEvent::TrackingUploadDone), 0) << c.name;
        EXPECT_EQ(sdk.table().GetCount(), 2) << c.name;
        EXPECT_FALSE(sdk.table().isForcedPosting()) << c.name;
    }
}

// A post takes at most 200 rows, and success removes only those it carried. From 250 rows the
// first post takes steps 1 to 200 and leaves 50; the rest stays until a second call, which begins
// at step 201.
TEST(TrackingPost, ATableOf250RowsIsPostedAs200Then50) {
    TrackingSdk sdk(trackingRows(250, "a"));
    sdk.startAndSettle();
    PostEventsData();
    ASSERT_TRUE(waitForCount(sdk, MTXEvent::TrackingUploadDone, 1));
    EXPECT_EQ(sdk.table().GetCount(), 50);
    PostEventsData();
    ASSERT_TRUE(waitForCount(sdk, MTXEvent::TrackingUploadDone, 2));
    ASSERT_EQ(sdk.posts().size(), 2u);
    EXPECT_EQ(sdk.posts()[0]["events"].size(), 200u);
    EXPECT_EQ(sdk.posts()[0]["events"][199]["step"], "200");
    EXPECT_EQ(sdk.posts()[1]["events"].size(), 50u);
    EXPECT_EQ(sdk.posts()[1]["events"][0]["step"], "201");
    EXPECT_EQ(sdk.table().GetCount(), 0);
}

TEST(TrackingPost, WithoutANetworkABatchIs100AndAnEmptyTablePostsNoEvents) {
    TrackingSdk sdk(trackingRows(150, "a"));
    CheckMTXController();
    // Set after CheckMTXController and before the post is prepared, as the batch size depends on
    // it: of 150 rows only 100 are taken, where a connected device would take all of them.
    connectionType = "N";
    PostEventsData();
    nlohmann::json const body = nlohmann::json::parse(GetEventsData());
    EXPECT_EQ(body["events"].size(), 100u);
    EXPECT_EQ(eventsToPost, 100);
    EXPECT_EQ(body["networkAccess"], "N");

    TrackingSdk empty;
    CheckMTXController();
    nlohmann::json const none = nlohmann::json::parse(GetEventsData());
    // With no rows the key is left out altogether, so readers of the body must not count on
    // finding an empty array.
    EXPECT_FALSE(none.contains("events"));
}

// The first scheduled post comes once the start delay of about 60 seconds is over, and the next
// one about 600 seconds after the last. The test stops one second short of each limit to see that
// nothing was sent, then ticks on until the post arrives.
TEST(TrackingPost, TheTickPostsAfterTheStartDelayThenEachInterval) {
    TrackingSdk sdk;
    sdk.startAndSettle();
    LogQKServer(30000);
    tickUntilSecondsSinceStart(sdk, 59);
    EXPECT_TRUE(sdk.backend.trackingPosts().empty());
    ASSERT_TRUE(sdk.tickUntil([&] { return sdk.backend.trackingPosts().size() == 1; }));
    EXPECT_EQ(eventsOf(sdk, MTXEvent::TrackingUploadDone), 0);
    // A scheduled post sends no done event, so its success has to be read from the emptied table.
    // The time of the last post is taken only after that.
    ASSERT_TRUE(sdk.tickUntil([&] { return sdk.table().GetCount() == 0; }));
    platform::TimePoint const posted = *lastEventsSentTime;
    LogQKServer(30001);
    // The interval runs from the post and not from the start. If the first post went out at 60
    // seconds, this ticks to 60 + 599 = 659 seconds.
    tickUntilSecondsSinceStart(sdk,
                               std::chrono::duration<double>(posted - *appStartTime).count() + 599);
    EXPECT_EQ(sdk.backend.trackingPosts().size(), 1u);
    ASSERT_TRUE(sdk.tickUntil([&] { return sdk.backend.trackingPosts().size() == 2; }));
    EXPECT_EQ(sdk.posts()[1]["events"][0]["eventType"], "30001");
}

TEST(TrackingPost, ThroughFailingPostsEveryEventArrivesExactlyOnce) {
    TrackingSdk sdk;
    sdk.startAndSettle();
    // Only the forced posts: a scheduled one would clear their flag.
    SetLoggingConfig(179, -1, 99);
    enum Mode { Accept, ServerError, Malformed, Cut };
    // The script can run on a thread other than the test's, hence the atomic mode and the lock
    // around the accepted bodies.
    std::atomic<int> mode{Accept};
    std::mutex lock;
    std::vector<std::string> accepted;
    sdk.backend.script("logEvent", [&](testsupport::PeerRequest const& request) {
        testsupport::PeerReply reply{200, "application/json", R"({"resultCode":0})", {}};
        switch (mode.load()) {
            case ServerError:
                reply.status = 500;
                break;
            case Malformed:
                reply.body = "{resultCode";
                break;
            // The reply itself is a success and is cut on its way by the truncated knob. The body
            // is not recorded as accepted, because the SDK cannot read the answer and has to send
            // the same rows again.
            case Cut:
                break;
            default: {
                std::lock_guard<std::mutex> hold(lock);
                accepted.push_back(request.body);
            }
        }
        return reply;
    });
    int logged = 0;
    for (Mode failing : {ServerError, Malformed, Cut}) {
        mode = failing;
        testsupport::Knobs knobs;
        knobs.truncated = failing == Cut;
        sdk.backend.setKnobs("logEvent", knobs);
        for (int i = 0; i < 5; ++i, ++logged)
            LogQKServer(30000 + i);
        PostEventsByCount(3);
        // The three failures do not end in the same event, so the wait is for what they share, the
        // lowered flag. The next round must not begin before that, or its mode could answer this
        // round's post.
        ASSERT_TRUE(sdk.tickUntil([&] { return !sdk.table().isForcedPosting(); })) << failing;
    }
    sdk.backend.setKnobs("logEvent", testsupport::Knobs{});
    mode = Accept;
    LogQKServer(40000);
    ++logged;
    // The number of the post doubles as the total of done events to wait for, which works because
    // none of the failed posts produced one.
    for (int posts = 1; sdk.table().GetCount() > 0; ++posts) {
        PostEventsByCount(4);
        ASSERT_TRUE(waitForCount(sdk, MTXEvent::TrackingUploadDone, posts));
    }
    // Session and step together identify an event. Three rounds of 5 and the last one make 16
    // logged events, and both numbers must be 16. A repeated event raises the total; one lost and
    // another repeated would leave the total at 16 but the set at 15.
    std::set<std::pair<std::string, std::string>> seen;
    size_t total = 0;
    for (std::string const& body : accepted) {
        nlohmann::json const post = nlohmann::json::parse(body);
        for (nlohmann::json const& event : post["events"]) {
            ++total;
            seen.emplace(event["session"], event["step"]);
        }
    }
    EXPECT_EQ(total, static_cast<size_t>(logged));
    EXPECT_EQ(seen.size(), static_cast<size_t>(logged));
}

TEST(TrackingPost, EventsCachedBeforeARestartArePostedAfterIt) {
    TrackingSdk sdk;
    // The catalogue store saves the products file, and with it the record's event cache.
    sdk::installCoreHooks(
        sdk::CoreHooks{nullptr, nullptr, nullptr, nullptr, &sdk.signIn, &sdk.social});
    sdk.startAndSettle();
    for (int i = 0; i < 3; ++i)
        LogQKServer(30000 + i);
    // Copied now, because resetting the tracking state below ends this session, and its events
    // have to be recognised afterwards.
    std::string const session = trackingState().sessionId;
    ASSERT_EQ(sdk.table().GetCount(), 0);  // still in the record's cache, not the table
    // The cached events are written along with the products data. Without this save they would
    // exist only in memory and be gone with the globals released next.
    SaveProductsData();

    // Dropping the store, the controller's globals and the tracking state imitates the end of the
    // process, while the same SDK object keeps its folders. What the second start posts can
    // therefore only come from the saved files.
    ReleaseStoreGlobals();
    ReleaseMTXGlobals();
    ResetTrackingState();
    sdk.startAndSettle();
    PostEventsByCount(0);
    ASSERT_TRUE(waitForCount(sdk, MTXEvent::TrackingUploadDone, 1));
    std::vector<std::pair<std::string, std::string>> const steps = sdk.postedSessionSteps();
    // The new session may log events of its own, so the check looks for the old session's steps,
    // each exactly once: zero would be a loss, two a repeated load.
    for (char const* step : {"1", "2", "3"})
        EXPECT_EQ(std::count(steps.begin(), steps.end(),
                             std::pair<std::string, std::string>(session, step)),
                  1)
            << step;
}

TEST(TrackingSwitches, TheReplySetsTheAppSwitchAndTheDisabledEvents) {
    struct Case {
        char const* reply;
        bool appDisabled;
        std::vector<std::string> disabled;
    };
    // Ids may be numbers or text; the object and the null in the list are skipped. Without a list,
    // or with text in its place, the disabled events become empty, and the switch given as the
    // text "1" does not count as on. A refused reply changes nothing, so the "9" put in beforehand
    // survives only there.
    Case const cases[] = {
        {R"({"resultCode":0,"appDisabled":1,"eventsDisabled":[30001,"30002",{"x":1},null]})",
         true,
         {"30001", "30002"}},
        {R"({"resultCode":0,"appDisabled":0})", false, {}},
        {R"({"resultCode":0,"appDisabled":"1","eventsDisabled":"30001"})", false, {}},
        {R"({"resultCode":-3,"appDisabled":1,"eventsDisabled":[1]})", false, {"9"}},
    };
    for (Case const& c : cases) {
        TrackingSdk sdk;
        CheckMTXController();
        mtxUserInfo->m_DisabledEvents.append("9");
        // The reply is handed straight to the callback under request id 40, with no backend
        // involved. That id is used again below to show that the switches are applied without
        // telling the game.
        NetworkHandler_CallBack(10, std::string(c.reply), 40, 0, 0, "");
        EXPECT_EQ(mtxUserInfo->m_bAppLoggingDisabled, c.appDisabled) << c.reply;
        std::vector<std::string> disabled;
        for (platform::Value const& id : *mtxUserInfo->m_DisabledEvents.asArray())
            disabled.push_back(id.toText().value_or(""));
        EXPECT_EQ(disabled, c.disabled) << c.reply;
        EXPECT_TRUE(sdk.recorder.forRequest(40).empty()) << c.reply;
    }
}

TEST(TrackingSwitches, TheFirstEventAsksTheBackendOnce) {
    TrackingSdk sdk;
    sdk.startAndSettle();
    // The reply is replaced before the first event is logged, since that event is what triggers
    // the request.
    sdk.backend.replace("getSellIdStatus",
                        R"({"resultCode":0,"appDisabled":0,"eventsDisabled":[30001]})");
    LogQKServer(30000);
    LogQKServer(30002);
    ASSERT_TRUE(
        sdk.tickUntil([&] { return mtxUserInfo->m_DisabledEvents.asArray()->size() == 1; }));
    // A disabled event is not logged and returns 0. It was the reply that disabled it, so the
    // check has to wait until the list has been filled.
    EXPECT_EQ(LogQKServer(30001), 0);
    // Two events were logged before the reply was in, and a third after it, yet the backend was
    // asked once.
    EXPECT_EQ(sdk.requestsTo("getSellIdStatus").size(), 1u);
    EXPECT_NE(sdk.requestsTo("getSellIdStatus")[0].query.find("sellId=4101"), std::string::npos);
}

TEST(Geolocation, TheCountryIsStoredOnlyWhenUsable) {
    struct Case {
        char const* reply;
        int event;
        char const* country;
    };
    Case const cases[] = {
        {R"({"resultCode":0,"countryCode":"DE"})", MTXEvent::IpLocation, "DE"},
        {R"({"resultCode":0,"countryCode":"U"})", MTXEvent::IpLocationFailed, "FR"},
        {R"({"resultCode":0,"countryCode":"UNKNOWN"})", MTXEvent::IpLocationFailed, "FR"},
        {R"({"resultCode":0})", MTXEvent::IpLocationFailed, "FR"},
        {R"({"resultCode":0,"countryCode":49})", MTXEvent::IpLocationFailed, "FR"},
    };
    for (Case const& c : cases) {
        TrackingSdk sdk;
        CheckMTXController();
        // A country is already known, so the failing cases can show that an unusable reply leaves
        // "FR" in place. A single letter, "UNKNOWN", a missing code and a number where text is
        // expected all count as unusable and report -1011.
        mtxUserInfo->m_Country = "FR";
        NetworkHandler_CallBack(74, std::string(c.reply), 40, 0, 0, "");
        EXPECT_EQ(mtxUserInfo->m_Country, c.country) << c.reply;
        ASSERT_EQ(sdk.recorder.forRequest(40).size(), 1u) << c.reply;
        SdkEvent const event = sdk.recorder.forRequest(40)[0];
        EXPECT_EQ(event.eventId, c.event) << c.reply;
        EXPECT_EQ(event.payload, platform::Value(c.event == MTXEvent::IpLocation ? "DE" : "-1011"))
            << c.reply;
    }
}

// A reply that succeeds without a usable country reports the plain text "-1011". When the backend
// refuses, the same event carries a dictionary instead, with the error type taken from the reply,
// so a handler has to expect both kinds of payload.
TEST(Geolocation, ARefusalSendsTheStandardErrorDictionary) {
    TrackingSdk sdk;
    sdk.startAndSettle();
    sdk.backend.replace("getGeolocationFromRequest",
                        R"({"resultCode":-3,"errorType":"T","errorReason":"R"})");
    int const id = mtxController->getNextRequestId();
    mtxController->addState(74, id);
    ASSERT_TRUE(sdk.waitForEvent(MTXEvent::IpLocationFailed, id));
    platform::Value const payload = sdk.recorder.forRequest(id)[0].payload;
    ASSERT_NE(payload.find("errorType"), nullptr);
    EXPECT_EQ(*payload.find("errorType")->asString(), "T");
}

}  // namespace
