// The profile, privacy and avatar chains against the account and backend fakes with a
// signed-in player: what the cache answers without a request, what the answers leave in the
// cache, the swallowed second answer of a failed profile, the default gallery by name, the
// privacy setting's mapping, and one completion event under the chain's id whichever way a
// waiting step fails.
#include "peers/AccountFake.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/SocialApi.h"
#include "sdk/requests/ChainFactory.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/requests/ProfileChains.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/AccountStage.h"
#include "support/FailingStep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using peers::AccountFake;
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
using testsupport::textList;

// A payload without a readable user list gives an empty vector, and a user without an id gives ""
// in its place, so comparing with an expected list also catches missing and extra users, and the
// order counts.
std::vector<std::string> quarryIdsIn(Value const& payload) {
    std::vector<std::string> ids;
    // The value_or call returns its vector by value, so the loop itself keeps the list alive while
    // it walks it.
    for (SocialUser const& user :
         socialUsersOf(payload.find("userInfo")).value_or(std::vector<SocialUser>()))
        ids.push_back(user.quarryId.value_or(""));
    return ids;
}

// Signs the player in and puts the own record in the cache, so a test starts from a known state.
// The counters give totals since the stage was built; a test that wants the requests of one step
// takes the difference of two readings.
struct ProfileStage : AccountStage {
    ProfileStage() {
        // A constructor cannot end a test, so it leaves quietly when the fakes did not start. Each
        // test on this stage therefore asserts ready() before doing anything else.
        if (!started)
            return;
        signIn();
        // The cache knows the player's own record, as a sign-in leaves it.
        SocialUser self;
        self.quarryId = std::to_string(own);
        self.qkmobileUserId = backendId;
        // The cache's own id and the record's id are the same text, so a lookup of the player by
        // id finds the record added on the next line.
        tesselData().setMQuarryId(self.quarryId);
        tesselData().updateBasicUserInfoWithSocialUsers({self});
    }
    size_t visibilityRequests() const {
        return requestsTo(accounts->friends(), "/visibility/friend/");
    }
    size_t profileRequests() const { return sdk.requestsTo("getUserProfile").size(); }
    // Counts whatever reaches the avatar server, whatever the path, so "no new request" covers
    // gallery lists, gallery avatars and user avatars alike.
    size_t avatarRequests() const { return accounts->avatar().requests().size(); }
};

TEST(ProfileChains, ProfilesComeFromTheCacheWhereKnownAndAnswersAreWrittenBack) {
    ProfileStage stage;
    ASSERT_TRUE(stage.ready());
    QKMTX_TESSELData& cache = tesselData();
    std::string const own = std::to_string(stage.own);
    std::string const ana = std::to_string(stage.ana);
    std::string const bob = std::to_string(stage.bob);
    // With Bob cached as hidden, his row needs neither a visibility nor a profile request, yet it
    // still ends in the normal profile event carrying his id.
    cache.updateProfileVisibilityCacheWithQuarryId(bob, false);
    // Ana's id is spliced into the answer so that the record is stored under the id the test asks
    // for. The gender goes in as the text "FEMALE" and is read back from the cache as 1 at the
    // end.
    stage.sdk.backend.replace("getUserProfile", R"({"resultCode":0,"uid":60001,"quarryId":")" +
                                                    ana +
                                                    R"(","firstName":"Ana","gender":"FEMALE"})");
    struct Case {
        char const* name;
        std::function<int()> start;
        int event;
        std::string user;
        // How many new visibility and profile requests this row may cause, not running totals.
        size_t visibility;
        size_t profile;
    };
    // The order matters: "nothing cached" costs one request of each kind and fills the cache, and
    // the two rows after it expect 0 and 0 only because of that.
    Case const cases[] = {
        // The own profile is always visible.
        {"own visibility", [&] { return CheckProfileVisibility(own); }, 255, own, 0, 0},
        {"hidden profile", [&] { return GetUserProfile(bob); }, 241, bob, 0, 0},
        {"nothing cached", [&] { return GetUserProfile(ana); }, 241, ana, 1, 1},
        {"again", [&] { return GetUserProfile(ana); }, 241, ana, 0, 0},
        {"visibility again", [&] { return CheckProfileVisibility(ana); }, 255, ana, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Both counts are read before c.start() runs, because the call itself may already send the
        // requests.
        size_t const visibility = stage.visibilityRequests();
        size_t const profile = stage.profileRequests();
        std::vector<SdkEvent> const events = stage.answerTo(c.start());
        ASSERT_EQ(eventIds(events), std::vector<int>{c.event});
        EXPECT_EQ(quarryIdsIn(events[0].payload), std::vector<std::string>{c.user});
        EXPECT_EQ(stage.visibilityRequests() - visibility, c.visibility);
        EXPECT_EQ(stage.profileRequests() - profile, c.profile);
    }
    // The requests of the third row must have left both a visibility and a profile for Ana; the
    // profile is read straight from the cache here, not from an event.
    EXPECT_TRUE(cache.getProfileVisibilityWithQuarryId(ana).has_value());
    std::optional<IdentityUserProfile> const profile = cache.getUserProfile(ana);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->first_name, "Ana");
    EXPECT_EQ(profile->gender, 1);
}

