// What the backend asks the game to show, against the fake backend: banner and ticker caching
// on the SDK's clock, the in-app message with its alert (buttons, the queue and excluded ids,
// pause and resume, taps logged to tracking), logo messages (the global one's default values,
// the trigger's wrapped keys, the shown one recorded in the social cache), templates,
// registration data, the wall post through the social network's fake client and the local status
// request.
#include "platform/services/Browser.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/Window.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/core/TemplateRequests.h"
#include "sdk/requests/ChainFactory.h"
#include "sdk/requests/ServiceChains.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/FakeSocialNetwork.h"
#include "support/LanguageFiles.h"
#include "support/RecordingChains.h"
#include "support/RecordingCorvidUI.h"
#include "support/SdkStartup.h"
#include "support/TrackingSdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using platform::Value;
using testsupport::SdkEvent;
using testsupport::TrackingSdk;

// Filters by event type and ignores the request id, for events that are counted rather than
// matched to a call. The order of arrival is kept.
std::vector<SdkEvent> eventsOf(TrackingSdk const& sdk, int eventId) {
    std::vector<SdkEvent> found;
    for (SdkEvent const& e : sdk.recorder.events) {
        if (e.eventId == eventId)
            found.push_back(e);
    }
    return found;
}

// The SDK started and settled, with a key window for the alert.
struct MessageSdk : TrackingSdk {
    // The window is key before the SDK starts, so an alert finds it whenever it comes.
    MessageSdk() {
        window = std::make_unique<platform::ui::Window>(loop);
        window->makeKey();
        driver = std::make_unique<platform::ui::UiDriver>(*window);
        startAndSettle();
    }
    // The messages are cleaned up while the window still exists, since an alert may be on show.
    // The driver refers to the window and has to go before it.
    ~MessageSdk() {
        CleanTQMS();
        driver.reset();
        window.reset();
    }
    // The request's answer: the first event of the id that is not the director's or the user
    // id's.
    std::optional<SdkEvent> answer(int requestId) {
        std::optional<SdkEvent> found;
        // Ticks until an event for the id exists. One recorded earlier is found too, so asking
        // twice about one id gives the same event. If none comes, the result is empty, and callers
        // have to check it before use.
        tickUntil([&] {
            for (SdkEvent const& e : recorder.forRequest(requestId)) {
                found = e;
                return true;
            }
            return false;
        });
        return found;
    }
    // Event types of every tracking event posted so far, after a forced post.
    std::vector<std::string> postedEventTypes() {
        // Waiting for the event of this post makes sure that the tracking events still cached have
        // reached the backend before the posts are read.
        int const id = PostEventsByCount(0);
        tickUntil([&] { return !recorder.forRequest(id).empty(); });
        std::vector<std::string> types;
        for (nlohmann::json const& post : posts()) {
            for (nlohmann::json const& event : post["events"])
                types.push_back(event["eventType"]);
        }
        return types;
    }
    std::unique_ptr<platform::ui::Window> window;
    std::unique_ptr<platform::ui::UiDriver> driver;
};

// bannerId is a number here, but the event's payload gives it as the text "11".
constexpr char BANNER_REPLY[] =
    R"({"resultCode":0,"bannerId":11,"title":"Sale","url":"u","type":1})";

