// The social-network friends and address-book contacts imports against the account and backend
// fakes with a signed-in player, started as the session record starts them: which people are
// linked to players, the lists the caller and the session record get, the addresses searched,
// one completion event whichever way a step fails, a cancelled import, and the plain lists
// without the account module.
#include "peers/AccountFake.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/requests/ImportChains.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/AccountStage.h"
#include "support/RecordingChains.h"
#include "support/SocialSdk.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using platform::Value;
using testsupport::AccountStage;
using testsupport::eventIds;
using testsupport::Knobs;
using testsupport::SdkEvent;

// Dee's id sits on the account ImportStage adds; the two stranger ids are put on no account here,
// so a friend with one of them must stay unlinked.
constexpr char DEE_SOCIAL_ID[] = "100000000000041";
constexpr char STRANGER_ID[] = "100000000000091";
constexpr char OTHER_STRANGER_ID[] = "100000000000092";
// The search names serve both to set knobs on the fake and to pick out received requests, so they
// must match the endpoint names exactly.
constexpr char USER_SERVER_SEARCH[] = "searchUserByFacebookIds";
constexpr char EMAIL_SEARCH[] = "searchUserByEmails";

// The name is built from the last two characters of the id, so "100000000000041" gives "Friend
// 41". The id needs at least two characters: with fewer, the subtraction wraps round and substr
// throws.
Value friendRow(std::string const& uid) {
    Value row = Value::dictionary();
    row.set("uid", uid);
    row.set("name", "Friend " + uid.substr(uid.size() - 2));
    return row;
}

// A null email leaves the field unset, which stands for an address-book entry with no address
// rather than one with an empty text.
GoogleUser contact(char const* title, char const* email) {
    GoogleUser user;
    user.title = title;
    if (email)
        user.email = email;
    return user;
}

// The linked players' account ids of the payload's list, "-" for a person without one;
// "<none>" when there is no list.
std::vector<std::string> linkedIds(Value const& payload, char const* key) {
    Value const* list = payload.find(key);
    if (!list || !list->asArray())
        return {"<none>"};
    std::vector<std::string> ids;
    for (Value const& person : *list->asArray()) {
        // A person who is linked to a record lacking an account id shows as "<no id>", so that
        // state matches neither "-" nor a real id in an expected list.
        std::optional<SocialUser> const user = linkedUserOf(person);
        ids.push_back(user ? user->quarryId.value_or("<no id>") : "-");
    }
    return ids;
}

// The same markers as for a payload's list, so one expected list can check both the event and the
// session record's friends.
std::vector<std::string> linkedIds(std::vector<FacebookUser> const& friends) {
    std::vector<std::string> ids;
    for (FacebookUser const& user : friends)
        ids.push_back(user.socialUser ? user.socialUser->quarryId.value_or("<no id>") : "-");
    return ids;
}

// The service answers, but with an error of its own in the reply. The imports turn this into their
// own failure event.
Knobs refused() {
    Knobs knobs;
    knobs.error = testsupport::PeerError{peers::AccountFake::UNKNOWN_USER, "unknown user", "ids"};
    return knobs;
}

// The request fails at the HTTP level with status 500. The imports report this as GenericFailure,
// unlike a refusal.
Knobs broken() {
    Knobs knobs;
    knobs.status = 500;
    return knobs;
}

// The stage with a signed-in player and Dee, whose account carries a social-network id and an
// address written with capitals.
struct ImportStage : AccountStage {
    ImportStage() {
        // When the stage did not start, nothing is added and dee stays 0; the tests assert ready()
        // before they use it.
        if (!started)
            return;
        // The stored address has capitals in the name part, while the contacts case writes them in
        // the domain, so a match shows that case is ignored on both sides.
        dee = accounts->addAccount(
            {0, "", "Dee.Runs@example.com", "deepass1", "dee", "Dee", DEE_SOCIAL_ID});
        signIn();
    }

