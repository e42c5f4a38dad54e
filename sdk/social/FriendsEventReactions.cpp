// The friends group of client 2's event handler: the friend list and its app-user check, the
// sent and received invitations, and the four searches (social network, user name, e-mail or
// address book, contacts service), each turned into the rows the friends screens show.
#include "sdk/social/EventReactions.h"

#include "platform/foundation/AsciiText.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/SocialApi.h"
#include "sdk/requests/ChainInputs.h"
#include "sdk/requests/FriendListChains.h"
#include "sdk/requests/InvitationChains.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/FacebookUser.h"
#include "sdk/social/GoogleUser.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "sdk/social/TESSEL_NewsFeed.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace event_reactions {

namespace {

using platform::Value;
using SearchResult = TESSEL_SocialUserSearchResult;

// The client number given with the requests made here, the app-user check and the repeated friend
// list.
constexpr int CLIENT = MTXClient::SocialData;

// The player's own account id, against which a search finds the player themself; none when
// nobody is signed in.
std::optional<std::string> ownQuarryId() {
    std::optional<SocialUser> const self = MTXTESSEL_GetCurrentUser();
    // A signed-in player whose id has no text counts as nobody, so no search row can be matched to
    // an empty id.
    if (!self || !hasText(self->quarryId))
        return std::nullopt;
    return self->quarryId;
}

// 3 a friend; 4 the player themself, else 0, when not a friend; unchanged when not known.
void setFriendStatus(SearchResult& result, SocialUser const& user,
                     std::optional<std::string> const& self) {
    // Any other is_friend value leaves the row's status as the caller set it. That matters for
    // address-book rows, where a status still at 1 puts the contact among the invitable ones.
    if (user.is_friend == 2)
        result.mFriendStatus = 3;
    else if (user.is_friend == 1)
        result.mFriendStatus = self && user.quarryId == self ? 4 : 0;
}

// Display names without regard to ASCII letter case, as the friends screens list them.
bool byDisplayName(SearchResult const& a, SearchResult const& b) {
    // A row without a name compares as empty text and so sorts before the named ones.
    std::string_view const x = a.mDisplayName ? std::string_view(*a.mDisplayName) : "";
    std::string_view const y = b.mDisplayName ? std::string_view(*b.mDisplayName) : "";
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char l, char r) {
        // The casts make bytes above 127 compare as large numbers even where char is signed. The
        // UTF-8 lead byte 0xC3 counts as 195 and sorts after 'z' at 122, not before 'A' as a
        // negative value would.
        return static_cast<unsigned char>(platform::asciiLower(l)) <
               static_cast<unsigned char>(platform::asciiLower(r));
    });
}

Value sortedResults(std::vector<SearchResult> results) {
    // The sort is stable, so names that differ only in letter case, such as "Anna" and "anna",
    // stay in the order they arrived.
    std::stable_sort(results.begin(), results.end(), byDisplayName);
    Value list = Value::array();
    list.reserveMore(results.size());
    for (SearchResult const& result : results)
        list.append(result.encodeWithCoder().object());
    return list;
}

// Both keys are set even when a list is empty, so a search that ran and found nobody still gives
// two arrays. The unreadable and failed cases do not come through here.
Value searchMap(std::vector<SearchResult> in, std::vector<SearchResult> notIn) {
    Value map = Value::dictionary();
    map.set("resultInTessel", sortedResults(std::move(in)));
    map.set("resultNotInTessel", sortedResults(std::move(notIn)));
    return map;
}

// Every search ends here, whether it succeeded or failed, under the same event id. The receiver
// can tell the outcomes apart only by what the result holds.
void completeSearch(TESSEL_DataManager& manager, Value result) {
    manager.handleDataLayerCallCompleted(DL_FRIENDS_SEARCH_RETRIEVED, std::move(result));
}

// A user without an avatar record has their avatar asked for.
void collectAvatarless(SocialUser const& user, std::vector<std::string>& quarryIds) {
    // A user without an id is left out, as there is nothing to ask by. Ids are not checked for
    // duplicates.
    if (!user.avatar && hasText(user.quarryId))
        quarryIds.push_back(*user.quarryId);
}

// A social-network friend or a contact: in the service with the linked player, else invitable.
void placeImported(SearchResult result, std::optional<SocialUser> const& linked,
                   std::optional<std::string> const& self, std::vector<SearchResult>& in,
                   std::vector<SearchResult>& notIn) {
    // The row comes in with its display fields filled; this adds the status and, for a linked
    // player, the two service ids. Without a linked player the status is 1, the same value
    // emailSearchReady uses to pick out invitable contacts.
    if (linked) {
        setFriendStatus(result, *linked, self);
        result.mQKMobileId = linked->qkmobileUserId;
        result.mQuarryId = linked->quarryId;
        in.push_back(std::move(result));
    } else {
        result.mFriendStatus = 1;
        notIn.push_back(std::move(result));
    }
}

