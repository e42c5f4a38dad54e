// The sign-in family's chains against the backend and account fakes on the hand-moved clock:
// the account token's renewal (one retry, then a log-out; no event when it works), the
// password change that stands whatever the new sign-in does, and the sign-ins. Every path
// ends with one completion event, and no password or token reaches the log or a payload.
#include "peers/AccountFake.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/WholeFile.h"
#include "platform/net/HttpTransport.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/requests/AuthTokenRenewer.h"
#include "sdk/requests/ChainFactory.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/requests/SignInChains.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/FakeSocialNetwork.h"
#include "support/SocialSdk.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using peers::AccountFake;
using platform::Value;
using testsupport::eventIds;
using testsupport::Knobs;
using testsupport::SdkEvent;
using testsupport::textAt;

// The leak checks look for these passwords as plain substrings of the payloads and the captured
// log, so each must be a text that nothing else in a run can contain.
constexpr char OWN_PASSWORD[] = "Own-Pass-93";
constexpr char NEW_PASSWORD[] = "New-Pass-47";
// The key the leaderboard fake hands out from the stage's start. The encrypted-token test searches
// for it as a secret, and the key renewal test compares the session's stored key with it.
constexpr char SESSION_KEY[] = "5e55105eeded";

// Walks the value depth first and adds one "value01/value02" text for each dictionary whose
// eventType matches. The type is compared as text, so 80054 is looked for as "80054". An event
// with an empty second value keeps its slash, which is why the tests expect texts such as
// "Manual/".
void trackedIn(Value const& value, int eventType, std::vector<std::string>& values) {
    if (value.find("eventType") && textAt(value, "eventType") == std::to_string(eventType)) {
        values.push_back(textAt(value, "eventValue01") + "/" + textAt(value, "eventValue02"));
        // A matching event is taken whole: its own entries are not searched, so one event can't be
        // counted twice.
        return;
    }
    // The tracking data nests events in lists and dictionaries, so both kinds are descended into.
    // A plain value that is neither ends the recursion.
    if (Value::Array const* items = value.asArray()) {
        for (Value const& item : *items)
            trackedIn(item, eventType, values);
    }
    if (Value::Dictionary const* entries = value.asDictionary()) {
        for (auto const& [key, item] : *entries)
            trackedIn(item, eventType, values);
    }
}

// The tracking events of the type, held or already moved to the tracking table.
std::vector<std::string> tracked(int eventType, testsupport::FakeTracking const* moved = nullptr) {
    std::vector<std::string> values;
    // Moved events come first, then those still held, so the result covers an event on either side
    // of the move. Without the table only the held ones are seen, which is enough for a test that
    // does not run long after the event.
    if (moved) {
        for (Value const& events : moved->inserted)
            trackedIn(events, eventType, values);
    }
    trackedIn(mtxUserInfo->m_TrackingData, eventType, values);
    return values;
}

// A user-server reply of 200 with this JSON body.
Knobs jsonReply(std::string const& body) {
    // The whole reply is written out by hand, status line included, so the body can carry fields
    // of a wrong kind. Content-Length is the body's size in bytes and must match it, or the client
    // would cut the reply short or wait for more.
    Knobs knobs;
    knobs.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return knobs;
}

// An HTTP failure rather than an answer. In the sign-in cases it ends in GenericFailure with no
// stage named, whereas a refusal() of the same step ends in the chain's own error event with its
// stage.
Knobs failingStatus() {
    Knobs knobs;
    knobs.status = 503;
    return knobs;
}

// Everything a payload says, flattened to text, for the secret checks.
void collectTexts(Value const& value, std::string& out) {
    // Each text and each key ends with a newline, so two neighbouring values can't run together
    // into something that looks like a secret.
    if (std::optional<std::string> text = value.toText())
        out += *text + "\n";
    if (Value::Array const* items = value.asArray()) {
        for (Value const& item : *items)
            collectTexts(item, out);
    }
    // Keys are collected as well as values, so a secret used as a dictionary key is found too.
    if (Value::Dictionary const* entries = value.asDictionary()) {
        for (auto const& [key, item] : *entries) {
            out += key + "\n";
            collectTexts(item, out);
        }
    }
}

// The SDK on the fake backend with the account fake's servers; the player's account sits on
// the SDK's backend id with a known password.
struct SignInStage {
    // The order matters here. The account fake must be running before its addresses can be asked
    // for, and the addresses and the session key must be in place before MTXTESSEL_Start. On a
    // failed start the rest is skipped, and each test stops at its check of started.
    SignInStage() {
        started = accounts->start();
        if (!started)
            return;
        // The default settings are taken and only the two server addresses are replaced, so the
        // friends and avatar services resolve to the account fake.
        Value info = testsupport::SdkStartup::defaultInfo();
        info.set("TesselFriendsServer", accounts->friends().url(""));
        info.set("TesselAvatarServer", accounts->avatar().url(""));
        sdk.writeInfo(info);
        // The id the SDK already has at its start becomes the account's id. Tests that change
        // m_QKUID afterwards thus create a previous id different from the account's.
        backendId = mtxUserInfo->m_QKUID;
        own = accounts->addAccount(
            {0, backendId, "me@example.com", OWN_PASSWORD, "me_runs", "Me Runs", ""});
        // The leaderboard fake knows neither the account's nor the device's sign-in by the
        // backend id: its session key is scripted.
        scriptSessionKey(SESSION_KEY);
        MTXTESSEL_Start();
    }

    // The leaderboard service hands out this key, with this lifetime, from now on.
    void scriptSessionKey(std::string const& key, int seconds = 3600) {
        sdk.answerXml("token", "<Token><sessionKey>" + key + "</sessionKey><expirationDate>" +
                                   peers::LeaderboardFake::lifetimeText(seconds) +
                                   "</expirationDate></Token>");
    }

    // Moves the clock on and runs what fell due, without the SDK's tick.
    void advanceSeconds(int64_t seconds) {
        // The product is computed in 64 bits: the 3539 seconds of the renewal test make
        // 3,539,000,000 microseconds, more than a 32-bit int holds.
        sdk.clock.advance(platform::Microseconds(seconds * 1'000'000));
        sdk.loop.runPending();
    }

    // Counts the leaderboard requests whose path ends in "/token". The length is checked first
    // because size() - 6 on a shorter path would wrap round to a huge position and compare would
    // throw.
    size_t sessionKeyRequests() const {
        size_t count = 0;
        for (testsupport::PeerRequest const& request : sdk.leaderboard.requests()) {
            if (request.path.size() >= 6 &&
                request.path.compare(request.path.size() - 6, 6, "/token") == 0)
                ++count;
        }
        return count;
    }
    // Members are destroyed in reverse order, which would take the SDK down before the account
    // fake. The reset turns that round: the account fake goes while the backend and the clock it
    // was built on still exist.
    ~SignInStage() { accounts.reset(); }

    // Ticks until the request has its event, and past the next completion pass.
    std::vector<SdkEvent> answerTo(int requestId) {
        // The check is not fatal. A request refused with a negative id is reported here, and the
        // test goes on to its own check of the events. The result may be empty, so callers compare
        // the event ids before they use a payload.
        EXPECT_GE(requestId, 0);
        sdk.settle(requestId);
        return sdk.eventsOf(requestId);
    }

    // The state a successful sign-in leaves, set by hand: the account's tokens, the module
    // signed in, the cache holding the encrypted token and the own record.
    std::string signInByHand() {
        // Signs in at the server first, then fills in the globals and the cache, and fetches the
        // auth token last. The events this produces carry the auth token itself, so a test that
        // checks payloads for secrets takes its first event index after this call.
        encryptedToken = accounts->encryptedTokenOf(own);
        std::vector<SdkEvent> const signedIn =
            answerTo(MTXTESSEL_AuthenticateTesselUser(backendId, encryptedToken));
        EXPECT_EQ(eventIds(signedIn), std::vector<int>{MTXEvent::AccountSignInDone});
        // These two globals are set directly because the request above is a single exchange and
        // not the sign-in chain that would set them.
        g_LoggedIn = true;
        g_UserInfo.quarryId = own;
        // The own record in the cache. It holds the account id as text while g_UserInfo holds it
        // as a number; both must name the same account, as must the backend id set below.
        SocialUser me;
        me.quarryId = std::to_string(own);
        me.qkmobileUserId = backendId;
        me.email = std::string("me@example.com");
        tesselData().updateBasicUserInfoWithSocialUsers({me});
        tesselData().setQkMobileID(backendId);
        tesselData().setEncryptedToken(encryptedToken);
        std::vector<SdkEvent> const token =
            answerTo(MTXTESSEL_GetAuthToken(backendId, encryptedToken));
        std::string const authToken = token.empty() ? "" : textAt(token[0].payload, "authToken");
        MTXTESSEL_SetAuthTokenString(authToken);
        // Keeps the token without its prefix. The sizeof counts the terminating zero, hence the
        // minus one. The minimum covers an empty token: substr throws when it starts past the end,
        // while here it starts at 0 and gives an empty bareToken, which the renewal test rejects.
        bareToken =
            authToken.substr(std::min(authToken.size(), sizeof AccountFake::AUTH_TOKEN_PREFIX - 1));
        return authToken;
    }

    // Every payload a client received from the event index on, as text.
    std::string allPayloads(size_t from = 0) const {
        // Takes the events of every client and every request id, not just the one under test, so a
        // secret sent under another id is found as well.
        std::string out;
        for (size_t i = from; i < sdk.recorder.events.size(); ++i)
            collectTexts(sdk.recorder.events[i].payload, out);
        return out;
    }

    // This member must stay above sdk. The SDK's initializer below fills it while the stage is
    // being built; declared after sdk it would be initialized later, and the fake just made would
    // be lost.
    std::unique_ptr<AccountFake> accounts;
    // The SDK calls this during its startup, when its backend and clock exist, and the account
    // fake is built on both. It therefore shares the hand-moved clock, which is what lets a
    // token's lifetime run out by moving that clock.
    testsupport::SocialSdk sdk{[this](testsupport::SdkStartup& startup) {
        accounts = std::make_unique<AccountFake>(startup.backend, startup.clock);
    }};
    bool started = false;
    std::string backendId;
    uint64_t own = 0;
    std::string encryptedToken;
    std::string bareToken;
};

