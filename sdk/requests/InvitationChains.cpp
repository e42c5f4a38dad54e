/*
 * Sends, accepts, lists and completes friend invitations and removes friends, each job a chain
 * that steps through numbered states. sendNextRequest sends a request and takes a waiting state,
 * isWaitingForResponseFromRequestId recognises the answer, handleResponseFromRequestId chooses the
 * next state, and sendCompleteEvent reports the end. The numbers belong to each class: 3 is
 * success for a deletion but the unblocking step for CRInviteFriend. The chains share the cache
 * behind tesselData(): the list chains read and fill it, and the accept and delete chains clear
 * parts of it. Pushes and stories go out without waiting for their answers.
 */
#include "sdk/requests/InvitationChains.h"

#include "sdk/core/AppLinks.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/SocialApi.h"
#include "sdk/requests/ChainInputs.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <unordered_map>
#include <utility>

namespace {

using platform::Value;

// The friends server's refusal of an invitation to a user the player has blocked.
constexpr int64_t BLOCKED_USER_CODE = 22011;

Value oneIdList(std::string const& id) {
    return Value(Value::Array{Value(id)});
}

// The records of a user-records reply; none when it holds no list.
std::optional<std::vector<SocialUser>> usersOfReply(Value const& data) {
    return socialUsersOf(data.find("userInfo"));
}

// An unreadable list and an empty one both give no user. The record can be moved out because the
// vector is local.
std::optional<SocialUser> firstUserOfReply(Value const& data) {
    std::optional<std::vector<SocialUser>> users = usersOfReply(data);
    if (!users || users->empty())
        return std::nullopt;
    return std::move(users->front());
}

// The error code's integer value, whether the reply gives it as a number or as decimal text.
std::optional<int64_t> errorCodeOf(Value const& data) {
    Value const* code = data.find("errorCode");
    if (!code)
        return std::nullopt;
    if (int64_t const* number = code->asInteger())
        return *number;
    std::string const* text = code->asString();
    if (!text || text->empty())
        return std::nullopt;
    int64_t value = 0;
    auto const [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text has to be a number: "22011" gives 22011, while "22011x" stops before the x
    // and gives none. A value too large for 64 bits sets the error and gives none too.
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

// No user gives an empty value, so the game event can still go out for a player whose record is
// not at hand.
Value userValue(std::optional<SocialUser> const& user) {
    return user ? user->encodeWithCoder().object() : Value();
}

// Takes the place of a reply when a chain is made without an account id and so has nothing to ask.
Value missingIdResults() {
    return CreateStandardErrorDictionary("", "", "-1", "no account id", "");
}

// The "user" key and the coded form have to match what invitationsOf reads, since cached lists and
// replies share this layout.
Value invitationValue(IdentityInvite const& invite) {
    Value entry = Value::dictionary();
    entry.set("user", invite.user.encodeWithCoder().object());
    return entry;
}

// A missing or wrongly typed input leaves that field at its default, so a chain can be started
// without push inputs.
PushTemplate pushInput(ChainStart const& start) {
    PushTemplate push;
    if (Value const* label = start.inputs.find("pushLabel"); label && label->asString())
        push.label = *label->asString();
    // Values of other kinds are not sent.
    if (std::optional<Value> values = dictionaryInput(start, "pushOverrides"))
        push.overrideValues = std::move(*values);
    if (std::optional<Value> values = dictionaryInput(start, "pushCustom"))
        push.customParams = std::move(*values);
    return push;
}

}  // namespace

// --- shared ---

void PushTemplate::sendBlindTo(std::string const& meridianId) const {
    // Without a label or a receiver nothing is sent, and the caller is not told.
    if (!hasText(label) || meridianId.empty())
        return;
    int const id = SendPushNotification(meridianId, label, overrideValues, customParams);
    // No chain waits for this answer, so both of its events are marked as ignored. A negative id
    // leaves no answer to ignore.
    if (id >= 0)
        MTX_IgnoreResponse(id, MTXEvent::PushNotificationSent, MTXEvent::PushNotificationFailed);
}

Value invitationsValue(std::vector<IdentityInvite> const& invites) {
    Value list = Value::array();
    for (IdentityInvite const& invite : invites)
        list.append(invitationValue(invite));
    return list;
}

std::optional<std::vector<IdentityInvite>> invitationsOf(Value const* list) {
    return recordsOf(list, [](Value const& entry) -> std::optional<IdentityInvite> {
        Value const* coded = entry.find("user");
        std::optional<SocialUser> user = coded ? archivedRecord<SocialUser>(*coded) : std::nullopt;
        // An entry whose record cannot be decoded or has no account id yields none.
        if (!user || !hasText(user->quarryId))
            return std::nullopt;
        return IdentityInvite{std::move(*user)};
    });
}

// --- CRInviteFriend ---

CRInviteFriend::CRInviteFriend(std::optional<std::string> friendQuarryId, int friendSource,
                               PushTemplate push)
    : m_friendSource(friendSource),
      m_push(std::move(push)),
      m_friendQuarryId(friendQuarryId.value_or("")) {
    // State 8 is the error end. sendNextRequest does nothing in it, so the prepared results reach
    // the caller through sendCompleteEvent.
    if (m_friendQuarryId.empty()) {
        m_CompletedResults = missingIdResults();
        m_state = 8;
    }
}

// Sends in states 1, 3 and 5 and waits in 2, 4 and 6. The plain path is 1, 2, 5, 6, 7; for a
// blocked player it is 1, 2, 3, 4, then 1, 2 again, then 5, 6, 7.
void CRInviteFriend::sendNextRequest() {
    if (m_state == 1) {
        m_PendingRequestId = InviteFriendPrivate(m_friendQuarryId, m_friendSource);
        m_state = 2;
    } else if (m_state == 3) {
        m_PendingRequestId = UnblockUser(m_friendQuarryId);
        m_state = 4;
    } else if (m_state == 5) {
        m_PendingRequestId = GetUserInfo(oneIdList(m_friendQuarryId), Value());
        m_state = 6;
    } else {
        // Has to leave before the id check below: after an answer the pending id is -1, and a call
        // in state 7 would turn the success into an error.
        return;
    }
    if (m_PendingRequestId >= 0)
        return;
    // Only the records step follows a sent invitation: it stands without them.
    if (m_state == 6) {
        m_state = 7;
    } else {
        // A refused invitation or unblocking ends the chain, as the invitation has not been sent.
        m_CompletedResults = notSignedInResults();
        m_state = 8;
    }
}

bool CRInviteFriend::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (requestId != m_PendingRequestId || m_PendingRequestId < 0)
        return false;
    // Accepted in whichever state the request is pending; the handler then decides by state what
    // the failure means.
    if (eventId == MTXEvent::GenericFailure)
        return true;
    if (m_state == 2)
        return eventId == MTXEvent::InvitationSent || eventId == MTXEvent::InvitationSendFailed;
    if (m_state == 4)
        return eventId == MTXEvent::UserUnblocked || eventId == MTXEvent::UserUnblockFailed;
    if (m_state == 6)
        return eventId == MTXEvent::UserRecordsFailed || eventId == MTXEvent::UserRecordsDone;
    return false;
}

void CRInviteFriend::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    if (m_state == 2) {
        if (eventId == MTXEvent::InvitationSent) {
            // The reply to the invitation is the chain's final result; the records step does not
            // overwrite it.
            m_CompletedResults = data;
            m_state = 5;
        } else if (!m_unblocked && errorCodeOf(data) == BLOCKED_USER_CODE) {
            // Unblocks at most once. If the invitation is refused with 22011 again after the
            // unblocking, m_unblocked is set and the chain ends in the error state instead of
            // looping.
            m_state = 3;
        } else {
            m_CompletedResults = data;
            m_state = 8;
        }
    } else if (m_state == 4) {
        if (eventId == MTXEvent::UserUnblocked) {
            m_unblocked = true;
            // Back to the first step, so that the same invitation is sent again.
            m_state = 1;
        } else {
            m_CompletedResults = data;
            m_state = 8;
        }
    } else if (m_state == 6) {
        if (eventId == MTXEvent::UserRecordsDone) {
            // The push is addressed by qkmobileUserId, while the chain was started with the
            // quarryId; the record supplies the missing id. Without it sendBlindTo gets an empty
            // text and sends nothing.
            if (std::optional<SocialUser> const invited = firstUserOfReply(data))
                m_push.sendBlindTo(invited->qkmobileUserId.value_or(""));
        }
        // The invitation stands whatever the records step answered.
        m_state = 7;
    }
}

