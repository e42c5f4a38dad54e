/*
 * Posts one stat and fetches single stats or lists of them. Each run() builds its URL from escaped
 * parts, adds the session headers where it has a session, hands the request to Exchange() and lets
 * the reply readers fill the cache and the handles. The result is set last, since it tells the
 * polling owner that the handles may be read. Constructors set the members a run needs before they
 * start it.
 */
#include "generic/PylonStatRequests.h"

#include "generic/PylonConfig.h"
#include "generic/PylonHTTPRequest.h"
#include "generic/PylonReplies.h"
#include "generic/PylonToken.h"
#include "platform/foundation/Digest.h"

namespace Pylon {

void AddSessionHeaders(HTTPRequest& http, Token const& session, std::string const& userId) {
    http.AddHeader("py_session_key", session.GetTokenString());
    http.AddHeader("py_uid", userId);
}

PostStatRequest::PostStatRequest(Token* session, std::string user, std::string code,
                                 int32_t statValue, int32_t length, void const* data)
    : Request(session), statTypeCode(std::move(code)), userId(std::move(user)), value(statValue) {
    // Encoded here, on the caller's thread, so the worker never reads the caller's buffer. start()
    // comes last because the worker may read the members at once.
    gameData = EncodeGameData(length, data);
    start();
}

PostStatRequest::~PostStatRequest() {
    // Must happen in this destructor: the members that run() uses are destroyed before the base
    // class's destructor gets its turn.
    finish();
}

void PostStatRequest::run() {
    if (token == nullptr) {
        Fail("no session to post in");
        return;
    }
    HTTPRequest http(ServiceURL("/users/" + escape(userId) +
                                "/stats?game=" + escape(getPylonGameName()) +
                                "&statTypeCode=" + escape(statTypeCode)));
    http.SetMethod("POST");
    std::string const key = token->GetTokenString();
    AddSessionHeaders(http, *token.unsafeGetWrappedPointer(), userId);
    RequestBody body;
    body.Line("gamedata", gameData);
    body.Line("value", std::to_string(value));
    // The service's checksum: an unkeyed digest of the session key and the value.
    body.Line("csm", platform::md5Hex(key + std::to_string(value)));
    // Asked before the exchange, so a body with a refused value is never sent.
    if (!body.ok()) {
        Fail(body.refusal());
        return;
    }
    http.SetBody(body.text());
    SetResult(Exchange(http) ? RESULT_DONE : RESULT_FAILED);
}

GetStatRequest::GetStatRequest(std::string id, bool withData)
    : statId(std::move(id)), withGameData(withData) {
    Stat cached;
    // A cached record answers at once, however old it is. When game data is wanted, a record kept
    // without it does not suffice and the stat is fetched.
    if (cached.PointAt(statId) && (!withGameData || !cached.GetStatInfo().binaryData.empty())) {
        // The request is itself a Stat, and only that handle part is assigned. No worker is
        // started on this path.
        static_cast<Stat&>(*this) = cached;
        SetResult(RESULT_DONE);
        return;
    }
    start();
}

GetStatRequest::~GetStatRequest() {
    finish();
}

void GetStatRequest::run() {
    HTTPRequest http(
        ServiceURL("/stats/" + escape(statId) + "?gamedata=" + (withGameData ? "true" : "false")));
    http.SetMethod("GET");
    if (!Exchange(http)) {
        SetResult(RESULT_FAILED);
        return;
    }
    // Points the request's own handle at the record, which is kept under the id in the reply's
    // URI.
    if (!readStatReply(parser, *this)) {
        Fail("the reply holds no whole stat");
        return;
    }
    SetResult(RESULT_DONE);
}

// Starts nothing: the code and the count or user ids have to be set before run() reads them.
GetStatListRequest::GetStatListRequest(Token* session) : Request(session) {}

GetStatListRequest::~GetStatListRequest() {
    finish();
}

Stat GetStatListRequest::GetPylonStat(int32_t index) const {
    if (index < 0 || index >= Size())
        return Stat();
    return stats[static_cast<size_t>(index)];
}

void GetStatListRequest::run() {
    // The user ids choose the query: with none it asks for count entries of the stat code,
    // otherwise for the stats of just those users.
    if (userIds.empty())
        RequestForStatCode();
    else
        RequestForUsers();
}

void GetStatListRequest::RequestForStatCode() {
    Fetch(ServiceURL("/stats?game=" + escape(getPylonGameName()) + "&statTypeCode=" +
                     escape(statTypeCode) + "&count=" + std::to_string(count) + "&rank=true"));
}

void GetStatListRequest::RequestForUsers() {
    std::string joined;
    for (std::string const& id : userIds) {
        if (!joined.empty())
            joined += ',';
        // Each id is escaped by itself and the commas are added afterwards, so they stay
        // separators: ids 7 and 9 give "/userlist/7,9/stats".
        joined += escape(id);
    }
    std::string url =
        ServiceURL("/userlist/" + joined + "/stats?game=" + escape(getPylonGameName()) +
                   "&statTypeCode=" + escape(statTypeCode));
    if (token != nullptr)
        url += "&realTime=true";
    Fetch(url);
}

void GetStatListRequest::Fetch(std::string const& url) {
    HTTPRequest http(url);
    http.SetMethod("GET");
    // The session is optional here, and the user id sent is the session's own.
    if (token != nullptr)
        AddSessionHeaders(http, *token.unsafeGetWrappedPointer(), token->GetPylonID());
    if (!Exchange(http)) {
        SetResult(RESULT_FAILED);
        return;
    }
    std::optional<std::vector<Stat>> list = readStatListReply(parser);
    if (!list) {
        Fail("the reply holds no whole stat list");
        return;
    }
    // Replaced only by a whole list; a failed fetch leaves the earlier one.
    stats = std::move(*list);
    SetResult(RESULT_DONE);
}

GetStatListRequestNonThreaded::GetStatListRequestNonThreaded(Token* session, std::string code,
                                                             int32_t entries)
    : GetStatListRequest(session) {
    statTypeCode = std::move(code);
    count = entries;
    // Runs on the caller's thread, so the result is final when the constructor returns.
    // threadRunMethod is not involved and sets no cancel flag for this exchange.
    run();
}

GetStatListRequestNonThreaded::GetStatListRequestNonThreaded(Token* session, std::string code,
                                                             std::vector<std::string> ids)
    : GetStatListRequest(session) {
    statTypeCode = std::move(code);
    // An empty list of ids would make run() take the stat code query instead.
    userIds = std::move(ids);
    run();
}

}  // namespace Pylon