// The events under request id -1 that a renewal could send.
std::vector<int> renewalEvents(SignInStage const& stage) {
    // The success event is collected too, so an empty result proves that a working renewal said
    // nothing, and not merely that it did not fail.
    std::vector<int> ids;
    for (SdkEvent const& event : stage.sdk.recorder.events) {
        if (event.requestId == -1 && (event.eventId == MTXEvent::AuthTokenRenewed ||
                                      event.eventId == MTXEvent::AuthTokenRenewFailed ||
                                      event.eventId == MTXEvent::GenericFailure))
            ids.push_back(event.eventId);
    }
    return ids;
}

// Signs in by hand, sets the reply to token requests, then moves the clock to the renewal. One
// failure is followed by one retry. When that works the only traces are a new token, a new stamp
// and a running timer; when it fails the player is logged out and a single event is sent under
// request id -1.
TEST(SignInChains, TheTokenRenewalRetriesOnceThenLogsOutAndIsSilentWhenItWorks) {
    struct Case {
        char const* name;
        Knobs knobs;
        // How many token requests fail before the knobs are cleared (2: all of them).
        int failures;
        bool renewed;
        // Expected under request id -1, in order. It is empty whenever the renewal works in the
        // end, even after a first failure.
        std::vector<int> events;
    };
    Case const cases[] = {
        {"works at once", Knobs{}, 0, true, {}},
        {"one transport failure, then the retry works", failingStatus(), 1, true, {}},
        {"one refusal, then the retry works",
         jsonReply(R"({"resultCode":"-20001","message":"bad token"})"),
         1,
         true,
         {}},
        {"two transport failures log out",
         failingStatus(),
         2,
         false,
         {MTXEvent::AuthTokenRenewFailed}},
        {"a token reply without a token is a failure",
         jsonReply(R"({"resultCode":"0"})"),
         2,
         false,
         {MTXEvent::AuthTokenRenewFailed}},
        {"a token of another kind is a failure",
         jsonReply(R"({"resultCode":"0","authToken":{"x":1}})"),
         2,
         false,
         {MTXEvent::AuthTokenRenewFailed}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture begins before the stage exists and is read only after the stage is gone, so
        // what the SDK logs while it starts and shuts down is searched too.
        testing::internal::CaptureStderr();
        std::vector<std::string> secrets;
        {
            SignInStage stage;
            ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
            // With debug output on, the search of the log also covers the lines that are otherwise
            // held back.
            sdk::SetDebugEnabled(true);
            stage.signInByHand();
            size_t const firstEvent = stage.sdk.recorder.events.size();
            // The stamp of the token fetched by hand. A renewal shows itself by a later stamp,
            // since the token text alone need not tell whether it was replaced.
            std::optional<platform::TimePoint> const stamped =
                MTXTESSEL_GetAutoTokenLastUpdateDate();
            ASSERT_TRUE(stamped);
            ASSERT_FALSE(stage.bareToken.empty());
            // The token is searched for without its prefix, which finds it whether it leaked whole
            // or with the prefix cut off.
            secrets = {stage.encryptedToken, stage.bareToken};
            // Signing in by hand has already asked for a token, so the renewal's requests are
            // counted from here.
            size_t const asked = stage.sdk.requestsTo("getAuthToken").size();
            stage.accounts->setKnobs("getAuthToken", c.knobs);

            // The renewal timer fires a minute before the token lapses.
            MTXTESSEL_ResetRenewAuthTokenTimer();
            stage.sdk.clock.advance(std::chrono::seconds(AccountFake::AUTH_TOKEN_LIFETIME - 60));
            // The knobs may change only between the two attempts. Cleared before the first request
            // arrives, there would be no failure to retry; left in place, the retry would fail as
            // well.
            if (c.failures == 1) {
                ASSERT_TRUE(stage.sdk.tickUntil(
                    [&] { return stage.sdk.requestsTo("getAuthToken").size() > asked; }));
                stage.accounts->setKnobs("getAuthToken", Knobs{});
            }
            // Waits for all three signs of the end: the number of requests, the later stamp and
            // the sign-in counter back at rest. With one earlier request and one failure the count
            // must reach 1 + 1 + 1 = 3.
            if (c.renewed) {
                ASSERT_TRUE(stage.sdk.tickUntil([&] {
                    return stage.sdk.requestsTo("getAuthToken").size() ==
                               asked + 1 + size_t(c.failures) &&
                           *MTXTESSEL_GetAutoTokenLastUpdateDate() > *stamped && !IsLoggingIn();
                }));
            }
            // The two negations compare the signed-in state with the expected one. A renewal that
            // works meets this at once; one that fails needs the log-out and its event first.
            ASSERT_TRUE(stage.sdk.tickUntil([&] {
                return !c.renewed == !MTXTESSEL_IsLoggedIn() &&
                       renewalEvents(stage).size() >= c.events.size();
            }));
            int ticks = 0;
            // The condition stays false for forty calls, so this only lets time pass. A third
            // request, a second event or a late log-out would have appeared by the checks that
            // follow. The result is not used.
            stage.sdk.tickUntil([&] { return ++ticks > 40; });

            // A working renewal takes one request plus one for each failure, so 1 or 2. A failing
            // one stops at 2: there is no second retry.
            EXPECT_EQ(stage.sdk.requestsTo("getAuthToken").size() - asked,
                      c.renewed ? size_t(c.failures) + 1 : 2u);
            EXPECT_EQ(renewalEvents(stage), c.events);
            EXPECT_EQ(MTXTESSEL_IsLoggedIn(), c.renewed);
            if (c.renewed) {
                ASSERT_TRUE(MTXTESSEL_GetAuthTokenString());
                // A search backwards from position 0 can match only at the start, so this checks
                // that the token begins with the prefix.
                EXPECT_EQ(MTXTESSEL_GetAuthTokenString()->rfind(AccountFake::AUTH_TOKEN_PREFIX, 0),
                          0u);
                // A successful renewal must leave the timer armed, or the new token would lapse
                // without another attempt.
                EXPECT_TRUE(g_AuthTokenRenewer && g_AuthTokenRenewer->isTimerRunning());
                EXPECT_TRUE(tracked(80054, &stage.sdk.tracking).empty());
            } else {
                // The log-out is tracked with the same text in every failing row, including those
                // where the server did answer but gave no usable token.
                EXPECT_EQ(tracked(80054, &stage.sdk.tracking),
                          std::vector<std::string>{"Automatic/No Data Connection"});
                EXPECT_FALSE(MTXTESSEL_GetAuthTokenString());
            }
            std::string const payloads = stage.allPayloads(firstEvent);
            for (std::string const& secret : secrets)
                EXPECT_EQ(payloads.find(secret), std::string::npos) << secret;
        }
        std::string const output = testing::internal::GetCapturedStderr();
        for (std::string const& secret : secrets)
            EXPECT_EQ(output.find(secret), std::string::npos) << "a secret in the log";
    }
}

// The change and the sign-in after it are separate exchanges, and the reported result follows the
// first. So a failing new sign-in still gives PasswordChanged. A last sign-in with the new
// password then shows which password the server really holds.
TEST(SignInChains, APasswordChangeStandsWhateverTheNewSignInDoes) {
    struct Case {
        char const* name;
        Knobs changeKnobs;
        Knobs signInKnobs;
        int event;
        char const* errorCode;
        // Whether the server holds the new password in the end. This is not the same as a success
        // event: in the lost-reply row the event is GenericFailure and this is true.
        bool changed;
    };
    Case const cases[] = {
        {"changed and signed in again", Knobs{}, Knobs{}, MTXEvent::PasswordChanged, nullptr, true},
        {"changed, the new sign-in fails", Knobs{}, failingStatus(), MTXEvent::PasswordChanged,
         nullptr, true},
        {"refused",
         [] {
             Knobs knobs;
             knobs.error = testsupport::PeerError{AccountFake::PASSWORD_RESTRICTIONS, "weak", ""};
             return knobs;
         }(),
         Knobs{}, MTXEvent::PasswordChangeFailed, "-20060", false},
        // The server took the new password; only its reply was lost.
        {"the reply fails", failingStatus(), Knobs{}, MTXEvent::GenericFailure, nullptr, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        std::vector<std::string> secrets = {NEW_PASSWORD, OWN_PASSWORD};
        {
            SignInStage stage;
            ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
            sdk::SetDebugEnabled(true);
            stage.signInByHand();
            secrets.push_back(stage.bareToken);
            size_t const firstEvent = stage.sdk.recorder.events.size();
            // The knobs are set only after the sign-in by hand, which uses authenticateUser itself
            // and would otherwise fail in the row that makes that endpoint fail.
            stage.accounts->setKnobs("changeUserPassword", c.changeKnobs);
            stage.accounts->setKnobs("authenticateUser", c.signInKnobs);
            int const id = ChangePassword(NEW_PASSWORD);
            std::vector<SdkEvent> const events = stage.answerTo(id);
            ASSERT_EQ(eventIds(events), std::vector<int>{c.event})
                << platform::writeJson(events[0].payload).value_or("");
            // Rows with a null code don't look at the payload's code at all.
            if (c.errorCode) {
                EXPECT_EQ(textAt(events[0].payload, "errorCode"), c.errorCode);
            }
            // The server took the new password exactly when the change reported success.
            stage.accounts->setKnobs("authenticateUser", Knobs{});
            // The change is sent once, whatever its outcome: a lost reply is reported and not
            // answered with a second attempt.
            EXPECT_EQ(stage.sdk.requestsTo("changeUserPassword").size(), 1u);
            // This goes straight to the server and not through the chain. The knobs were cleared
            // first, so its outcome depends on the stored password alone: AccountSignInFailed in
            // the refused row, AccountSignInDone in the other three.
            std::vector<SdkEvent> const again = stage.answerTo(
                MTXTESSEL_AuthenticateTesselUser(stage.backendId, "me@example.com", NEW_PASSWORD));
            EXPECT_EQ(eventIds(again), std::vector<int>{c.changed ? MTXEvent::AccountSignInDone
                                                                  : MTXEvent::AccountSignInFailed})
                << (again.empty() ? "" : platform::writeJson(again[0].payload).value_or(""));
            std::string const payloads = stage.allPayloads(firstEvent);
            for (std::string const& secret : secrets)
                EXPECT_EQ(payloads.find(secret), std::string::npos) << secret;
        }
        std::string const output = testing::internal::GetCapturedStderr();
        for (std::string const& secret : secrets)
            EXPECT_EQ(output.find(secret), std::string::npos) << "a secret in the log";
    }
}

// The server answers, but with an error code. The chains report this as their own error event and
// may name the failing stage, unlike the lost exchange that failingStatus() gives.
Knobs refusal(int code, char const* message) {
    Knobs knobs;
    knobs.error = testsupport::PeerError{code, message, ""};
    return knobs;
}

// The failing stages in the order the payload lists them. A payload without the list gives an
// empty result, as does one where it is no array. An entry that is not text becomes "<other>", so
// it breaks the comparison and is not passed over.
std::vector<std::string> stagesOf(Value const& payload) {
    std::vector<std::string> stages;
    if (Value const* list = payload.find("errorStages"); list && list->asArray()) {
        for (Value const& stage : *list->asArray())
            stages.push_back(stage.toText().value_or("<other>"));
    }
    return stages;
}

// The user travels in the payload as a keyed archive. The result is empty when the entry is
// absent, when the archive does not open for this class, or when the record does not decode.
std::optional<SocialUser> userIn(Value const& payload) {
    Value const* coded = payload.find("userInfo");
    if (!coded)
        return std::nullopt;
    auto const decoder = platform::KeyedDecoder::open(*coded, {SocialUser::kClassName});
    return decoder ? SocialUser::initWithCoder(*decoder) : std::nullopt;
}

// The one run of this chain in which each thing it leaves behind is checked: the auth token, its
// timer, the signed-in state, the cache and the leaderboard session. No knobs are set, so each
// step gets the fakes' ordinary answers.
TEST(SignInChains, TheEncryptedTokenSignInLeavesThePlayerSignedInEverywhere) {
    testing::internal::CaptureStderr();
    std::vector<std::string> secrets;
    {
        SignInStage stage;
        ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
        sdk::SetDebugEnabled(true);
        std::string const token = stage.accounts->encryptedTokenOf(stage.own);
        secrets.push_back(token);
        secrets.push_back(SESSION_KEY);
        std::vector<SdkEvent> const events =
            stage.answerTo(AuthenticateEncryptedTokenPrivate(stage.backendId, token));
        // One event for the whole chain, although it takes several requests to two services.
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::AccountSignInDone})
            << platform::writeJson(events[0].payload).value_or("");
        EXPECT_EQ(textAt(events[0].payload, "resultCode"), "0");
        std::optional<SocialUser> const user = userIn(events[0].payload);
        ASSERT_TRUE(user);
        EXPECT_EQ(user->quarryId, std::to_string(stage.own));
        EXPECT_EQ(user->qkmobileUserId, stage.backendId);

        // Token, timer, signed in, the cache with the user and the ids, the leaderboard session.
        ASSERT_TRUE(MTXTESSEL_GetAuthTokenString());
        std::string const authToken = *MTXTESSEL_GetAuthTokenString();
        EXPECT_EQ(authToken.rfind(AccountFake::AUTH_TOKEN_PREFIX, 0), 0u);
        // The auth token becomes known only once the chain has run, so its bare part joins the
        // list here, before either search.
        secrets.push_back(authToken.substr(sizeof AccountFake::AUTH_TOKEN_PREFIX - 1));
        EXPECT_TRUE(g_AuthTokenRenewer && g_AuthTokenRenewer->isTimerRunning());
        EXPECT_TRUE(MTXTESSEL_IsLoggedIn());
        EXPECT_EQ(g_UserInfo.quarryId, stage.own);
        EXPECT_EQ(tesselData().qkMobileID(), stage.backendId);
        EXPECT_EQ(tesselData().encryptedToken().value_or(""), token);
        // The user is looked up by backend id alone, with the first list absent. Exactly one
        // result shows that the record was stored under that id and not twice.
        EXPECT_EQ(
            tesselData().getFullSocialUserWithQuarryIds(std::nullopt, {{stage.backendId}}).size(),
            1u);
        EXPECT_TRUE(socialInfo().isPylonAuthenticated());
        EXPECT_FALSE(IsLoggingIn());
        // Here all events count, from the first one on, because nothing was signed in by hand and
        // no payload has reason to carry a token.
        std::string const payloads = stage.allPayloads();
        for (std::string const& secret : secrets)
            EXPECT_EQ(payloads.find(secret), std::string::npos) << secret;
    }
    std::string const output = testing::internal::GetCapturedStderr();
    for (std::string const& secret : secrets)
        EXPECT_EQ(output.find(secret), std::string::npos) << "a secret in the log";
}

