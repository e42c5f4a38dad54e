// The friends group of client 2's event handler, driven as the SDK core calls it with the
// player signed in on the account fake: what each friend-list, invitation and search event
// completes its call with, with usable data, without it and replayed after a generic failure,
// and the requests it issues (the chains stood in for, so that their inputs can be read).
#include "sdk/core/CoreEventIds.h"
#include "sdk/requests/FriendListChains.h"
#include "sdk/requests/InvitationChains.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/FacebookUser.h"
#include "sdk/social/GoogleUser.h"
#include "sdk/social/QKMTX_EventHandler.h"
#include "sdk/social/TESSEL_NewsFeed.h"
#include "support/AccountStage.h"
#include "support/DataManagerStage.h"
#include "support/RecordingChains.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Value;
using testsupport::AccountStage;
using testsupport::DataManagerStage;
using testsupport::RecordingChains;
using testsupport::textList;

// These strings are the keys a waiting call is registered under and its result is looked up by in
// the posted notification, so each must match the handler's text exactly, colons included.
constexpr char MY_FRIENDS[] = "fetchMyFriends";
constexpr char SEARCH[] = "fetchSearchFriendsResult:parameters:";
constexpr char SENT_INVITES[] = "fetchSentInvites";
constexpr char RECEIVED_INVITES[] = "fetchReceivedInvites";

// Builds a user the reactions can finish with at once: is_app_user starts at 2, which counts as
// already checked, so a friend list made of these needs no app-user check. The id "21" gives the
// mobile id "m21", which lets a test tell which of the two ids a request sent.
SocialUser player(std::string const& quarryId, std::string const& name, int isFriend = 0,
                  std::optional<std::string> avatarUrl = std::nullopt) {
    SocialUser user;
    user.quarryId = quarryId;
    user.qkmobileUserId = "m" + quarryId;
    user.displayname = name;
    user.email = name + "@example.com";
    user.is_friend = isFriend;
    user.is_app_user = 2;
    // Without a URL the avatar stays unset, and that is what makes the handler ask for one; pass
    // any text, such as "a", to keep avatar requests out of a test.
    if (avatarUrl) {
        user.avatar = IdentityAvatar{};
        user.avatar->imageUrl = avatarUrl;
    }
    return user;
}

// Wraps one value under one key, the shape in which the events here deliver their lists.
Value dictionaryWith(char const* key, Value value) {
    Value data = Value::dictionary();
    data.set(key, std::move(value));
    return data;
}

Value friendList(std::vector<SocialUser> const& users) {
    return dictionaryWith("friendsList", socialUsersValue(users));
}

// The users are wrapped in invite records first, because the invitation events carry invites
// rather than bare users.
Value invitations(std::vector<SocialUser> const& users) {
    std::vector<IdentityInvite> invites;
    for (SocialUser const& user : users)
        invites.push_back(IdentityInvite{user});
    return dictionaryWith("invitations", invitationsValue(invites));
}

// The network name and the linked player's name are separate on purpose: "zoe" linked to "Zoe"
// must be listed as "zoe". Passing no linked player makes the friend one who can only be invited.
FacebookUser networkFriend(std::string const& name, std::optional<SocialUser> linked) {
    FacebookUser user;
    user.full_name = name;
    user.facebookId = "fb-" + name;
    user.pic_square = "https://pics.example.com/" + name;
    user.socialUser = std::move(linked);
    return user;
}

// An absent title and an empty one are different inputs here, and both must make the result fall
// back to the e-mail address as its display name.
GoogleUser contact(std::optional<std::string> title, std::string const& email,
                   std::optional<SocialUser> linked) {
    GoogleUser user;
    user.title = std::move(title);
    user.email = email;
    user.mobileNumber = "555-0100";
    user.profileIcon = "https://icons.example.com/" + email;
    user.socialUser = std::move(linked);
    return user;
}

// Works for any record type with a toValue() that an array can hold; the tests use it for network
// friends and for imported contacts.
template <typename Record>
Value recordList(std::vector<Record> const& records) {
    Value list = Value::array();
    for (Record const& record : records)
        list.append(record.toValue());
    return list;
}