void CRInviteFriend::sendCompleteEvent() {
    if (m_state != 7) {
        sendEvent(m_OriginalErrorEvent, m_CompletedResults);
        return;
    }
    // The requester's event goes first, then the game is told separately. An error is reported to
    // the requester alone.
    sendEvent(m_OriginalSuccessEvent, m_CompletedResults);
    SBSendGameEvent(MTXEvent::FriendInvited, -1,
                    userValue(GetUserImmediateByQuarryId(m_friendQuarryId)));
}

// --- CRAcceptInvite ---

CRAcceptInvite::CRAcceptInvite(std::optional<std::string> friendQuarryId, PushTemplate push)
    : m_FriendQuarryId(friendQuarryId.value_or("")), m_Push(std::move(push)) {
    if (m_FriendQuarryId.empty()) {
        m_CompletedResults = missingIdResults();
        m_State = 8;
    }
}

// Accepts in state 1, asks for the inviter's record in 3 and for the player's own avatar in 5.
// States 7 and 8 are success and error.
void CRAcceptInvite::sendNextRequest() {
    if (m_State == 1) {
        m_PendingRequestId = AcceptInvitePrivate(m_FriendQuarryId);
        m_State = 2;
    } else if (m_State == 3) {
        m_PendingRequestId = GetUserInfo(oneIdList(m_FriendQuarryId), Value());
        m_State = 4;
    } else if (m_State == 5) {
        std::optional<SocialUser> const self = MTXTESSEL_GetCurrentUser();
        std::string const ownId = self ? self->quarryId.value_or("") : "";
        // Without a signed-in player's id there is nobody to ask about, so -1 takes the same path
        // as a refused request and the chain ends in success without a story.
        m_PendingRequestId = ownId.empty() ? -1 : GetAvatarsByUserIds(oneIdList(ownId));
        m_State = 6;
    } else {
        return;
    }
    if (m_PendingRequestId >= 0)
        return;
    // State 2 means that the acceptance itself was refused, the one refusal here that ends in an
    // error.
    if (m_State == 2) {
        m_CompletedResults = notSignedInResults();
        m_State = 8;
    } else {
        // After the acceptance nothing turns it into an error.
        m_State = 7;
    }
}

