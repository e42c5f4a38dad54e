/*
 * Runs the feed, story, game and logo-message operations as small state machines. On the common
 * path sendNextRequest stores the sub-request's id and enters a waiting state, the manager matches
 * events against that id, handleResponseFromRequestId keeps the results and picks the next or
 * final state, and sendCompleteEvent turns the final state into an event. The game and
 * logo-message readers share the cache behind tesselData(): what it already holds saves a request,
 * and replies are written to it before results are built from it. The readers at the top decode
 * payloads and skip single bad entries; only a container of the wrong kind counts as unreadable.
 */
#include "sdk/requests/ContentChains.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/RecordCoding.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/SocialFeeds.h"
#include "sdk/requests/ChainInputs.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

namespace {

using platform::Value;

std::vector<int> sellIdsInput(ChainStart const& start, char const* key) {
    std::vector<int> ids;
    Value const* list = start.inputs.find(key);
    if (Value::Array const* items = list ? list->asArray() : nullptr) {
        for (Value const& item : *items) {
            // Entries that are no sell id are skipped, and a value that is no list gives an empty
            // result. Duplicates are kept; the chain deals with them.
            if (std::optional<int> const id = sellIdOf(item))
                ids.push_back(*id);
        }
    }
    return ids;
}

Value numberList(std::vector<int> const& ids) {
    Value list = Value::array();
    for (int id : ids)
        list.append(id);
    return list;
}

// Texts are passed on unchanged, empty ones included.
Value idTextList(IdList const& ids) {
    Value list = Value::array();
    for (std::string const& id : ids)
        list.append(id);
    return list;
}

IdList splitAtCommas(std::string const& text) {
    // There is always at least one piece, and empty pieces are kept: "a,,b" gives "a", "" and "b",
    // and "a," gives "a" and "".
    IdList pieces;
    size_t start = 0;
    for (;;) {
        size_t const comma = text.find(',', start);
        // Without a further comma the count is npos, which takes the rest of the text.
        pieces.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos)
            return pieces;
        // After a trailing comma this equals the text's size, which substr accepts and answers
        // with an empty piece.
        start = comma + 1;
    }
}

bool equalsWithoutCase(std::string const& a, char const* b) {
    // Compares by Unicode case folding, so letters beyond ASCII match across case too.
    return icu::UnicodeString::fromUTF8(a).caseCompare(icu::UnicodeString::fromUTF8(b),
                                                       U_FOLD_CASE_DEFAULT) == 0;
}

}  // namespace

// --- payload readers ---

std::optional<int> sellIdOf(Value const& value) {
    // The range is checked before narrowing, as a wrapped number would name another game.
    if (int64_t const* number = value.asInteger()) {
        if (*number < INT32_MIN || *number > INT32_MAX)
            return std::nullopt;
        return static_cast<int>(*number);
    }
    std::string const* text = value.asString();
    // An id may also arrive as text, since dictionary keys and some lists carry it that way.
    return text ? sdk::numberFromText<int>(*text) : std::nullopt;
}

std::optional<std::map<int, GameInfo>> gameInfosOf(Value const* gamesData, Value* kept) {
    // None means the data was no dictionary; a dictionary whose entries are all bad gives an empty
    // map instead, and callers treat the two differently.
    Value::Dictionary const* entries = gamesData ? gamesData->asDictionary() : nullptr;
    if (!entries)
        return std::nullopt;
    std::map<int, GameInfo> games;
    // Reset only once the data is known to be a dictionary; otherwise the caller's value stays as
    // it was.
    if (kept)
        *kept = Value::dictionary();
    for (auto const& [key, coded] : *entries) {
        std::optional<int> const sellId = sdk::numberFromText<int>(key);
        // Both the key and the record must be readable; either failing drops this entry alone.
        std::optional<GameInfo> game = sellId ? archivedRecord<GameInfo>(coded) : std::nullopt;
        // A record filed under another game's id would be cached as that other game.
        if (!game || game->m_sellId != *sellId)
            continue;
        games.insert_or_assign(*sellId, std::move(*game));
        // Keeps the entry in its coded form, so a chain can pass it on without encoding it again.
        if (kept)
            kept->set(key, coded);
    }
    return games;
}

