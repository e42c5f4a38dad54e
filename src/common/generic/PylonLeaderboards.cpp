/*
 * Turns lists of ids into user handles and joins stats with their owners into sorted leaderboard
 * rows. The threaded requests store their input and call start(); the non-threaded forms do their
 * work inside the constructor, so their result can be read as soon as they exist. A leaderboard's
 * worker uses those forms one after another and gives up at the first that fails. User slots are
 * pointed at records in the shared user database by id, before an exchange for cached users and
 * after it for the others.
 */
#include "generic/PylonLeaderboards.h"

#include "generic/PylonConfig.h"
#include "generic/PylonHTTPRequest.h"
#include "generic/PylonReplies.h"
#include "generic/PylonStatRequests.h"
#include "generic/PylonToken.h"
#include "generic/PylonUserRequests.h"

#include <algorithm>

namespace Pylon {

GetUserListRequest::GetUserListRequest() = default;

GetUserListRequest::GetUserListRequest(std::vector<int64_t> ids) : socialIds(std::move(ids)) {
    // The slots are sized before start(), as DirectRequest loops over users and would ask for
    // nobody if it were empty.
    users.resize(socialIds.size());
    start();
}

GetUserListRequest::~GetUserListRequest() {
    finish();
}

// Ids are appended to pylonIds while users starts afresh, so slot i and id i match as long as
// pylonIds was empty before the call.
int32_t GetUserListRequest::AddUserIDs(std::vector<std::string> const& ids) {
    users.assign(ids.size(), User());
    pylonIds.reserve(pylonIds.size() + ids.size());
    int32_t missing = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        pylonIds.push_back(ids[i]);
        if (!users[i].PointAt(ids[i]))
            ++missing;
    }
    return missing;
}

void GetUserListRequest::run() {
    if (!socialIds.empty())
        IndirectRequest();
    DirectRequest();
}

void GetUserListRequest::IndirectRequest() {
    for (int64_t socialId : socialIds) {
        midp::SafeReferenceCountedPointer<GetUserRequestNonThreaded> lookup(
            new GetUserRequestNonThreaded(socialId, true));
        // A friend without a service account keeps an empty id: slots stay aligned.
        pylonIds.push_back(lookup->GetResult() == RESULT_DONE ? lookup->GetPylonID()
                                                              : std::string());
    }
}

void GetUserListRequest::DirectRequest() {
    std::string joined;
    for (size_t i = 0; i < users.size() && i < pylonIds.size(); ++i) {
        // Cached users and friends without an account are left out of the request: with ids "a",
        // "", "c" and "a" cached, the body asks for "c".
        if (users[i].IsValid() || pylonIds[i].empty())
            continue;
        if (!joined.empty())
            joined += ',';
        joined += pylonIds[i];
    }
    HTTPRequest http(ServiceURL("/userlist"));
    http.SetMethod("POST");
    RequestBody body;
    body.Line("application", "iphone");
    body.Line("userIds", joined);
    if (!body.ok()) {
        Fail(body.refusal());
        return;
    }
    http.SetBody(body.text());
    if (!Exchange(http, true)) {
        SetResult(RESULT_FAILED);
        return;
    }
    if (!readUserListReply(parser)) {
        Fail("the reply holds no user list");
        return;
    }
    // The same walk as above, now that the reply has been read: slots still empty are looked up by
    // id. An id that isn't found keeps its empty handle, and the request still counts as done.
    for (size_t i = 0; i < users.size() && i < pylonIds.size(); ++i) {
        if (!users[i].IsValid() && !pylonIds[i].empty())
            users[i].PointAt(pylonIds[i]);
    }
    SetResult(RESULT_DONE);
}

GetUserListRequestNonThreaded::GetUserListRequestNonThreaded(std::vector<int64_t> ids) {
    socialIds = std::move(ids);
    users.resize(socialIds.size());
    run();
}

GetUserListRequestNonThreaded::GetUserListRequestNonThreaded(std::vector<std::string> const& ids) {
    // A count of 0 means that every slot already points at a record, so no exchange is needed; an
    // empty id list ends here too.
    if (AddUserIDs(ids) < 1) {
        SetResult(RESULT_DONE);
        return;
    }
    run();
}

GetLeaderboardRequest::GetLeaderboardRequest(Token* session, std::string code,
                                             std::vector<int64_t> friends)
    : Request(session), statTypeCode(std::move(code)), socialIds(std::move(friends)) {
    if (socialIds.empty()) {
        SetResult(RESULT_DONE);
        return;
    }
    start();
}