// One step is made to fail in each row. A refusal or an unusable reply ends in AccountSignInFailed
// with the name of that step; a lost exchange ends in GenericFailure without stages. Either way
// nothing of the half-done sign-in remains.
TEST(SignInChains, EachFailingSignInStepEndsWithItsStageAndOneEvent) {
    struct Case {
        char const* name;
        char const* endpoint;
        Knobs knobs;
        // Sends a text the account fake never issued. That row has plain knobs, so the token
        // itself is the only cause of its failure.
        bool badToken;
        int event;
        std::vector<std::string> stages;
    };
    Case const cases[] = {
        {"an unknown encrypted token",
         "authenticateUser",
         Knobs{},
         true,
         MTXEvent::AccountSignInFailed,
         {"AuthenticateEncryptedToken"}},
        {"a sign-in reply without its token",
         "authenticateUser",
         jsonReply(R"({"resultCode":"0","user":{"userId":5}})"),
         false,
         MTXEvent::AccountSignInFailed,
         {"AuthenticateEncryptedToken"}},
        {"the auth token refused",
         "getAuthToken",
         refusal(AccountFake::BAD_TOKEN, "bad"),
         false,
         MTXEvent::AccountSignInFailed,
         {"GetAuthToken"}},
        {"an auth token reply without a token",
         "getAuthToken",
         jsonReply(R"({"resultCode":"0","uid":"1"})"),
         false,
         MTXEvent::AccountSignInFailed,
         {"GetAuthToken"}},
        {"an empty auth token",
         "getAuthToken",
         jsonReply(R"({"resultCode":"0","authToken":"","uid":"1"})"),
         false,
         MTXEvent::AccountSignInFailed,
         {"GetAuthToken"}},
        {"an auth token reply with an id of another kind",
         "getAuthToken",
         jsonReply(R"({"resultCode":"0","authToken":"/authtoken/x","uid":[1]})"),
         false,
         MTXEvent::AccountSignInFailed,
         {"GetAuthToken"}},
        {"the auth token's exchange fails",
         "getAuthToken",
         failingStatus(),
         false,
         MTXEvent::GenericFailure,
         {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SignInStage stage;
        ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
        stage.accounts->setKnobs(c.endpoint, c.knobs);
        std::string const token =
            c.badToken ? std::string("not-a-token") : stage.accounts->encryptedTokenOf(stage.own);
        // In the getAuthToken rows the first step succeeds before the second fails. The checks
        // below that no token and no signed-in state remain therefore also cover what that first
        // step had already done.
        std::vector<SdkEvent> const events =
            stage.answerTo(AuthenticateEncryptedTokenPrivate(stage.backendId, token));
        ASSERT_EQ(eventIds(events), std::vector<int>{c.event});
        EXPECT_EQ(stagesOf(events[0].payload), c.stages);
        EXPECT_FALSE(MTXTESSEL_IsLoggedIn());
        EXPECT_FALSE(MTXTESSEL_GetAuthTokenString());
        EXPECT_FALSE(IsLoggingIn());
    }
}

// Holds the reply of one step, cancels the chain while it waits, then lets the reply go. The late
// reply must change nothing: no event, no further request, no token, and the sign-in counter back
// at zero.
TEST(SignInChains, ACancelledSignInSendsNothingMoreAndLeavesThePlayerSignedOut) {
    struct Case {
        char const* name;
        // The user-server step held while the chain is cancelled.
        char const* heldEndpoint;
        bool manual;
    };
    Case const cases[] = {
        {"the encrypted token, signing in", "authenticateUser", false},
        {"the encrypted token, fetching the auth token", "getAuthToken", false},
        {"manual, signing in", "authenticateUser", true},
        // The inner encrypted-token sign-in goes with the manual one.
        {"manual, in its encrypted-token sign-in", "getAuthToken", true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SignInStage stage;
        ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
        Knobs held;
        held.hold = true;
        stage.accounts->setKnobs(c.heldEndpoint, held);
        // A reference, not a copy, so events received later show up in it. The index below marks
        // where this sign-in begins.
        std::vector<SdkEvent>& events = stage.sdk.recorder.events;
        size_t const first = events.size();
        int const id = c.manual ? AuthenticateTesselUser("me@example.com", OWN_PASSWORD)
                                : AuthenticateEncryptedTokenPrivate(
                                      stage.backendId, stage.accounts->encryptedTokenOf(stage.own));
        // Two waits are needed: the first for the request to be recorded, the second for the
        // backend to be really holding its reply. Only then does the cancel fall between question
        // and answer.
        ASSERT_TRUE(
            stage.sdk.tickUntil([&] { return !stage.sdk.requestsTo(c.heldEndpoint).empty(); }));
        ASSERT_TRUE(stage.sdk.backend.waitForHeld(1));
        // Counted just before the cancel. The same number at the end shows that the chain's next
        // step was never sent.
        size_t const requests = stage.sdk.backend.requests().size();
        ChainedRequestManager::getInstance()->cancelChainedRequest(id);
        // The hold is lifted before the held reply is released. A next step sent by mistake would
        // then get an ordinary answer and run on, and show itself in the events and the request
        // count.
        stage.sdk.backend.clearKnobs();
        stage.sdk.backend.release();
        // Waits until the transport has no exchange left, so the released reply has been dealt
        // with before anything is checked.
        ASSERT_TRUE(
            stage.sdk.tickUntil([&] { return mtxController->transport().activeCount() == 0; }));
        int ticks = 0;
        stage.sdk.tickUntil([&] { return ++ticks > 40; });
        // The requester itself caused the end, so not even a failure event is sent for a cancelled
        // sign-in.
        EXPECT_EQ(eventIds(std::vector<SdkEvent>(events.begin() + first, events.end())),
                  std::vector<int>{});
        EXPECT_EQ(stage.sdk.backend.requests().size(), requests);
        EXPECT_FALSE(MTXTESSEL_IsLoggedIn());
        EXPECT_FALSE(MTXTESSEL_GetAuthTokenString());
        EXPECT_FALSE(IsLoggingIn());
        // In the last row the manual chain had started an inner one. A count of zero shows that
        // cancelling the outer chain took the inner one with it.
        EXPECT_EQ(ChainedRequestManager::getInstance()->chainCount(), 0u);
    }
}

// Two things follow a sign-in. A cached push token is registered again for the account's id,
// naming the previous id to revoke if it differs, and the id of a connected social network is
// mapped. Each is sent once, or not at all when its condition does not hold.
TEST(SignInChains, ASignInRegistersThePushTokenAgainAndMapsTheNetworksId) {
    struct Case {
        char const* name;
        bool pushToken;
        char const* previousId;  // empty: the SDK's own
        char const* revokeId;    // null: no push registration expected
        char const* networkId;   // the connected social network's user; null: none connected
        char const* mappedId;    // null: no mapping expected
        // The default lets a row leave this out; only the last one sets it to false.
        bool leaderboardSignIn = true;
    };
    Case const cases[] = {
        {"nothing cached, nothing connected", false, "", nullptr, nullptr, nullptr},
        {"the same id: registered again, nothing revoked", true, "", "", nullptr, nullptr},
        {"another previous id: revoked", true, "777", "777", nullptr, nullptr},
        // The leaderboard sign-in replaces the session's current user; the network's login
        // stays, with or without it.
        {"a connected network user the account does not know", false, "", nullptr, "4242", "4242"},
        {"the same without the leaderboard sign-in", false, "", nullptr, "4242", "4242", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SignInStage stage;
        ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
        // Any three bytes do for a token. With none cached the sign-in has nothing to register,
        // and no storePushToken request may appear.
        SetCachedDeviceToken(c.pushToken ? std::optional<std::vector<uint8_t>>({0xab, 0xcd, 0x01})
                                         : std::nullopt);
        // The SDK's current id is replaced while the sign-in still uses the account's id. With
        // "777" here the request must ask for "777" to be revoked and register the account's own
        // id.
        if (*c.previousId)
            mtxUserInfo->m_QKUID = c.previousId;
        if (!c.leaderboardSignIn) {
            // The auto-login that the start begins goes with the manager.
            StartCorvidWithSignIn(false);
            ChainedRequestManager::destroyInstance();
        }
        // The order of these three is needed: the clients use the tables and a file in the folder,
        // so they are declared last and destroyed first.
        testsupport::SocialNetworkTables tables;
        testsupport::TempDir keychain;
        testsupport::SocialNetworkClients clients{tables, [] { return TrackingWallClock(); },
                                                  keychain.file("Keychain")};
        if (c.networkId) {
            // The network's own-user row must be in place before the login below, which reads the
            // id from it.
            tables.ownRow.set("uid", c.networkId);
            socialInfo().initSocial("4711");
            socialInfo().mFacebookAgent->fbLogin();
            ASSERT_NE(clients.client(), nullptr);
            // The login only sends its queries; they stay open until they are answered here. The
            // two checks after this confirm that the network is connected with the expected id
            // before the sign-in starts.
            clients.client()->answerAll();
            ASSERT_TRUE(socialInfo().isConnected());
            ASSERT_EQ(socialInfo().fbuid, c.networkId);
        }
        std::vector<SdkEvent> const events = stage.answerTo(AuthenticateEncryptedTokenPrivate(
            stage.backendId, stage.accounts->encryptedTokenOf(stage.own)));
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::AccountSignInDone});
        // The registration and the mapping are not part of the chain's event, so they may be sent
        // after it. These ticks give them time to arrive, and give a duplicate time to show.
        int ticks = 0;
        stage.sdk.tickUntil([&] { return ++ticks > 40; });
        std::vector<testsupport::PeerRequest> const pushes = stage.sdk.requestsTo("storePushToken");
        // A null and an empty text mean different things here: null expects no request at all,
        // while "" expects one whose revokeId is empty.
        if (c.revokeId) {
            ASSERT_EQ(pushes.size(), 1u);
            EXPECT_EQ(pushes[0].queryValue("revokeId"), c.revokeId);
            EXPECT_EQ(pushes[0].queryValue("uid"), stage.backendId);
        } else {
            EXPECT_TRUE(pushes.empty());
        }
        std::vector<testsupport::PeerRequest> const maps = stage.sdk.requestsTo("mapFacebookUser");
        if (c.mappedId) {
            ASSERT_EQ(maps.size(), 1u);
            EXPECT_NE(maps[0].body.find(c.mappedId), std::string::npos) << maps[0].body;
        } else {
            EXPECT_TRUE(maps.empty());
        }
        // The registration's own answer reaches no client.
        for (SdkEvent const& event : stage.sdk.recorder.events) {
            EXPECT_NE(event.eventId, MTXEvent::PushTokenStored);
            EXPECT_NE(event.eventId, MTXEvent::PushTokenFailed);
        }
        // The choice about the leaderboard sign-in outlasts the stage, so it is put back for the
        // tests that follow. Doing so starts an auto-login, and the manager is destroyed to drop
        // it.
        if (!c.leaderboardSignIn) {
            StartCorvidWithSignIn(true);
            ChainedRequestManager::destroyInstance();
        }
    }
}

// Covers the sign-in with an email and a password, and the one for the account system only.
// Success sends the request's own event, a UserSignedIn event and one tracking event; failure
// leaves no backend id behind.
TEST(SignInChains, ManualAndAccountOnlySignInsReportAndClearAsTheyShould) {
    struct Case {
        char const* name;
        // Starts the sign-in on the finished stage and returns its request id. It is a function
        // because nothing can be started before the row's stage exists.
        std::function<int(SignInStage&)> start;
        char const* endpoint;
        Knobs knobs;
        int event;
        char const* errorCode;
        std::vector<std::string> stages;
        bool signedIn;
    };
    // Makes a starter for the given password. It keeps only the pointer, which is enough because
    // the rows pass string constants that live as long as the program.
    auto manual = [](char const* password) {
        return
            [password](SignInStage&) { return AuthenticateTesselUser("me@example.com", password); };
    };
    Case const cases[] = {
        {"manual",
         manual(OWN_PASSWORD),
         "",
         Knobs{},
         MTXEvent::AccountSignInDone,
         nullptr,
         {},
         true},
        {"manual, wrong password",
         manual("wrong-one"),
         "",
         Knobs{},
         MTXEvent::AccountSignInFailed,
         "-20017",
         {"AuthenticateCorvidUser"},
         false},
        {"manual, the exchange fails",
         manual(OWN_PASSWORD),
         "authenticateUser",
         failingStatus(),
         MTXEvent::GenericFailure,
         nullptr,
         {},
         false},
        {"account system only",
         [](SignInStage&) {
             // The account was added as "me_runs", so this passes a new name. The next row refuses
             // setUserName for the same call, and the whole sign-in fails with it.
             return AuthenticateQuarryOnlyUser("me@example.com", OWN_PASSWORD, "me_runs_2");
         },
         "",
         Knobs{},
         MTXEvent::AccountSignInDone,
         nullptr,
         {},
         true},
        {"account system only, a name not allowed",
         [](SignInStage&) {
             return AuthenticateQuarryOnlyUser("me@example.com", OWN_PASSWORD, "me_runs_2");
         },
         "setUserName",
         refusal(AccountFake::NAME_NOT_ALLOWED, "not allowed"),
         MTXEvent::AccountSignInFailed,
         "-20052",
         {},
         false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        {
            SignInStage stage;
            ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
            sdk::SetDebugEnabled(true);
            // An empty endpoint means the row changes nothing in the fakes.
            if (*c.endpoint)
                stage.accounts->setKnobs(c.endpoint, c.knobs);
            std::vector<SdkEvent> const events = stage.answerTo(c.start(stage));
            ASSERT_EQ(eventIds(events), std::vector<int>{c.event})
                << platform::writeJson(events[0].payload).value_or("");
            if (c.errorCode) {
                EXPECT_EQ(textAt(events[0].payload, "errorCode"), c.errorCode);
            }
            EXPECT_EQ(stagesOf(events[0].payload), c.stages);
            EXPECT_EQ(MTXTESSEL_IsLoggedIn(), c.signedIn);
            EXPECT_FALSE(IsLoggingIn());
            // UserSignedIn is separate from the request's completion event, so it is looked for
            // among all events and not under the request id.
            std::vector<int> gameEvents;
            for (SdkEvent const& event : stage.sdk.recorder.events) {
                if (event.eventId == MTXEvent::UserSignedIn)
                    gameEvents.push_back(event.eventId);
            }
            if (c.signedIn) {
                // Only the held tracking events are read here. The second value is empty for a
                // success, hence the slash at the end.
                EXPECT_EQ(tracked(80039), std::vector<std::string>{"Manual/"});
                EXPECT_EQ(gameEvents, std::vector<int>{MTXEvent::UserSignedIn});
                EXPECT_EQ(mtxUserInfo->m_QKUID, stage.backendId);
            } else {
                EXPECT_TRUE(gameEvents.empty());
                // A failed manual sign-in also gives up the id the SDK had before it. That id was
                // not empty: the stage took the account's id from it.
                EXPECT_TRUE(mtxUserInfo->m_QKUID.empty());
            }
            EXPECT_EQ(stage.allPayloads().find(OWN_PASSWORD), std::string::npos);
        }
        std::string const output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(output.find(OWN_PASSWORD), std::string::npos) << "the password in the log";
    }
}

// With login disabled the call still gives a request id and ends in one AccountSignInFailed event,
// so a caller needs no second way to handle it. The check on authenticateUser shows that the
// password was never sent.
TEST(SignInChains, ManualSignInIsRefusedAtOnceWhenLoginIsDisabled) {
    SignInStage stage;
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    UpdateIfNewer_CorvidLoginDisabled(true, 1e12);
    std::vector<SdkEvent> const events =
        stage.answerTo(AuthenticateTesselUser("me@example.com", OWN_PASSWORD));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::AccountSignInFailed});
    EXPECT_EQ(textAt(events[0].payload, "errorCode"), "-1013");
    EXPECT_TRUE(stage.sdk.requestsTo("authenticateUser").empty());
    EXPECT_FALSE(IsLoggingIn());
}

// The leaderboard fake does not know the backend id at first, so the chain looks the user up,
// creates it, looks it up again and then opens a session. The rows let this succeed, refuse the
// lookups, or make the lookup's exchange fail.
TEST(SignInChains, TheLeaderboardSignInCreatesAnUnknownUserAndLooksItUpOnceMore) {
    struct Case {
        char const* name;
        char const* route;
        // Decides what the lookup answers: 404 says the user is unknown and leads on to the
        // creation, while 503 is a failed exchange and ends the chain in GenericFailure.
        bool refuseLookups;
        int event;
        std::vector<std::string> stages;
        bool session;
    };
    Case const cases[] = {
        {"created, found, session opened", "", false, MTXEvent::LeaderboardSignInDone, {}, true},
        {"still unknown after creation",
         "userLookup",
         true,
         MTXEvent::LeaderboardSignInFailed,
         {"PylonGetUser"},
         false},
        {"the service fails", "userLookup", false, MTXEvent::GenericFailure, {}, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SignInStage stage;
        ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
        if (*c.route) {
            Knobs knobs;
            // The 404 stays in force for the lookup after the creation too. That second refusal is
            // what ends the chain, with the lookup as its stage.
            if (c.refuseLookups)
                knobs.error = testsupport::PeerError{404, "no such user", "applicationUserId"};
            else
                knobs.status = 503;
            stage.sdk.leaderboard.setKnobs(c.route, knobs);
        }
        // As the sign-in chains do before the leaderboard sign-in.
        socialInfo().didLoginToSocialNetworkWithAppUserId(stage.backendId, "device-params",
                                                          SocialUser());
        std::vector<SdkEvent> const events = stage.answerTo(
            AuthenticateSocialPrivate(stage.backendId, "meridian_device", "device-params"));
        ASSERT_EQ(eventIds(events), std::vector<int>{c.event});
        EXPECT_EQ(stagesOf(events[0].payload), c.stages);
        EXPECT_EQ(socialInfo().isPylonAuthenticated(), c.session);
        if (c.session) {
            // After a success the id the leaderboard gave the user is kept under the backend id.
            EXPECT_EQ(socialInfo().getMeridianIdPylonIdMapping(stage.backendId).has_value(), true);
        }
    }
}

// Replies that arrive with a good status but lack what the step is for. "/users/" has nothing
// behind its last slash, so its id is empty and counts as none; an empty session key is treated
// the same way. An unreadable date does not fail the sign-in.
TEST(SignInChains, LeaderboardRepliesWithoutTheirIdOrKeyEndInTheFailingStepsError) {
    struct Case {
        char const* name;
        char const* route;
        char const* body;
        int event;
        std::vector<std::string> stages;
        bool session;
    };
    Case const cases[] = {
        {"a found user without an id",
         "userLookup",
         "<Resources></Resources>",
         MTXEvent::LeaderboardSignInFailed,
         {"PylonGetUser"},
         false},
        {"a found user with an empty id",
         "userLookup",
         "<Resources><URI>/users/</URI></Resources>",
         MTXEvent::LeaderboardSignInFailed,
         {"PylonGetUser"},
         false},
        {"a session without its key",
         "token",
         "<Token><expirationDate>2027-01-01T00:00:00Z</expirationDate></Token>",
         MTXEvent::LeaderboardSignInFailed,
         {"PylonGetToken"},
         false},
        {"a session with an empty key",
         "token",
         "<Token><sessionKey></sessionKey></Token>",
         MTXEvent::LeaderboardSignInFailed,
         {"PylonGetToken"},
         false},
        // The key is what the session needs; a lifetime it cannot read only arms no renewal.
        {"a session whose lifetime is no date",
         "token",
         "<Token><sessionKey>5e55</sessionKey><expirationDate>soon</expirationDate></Token>",
         MTXEvent::LeaderboardSignInDone,
         {},
         true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SignInStage stage;
        ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
        stage.sdk.answerXml(c.route, c.body);
        std::vector<SdkEvent> const events = stage.answerTo(
            AuthenticateSocialPrivate(stage.backendId, "meridian_device", "device-params"));
        int ticks = 0;
        stage.sdk.tickUntil([&] { return ++ticks > 40; });
        // The events are read again after the extra ticks, so a second event that came late would
        // break the comparison. With no event at all the id is -1.
        ASSERT_EQ(eventIds(stage.sdk.eventsOf(events.empty() ? -1 : events[0].requestId)),
                  std::vector<int>{c.event});
        EXPECT_EQ(stagesOf(events[0].payload), c.stages);
        EXPECT_EQ(socialInfo().isPylonAuthenticated(), c.session);
    }
}

// Three log-outs on one stage, each building on the state the last one left: refused, successful
// with a new anonymous id, and failing to get one.
TEST(SignInChains, LoggingOutTakesAnAnonymousIdOrRefusesWhenNobodyIsSignedIn) {
    SignInStage stage;
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    std::vector<SdkEvent> events = stage.answerTo(LogOut(false));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::LogOutFailed});
    EXPECT_EQ(textAt(events[0].payload, "errorCode"), "-21003");

    events = stage.answerTo(LogOut(true));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::LoggedOut})
        << platform::writeJson(events[0].payload).value_or("");
    // The payload of a log-out is the new id itself, not a dictionary with the id in it.
    std::string const fresh = events[0].payload.toText().value_or("");
    EXPECT_FALSE(fresh.empty());
    EXPECT_EQ(mtxUserInfo->m_QKUID, fresh);

    stage.sdk.backend.setKnobs("getAnonUid", failingStatus());
    events = stage.answerTo(LogOut(true));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::GenericFailure});
    // The log-out is not undone when the anonymous id can't be fetched: the earlier id is gone
    // although no new one took its place.
    EXPECT_TRUE(mtxUserInfo->m_QKUID.empty());
}