// Reads the results back through the same record type the SDK uses. The function returns a value,
// so it cannot use the ASSERT macros: a missing list is recorded as a failure and an empty vector
// returned, and an unreadable item is recorded and left out.
std::vector<TESSEL_SocialUserSearchResult> resultsUnder(Value const& map, char const* key) {
    std::vector<TESSEL_SocialUserSearchResult> results;
    Value const* list = map.find(key);
    if (!list || !list->asArray()) {
        ADD_FAILURE() << "no list under " << key;
        return results;
    }
    for (Value const& item : *list->asArray()) {
        std::optional<TESSEL_SocialUserSearchResult> result =
            TESSEL_SocialUserSearchResult::fromValue(item);
        EXPECT_TRUE(result);
        if (result)
            results.push_back(std::move(*result));
    }
    return results;
}

// The result at the index of the list; an empty one, failing the test, when there is none.
TESSEL_SocialUserSearchResult resultAt(Value const& map, char const* key, size_t index) {
    std::vector<TESSEL_SocialUserSearchResult> results = resultsUnder(map, key);
    if (index >= results.size()) {
        ADD_FAILURE() << "no result " << index << " under " << key;
        return TESSEL_SocialUserSearchResult();
    }
    // The vector is a local copy, so its element can be moved out without touching the map.
    return std::move(results[index]);
}

// "name:status" of each result, in order.
std::vector<std::string> rows(Value const& map, char const* key) {
    // Since resultsUnder fails the test when the list is missing, expecting rows(...) to be empty
    // also demands that the key is there and holds a list.
    std::vector<std::string> shown;
    for (TESSEL_SocialUserSearchResult const& result : resultsUnder(map, key))
        shown.push_back(result.mDisplayName.value_or("<none>") + ":" +
                        std::to_string(result.mFriendStatus));
    return shown;
}

// A value that cannot be read as users gives no names and records no failure, unlike resultsUnder.
std::vector<std::string> displayNames(Value const& list) {
    std::vector<std::string> names;
    for (SocialUser const& user : socialUsersOf(&list).value_or(std::vector<SocialUser>()))
        names.push_back(user.displayname.value_or("<none>"));
    return names;
}

// Takes a pointer so that the outcome of find() can be passed straight in: an absent input reads
// as an empty vector and then fails the comparison with the expected ids. An item that is not text
// shows up as "<other>" instead of vanishing.
std::vector<std::string> texts(Value const* list) {
    std::vector<std::string> out;
    if (list && list->asArray()) {
        for (Value const& item : *list->asArray())
            out.push_back(item.toText().value_or("<other>"));
    }
    return out;
}

// Holds the signed-in account and the recorded chains for the whole test, while the data manager's
// stage can be rebuilt between events. A test calls waitFor before it sends an event, then reads
// the posts for the result and the chains for the requests that followed.
class FriendsEvents : public ::testing::Test {
protected:
    FriendsEvents() {
        // A constructor cannot abort a test, so sign-in is skipped when the account did not start,
        // and each test opens by asserting account.ready().
        if (account.started)
            account.signIn();
        // After signing in: the stage's fresh dispatch tables leave client 2 to the handler.
        fresh();
    }

    // Replaces the stage, dropping its posts, waiting calls and address book. The account and the
    // recorded chains live on, so a test must count the started chains before an event to tell new
    // starts from old ones.
    void fresh() {
        stage.reset();
        stage.emplace();
        // Only the friend-request body has a text; any other key gives an empty string. The
        // received-invitation case relies on this to recognise its message.
        stage->manager().setTextLookup([](int key) {
            return key == TESSEL_NEWS_FRIEND_REQUEST_BODY_STR ? std::string("wants to be friends")
                                                              : std::string();
        });
    }

    // Goes through the current stage on every call. Do not keep the reference across fresh(),
    // which destroys that stage.
    TESSEL_DataManager& manager() { return stage->manager(); }

    // Empty when there is no current user or it has no id, so a caller has to check for that
    // before comparing ids.
    std::string ownQuarryId() {
        return MTXTESSEL_GetCurrentUser().value_or(SocialUser{}).quarryId.value_or("");
    }

    // The last start of the chain since the count was taken; none when it did not start.
    std::optional<ChainStart> startedSince(size_t count, std::string const& name) {
        // Scans on to the end so that a later start of the same chain replaces an earlier one. The
        // caller gets a copy, which stays usable when further events add to the list.
        std::optional<ChainStart> found;
        for (size_t i = count; i < chains.started.size(); ++i) {
            if (chains.started[i].name == name)
                found = chains.started[i];
        }
        return found;
    }