    // The session record's friends fetch has ended with these rows.
    static int friendsFetched(std::vector<std::string> const& uids) {
        // Static, because the test without the account module feeds the session record through it
        // with no stage at all.
        Value rows = Value::array();
        for (std::string const& uid : uids)
            rows.append(friendRow(uid));
        Social_Info& info = socialInfo();
        // The id is stored in the session record before the fetch is reported as finished, since
        // the import's events are looked up under it.
        info.requestId = TakeRequestId();
        info.getFriendsFinished(rows);
        return info.requestId;
    }
    // Works as friendsFetched does, but enters the session record through the contacts callback,
    // so the address search is what follows.
    static int contactsFetched(std::vector<GoogleUser> const& contacts) {
        Social_Info& info = socialInfo();
        info.requestId = TakeRequestId();
        info.contactsFetched(contacts);
        return info.requestId;
    }
    // The addresses of the last e-mail search, as the server received them.
    std::vector<std::string> searchedAddresses() const {
        // The requests of the whole stage are kept, and the last one is read. A case that sent no
        // search would show the previous case's addresses.
        std::vector<testsupport::PeerRequest> const searches = sdk.requestsTo(EMAIL_SEARCH);
        if (searches.empty())
            return {"<no search>"};
        // Parsing with exceptions off turns a malformed body into a discarded value, which is no
        // object and so ends as "<no list>" instead of throwing.
        nlohmann::json const body = nlohmann::json::parse(searches.back().body, nullptr, false);
        if (!body.is_object() || !body.contains("emails"))
            return {"<no list>"};
        return body["emails"].get<std::vector<std::string>>();
    }

    uint64_t dee = 0;
};