void socialNetworkFriendsReady(TESSEL_DataManager& manager, Value const& data) {
    sdk::PRINT_LOG("FB FRiend Done");
    std::optional<std::vector<FacebookUser>> const friends =
        recordsOf(data.find("friendsList"), FacebookUser::fromValue);
    if (!friends) {
        completeSearch(manager, emptyMap());
        return;
    }
    // Read once before the loop, so that all rows are compared with the same signed-in player.
    std::optional<std::string> const self = ownQuarryId();
    std::vector<SearchResult> in, notIn;
    for (FacebookUser const& user : *friends) {
        SearchResult result;
        result.mDisplayName = user.full_name;
        result.mPictureUrl = user.pic_square;
        result.mFacebookId = user.facebookId;
        placeImported(std::move(result), user.socialUser, self, in, notIn);
    }
    completeSearch(manager, searchMap(std::move(in), std::move(notIn)));
}

// The contacts service's failure: the screen says the import failed.
Value contactsError() {
    // The flag is the text "YES", not a boolean. It sets a failed import apart from one that
    // worked but found no contacts.
    Value error = Value::dictionary();
    error.set("googleContactsError", Value("YES"));
    return error;
}

void contactsServiceContactsReady(TESSEL_DataManager& manager, Value const& data) {
    std::optional<std::vector<GoogleUser>> const contacts =
        recordsOf(data.find("contactsList"), GoogleUser::fromValue);
    if (!contacts) {
        completeSearch(manager, contactsError());
        return;
    }
    std::optional<std::string> const self = ownQuarryId();
    std::vector<SearchResult> in, notIn;
    for (GoogleUser const& contact : *contacts) {
        SearchResult result;
        // A contact without a title is shown, and therefore also sorted, under its e-mail.
        result.mDisplayName = hasText(contact.title) ? contact.title : contact.email;
        result.mPictureUrl = contact.profileIcon;
        result.mEmail = contact.email;
        result.mMobileNo = contact.mobileNumber;
        placeImported(std::move(result), contact.socialUser, self, in, notIn);
    }
    completeSearch(manager, searchMap(std::move(in), std::move(notIn)));
}

// Friends whose app-user flag is not known yet are checked first; the check's answer asks for
// the list again, which then carries the flags from the SDK's cache.
void friendListReady(TESSEL_DataManager& manager, Value const& data) {
    std::optional<std::vector<SocialUser>> const users = socialUsersOf(data.find("friendsList"));
    if (!users) {
        manager.handleDataLayerCallCompleted(DL_FRIENDS_RETRIEVED, emptyMap());
        return;
    }
    std::vector<SocialUser> has, dontHave;
    std::vector<std::string> avatarIds;
    Value unchecked = Value::array();
    for (SocialUser const& user : *users) {
        collectAvatarless(user, avatarIds);
        // Flag 0 means not checked yet, but the check goes by qkmobileUserId, so a friend without
        // one could not be asked about and goes straight to dontHave. Flag 2 means has the app;
        // any other value goes to dontHave too.
        if (user.is_app_user == 0 && hasText(user.qkmobileUserId))
            unchecked.append(*user.qkmobileUserId);
        else if (user.is_app_user == 2)
            has.push_back(user);
        else
            dontHave.push_back(user);
    }
    // One unchecked friend is enough to hold back the whole list: with flags 0, 2 and 1, all with
    // ids, the first is sent for checking and the other two are dropped for now. AppUsersReady
    // then requests the list again and this function starts afresh. The round ends when no friend
    // with an id still carries 0, or when a request fails.
    if (!unchecked.asArray()->empty()) {
        manager.registerRequestWithErrorCallback(SBIsAppUser(unchecked, CLIENT),
                                                 MTXEvent::AppUsersFailed);
    } else {
        Value friends = Value::dictionary();
        friends.set("resultHas", socialUsersValue(has));
        friends.set("resultDontHave", socialUsersValue(dontHave));
        manager.handleDataLayerCallCompleted(DL_FRIENDS_RETRIEVED, std::move(friends));
    }
    // Avatars are asked for in both branches, even when the list itself has to wait for the check.
    requestAvatars(manager, avatarIds);
}

