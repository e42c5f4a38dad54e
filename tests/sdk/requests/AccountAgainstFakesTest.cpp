// The account module and its interface against the account fake joined to the backend fake:
// a sign-in by encrypted token and the auth token it buys; friends, invitations, avatars,
// privacy and the e-mail settings with the token the servers checked; a lapsed token refused;
// each way a friends or user server reply fails giving one event with nothing left held; and
// no token the fake gave out in the SDK's log.
#include "peers/AccountFake.h"
#include "platform/foundation/KeyedArchive.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/requests/FriendListDependentRequestMgr.h"
#include "sdk/requests/IdentityRecords.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/AccountStage.h"
#include "support/RecordingChains.h"
#include "support/SocialSdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using peers::AccountFake;
using platform::Value;
using testsupport::eventIds;
using testsupport::Knobs;
using testsupport::PeerRequest;
using testsupport::SdkEvent;
using testsupport::textAt;

constexpr char NEW_PASSWORD[] = "New-Pass-47";

// The keyed records of a result list, decoded.
template <typename Record>
std::vector<Record> recordsIn(Value const& payload, char const* key, char const* className) {
    std::vector<Record> records;
    Value const* items = payload.find(key);
    if (!items || !items->asArray())
        return records;
    for (Value const& item : *items->asArray()) {
        auto const decoder = platform::KeyedDecoder::open(item, {className});
        if (std::optional<Record> record = decoder ? Record::initWithCoder(*decoder) : std::nullopt)
            records.push_back(*record);
    }
    return records;
}

std::vector<std::string> quarryIdsIn(Value const& payload, char const* key) {
    std::vector<std::string> ids;
    for (SocialUser const& user : recordsIn<SocialUser>(payload, key, SocialUser::kClassName))
        ids.push_back(user.quarryId.value_or(""));
    return ids;
}

// The token a request presented: the "AuthToken" header, else the query's "authToken", without
// its "/authtoken/" part; empty when it carried none.
std::string presentedToken(PeerRequest const& request) {
    std::string token = request.header("AuthToken");
    if (token.empty())
        token = request.queryValue("authToken");
    if (token.rfind(AccountFake::AUTH_TOKEN_PREFIX, 0) == 0)
        token.erase(0, sizeof AccountFake::AUTH_TOKEN_PREFIX - 1);
    return token;
}

using testsupport::AccountStage;