    // The failure event registered for the request; 0 when none was.
    int failureEventOf(int requestId) {
        // The table may not exist yet when nothing has been registered, which counts the same as
        // an unknown id.
        if (!manager().requestIdCallbacks)
            return 0;
        // Both sides of the table are text: request 21 is found under "21", and the event number
        // stored there is turned back into an int.
        auto const found = manager().requestIdCallbacks->find(std::to_string(requestId));
        return found == manager().requestIdCallbacks->end() ? 0 : std::stoi(found->second);
    }

    // The one posted result of the function, in the type's notification.
    Value postedResult(int32_t type, char const* function) {
        Value const info = stage->onlyPost(TESSEL_DataManager::getNotificationTypeAsString(type));
        Value const* result = info.find(function);
        // The placeholder text turns a missing result into a readable mismatch instead of a null
        // dereference.
        return result ? *result : Value("<not posted>");
    }

    // The members are destroyed in reverse order, so the stage goes first, while the recorded
    // chains and the account it was used with still exist.
    AccountStage account;
    // The three chains these reactions can start are recorded by name with their inputs and
    // request ids, which is what startedSince and failureEventOf work from.
    RecordingChains chains{{"CRIsAppUser", "CRGetFriendList", "CRGetAvatarsByUserIds"}};
    std::optional<DataManagerStage> stage;
};