GetLeaderboardRequest::GetLeaderboardRequest(Token* session, std::string code, int32_t entries)
    : Request(session), statTypeCode(std::move(code)), count(entries) {
    start();
}

GetLeaderboardRequest::~GetLeaderboardRequest() {
    finish();
}

User const& GetLeaderboardRequest::GetUser(int32_t index) const {
    static User const empty;
    return index >= 0 && index < Size() ? rows[static_cast<size_t>(index)]->user : empty;
}

Stat const& GetLeaderboardRequest::GetStat(int32_t index) const {
    static Stat const empty;
    return index >= 0 && index < Size() ? rows[static_cast<size_t>(index)]->stat : empty;
}

bool GetLeaderboardRequest::RequestUsersFromFBIDs() {
    midp::SafeReferenceCountedPointer<GetUserListRequestNonThreaded> list(
        new GetUserListRequestNonThreaded(socialIds));
    if (list->GetResult() != RESULT_DONE) {
        SetResult(RESULT_FAILED);
        return false;
    }
    for (int32_t i = 0; i < list->Size(); ++i) {
        std::string id = list->GetPylonUser(i).GetPylonID();
        // Friends without an account are dropped, so from here on pylonIds need not line up with
        // socialIds.
        if (!id.empty())
            pylonIds.push_back(std::move(id));
    }
    return true;
}

bool GetLeaderboardRequest::RequestStats() {
    Token* const session = token.unsafeGetWrappedPointer();
    // An empty pylonIds selects the form that takes a count instead of users, which is why run()
    // has to stop a friends' board without ids before this call.
    midp::SafeReferenceCountedPointer<GetStatListRequestNonThreaded> list(
        pylonIds.empty() ? new GetStatListRequestNonThreaded(session, statTypeCode, count)
                         : new GetStatListRequestNonThreaded(session, statTypeCode, pylonIds));
    if (list->GetResult() != RESULT_DONE) {
        SetResult(RESULT_FAILED);
        return false;
    }
    stats.resize(static_cast<size_t>(list->Size()));
    for (int32_t i = 0; i < list->Size(); ++i)
        stats[static_cast<size_t>(i)] = list->GetPylonStat(i);
    return true;
}

// Asks for one owner per stat, repeats included, so that user i of the list belongs to stat i.
bool GetLeaderboardRequest::RequestUsersForStats() {
    std::vector<std::string> owners;
    owners.reserve(stats.size());
    for (Stat const& stat : stats)
        owners.push_back(stat.GetPylonID());
    midp::SafeReferenceCountedPointer<GetUserListRequestNonThreaded> list(
        new GetUserListRequestNonThreaded(owners));
    if (list->GetResult() != RESULT_DONE) {
        // The list is released on return, so its error details are copied to this request first.
        errorString = list->GetErrorString();
        errorCode = list->GetErrorCode();
        errorType = list->GetErrorType();
        errorField = list->GetErrorField();
        SetResult(RESULT_FAILED);
        return false;
    }
    users.resize(stats.size());
    for (size_t i = 0; i < stats.size(); ++i)
        users[i] = list->GetPylonUser(static_cast<int32_t>(i));
    return true;
}

void GetLeaderboardRequest::run() {
    if (!socialIds.empty()) {
        if (!RequestUsersFromFBIDs())
            return;
        // Friends none of whom has a service account: an empty board, never strangers'.
        if (pylonIds.empty()) {
            SetResult(RESULT_DONE);
            return;
        }
    }
    if (!RequestStats() || !RequestUsersForStats())
        return;
    rows.reserve(stats.size());
    for (size_t i = 0; i < stats.size(); ++i)
        rows.push_back(std::make_unique<UserStatTuple>(users[i], stats[i]));
    // Sorted on the values as read once: another worker may update a record meanwhile, and
    // the sort needs an order that holds still.
    std::vector<std::pair<int32_t, std::unique_ptr<UserStatTuple>>> keyed;
    keyed.reserve(rows.size());
    for (auto& row : rows)
        keyed.emplace_back(row->stat.GetValue(), std::move(row));
    // Highest value first: 90, 120, 100 becomes 120, 100, 90. std::sort isn't stable, so rows with
    // equal values may come in either order.
    std::sort(keyed.begin(), keyed.end(),
              [](auto const& a, auto const& b) { return a.first > b.first; });
    // Moving the rows out left null pointers behind but kept the vector's size, so the sorted rows
    // go back by index.
    for (size_t i = 0; i < keyed.size(); ++i)
        rows[i] = std::move(keyed[i].second);
    SetResult(RESULT_DONE);
}

}  // namespace Pylon