// Each case makes a first call that fills the cache, changes one thing, and counts whether the
// second call reaches the server.
TEST(BannerCache, ABannerIsAskedForOnlyWhenTheCacheCannotAnswer) {
    struct Case {
        char const* name;
        // Runs between the first GetBanner(1), answered by the server, and the second call.
        std::function<void(MessageSdk&)> between;
        int secondType;
        bool secondAsks;
    };
    // The cache answers only for the same type, the same language and within mCacheTime. Moving
    // the clock by exactly mCacheTime is already enough to end it.
    Case const cases[] = {
        {"same type within the cache time", [](MessageSdk&) {}, 1, false},
        {"after the cache time",
         [](MessageSdk& sdk) { sdk.clock.advance(std::chrono::seconds(mCacheTime)); }, 1, true},
        {"another type", [](MessageSdk&) {}, 2, true},
        {"another language", [](MessageSdk&) { SetLanguage(std::string("fr")); }, 1, true},
        {"an error reply after the cache time",
         [](MessageSdk& sdk) {
             sdk.clock.advance(std::chrono::seconds(mCacheTime));
             sdk.backend.replace("getBanner", R"({"resultCode":-10001})");
             // This call fails after the cache has run out. The good reply is then put back, and
             // the second call must still ask: a failure does not renew the cache.
             int const failed = GetBanner(1);
             ASSERT_EQ(sdk.answer(failed)->eventId, MTXEvent::BannerFailed);
             EXPECT_EQ(sdk.answer(failed)->payload, Value("-10001"));
             sdk.backend.replace("getBanner", BANNER_REPLY);
         },
         1, true},
    };
    for (Case const& c : cases) {
        // A new SDK for every case, so no banner cached by the previous one can answer.
        MessageSdk sdk;
        sdk.backend.replace("getBanner", BANNER_REPLY);
        int const first = GetBanner(1);
        std::optional<SdkEvent> const firstAnswer = sdk.answer(first);
        ASSERT_TRUE(firstAnswer) << c.name;
        ASSERT_EQ(firstAnswer->eventId, MTXEvent::BannerReady) << c.name;
        EXPECT_EQ(*firstAnswer->payload.find("m_iBannerId"), Value("11")) << c.name;
        c.between(sdk);
        // Counted after the change, because the case with the error reply sends a request of its
        // own in between.
        size_t const asked = sdk.requestsTo("getBanner").size();
        int const second = GetBanner(c.secondType);
        std::optional<SdkEvent> const secondAnswer = sdk.answer(second);
        ASSERT_TRUE(secondAnswer) << c.name;
        EXPECT_EQ(secondAnswer->eventId, MTXEvent::BannerReady) << c.name;
        EXPECT_EQ(sdk.requestsTo("getBanner").size(), asked + (c.secondAsks ? 1 : 0)) << c.name;
        if (!c.secondAsks) {
            EXPECT_EQ(secondAnswer->payload, firstAnswer->payload) << c.name;
        }
        testsupport::PeerRequest const last = sdk.requestsTo("getBanner").back();
        // If the cache answered, the last request seen is still that of the first call, with type
        // 1.
        EXPECT_EQ(last.queryValue("type"), std::to_string(c.secondAsks ? c.secondType : 1))
            << c.name;
        EXPECT_EQ(last.queryValue("uid"), mtxUserInfo->m_QKUID) << c.name;
    }
}

TEST(BannerCache, TickersFetchedBehindTheUserIdAreAskedForAgain) {
    struct Case {
        char const* name;
        bool userIdFirst;
        bool secondAsks;
    };
    Case const cases[] = {
        {"user id known", false, false},
        {"user id fetched first", true, true},
    };
    for (Case const& c : cases) {
        MessageSdk sdk;
        sdk.backend.replace("getTickers",
                            R"({"resultCode":0,"tickers":[{"tickerId":1,"message":"a"},
                                {"tickerId":"2","message":"b"}]})");
        // With no user id, the tickers have to wait for the user-id request. That is the
        // difference between the two cases.
        if (c.userIdFirst)
            mtxUserInfo->m_QKUID.clear();
        int const first = GetTickers(1, 10);
        std::optional<SdkEvent> const answer = sdk.answer(first);
        ASSERT_TRUE(answer && answer->eventId == MTXEvent::TickersReady) << c.name;
        ASSERT_EQ(answer->payload.asArray()->size(), 2u) << c.name;
        // The second ticker's id comes as text and the first one's as a number. Both entries must
        // survive in the list.
        EXPECT_EQ(*(*answer->payload.asArray())[1].find("tickerId"), Value("2")) << c.name;
        EXPECT_EQ(sdk.requestsTo("getTickers").back().queryValue("maxTickers"), "10") << c.name;
        int const second = GetTickers(1, 10);
        ASSERT_TRUE(sdk.answer(second)) << c.name;
        // After the detour through the user id the second call goes to the server again, so there
        // are 2 requests. With the id known from the start, the cache answers and there is 1.
        EXPECT_EQ(sdk.requestsTo("getTickers").size(), c.secondAsks ? 2u : 1u) << c.name;
    }
}

