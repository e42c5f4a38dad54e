/*
 * Runs lookups of player records, the friend list, app-user flags and pylon ids as numbered state
 * machines, and holds the helpers they share. A constructor may settle or shorten a chain from the
 * social cache; otherwise sendNextRequest keeps the pending request id and enters a waiting state,
 * isWaitingForResponseFromRequestId picks out the matching event and handleResponseFromRequestId
 * moves the state on. The record, app-user and pylon chains write replies into the cache and build
 * their results from it, so ids already cached and ids just fetched come back together.
 * sendCompleteEvent then reports under the original request id and finishes the chain. The table
 * at the end makes these chains and those of the related modules by name.
 */
#include "sdk/requests/FriendListChains.h"

#include "sdk/core/CoreEventIds.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/requests/ChainInputs.h"
#include "sdk/requests/ContentChains.h"
#include "sdk/requests/ImportChains.h"
#include "sdk/requests/InvitationChains.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/requests/ProfileChains.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

namespace {

using platform::Value;

// The result code is the text "0", not a number, and sits beside the list in the same dictionary.
Value successResults(char const* key, Value list) {
    Value results = Value::dictionary();
    results.set(key, std::move(list));
    results.set("resultCode", "0");
    return results;
}

// No ids give an empty array, which differs from the null Value that callers pass for a list that
// was not given.
Value textList(IdList const& ids) {
    Value list = Value::array();
    for (std::string const& id : ids)
        list.append(id);
    return list;
}

// Users without this id are passed over, so an incomplete record never makes an id count as known.
std::set<std::string> quarryIdsOf(std::vector<SocialUser> const& users) {
    std::set<std::string> ids;
    for (SocialUser const& user : users) {
        if (user.quarryId)
            ids.insert(*user.quarryId);
    }
    return ids;
}

std::set<std::string> meridianIdsOf(std::vector<SocialUser> const& users) {
    std::set<std::string> ids;
    for (SocialUser const& user : users) {
        if (user.qkmobileUserId)
            ids.insert(*user.qkmobileUserId);
    }
    return ids;
}

// Keeps the caller's order and any repeats: ids a, b, a with b known give a, a. Ids that were not
// given count as an empty list, so nothing is missing.
IdList without(std::optional<IdList> const& ids, std::set<std::string> const& known) {
    IdList missing;
    for (std::string const& id : ids.value_or(IdList())) {
        if (known.count(id) == 0)
            missing.push_back(id);
    }
    return missing;
}

bool contains(IdList const& ids, std::string const& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The folded display name that the friend list is ordered by.
icu::UnicodeString foldedName(SocialUser const& user) {
    // A user without a display name gets an empty key and so sorts ahead of all named users. Case
    // folding makes "Bob" and "BOB" equal keys.
    icu::UnicodeString name = icu::UnicodeString::fromUTF8(user.displayname.value_or(""));
    name.foldCase(U_FOLD_CASE_DEFAULT);
    return name;
}

std::vector<SocialUser> sortedByName(std::vector<SocialUser> users) {
    // Each name folded once, not once per comparison: friend lists run to hundreds.
    std::vector<std::pair<icu::UnicodeString, size_t>> keys;
    keys.reserve(users.size());
    for (size_t i = 0; i < users.size(); ++i)
        keys.emplace_back(foldedName(users[i]), i);
    // The compare goes by code units, not by a language's alphabet, so a folded "é" comes after
    // "z". Stability keeps users with equal names in the order they came: "bob", "Al", "BOB" have
    // the keys bob/0, al/1, bob/2 and end in the order 1, 0, 2.
    std::stable_sort(keys.begin(), keys.end(),
                     [](auto const& a, auto const& b) { return a.first.compare(b.first) < 0; });
    std::vector<SocialUser> sorted;
    sorted.reserve(users.size());
    // Each index occurs once among the keys, so no user is moved from twice. The keys own their
    // folded names and do not depend on the moved records.
    for (auto const& key : keys)
        sorted.push_back(std::move(users[key.second]));
    return sorted;
}

}  // namespace

// --- shared ---

bool SocialChain::isFailureEvent(int eventId) {
    // Either event means that the request itself failed, whatever it asked for. Most handlers test
    // for this before their own event ids and then leave the payload unread.
    return eventId == MTXEvent::GenericFailure || eventId == MTXEvent::ModuleRequestFailed;
}

// Reports and finishes in one step, so a chain calls it once, as its last act. A chain that
// reports in another way must call finishChainedRequest itself.
void SocialChain::sendEvent(int eventId, Value const& results) {
    MTX_Events_Send_By_CRManager(eventId, m_OriginalRequestId, results);
    finishChainedRequest();
}

// Success is tested first and wins over the transport flag. A transport failure goes out as the
// generic event with an empty value, whatever m_CompletedResults holds; other errors use the
// chain's own error event and carry the results.
void SocialChain::sendOutcome(bool succeeded, bool transportFailed) {
    if (succeeded)
        sendEvent(m_OriginalSuccessEvent, m_CompletedResults);
    else if (transportFailed)
        sendEvent(MTXEvent::GenericFailure, Value());
    else
        sendEvent(m_OriginalErrorEvent, m_CompletedResults);
}

Value SocialChain::notSignedInResults() {
    // Used whenever a send yields a negative request id. No reply will come in that case, so the
    // chain must go straight to its error state instead of waiting.
    return CreateStandardErrorDictionary("", "", kNotSignedInCode, "", "");
}

// For a reply whose event says success but whose payload lacks the expected list. The chains then
// end in error and leave the cache as it was.
Value SocialChain::unreadableReplyResults() {
    return CreateStandardErrorDictionary("", "", "-1", "unreadable reply", "");
}

std::optional<std::vector<SocialUser>> socialUsersOf(Value const* list) {
    return recordsOf(list, archivedRecord<SocialUser>);
}

// Keeps the order of the users, which carries the sorted order of the friend list into its
// results.
Value socialUsersValue(std::vector<SocialUser> const& users) {
    Value list = Value::array();
    list.reserveMore(users.size());
    for (SocialUser const& user : users)
        list.append(user.encodeWithCoder().object());
    return list;
}

// Folds both names on every call, so it suits single comparisons; sortedByName folds each name
// once for whole lists. Equal folded names give false both ways, as a sort predicate must.
bool SortFriendByName(SocialUser const& a, SocialUser const& b) {
    return foldedName(a).compare(foldedName(b)) < 0;
}

// --- CRGetUserInfos ---

CRGetUserInfos::CRGetUserInfos(std::optional<IdList> quarryIds, std::optional<IdList> meridianIds)
    : m_UserQuarryIds(std::move(quarryIds)), m_UserMeridianIds(std::move(meridianIds)) {
    // The cache is asked for all the ids, and those it returns no record for are left to request.
    // The two id kinds are compared separately, each against the records found by that kind.
    QKMTX_TESSELData& cache = tesselData();
    m_UserToRequestQuarryIds = without(
        m_UserQuarryIds,
        quarryIdsOf(cache.getBasicUserInfoWithQuarryIds(m_UserQuarryIds.value_or(IdList()))));
    m_UserToRequestMeridianIds = without(
        m_UserMeridianIds,
        meridianIdsOf(cache.getBasicUserInfoWithMeridianIds(m_UserMeridianIds.value_or(IdList()))));
    // Nothing left to ask, which includes both lists being empty or not given: the chain starts in
    // its success state and sends no request.
    if (m_UserToRequestQuarryIds.empty() && m_UserToRequestMeridianIds.empty())
        m_StateUserInfos = 5;
}

// From here the states are 4 waiting, 5 success, 6 error and 7 transport failure. Only the ids the
// cache lacked are sent; the full lists are kept for building the results.
void CRGetUserInfos::sendNextRequest() {
    int const id =
        MTXTESSEL_IsStarted() && g_TESSELModule
            ? g_TESSELModule->GetUserInfo(m_UserToRequestQuarryIds, m_UserToRequestMeridianIds)
            : -1;
    if (id < 0) {
        m_CompletedResults = notSignedInResults();
        m_StateUserInfos = 6;
        return;
    }
    m_PendingRequestId = id;
    m_StateUserInfos = 4;
}

bool CRGetUserInfos::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    // The state is tested as well as the id, because the pending id is -1 outside the waiting
    // state and could equal another request's -1.
    if (m_StateUserInfos != 4 || requestId != m_PendingRequestId)
        return false;
    return eventId == MTXEvent::UserRecordsDone || eventId == MTXEvent::UserRecordsFailed ||
           isFailureEvent(eventId);
}

