/*
 * Builds well-formed event payloads, packs an event into bytes and runs such bytes through the
 * SDK's event handler. A run decodes the header and payload, makes a fresh data manager, queues
 * one batch for each completion name and observes the notifications those batches post. It then
 * delivers the event, counts the posts and takes the shared state down again. The payload builders
 * draw on the same small helpers, so that ids and names agree between one payload and another.
 */
#include "support/DataEvents.h"

#include "platform/app/NotificationCenter.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/requests/FriendListChains.h"
#include "sdk/social/QKMTX_EventHandler.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "sdk/social/SocialUser.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string_view>

namespace testsupport {

using platform::Value;

namespace {

// Every event id of the SDK lies below this.
constexpr int kEventLimit = 300;
// Two bytes of event id, two of failure event and one of set-up flags; the payload starts at byte
// 5.
constexpr size_t kHeaderBytes = 5;
// The failure event is registered under this id and the event delivered with it, so both must use
// the same one.
constexpr int kRequestId = 7;

// Pads to at least four digits: "Friend " with 1 gives "Friend 0001". A result longer than 31
// characters would be cut.
std::string numbered(char const* prefix, size_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%04zu", prefix, n);
    return text;
}

// Friend 0 is "60000". The friend list, the feed's owners and the friend being deleted all take
// their ids from here, which is what makes them match.
std::string friendMeridianId(size_t n) {
    return std::to_string(60000 + n);
}

IdentityAvatar avatarOf(std::string const& quarryId) {
    IdentityAvatar avatar;
    avatar.avatarId = 3;
    avatar.imageUrl = "https://avatars.example/" + quarryId + "/0.png";
    return avatar;
}

// The product id follows from the sell id, so game(7) has product 1007, the same pair the feed
// items carry.
GameInfo game(int sellId) {
    GameInfo info;
    info.m_sellId = sellId;
    info.m_productId = sellId + 1000;
    info.m_title = "Game " + std::to_string(sellId);
    info.m_imageUrl = "https://games.example/" + std::to_string(sellId) + ".png";
    return info;
}

SocialUser ownUser() {
    SocialUser user;
    user.quarryId = "30";
    user.qkmobileUserId = kDataEventsOwnMeridianId;
    user.displayname = "Runner";
    user.username = "runner";
    user.email = "runner@example.com";
    user.is_app_user = 2;
    return user;
}

// Wraps a list the way the builders here share: a result code, as the text "0", beside the list
// under its own key.
Value withResultCode(char const* key, Value list) {
    Value payload = Value::dictionary();
    payload.set("resultCode", "0");
    payload.set(key, std::move(list));
    return payload;
}

// The completion names of every data call, each waited for by a batch of its own.
constexpr char const* COMPLETION_NAMES[] = {
    DL_NEWS_UPDATES_RETRIEVED,
    DL_BANNER_RETRIEVED,
    DL_NEWS_CHALLENGES_RETRIEVED,
    DL_FRIENDS_SENT_INVITES_RETRIEVED,
    DL_FRIENDS_RECEIVED_INVITES_RETRIEVED,
    DL_FRIENDS_RETRIEVED,
    DL_FRIENDS_SEARCH_RETRIEVED,
    DL_USER_PROFILE_RETRIEVED,
    DL_OWNED_GAMES_RETRIEVED,
    DL_AVATAR_GALLERY_RETRIEVED,
    DL_SAVE_SETTIGNS_RETRIEVED,
    DL_GET_TEMPLATE_MESSAGE,
    DL_GET_LOGO_MESSAGE,
    DL_PROFILE_PRIVACY_RETRIEVED,
    DL_EMAIL_DISCOVERABLE_RETRIEVED,
    DL_FACEBOOK_DISCOVERABLE_RETRIEVED,
    DL_NEWS_AUTOPOST_RETRIEVED,
    DL_DELETE_FRIEND_FETCHED,
    DL_ADD_FRIEND_FETCHED,
    DL_ACCEPT_FRIEND_FETCHED,
    DL_REJECT_FRIEND_FETCHED,
    DL_NEWS_STORY_DELETED,
    DL_FETCH_HTML_DOCUMENT,
    DL_USER_BLOCKED,
    DL_USER_REPORTED,
    DL_AUTO_LOGIN,
    DL_FB_LOGIN,
    DL_FB_LOGOUT,
    DL_LOAD_AVATARS,
    DL_FACEBOOK_INVITE,
    DL_USER_LOGOUT,
    DL_SERVER_ERROR,
    DL_CUSTOM_SERVER_ERROR_MSG,
    DL_FETCH_REGISTRATION_MSG,
    DL_FETCH_CORVID_DISABLED_MSG,
};

// Each function's batch gets a notification name no other batch has; the retained names are
// left out, so every batch posts at most once by design.
void queueEveryFunction(TESSEL_DataManager& manager, std::vector<std::string>& names) {
    // Runs on over the whole loop and is raised after each batch, so no two batches share a type.
    // Retained types are stepped over before one is used.
    int32_t type = 0;
    for (char const* completion : COMPLETION_NAMES) {
        while (TESSEL_DataManager::isRetainedNotification(
            TESSEL_DataManager::getNotificationTypeAsString(type)))
            ++type;
        // The batch needs the function's name, which the manager looks up from the completion
        // name.
        char const* const function =
            TESSEL_DataManager::getCallbackNameFromNotificationName(completion);
        manager.queueBatch({function}, type);
        names.emplace_back(TESSEL_DataManager::getNotificationTypeAsString(type));
        ++type;
    }
}

std::shared_ptr<TESSEL_SocialUserSearchResult> contact(char const* name, char const* email) {
    auto row = std::make_shared<TESSEL_SocialUserSearchResult>();
    row->mDisplayName = name;
    row->mEmail = email;
    row->mFriendStatus = 1;
    return row;
}

void setUp(TESSEL_DataManager& manager, uint8_t flags) {
    if (flags & OWN_PROFILE)
        manager.mMyProfile = std::make_shared<TESSEL_MyProfile>(ownUser());
    // Keyed by e-mail address. emailSearchPayload answers for Ana and Bo only, so Cy is a contact
    // the search does not find.
    if (flags & CONTACTS_LIST) {
        for (auto [name, email] :
             {std::pair{"Ana", "ana@example.com"}, std::pair{"Bo", "bo@example.com"},
              std::pair{"Cy", "cy@example.com"}})
            manager.contactsList[email] = contact(name, email);
    }
    manager.mBadgesOnlyRequest = (flags & BADGES_ONLY) != 0;
    // The id is "60001", the second entry of friendListPayload, so a list of two or more friends
    // still holds the friend being deleted.
    if (flags & DELETING_FRIEND)
        manager.mDeleteFriendMeridianId = friendMeridianId(1);
}

// No bytes are no payload, as a failure event carries.
Value payloadOf(std::string_view bytes) {
    if (bytes.empty())
        return Value();
    // The order matters: a property list is tried first, then JSON, and whatever neither parser
    // takes becomes plain text. So no input is refused, and damaged bytes still reach the handler
    // as a payload.
    if (std::optional<Value> list = platform::parsePropertyList(bytes))
        return std::move(*list);
    if (std::optional<Value> json = platform::parseJson(bytes))
        return std::move(*json);
    return Value(std::string(bytes));
}

}  // namespace

Value friendListPayload(size_t friends) {
    std::vector<SocialUser> users(friends);
    for (size_t i = 0; i < friends; ++i) {
        SocialUser& user = users[i];
        user.quarryId = std::to_string(100 + i);
        user.qkmobileUserId = friendMeridianId(i);
        user.displayname = numbered("Friend ", i + 1);
        user.username = numbered("friend", i + 1);
        user.avatar = avatarOf(*user.quarryId);
        // Indexes 2, 5, 8 and so on get 1, the rest 2: among twelve friends, "Friend 0003",
        // "Friend 0006", "Friend 0009" and "Friend 0012" differ.
        user.is_app_user = i % 3 == 2 ? 1 : 2;
        user.is_friend = 2;
        // Each friend's last login is an hour before that of the friend ahead, so the list runs
        // from latest to earliest.
        user.lastLogin = 1765000000.0 - double(i) * 3600;
    }
    return withResultCode("friendsList", socialUsersValue(users));
}

Value newsFeedPayload(size_t items) {
    static char const* const LABELS[] = {"corvid_promotion", "corvid_score", "corvid_achievement",
                                         "corvid_news",      "corvid_info",  "corvid_gameplay"};
    Value stories = Value::array();
    stories.reserveMore(items);
    for (size_t i = 0; i < items; ++i) {
        NewsFeed_Content story;
        story.m_newsFeedId = numbered("story-", i);
        story.m_sellId = 7;
        story.m_productId = 1007;
        // Owners repeat after fifty items: item 51 belongs to "60001" and is titled "Friend 0002",
        // just as friendListPayload names that friend.
        story.m_actor = friendMeridianId(i % 50);
        story.m_owner = story.m_actor;
        story.m_categoryLabel = LABELS[i % std::size(LABELS)];
        story.m_imageUrl = "https://feeds.example/" + std::to_string(i) + ".png";
        // Message, metadata and link name the same level, from 1 to 12; item 13 gives level 2 in
        // all three.
        story.m_message = "ran the whole of level " + std::to_string(i % 12 + 1);
        story.m_metadata = "{\"level\":" + std::to_string(i % 12 + 1) + "}";
        story.m_createdDate = 1765000000.0 - double(i) * 600;
        story.m_title = numbered("Friend ", i % 50 + 1);
        NewsFeed_ActionLink link;
        link.m_actionId = 1;
        link.m_action = "play";
        link.m_link = "qk7://level/" + std::to_string(i % 12 + 1);
        story.m_actionLinks.push_back(link);
        // There are six labels, an even number, so a label's items are either all challengeable or
        // all not: "corvid_promotion" falls on even indexes, "corvid_score" on odd ones.
        story.m_challengeable = i % 2 == 0;
        stories.append(story.encodeWithCoder().object());
    }
    return withResultCode("newsFeedData", std::move(stories));
}

Value emailSearchPayload() {
    SocialUser ana;
    ana.quarryId = "31";
    ana.qkmobileUserId = "60031";
    ana.email = "ana@example.com";
    ana.displayname = "Ana";
    ana.is_friend = 2;
    ana.avatar = avatarOf("31");
    SocialUser bo;
    bo.quarryId = "32";
    bo.qkmobileUserId = "60032";
    bo.email = "bo@example.com";
    bo.displayname = "Bo";
    // Bo differs from Ana in this value and in having no avatar, so one payload covers both kinds
    // of record.
    bo.is_friend = 1;
    return withResultCode("registeredUsersData", socialUsersValue({ana, bo}));
}

Value ownedGamesPayload() {
    SocialUser own = ownUser();
    own.gamesOwned = std::vector<GameInfo>{game(7)};
    SocialUser other;
    other.quarryId = "31";
    other.qkmobileUserId = "60031";
    other.displayname = "Ana";
    // Game 7 is owned by both players and game 9 by the other one alone, giving one shared and one
    // unshared game.
    other.gamesOwned = std::vector<GameInfo>{game(7), game(9)};
    Value payload = withResultCode("userInfo", socialUsersValue({own, other}));
    payload.set("gamesData", Value::dictionary());
    return payload;
}

Value profilePayload() {
    SocialUser own = ownUser();
    IdentityUserProfile profile;
    // The profile repeats the ids of the user that holds it, so the two records agree.
    profile.qkmobileUserId = own.qkmobileUserId;
    profile.quarryId = own.quarryId;
    profile.first_name = "Ana";
    profile.last_name = "Runner";
    profile.gender = 1;
    profile.mobileNumber = "+15550100";
    profile.useRealnameAsDisplayname = 2;
    own.setProfile(profile);
    own.avatar = avatarOf("30");
    return withResultCode("userInfo", socialUsersValue({own}));
}

// Twelve feed items go through the six labels twice and each level once.
std::vector<DataEvent> dataEventSeeds() {
    return {{103, friendListPayload(12)},
            {42, newsFeedPayload(12)},
            {229, emailSearchPayload()},
            {175, ownedGamesPayload()},
            {241, profilePayload()}};
}

std::vector<uint8_t> dataEventBytes(int eventId, int failureEvent, uint8_t setUpFlags,
                                    Value const& payload) {
    // Low byte first: event 241 becomes f1 00. runDataEvent reduces both ids modulo 300, so ids
    // from 0 to 299 come back unchanged.
    std::vector<uint8_t> bytes{uint8_t(eventId & 0xff), uint8_t(eventId >> 8),
                               uint8_t(failureEvent & 0xff), uint8_t(failureEvent >> 8),
                               setUpFlags};
    // The header alone stands for a null payload; payloadOf turns the empty rest back into one. A
    // payload that cannot be serialized ends up the same way.
    if (payload.isNull())
        return bytes;
    if (std::optional<std::string> const list =
            platform::serializePropertyList(payload, platform::PropertyListFormat::Binary))
        bytes.insert(bytes.end(), list->begin(), list->end());
    return bytes;
}

DataEventRun runDataEvent(std::span<uint8_t const> bytes) {
    DataEventRun run;
    if (bytes.size() < kHeaderBytes)
        return run;
    // Any two bytes give a usable id: ff ff is 65535, which becomes 135.
    int const eventId = (bytes[0] | bytes[1] << 8) % kEventLimit;
    int const failureEvent = (bytes[2] | bytes[3] << 8) % kEventLimit;
    Value const payload = payloadOf(std::string_view(
        reinterpret_cast<char const*>(bytes.data()) + kHeaderBytes, bytes.size() - kHeaderBytes));

    // The old tables and manager go first, so that getSharedInstance below makes a new manager
    // with nothing left from an earlier run.
    ResetEventDispatchTables();
    TESSEL_DataManager::releaseSharedInstance();
    // A fresh scratch cache each run, so that a long fuzzing run does not grow it.
    installTesselData(nullptr);
    TESSEL_DataManager& manager = TESSEL_DataManager::getSharedInstance();
    std::vector<std::string> names;
    queueEveryFunction(manager, names);
    std::map<std::string, size_t> counts;
    platform::NotificationCenter& centre = platform::NotificationCenter::defaultCenter();
    // All observers are registered under the address of run, so a single removeObserver call drops
    // them. They write to the local counts and must be gone before this function returns.
    for (std::string const& name : names)
        centre.addObserver(
            &run, name, [&counts](std::string const& posted, Value const&) { ++counts[posted]; });
    setUp(manager, bytes[4]);
    manager.registerRequestWithErrorCallback(kRequestId, failureEvent);

    QKMTX_EventHandler(eventId, kRequestId, payload);

    // Done before the teardown, so that nothing posted while the manager is released is counted.
    centre.removeObserver(&run);
    TESSEL_DataManager::releaseSharedInstance();
    ResetEventDispatchTables();
    // A reaction may start what a player's tap would (the account module on the servers of no
    // bundle, the chain manager, the social cache): taken down, so that the next run and the
    // next test in the process start the SDK afresh.
    ReleaseMTXGlobals();
    installTesselData(nullptr);
    // Names never posted have no entry. A name posted twice adds 2 to posts and is listed once in
    // postedAgain.
    for (auto const& [name, count] : counts) {
        run.posts += count;
        if (count > 1)
            run.postedAgain.push_back(name);
    }
    return run;
}

}  // namespace testsupport