// Two sign-ins run at once when the manager is destroyed, so neither reaches the end where it
// would count itself down. The counter must still return to zero, or the SDK would seem to be
// signing in for ever.
TEST(SignInChains, TheSignInCounterIsBackAtZeroWhenTheManagerDropsTheChains) {
    SignInStage stage;
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    AuthenticateEncryptedTokenPrivate(stage.backendId, stage.accounts->encryptedTokenOf(stage.own));
    int const manual = AuthenticateTesselUser("me@example.com", OWN_PASSWORD);
    EXPECT_TRUE(IsLoggingIn());
    // Waits until a request is under way, so the chains are dropped in the middle of their work
    // and not before it began.
    stage.sdk.tickUntil([&] { return !stage.sdk.requestsTo("authenticateUser").empty(); });
    ChainedRequestManager::destroyInstance();
    EXPECT_FALSE(IsLoggingIn());
    int ticks = 0;
    stage.sdk.tickUntil([&] { return ++ticks > 40; });
    // Chains dropped this way are silent, even towards a requester that was waiting for its event.
    EXPECT_TRUE(stage.sdk.eventsOf(manual).empty());
}

// The distinct event ids the request's clients received, and how many the game's handler got.
std::pair<std::vector<int>, int> autoLoginEvents(SignInStage const& stage, int id) {
    // The same event goes to several clients, so the ids are listed once each in order of arrival.
    // The count for client 0 is not reduced like that: the game's handler receiving an event twice
    // gives 2.
    std::vector<int> ids;
    int toGame = 0;
    for (SdkEvent const& event : stage.sdk.eventsOf(id)) {
        if (std::find(ids.begin(), ids.end(), event.eventId) == ids.end())
            ids.push_back(event.eventId);
        if (event.client == 0)
            ++toGame;
    }
    return {ids, toGame};
}