void CRGetUserInfos::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    if (isFailureEvent(eventId)) {
        m_StateUserInfos = 7;
        return;
    }
    if (eventId != MTXEvent::UserRecordsDone) {
        m_CompletedResults = AutoFormatTesselErrorResults(data);
        m_StateUserInfos = 6;
        return;
    }
    std::optional<std::vector<SocialUser>> const users = socialUsersOf(data.find("userInfo"));
    if (!users) {
        m_CompletedResults = unreadableReplyResults();
        m_StateUserInfos = 6;
        return;
    }
    // This must come before completion, because the success results are read back from the cache
    // and not from this reply.
    tesselData().updateBasicUserInfoWithSocialUsers(*users);
    m_StateUserInfos = 5;
}

void CRGetUserInfos::sendCompleteEvent() {
    if (m_StateUserInfos == 5) {
        // Built with the original lists, not the requested remainder. If a and b were cached and c
        // was fetched, the lookup covers a, b and c; a chain settled in the constructor takes the
        // same path.
        m_CompletedResults =
            successResults("userInfo", socialUsersValue(tesselData().getFullSocialUserWithQuarryIds(
                                           m_UserQuarryIds, m_UserMeridianIds)));
        sendEvent(m_OriginalSuccessEvent, m_CompletedResults);
    } else if (m_StateUserInfos == 7) {
        sendEvent(MTXEvent::GenericFailure, Value());
    } else {
        sendEvent(m_OriginalErrorEvent, m_CompletedResults);
    }
}