TEST(InAppMessage, TheAlertShowsTheButtonsAndATapIsLoggedAndFinishesTheMessage) {
    struct Case {
        char const* name;
        char const* language;
        char const* url;
        char const* tap;  // the button tapped
        char const* logged;
    };
    // The button texts follow the language set in the SDK. Accepting is logged as 30021 and
    // refusing as 30020. Without a link there is just the cancel button, which counts as refusing.
    Case const cases[] = {
        {"accept", "de", "http://example.org/", "Ja", "30021"},
        {"refuse", "de", "http://example.org/", "Nein, danke", "30020"},
        {"cancel without a link", "ja", "", "\u30ad\u30e3\u30f3\u30bb\u30eb", "30020"},
    };
    for (Case const& c : cases) {
        MessageSdk sdk;
        // The accepted link goes to the platform's opener, recorded here.
        std::vector<std::string> opened;
        // The link is the last argument of the command line. Returning true tells the opener that
        // the launch worked.
        platform::setProgramLauncher([&](std::vector<std::string> const& argv) {
            opened.push_back(argv.back());
            return true;
        });
        // Set before the message is fetched, so that its buttons come in this language.
        SetLanguage(std::string(c.language));
        sdk.backend.replace("getMessage", std::string(R"({"resultCode":0,"messageId":77,)") +
                                              R"("title":"<b>News</b>","message":"Hi","url":")" +
                                              c.url + "\"}");
        GetMessage(3, true);
        ASSERT_TRUE(sdk.tickUntil([] { return IsInAppMessageVisible(); })) << c.name;
        EXPECT_EQ(sdk.requestsTo("getMessage").back().queryValue("type"), "3") << c.name;
        sdk.driver->settle();
        // The title is shown as it came, markup and all.
        EXPECT_NE(sdk.driver->dump().find("<b>News</b>"), std::string::npos) << c.name;
        EXPECT_EQ(eventsOf(sdk, MTXEvent::InAppMessageShown).size(), 1u) << c.name;
        // The tap finds the button by its visible text, so it fails if the language or the set of
        // buttons is wrong.
        ASSERT_TRUE(sdk.driver->tap(c.tap)) << c.name;
        EXPECT_FALSE(IsInAppMessageVisible()) << c.name;
        EXPECT_EQ(eventsOf(sdk, MTXEvent::InAppMessageDismissed).size(), 1u) << c.name;
        // The tap finishes the message: it leaves the queue, and its id joins the excluded ones,
        // as the text "77" although the reply had a number.
        EXPECT_TRUE(mtxUserInfo->m_Messages.empty()) << c.name;
        EXPECT_EQ(mtxUserInfo->m_ExcludedMessageIds, Value(Value::Array{"77"})) << c.name;
        std::vector<std::string> const logged = sdk.postedEventTypes();
        // 30019 is logged when the message is shown, once here, and the tap adds its own event.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), "30019"), 1) << c.name;
        EXPECT_EQ(std::count(logged.begin(), logged.end(), c.logged), 1) << c.name;
        // The launcher holds a reference to the local list of this case, so it must be removed
        // before the list goes out of scope.
        platform::setProgramLauncher(nullptr);
        // Only accepting opens the link. Refusing must launch nothing, even though that message
        // has a link as well.
        EXPECT_EQ(opened, std::string(c.logged) == "30021" ? std::vector<std::string>{c.url}
                                                           : std::vector<std::string>{})
            << c.name;
        // The next request leaves the finished message out.
        GetMessage(3, false);
        // The ticks run until the second request has arrived, so back() is the one that must name
        // the finished message.
        sdk.tickUntil([&] { return sdk.requestsTo("getMessage").size() == 2; });
        EXPECT_EQ(sdk.requestsTo("getMessage").back().queryValue("excludeIds"), "77") << c.name;
    }
}

TEST(InAppMessage, APauseTakesTheAlertAwayAndTheResumeShowsItAgain) {
    MessageSdk sdk;
    sdk.backend.replace("getMessage",
                        R"({"resultCode":0,"messageId":"m5","title":"T","message":"M","url":""})");
    GetMessage(1, true);
    ASSERT_TRUE(sdk.tickUntil([] { return IsInAppMessageVisible(); }));
    // A pause hides the alert without finishing the message: it stays in the queue and its id is
    // not excluded, which is what lets the resume show it again.
    PauseTQMS();
    EXPECT_FALSE(IsInAppMessageVisible());
    EXPECT_EQ(mtxUserInfo->m_Messages.size(), 1u);
    EXPECT_EQ(*mtxUserInfo->m_ExcludedMessageIds.asArray(), Value::Array{});
    // A second GetMessage with show set while the message waits asks for nothing.
    ResumeTQMS();
    EXPECT_TRUE(IsInAppMessageVisible());
    // The call still returns an id, but neither a request nor an event follows for it.
    int const again = GetMessage(1, true);
    // The condition is not meant to come true. The ticks give a wrongly sent request the time to
    // show up before the count is checked.
    sdk.tickUntil([&] { return sdk.requestsTo("getMessage").size() > 1; });
    EXPECT_EQ(sdk.requestsTo("getMessage").size(), 1u);
    EXPECT_TRUE(sdk.recorder.forRequest(again).empty());
    sdk.driver->settle();
    ASSERT_TRUE(sdk.driver->tap("Cancel"));
    std::vector<std::string> const logged = sdk.postedEventTypes();
    // Shown twice, answered once: the pause logged nothing.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "30019"), 2);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "30020"), 1);
    // Taking the alert away counts as a dismissal each time, once for the pause and once for the
    // tap, while the tracking has a single answer.
    EXPECT_EQ(eventsOf(sdk, MTXEvent::InAppMessageDismissed).size(), 2u);
    EXPECT_TRUE(mtxUserInfo->m_Messages.empty());
}