std::optional<std::map<std::string, LogoMessage>> logoMessagesOf(Value const* data) {
    Value::Dictionary const* entries = data ? data->asDictionary() : nullptr;
    if (!entries)
        return std::nullopt;
    std::map<std::string, LogoMessage> messages;
    // Messages are filed under the dictionary's key, not under the type inside the record;
    // replaceTokens looks them up by that key.
    for (auto const& [type, coded] : *entries) {
        if (std::optional<LogoMessage> message = archivedRecord<LogoMessage>(coded))
            messages.insert_or_assign(type, std::move(*message));
    }
    return messages;
}

std::string replacedTokens(std::string body, Value const& replacements) {
    Value::Dictionary const* entries = replacements.asDictionary();
    if (!entries)
        return body;
    std::string filled;
    // Keys are applied one after another to the result so far, so a value put in for one key can
    // still be changed by a later key.
    for (auto const& [key, value] : *entries) {
        // An empty key matches everywhere and would never end.
        if (key.empty() || !(value.asString() || value.asInteger()))
            continue;
        std::string const text = value.toText().value_or(std::string());
        // With "@n" standing for "Bo", "Hi @n" matches at 3: "Hi " is copied, "Bo" added, and the
        // scan resumes at 5, the end, giving "Hi Bo".
        size_t found = body.find(key);
        if (found == std::string::npos)
            continue;
        filled.clear();
        // Only a first estimate; longer values make the text grow as needed.
        filled.reserve(body.size());
        size_t from = 0;
        // The scan goes on after each inserted value, so a value holding its key is not
        // replaced again.
        for (; found != std::string::npos; found = body.find(key, from)) {
            filled.append(body, from, found - from);
            filled += text;
            from = found + key.size();
        }
        // Copies what follows the last match, which may be nothing.
        filled.append(body, from, std::string::npos);
        sdk::PRINT_LOG("replaceTokens string = %s, %s", key.c_str(), text.c_str());
        // Swapping leaves the old buffer in filled, to be reused for the next key.
        body.swap(filled);
    }
    return body;
}

// --- CRGetUserFeeds ---

CRGetUserFeeds::CRGetUserFeeds(std::optional<std::string> meridianIds,
                               std::optional<std::string> categories, bool includeGlobal,
                               int pageNum, int pageSize, std::optional<double> lastUpdateTime)
    : m_Categories(std::move(categories)),
      m_IncludeGlobal(includeGlobal),
      m_PageNum(pageNum),
      m_PageSize(pageSize),
      m_LastUpdateTime(lastUpdateTime) {
    // Both numbers are needed for a page, so one missing replaces both: page 3 with size -1
    // becomes page 0 with size 200.
    if (m_PageNum == -1 || m_PageSize == -1) {
        m_PageNum = 0;
        m_PageSize = 200;
    }
    // The cache is told the page before any request is made, using the corrected numbers.
    tesselData().setUserFeedsPaginationNum(m_PageNum, m_PageSize);
    // An empty id text names nobody: the player's friends are the owners then.
    if (meridianIds && !meridianIds->empty()) {
        m_MeridianIdConcatenation = std::move(*meridianIds);
        // Given ids skip the friend list and go through 3 and 4, which look the users up; without
        // them the friend list of 1 and 2 supplies the owners. Both ways meet at 5.
        m_State = 3;
    }
}