// --- CRGetFriendList ---

CRGetFriendList::CRGetFriendList(bool forceRefresh) {
    QKMTX_TESSELData const& cache = tesselData();
    if (forceRefresh || cache.isFriendListStale())
        return;
    if (std::optional<IdList> ids = cache.getFriendIdList()) {
        m_FriendIds = std::move(*ids);
        m_State = 2;
    }
}

// Called once for each of the two steps. The waiting state is set before the id is checked, so a
// negative id overwrites it with the error state below.
void CRGetFriendList::sendNextRequest() {
    if (m_State == 0) {
        m_PendingRequestId = MTXTESSEL_GetFriendIdListPrivate();
        m_State = 1;
    } else if (m_State == 2) {
        // The friend ids are passed as quarry ids, the first argument; the null second argument
        // means that no meridian ids are given.
        m_PendingRequestId = GetUserInfo(textList(m_FriendIds), Value());
        m_State = 3;
    } else {
        return;
    }
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_State = 5;
    }
}

// Reports the sub-request in flight, if there is one. Nothing is returned between the steps or
// after a reply, since the pending id is then -1.
std::vector<int> CRGetFriendList::getSubRequestIds() {
    if ((m_State == 1 || m_State == 3) && m_PendingRequestId >= 0)
        return {m_PendingRequestId};
    return {};
}

bool CRGetFriendList::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    // Without the test for a negative pending id, an event carrying request id -1 would match a
    // chain that waits for nothing.
    if (requestId != m_PendingRequestId || m_PendingRequestId < 0)
        return false;
    if (isFailureEvent(eventId))
        return true;
    if (m_State == 1)
        return eventId == MTXEvent::FriendIdListFailed || eventId == MTXEvent::FriendIdList;
    if (m_State == 3)
        return eventId == MTXEvent::UserRecordsFailed || eventId == MTXEvent::UserRecordsDone;
    return false;
}