// The steps the auto-login noted on its way, in order. No log gives an empty result, and a line
// that is not text becomes "<other>".
std::vector<std::string> progressLog(Value const& payload) {
    std::vector<std::string> lines;
    if (Value const* log = payload.find("log"); log && log->asArray()) {
        for (Value const& line : *log->asArray())
            lines.push_back(line.toText().value_or("<other>"));
    }
    return lines;
}

// Which path is taken depends on the cached token, the answer to getLatestUid and the disabled
// switch. The first line of the payload's log tells which one it was. Each path ends with one kind
// of event, sent once to the game, with the counter at zero and the auto-login's request id given
// up.
TEST(SignInChains, TheAutoLoginTakesEachOfItsPaths) {
    enum class Cache { None, Token, BadToken };
    struct Case {
        char const* name;
        Cache cache;
        std::string previousId;   // empty: the SDK's own
        char const* latestReply;  // null: the backend's own
        bool loginDisabled;
        bool anonymousFails;
        int event;
        // A "%" stands for the backend id, which is known only when the stage runs. The same holds
        // for latestReply.
        std::string firstLine;
        // In the order of the payload. Where the fallback to an anonymous id fails as well, its
        // stage stands before the two of the sign-in.
        std::vector<std::string> stages;
        // Not the same as success: the anonymous paths end in SignInDone with nobody signed in to
        // the account.
        bool signedIn;
    };
    std::string const matches =
        "AutoLogin::Got LatestUID.  UID matches cached. Attempting authentication with cached "
        "token.";
    Case const cases[] = {
        {"the cached id with its token",
         Cache::Token,
         "",
         nullptr,
         false,
         false,
         MTXEvent::SignInDone,
         matches,
         {},
         true},
        {"another previous id", Cache::Token, "777", nullptr, false, false, 119, matches, {}, true},
        {"bypass with a cached token",
         Cache::Token,
         "",
         R"({"resultCode":0,"uid":"%","byPass":true})",
         false,
         false,
         MTXEvent::SignInDone,
         "AutoLogin::Bypass true. Authenticate with cached token, and cached uid (%)",
         {},
         true},
        {"bypass without a cached token",
         Cache::None,
         "",
         R"({"resultCode":0,"uid":"%","byPass":true})",
         false,
         false,
         MTXEvent::SignInDone,
         "AutoLogin::Bypass true. No cached token. Get anonymous id.",
         {},
         false},
        {"an anonymous latest id with the leaderboard sign-in",
         Cache::None,
         "",
         R"({"resultCode":0,"uid":"%","byPass":false,"isAnon":true})",
         false,
         false,
         MTXEvent::SignInDone,
         "AutoLogin::Got LatestUID. Anonymous, skip to AuthenticateSocial",
         {},
         false},
        {"the server's token",
         Cache::None,
         "",
         nullptr,
         false,
         false,
         MTXEvent::SignInDone,
         "AutoLogin::Got LatestUID.  UID doesn't match cached or no cached token. Requesting "
         "encrypted token.",
         {},
         true},
        {"a failing cached token",
         Cache::BadToken,
         "",
         nullptr,
         false,
         false,
         MTXEvent::SignInFailed,
         matches,
         // The sign-in chain's own stage, then the auto-login's.
         {"AuthenticateEncryptedToken", "AuthenticateEncryptedToken"},
         false},
        {"a failing cached token, the anonymous id lost",
         Cache::BadToken,
         "",
         nullptr,
         false,
         true,
         MTXEvent::GenericFailure,
         matches,
         {"GetAnonQKMobileUId", "AuthenticateEncryptedToken", "AuthenticateEncryptedToken"},
         false},
        {"a latest id without an id",
         Cache::None,
         "",
         R"({"resultCode":0,"uid":[1]})",
         false,
         false,
         MTXEvent::SignInFailed,
         "AutoLogin::Error getting latest uid.",
         {"GetLatestUid"},
         false},
        {"login disabled",
         Cache::Token,
         "",
         nullptr,
         true,
         false,
         MTXEvent::SignInDone,
         "AutoLogin::Corvid Login Disabled. Force anonymous login.",
         {},
         false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        std::vector<std::string> secrets;
        {
            SignInStage stage;
            ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
            sdk::SetDebugEnabled(true);
            // Replaces the first "%" only, which is enough because no row's text has more than
            // one. The text is passed by value, so the table itself stays unchanged.
            auto const filled = [&](std::string text) {
                if (size_t const at = text.find('%'); at != std::string::npos)
                    text.replace(at, 1, stage.backendId);
                return text;
            };
            std::string const token = stage.accounts->encryptedTokenOf(stage.own);
            secrets.push_back(token);
            // The id and the token are cached together. With BadToken the id still matches, so the
            // auto-login tries the cached token first and fails on it.
            if (c.cache != Cache::None) {
                tesselData().setQkMobileID(stage.backendId);
                tesselData().setEncryptedToken(c.cache == Cache::Token ? token : "bad-token");
            }
            if (!c.previousId.empty())
                mtxUserInfo->m_QKUID = c.previousId;
            if (c.latestReply)
                stage.sdk.backend.setKnobs("getLatestUid", jsonReply(filled(c.latestReply)));
            if (c.anonymousFails)
                stage.sdk.backend.setKnobs("getAnonUid", failingStatus());
            if (c.loginDisabled)
                UpdateIfNewer_CorvidLoginDisabled(true, 1e12);
            // Taken after the setup and before the start, so the search for secrets covers what
            // the auto-login sends.
            size_t const firstEvent = stage.sdk.recorder.events.size();

            int const id = AutoLogin();
            // The id can be asked for while the auto-login runs; after its end the same call gives
            // -1, as checked further down.
            EXPECT_EQ(GetAutoLoginRequestId(), id);
            EXPECT_TRUE(IsLoggingIn());
            ASSERT_TRUE(stage.sdk.settle(id));
            int ticks = 0;
            stage.sdk.tickUntil([&] { return ++ticks > 40; });
            auto const [ids, toGame] = autoLoginEvents(stage, id);
            EXPECT_EQ(ids, std::vector<int>{c.event});
            // One event for the game even where the auto-login fell back to another path on its
            // way.
            EXPECT_EQ(toGame, 1);
            std::vector<SdkEvent> const events = stage.sdk.eventsOf(id);
            ASSERT_FALSE(events.empty());
            if (std::string const* anonymousId = events[0].payload.asString()) {
                // An anonymous id's answer is the id itself, with no room for the log.
                EXPECT_EQ(*anonymousId, mtxUserInfo->m_QKUID);
            } else {
                std::vector<std::string> const lines = progressLog(events[0].payload);
                // At least two lines, because the first and the last are checked separately: a log
                // with a single line would otherwise be looked at twice.
                ASSERT_GE(lines.size(), 2u);
                EXPECT_EQ(lines.front(), filled(c.firstLine));
                EXPECT_EQ(lines.back().rfind("AutoLogin::Sending AutoLogin", 0), 0u)
                    << lines.back();
            }
            EXPECT_EQ(stagesOf(events[0].payload), c.stages);
            EXPECT_EQ(MTXTESSEL_IsLoggedIn(), c.signedIn);
            EXPECT_FALSE(IsLoggingIn());
            EXPECT_EQ(GetAutoLoginRequestId(), -1);
            // The log-out after the failed token is tracked as "Server Error", where a failed
            // renewal gives "No Data Connection". No renewal timer may be left, as there is no
            // token to renew.
            if (c.cache == Cache::BadToken) {
                EXPECT_EQ(tracked(80054, &stage.sdk.tracking),
                          std::vector<std::string>{"Automatic/Server Error"});
                EXPECT_FALSE(g_AuthTokenRenewer && g_AuthTokenRenewer->isTimerRunning());
            }
            if (c.signedIn) {
                EXPECT_EQ(tracked(80039, &stage.sdk.tracking),
                          std::vector<std::string>{"Automatic/"});
                ASSERT_TRUE(MTXTESSEL_GetAuthTokenString());
                // The auth token was fetched during the auto-login, so it can be added only now,
                // still ahead of the search.
                secrets.push_back(MTXTESSEL_GetAuthTokenString()->substr(
                    sizeof AccountFake::AUTH_TOKEN_PREFIX - 1));
            }
            std::string const payloads = stage.allPayloads(firstEvent);
            for (std::string const& secret : secrets)
                EXPECT_EQ(payloads.find(secret), std::string::npos) << secret;
        }
        std::string const output = testing::internal::GetCapturedStderr();
        for (std::string const& secret : secrets)
            EXPECT_EQ(output.find(secret), std::string::npos) << "a secret in the log";
    }
}

// The leaderboard sign-in can be declined only when the SDK starts, which starts the auto-login
// itself: that auto-login is the one under test.
TEST(SignInChains, AnAnonymousLatestIdWithoutTheLeaderboardSignInEndsThere) {
    SignInStage stage;
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    // Set before StartCorvidWithSignIn, because the auto-login begins inside that call and asks
    // for the latest id.
    stage.sdk.backend.setKnobs("getLatestUid", jsonReply(R"({"resultCode":0,"uid":")" +
                                                         stage.backendId + R"(","isAnon":true})"));
    // The number of leaderboard requests before the start. It must not have changed at the end,
    // which shows that the leaderboard was not even asked.
    size_t const leaderboardRequests = stage.sdk.leaderboard.requests().size();
    StartCorvidWithSignIn(false);
    // The start does not return the auto-login's id, so it is asked for here, while the auto-login
    // is still running.
    int const id = GetAutoLoginRequestId();
    ASSERT_GE(id, 0);
    ASSERT_TRUE(stage.sdk.settle(id));
    int ticks = 0;
    stage.sdk.tickUntil([&] { return ++ticks > 40; });
    auto const [ids, toGame] = autoLoginEvents(stage, id);
    EXPECT_EQ(ids, std::vector<int>{MTXEvent::SignInDone});
    EXPECT_EQ(toGame, 1);
    std::vector<std::string> const lines = progressLog(stage.sdk.eventsOf(id)[0].payload);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(),
              "AutoLogin::Got LatestUID. Anonymous. SocialAuthentication not enabled. Done.");
    EXPECT_EQ(lines.back().rfind("AutoLogin::Sending AutoLogin", 0), 0u) << lines.back();
    EXPECT_EQ(stage.sdk.leaderboard.requests().size(), leaderboardRequests);
    EXPECT_FALSE(socialInfo().isPylonAuthenticated());
    EXPECT_FALSE(MTXTESSEL_IsLoggedIn());
    EXPECT_FALSE(IsLoggingIn());
    EXPECT_EQ(GetAutoLoginRequestId(), -1);
    // The wish back as the other tests expect it; the auto-login that starts goes with the
    // manager.
    StartCorvidWithSignIn(true);
    ChainedRequestManager::destroyInstance();
    EXPECT_FALSE(IsLoggingIn());
}