// A profile's numbers are 32-bit: one past that range, or of another kind, reads as the field's
// fallback, not as a wrapped value.
TEST(ProfileChains, AProfileNumberOutOfRangeReadsAsItsFallback) {
    struct Case {
        char const* name;
        Value gender;
        Value realName;
        int32_t wantGender;
        int32_t wantRealName;
    };
    int32_t const unset = IdentityUserProfile::GENDER_NOT_SET;
    // The large values are picked so that wrapping would show: 4294967297 is 2^32 + 1 and
    // -8589934591 is -2^33 + 1, and both cut down to 32 bits give 1, the same as the valid row.
    // Only a real range check yields the fallbacks.
    Case const cases[] = {
        {"in range", Value(1), Value(1), 1, 1},
        {"past 32 bits", Value(int64_t{4294967297}), Value(int64_t{-8589934591}), unset, 0},
        {"other kinds", Value("1"), Value(true), unset, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Value fields = Value::dictionary();
        fields.set("gender", c.gender);
        fields.set("useRealnameAsDisplayname", c.realName);
        std::optional<IdentityUserProfile> const profile = userProfileOf(&fields);
        // An unusable number costs only its own field; the profile as a whole is still returned.
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->gender, c.wantGender);
        EXPECT_EQ(profile->useRealnameAsDisplayname, c.wantRealName);
    }
}

TEST(ProfileChains, AFailedVisibilitySwallowsTheLaterProfileAnswer) {
    ProfileStage stage;
    ASSERT_TRUE(stage.ready());
    // The profile reply comes slowly, in pieces; the visibility refusal at once.
    Knobs slow;
    // The pause only has to keep the profile's answer behind the refusal, so that the chain has
    // already failed when the answer arrives.
    slow.pauseMs = 250;
    stage.sdk.backend.setKnobs("getUserProfile", slow);
    Knobs refused;
    refused.error = testsupport::PeerError{AccountFake::XML_UNKNOWN_USER, "USER_NOT_FOUND", "id"};
    stage.accounts->setKnobs("friendVisibility", refused);
    std::vector<SdkEvent>& events = stage.sdk.recorder.events;
    // The recorder also holds events from before this call, such as those of the sign-in, so the
    // test looks only at what follows this index.
    size_t const first = events.size();
    int const id = GetUserProfile(std::to_string(stage.ana));
    ASSERT_TRUE(stage.sdk.tickUntil([&] { return !stage.sdk.eventsOf(id).empty(); }));
    // The profile's answer, when it comes, reaches nobody.
    ASSERT_TRUE(stage.sdk.tickUntil([&] { return mtxController->transport().activeCount() == 0; }));
    // The predicate turns true at its 21st call, which gives an event still queued after the
    // transport went idle time to show up. Without this wait a late second event could be missed.
    int ticks = 0;
    stage.sdk.tickUntil([&] { return ++ticks > 20; });
    EXPECT_EQ(stage.profileRequests(), 1u);
    // Takes the new events of every id, not just the chain's, so an answer leaking out under the
    // id of an inner request would fail the size check too.
    std::vector<SdkEvent> const mine(events.begin() + first, events.end());
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].requestId, id);
    EXPECT_EQ(mine[0].eventId, MTXEvent::UserProfileFailed);
    // The chain passes on the code of the refused visibility request, as text, although the
    // request the caller asked for was the profile.
    EXPECT_EQ(textAt(mine[0].payload, "errorCode"), std::to_string(AccountFake::XML_UNKNOWN_USER));
}