void CRGetFriendList::handleResponseFromRequestId(int, int eventId, Value const& data) {
    // Cleared before the state moves on, so a repeated event for the finished step matches nothing
    // until the next request is sent.
    m_PendingRequestId = -1;
    if (isFailureEvent(eventId)) {
        m_CompletedResults = Value();
        m_State = 6;
        return;
    }
    if (m_State == 1 && eventId == MTXEvent::FriendIdList) {
        // For this event the payload itself is the list of ids, not a dictionary with the list
        // under a key.
        std::optional<IdList> ids = textsOf(&data);
        if (!ids) {
            m_CompletedResults = unreadableReplyResults();
            m_State = 5;
            return;
        }
        m_FriendIds = std::move(*ids);
        // Cached invitations, sent and received, are dropped only when a new id list has been
        // read. A chain that started from the cached list leaves them in place.
        tesselData().clearSentInvites();
        tesselData().clearReceivedInvites();
        // Not a final state: it makes the next sendNextRequest ask for the records of the ids just
        // stored.
        m_State = 2;
        return;
    }
    if (m_State == 3 && eventId == MTXEvent::UserRecordsDone) {
        std::optional<std::vector<SocialUser>> users = socialUsersOf(data.find("userInfo"));
        if (!users) {
            m_CompletedResults = unreadableReplyResults();
            m_State = 5;
            return;
        }
        m_CompletedResults =
            successResults("friendsList", socialUsersValue(sortedByName(std::move(*users))));
        m_State = 4;
        return;
    }
    // Reached by the failure event of either step, since the two success events return above.
    m_CompletedResults = AutoFormatTesselErrorResults(data);
    m_State = 5;
}

void CRGetFriendList::sendCompleteEvent() {
    sendOutcome(m_State == 4, m_State == 6);
}

// --- CRIsAppUser ---

CRIsAppUser::CRIsAppUser(IdList meridianIds) : m_MeridianIds(std::move(meridianIds)) {
    QKMTX_TESSELData& cache = tesselData();
    for (std::string const& id : m_MeridianIds) {
        // The cached answer is optional, and the test is for a missing answer, not for a false
        // one. An id known not to be an app user is therefore not asked for again.
        if (!cache.getIsAppUserWithMeridianId(id))
            m_MeridianIdsToRequest.push_back(id);
    }
    if (m_MeridianIdsToRequest.empty()) {
        buildSuccessResults();
        m_State = 3;
    }
}

void CRIsAppUser::sendNextRequest() {
    m_PendingRequestId = IsAppUserPrivate(textList(m_MeridianIdsToRequest));
    // A negative id ends the chain in state 4, error. The other states are 2 waiting, 3 success
    // and 5 transport failure.
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_State = 4;
        return;
    }
    m_State = 2;
}

bool CRIsAppUser::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (m_State != 2 || requestId != m_PendingRequestId)
        return false;
    return eventId == MTXEvent::AppUsersReady || eventId == MTXEvent::AppUsersFailed ||
           isFailureEvent(eventId);
}

void CRIsAppUser::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    if (isFailureEvent(eventId)) {
        m_CompletedResults = Value();
        m_State = 5;
        return;
    }
    if (eventId != MTXEvent::AppUsersReady) {
        m_CompletedResults = AutoFormatTesselErrorResults(data);
        m_State = 4;
        return;
    }
    std::optional<IdList> appUsers = textsOf(data.find("uids"));
    if (!appUsers) {
        m_CompletedResults = unreadableReplyResults();
        m_State = 4;
        return;
    }
    QKMTX_TESSELData& cache = tesselData();
    // The reply covers only the ids that were asked, so app users already cached are added to it
    // first. With a cached as true, b unknown and an empty reply, a joins the app users and b
    // becomes an other; without this loop a would be written back as no app user.
    for (std::string const& id : m_MeridianIds) {
        if (cache.getIsAppUserWithMeridianId(id).value_or(false) && !contains(*appUsers, id))
            appUsers->push_back(id);
    }
    IdList others;
    for (std::string const& id : m_MeridianIds) {
        if (!contains(*appUsers, id))
            others.push_back(id);
    }
    // Every id of the chain is now in one of the two lists. An id that the reply left out is
    // recorded as no app user and so has an answer the next time.
    cache.updateIsAppUserCacheWithAppUserMeridianIds(*appUsers, others);
    buildSuccessResults();
    m_State = 3;
}