void sentInvitationsReady(TESSEL_DataManager& manager, Value const& data) {
    std::optional<std::vector<IdentityInvite>> const invites =
        invitationsOf(data.find("invitations"));
    // The invitation events carry a list, so the unreadable case answers with an empty list and
    // not the empty map the friend list uses.
    if (!invites) {
        manager.handleDataLayerCallCompleted(DL_FRIENDS_SENT_INVITES_RETRIEVED, emptyList());
        return;
    }
    std::vector<SocialUser> users;
    std::vector<std::string> avatarIds;
    for (IdentityInvite const& invite : *invites) {
        collectAvatarless(invite.user, avatarIds);
        // Kept in a named variable so that the text outlives the c_str pointer passed to the log
        // call below.
        std::string const lastLogin =
            invite.user.lastLogin ? std::to_string(*invite.user.lastLogin) : "(null)";
        sdk::PRINT_LOG("Sent Invites: Last Login: %s :: %s",
                       invite.user.displayname.value_or("(null)").c_str(), lastLogin.c_str());
        users.push_back(invite.user);
    }
    manager.handleDataLayerCallCompleted(DL_FRIENDS_SENT_INVITES_RETRIEVED,
                                         socialUsersValue(users));
    requestAvatars(manager, avatarIds);
}

void receivedInvitationsReady(TESSEL_DataManager& manager, Value const& data) {
    std::optional<std::vector<IdentityInvite>> const invites =
        invitationsOf(data.find("invitations"));
    if (!invites) {
        manager.handleDataLayerCallCompleted(DL_FRIENDS_RECEIVED_INVITES_RETRIEVED, emptyList());
        return;
    }
    // The message text is the same for each invitation, so it is looked up once.
    std::string const body = manager.textForKey(TESSEL_NEWS_FRIEND_REQUEST_BODY_STR);
    Value items = Value::array();
    items.reserveMore(invites->size());
    std::vector<std::string> avatarIds;
    for (IdentityInvite const& invite : *invites) {
        SocialUser const& user = invite.user;
        TESSEL_NewsFeed item;
        // Without an avatar record the item goes out with no picture link, and the avatar is
        // requested after the list has been handed over.
        if (user.avatar)
            item.mPictureLink = user.avatar->imageUrl;
        else
            collectAvatarless(user, avatarIds);
        item.mQuarryId = user.quarryId;
        item.mUserName = user.displayname;
        item.mMessage = body;
        item.mFeedType = 6;
        items.append(item.encodeWithCoder().object());
    }
    manager.handleDataLayerCallCompleted(DL_FRIENDS_RECEIVED_INVITES_RETRIEVED, std::move(items));
    requestAvatars(manager, avatarIds);
}

// The row's user fields from a found player; the picture, else the player's avatar is asked for.
void fillFromUser(SearchResult& result, SocialUser const& user,
                  std::optional<std::string> const& self, std::vector<std::string>& avatarIds) {
    // The row may be new or an existing address-book contact. For a contact, the player's display
    // name replaces the contact's, even when the player has none, while e-mail and phone number
    // stay. Its picture stays as well if the player has no avatar record.
    setFriendStatus(result, user, self);
    result.mQKMobileId = user.qkmobileUserId;
    result.mDisplayName = user.displayname;
    result.mQuarryId = user.quarryId;
    if (user.avatar)
        result.mPictureUrl = user.avatar->imageUrl;
    else
        collectAvatarless(user, avatarIds);
}

void userSearchReady(TESSEL_DataManager& manager, Value const& data) {
    std::optional<std::vector<SocialUser>> const users = socialUsersOf(data.find("userInfo"));
    if (!users) {
        completeSearch(manager, emptyMap());
        return;
    }
    std::optional<std::string> const self = ownQuarryId();
    std::vector<SearchResult> in;
    std::vector<std::string> avatarIds;
    for (SocialUser const& user : *users) {
        SearchResult result;
        fillFromUser(result, user, self, avatarIds);
        in.push_back(std::move(result));
    }
    // Each row is a player of the service, so the second list is empty by design.
    completeSearch(manager, searchMap(std::move(in), {}));
    requestAvatars(manager, avatarIds);
}

// The address-book contact of a found player's e-mail: the search lower-cases the addresses it
// sends, so the contact's may differ from the answer's in letter case alone.
std::shared_ptr<SearchResult> contactOf(TESSEL_DataManager& manager, std::string const& email) {
    // The exact lookup is tried first; the scan over all contacts runs only when it misses, and
    // takes the first key equal but for letter case. The pointer returned is the manager's own
    // row, so the caller's changes stay in contactsList.
    auto const exact = manager.contactsList.find(email);
    if (exact != manager.contactsList.end())
        return exact->second;
    for (auto const& [key, contact] : manager.contactsList) {
        if (platform::sameTextIgnoringCase(key, email))
            return contact;
    }
    return nullptr;
}

// The players an e-mail search found; none when the payload is unreadable. The module leaves
// the list out when nobody was found: then every address-book contact is invitable.
std::optional<std::vector<SocialUser>> playersFound(Value const& data) {
    // Three outcomes must stay distinct: a payload that is no dictionary gives none, a missing or
    // null list gives an empty vector, and a list that is there gives whatever socialUsersOf reads
    // from it. Treating a missing list as none would make emailSearchReady drop all the contacts.
    if (!data.asDictionary())
        return std::nullopt;
    Value const* list = data.find("registeredUsersData");
    if (!list || list->isNull())
        return std::vector<SocialUser>();
    return socialUsersOf(list);
}