// Runs every event through three situations, each on a fresh stage: payloads it cannot use, a
// generic failure that stands in for it, and good data. A new friends event needs one row here for
// success and one for failure.
TEST_F(FriendsEvents, EachEventCompletesItsCallWithDataWithoutItAndReplayedAfterAFailure) {
    ASSERT_TRUE(account.ready());
    using Check = std::function<void(Value const& result)>;
    Value const searchFailure = Value::dictionary();
    // A failed contacts import is told apart from other failed searches by this marker; those
    // complete with an empty dictionary.
    Value const contactsFailure = dictionaryWith("googleContactsError", Value("YES"));
    struct Case {
        int event;
        int failureEvent;
        char const* function;
        int32_t type;
        char const* listKey;  // where the data's list is
        Value data;
        // Used twice: for the unusable payloads and for the replay after a generic failure. It
        // differs by call: a dictionary for searches and the friend list, an array for the two
        // invitation lists.
        Value failureShape;
        Check check;  // of the result with data; none when the event completes nothing
    };
    std::vector<Case> const cases = {
        {MTXEvent::SocialFriendsReady, MTXEvent::SocialFriendsFailed, SEARCH,
         dm_type::FRIENDS_SEARCH, "friendsList",
         dictionaryWith("friendsList",
                        recordList<FacebookUser>(
                            {networkFriend("zoe", player("21", "Zoe", 2)),
                             networkFriend("Bea", std::nullopt), networkFriend("adam", player("22", "Adam", 1))})),
         searchFailure,
         [](Value const& result) {
             // The input order was zoe, Bea, adam, so the results are sorted by name. A linked
             // player with is_friend 2 gets status 3, and one with is_friend 1 gets status 0.
             EXPECT_EQ(rows(result, "resultInTessel"),
                       (std::vector<std::string>{"adam:0", "zoe:3"}));
             // Bea has no linked player, which puts her in the other list with status 1.
             EXPECT_EQ(rows(result, "resultNotInTessel"), std::vector<std::string>{"Bea:1"});
             TESSEL_SocialUserSearchResult const zoe = resultAt(result, "resultInTessel", 1);
             // One result mixes two sources: the name, network id and picture come from the
             // network friend, and the two player ids from the linked user.
             EXPECT_EQ(zoe.mFacebookId, "fb-zoe");
             EXPECT_EQ(zoe.mPictureUrl, "https://pics.example.com/zoe");
             EXPECT_EQ(zoe.mQuarryId, "21");
             EXPECT_EQ(zoe.mQKMobileId, "m21");
         }},
        {MTXEvent::SocialFriendsFailed, MTXEvent::SocialFriendsFailed, SEARCH,
         dm_type::FRIENDS_SEARCH, nullptr, Value::dictionary(), searchFailure,
         [&](Value const& result) { EXPECT_EQ(result, searchFailure); }},
        {MTXEvent::FriendListDone, MTXEvent::FriendListFailed, MY_FRIENDS, dm_type::MY_FRIENDS,
         "friendsList", friendList({player("31", "Cy", 2, "a"), [] {
                                        SocialUser user = player("32", "Al", 2, "b");
                                        // A flag of 1 is a known answer too, so it does not hold
                                        // the list back; it only sends the friend to
                                        // resultDontHave, while 2 leads to resultHas.
                                        user.is_app_user = 1;
                                        return user;
                                    }()}),
         Value::dictionary(),
         [](Value const& result) {
             EXPECT_EQ(displayNames(*result.find("resultHas")), std::vector<std::string>{"Cy"});
             EXPECT_EQ(displayNames(*result.find("resultDontHave")),
                       std::vector<std::string>{"Al"});
         }},
        {MTXEvent::FriendListFailed, MTXEvent::FriendListFailed, MY_FRIENDS, dm_type::MY_FRIENDS,
         nullptr, Value::dictionary(), Value::dictionary(),
         [](Value const& result) { EXPECT_EQ(result, Value::dictionary()); }},
        // The app-user check's answer asks for the list again and completes nothing itself.
        {MTXEvent::AppUsersReady, MTXEvent::AppUsersFailed, MY_FRIENDS, dm_type::MY_FRIENDS,
         nullptr, Value::dictionary(), Value::dictionary(), nullptr},
        {MTXEvent::AppUsersFailed, MTXEvent::AppUsersFailed, MY_FRIENDS, dm_type::MY_FRIENDS,
         nullptr, Value::dictionary(), Value::dictionary(),
         [](Value const& result) { EXPECT_EQ(result, Value::dictionary()); }},
        {MTXEvent::SentInvitationsReady, MTXEvent::SentInvitationsFailed, SENT_INVITES,
         dm_type::SENT_INVITES, "invitations",
         invitations({player("41", "Dee", 1, "d"), player("42", "Eli", 1, "e")}), Value::array(),
         [](Value const& result) {
             // The result is the bare list of users, without a dictionary around it, in the order
             // of the invitations.
             EXPECT_EQ(displayNames(result), (std::vector<std::string>{"Dee", "Eli"}));
         }},
        {MTXEvent::SentInvitationsFailed, MTXEvent::SentInvitationsFailed, SENT_INVITES,
         dm_type::SENT_INVITES, nullptr, Value::dictionary(), Value::array(),
         [](Value const& result) { EXPECT_EQ(result, Value::array()); }},
        {MTXEvent::ReceivedInvitationsReady, MTXEvent::ReceivedInvitationsFailed,
         RECEIVED_INVITES, dm_type::RECEIVED_INVITES, "invitations",
         invitations({player("51", "Fay", 1, "https://avatars.example.com/fay")}),
         Value::array(),
         [](Value const& result) {
             // The checks below read the front element, so a result that is not a list of exactly
             // one item has to stop this check here.
             ASSERT_TRUE(result.asArray());
             ASSERT_EQ(result.asArray()->size(), 1u);
             std::optional<TESSEL_NewsFeed> const item =
                 TESSEL_NewsFeed::fromValue(result.asArray()->front());
             ASSERT_TRUE(item);
             // A received invitation is turned into a news feed item: name and id come from the
             // inviting user, the message from the text lookup set in fresh(), and the picture
             // from the avatar's URL.
             EXPECT_EQ(item->mFeedType, 6);
             EXPECT_EQ(item->mUserName, "Fay");
             EXPECT_EQ(item->mQuarryId, "51");
             EXPECT_EQ(item->mMessage, "wants to be friends");
             EXPECT_EQ(item->mPictureLink, "https://avatars.example.com/fay");
         }},
        {MTXEvent::ReceivedInvitationsFailed, MTXEvent::ReceivedInvitationsFailed,
         RECEIVED_INVITES, dm_type::RECEIVED_INVITES, nullptr, Value::dictionary(),
         Value::array(), [](Value const& result) { EXPECT_EQ(result, Value::array()); }},
        {MTXEvent::AccountModuleState9Done, MTXEvent::AccountModuleState9Failed, SEARCH,
         dm_type::FRIENDS_SEARCH, "userInfo",
         dictionaryWith("userInfo", socialUsersValue({player("61", "gus", 1, "g"),
                                                      player("62", "Ann", 2, "h")})),
         searchFailure,
         [](Value const& result) {
             // Sorting puts Ann before gus although gus was delivered first, so gus is read at
             // index 1 below.
             EXPECT_EQ(rows(result, "resultInTessel"),
                       (std::vector<std::string>{"Ann:3", "gus:0"}));
             EXPECT_TRUE(rows(result, "resultNotInTessel").empty());
             // These users come without a network record, so the picture is the avatar's URL.
             EXPECT_EQ(resultAt(result, "resultInTessel", 1).mPictureUrl, "g");
         }},
        {MTXEvent::AccountModuleState9Failed, MTXEvent::AccountModuleState9Failed, SEARCH,
         dm_type::FRIENDS_SEARCH, nullptr, Value::dictionary(), searchFailure,
         [&](Value const& result) { EXPECT_EQ(result, searchFailure); }},
        // A user-name search holding "@": no address book, the players found listed.
        {MTXEvent::AccountModuleState43Done, MTXEvent::AccountModuleState43Failed, SEARCH,
         dm_type::FRIENDS_SEARCH, "registeredUsersData",
         dictionaryWith("registeredUsersData", socialUsersValue({player("71", "Hal", 1, "h")})),
         searchFailure,
         [](Value const& result) {
             EXPECT_EQ(rows(result, "resultInTessel"), std::vector<std::string>{"Hal:0"});
             EXPECT_TRUE(rows(result, "resultNotInTessel").empty());
         }},
        {MTXEvent::AccountModuleState43Failed, MTXEvent::AccountModuleState43Failed, SEARCH,
         dm_type::FRIENDS_SEARCH, nullptr, Value::dictionary(), searchFailure,
         [&](Value const& result) { EXPECT_EQ(result, searchFailure); }},
        {MTXEvent::ContactsImported, MTXEvent::ContactsImportFailed, SEARCH,
         dm_type::FRIENDS_SEARCH, "contactsList",
         dictionaryWith("contactsList",
                        recordList<GoogleUser>({contact("Ivy", "ivy@example.com", std::nullopt),
                                                contact("", "bo@example.com", player("81", "Bo", 2)),
                                                contact(std::nullopt, "al@example.com",
                                                        std::nullopt)})),
         contactsFailure,
         [](Value const& result) {
             // Bo's title is empty, so the contact's address serves as the name; the linked
             // player's own name "Bo" is not used.
             EXPECT_EQ(rows(result, "resultInTessel"),
                       std::vector<std::string>{"bo@example.com:3"});
             EXPECT_EQ(rows(result, "resultNotInTessel"),
                       (std::vector<std::string>{"al@example.com:1", "Ivy:1"}));
             TESSEL_SocialUserSearchResult const ivy = resultAt(result, "resultNotInTessel", 1);
             EXPECT_EQ(ivy.mEmail, "ivy@example.com");
             EXPECT_EQ(ivy.mMobileNo, "555-0100");
             EXPECT_EQ(ivy.mPictureUrl, "https://icons.example.com/ivy@example.com");
         }},
        {MTXEvent::ContactsImportFailed, MTXEvent::ContactsImportFailed, SEARCH,
         dm_type::FRIENDS_SEARCH, nullptr, Value::dictionary(), contactsFailure,
         [&](Value const& result) { EXPECT_EQ(result, contactsFailure); }},
    };

    // Raised before each event, so no request id is used twice and a failure event registered for
    // one case cannot be picked up by another.
    int requestId = 900;
    for (Case const& c : cases) {
        SCOPED_TRACE("event " + std::to_string(c.event));
        // The payloads a reaction cannot use: none, one of the wrong kind, a record whose list
        // is of the wrong kind.
        std::vector<std::pair<char const*, Value>> unusable = {{"no data", Value()},
                                                               {"a text", Value("done")}};
        // Cases without a list key are left out here because their events read no list from the
        // payload.
        if (c.listKey)
            unusable.emplace_back("a text for the list", dictionaryWith(c.listKey, Value("x")));

        for (auto const& [label, payload] : unusable) {
            SCOPED_TRACE(label);
            fresh();
            // The call has to be waiting before the event arrives, since the event completes calls
            // that are already registered.
            stage->waitFor({c.function}, c.type);
            QKMTX_EventHandler(c.event, ++requestId, payload);
            // The app-user answer is the one case without a check: whatever its payload, it must
            // leave the call waiting, so nothing may be posted.
            if (c.check)
                EXPECT_EQ(postedResult(c.type, c.function), c.failureShape);
            else
                EXPECT_TRUE(stage->posts.empty());
        }

        SCOPED_TRACE("replayed after a generic failure");
        fresh();
        stage->waitFor({c.function}, c.type);
        // The generic failure names no function; it finds the failure event through the request
        // id, so the registration must come first and use the same id.
        manager().registerRequestWithErrorCallback(++requestId, c.failureEvent);
        QKMTX_EventHandler(MTXEvent::GenericFailure, requestId, Value());
        // Holds for the app-user case as well, because its failure event does complete the call,
        // with an empty dictionary.
        EXPECT_EQ(postedResult(c.type, c.function), c.failureShape);

        SCOPED_TRACE("with data");
        fresh();
        stage->waitFor({c.function}, c.type);
        // Counted after the unusable payloads, whose own chain starts are still in the record and
        // must not be taken for this event's.
        size_t const before = chains.started.size();
        QKMTX_EventHandler(c.event, ++requestId, c.data);
        if (c.check) {
            c.check(postedResult(c.type, c.function));
        } else {
            EXPECT_TRUE(stage->posts.empty());
            std::optional<ChainStart> const list = startedSince(before, "CRGetFriendList");
            ASSERT_TRUE(list);
            EXPECT_EQ(*list->inputs.find("forceRefresh"), Value(false));
            // The follow-up request carries its own failure event, so the waiting call can still
            // be completed if the second fetch fails.
            EXPECT_EQ(failureEventOf(list->requestId), MTXEvent::FriendListFailed);
        }
    }
}