TEST(ProfileChains, ACancelledProfileSendsNothingMoreAndNoEvent) {
    ProfileStage stage;
    ASSERT_TRUE(stage.ready());
    // The visibility's answer held: the chain is cancelled while it waits for it, the profile
    // (sent first) already answered.
    Knobs held;
    held.hold = true;
    stage.accounts->setKnobs("friendVisibility", held);
    std::vector<SdkEvent>& events = stage.sdk.recorder.events;
    size_t const first = events.size();
    int const id = GetUserProfile(std::to_string(stage.ana));
    // Three conditions pin down the moment: the visibility request has arrived and is held, the
    // profile request has been sent, and a single active transfer means the profile's answer is
    // already in.
    ASSERT_TRUE(stage.sdk.tickUntil([&] {
        return stage.accounts->friends().heldArrivals() == 1 && stage.profileRequests() == 1 &&
               mtxController->transport().activeCount() == 1;
    }));
    // Taken before the cancel, so that any later request, to the backend or to the friends server,
    // shows as a difference.
    size_t const backendRequests = stage.sdk.backend.requests().size();
    size_t const friendsRequests = stage.accounts->friends().requests().size();

    // The cancel has to come before the release; the other way round, the visibility's answer
    // could complete the chain and send its event.
    ChainedRequestManager::getInstance()->cancelChainedRequest(id);
    // The knob is cleared first so that nothing arriving later is held again, then the waiting
    // answer is let go.
    stage.accounts->friends().clearKnobs();
    stage.accounts->friends().release();
    ASSERT_TRUE(stage.sdk.tickUntil([&] { return mtxController->transport().activeCount() == 0; }));
    int ticks = 0;
    stage.sdk.tickUntil([&] { return ++ticks > 40; });
    EXPECT_EQ(eventIds(std::vector<SdkEvent>(events.begin() + first, events.end())),
              std::vector<int>{});
    EXPECT_EQ(stage.sdk.backend.requests().size(), backendRequests);
    EXPECT_EQ(stage.accounts->friends().requests().size(), friendsRequests);
    // The cancelled chain must also be gone from the manager, not merely silent.
    EXPECT_EQ(ChainedRequestManager::getInstance()->chainCount(), 0u);
}