// The answer to the address-book search marks the contacts found in the service; one to a
// user-name search holding "@" lists the players found.
void emailSearchReady(TESSEL_DataManager& manager, Value const& data) {
    std::optional<std::vector<SocialUser>> const users = playersFound(data);
    if (!users) {
        completeSearch(manager, emptyMap());
        return;
    }
    std::optional<std::string> const self = ownQuarryId();
    // The answer does not say which search it belongs to, so a filled contactsList decides. The
    // list must therefore be empty when the answer to a user-name search arrives, or the players
    // found would only be matched against contacts.
    bool const fromAddressBook = !manager.contactsList.empty();
    std::vector<SearchResult> in, notIn;
    std::vector<std::string> avatarIds;
    for (SocialUser const& user : *users) {
        if (!fromAddressBook) {
            SearchResult result;
            fillFromUser(result, user, self, avatarIds);
            in.push_back(std::move(result));
        } else if (std::shared_ptr<SearchResult> const contact =
                       user.email ? contactOf(manager, *user.email) : nullptr) {
            // Updates the contact in place. A player without an e-mail, or whose e-mail matches no
            // contact, adds no row in this mode.
            fillFromUser(*contact, user, self, avatarIds);
        }
    }
    // Sorts by status after the updates. Take two contacts at 1: if the first matches a player
    // with is_friend 1 who is not the player themself, it becomes 0 and goes to in, while the
    // second stays at 1 and goes to notIn. Entries must not be null. After a user-name search the
    // list is empty and the loop adds nothing.
    for (auto const& [key, contact] : manager.contactsList)
        (contact->mFriendStatus == 1 ? notIn : in).push_back(*contact);
    completeSearch(manager, searchMap(std::move(in), std::move(notIn)));
    requestAvatars(manager, avatarIds);
}

}  // namespace

// Answers true when the event belongs to this group, even if it reported a failure, and false for
// an event it leaves untouched.
bool reactToFriendsEvent(TESSEL_DataManager& manager, int eventId, int requestId,
                         MTX_Payload const& data) {
    (void)requestId;
    switch (eventId) {
        case MTXEvent::SocialFriendsReady:
            socialNetworkFriendsReady(manager, data);
            return true;
        // Failures still complete the search, with an empty map, so that whoever waits for the
        // result gets an answer.
        case MTXEvent::SocialFriendsFailed:
        case MTXEvent::AccountModuleState9Failed:
        case MTXEvent::AccountModuleState43Failed:
            completeSearch(manager, emptyMap());
            return true;
        case MTXEvent::FriendListDone:
            friendListReady(manager, data);
            return true;
        case MTXEvent::FriendListFailed:
        // A failed app-user check ends the friend list too: friendListReady reported nothing when
        // it started the check, so this is the only answer for that round.
        case MTXEvent::AppUsersFailed:
            manager.handleDataLayerCallCompleted(DL_FRIENDS_RETRIEVED, emptyMap());
            return true;
        // The check's own payload is not read here; the repeated list request brings the flags,
        // and its answer comes back through FriendListDone.
        case MTXEvent::AppUsersReady:
            manager.registerRequestWithErrorCallback(SBGetFriendList(false, CLIENT),
                                                     MTXEvent::FriendListFailed);
            return true;
        case MTXEvent::SentInvitationsReady:
            sentInvitationsReady(manager, data);
            return true;
        case MTXEvent::SentInvitationsFailed:
            manager.handleDataLayerCallCompleted(DL_FRIENDS_SENT_INVITES_RETRIEVED, emptyList());
            return true;
        case MTXEvent::ReceivedInvitationsReady:
            receivedInvitationsReady(manager, data);
            return true;
        case MTXEvent::ReceivedInvitationsFailed:
            manager.handleDataLayerCallCompleted(DL_FRIENDS_RECEIVED_INVITES_RETRIEVED,
                                                 emptyList());
            return true;
        case MTXEvent::AccountModuleState9Done:
            userSearchReady(manager, data);
            return true;
        case MTXEvent::AccountModuleState43Done:
            emailSearchReady(manager, data);
            return true;
        case MTXEvent::ContactsImported:
            contactsServiceContactsReady(manager, data);
            return true;
        case MTXEvent::ContactsImportFailed:
            // Unlike the other failed searches, this one sends the error flag in place of an empty
            // map.
            completeSearch(manager, contactsError());
            return true;
        default:
            return false;
    }
}

}  // namespace event_reactions