// Odd states send and the even state after each waits for the answer, so the increment at the end
// fits all three steps.
void CRGetUserFeeds::sendNextRequest() {
    if (m_State == 1) {
        m_PendingRequestId = GetFriendList(false);
    } else if (m_State == 3) {
        m_PendingRequestId =
            GetUserInfo(Value(), idTextList(splitAtCommas(m_MeridianIdConcatenation)));
    } else if (m_State == 5) {
        m_PendingRequestId =
            GetUserFeedsPrivate(m_MeridianIdConcatenation, m_Categories, m_IncludeGlobal, m_PageNum,
                                m_PageSize, m_LastUpdateTime);
    } else {
        return;
    }
    // A negative id means no request was made and no event will come, so the chain must end here
    // itself. State 8 is an error that has its own results.
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_State = 8;
        return;
    }
    ++m_State;
}

bool CRGetUserFeeds::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    // The second test matters once the id has been cleared to -1, when an event carrying -1 would
    // otherwise match.
    if (requestId != m_PendingRequestId || m_PendingRequestId < 0)
        return false;
    // A failure event ends whichever step is pending, so it is accepted before the state is looked
    // at.
    if (isFailureEvent(eventId))
        return true;
    switch (m_State) {
        case 2:
            return eventId == MTXEvent::FriendListDone || eventId == MTXEvent::FriendListFailed;
        case 4:
            return eventId == MTXEvent::UserRecordsDone || eventId == MTXEvent::UserRecordsFailed;
        case 6:
            return eventId == MTXEvent::NewsFeedsReady || eventId == MTXEvent::NewsFeedsFailed ||
                   eventId == MTXEvent::ChallengesReady || eventId == MTXEvent::ChallengesFailed;
        default:
            return false;
    }
}

void CRGetUserFeeds::handleResponseFromRequestId(int, int eventId, Value const& data) {
    // Cleared at once, so a second event for the same request is no longer matched.
    m_PendingRequestId = -1;
    if (isFailureEvent(eventId)) {
        // Null results with state 9 mark a failure event, which sendCompleteEvent reports apart
        // from an ordinary error.
        m_CompletedResults = Value();
        m_State = 9;
        return;
    }
    int const state = m_State;
    // Error is assumed up front, so every early return below ends the chain as failed unless it
    // sets another state.
    m_State = 8;
    if (state == 6) {
        // The last step passes the reply through as it came, for success and failure alike.
        m_CompletedResults = data;
        if (eventId == MTXEvent::NewsFeedsReady || eventId == MTXEvent::ChallengesReady)
            m_State = 7;
        return;
    }
    bool const answered =
        state == 2 ? eventId == MTXEvent::FriendListDone : eventId == MTXEvent::UserRecordsDone;
    if (!answered) {
        m_CompletedResults = AutoFormatTesselErrorResults(data);
        return;
    }
    std::optional<std::vector<SocialUser>> users =
        socialUsersOf(data.find(state == 2 ? "friendsList" : "userInfo"));
    if (!users) {
        m_CompletedResults = unreadableReplyResults();
        return;
    }
    // Given ids that match no user are an error, while an empty friend list is not: the chain then
    // goes on with an empty id text.
    if (state == 4 && users->empty()) {
        m_CompletedResults = AutoFormatTesselErrorResults(data);
        return;
    }
    m_SocialUsersIds = std::move(*users);
    if (state == 2) {
        // Friends without a backend id have no feed of their own.
        m_MeridianIdConcatenation.clear();
        for (SocialUser const& user : m_SocialUsersIds) {
            if (!hasText(user.qkmobileUserId))
                continue;
            // The comma goes only between ids: "5", a friend without an id, and "9" give "5,9".
            if (!m_MeridianIdConcatenation.empty())
                m_MeridianIdConcatenation += ",";
            m_MeridianIdConcatenation += *user.qkmobileUserId;
        }
    }
    // After state 4 the caller's own id text is still in place and is used as it was given.
    m_State = 5;
}

bool CRGetUserFeeds::cancel() {
    if (m_PendingRequestId != -1 && m_PendingRequestId != m_OriginalRequestId)
        CancelNetworkRequest(m_PendingRequestId);
    m_PendingRequestId = -1;
    // State 10 keeps sendCompleteEvent silent. As the answer is true, the manager adds no mark of
    // its own.
    m_State = 10;
    ChainedRequest::cancel();
    return true;
}