TEST(AccountAgainstFakes, ASignedInPlayerUsesFriendsInvitationsAndAvatarsUntilTheTokenLapses) {
    // The SDK's log with its debug lines (requests, headers, bodies): kept for the end.
    testing::internal::CaptureStderr();
    std::vector<std::string> secrets;
    {
        AccountStage stage;
        ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
        sdk::SetDebugEnabled(true);
        std::string const authToken = stage.signIn();
        ASSERT_FALSE(stage.bareToken.empty());
        secrets = {stage.encryptedToken, stage.bareToken, NEW_PASSWORD};
        std::string const own = std::to_string(stage.own);

        // The friend-id list goes to the cache, never to a client.
        QKMTX_TESSELData& cache = tesselData();
        cache.clearCachedAllFriendsIds();
        int const fetch = MTXTESSEL_GetFriendIdListPrivate();
        ASSERT_TRUE(stage.sdk.tickUntil([&] { return cache.getFriendIdList().has_value(); }));
        EXPECT_EQ(*cache.getFriendIdList(), std::vector<std::string>{std::to_string(stage.ana)});
        int ticks = 0;
        stage.sdk.tickUntil([&] { return ++ticks > 20; });
        EXPECT_TRUE(stage.sdk.eventsOf(fetch).empty());

        // Invitations: the received one, one sent now; their users come from chains.
        testsupport::RecordingChains chains({"CRInviteGetUserInfo"});
        EXPECT_EQ(eventIds(stage.answerTo(MTXTESSEL_InviteFriend(stage.bob, "hi", "", "mobile"))),
                  std::vector<int>{MTXEvent::InvitationSent});
        for (auto const& [call, invited] :
             {std::pair{&MTXTESSEL_GetPendingReceivedInvites, stage.cleo},
              std::pair{&MTXTESSEL_GetPendingSentInvites, stage.bob}}) {
            size_t const before = chains.started.size();
            int const id = call();
            ASSERT_TRUE(stage.sdk.tickUntil([&] { return chains.started.size() > before; }));
            EXPECT_EQ(chains.started.back().requestId, id);
            EXPECT_EQ(quarryIdsIn(chains.started.back().inputs, "invites"),
                      std::vector<std::string>{std::to_string(invited)});
        }
        ASSERT_TRUE(cache.mInvitesCached);
        EXPECT_EQ(cache.mInvitesCached->count(std::to_string(stage.cleo)), 1u);

        // Accepting makes the friendship on the server.
        EXPECT_EQ(eventIds(stage.answerTo(MTXTESSEL_AcceptInvite(stage.cleo, std::nullopt))),
                  std::vector<int>{MTXEvent::InviteAccepted});
        std::vector<uint64_t> const friends = stage.accounts->friendsOf(stage.own);
        EXPECT_NE(std::find(friends.begin(), friends.end(), stage.cleo), friends.end());

        // Avatars: the galleries, one gallery's avatars, one set as the player's, then read back.
        std::vector<SdkEvent> events = stage.answerTo(MTXTESSEL_GetFrontEndGalleries("en_US"));
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::FrontEndGalleries});
        std::vector<IdentityAvatarGallery> const galleries = recordsIn<IdentityAvatarGallery>(
            events[0].payload, "galleryList", "IdentityAvatarGallery");
        ASSERT_FALSE(galleries.empty());
        EXPECT_EQ(galleries[0].galleryId, stage.gallery);
        events =
            stage.answerTo(MTXTESSEL_GetAvatarsByGalleryId(stage.gallery, std::nullopt, "live"));
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::AccountModuleState37Done});
        std::vector<IdentityAvatar> const avatars =
            recordsIn<IdentityAvatar>(events[0].payload, "avatarList", IdentityAvatar::kClassName);
        ASSERT_EQ(avatars.size(), 3u);
        int const chosen = avatars[1].avatarId;
        EXPECT_EQ(eventIds(stage.answerTo(MTXTESSEL_SetUserAvatar(chosen))),
                  std::vector<int>{MTXEvent::AvatarSet});
        events = stage.answerTo(MTXTESSEL_GetAvatarsByUserIds({own}));
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::AvatarsReady});
        Value const* users = events[0].payload.find("userAvatars");
        ASSERT_TRUE(users && users->asArray() && users->asArray()->size() == 1u);
        Value const& mine = users->asArray()->front();
        EXPECT_EQ(textAt(mine, "quarryId"), own);
        Value wrapped = Value::dictionary();
        wrapped.set("a", Value(Value::Array{mine.find("avatar") ? *mine.find("avatar") : Value()}));
        std::vector<IdentityAvatar> const set =
            recordsIn<IdentityAvatar>(wrapped, "a", IdentityAvatar::kClassName);
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(set[0].avatarId, chosen);

        // Privacy to no one, read back; the e-mail search turned off and the password changed
        // by bodiless PUTs.
        EXPECT_EQ(eventIds(stage.answerTo(MTXTESSEL_SetProfilePrivacy(1))),
                  std::vector<int>{MTXEvent::ProfilePrivacySet});
        events = stage.answerTo(MTXTESSEL_GetProfilePrivacy());
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::ProfilePrivacyReady});
        EXPECT_EQ(textAt(events[0].payload, "privacySetting"), "NoOne");
        EXPECT_EQ(eventIds(stage.answerTo(MTXTESSEL_ChangeDiscoverableByEmail(false))),
                  std::vector<int>{MTXEvent::DiscoverableByEmailChanged});
        events = stage.answerTo(MTXTESSEL_GetEmailOptInStatus());
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::EmailOptInStatus});
        Value const* status = events[0].payload.find("status");
        ASSERT_TRUE(status && status->find("discoverableByEmail"));
        EXPECT_EQ(*status->find("discoverableByEmail"), Value(false));

        EXPECT_EQ(eventIds(stage.answerTo(MTXTESSEL_ChangePassword(NEW_PASSWORD))),
                  std::vector<int>{MTXEvent::PasswordChanged});

        // Every one of those requests presented the token the fake gave out.
        std::vector<PeerRequest> const checked = stage.tokenRequests();
        EXPECT_FALSE(checked.empty());
        for (PeerRequest const& request : checked)
            EXPECT_EQ(presentedToken(request), stage.bareToken) << request.path;

        // The token lapses: the next friends request is refused and the client hears why.
        stage.sdk.clock.advance(std::chrono::seconds(AccountFake::AUTH_TOKEN_LIFETIME + 1));
        events = stage.answerTo(MTXTESSEL_GetPendingReceivedInvites());
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::ReceivedInvitationsFailed});
        EXPECT_EQ(events[0].payload,
                  CreateStandardErrorDictionary("", "", std::to_string(AccountFake::XML_BAD_TOKEN),
                                                "", ""));
        EXPECT_EQ(MTXTESSEL_GetAuthTokenString(), authToken);
    }
    std::string const output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("globalgroup/friendIds"), std::string::npos) << "nothing was logged";
    for (std::string const& secret : secrets)
        EXPECT_EQ(output.find(secret), std::string::npos) << "a secret in the log: " << secret;
}

// How a server's replies fail, as knobs on one endpoint of the friends or the user server.
enum class Failure { Status, Refusal, Malformed, Cut, EmptyBody, Slow, NoReply };