TEST(ProfileChains, AvatarsAndTheDefaultGalleryComeFromTheCacheOnceFetched) {
    ProfileStage stage;
    ASSERT_TRUE(stage.ready());
    QKMTX_TESSELData& cache = tesselData();
    std::string const own = std::to_string(stage.own);
    std::string const ana = std::to_string(stage.ana);

    // The gallery: fetched, then served; a cached gallery of another name is fetched again.
    std::vector<SdkEvent> events = stage.answerTo(GetDefaultAvatarGallery());
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::DefaultAvatarGallery});
    std::optional<IdentityAvatarGallery> gallery = cache.getDefaultAvatarGallery();
    ASSERT_TRUE(gallery);
    EXPECT_EQ(gallery->galleryName, AccountFake::DEFAULT_GALLERY);
    // An ASSERT rather than an EXPECT, because avatars[1] and avatars[2] are indexed further down.
    ASSERT_EQ(gallery->avatars.size(), 3u);
    size_t before = stage.avatarRequests();
    EXPECT_EQ(eventIds(stage.answerTo(GetDefaultAvatarGallery())),
              std::vector<int>{MTXEvent::DefaultAvatarGallery});
    EXPECT_EQ(stage.avatarRequests(), before);
    // Only the name differs from the cached gallery, so a new request can only come from the name
    // check, not from a missing or empty entry.
    IdentityAvatarGallery renamed = *gallery;
    renamed.galleryName = "gallery.name.other";
    cache.setDefaultAvatarGallery(renamed);
    EXPECT_EQ(eventIds(stage.answerTo(GetDefaultAvatarGallery())),
              std::vector<int>{MTXEvent::DefaultAvatarGallery});
    EXPECT_GT(stage.avatarRequests(), before);
    // The public call takes no gallery name, so the chain is started directly, with its request id
    // and both events filled in by hand. A name that no gallery bears must end in the failure
    // event.
    ChainStart start;
    start.name = "CRGetDefaultAvatarGallery";
    start.inputs.set("galleryName", "gallery.name.none");
    start.requestId = mtxController->getNextRequestId();
    start.successEvent = MTXEvent::DefaultAvatarGallery;
    start.errorEvent = MTXEvent::DefaultAvatarGalleryFailed;
    ASSERT_TRUE(startChain(start));
    events = stage.answerTo(start.requestId);
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::DefaultAvatarGalleryFailed});
    EXPECT_EQ(textAt(events[0].payload, "errorCode"), "-1007");

    // The own avatar set: no payload; the map remembers it.
    int const chosen = gallery->avatars[1].avatarId;
    // The second avatar of the gallery just fetched, so the id is one the fake really offers.
    events = stage.answerTo(SetUserAvatar(chosen));
    ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::AvatarSet});
    EXPECT_TRUE(events[0].payload.isNull());
    EXPECT_EQ(cache.getUserAvatarMapping(own), chosen);

    // Users' avatars: fetched once (empty ids skipped), then served with no request.
    stage.accounts->setAvatarOf(stage.ana, gallery->avatars[2].avatarId);
    // The avatar set above left the own mapping in the cache; without clearing it, the first round
    // would not start from an empty map.
    cache.clearAllUserAvatarMappings();
    // The first round expects one request for the two users together, the second none. In both,
    // the answer lists own and ana in the order asked, with the empty id dropped.
    for (size_t expected : {1u, 0u}) {
        before = requestsTo(stage.accounts->avatar(), "/avatars");
        events = stage.answerTo(GetAvatarsByUserIds(textList({own, "", ana})));
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::AvatarsReady});
        EXPECT_EQ(quarryIdsIn(events[0].payload), (std::vector<std::string>{own, ana}));
        EXPECT_EQ(requestsTo(stage.accounts->avatar(), "/avatars") - before, expected);
    }
    // Both halves must be cached for a later answer without a request: which avatar Ana has, and
    // the avatar's own record.
    EXPECT_EQ(cache.getUserAvatarMapping(ana), gallery->avatars[2].avatarId);
    ASSERT_TRUE(cache.getAvatar(gallery->avatars[2].avatarId));
}