void CRGetUserFeeds::sendCompleteEvent() {
    if (m_State == 10)
        return;
    // State 7 is success and 9 a failure event; 8 passes false for both, an error with results of
    // its own.
    sendOutcome(m_State == 7, m_State == 9);
}

// --- CRPostStory ---

void CRPostStory::sendNextRequest() {
    // One request makes up the whole chain: 2 waits, 3 is posted, 4 an error with results and 5 a
    // failure event.
    m_PendingRequestId = PostStoryPrivate(m_Story.ownerId, m_Story.category, m_Story.templateLabel,
                                          m_Story.overrideValues, m_Story.actionLink,
                                          m_Story.metadata, m_Story.imageURL);
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_State = 4;
        return;
    }
    m_State = 2;
}

bool CRPostStory::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    // The state test comes first, so an event arriving after the answer is refused even if its id
    // matches.
    if (m_State != 2 || requestId != m_PendingRequestId)
        return false;
    // A failed exchange ends the chain too, so its caller always hears once.
    return eventId == MTXEvent::StoryPosted || eventId == MTXEvent::StoryPostFailed ||
           isFailureEvent(eventId);
}

void CRPostStory::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    if (isFailureEvent(eventId)) {
        // A failure event's data is not passed on; state 5 tells sendOutcome what happened.
        m_CompletedResults = Value();
        m_State = 5;
        return;
    }
    m_CompletedResults = data;
    // A refusal from the server keeps its reply as the error's results.
    m_State = eventId == MTXEvent::StoryPosted ? 3 : 4;
}

void CRPostStory::sendCompleteEvent() {
    sendOutcome(m_State == 3, m_State == 5);
}

// --- CRDeleteStory ---

void CRDeleteStory::sendNextRequest() {
    m_PendingRequestId = DeleteStoryPrivate(m_newsFeedId);
    // Without a request there is no answer to wait for, so the chain goes straight to its error
    // state.
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_state = 4;
        return;
    }
    m_state = 2;
}

bool CRDeleteStory::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (m_state != 2 || requestId != m_PendingRequestId)
        return false;
    // The generic failure is accepted along with the step's own two events and handled as a plain
    // error.
    return eventId == MTXEvent::StoryDeleted || eventId == MTXEvent::StoryDeleteFailed ||
           eventId == MTXEvent::GenericFailure;
}

void CRDeleteStory::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    // Kept before the event is looked at, so the error event carries the reply as well.
    m_CompletedResults = data;
    if (eventId != MTXEvent::StoryDeleted) {
        m_state = 4;
        return;
    }
    // The cache is changed only once the deletion is confirmed; after a refusal the story stays
    // visible.
    QKMTX_TESSELData& cache = tesselData();
    cache.deleteNewsFeed(m_newsFeedId);
    // The story can also be listed among the displayed challenges, under the same id.
    cache.deleteChallengesFeedsDisplayed(m_newsFeedId);
    m_state = 3;
}

void CRDeleteStory::sendCompleteEvent() {
    sendEvent(m_state == 3 ? m_OriginalSuccessEvent : m_OriginalErrorEvent, m_CompletedResults);
}

// --- CRGetGameInfo ---

CRGetGameInfo::CRGetGameInfo(std::vector<int> sellIds) : m_sellIds(std::move(sellIds)) {
    QKMTX_TESSELData& cache = tesselData();
    for (int id : m_sellIds) {
        // Asks only for games the cache lacks, each once: for 5, 5 and 7 with 7 cached, only 5 is
        // requested.
        if (!cache.getGameInfo(id) &&
            std::find(m_sellIdsToRequest.begin(), m_sellIdsToRequest.end(), id) ==
                m_sellIdsToRequest.end())
            m_sellIdsToRequest.push_back(id);
    }
    // Everything is cached, or nothing was asked for. The results are built now and the chain
    // starts in its success state.
    if (m_sellIdsToRequest.empty()) {
        buildSuccessResults();
        m_state = 3;
    }
}