TEST(InAppMessage, WithoutShowTheMessageComesAsAnEventAndWaitsInTheQueue) {
    MessageSdk sdk;
    sdk.backend.replace("getMessage",
                        R"({"resultCode":0,"messageId":8,"title":"T","message":"M","url":"x"})");
    // The message is delivered as an event and also kept in the queue. It has not been shown, so
    // it is not finished.
    std::optional<SdkEvent> const first = sdk.answer(GetMessage(1, false));
    ASSERT_TRUE(first && first->eventId == MTXEvent::MessageReady);
    EXPECT_EQ(*first->payload.find("but2"), Value("YES"));
    // Queued: the next call answers from the queue, on the next tick.
    int const second = GetMessage(1, false);
    // The event must not come from within the call: the caller needs the returned id first to
    // recognise its answer.
    EXPECT_TRUE(sdk.recorder.forRequest(second).empty());
    std::optional<SdkEvent> const queued = sdk.answer(second);
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->payload, first->payload);
    EXPECT_EQ(sdk.requestsTo("getMessage").size(), 1u);
    EXPECT_FALSE(IsInAppMessageVisible());
    sdk.backend.replace("getMessage", R"({"resultCode":-10002})");
    // A waiting message would answer the call without the server, so the queue is emptied to let
    // the failing reply through.
    mtxUserInfo->m_Messages.clear();
    std::optional<SdkEvent> const failed = sdk.answer(GetMessage(1, false));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->eventId, MTXEvent::MessageFailed);
    // A failure carries only the server's code, as text and not as a dictionary.
    EXPECT_EQ(failed->payload, Value("-10002"));
}

TEST(MessageRequests, RepliesBecomeTheirEvents) {
    // The scripted reply, the call that fetches it, and the event with its payload check. Each
    // case runs on an SDK of its own.
    struct Case {
        char const* name;
        char const* endpoint;
        char const* reply;
        std::function<int()> call;
        int event;
        std::function<void(Value const&)> check;
    };
    // The failure event depends on the call: logo and template requests have their own, whereas
    // code -5 on registration messages ends in the general failure. A template reply without
    // resultCode, or with a message that is no text, fails as well.
    Case const cases[] = {
        {"two logo messages of one type", "getLogoMessages",
         R"({"resultCode":0,"logoMessages":[{"messageId":1,"messageType":"a","title":"old"},
             {"messageId":2,"messageType":"a","title":"new"},{"messageId":3,"messageType":"b"}]})",
         [] { return GetLogoMessagesPrivate("a,b"); }, MTXEvent::LogoMessagesReady,
         [](Value const& payload) {
             EXPECT_EQ(*payload.find("resultCode"), Value("0"));
             Value const& byType = *payload.find("logoMessagesData");
             // Three messages give two entries, because the dictionary is keyed by type. Of the
             // two with type "a", the later one, titled "new", stays.
             ASSERT_EQ(byType.asDictionary()->size(), 2u);
             EXPECT_EQ(*byType.find("a")->find("m_title"), Value("new"));
         }},
        {"logo messages failing", "getLogoMessages", R"({"resultCode":-10003})",
         [] { return GetLogoMessagesPrivate("a"); }, MTXEvent::LogoMessagesFailed,
         [](Value const& payload) { EXPECT_EQ(*payload.find("errorCode"), Value("-10003")); }},
        {"a template", "getMessageFromTemplate", R"({"resultCode":0,"message":"Hello"})",
         [] {
             Value values = Value::dictionary();
             values.set("NAME", "Ann");
             return GetMessageTemplate(std::string("greet"), values);
         },
         MTXEvent::MessageFromTemplate,
         [](Value const& payload) { EXPECT_EQ(*payload.find("message"), Value("Hello")); }},
        {"a template reply without resultCode", "getMessageFromTemplate", R"({"message":"Hello"})",
         [] { return GetMessageTemplate(std::nullopt, Value()); },
         MTXEvent::MessageFromTemplateFailed,
         [](Value const& payload) { EXPECT_NE(payload.find("errorCode"), nullptr); }},
        {"a template message of the wrong kind", "getMessageFromTemplate",
         R"({"resultCode":0,"message":["x"]})",
         [] { return GetMessageTemplate(std::nullopt, Value()); },
         MTXEvent::MessageFromTemplateFailed, [](Value const&) {}},
        {"registration messages", "getRegistrationMessages",
         R"({"resultCode":0,"registrationMessages":[{"messageId":4,"type":10,"title":"Hi"}]})",
         [] { return GetRegistrationMessages(",,10,11"); }, MTXEvent::RegistrationMessages,
         [](Value const& payload) {
             Value const& list = *payload.find("registrationMessagesData");
             ASSERT_EQ(list.asArray()->size(), 1u);
             // The type was the number 10 in the reply and is text in the payload.
             EXPECT_EQ(*(*list.asArray())[0].find("m_type"), Value("10"));
         }},
        {"registration messages failing in general", "getRegistrationMessages",
         R"({"resultCode":-5})", [] { return GetRegistrationMessages("10"); },
         MTXEvent::GenericFailure,
         [](Value const& payload) { EXPECT_EQ(*payload.find("errorCode"), Value("-5")); }},
        {"the service-disabled message", "getRegistrationMessages",
         R"({"resultCode":0,"registrationMessages":[{"type":13,"message":"Off"}]})",
         [] { return GetCorvidDisabledMessagePrivate(); }, MTXEvent::ServiceDisabledMessage,
         [](Value const& payload) {
             // Uses the same endpoint and the same list as the registration messages, but arrives
             // as an event of its own.
             EXPECT_EQ(payload.find("registrationMessagesData")->asArray()->size(), 1u);
         }},
        {"optional fields", "getOptionalRegistrationFields",
         R"({"resultCode":0,"optionalRegistrationFields":[{"fieldId":1,"fieldType":3},"x"]})",
         [] { return GetOptionalRegistrationFields("2"); }, MTXEvent::OptionalRegistrationFields,
         [](Value const& payload) {
             // The reply's second entry is a bare text and no field description. It does not fail
             // the reply, and the list still has two entries.
             EXPECT_EQ(payload.find("optionalRegistrationFieldsData")->asArray()->size(), 2u);
         }},
        {"optional fields failing", "getOptionalRegistrationFields", R"({"resultCode":-10009})",
         [] { return GetOptionalRegistrationFields("2"); },
         MTXEvent::OptionalRegistrationFieldsFailed, [](Value const&) {}},
    };
    for (Case const& c : cases) {
        MessageSdk sdk;
        sdk.backend.replace(c.endpoint, c.reply);
        int const id = c.call();
        std::optional<SdkEvent> const answer = sdk.answer(id);
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->eventId, c.event) << c.name;
        c.check(answer->payload);
    }
}

