// The invitation and friendship chains against the account and backend fakes with a signed-in
// player: inviting (a blocked user unblocked and invited again), accepting with its record,
// avatar, story and push, removing a friend, the pending invitations from the server and from
// the cache, the game's events, one completion event whichever way a waiting step fails, and
// payloads of the wrong kinds.
#include "peers/AccountFake.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/SocialApi.h"
#include "sdk/requests/InvitationChains.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/AccountStage.h"
#include "support/FailingStep.h"
#include "support/RecordingChains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::Value;
using testsupport::AccountStage;
using testsupport::eventIds;
using testsupport::Exposed;
using testsupport::FailingStep;
using testsupport::Failure;
using testsupport::Knobs;
using testsupport::requestsTo;
using testsupport::SdkEvent;
using testsupport::textAt;

std::string idOf(uint64_t account) {
    return std::to_string(account);
}

// A missing list and an empty one both give no user, so callers need only one check.
std::optional<SocialUser> userIn(Value const& payload) {
    std::optional<std::vector<SocialUser>> users = socialUsersOf(&payload);
    return users && !users->empty() ? std::optional(users->front()) : std::nullopt;
}

// The game event's record: its account id, "<none>" without one.
std::string recordId(SdkEvent const& event) {
    // The game's event carries a single record as its payload, so it is wrapped in a list of one
    // for the list reader.
    std::optional<SocialUser> const user = userIn(Value(Value::Array{event.payload}));
    return user ? user->quarryId.value_or("<no id>") : "<none>";
}

// Names are given in payload order, which lets the tests check sorting. An invitation without a
// display name shows its account id in angle brackets, so that id must be present; a payload
// without a list gives no names.
std::vector<std::string> invitedNames(Value const& payload) {
    std::vector<std::string> names;
    for (IdentityInvite const& invite :
         invitationsOf(payload.find("invitations")).value_or(std::vector<IdentityInvite>()))
        names.push_back(invite.user.displayname.value_or("<" + *invite.user.quarryId + ">"));
    return names;
}

Value pushValues() {
    return Value(Value::Dictionary{{"USERNAME", "Me Runs"}});
}

// The stage with a signed-in player and Dan, who has a backend id and has invited the player.
struct InviteStage : AccountStage {
    InviteStage() {
        if (!started)
            return;
        // The backend id is what pushes are addressed by, so Dan is the player whose outbox the
        // tests read.
        dan = accounts->addAccount(
            {0, DAN_BACKEND_ID, "dan@example.com", "danpass1", "dan", "Dan", ""});
        // The first account invites the second: here Dan invites the player, which gives the
        // acceptance tests an invitation to confirm.
        accounts->invite(dan, own, "hi");
        signIn();
        // The own record, as the sign-in chains leave it in the cache.
        SocialUser self;
        // This record supplies the "Me Runs" that the acceptance story must carry as USERNAME.
        self.quarryId = idOf(own);
        self.qkmobileUserId = backendId;
        self.displayname = "Me Runs";
        tesselData().updateBasicUserInfoWithSocialUsers({self});
    }

    // The game's events of that id since the mark.
    std::vector<SdkEvent> gameEvents(size_t since, int eventId) const {
        std::vector<SdkEvent> found;
        std::vector<SdkEvent> const& all = sdk.recorder.events;
        for (size_t i = since; i < all.size(); ++i) {
            // Client 0 together with request id -1 marks an event that answers no request, which
            // separates the game's events from the caller's completion events.
            if (all[i].eventId == eventId && all[i].client == 0 && all[i].requestId == -1)
                found.push_back(all[i]);
        }
        return found;
    }
    // The mark is a position in the event log, so it has to be taken before the call whose events
    // are wanted.
    size_t mark() const { return sdk.recorder.events.size(); }
    // A running total since the stage began; tests take it before and after a call and compare the
    // difference.
    size_t friendsCalls(char const* endpoint) const {
        return requestsTo(accounts->friends(), endpoint);
    }

    static constexpr char DAN_BACKEND_ID[] = "60078";
    uint64_t dan = 0;
};