void CRGetGameInfo::buildSuccessResults() {
    // A server reply already in place keeps its other fields and gets only "gamesData" replaced; a
    // cache-only answer starts a new dictionary with a success code.
    if (!m_CompletedResults.asDictionary()) {
        m_CompletedResults = Value::dictionary();
        m_CompletedResults.set("resultCode", "0");
    }
    QKMTX_TESSELData& cache = tesselData();
    Value games = Value::dictionary();
    for (int id : m_sellIds) {
        // Games the cache still lacks are left out, so the results can hold fewer games than were
        // asked for.
        if (std::optional<GameInfo> const game = cache.getGameInfo(id))
            games.set(std::to_string(id), game->encodeWithCoder().object());
    }
    m_CompletedResults.set("gamesData", std::move(games));
}

void CRGetGameInfo::sendNextRequest() {
    // Sends the reduced list; the full list is kept for building the results.
    m_PendingRequestId = GetGameInfoPrivate(numberList(m_sellIdsToRequest));
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_state = 4;
        return;
    }
    m_state = 2;
}

bool CRGetGameInfo::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (m_state != 2 || requestId != m_PendingRequestId)
        return false;
    return eventId == MTXEvent::GameInfoReady || eventId == MTXEvent::GameInfoFailed ||
           eventId == MTXEvent::GenericFailure;
}

void CRGetGameInfo::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    // Failure is the starting point; only a readable reply reaches state 3 at the end.
    m_state = 4;
    if (eventId != MTXEvent::GameInfoReady) {
        m_CompletedResults = data;
        return;
    }
    // Bad records are dropped one by one, and only a "gamesData" that is no dictionary fails the
    // chain.
    std::optional<std::map<int, GameInfo>> const games = gameInfosOf(data.find("gamesData"));
    if (!games) {
        m_CompletedResults = unreadableReplyResults();
        return;
    }
    // Must come before buildSuccessResults, which reads every game from the cache, so that games
    // cached earlier and those just received end up in one answer.
    tesselData().updateGameInfoWithDictionary(*games);
    m_CompletedResults = data;
    buildSuccessResults();
    m_state = 3;
}

void CRGetGameInfo::sendCompleteEvent() {
    sendEvent(m_state == 3 ? m_OriginalSuccessEvent : m_OriginalErrorEvent, m_CompletedResults);
}

// --- CRGetGamesOwned ---

CRGetGamesOwned::CRGetGamesOwned(IdList meridianIds) {
    QKMTX_TESSELData& cache = tesselData();
    std::set<std::string> seen;
    for (std::string& id : meridianIds) {
        // A repeated user is dropped entirely, so later steps see each one once, in the order
        // given.
        if (!seen.insert(id).second)
            continue;
        if (!cache.getGamesOwned(id))
            m_meridianIdsToRequest.push_back(id);
        // Moved last, because the lines above still read the id.
        m_meridianIds.push_back(std::move(id));
    }
    // With every user's list cached, or no users at all, the ownership request is skipped and the
    // chain starts by asking for the games.
    m_state = m_meridianIdsToRequest.empty() ? 3 : 1;
}