// Unlike a cancelled sign-in, which is silent, a cancelled auto-login still answers. Its clients
// get AutoLoginFinished, and the player is logged out because the cancel leaves the state half
// done.
TEST(SignInChains, ACancelledAutoLoginLogsOutAndTellsEveryClient) {
    SignInStage stage;
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    int const id = AutoLogin();
    // The cancel comes once the first request has been sent, so there is work in progress to stop.
    ASSERT_TRUE(stage.sdk.tickUntil([&] { return !stage.sdk.requestsTo("getLatestUid").empty(); }));
    ChainedRequestManager::getInstance()->cancelChainedRequest(id);
    ASSERT_TRUE(stage.sdk.settle(id));
    int ticks = 0;
    stage.sdk.tickUntil([&] { return ++ticks > 40; });
    auto const [ids, toGame] = autoLoginEvents(stage, id);
    EXPECT_EQ(ids, std::vector<int>{MTXEvent::AutoLoginFinished});
    EXPECT_EQ(toGame, 1);
    std::vector<std::string> const lines = progressLog(stage.sdk.eventsOf(id)[0].payload);
    // The whole log is compared: only the two lines about the cancel are there, none from a path
    // the auto-login had yet to choose.
    EXPECT_EQ(lines, (std::vector<std::string>{"AutoLogin::AutoLogin CANCEL received.",
                                               "AutoLogin::AutoLogin CANCELED. Forcing logout."}));
    EXPECT_FALSE(IsLoggingIn());
    EXPECT_EQ(GetAutoLoginRequestId(), -1);
    EXPECT_FALSE(MTXTESSEL_IsLoggedIn());
}