void CRIsAppUser::buildSuccessResults() {
    m_CompletedResults = successResults(
        "userInfo",
        socialUsersValue(tesselData().getFullSocialUserWithQuarryIds(std::nullopt, m_MeridianIds)));
}

void CRIsAppUser::sendCompleteEvent() {
    sendOutcome(m_State == 3, m_State == 5);
}

// --- CRGetPylonIds ---

CRGetPylonIds::CRGetPylonIds(IdList meridianIds) : m_MeridianIds(std::move(meridianIds)) {
    QKMTX_TESSELData& cache = tesselData();
    for (std::string const& id : m_MeridianIds) {
        // Only ids without a cached mapping are requested. When all are mapped, or the list is
        // empty, the chain succeeds here and sends nothing.
        if (!cache.getMeridianIdPylonIdMapping(id))
            m_MeridianIdsToRequest.push_back(id);
    }
    if (m_MeridianIdsToRequest.empty()) {
        buildSuccessResults();
        m_State = 3;
    }
}

void CRGetPylonIds::sendNextRequest() {
    m_PendingRequestId = GetPylonIdsPrivate(textList(m_MeridianIdsToRequest));
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_State = 4;
        return;
    }
    m_State = 2;
}

bool CRGetPylonIds::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (m_State != 2 || requestId != m_PendingRequestId)
        return false;
    return eventId == MTXEvent::LeaderboardIdsReady || eventId == MTXEvent::LeaderboardIdsFailed ||
           isFailureEvent(eventId);
}

void CRGetPylonIds::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    if (isFailureEvent(eventId)) {
        m_CompletedResults = Value();
        m_State = 5;
        return;
    }
    if (eventId != MTXEvent::LeaderboardIdsReady) {
        // The error payload is passed on as it came, without the formatting that the friend list
        // and app-user chains apply.
        m_CompletedResults = data;
        m_State = 4;
        return;
    }
    Value const* pairs = data.find("idPairs");
    if (!pairs || !pairs->asArray()) {
        m_CompletedResults = unreadableReplyResults();
        m_State = 4;
        return;
    }
    // Only pairs with both ids reach the cache.
    Value complete = Value::array();
    // A pair with a missing or unreadable id is skipped and does not fail the chain: of three
    // pairs, one without a pylonId, two rows reach the cache.
    for (Value const& pair : *pairs->asArray()) {
        std::optional<std::string> const meridianId = idText(pair.find("meridianId"));
        std::optional<std::string> const pylonId = idText(pair.find("pylonId"));
        if (!meridianId || !pylonId)
            continue;
        Value row = Value::dictionary();
        row.set("meridianId", *meridianId);
        row.set("pylonId", *pylonId);
        complete.append(std::move(row));
    }
    tesselData().updateMeridianIdPylonIdMapWithArray(complete);
    buildSuccessResults();
    m_State = 3;
}

void CRGetPylonIds::buildSuccessResults() {
    QKMTX_TESSELData& cache = tesselData();
    Value pairs = Value::array();
    for (std::string const& id : m_MeridianIds) {
        // Ids still without a mapping are left out, so the result can be shorter than the list
        // asked for. Callers must match pairs by meridianId, not by position.
        if (std::optional<std::string> const pylonId = cache.getMeridianIdPylonIdMapping(id)) {
            Value pair = Value::dictionary();
            pair.set("meridianId", id);
            pair.set("pylonId", *pylonId);
            pairs.append(std::move(pair));
        }
    }
    m_CompletedResults = successResults("idPairs", std::move(pairs));
}

void CRGetPylonIds::sendCompleteEvent() {
    sendOutcome(m_State == 3, m_State == 5);
}

// --- CRPostUserListStatsGetUserInfo ---

CRPostUserListStatsGetUserInfo::CRPostUserListStatsGetUserInfo(std::optional<IdList> quarryIds,
                                                               std::optional<IdList> meridianIds)
    : m_QuarryIds(std::move(quarryIds)), m_MeridianIds(std::move(meridianIds)) {}