// Drives the chain by hand, with no sign-in and no account fake: send, feed a made-up reply, then
// ask for the completion event.
TEST(ProfileChains, EveryoneInAnyCaseIsTheOpenAudienceAndOtherKindsAreErrors) {
    testsupport::SocialSdk sdk;
    MTXTESSEL_Start();
    struct Case {
        Value setting;
        int event;
        char const* audience;
    };
    Case const cases[] = {
        {Value("Everyone"), MTXEvent::ProfilePrivacyReady, "4"},
        {Value("EVERYONE"), MTXEvent::ProfilePrivacyReady, "4"},
        {Value("Friends"), MTXEvent::ProfilePrivacyReady, "1"},
        {Value("NoOne"), MTXEvent::ProfilePrivacyReady, "1"},
        {Value(4), MTXEvent::ProfilePrivacyFailed, "<none>"},
    };
    int id = 800;
    for (Case const& c : cases) {
        SCOPED_TRACE(textAt(Value::Dictionary{{"s", c.setting}}, "s"));
        Exposed<CRGetProfilePrivacy> chain;
        // Each row gets an id of its own, from 801 on, so eventsOf(id) below cannot pick up the
        // event of an earlier row.
        chain.initOriginalRequestId(++id, MTXEvent::ProfilePrivacyReady,
                                    MTXEvent::ProfilePrivacyFailed);
        chain.sendNextRequest();
        ASSERT_TRUE(chain.isWaitingForResponseFromRequestId(chain.pending(),
                                                            MTXEvent::ProfilePrivacyReady));
        Value reply = Value::dictionary();
        reply.set("privacySetting", c.setting);
        // The reply goes in under the pending id with no tick in between, so the test decides what
        // the chain sees, not an answer from the network.
        chain.handleResponseFromRequestId(chain.pending(), MTXEvent::ProfilePrivacyReady, reply);
        // Holds for the refused number as well: a setting of the wrong kind finishes the chain
        // with an error and does not leave it waiting.
        ASSERT_TRUE(chain.isComplete());
        chain.sendCompleteEvent();
        std::vector<SdkEvent> const events = sdk.eventsOf(id);
        ASSERT_EQ(eventIds(events), std::vector<int>{c.event});
        EXPECT_EQ(textAt(events[0].payload, "privacySetting"), c.audience);
    }
}

// Runs each step through each kind of failure on one signed-in stage. What a run leaves in the
// cache would carry over to the next, so the start functions set up the entries their step depends
// on.
TEST(ProfileChains, EachFailingStepEndsTheChainOnceUnderItsOwnId) {
    ProfileStage stage;
    ASSERT_TRUE(stage.ready());
    QKMTX_TESSELData& cache = tesselData();
    std::string const ana = std::to_string(stage.ana);
    struct Step {
        char const* name;
        // The failing endpoint (the account fake's or the backend's own), and the part of its
        // path that counts its requests apart from an earlier step's (empty: the name).
        char const* endpoint;
        char const* path;
        // Starts the chain and returns its request id. It must first drop what the cache could
        // answer with, or the failing endpoint would never be asked.
        std::function<int()> start;
        // The event for a 500, a malformed reply and no reply.
        std::vector<int> events;
    };
    int const failed = MTXEvent::GenericFailure;
    Step const steps[] = {
        // The visibility chain reports its failures as its own error.
        {"visibility",
         "friendVisibility",
         "/visibility/friend/",
         [&] {
             cache.mProfileVisibility.clear();
             return CheckProfileVisibility(ana);
         },
         {256, 256, 256}},
        {"profile",
         "getUserProfile",
         "",
         [&] {
             cache.mUserProfiles.clear();
             // A cached "visible" answers the visibility check without a request, which leaves the
             // profile request as the one that can fail.
             cache.updateProfileVisibilityCacheWithQuarryId(ana, true);
             return GetUserProfile(ana);
         },
         // A reply no reader accepts: the profile request answers with its own error.
         {failed, MTXEvent::UserProfileFailed, failed}},
        {"privacy",
         "visibility",
         "/visibility",
         [] { return GetProfilePrivacy(); },
         {failed, failed, failed}},
        {"avatars",
         "userAvatars",
         "/avatar/user/",
         [&] {
             cache.clearAllUserAvatarMappings();
             return GetAvatarsByUserIds(textList({ana}));
         },
         {failed, failed, failed}},
        {"galleries",
         "frontend",
         "/frontend",
         [&] {
             cache.setDefaultAvatarGallery(std::nullopt);
             return GetDefaultAvatarGallery();
         },
         {failed, failed, failed}},
        {"gallery avatars",
         "galleryAvatars",
         "/avatar/gallery/",
         [&] {
             // The same reset as for "galleries", but here the gallery list is answered normally
             // and the chain fails one step later, at the gallery's avatars.
             cache.setDefaultAvatarGallery(std::nullopt);
             return GetDefaultAvatarGallery();
         },
         {failed, failed, failed}},
        {"set avatar",
         "setAvatar",
         "/avatar/",
         [] { return SetUserAvatar(1); },
         {failed, failed, failed}},
        // A location the reader cannot take is no location: the report goes out with "PT".
        {"report location",
         "getGeolocationFromRequest",
         "",
         [&] {
             // With no country cached the report has to ask for the location first. A 500 or a
             // missing reply there ends the whole chain, while a malformed one still lets the
             // report go out.
             cache.mCountryCache.reset();
             return ReportUser(ana, 1, "m");
         },
         {failed, MTXEvent::UserReported, failed}},
        {"report",
         "reportUser",
         "",
         [&] {
             // The cached country skips the location request, so the failure hits the report
             // itself.
             cache.updateCountryCache(std::string("DE"));
             return ReportUser(ana, 1, "m");
         },
         {failed, failed, failed}},
    };
    FailingStep failing(stage.sdk, *stage.accounts);
    for (Step const& step : steps) {
        for (Failure failure : testsupport::ALL_FAILURES) {
            SCOPED_TRACE(std::string(step.name) + " " + std::to_string(int(failure)));
            FailingStep::Outcome const outcome =
                failing.run(failure, step.endpoint, step.start, step.path);
            std::vector<SdkEvent> const& mine = outcome.events;
            // Exactly one event, whatever its id; the ids are printed on failure to show which
            // extra event came.
            ASSERT_EQ(eventIds(mine).size(), 1u) << ::testing::PrintToString(eventIds(mine));
            EXPECT_EQ(mine[0].requestId, outcome.requestId);
            // The failure kind is used as an index, so the three entries of each events list must
            // stay in the order of the enum: 500, malformed, no reply.
            EXPECT_EQ(mine[0].eventId, step.events[static_cast<size_t>(failure)]);
        }
    }
}

}  // namespace