TEST(MessageRequests, QueriesAndBodiesCarryTheCallersValues) {
    MessageSdk sdk;
    SetLanguage(std::string("it"));
    // The leading comma must not reach the server: ",10,11" is sent as "10,11".
    sdk.answer(GetRegistrationMessages(",10,11"));
    testsupport::PeerRequest const registration = sdk.requestsTo("getRegistrationMessages").back();
    EXPECT_EQ(registration.queryValue("type"), "10,11");
    EXPECT_EQ(registration.queryValue("language"), "it");
    EXPECT_EQ(registration.queryValue("sellId"), "4101");
    sdk.answer(GetCorvidDisabledMessagePrivate());
    EXPECT_EQ(sdk.requestsTo("getRegistrationMessages").back().queryValue("type"), "13");
    // The & and = belong to the value and have to be escaped in the URL. Otherwise x would arrive
    // as a parameter of its own and screenType as just "1".
    sdk.answer(GetOptionalRegistrationFields("1&x=2"));
    EXPECT_EQ(sdk.requestsTo("getOptionalRegistrationFields").back().queryValue("screenType"),
              "1&x=2");
    Value values = Value::dictionary();
    values.set("NAME", "Ann");
    sdk.answer(GetMessageTemplate(std::string("greet"), values));
    nlohmann::json const body =
        nlohmann::json::parse(sdk.requestsTo("getMessageFromTemplate").back().body);
    EXPECT_EQ(body["clientApiVersion"], "1.0.2");
    // Ids travel as text in the body, not as numbers.
    EXPECT_EQ(body["hwId"], "7001");
    EXPECT_EQ(body["sellId"], "4101");
    EXPECT_EQ(body["templateTypeCode"], "greet");
    EXPECT_EQ(body["language"], "it");
    // The dictionary of values becomes a list of name and value pairs.
    EXPECT_EQ(body["overrideValues"], nlohmann::json::parse(R"([{"name":"NAME","value":"Ann"}])"));
}