Knobs knobsFor(Failure failure, bool xmlServer) {
    Knobs knobs;
    switch (failure) {
        case Failure::Status:
            knobs.status = 503;
            break;
        case Failure::Refusal:
            knobs.error = xmlServer ? testsupport::PeerError{AccountFake::XML_UNKNOWN_USER,
                                                             "USER_NOT_FOUND", "quarryId"}
                                    : testsupport::PeerError{AccountFake::UNKNOWN_USER,
                                                             "unknown user", "quarryUid"};
            break;
        case Failure::Malformed:
            knobs.malformed = true;
            break;
        case Failure::Cut:
            knobs.truncated = true;
            break;
        case Failure::EmptyBody:
            knobs = AccountFake::emptyBody();
            break;
        case Failure::Slow:
            knobs.pauseMs = 5;
            break;
        case Failure::NoReply:
            knobs.hold = true;
            break;
    }
    return knobs;
}

// Ticks until the request has been answered; a reply the server holds ends by the transport's
// time-out on the clock.
void runToTheEnd(AccountStage& stage, testsupport::LoopbackServer& server, bool held,
                 std::function<bool()> const& answered) {
    if (held) {
        size_t const before = server.requests().size();
        ASSERT_TRUE(stage.sdk.tickUntil([&] { return server.requests().size() > before; }));
        ASSERT_TRUE(server.waitForHeld(1));
        stage.sdk.clock.advance(std::chrono::milliseconds(CoreNetwork::kTimeoutMs));
        stage.sdk.loop.runPending();
        // The client has given up; the server may answer into the void.
        server.clearKnobs();
        server.release();
    }
    ASSERT_TRUE(stage.sdk.tickUntil(answered));
    // A few ticks more, so that a second event would show.
    int ticks = 0;
    stage.sdk.tickUntil([&] { return ++ticks > 20; });
}

TEST(AccountAgainstFakes, EachFailingReplyGivesOneEventAndLeavesNothingHeld) {
    struct Case {
        Failure failure;
        // The friend-id fetch for held user records fails this way: what the held request
        // receives, and what the fetch's own id receives.
        int held;
        std::vector<int> fetch;
        // The user server's e-mail status fails this way: what the request receives.
        int user;
    };
    using namespace MTXEvent;
    Case const cases[] = {
        {Failure::Status, UserRecordsFailed, {GenericFailure}, GenericFailure},
        {Failure::Refusal, UserRecordsFailed, {}, EmailOptInStatusFailed},
        {Failure::Malformed, UserRecordsFailed, {GenericFailure}, GenericFailure},
        {Failure::Cut, UserRecordsFailed, {GenericFailure}, GenericFailure},
        // The user server's empty body is an answer without a result code.
        {Failure::EmptyBody, UserRecordsFailed, {GenericFailure}, EmailOptInStatus},
        {Failure::Slow, UserRecordsDone, {}, EmailOptInStatus},
        {Failure::NoReply, UserRecordsFailed, {GenericFailure}, GenericFailure},
    };
    AccountStage stage;
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    ASSERT_FALSE(stage.signIn().empty());
    FriendListDependentRequestMgr& held = *FriendListDependentRequestMgr::getInstance();
    std::vector<SdkEvent>& events = stage.sdk.recorder.events;
    for (Case const& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.failure));
        bool const noReply = c.failure == Failure::NoReply;

        // User records wait for a fresh friend list; the fetch fails.
        tesselData().clearCachedAllFriendsIds();
        stage.accounts->setKnobs("friendIds", knobsFor(c.failure, true));
        size_t const first = events.size();
        int const records = g_TESSELModule->GetUserInfo({std::to_string(stage.ana)}, {});
        ASSERT_GT(records, 0);
        runToTheEnd(stage, stage.accounts->friends(), noReply,
                    [&] { return !stage.sdk.eventsOf(records).empty(); });
        EXPECT_EQ(eventIds(stage.sdk.eventsOf(records)), std::vector<int>{c.held});
        std::vector<int> others;
        for (size_t i = first; i < events.size(); ++i) {
            if (events[i].requestId != records)
                others.push_back(events[i].eventId);
        }
        EXPECT_EQ(others, c.fetch);
        EXPECT_EQ(held.pendingCount(), 0u);
        stage.accounts->setKnobs("friendIds", Knobs{});

        // The user server's answer fails.
        tesselData().setCachedAllFriendsIds({std::to_string(stage.ana)});
        stage.accounts->setKnobs("getEmailOptinStatus", knobsFor(c.failure, false));
        size_t const before = events.size();
        int const status = MTXTESSEL_GetEmailOptInStatus();
        ASSERT_GT(status, 0);
        runToTheEnd(stage, stage.sdk.backend, noReply,
                    [&] { return !stage.sdk.eventsOf(status).empty(); });
        EXPECT_EQ(events.size() - before, 1u);
        EXPECT_EQ(eventIds(stage.sdk.eventsOf(status)), std::vector<int>{c.user});
        EXPECT_EQ(held.pendingCount(), 0u);
        stage.accounts->setKnobs("getEmailOptinStatus", Knobs{});
    }
}

}  // namespace