bool CRAcceptInvite::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (requestId != m_PendingRequestId || m_PendingRequestId < 0)
        return false;
    if (eventId == MTXEvent::GenericFailure)
        return true;
    if (m_State == 2)
        return eventId == MTXEvent::InviteAccepted || eventId == MTXEvent::InviteAcceptFailed;
    if (m_State == 4)
        return eventId == MTXEvent::UserRecordsFailed || eventId == MTXEvent::UserRecordsDone;
    if (m_State == 6)
        return eventId == MTXEvent::AvatarsReady || eventId == MTXEvent::AvatarsFailed;
    return false;
}

void CRAcceptInvite::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    if (m_State == 2) {
        // Kept for either outcome; the later steps leave it alone, so the caller gets the reply to
        // the acceptance.
        m_CompletedResults = data;
        if (eventId == MTXEvent::InviteAccepted) {
            // CRGetPendingInvites answers from this cache, and a list kept from before could still
            // show the accepted invitation.
            tesselData().clearReceivedInvites();
            m_State = 3;
        } else {
            m_State = 8;
        }
    } else if (m_State == 4) {
        // Without the inviter's record both the push and the story are skipped, and the chain
        // still succeeds.
        if (eventId != MTXEvent::UserRecordsDone) {
            m_State = 7;
            return;
        }
        if (std::optional<SocialUser> const inviter = firstUserOfReply(data);
            inviter && hasText(inviter->qkmobileUserId)) {
            // Kept for postFriendshipStory, which runs after the avatar step and looks the new
            // friend up by this id.
            m_FriendMeridianId = inviter->qkmobileUserId;
            m_Push.sendBlindTo(*m_FriendMeridianId);
        }
        // Reached even when the record has no such id: the push is then skipped, but the avatar
        // step still runs.
        m_State = 5;
    } else if (m_State == 6) {
        // Failed avatars cost the story, not the acceptance: state 7 follows either way.
        if (eventId == MTXEvent::AvatarsReady)
            postFriendshipStory(data);
        m_State = 7;
    }
}