// What the social network's fake client was asked to publish: "dialog:<text>:<target or own>"
// or "direct:<text>".
std::vector<std::string> publishedPosts(testsupport::FakeSocialNetworkClient const& client) {
    // Dialogs are listed before direct posts, whatever their order in time. The table expects at
    // most one post in a case, so this does not matter there.
    std::vector<std::string> posts;
    for (testsupport::SocialRequestRecord const& dialog : client.dialogs)
        posts.push_back("dialog:" + testsupport::textAt(dialog.params, "attachment") + ":" +
                        (dialog.params.find("target_id")
                             ? testsupport::textAt(dialog.params, "target_id")
                             : std::string("own")));
    for (testsupport::SocialRequestRecord const& request : client.requests) {
        // The client sends other requests too, and only the publishing ones count as posts.
        if (request.method == "stream.publish")
            posts.push_back("direct:" + testsupport::textAt(request.params, "attachment"));
    }
    return posts;
}

TEST(WallPost, TheServersTextIsPublishedThroughTheAgent) {
    struct Case {
        char const* name;
        std::optional<std::string> friendId;
        bool agent;
        bool permission;
        bool dialog;
        char const* reply;
        std::vector<std::string> posts;
        int event;
    };
    char const* const posted = R"({"resultCode":0,"message":"Hi"})";
    // A direct post needs the own wall, the permission and no wish for a dialog. If one of these
    // is missing, the dialog is used, so a friend's wall gets one despite the permission. Result
    // code 3 or none at all ends in the failure event with nothing published.
    Case const cases[] = {
        {"a friend's wall",
         std::string("1001"),
         true,
         true,
         false,
         posted,
         {"dialog:Hi:1001"},
         MTXEvent::WallPostPublished},
        {"own wall with permission",
         std::nullopt,
         true,
         true,
         false,
         posted,
         {"direct:Hi"},
         MTXEvent::WallPostPublished},
        {"own wall, dialog wanted",
         std::nullopt,
         true,
         true,
         true,
         posted,
         {"dialog:Hi:own"},
         MTXEvent::WallPostPublished},
        {"own wall without permission",
         std::nullopt,
         true,
         false,
         false,
         posted,
         {"dialog:Hi:own"},
         MTXEvent::WallPostPublished},
        {"no agent", std::string("1001"), false, true, false, posted, {}, MTXEvent::WallPostFailed},
        {"result code 3",
         std::string("1001"),
         true,
         true,
         false,
         R"({"resultCode":3})",
         {},
         MTXEvent::WallPostFailed},
        {"no result code",
         std::string("1001"),
         true,
         true,
         false,
         R"({"message":"Hi"})",
         {},
         MTXEvent::WallPostFailed},
    };
    for (Case const& c : cases) {
        MessageSdk sdk;
        testsupport::SocialNetworkTables tables;
        tables.permissions["publish_stream"] = c.permission;
        // A fresh folder for each case keeps a login stored by one from being found by the next.
        testsupport::TempDir keychain;
        testsupport::SocialNetworkClients clients(
            tables, [] { return TrackingWallClock(); }, keychain.file("Keychain"));
        // The social info is shared by the whole process. It is reset before the case and again at
        // its end, so no agent is carried over.
        resetSocialInfo();
        if (c.agent) {
            socialInfo().initSocial("4711");
            // The login is complete only once the fake client has answered its requests, hence the
            // next line before the connection is checked.
            socialInfo().mFacebookAgent->fbLogin();
            clients.client()->answerAll();
            ASSERT_TRUE(socialInfo().isConnected()) << c.name;
        }
        // A global switch, put back to false at the end of every case.
        sdk::showDialog = c.dialog;
        sdk.backend.replace("getMessageFromTemplate", c.reply);
        int const id = PublishStreamPostFriend(c.friendId, std::string("brag"), Value());
        std::optional<SdkEvent> answer;
        // The fake network answers only when told to. It is prompted in every round because the
        // success event comes after the network's own answer. The plain answer() helper would not
        // do that.
        sdk.tickUntil([&] {
            if (clients.client())
                clients.client()->answerAll();
            std::vector<SdkEvent> const events = sdk.recorder.forRequest(id);
            if (!events.empty())
                answer = events.front();
            return answer.has_value();
        });
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->eventId, c.event) << c.name;
        // Without an agent there may be no client at all; this then counts as no posts.
        EXPECT_EQ(clients.client() ? publishedPosts(*clients.client()) : std::vector<std::string>(),
                  c.posts)
            << c.name;
        // Checked in the case without an agent too, so the text is fetched from the server before
        // the missing agent makes the post fail.
        nlohmann::json const body =
            nlohmann::json::parse(sdk.requestsTo("getMessageFromTemplate").back().body);
        // No values: the list is left out of a wall post's body.
        EXPECT_FALSE(body.contains("overrideValues")) << c.name;
        sdk::showDialog = false;
        resetSocialInfo();
    }
}