void CRPostUserListStatsGetUserInfo::sendNextRequest() {
    // A list that was not given goes out as a null Value and an empty one as an empty array. The
    // cache is not consulted in this chain itself.
    Value const quarryIds = m_QuarryIds ? textList(*m_QuarryIds) : Value();
    Value const meridianIds = m_MeridianIds ? textList(*m_MeridianIds) : Value();
    m_PendingRequestId = GetUserInfo(quarryIds, meridianIds);
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_State = 4;
        return;
    }
    m_State = 2;
}

bool CRPostUserListStatsGetUserInfo::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (m_State != 2 || requestId != m_PendingRequestId)
        return false;
    return eventId == MTXEvent::UserRecordsDone || eventId == MTXEvent::UserRecordsFailed ||
           isFailureEvent(eventId);
}

void CRPostUserListStatsGetUserInfo::handleResponseFromRequestId(int, int eventId,
                                                                 Value const& data) {
    m_PendingRequestId = -1;
    // Stored before the event is checked so that the error event carries the payload as it came,
    // for a transport failure too.
    m_CompletedResults = data;
    // The leaderboard's caller knows only its error event: a transport failure ends so too.
    if (eventId != MTXEvent::UserRecordsDone) {
        m_State = 4;
        return;
    }
    std::optional<std::vector<SocialUser>> users = socialUsersOf(data.find("userInfo"));
    if (!users) {
        m_CompletedResults = unreadableReplyResults();
        m_State = 4;
        return;
    }
    m_Users = std::move(*users);
    m_State = 3;
}

void CRPostUserListStatsGetUserInfo::sendCompleteEvent() {
    // On success no event is sent from here: the users go to the session object, and the chain is
    // finished directly. Only the error path uses sendEvent.
    if (m_State == 3) {
        Social_Info& session = socialInfo();
        // Set before the hand-over, so the session holds this chain's original request id when it
        // receives the users.
        session.requestId = m_OriginalRequestId;
        // The users are moved out, so a second call would hand over nothing useful.
        session.didReceiveUserInfo(std::move(m_Users), "tessel");
        finishChainedRequest();
    } else {
        sendEvent(m_OriginalErrorEvent, m_CompletedResults);
    }
}

// --- the makers ---

ChainMakerTable friendAndProfileChainMakers() {
    ChainMakerTable table = {
        {"CRGetFriendList",
         [](ChainStart const& start) {
             return std::make_shared<CRGetFriendList>(flagInput(start, "forceRefresh"));
         }},
        {"CRGetUserInfos",
         [](ChainStart const& start) {
             // A missing list stays missing here. With both missing, the constructor finds nothing
             // to ask and the chain succeeds at once.
             return std::make_shared<CRGetUserInfos>(idListInput(start, "quarryIds"),
                                                     idListInput(start, "meridianIds"));
         }},
        {"CRIsAppUser",
         [](ChainStart const& start) {
             // A missing list becomes an empty one, which the constructor answers at once with a
             // successful, empty request.
             return std::make_shared<CRIsAppUser>(
                 idListInput(start, "meridianIds").value_or(IdList()));
         }},
        {"CRPostUserListStatsGetUserInfo",
         [](ChainStart const& start) {
             return std::make_shared<CRPostUserListStatsGetUserInfo>(
                 idListInput(start, "quarryIds"), idListInput(start, "meridianIds"));
         }},
        {"CRGetPylonIds",
         [](ChainStart const& start) {
             return std::make_shared<CRGetPylonIds>(
                 idListInput(start, "meridianIds").value_or(IdList()));
         }},
    };
    // Assignment replaces a maker already held under the same name, whereas merge keeps the one
    // that is there. With a repeated name, a profile maker therefore wins over the entries above,
    // and the modules merged below never displace an earlier one.
    for (auto& [name, maker] : profileChainMakers())
        table[name] = std::move(maker);
    table.merge(contentChainMakers());
    table.merge(invitationChainMakers());
    table.merge(importChainMakers());
    return table;
}