void CRGetGamesOwned::sendNextRequest() {
    if (m_state == 1) {
        m_PendingRequestId = GetGamesOwnedPrivate(idTextList(m_meridianIdsToRequest));
    } else if (m_state == 3) {
        // Every game any of the users owns, each once.
        QKMTX_TESSELData& cache = tesselData();
        std::vector<int> sellIds;
        std::set<int> seen;
        for (std::string const& id : m_meridianIds) {
            // Held in a local, as the array pointer below points into it. A user without a cached
            // list adds nothing.
            std::optional<Value> const owned = cache.getGamesOwned(id);
            Value::Array const* games = owned ? owned->asArray() : nullptr;
            for (Value const& game : games ? *games : Value::Array()) {
                std::optional<int> const sellId = sellIdOf(game);
                // Users owning 3 and 5, and 5 and 8, give 3, 5, 8.
                if (sellId && seen.insert(*sellId).second)
                    sellIds.push_back(*sellId);
            }
        }
        m_PendingRequestId = GetGameInfo(numberList(sellIds));
    } else {
        return;
    }
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_state = 6;
        return;
    }
    // Goes from 1 to 2 or from 3 to 4, the waiting state of the step just sent.
    ++m_state;
}

std::vector<int> CRGetGamesOwned::getSubRequestIds() {
    // Names the pending request while the chain waits, so the manager can trace that id back to
    // this chain.
    if ((m_state == 2 || m_state == 4) && m_PendingRequestId >= 0)
        return {m_PendingRequestId};
    return {};
}

bool CRGetGamesOwned::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (requestId != m_PendingRequestId || m_PendingRequestId < 0)
        return false;
    // Failure events count in either waiting state, so neither step can leave the chain hanging on
    // one.
    if (isFailureEvent(eventId))
        return true;
    if (m_state == 2)
        return eventId == MTXEvent::GamesOwnedReady || eventId == MTXEvent::GamesOwnedFailed;
    if (m_state == 4)
        return eventId == MTXEvent::GameInfoReady || eventId == MTXEvent::GameInfoFailed;
    return false;
}

void CRGetGamesOwned::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    if (isFailureEvent(eventId)) {
        // Results stay null, and state 7 marks the failure event for sendCompleteEvent.
        m_CompletedResults = Value();
        m_state = 7;
        return;
    }
    int const state = m_state;
    // Set before the branches, so whatever they do not handle as success ends as an error.
    m_state = 6;
    if (state == 2 && eventId == MTXEvent::GamesOwnedReady) {
        Value const* owned = data.find("uids");
        if (!owned || !owned->asDictionary()) {
            m_CompletedResults = unreadableReplyResults();
            return;
        }
        // State 3 reads the owned games back from the cache, so the reply has to be stored before
        // moving on.
        tesselData().updateGamesOwnedWithArray(*owned);
        m_state = 3;
        return;
    }
    if (state == 4 && eventId == MTXEvent::GameInfoReady) {
        Value kept;
        // Only the coded records are used. When "gamesData" is no dictionary kept stays null, and
        // buildSuccessResults puts an empty dictionary in its place.
        gameInfosOf(data.find("gamesData"), &kept);
        m_gameInfos = std::move(kept);
        buildSuccessResults();
        m_state = 5;
        return;
    }
    // Reached by the failed events of both steps; their reply becomes the error's results.
    m_CompletedResults = data;
}

void CRGetGamesOwned::buildSuccessResults() {
    // Built from nothing, since neither reply alone holds both the users and their games.
    m_CompletedResults = Value::dictionary();
    m_CompletedResults.set("userInfo", socialUsersValue(tesselData().getFullSocialUserWithQuarryIds(
                                           std::nullopt, m_meridianIds)));
    m_CompletedResults.set("gamesData",
                           m_gameInfos.asDictionary() ? m_gameInfos : Value::dictionary());
    m_CompletedResults.set("resultCode", "0");
}

bool CRGetGamesOwned::cancel() {
    // Stops the pending sub-request as well, so its answer is not worked on for nothing.
    if (m_PendingRequestId != -1)
        CancelNetworkRequest(m_PendingRequestId);
    m_PendingRequestId = -1;
    m_state = 8;
    ChainedRequest::cancel();
    return true;
}

void CRGetGamesOwned::sendCompleteEvent() {
    // A cancelled chain is still met by the completion pass, which relies on this return to stay
    // silent.
    if (m_state == 8)
        return;
    sendOutcome(m_state == 5, m_state == 7);
}