// Follows one call through the whole detour: list, app-user check, list again, result. The request
// ids recorded on the way are fed back into the next event.
TEST_F(FriendsEvents, FriendListWithUnknownAppUserFlagsChecksThemFirstAndCompletesOnTheNextList) {
    ASSERT_TRUE(account.ready());
    // Every flag known: the list completes at once, in list order.
    stage->waitFor({MY_FRIENDS}, dm_type::MY_FRIENDS);
    size_t const before = chains.started.size();
    SocialUser outsider = player("12", "Bob", 2, "b");
    outsider.is_app_user = 1;
    QKMTX_EventHandler(
        MTXEvent::FriendListDone, 11,
        friendList({player("13", "Zed", 2, "z"), outsider, player("11", "Ana", 2, "a")}));
    Value const atOnce = postedResult(dm_type::MY_FRIENDS, MY_FRIENDS);
    // Zed stays ahead of Ana: the friend list keeps its order, unlike the search results, which
    // are sorted by name.
    EXPECT_EQ(displayNames(*atOnce.find("resultHas")), (std::vector<std::string>{"Zed", "Ana"}));
    EXPECT_EQ(displayNames(*atOnce.find("resultDontHave")), std::vector<std::string>{"Bob"});
    // Known flags and present avatars leave nothing to ask for, so no chain may start. This also
    // lets the count taken above serve the next part.
    EXPECT_EQ(chains.started.size(), before);

    // One flag still 0: the check goes out first, and the avatar of the friend without one.
    fresh();
    stage->waitFor({MY_FRIENDS}, dm_type::MY_FRIENDS);
    SocialUser unchecked = player("12", "Bob");
    unchecked.is_app_user = 0;
    unchecked.avatar.reset();
    QKMTX_EventHandler(MTXEvent::FriendListDone, 21,
                       friendList({player("11", "Ana", 2, "a"), unchecked}));
    // Ana's flag is known, yet she is not reported early: a single unchecked friend holds back the
    // whole list.
    EXPECT_TRUE(stage->posts.empty());
    std::optional<ChainStart> const check = startedSince(before, "CRIsAppUser");
    ASSERT_TRUE(check);
    // Only Bob is checked, and by his mobile id "m12"; the avatar request further down names him
    // by the other id, "12".
    EXPECT_EQ(texts(check->inputs.find("meridianIds")), std::vector<std::string>{"m12"});
    EXPECT_EQ(failureEventOf(check->requestId), MTXEvent::AppUsersFailed);
    std::optional<ChainStart> const avatars = startedSince(before, "CRGetAvatarsByUserIds");
    ASSERT_TRUE(avatars);
    EXPECT_EQ(texts(avatars->inputs.find("quarryIds")), std::vector<std::string>{"12"});
    EXPECT_EQ(failureEventOf(avatars->requestId), MTXEvent::AvatarsFailed);

    // The check's answer asks for the list again, without forcing a refresh.
    size_t const beforeList = chains.started.size();
    // The answer carries no flags the test could pass on; it only has to trigger the next list
    // request.
    QKMTX_EventHandler(MTXEvent::AppUsersReady, check->requestId, Value::dictionary());
    EXPECT_TRUE(stage->posts.empty());
    std::optional<ChainStart> const list = startedSince(beforeList, "CRGetFriendList");
    ASSERT_TRUE(list);
    EXPECT_EQ(*list->inputs.find("forceRefresh"), Value(false));
    EXPECT_EQ(failureEventOf(list->requestId), MTXEvent::FriendListFailed);

    // The second list carries the flag from the cache and completes the call.
    unchecked.is_app_user = 2;
    // Borrows the avatar of a throwaway user, so that Bob now has both his flag and his picture.
    unchecked.avatar = player("12", "Bob", 0, "b").avatar;
    size_t const beforeSecond = chains.started.size();
    QKMTX_EventHandler(MTXEvent::FriendListDone, list->requestId,
                       friendList({player("11", "Ana", 2, "a"), unchecked}));
    Value const second = postedResult(dm_type::MY_FRIENDS, MY_FRIENDS);
    EXPECT_EQ(displayNames(*second.find("resultHas")), (std::vector<std::string>{"Ana", "Bob"}));
    EXPECT_EQ(displayNames(*second.find("resultDontHave")), std::vector<std::string>{});
    // With every flag known and every avatar present the second list must not start another round,
    // or the call would never complete.
    EXPECT_FALSE(startedSince(beforeSecond, "CRIsAppUser"));
    EXPECT_FALSE(startedSince(beforeSecond, "CRGetAvatarsByUserIds"));
}