// The two share one sign-in counter and overlap here. Whichever ends first, the counter must be
// zero once both are done, and the manual sign-in must be the one that stands.
TEST(SignInChains, AManualSignInDuringAnAutoLoginCountsAfresh) {
    SignInStage stage;
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    int const automatic = AutoLogin();
    int const manual = AuthenticateTesselUser("me@example.com", OWN_PASSWORD);
    EXPECT_TRUE(IsLoggingIn());
    ASSERT_TRUE(stage.sdk.settle(manual));
    ASSERT_TRUE(stage.sdk.settle(automatic));
    EXPECT_EQ(eventIds(stage.sdk.eventsOf(manual)), std::vector<int>{MTXEvent::AccountSignInDone});
    EXPECT_FALSE(IsLoggingIn());
    EXPECT_TRUE(MTXTESSEL_IsLoggedIn());
}

std::string registeredCountry(SignInStage const& stage) {
    std::vector<testsupport::PeerRequest> const sent = stage.sdk.requestsTo("registerUser");
    if (sent.empty())
        return "<none>";
    // The last argument turns exceptions off: a body that is no JSON gives a discarded value,
    // which is no object and so ends as "<other>".
    nlohmann::json const body = nlohmann::json::parse(sent.back().body, nullptr, false);
    return body.is_object() && body.contains("country") && body["country"].is_string()
               ? body["country"].get<std::string>()
               : "<other>";
}