namespace {

TEST(ProfileChains, AReportCarriesTheCachedCountryTheIpLocationOrPT) {
    ProfileStage stage;
    ASSERT_TRUE(stage.ready());
    QKMTX_TESSELData& cache = tesselData();
    struct Case {
        // Three cases: a null pointer empties the cached country, a text replaces it, and ""
        // leaves whatever the previous row put there.
        char const* cached;    // none: no country cached
        char const* location;  // the IP location's answer; none: the fake's own
        char const* country;   // what the report carries
        size_t locationRequests;
    };
    // The order matters: the second row fetches "FR" with one request, and the third finds it in
    // the cache and sends none. The last row clears the cache again, and the answer "UNKNOWN"
    // counts as no country, so the report carries "PT".
    Case const cases[] = {
        {"DE", nullptr, "DE", 0},
        {nullptr, R"({"resultCode":0,"countryCode":"FR"})", "FR", 1},
        // The answer was kept.
        {"", nullptr, "FR", 0},
        {nullptr, R"({"resultCode":0,"countryCode":"UNKNOWN"})", "PT", 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.country);
        if (c.cached && *c.cached)
            cache.updateCountryCache(std::string(c.cached));
        else if (!c.cached)
            cache.mCountryCache.reset();
        if (c.location)
            stage.sdk.backend.replace("getGeolocationFromRequest", c.location);
        size_t const before = stage.sdk.requestsTo("getGeolocationFromRequest").size();
        std::vector<SdkEvent> const events =
            stage.answerTo(ReportUser(std::to_string(stage.bob), 3, "rude"));
        ASSERT_EQ(eventIds(events), std::vector<int>{MTXEvent::UserReported});
        // The fake's list grows with every row, so the report just sent is the last one.
        std::vector<AccountFake::Report> const reports = stage.accounts->reports();
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().target, stage.bob);
        EXPECT_EQ(reports.back().message, "rude");
        EXPECT_EQ(reports.back().country, c.country);
        EXPECT_EQ(stage.sdk.requestsTo("getGeolocationFromRequest").size() - before,
                  c.locationRequests);
    }
}

}  // namespace