TEST_F(FriendsEvents, SocialNetworkFriendsAreThePlayerAFriendOrInvitable) {
    ASSERT_TRUE(account.ready());
    std::string const self = ownQuarryId();
    // An empty id would leave nothing to recognise the player by, so the test stops rather than
    // compare against it.
    ASSERT_FALSE(self.empty());
    stage->waitFor({SEARCH}, dm_type::FRIENDS_SEARCH);
    QKMTX_EventHandler(
        MTXEvent::SocialFriendsReady, 31,
        dictionaryWith("friendsList", recordList<FacebookUser>(
                                          {networkFriend("Me", player(self, "Me", 1)),
                                           networkFriend("Pal", player("77", "Pal", 2)),
                                           networkFriend("Stranger", player("78", "Stranger", 1)),
                                           networkFriend("Newbie", std::nullopt)})));
    Value const result = postedResult(dm_type::FRIENDS_SEARCH, SEARCH);
    // Me and Stranger both have is_friend 1 and differ in their ids, so status 4 comes from
    // matching the signed-in player's id, and it takes the place of the 0 Stranger gets.
    EXPECT_EQ(rows(result, "resultInTessel"),
              (std::vector<std::string>{"Me:4", "Pal:3", "Stranger:0"}));
    EXPECT_EQ(rows(result, "resultNotInTessel"), std::vector<std::string>{"Newbie:1"});
}