// --- CRSetOwnedGame ---

void CRSetOwnedGame::sendNextRequest() {
    // Takes no inputs; the request function works out the game and the player itself.
    m_PendingRequestId = SetOwnedGamePrivate();
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_state = 4;
        return;
    }
    m_state = 2;
}

bool CRSetOwnedGame::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (m_state != 2 || requestId != m_PendingRequestId)
        return false;
    return eventId == MTXEvent::OwnedGameRecorded || eventId == MTXEvent::OwnedGameRecordFailed ||
           eventId == MTXEvent::GenericFailure;
}

void CRSetOwnedGame::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    m_CompletedResults = data;
    if (eventId != MTXEvent::OwnedGameRecorded) {
        m_state = 4;
        return;
    }
    // The cache notes the player the game was recorded for. Without user info that note is skipped
    // and the chain still succeeds.
    if (mtxUserInfo)
        tesselData().updateLastUIDBySetOwnedGame(mtxUserInfo->m_QKUID);
    m_state = 3;
}

void CRSetOwnedGame::sendCompleteEvent() {
    sendEvent(m_state == 3 ? m_OriginalSuccessEvent : m_OriginalErrorEvent, m_CompletedResults);
}

// --- CRGetLogoMessages ---

CRGetLogoMessages::CRGetLogoMessages(std::string messageType, Value tokenReplacements)
    : m_messageType(std::move(messageType)), m_tokenReplacements(std::move(tokenReplacements)) {
    QKMTX_TESSELData const& cache = tesselData();
    // Global and game messages are cached and checked separately, so one kind being up to date
    // says nothing about the other.
    bool const fresh =
        isGlobalMessage() ? cache.isGlobalLogoMessageUpdated() : cache.isGameLogoMessageUpdated();
    if (fresh) {
        // Builds the whole answer from the cache, so no request is needed and the chain starts in
        // its success state.
        replaceTokens();
        m_state = 3;
    }
}

bool CRGetLogoMessages::isGlobalMessage() const {
    return equalsWithoutCase(m_messageType, LogoMessage::kGlobalType);
}

void CRGetLogoMessages::sendNextRequest() {
    // Remembered when sending, so the reply is cached under the language it was asked in even if
    // the setting changes meanwhile.
    m_Language = GetLanguage();
    m_PendingRequestId = GetLogoMessagesPrivate(isGlobalMessage() ? m_messageType : "");
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_state = 4;
        return;
    }
    m_state = 2;
}

bool CRGetLogoMessages::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (m_state != 2 || requestId != m_PendingRequestId)
        return false;
    return eventId == MTXEvent::LogoMessagesReady || eventId == MTXEvent::LogoMessagesFailed ||
           eventId == MTXEvent::GenericFailure;
}

void CRGetLogoMessages::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    m_CompletedResults = data;
    // Stays in force unless the messages can be read and cached.
    m_state = 4;
    if (eventId == MTXEvent::LogoMessagesReady) {
        std::optional<std::map<std::string, LogoMessage>> messages =
            logoMessagesOf(data.find("logoMessagesData"));
        if (!messages) {
            m_CompletedResults = unreadableReplyResults();
        } else {
            QKMTX_TESSELData& cache = tesselData();
            // The same test chose the request, so the reply goes into the cache that replaceTokens
            // reads next.
            if (isGlobalMessage())
                cache.updateGlobalLogoMessages(std::move(*messages), m_Language);
            else
                cache.updateGameLogoMessages(std::move(*messages), m_Language);
            m_state = 3;
        }
    }
    // Runs after failures too, so the error results, when they are a dictionary, also carry a
    // "logoMessagesData" entry.
    replaceTokens();
}