TEST(InvitationChains, InvitingSendsTheSourceUnblocksOnceAndPushesToTheFriend) {
    InviteStage stage;
    ASSERT_TRUE(stage.ready());
    struct Case {
        char const* name;
        uint64_t friendId;
        bool blocked;
        Value pushLabel;
        std::vector<int> events;
        // How many requests of each kind this case alone may add, and how many pushes must reach
        // Dan.
        size_t invites, unblocks, pushes;
        char const* errorCode;
    };
    // The blocked case needs two invitations and one unblock: the first invitation is refused, the
    // block is lifted, and the second goes through. The caller still sees a single event.
    Case const cases[] = {
        {"blocked", stage.bob, true, Value(), {MTXEvent::InvitationSent}, 2, 1, 0, nullptr},
        {"with a push",
         stage.dan,
         false,
         Value("corvid_push_invite"),
         {MTXEvent::InvitationSent},
         1,
         0,
         1,
         nullptr},
        // The friend has no backend id: nobody to push to.
        {"no backend id",
         stage.cleo,
         false,
         Value("corvid_push_invite"),
         {MTXEvent::InvitationSent},
         1,
         0,
         0,
         nullptr},
        {"already friends",
         stage.ana,
         false,
         Value("corvid_push_invite"),
         {MTXEvent::InvitationSendFailed},
         1,
         0,
         0,
         "22004"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The player is the one who blocks the friend, so the player's own unblock request can
        // lift it.
        if (c.blocked)
            stage.accounts->block(stage.own, c.friendId);
        size_t const invites = stage.friendsCalls("inviteFriend");
        size_t const unblocks = stage.friendsCalls("unblockUser");
        size_t const since = stage.mark();
        // The source is given as the number 3 and must reach the server as the header "facebook",
        // which the loop below checks.
        int const id = InviteFriend(idOf(c.friendId), 3, c.pushLabel, pushValues(), Value());
        std::vector<SdkEvent> const events = stage.answerTo(id);
        ASSERT_EQ(eventIds(events), c.events);
        EXPECT_EQ(stage.friendsCalls("inviteFriend") - invites, c.invites);
        EXPECT_EQ(stage.friendsCalls("unblockUser") - unblocks, c.unblocks);
        // All invitations received so far are looked at, so for the blocked case the repeated one
        // must carry the source as well as the first.
        for (testsupport::PeerRequest const& request : stage.accounts->friends().requests()) {
            if (request.path.find("inviteFriend") != std::string::npos) {
                EXPECT_EQ(request.header("source"), "facebook");
            }
        }
        // The push is awaited apart from the completion event. With no push expected the condition
        // holds straight away.
        stage.sdk.tickUntil([&] { return stage.sdk.outbox.all().size() >= c.pushes; });
        std::vector<nlohmann::json> const pushes =
            stage.sdk.outbox.take(InviteStage::DAN_BACKEND_ID);
        ASSERT_EQ(pushes.size(), c.pushes);
        if (c.pushes) {
            EXPECT_EQ(pushes[0].value("alert", ""), "corvid_push_invite");
        }
        std::vector<SdkEvent> const game = stage.gameEvents(since, MTXEvent::FriendInvited);
        if (c.errorCode) {
            // The caller gets the server's own code in the payload, and a refused invitation must
            // not be announced to the game.
            EXPECT_EQ(textAt(events[0].payload, "errorCode"), c.errorCode);
            EXPECT_TRUE(game.empty());
        } else {
            ASSERT_EQ(game.size(), 1u);
            // The game is handed the invited friend's record, also for Cleo, who has no backend id
            // and gets no push.
            EXPECT_EQ(recordId(game[0]), idOf(c.friendId));
        }
    }
}

TEST(InvitationChains, AcceptingSendsRecordAvatarAndStoryInOrderThenTellsTheGame) {
    InviteStage stage;
    ASSERT_TRUE(stage.ready());
    // Story chains are recorded when started, so the test can read the inputs they were given.
    testsupport::RecordingChains stories({"CRPostStory"});
    struct Case {
        char const* name;
        uint64_t inviter;
        Value pushLabel;
        std::vector<int> events;
        std::vector<std::string> steps;
        size_t pushes;
    };
    // The order a successful acceptance must follow; a refused one stops after its first entry.
    std::vector<std::string> const all = {"accept", "record", "avatar", "story"};
    Case const cases[] = {
        {"plain", stage.cleo, Value(), {MTXEvent::InviteAccepted}, all, 0},
        {"with a push", stage.dan, Value("corvid_push_accept"), {MTXEvent::InviteAccepted}, all, 1},
        // No invitation from Bob: the server refuses and nothing follows.
        {"not invited",
         stage.bob,
         Value("corvid_push_accept"),
         {MTXEvent::InviteAcceptFailed},
         {"accept"},
         0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty received list is cached first. Its absence afterwards shows that accepting
        // dropped it, its presence that a refusal left it alone.
        tesselData().updateReceivedInvites(Value::array());
        // These counts grow over the whole test, so each case takes its own starting values and
        // looks only for an increase.
        size_t const accepts = stage.friendsCalls("confirmInvitation");
        size_t const records = stage.sdk.requestsTo("getUserInfo").size();
        size_t const avatars = requestsTo(stage.accounts->avatar(), "avatars");
        size_t const storiesBefore = stories.started.size();
        size_t const since = stage.mark();
        int const id = AcceptInvite(idOf(c.inviter), c.pushLabel, pushValues(), Value());
        // Each step is noted the tick its request first shows.
        std::vector<std::string> steps;
        // A step is added once, when its count has first risen. Steps that show up in the same
        // tick are added in the order of the calls below.
        auto note = [&](char const* step, bool sent) {
            if (sent && std::find(steps.begin(), steps.end(), step) == steps.end())
                steps.push_back(step);
        };
        // The steps are sampled on each tick until the caller's event appears, so they must all
        // have been seen by then to match the expected list.
        stage.sdk.tickUntil([&] {
            note("accept", stage.friendsCalls("confirmInvitation") > accepts);
            note("record", stage.sdk.requestsTo("getUserInfo").size() > records);
            note("avatar", requestsTo(stage.accounts->avatar(), "avatars") > avatars);
            note("story", stories.started.size() > storiesBefore);
            return !stage.sdk.eventsOf(id).empty();
        });
        // The event is already in the log by now; this collects the events of the request for the
        // checks below.
        std::vector<SdkEvent> const events = stage.answerTo(id);
        ASSERT_EQ(eventIds(events), c.events);
        EXPECT_EQ(steps, c.steps);
        std::vector<SdkEvent> const game = stage.gameEvents(since, MTXEvent::InvitationAccepted);
        stage.sdk.tickUntil([&] { return stage.sdk.outbox.all().size() >= c.pushes; });
        std::vector<nlohmann::json> const pushes =
            stage.sdk.outbox.take(InviteStage::DAN_BACKEND_ID);
        EXPECT_EQ(pushes.size(), c.pushes);
        if (c.events[0] == MTXEvent::InviteAcceptFailed) {
            EXPECT_TRUE(game.empty());
            EXPECT_TRUE(tesselData().getReceivedInvites());
            continue;
        }
        // The received invitations are asked for again.
        EXPECT_FALSE(tesselData().getReceivedInvites());
        ASSERT_EQ(game.size(), 1u);
        EXPECT_EQ(recordId(game[0]), idOf(c.inviter));
        // The recorder keeps the stories of earlier cases too, so the last one is this
        // acceptance's.
        ChainStart const& story = stories.started.back();
        // The story belongs to the player who accepted, not to the one who sent the invitation.
        EXPECT_EQ(textAt(story.inputs, "owner"), stage.backendId);
        EXPECT_EQ(textAt(story.inputs, "category"), "corvid_info");
        EXPECT_EQ(textAt(story.inputs, "templateLabel"), "corvid_news_friendaccept");
        EXPECT_EQ(textAt(story.inputs, "link"), "qkcorvid://friends/myfriends");
        ASSERT_TRUE(story.inputs.find("overrideValues"));
        Value const& names = *story.inputs.find("overrideValues");
        EXPECT_EQ(textAt(names, "USERNAME"), "Me Runs");
        // The friend's name is looked up by backend id: Cleo has none.
        EXPECT_EQ(textAt(names, "USERNAME2"), c.inviter == stage.dan ? "Dan" : "");
        // The story's own answer (the stand-in's) reaches no client.
        int const storyId = story.requestId;
        // The story has a request id of its own. Its end is awaited first, so the check for no
        // events does not merely come too early.
        stage.sdk.settle(storyId);
        EXPECT_TRUE(stage.sdk.eventsOf(storyId).empty());
    }
}

TEST(InvitationChains, DeletingAFriendDropsTheFriendIdsAndHandsTheGameTheRecord) {
    InviteStage stage;
    ASSERT_TRUE(stage.ready());
    QKMTX_TESSELData& cache = tesselData();
    SocialUser ana;
    ana.quarryId = idOf(stage.ana);
    ana.displayname = "Ana";
    // Ana's record is cached with her name, because the game's event must hand over a record that
    // still has it after she is removed.
    cache.updateBasicUserInfoWithSocialUsers({ana});
    struct Case {
        uint64_t friendId;
        int event;
        bool idsKept;
    };
    // Ana is a friend and can be removed; Bob is not, so his removal fails and must leave the
    // cached ids as they were.
    for (Case const& c : {Case{stage.ana, MTXEvent::FriendDeleteDone, false},
                          Case{stage.bob, MTXEvent::FriendDeleteFailed, true}}) {
        SCOPED_TRACE(c.friendId);
        // The ids are set again each round, since a successful removal drops the whole cached
        // list.
        cache.setCachedAllFriendsIds({idOf(stage.ana)});
        size_t const since = stage.mark();
        std::vector<SdkEvent> const events = stage.answerTo(DeleteFriend(idOf(c.friendId)));
        ASSERT_EQ(eventIds(events), std::vector<int>{c.event});
        EXPECT_EQ(cache.getFriendIdList().has_value(), c.idsKept);
        std::vector<SdkEvent> const game = stage.gameEvents(since, MTXEvent::FriendDeleted);
        // The game hears of a removal only when the server accepted it: one event for Ana, none
        // for Bob.
        ASSERT_EQ(game.size(), c.idsKept ? 0u : 1u);
        if (!c.idsKept) {
            std::optional<SocialUser> const removed = userIn(Value(Value::Array{game[0].payload}));
            ASSERT_TRUE(removed);
            EXPECT_EQ(removed->displayname, "Ana");
        }
    }
    // Ana was the player's only friend on the server, so nobody is left once she is gone.
    EXPECT_TRUE(stage.accounts->friendsOf(stage.own).empty());
}

TEST(InvitationChains, PendingInvitationsComeSortedAndFromTheCacheFor120Seconds) {
    InviteStage stage;
    ASSERT_TRUE(stage.ready());
    // The starting time is arbitrary; only the seconds the cases add to it matter.
    double wall = 1.8e9;
    // The clock reads the variable by reference, so raising it between cases moves the time for
    // the cache without any waiting.
    SetTrackingWallClock([&] { return wall; });
    // The clock reads a local: it goes back to the system's on every way out of the test.
    struct WallClockReset {
        ~WallClockReset() { SetTrackingWallClock(nullptr); }
    } const resetWallClock;
    // Cleo is invited before Bob, so the expected order of Bob and then Cleo is not simply the
    // order of inviting.
    for (uint64_t invited : {stage.cleo, stage.bob})
        stage.accounts->invite(stage.own, invited);
    struct Case {
        char const* name;
        std::function<int()> call;
        // Seconds added to the clock before the call, on top of those of earlier cases. The sent
        // list is fetched at 0, still cached at 119, and asked for again at 121, past its 120
        // seconds.
        double after;
        int event;
        std::vector<std::string> names;
        // Requests this call may add: 1 for a fetch from the server, 0 for an answer from the
        // cache.
        size_t requests;
        char const* endpoint;
    };
    Case const cases[] = {
        {"sent",
         &GetPendingSentInvites,
         0,
         MTXEvent::SentInvitationsReady,
         {"Bob", "Cleo"},
         1,
         "pendingfriends"},
        {"sent again",
         &GetPendingSentInvites,
         119,
         MTXEvent::SentInvitationsReady,
         {"Bob", "Cleo"},
         0,
         "pendingfriends"},
        {"sent, expired",
         &GetPendingSentInvites,
         2,
         MTXEvent::SentInvitationsReady,
         {"Bob", "Cleo"},
         1,
         "pendingfriends"},
        {"received",
         &GetPendingReceivedInvites,
         0,
         MTXEvent::ReceivedInvitationsReady,
         {"Cleo", "Dan"},
         1,
         "retrieveInvitation"},
        {"received again",
         &GetPendingReceivedInvites,
         60,
         MTXEvent::ReceivedInvitationsReady,
         {"Cleo", "Dan"},
         0,
         "retrieveInvitation"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        wall += c.after;
        size_t const before = stage.friendsCalls(c.endpoint);
        std::vector<SdkEvent> const events = stage.answerTo(c.call());
        ASSERT_EQ(eventIds(events), std::vector<int>{c.event});
        EXPECT_EQ(invitedNames(events[0].payload), c.names);
        EXPECT_EQ(stage.friendsCalls(c.endpoint) - before, c.requests);
    }
    QKMTX_TESSELData& cache = tesselData();
    // The cached list is wrapped under the key a payload uses, so the same helper shows that it
    // was stored in sorted order.
    EXPECT_EQ(invitedNames(Value(Value::Dictionary{{"invitations", *cache.getSentInvites()}})),
              (std::vector<std::string>{"Bob", "Cleo"}));
    ASSERT_TRUE(cache.mInvitesCached);
    // Sent and received invitations share this collection of ids: Cleo is in both lists, Dan only
    // in the received one.
    EXPECT_EQ(cache.mInvitesCached->count(idOf(stage.cleo)), 1u);
    EXPECT_EQ(cache.mInvitesCached->count(idOf(stage.dan)), 1u);
}

TEST(InvitationChains, EachFailingStepEndsTheChainOnceAndLaterStepsLeaveASuccess) {
    InviteStage stage;
    ASSERT_TRUE(stage.ready());
    testsupport::RecordingChains stories({"CRPostStory"});
    QKMTX_TESSELData& cache = tesselData();
    std::string const bob = idOf(stage.bob);
    std::string const dan = idOf(stage.dan);
    // Each run needs a new invitation from Dan and empty caches. With the records and avatars
    // still cached, the acceptance could pass the later steps without the request that is meant to
    // fail.
    auto invitedByDan = [&] {
        stage.accounts->invite(stage.dan, stage.own);
        cache.clearBasicUserInfosExceptCurrentUser();
        cache.clearAllUserAvatarMappings();
        return AcceptInvite(dan, Value("corvid_push_accept"), Value(), Value());
    };
    struct Step {
        char const* name;
        char const* endpoint;
        std::function<int()> start;
        // The event the caller gets: after the main call, the chain still succeeds.
        int success;
        // True for a step after the main call. Its failure must not take back what the server has
        // already done, so the caller still gets the success event.
        bool laterStep;
    };
    Step const steps[] = {
        {"invite", "inviteFriend", [&] { return InviteFriend(bob, 1, Value(), Value(), Value()); },
         MTXEvent::InvitationSent, false},
        {"unblock", "unblockUser",
         [&] {
             // The block is set anew for each run, because without it the invitation would go
             // through and the unblock request would never be sent.
             stage.accounts->block(stage.own, stage.bob);
             return InviteFriend(bob, 1, Value(), Value(), Value());
         },
         MTXEvent::InvitationSent, false},
        {"invitee's record", "getUserInfo",
         [&] {
             // Without cached records the chain must ask for the invitee's, which it needs to find
             // where to send the push.
             cache.clearBasicUserInfosExceptCurrentUser();
             return InviteFriend(bob, 1, Value("corvid_push_invite"), Value(), Value());
         },
         MTXEvent::InvitationSent, true},
        {"inviter's record", "getUserInfo", invitedByDan, MTXEvent::InviteAccepted, true},
        {"own avatar", "userAvatars", invitedByDan, MTXEvent::InviteAccepted, true},
        // Last of Dan's: its held acceptance, answered late, takes the invitation it finds.
        {"accept", "confirmInvitation", invitedByDan, MTXEvent::InviteAccepted, false},
        {"delete", "deleteFriend",
         [&] {
             // The friendship is restored before each run, so the removal always has someone to
             // remove.
             stage.accounts->befriend(stage.own, stage.ana);
             return DeleteFriend(idOf(stage.ana));
         },
         MTXEvent::FriendDeleteDone, false},
        {"sent invitations", "pendingfriends",
         [&] {
             // A cached list would answer the call with no request, and the failing endpoint would
             // not be reached.
             cache.clearSentInvites();
             return GetPendingSentInvites();
         },
         MTXEvent::SentInvitationsReady, false},
        {"received invitations", "retrieveInvitation",
         [&] {
             cache.clearReceivedInvites();
             return GetPendingReceivedInvites();
         },
         MTXEvent::ReceivedInvitationsReady, false},
        {"invitations' records", "getUserInfo",
         [&] {
             // Both caches are emptied: the list so that it is fetched, and the records so that
             // its people have to be looked up in the step that fails.
             cache.clearSentInvites();
             cache.clearBasicUserInfosExceptCurrentUser();
             return GetPendingSentInvites();
         },
         MTXEvent::SentInvitationsReady, false},
    };
    FailingStep failing(stage.sdk, *stage.accounts);
    for (Step const& step : steps) {
        // Each step is run once for each kind of failure on the same stage, which is why the start
        // functions set up their own preconditions.
        for (Failure failure : testsupport::ALL_FAILURES) {
            SCOPED_TRACE(std::string(step.name) + " " + std::to_string(int(failure)));
            std::string const endpoint = step.endpoint;
            // The own avatars' path is the only one of the avatar server's with "/user/".
            FailingStep::Outcome const outcome = failing.run(
                failure, endpoint, step.start, endpoint == "userAvatars" ? "/user/" : "");
            // The outcome may also hold events under other ids, such as the game's, so only those
            // of the caller's request are counted.
            std::vector<SdkEvent> mine;
            for (SdkEvent const& event : outcome.events) {
                if (event.requestId == outcome.requestId)
                    mine.push_back(event);
            }
            // Exactly one: none would leave the caller waiting, and a second would report the same
            // request twice.
            ASSERT_EQ(mine.size(), 1u);
            if (step.laterStep) {
                EXPECT_EQ(mine[0].eventId, step.success);
            } else {
                // The failure event differs with the kind of failure, so the check is only that
                // the caller is not told of a success.
                EXPECT_NE(mine[0].eventId, step.success);
            }
            // Dan's pushes from this run are taken out of the outbox and ignored.
            stage.sdk.outbox.take(InviteStage::DAN_BACKEND_ID);
        }
    }
}

TEST(InvitationChains, AFailingRecordLookupOfInvitationsReachesTheCallerAs36) {
    InviteStage stage;
    ASSERT_TRUE(stage.ready());
    stage.accounts->invite(stage.own, stage.bob);
    Knobs refused;
    refused.error =
        testsupport::PeerError{peers::AccountFake::UNKNOWN_USER, "unknown user", "quarryUid"};
    Knobs broken;
    broken.status = 500;
    // Unlike the friends import, where a refusal has an event of its own, both kinds of failure
    // must reach the caller here as GenericFailure.
    for (Knobs const& knobs : {refused, broken}) {
        // Clearing the list forces a fetch and clearing the records forces the lookup, so both
        // rounds get as far as the failing getUserInfo.
        tesselData().clearSentInvites();
        tesselData().clearBasicUserInfosExceptCurrentUser();
        stage.accounts->setKnobs("getUserInfo", knobs);
        std::vector<SdkEvent> const events = stage.answerTo(GetPendingSentInvites());
        EXPECT_EQ(eventIds(events), std::vector<int>{MTXEvent::GenericFailure});
        // A list whose records could not be looked up must not be cached, or the next call would
        // be answered from an incomplete one.
        EXPECT_FALSE(tesselData().getSentInvites());
    }
}

TEST(InvitationChains, InvitationsGetTheirRecordsFromACacheFilledByTheTest) {
    testsupport::SocialSdk sdk;
    MTXTESSEL_Start();
    std::vector<SocialUser> records;
    // The ids run against the names, with "31" being zed, so sorting by id would give a different
    // order from sorting by name.
    for (auto const& [id, name] :
         std::map<std::string, std::string>{{"31", "zed"}, {"32", "Amy"}, {"33", "bob"}}) {
        SocialUser user;
        user.quarryId = id;
        user.displayname = name;
        records.push_back(user);
    }
    tesselData().updateBasicUserInfoWithSocialUsers(records);
    Value invites = Value::array();
    // The id "32" appears twice to show what a repeated person gets when there is one record for
    // it.
    for (char const* id : {"31", "32", "33", "32"}) {
        SocialUser user;
        user.quarryId = id;
        invites.append(user.encodeWithCoder().object());
    }
    // Neither a record without an account id nor a text is an invitation.
    invites.append(SocialUser().encodeWithCoder().object());
    invites.append("34");
    // The chain is started by name with its inputs, without the list request that would come
    // before it, so the test decides exactly which invitations it sees.
    ChainStart start;
    start.name = "CRInviteGetUserInfo";
    start.inputs.set("invites", invites);
    // A fixed id chosen by the test; the events are looked up under the same number.
    start.requestId = 950;
    start.successEvent = MTXEvent::ReceivedInvitationsReady;
    start.errorEvent = MTXEvent::ReceivedInvitationsFailed;
    ASSERT_TRUE(startChain(start));
    ASSERT_TRUE(sdk.settle(950));
    std::vector<SdkEvent> const events = sdk.eventsOf(950);
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::ReceivedInvitationsReady});
    // The repeated id's second invitation keeps only its id, and sorts first.
    EXPECT_EQ(invitedNames(events[0].payload),
              (std::vector<std::string>{"<32>", "Amy", "bob", "zed"}));
    // All the names came from the cache, so no record may have been asked for.
    EXPECT_TRUE(sdk.requestsTo("getUserInfo").empty());
}

TEST(InvitationChains, PayloadsOfTheWrongKindAreSkippedOrEndTheChainInItsErrorState) {
    testsupport::SocialSdk sdk;
    MTXTESSEL_Start();
    testsupport::RecordingChains stories({"CRPostStory"});
    // A records reply whose "userInfo" is a text where a list belongs; several chains below are
    // given it.
    Value const userInfoText(Value::Dictionary{{"userInfo", "31"}});
    // Raised before each use, so each chain has an id of its own and its events cannot be mixed up
    // with those of another.
    int id = 960;
    // Plays one step by hand: the chain sends its request, must then be waiting for that id and
    // event, and is given the payload as the reply. A failed assertion leaves only this lambda;
    // the test itself goes on.
    auto answer = [](auto& chain, int eventId, Value const& payload) {
        chain.sendNextRequest();
        ASSERT_GE(chain.pending(), 0);
        ASSERT_TRUE(chain.isWaitingForResponseFromRequestId(chain.pending(), eventId));
        chain.handleResponseFromRequestId(chain.pending(), eventId, payload);
    };

    // The invitation's refusal: only an error code whose value is 22011 leads to the unblock.
    struct Refusal {
        Value code;
        bool unblocks;
    };
    // The code counts as a text or as a number, but must match whole: "22011x" and a list holding
    // 22011 both end the chain instead of leading to the unblock.
    for (Refusal const& r :
         {Refusal{Value("22011"), true}, Refusal{Value(22011), true},
          Refusal{Value("22011x"), false}, Refusal{Value(Value::Array{Value(22011)}), false}}) {
        Exposed<CRInviteFriend> chain(std::string("31"), 1, PushTemplate{});
        chain.initOriginalRequestId(++id, MTXEvent::InvitationSent, MTXEvent::InvitationSendFailed);
        answer(chain, MTXEvent::InvitationSendFailed,
               Value(Value::Dictionary{{"errorCode", r.code}}));
        // After a code that leads to the unblock the chain has another request to send and is not
        // complete; after the others it is the reverse.
        EXPECT_EQ(chain.isWaitingToSendNextRequest(), r.unblocks);
        EXPECT_EQ(chain.isComplete(), !r.unblocks);
    }
    // A records reply that holds no list: the invitation stands, no push is sent.
    {
        // A push label is given here, since it is what makes the chain ask for the friend's record
        // after the invitation.
        Exposed<CRInviteFriend> chain(std::string("31"), 1,
                                      PushTemplate{std::string("t"), Value(), Value()});
        chain.initOriginalRequestId(++id, MTXEvent::InvitationSent, MTXEvent::InvitationSendFailed);
        answer(chain, MTXEvent::InvitationSent, Value::dictionary());
        answer(chain, MTXEvent::UserRecordsDone, userInfoText);
        ASSERT_TRUE(chain.isComplete());
        // The chain is driven by the test, so its completion event has to be sent by hand before
        // the log can be checked.
        chain.sendCompleteEvent();
        EXPECT_EQ(eventIds(sdk.eventsOf(id)), std::vector<int>{MTXEvent::InvitationSent});
        EXPECT_TRUE(sdk.requestsTo("sendPushNotificationTemplateByUid").empty());
    }
    // Acceptance: an unreadable record and avatar reply still give the story, with empty texts
    // where the friend's name and the picture are unknown.
    {
        Exposed<CRAcceptInvite> chain(std::string("31"), PushTemplate{});
        chain.initOriginalRequestId(++id, MTXEvent::InviteAccepted, MTXEvent::InviteAcceptFailed);
        answer(chain, MTXEvent::InviteAccepted, Value::dictionary());
        answer(chain, MTXEvent::UserRecordsDone, userInfoText);
        answer(chain, MTXEvent::AvatarsReady, userInfoText);
        ASSERT_TRUE(chain.isComplete());
        // One story must have been started by the time the chain is complete, even though neither
        // reply could be read.
        ASSERT_EQ(stories.started.size(), 1u);
        Value const* names = stories.started[0].inputs.find("overrideValues");
        ASSERT_TRUE(names);
        EXPECT_EQ(textAt(*names, "USERNAME2"), "");
        EXPECT_EQ(textAt(stories.started[0].inputs, "imageUrl"), "");
    }
    // The invitation lists: "invitations" that is no list ends in the error event; a list keeps
    // only its readable invitations, in the cache too.
    SocialUser kept;
    kept.quarryId = "41";
    // Four entries, one of them readable: a bare text, a user that is a text, the user with id
    // "41", and a user without an account id. Only the third may remain, listed as "<41>".
    Value const mixed(
        Value::Array{Value("41"), Value(Value::Dictionary{{"user", "41"}}),
                     Value(Value::Dictionary{{"user", kept.encodeWithCoder().object()}}),
                     Value(Value::Dictionary{{"user", SocialUser().encodeWithCoder().object()}})});
    struct Listing {
        Value invitations;
        int event;
        std::vector<std::string> names;
    };
    for (Listing const& l : {Listing{Value("41"), MTXEvent::SentInvitationsFailed, {}},
                             Listing{mixed, MTXEvent::SentInvitationsReady, {"<41>"}}}) {
        // The cache is emptied first, so the check at the end tells whether this reply was stored
        // and not an earlier one.
        tesselData().clearSentInvites();
        Exposed<CRGetSentInvites> chain;
        chain.initOriginalRequestId(++id, MTXEvent::SentInvitationsReady,
                                    MTXEvent::SentInvitationsFailed);
        answer(chain, MTXEvent::SentInvitationsReady,
               Value(Value::Dictionary{{"invitations", l.invitations}}));
        ASSERT_TRUE(chain.isComplete());
        chain.sendCompleteEvent();
        std::vector<SdkEvent> const events = sdk.eventsOf(id);
        ASSERT_EQ(eventIds(events), std::vector<int>{l.event});
        EXPECT_EQ(invitedNames(events[0].payload), l.names);
        // The failed listing must leave the cache empty; the one that kept an invitation must have
        // filled it.
        EXPECT_EQ(tesselData().getSentInvites().has_value(), !l.names.empty());
    }
    // The invitations' records: a reply that holds no list ends in 36.
    {
        SocialUser invited;
        invited.quarryId = "51";
        // No record for this id is put in the cache, so the chain has to send a lookup, which then
        // gets the unreadable reply.
        Exposed<CRInviteGetUserInfo> chain(std::vector<IdentityInvite>{IdentityInvite{invited}});
        // The same event is given for success and for error, so the GenericFailure seen below can
        // have come from neither of them.
        chain.initOriginalRequestId(++id, MTXEvent::SentInvitationsReady,
                                    MTXEvent::SentInvitationsReady);
        answer(chain, MTXEvent::UserRecordsDone, userInfoText);
        ASSERT_TRUE(chain.isComplete());
        chain.sendCompleteEvent();
        EXPECT_EQ(eventIds(sdk.eventsOf(id)), std::vector<int>{MTXEvent::GenericFailure});
    }
}

}  // namespace