TEST(MessageRequests, TheClientWrappersGiveTheAnswerToTheirClient) {
    struct Case {
        char const* name;
        std::function<int(int client)> call;
    };
    Case const cases[] = {
        {"banner", [](int client) { return SBGetBanner(1, client); }},
        {"tickers", [](int client) { return SBGetTickers(1, 5, client); }},
        {"message", [](int client) { return SBGetMessage(1, false, client); }},
        {"template",
         [](int client) { return SBGetMessageTemplate(std::string("t"), Value(), client); }},
        {"registration messages",
         [](int client) { return SBGetRegistrationMessages("10", client); }},
        {"optional fields",
         [](int client) { return SBGetOptionalRegistrationFields("1", client); }},
        {"global logo message", [](int client) { return SBGetGlobalLogoMessage(client); }},
        {"wall post refused",
         [](int client) {
             return SBPublishStreamPostFriend(std::string("f"), std::string("t"), Value(), client);
         }},
    };
    // One SDK serves all the cases; the answers are kept apart by their request ids.
    MessageSdk sdk;
    // The recorder has to be registered for this client, or events addressed to it would not be
    // seen.
    sdk.recorder.registerClient(MTXClient::RegistrationScreens);
    // The wall post answers only when refused (its success comes from the social network).
    sdk.backend.replace("getMessageFromTemplate", R"({"resultCode":3})");
    for (Case const& c : cases) {
        int const id = c.call(MTXClient::RegistrationScreens);
        std::optional<SdkEvent> const answer = sdk.answer(id);
        ASSERT_TRUE(answer) << c.name;
        // The wrapper's client must come back with the event, also for the answers that are
        // failures.
        EXPECT_EQ(answer->client, MTXClient::RegistrationScreens) << c.name;
    }
    // The whole name decides: "corvid_logo_message" begins the same way and is still not global,
    // and neither is a missing type.
    EXPECT_TRUE(SBIsGlobalMessageType(std::string("corvid_logo_dynamic")));
    EXPECT_FALSE(SBIsGlobalMessageType(std::nullopt));
    EXPECT_FALSE(SBIsGlobalMessageType(std::string("corvid_logo_message")));
}

TEST(MessageRequests, TheLocalStatusRequestAnswersTheSellId) {
    MessageSdk sdk;
    int const id = mtxController->getNextRequestId();
    // Queued straight at the controller. Type 12 causes no traffic, so the answer, the sell id as
    // text, has to come from the SDK's own data.
    mtxController->addState(12, id);
    std::optional<SdkEvent> const answer = sdk.answer(id);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->eventId, MTXEvent::LocalRequestDone);
    EXPECT_EQ(answer->payload, Value("4101"));
}

// An account module with the given signed-in user, or none.
class UserModule : public sdk::AccountModule {
public:
    // Installs itself, with the user already in place, and the destructor takes it out again. The
    // module is therefore active exactly as long as the object lives.
    explicit UserModule(std::optional<SocialUser> signedIn) : user(std::move(signedIn)) {
        sdk::installAccountModule(this);
    }
    ~UserModule() override { sdk::installAccountModule(nullptr); }
    void start() override {}
    // Refuses every call as not started; the tests need this module only for currentUser.
    int call(std::string const&, Value const&) override { return sdk::kModuleNotStarted; }
    int logOut() override { return 0; }
    std::string authTokenString() const override { return std::string(); }
    std::optional<SocialUser> currentUser() const override { return user; }
    std::optional<SocialUser> user;
};

std::string textOf(Value const* value) {
    return value ? value->toText().value_or("<other>") : std::string("<none>");
}