void CRGetLogoMessages::replaceTokens() {
    // A reply that is a dictionary keeps its fields; otherwise a new one with a success code is
    // started, as when the answer comes from the cache alone.
    if (!m_CompletedResults.asDictionary()) {
        m_CompletedResults = Value::dictionary();
        m_CompletedResults.set("resultCode", "0");
    }
    QKMTX_TESSELData const& cache = tesselData();
    std::map<std::string, LogoMessage> const& messages =
        isGlobalMessage() ? cache.mGlobalLogoMessages : cache.mGameLogoMessages;
    auto const found = messages.find(m_messageType);
    // A copy: the cache keeps the server's text and id for the next caller's values.
    LogoMessage message;
    if (found == messages.end()) {
        // An id of -1 tells the caller there is no message to show; the type is still filled in.
        message.m_messageId = -1;
        message.m_messageType = m_messageType;
    } else {
        message = found->second;
        sdk::PRINT_LOG("theMessage content = %s, body = %s",
                       message.m_title.value_or("(null)").c_str(),
                       message.m_body.value_or("(null)").c_str());
        // Ids are taken to grow: with 12 as the last global id, message 12 is answered with -1
        // while 13 goes through.
        if (isGlobalMessage() && message.m_messageId <= cache.lastGlobalLogoMessageId()) {
            // Shown already.
            message.m_messageId = -1;
            message.m_messageType = m_messageType;
        } else if (message.m_body) {
            // Only the body has its tokens filled in; the title is passed on as stored.
            message.m_body = replacedTokens(std::move(*message.m_body), m_tokenReplacements);
        }
    }
    m_CompletedResults.set("logoMessagesData", message.encodeWithCoder().object());
}

void CRGetLogoMessages::sendCompleteEvent() {
    sendEvent(m_state == 3 ? m_OriginalSuccessEvent : m_OriginalErrorEvent, m_CompletedResults);
}

// --- the makers ---

ChainMakerTable contentChainMakers() {
    return {
        {"CRGetUserFeeds",
         [](ChainStart const& start) {
             // An absent page or size arrives as -1, which the constructor turns into the first
             // page of 200.
             return std::make_shared<CRGetUserFeeds>(
                 textInput(start, "meridianIds"), textInput(start, "categories"),
                 flagInput(start, "includeGlobal"), intInput(start, "page", -1),
                 intInput(start, "pageSize", -1), secondsInput(start, "lastUpdateTime"));
         }},
        {"CRPostStory",
         [](ChainStart const& start) {
             // The values fill the Story's members by position, so their order must follow its
             // declaration.
             return std::make_shared<CRPostStory>(CRPostStory::Story{
                 textInput(start, "owner"), textInput(start, "category"),
                 textInput(start, "templateLabel"),
                 dictionaryInput(start, "overrideValues").value_or(Value::dictionary()),
                 textInput(start, "link"), textInput(start, "metadata"),
                 textInput(start, "imageUrl")});
         }},
        {"CRDeleteStory",
         [](ChainStart const& start) {
             // An absent id becomes an empty one; the request is still attempted.
             return std::make_shared<CRDeleteStory>(textInput(start, "storyId").value_or(""));
         }},
        {"CRGetGameInfo",
         [](ChainStart const& start) {
             // Without a usable list the chain gets no ids and succeeds at once with no games.
             return std::make_shared<CRGetGameInfo>(sellIdsInput(start, "sellIds"));
         }},
        {"CRGetGamesOwned",
         [](ChainStart const& start) {
             // Absent and empty lists are treated alike here.
             return std::make_shared<CRGetGamesOwned>(
                 idListInput(start, "meridianIds").value_or(IdList()));
         }},
        {"CRSetOwnedGame", [](ChainStart const&) { return std::make_shared<CRSetOwnedGame>(); }},
        {"CRGetLogoMessages",
         [](ChainStart const& start) {
             Value const* values = start.inputs.find("replacements");
             // Absent replacements become null, for which replacedTokens gives the body back
             // unchanged.
             return std::make_shared<CRGetLogoMessages>(
                 textInput(start, "messageType").value_or(""), values ? *values : Value());
         }},
    };
}