void CRAcceptInvite::postFriendshipStory(Value const& avatarsReply) const {
    std::optional<SocialUser> const self = MTXTESSEL_GetCurrentUser();
    std::optional<SocialUser> const newFriend = GetUserImmediate(m_FriendMeridianId);
    // The reply holds the own record only; its avatar is the story's picture.
    std::optional<SocialUser> const pictured = firstUserOfReply(avatarsReply);
    Value overrides = Value::dictionary();
    // A missing name goes out as the empty text, so the template's key is still filled.
    overrides.set("USERNAME", self ? self->displayname.value_or("") : "");
    // USERNAME is the accepting player's own name and USERNAME2 the new friend's; swapping them
    // would reverse the story.
    overrides.set("USERNAME2", newFriend ? newFriend->displayname.value_or("") : "");
    Value story = Value::dictionary();
    story.set("owner", self ? self->qkmobileUserId.value_or("") : "");
    story.set("category", "corvid_info");
    story.set("templateLabel", "corvid_news_friendaccept");
    story.set("overrideValues", std::move(overrides));
    story.set("link", "qkcorvid://friends/myfriends");
    // A missing record, avatar or address gives an empty text, so the story goes out without a
    // picture.
    story.set("imageUrl", pictured && pictured->avatar ? pictured->avatar->imageUrl.value_or("")
                                                       : std::string());
    int const id = PostStory(story);
    // The chain moves to its end without waiting for the story, so its answer is marked as
    // ignored.
    if (id >= 0)
        MTX_IgnoreResponse(id, MTXEvent::StoryPosted, MTXEvent::StoryPostFailed);
}

void CRAcceptInvite::sendCompleteEvent() {
    if (m_State != 7) {
        sendEvent(m_OriginalErrorEvent, m_CompletedResults);
        return;
    }
    sendEvent(m_OriginalSuccessEvent, m_CompletedResults);
    SBSendGameEvent(MTXEvent::InvitationAccepted, -1,
                    userValue(GetUserImmediateByQuarryId(m_FriendQuarryId)));
}

// --- CRDeleteFriend ---

CRDeleteFriend::CRDeleteFriend(std::optional<std::string> friendQuarryId)
    : m_FriendQuarryId(friendQuarryId.value_or("")) {
    // In this chain 3 is success and 4 the error end. An empty id goes straight to 4 with its
    // results prepared.
    if (m_FriendQuarryId.empty()) {
        m_CompletedResults = missingIdResults();
        m_State = 4;
    }
}

void CRDeleteFriend::sendNextRequest() {
    // The state is not checked here, so this may be called only while the chain is ready to send;
    // a further call would ask for the deletion again.
    m_PendingRequestId = DeleteFriendPrivate(m_FriendQuarryId);
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_State = 4;
        return;
    }
    m_State = 2;
}

bool CRDeleteFriend::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    // State 2 is entered only with an id from 0 up, and the handler leaves it at once, so no
    // separate check for a negative id is needed.
    if (m_State != 2 || requestId != m_PendingRequestId)
        return false;
    return eventId == MTXEvent::FriendDeleteDone || eventId == MTXEvent::FriendDeleteFailed ||
           eventId == MTXEvent::GenericFailure;
}

void CRDeleteFriend::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    m_CompletedResults = data;
    if (eventId != MTXEvent::FriendDeleteDone) {
        m_State = 4;
        return;
    }
    // Kept before the friend ids go: the game is told who was removed.
    m_RemovedFriend = GetUserImmediateByQuarryId(m_FriendQuarryId);
    // The cached ids can still name the removed player, so they are dropped once the deletion is
    // confirmed.
    tesselData().clearCachedAllFriendsIds();
    m_State = 3;
}

void CRDeleteFriend::sendCompleteEvent() {
    if (m_State != 3) {
        sendEvent(m_OriginalErrorEvent, m_CompletedResults);
        return;
    }
    sendEvent(m_OriginalSuccessEvent, m_CompletedResults);
    // Uses the record kept by the handler, where the invite and accept chains look the player up
    // at this point.
    SBSendGameEvent(MTXEvent::FriendDeleted, -1, userValue(m_RemovedFriend));
}

// --- CRGetSentInvites, CRGetReceivedInvites ---