TEST_F(FriendsEvents, AddressBookSearchMarksTheContactsFoundAndListsEveryOtherAsInvitable) {
    ASSERT_TRUE(account.ready());
    // Puts a contact in the manager's address book as invitable, status 1, under its address or
    // phone number. That key is what found players are matched by, and adding the same key again
    // replaces the contact.
    auto addContact = [&](std::string const& key, std::string const& name) {
        auto result = std::make_shared<TESSEL_SocialUserSearchResult>();
        result->mFriendStatus = 1;
        result->mDisplayName = name;
        result->mEmail = key;
        manager().contactsList[key] = result;
    };
    addContact("zack@example.com", "Zack Book");
    // The mixed-case key is deliberate: the player found below has the address in lower case and
    // must still be matched to it.
    addContact("Yan@Example.com", "Yan Book");
    addContact("mia@example.com", "mia Book");
    // Keyed by a phone number, so no player's address can match it and it must stay invitable.
    addContact("555-0199", "Kai Phone");
    addContact("abe@example.com", "Abe Book");
    stage->waitFor({SEARCH}, dm_type::FRIENDS_SEARCH);
    size_t const before = chains.started.size();

    SocialUser zack = player("91", "Zack", 2);
    zack.email = "zack@example.com";
    zack.avatar.reset();
    // The search lower-cases the addresses it sends.
    SocialUser yan = player("92", "yan", 1, "https://avatars.example.com/yan");
    yan.email = "yan@example.com";
    SocialUser unknown = player("93", "Who", 1);
    // This address is in nobody's entry, so the player must appear in neither list, even though
    // the search returned it.
    unknown.email = "who@example.com";
    unknown.avatar.reset();
    QKMTX_EventHandler(
        MTXEvent::AccountModuleState43Done, 41,
        dictionaryWith("registeredUsersData", socialUsersValue({zack, yan, unknown})));

    Value const result = postedResult(dm_type::FRIENDS_SEARCH, SEARCH);
    // The names are the players' own, "yan" and "Zack", not the book's "Yan Book" and "Zack Book".
    // Yan coming first shows that sorting ignores case, as a capital Z precedes a small y in byte
    // order.
    EXPECT_EQ(rows(result, "resultInTessel"), (std::vector<std::string>{"yan:0", "Zack:3"}));
    // Five contacts less the two found leaves three, under their book names and again sorted
    // without regard to case.
    EXPECT_EQ(rows(result, "resultNotInTessel"),
              (std::vector<std::string>{"Abe Book:1", "Kai Phone:1", "mia Book:1"}));
    std::vector<TESSEL_SocialUserSearchResult> const in = resultsUnder(result, "resultInTessel");
    // Stops before the indexing below if either player is missing.
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[0].mPictureUrl, "https://avatars.example.com/yan");
    EXPECT_EQ(in[1].mQuarryId, "91");
    EXPECT_EQ(in[1].mQKMobileId, "m91");
    EXPECT_EQ(in[1].mEmail, "zack@example.com");
    // Only the contact found without an avatar has it asked for; the unknown address is skipped.
    std::optional<ChainStart> const avatars = startedSince(before, "CRGetAvatarsByUserIds");
    ASSERT_TRUE(avatars);
    EXPECT_EQ(texts(avatars->inputs.find("quarryIds")), std::vector<std::string>{"91"});

    // Nobody found: the module leaves the list out, and every contact is invitable.
    fresh();
    // The rebuilt stage starts with an empty address book, so the contacts have to be added again.
    addContact("zack@example.com", "Zack Book");
    addContact("abe@example.com", "Abe Book");
    stage->waitFor({SEARCH}, dm_type::FRIENDS_SEARCH);
    // A dictionary without the list is a valid answer meaning no matches; it must not be treated
    // like the missing or mistyped payloads, which give the failure shape.
    QKMTX_EventHandler(MTXEvent::AccountModuleState43Done, 42,
                       dictionaryWith("resultCode", Value("0")));
    Value const none = postedResult(dm_type::FRIENDS_SEARCH, SEARCH);
    EXPECT_TRUE(rows(none, "resultInTessel").empty());
    EXPECT_EQ(rows(none, "resultNotInTessel"),
              (std::vector<std::string>{"Abe Book:1", "Zack Book:1"}));
}