TEST(ImportChains, FriendsAreLinkedToThePlayersTheirIdsFindAndAFailedLookupLinksNobody) {
    ImportStage stage;
    ASSERT_TRUE(stage.ready());
    std::string const dee = std::to_string(stage.dee);
    struct Case {
        char const* name;
        std::vector<std::string> uids;
        // The endpoint that gets the case's knobs, or null when each request is answered normally.
        char const* failing;
        Knobs knobs;
        int event;
        // Each friend's linked account id in order; empty when the event has no list.
        std::vector<std::string> linked;
    };
    // Both steps, the id search and getUserInfo, are failed in both ways: a refusal must give
    // SocialFriendsFailed and a status 500 GenericFailure, whichever step it hits.
    Case const cases[] = {
        {"none registered",
         {STRANGER_ID, OTHER_STRANGER_ID},
         nullptr,
         {},
         MTXEvent::SocialFriendsReady,
         {"-", "-"}},
        {"one registered",
         {STRANGER_ID, DEE_SOCIAL_ID},
         nullptr,
         {},
         MTXEvent::SocialFriendsReady,
         {"-", dee}},
        {"no friends", {}, nullptr, {}, MTXEvent::SocialFriendsReady, {}},
        // The search's refusal is a failed import, not a list of unregistered friends.
        {"search refused",
         {DEE_SOCIAL_ID},
         USER_SERVER_SEARCH,
         refused(),
         MTXEvent::SocialFriendsFailed,
         {}},
        {"search broken",
         {DEE_SOCIAL_ID},
         USER_SERVER_SEARCH,
         broken(),
         MTXEvent::GenericFailure,
         {}},
        {"records refused",
         {DEE_SOCIAL_ID},
         "getUserInfo",
         refused(),
         MTXEvent::SocialFriendsFailed,
         {}},
        {"records broken", {DEE_SOCIAL_ID}, "getUserInfo", broken(), MTXEvent::GenericFailure, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Dee's record may be left from the case before. Without it the import has to ask
        // getUserInfo again, which the "records" cases need to reach their failing endpoint.
        tesselData().clearBasicUserInfosExceptCurrentUser();
        // One blank friend is put in first, so an empty list after a failure shows that the import
        // cleared it and not that it was empty all along.
        socialInfo().fbFriendsArray.assign(1, FacebookUser());
        if (c.failing)
            stage.accounts->setKnobs(c.failing, c.knobs);
        std::vector<SdkEvent> const events = stage.answerTo(ImportStage::friendsFetched(c.uids));
        // The knobs are put back at once, so a failure set for one case cannot reach the next.
        if (c.failing)
            stage.accounts->setKnobs(c.failing, {});
        // Comparing the whole list proves there was exactly one event, and stopping here on a
        // mismatch protects the reads of events[0] below.
        ASSERT_EQ(eventIds(events), std::vector<int>{c.event});
        if (c.event != MTXEvent::SocialFriendsReady) {
            EXPECT_TRUE(events[0].payload.isNull());
            EXPECT_TRUE(socialInfo().fbFriendsArray.empty());
            continue;
        }
        EXPECT_EQ(linkedIds(events[0].payload, "friendsList"), c.linked);
        EXPECT_FALSE(events[0].payload.find("userInfo"));
        EXPECT_EQ(linkedIds(socialInfo().fbFriendsArray), c.linked);
        for (FacebookUser const& user : socialInfo().fbFriendsArray) {
            // The name from the fetched row must survive for linked and unlinked friends alike.
            EXPECT_TRUE(user.full_name.has_value());
            if (user.socialUser) {
                // The full record, with the id it was found by.
                EXPECT_EQ(user.socialUser->displayname, "Dee");
                EXPECT_EQ(user.socialUser->facebookId, DEE_SOCIAL_ID);
            }
        }
    }
}

TEST(ImportChains, ContactsAreLinkedByAddressInAnyCaseAndThoseWithoutOneAreListed) {
    ImportStage stage;
    ASSERT_TRUE(stage.ready());
    std::string const cleo = std::to_string(stage.cleo);
    std::string const dee = std::to_string(stage.dee);
    struct Case {
        char const* name;
        std::vector<GoogleUser> contacts;
        char const* failing;
        Knobs knobs;
        int event;
        std::vector<std::string> linked;
        std::vector<std::string> searched;
    };
    // In the mixed case four contacts give three searched addresses: the one without an address is
    // left out of the search but keeps its place in the result as "-".
    Case const cases[] = {
        {"mixed",
         {contact("Cleo", "CLEO@Example.com"), contact("Phone only", nullptr),
          contact("Dee", "dee.runs@EXAMPLE.COM"), contact("Nobody", "nobody@example.com")},
         nullptr,
         {},
         MTXEvent::ContactsImported,
         {cleo, "-", dee, "-"},
         {"cleo@example.com", "dee.runs@example.com", "nobody@example.com"}},
        {"none registered",
         {contact("Nobody", "nobody@example.com"), contact("Other", "other@example.com")},
         nullptr,
         {},
         MTXEvent::ContactsImported,
         {"-", "-"},
         {"nobody@example.com", "other@example.com"}},
        {"no addresses",
         {contact("Phone only", nullptr)},
         nullptr,
         {},
         MTXEvent::ContactsImported,
         {"-"},
         {}},
        {"search refused",
         {contact("Cleo", "cleo@example.com")},
         EMAIL_SEARCH,
         refused(),
         MTXEvent::ContactsImportFailed,
         {},
         {"cleo@example.com"}},
        {"search broken",
         {contact("Cleo", "cleo@example.com")},
         EMAIL_SEARCH,
         broken(),
         MTXEvent::GenericFailure,
         {},
         {"cleo@example.com"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failing)
            stage.accounts->setKnobs(c.failing, c.knobs);
        std::vector<SdkEvent> const events =
            stage.answerTo(ImportStage::contactsFetched(c.contacts));
        if (c.failing)
            stage.accounts->setKnobs(c.failing, {});
        ASSERT_EQ(eventIds(events), std::vector<int>{c.event});
        // Checked for failing cases too, since the search must have gone out before it could be
        // refused. For "no addresses" the expected value is a search with an empty list.
        EXPECT_EQ(stage.searchedAddresses(), c.searched);
        if (c.event != MTXEvent::ContactsImported) {
            EXPECT_TRUE(events[0].payload.isNull());
            continue;
        }
        EXPECT_EQ(linkedIds(events[0].payload, "contactsList"), c.linked);
        // Every contact comes back as it was fetched, in order.
        Value::Array const& listed = *events[0].payload.find("contactsList")->asArray();
        // Equal sizes are required before the loop, which indexes the case's contacts by the
        // position in the returned list.
        ASSERT_EQ(listed.size(), c.contacts.size());
        for (size_t i = 0; i < listed.size(); ++i) {
            std::optional<GoogleUser> const back = GoogleUser::fromValue(listed[i]);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->title, c.contacts[i].title);
            EXPECT_EQ(back->email, c.contacts[i].email);
        }
    }
}

TEST(ImportChains, ACancelledImportSendsNothingAndLeavesTheFriendsAlone) {
    ImportStage stage;
    ASSERT_TRUE(stage.ready());
    testsupport::LoopbackServer& users = stage.accounts->serverOf(USER_SERVER_SEARCH);
    // With hold set the server takes the request but keeps back its answer, which leaves the
    // import in the middle of its search for as long as the test needs.
    Knobs hold;
    hold.hold = true;
    stage.accounts->setKnobs(USER_SERVER_SEARCH, hold);
    // A single unlinked friend marks the list; it must still be there, unchanged, at the end.
    socialInfo().fbFriendsArray.assign(1, FacebookUser());
    // A reference to the live log and not a copy, so its size can be compared before and after the
    // cancellation.
    std::vector<SdkEvent>& events = stage.sdk.recorder.events;
    int const id = ImportStage::friendsFetched({DEE_SOCIAL_ID});
    ASSERT_TRUE(
        stage.sdk.tickUntil([&] { return !stage.sdk.requestsTo(USER_SERVER_SEARCH).empty(); }));
    // Waiting until the server holds the request makes sure the cancellation falls between the
    // question and its answer.
    ASSERT_TRUE(users.waitForHeld(1));
    size_t const first = events.size();
    CancelNetworkRequest(id);
    // The knobs go back to normal before the release, so later searches are not held again.
    stage.accounts->setKnobs(USER_SERVER_SEARCH, {});
    users.release();
    // The predicate first holds on its 41st call. The ticks before it give the released answer
    // time to arrive and be ignored.
    int ticks = 0;
    stage.sdk.tickUntil([&] { return ++ticks > 40; });
    EXPECT_TRUE(stage.sdk.eventsOf(id).empty());
    // No event of any kind may be added, not only none under the import's id; on failure the
    // message lists the ids of the extra events.
    EXPECT_EQ(events.size(), first) << ::testing::PrintToString(
        eventIds(std::vector<SdkEvent>(events.begin() + static_cast<long>(first), events.end())));
    EXPECT_EQ(socialInfo().fbFriendsArray.size(), 1u);
    EXPECT_FALSE(socialInfo().fbFriendsArray[0].socialUser);
}

TEST(ImportChains, WithoutTheAccountModuleTheFetchedListsArePassedOnPlain) {
    testsupport::SocialSdk sdk;
    // Both import chains are recorded by name, so the empty list below shows that neither was
    // started.
    testsupport::RecordingChains chains({"CRGetFacebookFriends", "CRGetGoogleContacts"});
    // Dee's id is passed as well, yet stays unlinked in the result because no lookup takes place.
    int const friends = ImportStage::friendsFetched({STRANGER_ID, DEE_SOCIAL_ID});
    int const contacts = ImportStage::contactsFetched(
        {contact("Cleo", "cleo@example.com"), contact("Pat", nullptr)});
    // Only the later import is waited for; the friends' events are then read from the same log.
    ASSERT_TRUE(sdk.settle(contacts));
    EXPECT_TRUE(chains.started.empty());
    std::vector<SdkEvent> const friendEvents = sdk.eventsOf(friends);
    ASSERT_EQ(eventIds(friendEvents), std::vector<int>{MTXEvent::SocialFriendsReady});
    EXPECT_EQ(linkedIds(friendEvents[0].payload, "friendsList"),
              (std::vector<std::string>{"-", "-"}));
    std::vector<SdkEvent> const contactEvents = sdk.eventsOf(contacts);
    ASSERT_EQ(eventIds(contactEvents), std::vector<int>{MTXEvent::ContactsImported});
    EXPECT_EQ(linkedIds(contactEvents[0].payload, "contactsList"),
              (std::vector<std::string>{"-", "-"}));
}

}  // namespace