CRGetPendingInvites::CRGetPendingInvites(bool received) : m_Received(received) {
    // A cached list completes the chain in the constructor: the results are given the shape of a
    // reply, with resultCode "0", and state 3 means that no request is needed. Without one the
    // chain keeps its initial state and asks.
    QKMTX_TESSELData& cache = tesselData();
    std::optional<Value> cached = received ? cache.getReceivedInvites() : cache.getSentInvites();
    if (!cached)
        return;
    m_CompletedResults = Value::dictionary();
    m_CompletedResults.set("invitations", std::move(*cached));
    m_CompletedResults.set("resultCode", "0");
    m_State = 3;
}

// m_Received must pick the same direction here, in listFailedEvent and in sendNextRequest, or the
// chain would wait for the other list's events.
int CRGetPendingInvites::listEvent() const {
    return m_Received ? MTXEvent::ReceivedInvitationsReady : MTXEvent::SentInvitationsReady;
}

int CRGetPendingInvites::listFailedEvent() const {
    return m_Received ? MTXEvent::ReceivedInvitationsFailed : MTXEvent::SentInvitationsFailed;
}

void CRGetPendingInvites::sendNextRequest() {
    m_PendingRequestId =
        m_Received ? GetPendingReceivedInvitesPrivate() : GetPendingSentInvitesPrivate();
    // State 5 is an error that carries results, state 4 a transport or module failure without
    // them; sendCompleteEvent tells them apart.
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_State = 5;
        return;
    }
    m_State = 2;
}

bool CRGetPendingInvites::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (requestId != m_PendingRequestId || m_PendingRequestId < 0)
        return false;
    if (isFailureEvent(eventId))
        return true;
    return m_State == 2 && (eventId == listEvent() || eventId == listFailedEvent());
}

void CRGetPendingInvites::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    // Checked before the list event, because a failure has no reply to format and ends in state 4
    // with empty results.
    if (isFailureEvent(eventId)) {
        m_CompletedResults = Value();
        m_State = 4;
        return;
    }
    if (eventId != listEvent()) {
        m_CompletedResults = AutoFormatTesselErrorResults(data);
        m_State = 5;
        return;
    }
    std::optional<std::vector<IdentityInvite>> const invites =
        invitationsOf(data.find("invitations"));
    if (!invites) {
        m_CompletedResults = unreadableReplyResults();
        m_State = 5;
        return;
    }
    // Only readable invitations reach the cache and the caller.
    Value list = invitationsValue(*invites);
    // The cache is updated before the list is moved into the results below; the other order would
    // hand it a moved-from value.
    if (m_Received)
        tesselData().updateReceivedInvites(list);
    else
        tesselData().updateSentInvites(list);
    // The reply's other fields stay, and only its invitations are replaced by the re-encoded list.
    m_CompletedResults = data;
    m_CompletedResults.set("invitations", std::move(list));
    m_State = 3;
}

void CRGetPendingInvites::sendCompleteEvent() {
    sendOutcome(m_State == 3, m_State == 4);
}

// --- CRInviteGetUserInfo ---

CRInviteGetUserInfo::CRInviteGetUserInfo(std::vector<IdentityInvite> invites)
    : m_Invites(std::move(invites)) {
    // An invitation without the other player's id can be matched to no record.
    std::erase_if(m_Invites,
                  [](IdentityInvite const& invite) { return !hasText(invite.user.quarryId); });
    // Runs after the erase above, so each id read here is present. Ids are not made unique: two
    // invitations from one player send the id twice.
    m_InviteQuarryIds.reserve(m_Invites.size());
    for (IdentityInvite const& invite : m_Invites)
        m_InviteQuarryIds.push_back(*invite.user.quarryId);
}

void CRInviteGetUserInfo::sendNextRequest() {
    Value ids = Value::array();
    for (std::string const& id : m_InviteQuarryIds)
        ids.append(id);
    m_PendingRequestId = GetUserInfo(ids, Value());
    // Here 3 is success, 4 an error and 5 a transport failure.
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_State = 4;
        return;
    }
    m_State = 2;
}

bool CRInviteGetUserInfo::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (requestId != m_PendingRequestId || m_PendingRequestId < 0)
        return false;
    if (eventId == MTXEvent::GenericFailure)
        return true;
    return m_State == 2 &&
           (eventId == MTXEvent::UserRecordsDone || eventId == MTXEvent::UserRecordsFailed);
}