TEST(LogoMessages, TheGlobalMessageNamesThePlayerAndTheGameUnlessGivenValues) {
    struct Case {
        char const* name;
        std::optional<std::string> displayName;  // none: nobody signed in
        Value gameNames;
        Value given;
        char const* wantName;
        char const* wantGame;
    };
    Value const named(Value::Dictionary{{"en", Value("Skyvault")}});
    Value const unnamed(Value::Dictionary{{"en", Value("")}});
    Value const given(Value::Dictionary{{"%DISPLAYNAME%", Value("Zoe")}});
    // An empty name counts as none and falls back to "Player" or "Game". Values given by the
    // caller replace the defaults as a whole and are not merged: with only the display name given,
    // the game name is missing.
    Case const cases[] = {
        {"signed in", std::string("Ana"), named, Value(), "Ana", "Skyvault"},
        {"no display name", std::string(""), named, Value(), "Player", "Skyvault"},
        {"nobody signed in", std::nullopt, Value(), Value(), "Player", "Game"},
        {"an empty game name", std::string("Ana"), unnamed, Value(), "Ana", "Game"},
        {"values given", std::string("Ana"), named, given, "Zoe", "<none>"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SdkStartup sdk;
        CheckMTXController();
        testsupport::writeLanguageFile(sdk.folders.bundle().path(), "English Text",
                                       {{"TESSEL_LOGO_PLAYER_STR", "Player"}});
        // The file was written after the SDK's start, so the texts have to be loaded again before
        // "Player" can be found.
        testsupport::reloadSharedTexts();
        // Records the start of this chain with its inputs, which is all the test looks at.
        testsupport::RecordingChains chains({"CRGetLogoMessages"});
        std::optional<SocialUser> user;
        if (c.displayName) {
            // Creates the user even for an empty display name, so "signed in without a name" stays
            // different from "nobody signed in".
            user.emplace();
            user->displayname = *c.displayName;
        }
        UserModule module(user);
        SetGameName(c.gameNames);
        int const id = GetGlobalLogoMessage(c.given);
        // Exactly one start is required before the first entry is read.
        ASSERT_EQ(chains.started.size(), 1u);
        ChainStart const& start = chains.started[0];
        EXPECT_EQ(start.requestId, id);
        EXPECT_EQ(textOf(start.inputs.find("messageType")), "corvid_logo_dynamic");
        Value const* values = start.inputs.find("replacements");
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(textOf(values->find("%DISPLAYNAME%")), c.wantName);
        EXPECT_EQ(textOf(values->find("%GAMENAME%")), c.wantGame);
        // The game name is global and would otherwise reach later tests.
        SetGameName(Value());
    }
}

TEST(LogoMessages, ATriggerWrapsEveryKeyInPercentSignsAndAnswersMinusOne) {
    struct Case {
        char const* name;
        Value values;
        Value want;
    };
    // Missing values stay missing and do not become an empty dictionary. Only the keys are
    // wrapped: the score stays the number 7.
    Case const cases[] = {
        {"no values", Value(), Value()},
        {"two values",
         Value(Value::Dictionary{{"NAME", Value("Ana")}, {"SCORE", Value(int64_t{7})}}),
         Value(Value::Dictionary{{"%NAME%", Value("Ana")}, {"%SCORE%", Value(int64_t{7})}})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::RecordingRootInstalled ui;
        // The root is made on first need, with the game window.
        EXPECT_EQ(TriggerCorvidMessage("skyvault_logo_Welcome", c.values), -1);
        ASSERT_NE(ui.root, nullptr);
        // The order matters: the root is given its window before the message is triggered on it.
        EXPECT_EQ(ui.calls, (std::vector<std::string>{"setGameWindow none",
                                                      "triggerLogoMessage skyvault_logo_Welcome"}));
        EXPECT_EQ(ui.root->overrideValues, c.want);
    }
}

TEST(LogoMessages, TheShownGlobalMessageIsRecordedAndNoneRecordsZero) {
    struct Case {
        char const* name;
        std::map<std::string, LogoMessage> cached;
        int want;
    };
    LogoMessage global;
    global.m_messageType = "corvid_logo_dynamic";
    global.m_messageId = 42;
    // Copied from the global message, so only the type and the id differ, and the type alone can
    // decide which one is recorded.
    LogoMessage game = global;
    game.m_messageType = "skyvault_logo_Welcome";
    game.m_messageId = 9;
    Case const cases[] = {
        {"the global message",
         {{"corvid_logo_dynamic", global}, {"skyvault_logo_Welcome", game}},
         42},
        {"only a game message", {{"skyvault_logo_Welcome", game}}, 0},
        {"none", {}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The cache is local to the case and installed by address. It has to be uninstalled at the
        // end of the loop body, before it is destroyed.
        QKMTX_TESSELData cache;
        installTesselData(&cache);
        // A message recorded before is forgotten when the cache has none now.
        cache.updateGlobalLogoMessages({{"corvid_logo_dynamic", global}}, "en");
        // Leaves 42 recorded first. The 0 expected in the last two cases therefore proves that an
        // old id is overwritten, not that nothing was ever set.
        SBSetGlobalLogoMessageDisplayed();
        // Replaces what is cached before the second recording. A game message alone, with id 9,
        // must not be taken for the global one.
        cache.updateGlobalLogoMessages(c.cached, "en");
        SetGlobalLogoMessageDisplayed();
        EXPECT_EQ(cache.lastGlobalLogoMessageId(), c.want);
        installTesselData(nullptr);
    }
}

}  // namespace