// The chain needs an anonymous id and a country before it registers, then signs the new account
// in. The rows show where the country comes from: the cached one wins ("FR"), next the IP location
// ("US"), and "PT" when that fails. Without an id nothing is registered.
TEST(SignInChains, RegistrationAsksForTheIdAndTheCountryAndSignsTheNewAccountIn) {
    struct Case {
        char const* name;
        char const* endpoint;
        Knobs knobs;
        // Says which fake gets the knobs: the SDK's backend, or the account fake for its own
        // endpoints.
        bool backendKnob;
        bool countryCached;
        std::vector<int> events;
        char const* country;
        char const* errorCode;
    };
    Knobs taken;
    taken.error = testsupport::PeerError{AccountFake::EMAIL_TAKEN, "taken", "email"};
    // Rows: name, endpoint, knobs, on the backend, a registration country cached, events,
    // the country registered, the error code.
    Case const cases[] = {
        {"the IP location answers",
         "",
         Knobs{},
         false,
         false,
         {MTXEvent::RegistrationDone},
         "US",
         nullptr},
        {"the registration country cached",
         "getGeolocationFromRequest",
         failingStatus(),
         true,
         true,
         {MTXEvent::RegistrationDone},
         "FR",
         nullptr},
        {"the IP location fails",
         "getGeolocationFromRequest",
         failingStatus(),
         true,
         false,
         {MTXEvent::RegistrationDone},
         "PT",
         nullptr},
        {"refused",
         "registerUser",
         taken,
         false,
         false,
         {MTXEvent::RegistrationFailed},
         "US",
         "-20056"},
        {"the anonymous id fails",
         "getAnonUid",
         failingStatus(),
         true,
         false,
         {MTXEvent::RegistrationFailed},
         "<none>",
         "-1010"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        {
            SignInStage stage;
            ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
            sdk::SetDebugEnabled(true);
            if (c.backendKnob)
                stage.sdk.backend.setKnobs(c.endpoint, c.knobs);
            else if (*c.endpoint)
                stage.accounts->setKnobs(c.endpoint, c.knobs);
            // The cached country is dropped first, so only a row that asks for one has it. Without
            // this the first row could find a country before it asked for the IP location.
            tesselData().mRegistrationCountryCache.reset();
            if (c.countryCached)
                tesselData().updateCountryCache(std::string("FR"));
            Value registration = Value::dictionary();
            registration.set("userName", "new_runner");
            registration.set("email", "new@example.com");
            registration.set("password", NEW_PASSWORD);
            registration.set("birthDate", "2000-01-01");
            registration.set("tosVersion", "3");
            registration.set("status", "ACTIVE");
            registration.set("globalOptIn", true);
            int const id = RegisterTesselUser(registration);
            std::vector<SdkEvent> const events = stage.answerTo(id);
            int ticks = 0;
            stage.sdk.tickUntil([&] { return ++ticks > 40; });
            // Read again after the extra ticks: the sign-in that follows the registration must not
            // add a second event under the same id.
            ASSERT_EQ(eventIds(stage.sdk.eventsOf(id)), c.events)
                << (events.empty() ? "" : platform::writeJson(events[0].payload).value_or(""));
            if (c.errorCode) {
                EXPECT_EQ(textAt(events[0].payload, "errorCode"), c.errorCode);
            }
            EXPECT_EQ(registeredCountry(stage), c.country);
            bool const registered = c.events[0] == MTXEvent::RegistrationDone;
            EXPECT_EQ(MTXTESSEL_IsLoggedIn(), registered);
            // The game hears of the registration and of the sign-in as two events, and their order
            // is part of the check: registered first, then signed in. A failed registration sends
            // neither.
            std::vector<int> gameEvents;
            for (SdkEvent const& event : stage.sdk.recorder.events) {
                if (event.client == 0 && (event.eventId == MTXEvent::UserRegistered ||
                                          event.eventId == MTXEvent::UserSignedIn))
                    gameEvents.push_back(event.eventId);
            }
            std::vector<int> const expectedGameEvents =
                registered ? std::vector<int>{MTXEvent::UserRegistered, MTXEvent::UserSignedIn}
                           : std::vector<int>{};
            EXPECT_EQ(gameEvents, expectedGameEvents);
            EXPECT_FALSE(IsLoggingIn());
            EXPECT_EQ(stage.allPayloads().find(NEW_PASSWORD), std::string::npos);
        }
        std::string const output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(output.find(NEW_PASSWORD), std::string::npos) << "the password in the log";
    }
}

// Runs the renewal chain by itself, without the timer that normally starts it. A new key replaces
// the old one without an event; a reply without a key, or a failing service, ends the session and
// sends SessionKeyRenewFailed.
TEST(SignInChains, TheSessionKeyRenewalIsSilentWhenItWorksAndEndsTheSessionWhenNot) {
    struct Case {
        char const* name;
        std::optional<Knobs> knobs;
        char const* reply;
        std::vector<int> events;
    };
    Knobs down;
    down.status = 503;
    Case const cases[] = {
        {"renewed", std::nullopt, nullptr, {}},
        {"a reply without a key",
         std::nullopt,
         "<Token></Token>",
         {MTXEvent::SessionKeyRenewFailed}},
        // The service's failure (66) is a refusal of the renewal, not a lost exchange.
        {"the service fails", down, nullptr, {MTXEvent::SessionKeyRenewFailed}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SignInStage stage;
        ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
        // The first row needs neither knobs nor a reply, because the stage has already scripted
        // the token route with SESSION_KEY.
        if (c.knobs)
            stage.sdk.leaderboard.setKnobs("token", *c.knobs);
        if (c.reply)
            stage.sdk.answerXml("token", c.reply);
        // The renewal replaces an existing session, so one is put in place. Its text differs from
        // SESSION_KEY, which is how the replacement can be told from a key left alone.
        socialInfo().pySessionKey = "old-key";
        size_t const firstEvent = stage.sdk.recorder.events.size();
        // Filled in by hand because no public call starts this chain in the test. A success event
        // is named, yet the first row expects none to arrive: under request id -1 a working
        // renewal stays silent.
        ChainStart start;
        start.name = "CRRenewPylonToken";
        start.inputs.set("meridianId", stage.backendId);
        start.inputs.set("pylonUserId", "p-1");
        start.inputs.set("authMethod", "meridian_device");
        start.inputs.set("authParams", "device");
        start.requestId = -1;
        start.successEvent = MTXEvent::SessionKeyRenewed;
        start.errorEvent = MTXEvent::SessionKeyRenewFailed;
        start.removeRequestIdOnFinish = false;
        ASSERT_TRUE(startChain(start));
        ASSERT_TRUE(stage.sdk.tickUntil([&] { return !stage.sdk.leaderboard.requests().empty(); }));
        int ticks = 0;
        // Sixty further ticks let the reply be handled and the outcome reported. With an event
        // expected to be absent there is nothing to wait for, so time must pass instead.
        stage.sdk.tickUntil([&] { return ++ticks > 60; });
        std::vector<int> events;
        // Generic failures are collected too, so a renewal that ended in the wrong kind of failure
        // would show.
        for (size_t i = firstEvent; i < stage.sdk.recorder.events.size(); ++i) {
            SdkEvent const& event = stage.sdk.recorder.events[i];
            if (event.requestId == -1 && (event.eventId == MTXEvent::SessionKeyRenewed ||
                                          event.eventId == MTXEvent::SessionKeyRenewFailed ||
                                          event.eventId == MTXEvent::GenericFailure))
                events.push_back(event.eventId);
        }
        EXPECT_EQ(events, c.events);
        if (c.events.empty()) {
            EXPECT_EQ(socialInfo().pySessionKey, std::optional<std::string>(SESSION_KEY));
        } else {
            EXPECT_FALSE(socialInfo().isPylonAuthenticated());
        }
    }
}

// The texts of the messages in the payload. A record that does not decode becomes "<other>" and
// one without a text becomes an empty string, so the number of entries always matches the list.
std::vector<std::string> disabledMessages(Value const& payload) {
    std::vector<std::string> texts;
    Value const* list = payload.find("registrationMessagesData");
    if (!list || !list->asArray())
        return texts;
    for (Value const& item : *list->asArray()) {
        auto const decoder = platform::KeyedDecoder::open(item, {RegistrationMessage::kClassName});
        std::optional<RegistrationMessage> const record =
            decoder ? RegistrationMessage::initWithCoder(*decoder) : std::nullopt;
        texts.push_back(record ? record->m_message.value_or("") : "<other>");
    }
    return texts;
}

// Open, renewed a minute before the key expires, the new key taken, the next renewal armed
// from the new lifetime; a key without a lifetime is kept and never renewed.
TEST(SignInChains, TheLeaderboardSessionRenewsItsKeyAMinuteBeforeItExpires) {
    SignInStage stage;
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    Social_Info& session = socialInfo();
    session.didLoginToSocialNetworkWithAppUserId(stage.backendId, "device-params", SocialUser());
    // The first key lives 3600 seconds, so its renewal is due after 3540. It must be scripted
    // before the sign-in below, which takes the key.
    stage.scriptSessionKey("key-1", 3600);
    int const login =
        AuthenticateSocialPrivate(stage.backendId, "meridian_device", "device-params");
    // Stops on the tick that opened the session: the timer counts from now.
    ASSERT_TRUE(stage.sdk.tickUntil([&] { return !stage.sdk.eventsOf(login).empty(); }));
    ASSERT_EQ(eventIds(stage.sdk.eventsOf(login)),
              std::vector<int>{MTXEvent::LeaderboardSignInDone});
    EXPECT_TRUE(session.isSocialNetworkConnected());
    ASSERT_TRUE(session.getSocialCurrentUserPylonId());
    EXPECT_EQ(session.getMeridianIdPylonIdMapping(stage.backendId),
              session.getSocialCurrentUserPylonId());
    EXPECT_TRUE(session.isRenewTimerScheduled());

    struct Renewal {
        char const* key;
        int64_t after;  // seconds from the last key
        int lifetime;   // of the new key
        bool armed;     // a further renewal is scheduled
    };
    size_t const firstEvent = stage.sdk.recorder.events.size();
    // Each delay follows from the lifetime of the key before it: 3600 - 60 = 3540, then 1800 - 60
    // = 1740. The last key comes with a lifetime of 0, so no further renewal is armed.
    for (Renewal const r : {Renewal{"key-2", 3540, 1800, true}, Renewal{"key-3", 1740, 0, false}}) {
        SCOPED_TRACE(r.key);
        // The next key is scripted before the clock moves, as the renewal takes whatever the
        // service hands out at that moment.
        stage.scriptSessionKey(r.key, r.lifetime);
        size_t const asked = stage.sessionKeyRequests();
        // One second short of the due time nothing may be asked; the next second brings exactly
        // one request. This pins the moment down to the second.
        stage.advanceSeconds(r.after - 1);
        EXPECT_EQ(stage.sessionKeyRequests(), asked);
        stage.advanceSeconds(1);
        // Stops as soon as the new key is taken, so the delay of the next round is counted from
        // there.
        ASSERT_TRUE(stage.sdk.tickUntil([&] { return session.pySessionKey == r.key; }));
        EXPECT_EQ(stage.sessionKeyRequests(), asked + 1);
        EXPECT_TRUE(session.isSocialNetworkConnected());
        EXPECT_EQ(session.isRenewTimerScheduled(), r.armed);
    }
    // Renewals are silent.
    for (size_t i = firstEvent; i < stage.sdk.recorder.events.size(); ++i)
        EXPECT_NE(stage.sdk.recorder.events[i].requestId, -1)
            << stage.sdk.recorder.events[i].eventId;
    // Without a lifetime the key stays and nothing more is asked.
    size_t const asked = stage.sessionKeyRequests();
    // A whole day passes, far beyond either earlier lifetime, so a renewal that was armed by
    // mistake would have come due.
    stage.advanceSeconds(86400);
    EXPECT_EQ(stage.sessionKeyRequests(), asked);
    EXPECT_EQ(session.pySessionKey, std::optional<std::string>("key-3"));
}

// When the server gives no message the cached record is used, then the page in the bundle for the
// language. With none of these the chain fails: GenericFailure after a lost exchange, or its own
// error event after a refusal.
TEST(SignInChains, TheDisabledMessageFallsBackToTheCacheThenTheBundleFile) {
    struct Case {
        char const* name;
        bool serverFails;
        bool cached;
        bool file;
        char const* language;
        int event;
        // Compared only where a text is given. The server row leaves it empty and checks the event
        // alone.
        std::vector<std::string> messages;
        bool refused = false;
    };
    Case const cases[] = {
        {"from the server", false, false, false, "en", MTXEvent::ServiceDisabledMessage, {}},
        {"the cached record",
         true,
         true,
         true,
         "en",
         MTXEvent::ServiceDisabledMessage,
         {"cached words"}},
        {"the bundle file",
         true,
         false,
         true,
         "en",
         MTXEvent::ServiceDisabledMessage,
         {"<p>file words</p>"}},
        {"neither", true, false, false, "en", MTXEvent::GenericFailure, {}},
        {"a language code that is a path reads no file",
         true,
         false,
         true,
         "../en",
         MTXEvent::GenericFailure,
         {}},
        // A refusal, not a transport failure: the chain's own error event.
        {"neither, the server refusing",
         true,
         false,
         false,
         "en",
         MTXEvent::ServiceDisabledMessageFailed,
         {},
         true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SignInStage stage;
        ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
        // A refusal takes precedence, as its row sets serverFails too.
        if (c.refused)
            stage.sdk.backend.setKnobs("getRegistrationMessages", refusal(-10001, "MISSING_FIELD"));
        else if (c.serverFails)
            stage.sdk.backend.setKnobs("getRegistrationMessages", failingStatus());
        // The cache is either filled or cleared, never left as found, so a row without a cached
        // record really goes on to the bundle.
        if (c.cached) {
            RegistrationMessage record;
            record.m_message = std::string("cached words");
            record.m_type = RegistrationMessage::SERVICE_DISABLED_TYPE;
            tesselData().updateCorvidDisabledMessage(record);
        } else {
            tesselData().clearCorvidDisabledMessage();
        }
        if (c.file) {
            std::string const text = "<p>file words</p>";
            // The name carries the language code "en". In the row with "../en" this same page is
            // present, so the failure there shows that the code was rejected and not that there
            // was nothing to read.
            ASSERT_TRUE(platform::writeFileAtomically(
                stage.sdk.folders.bundle().path() + "/corvid_disabled_message_en.html", text));
        }
        mtxUserInfo->m_LangCode = c.language;
        std::vector<SdkEvent> const events = stage.answerTo(GetCorvidDisabledMessage());
        ASSERT_EQ(eventIds(events), std::vector<int>{c.event});
        if (c.refused) {
            EXPECT_EQ(textAt(events[0].payload, "errorCode"), "-10001");
        }
        // Which text came back tells which source answered, since the cached record and the page
        // hold different words.
        if (c.event == MTXEvent::ServiceDisabledMessage && !c.messages.empty()) {
            EXPECT_EQ(disabledMessages(events[0].payload), c.messages);
        }
    }
}

// Once the registration has been sent, the server may have created the account although the reply
// is dropped. The cancel therefore leads to a log-out, where a cancelled sign-in sends nothing
// more.
TEST(SignInChains, ARegistrationCancelledAfterItWasSentLogsOut) {
    SignInStage stage;
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    Knobs held;
    held.hold = true;
    stage.accounts->setKnobs("registerUser", held);
    Value registration = Value::dictionary();
    registration.set("userName", "new_runner");
    registration.set("email", "new@example.com");
    registration.set("password", NEW_PASSWORD);
    registration.set("birthDate", "2000-01-01");
    registration.set("tosVersion", "3");
    registration.set("status", "ACTIVE");
    int const id = RegisterTesselUser(registration);
    ASSERT_TRUE(stage.sdk.tickUntil([&] { return !stage.sdk.requestsTo("registerUser").empty(); }));
    // The request has been received and its reply is held, so the cancel comes after the
    // registration left and before its result is known.
    ASSERT_TRUE(stage.sdk.backend.waitForHeld(1));
    ChainedRequestManager::getInstance()->cancelChainedRequest(id);
    stage.sdk.backend.clearKnobs();
    stage.sdk.backend.release();
    // The log-out is looked for under any request id, since it is not reported as the outcome of
    // the registration.
    ASSERT_TRUE(stage.sdk.tickUntil([&] {
        return std::any_of(stage.sdk.recorder.events.begin(), stage.sdk.recorder.events.end(),
                           [](SdkEvent const& e) { return e.eventId == MTXEvent::LoggedOut; });
    }));
    int ticks = 0;
    stage.sdk.tickUntil([&] { return ++ticks > 40; });
    // The cancelled request itself gets neither a success nor a failure, even after the held reply
    // has been released and time has passed.
    for (SdkEvent const& event : stage.sdk.eventsOf(id)) {
        EXPECT_NE(event.eventId, MTXEvent::RegistrationDone);
        EXPECT_NE(event.eventId, MTXEvent::RegistrationFailed);
    }
    EXPECT_FALSE(MTXTESSEL_IsLoggedIn());
}

}  // namespace