TEST_F(FriendsEvents, InvitationsAndSearchesAskForTheAvatarsTheirUsersLack) {
    ASSERT_TRUE(account.ready());
    struct Case {
        int event;
        char const* function;
        int32_t type;
        Value data;
    };
    // Nia has no avatar and Oto has one, so a correct request names 101 alone. Both have a known
    // app-user flag, which lets the friend list case complete at once.
    std::vector<SocialUser> const users = {player("101", "Nia"), player("102", "Oto", 1, "o")};
    std::vector<Case> const cases = {
        {MTXEvent::SentInvitationsReady, SENT_INVITES, dm_type::SENT_INVITES, invitations(users)},
        {MTXEvent::ReceivedInvitationsReady, RECEIVED_INVITES, dm_type::RECEIVED_INVITES,
         invitations(users)},
        {MTXEvent::AccountModuleState9Done, SEARCH, dm_type::FRIENDS_SEARCH,
         dictionaryWith("userInfo", socialUsersValue(users))},
        {MTXEvent::FriendListDone, MY_FRIENDS, dm_type::MY_FRIENDS, friendList(users)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE("event " + std::to_string(c.event));
        fresh();
        stage->waitFor({c.function}, c.type);
        size_t const before = chains.started.size();
        QKMTX_EventHandler(c.event, 51, c.data);
        // The result is already posted when the avatar request is found: missing pictures are
        // asked for on the side and do not delay the call.
        EXPECT_EQ(stage->posts.size(), 1u);
        std::optional<ChainStart> const avatars = startedSince(before, "CRGetAvatarsByUserIds");
        ASSERT_TRUE(avatars);
        EXPECT_EQ(texts(avatars->inputs.find("quarryIds")), std::vector<std::string>{"101"});
        EXPECT_EQ(failureEventOf(avatars->requestId), MTXEvent::AvatarsFailed);
    }
}

}  // namespace