void CRInviteGetUserInfo::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    if (eventId == MTXEvent::GenericFailure) {
        m_CompletedResults = Value();
        m_State = 5;
        return;
    }
    // No users means either the failed event or a reply without a readable list; the event id
    // below chooses which error results are kept.
    std::optional<std::vector<SocialUser>> users =
        eventId == MTXEvent::UserRecordsDone ? usersOfReply(data) : std::nullopt;
    if (!users) {
        m_CompletedResults = eventId == MTXEvent::UserRecordsDone
                                 ? unreadableReplyResults()
                                 : AutoFormatTesselErrorResults(data);
        m_State = 4;
        return;
    }
    // Each record goes to the first invitation with its account id.
    std::unordered_map<std::string, size_t> firstWithId;
    // try_emplace keeps the first index. With invitations from A, B, A the map holds A at 0 and B
    // at 1, and the third keeps the bare record it came with.
    for (size_t i = 0; i < m_Invites.size(); ++i)
        firstWithId.try_emplace(*m_Invites[i].user.quarryId, i);
    for (SocialUser& user : *users) {
        // A record without an account id belongs to no invitation and is passed over.
        if (!user.quarryId)
            continue;
        // The whole record replaces the bare one. An invitation for which no record came stays in
        // the list with what it had.
        if (auto const found = firstWithId.find(*user.quarryId); found != firstWithId.end())
            m_Invites[found->second].user = std::move(user);
    }
    // The order is sorted, not the records: they are large to move.
    std::vector<size_t> order(m_Invites.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indexes by display name: Cy, Al, Bo at 0, 1, 2 give the order 1, 2, 0. The sort is
    // stable, so equal names keep the order of the invitations.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return m_Invites[a].user.compareDisplayname(m_Invites[b].user) < 0;
    });
    Value sorted = Value::array();
    for (size_t i : order)
        sorted.append(invitationValue(m_Invites[i]));
    // Built afresh, so nothing else of the records reply is passed on; CRGetPendingInvites, by
    // contrast, keeps its reply's other fields.
    m_CompletedResults = Value::dictionary();
    m_CompletedResults.set("invitations", std::move(sorted));
    m_CompletedResults.set("resultCode", "0");
    m_State = 3;
}

void CRInviteGetUserInfo::sendCompleteEvent() {
    // Both error states reach the caller as the same GenericFailure event with an empty value.
    if (m_State == 3)
        sendEvent(m_OriginalSuccessEvent, m_CompletedResults);
    else
        sendEvent(MTXEvent::GenericFailure, Value());
}

// --- the makers ---

ChainMakerTable invitationChainMakers() {
    // The names are the keys by which chains are started. Each maker reads its inputs when the
    // chain is made, so a missing id shows as a chain that is already in its error state.
    return {
        {"CRInviteFriend",
         [](ChainStart const& start) {
             // A missing friendSource becomes 0.
             return std::make_shared<CRInviteFriend>(
                 idInput(start, "quarryId"), intInput(start, "friendSource", 0), pushInput(start));
         }},
        {"CRAcceptInvite",
         [](ChainStart const& start) {
             return std::make_shared<CRAcceptInvite>(idInput(start, "quarryId"), pushInput(start));
         }},
        {"CRDeleteFriend",
         [](ChainStart const& start) {
             return std::make_shared<CRDeleteFriend>(idInput(start, "quarryId"));
         }},
        {"CRGetSentInvites",
         [](ChainStart const&) { return std::make_shared<CRGetSentInvites>(); }},
        {"CRGetReceivedInvites",
         [](ChainStart const&) { return std::make_shared<CRGetReceivedInvites>(); }},
        {"CRInviteGetUserInfo",
         [](ChainStart const& start) {
             // The invitations arrive as the other players' records with only the account id.
             std::vector<IdentityInvite> invites;
             // value_or returns a vector of its own here, so the records can be moved out without
             // touching the start inputs. An unreadable list gives no invitations.
             for (SocialUser& user :
                  socialUsersOf(start.inputs.find("invites")).value_or(std::vector<SocialUser>()))
                 invites.push_back(IdentityInvite{std::move(user)});
             return std::make_shared<CRInviteGetUserInfo>(std::move(invites));
         }},
    };
}
