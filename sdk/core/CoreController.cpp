/*
 * Carries requests from the game to the network and replies back, one step per timer tick.
 * addState has a builder make a record and queue it in requestsQ; Run sends the head through a
 * CoreNetwork exchange, and a record in responseQ is handed by type to the reply handlers. The set
 * networkRequests holds the ids in use, networkObjsDict the newest exchange of each id, and two
 * pending flags hold back the queues. The sending functions work on the global mtxController,
 * which must be set before the timer runs.
 */
#include "sdk/core/CoreController.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/net/HttpTransport.h"
#include "platform/services/FreeSpace.h"
#include "sdk/core/CoreHooks.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/TrackingRequests.h"
#include "sdk/requests/ChainedRequestManager.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

// The destructor clears this only while it still points at the dying controller, so a successor
// that has taken over is left alone.
CoreController* mtxController = nullptr;

std::optional<platform::TimePoint> appStartTime;
std::optional<platform::TimePoint> lastEventsSentTime;
int eventsToPost = 100;
std::string connectionType = "N";
bool bAppMinimized = false;
// Parameters for the next record alone: makeRequestRecord copies "itemIdentifier" from here and
// then empties it, so that nothing leaks into a later request.
platform::Value requestParams = platform::Value::dictionary();
// Overwritten from the record each time a request passes its validity check or a response is
// processed; makeRequestRecord stamps the current value on new records.
int iItemSellId = 0;
int iNetworkState = 0;
// -1 means that no store configuration has been chosen yet; SetIACConfig moves it away from -1
// once and then refuses to change it.
int mIACConfig = -1;
int mTESSELConfig = -1;

namespace {

// The store download types that a store-UI configuration refuses; the other configuration
// refuses none.
constexpr int IAC_DL_STATES[] = {26, 27, 35, 36, 37, 39};

// Records keep most numbers as text, so both forms are read: 8 and "8" give 8. The fallback stands
// for a missing key or another kind of value; text that holds no number gives 0, not the fallback.
int intOf(platform::Value const& record, char const* key, int fallback = 0) {
    platform::Value const* value = record.find(key);
    if (!value)
        return fallback;
    if (int64_t const* number = value->asInteger())
        return static_cast<int>(*number);
    if (std::string const* text = value->asString())
        return std::atoi(text->c_str());
    return fallback;
}

std::string textOf(platform::Value const& record, char const* key) {
    platform::Value const* value = record.find(key);
    return value ? value->toText().value_or(std::string()) : std::string();
}

bool isFlagSet(platform::Value const& record, char const* key) {
    return intOf(record, key) != 0;
}

double secondsSince(platform::TimePoint then, platform::TimePoint now) {
    return std::chrono::duration<double>(now - then).count();
}

// While one of these types is out, Run sends no other request, because later ones may depend on
// what it brings. SendQueuedResponse releases the queue when its reply or error has been handled.
bool isBlockingType(int type) {
    return type == 1 || type == 3 || type == 8;
}

// Absent user info reads as id 0 and so counts as missing, like the placeholder id.
bool hardwareIdMissing() {
    int const id = mtxUserInfo ? mtxUserInfo->m_iHWID : 0;
    return id < 1 || id == CoreController::kHardwareIdPlaceholder;
}

// The text with every occurrence of `from` replaced; nothing when there is none.
std::optional<std::string> replacedAll(std::string const& text, std::string_view from,
                                       std::string_view to) {
    // An empty pattern would match at every position without moving forward, and the loop below
    // would not end.
    if (from.empty())
        return std::nullopt;
    size_t at = text.find(from);
    if (at == std::string::npos)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() + to.size());
    size_t copied = 0;
    // The search goes on in the source text behind the last match, so inserted text is not scanned
    // again and a replacement may contain the pattern. With "a?sellId=0&x" and "sellId=42", "a?"
    // is copied, the new text added, copied becomes 10 and the tail "&x" follows.
    for (; at != std::string::npos; at = text.find(from, copied)) {
        out.append(text, copied, at - copied);
        out.append(to);
        copied = at + from.size();
    }
    out.append(text, copied, std::string::npos);
    return out;
}

// Rewrites the "url" of every waiting record that the rewrite changes; the rewrite answers
// the new URL, or nothing to leave it.
template <typename Rewrite>
void rewriteUrls(std::deque<platform::Value>& queue, Rewrite rewrite) {
    // Records without a text URL are passed over. The rewrite answers a string of its own, so the
    // old URL is no longer needed when set replaces it.
    for (platform::Value& record : queue) {
        platform::Value const* url = record.find("url");
        if (!url || !url->asString())
            continue;
        if (std::optional<std::string> changed = rewrite(*url->asString()))
            record.set("url", std::move(*changed));
    }
}

// The event that tells a caller its cancelled request ended, by the request's type, and the key
// its "-1111" stands under (none: the bare code).
struct CancelEvent {
    int state;
    MTX_EventID event;
    char const* codeKey;
};
// Looked up last in CancelNetworkRequest, after the types with special handling. Type 22 gets the
// bare "-1111", type 17 a dictionary with "errorCode" set to "-1111"; a type found in neither
// place ends without an event.
constexpr CancelEvent CANCEL_EVENTS[] = {
    {1, MTXEvent::TrackingUploadFailed, nullptr},
    {11, MTXEvent::PushTokenFailed, nullptr},
    {17, MTXEvent::FeedsClearFailed, "errorCode"},
    {18, MTXEvent::RegistrationMessagesFailed, "errorCode"},
    {19, MTXEvent::OptionalRegistrationFieldsFailed, "errorCode"},
    {22, MTXEvent::BannerFailed, nullptr},
    {23, MTXEvent::TickersFailed, nullptr},
    {24, MTXEvent::MessageFailed, nullptr},
    {26, MTXEvent::StoreItemsFailed, nullptr},
    {35, MTXEvent::RestoreFailed, "resultCode"},
    {36, MTXEvent::BannersFailed, nullptr},
    {37, MTXEvent::StoreCategoriesFailed, nullptr},
    {38, MTXEvent::BadgeCountsFailed, nullptr},
};

platform::Value cancelledUnder(char const* key) {
    platform::Value payload = platform::Value::dictionary();
    payload.set(key, "-1111");
    return payload;
}

// Whether a type-60 reply succeeded, so that the social-network step it starts will release
// the response queue; any other outcome must not hold the queue.
bool startsSocialStep(platform::Value const& record) {
    if (isFlagSet(record, "error"))
        return false;
    platform::Value const* response = record.find("response");
    if (!response || !response->asString())
        return false;
    std::optional<platform::Value> const reply = platform::parseJson(*response->asString());
    if (!reply)
        return false;
    platform::Value const* code = reply->find("resultCode");
    if (!code)
        return false;
    // The code may come as a number or as text; zero and above count as success, so 0 and "7"
    // start the step and "-5" does not.
    if (int64_t const* number = code->asInteger())
        return *number >= 0;
    if (std::string const* text = code->asString())
        return std::atoi(text->c_str()) >= 0;
    return false;
}

}  // namespace

CoreController::CoreController(platform::RunLoop& loop) : m_loop(loop) {}

CoreController::~CoreController() {
    // The timer's callback holds a bare pointer to this controller, so it must not outlive it.
    if (processTimer)
        m_loop.cancel(processTimer);
    // The exchanges go before the transport they run on.
    networkObjsDict.clear();
    m_replacedExchanges.clear();
    m_transport.reset();
    if (mtxController == this)
        mtxController = nullptr;
}

// Created on first use, so a controller that sends nothing opens no transport. The destructor
// releases it after the exchanges.
platform::HttpTransport& CoreController::transport() {
    if (!m_transport)
        m_transport = std::make_unique<platform::HttpTransport>(m_loop);
    return *m_transport;
}

// Brings the controller back to an empty state: waiting records, queued replies and ids are
// dropped without telling their callers, and the exchanges in networkObjsDict are destroyed. The
// timer is not touched here; StartMTXTimer starts it.
void CoreController::Start() {
    requestsQ.clear();
    responseQ.clear();
    networkRequests.clear();
    networkObjsDict.clear();
    iCurrState = 0;
    iReturnState = 0;
    // getNextRequestId counts up before it answers, so the first id given out is 1.
    iNextRequestId = 0;
    bRequestInPending = false;
    // Keeps the watchdog quiet until a request is marked as awaiting its answer.
    bReceivedResponse = true;
    requestStartTime.reset();
    bProcessStarted = false;
    // Zero stands for too little space: Run then drops its waiting requests instead of sending
    // them, and flushTracking posts nothing.
    mFreeSpace = getFreeSpace();
    bForcePostEventsData = false;
    // Zero switches the start delay off, since flushTracking wants a value above 0, and the
    // interval cannot fire either while lastEventsSentTime is empty. Until these values are set,
    // only a forced post goes out.
    dEventsSendStartTime = 0;
    dTimeIntervalForEventsSending = 0;
    dMaxEventsCache = 0;
    iTotalRestoredItems = 0;
    mSessionStartedTime.reset();
    sdk::trackingHooks().markDatabaseNotCreated();
    appStartTime = now();
    lastEventsSentTime.reset();
    sdk::storeHooks().LoadProductsData();
    if (mtxUserInfo)
        mtxUserInfo->m_ItemsLastUpdatedTime.reset();
}

// A second call while the timer is scheduled changes nothing, so requests are not sent at double
// pace.
void CoreController::StartMTXTimer() {
    if (processTimer && m_loop.isScheduled(processTimer))
        return;
    sdk::PRINT_LOG("Starting MTX Timer");
    processTimer = m_loop.schedule(kTickInterval, true, [this] { Run(); });
}

// Both queues keep their records, and a later StartMTXTimer carries on with them.
void CoreController::StopMTXTimer() {
    if (processTimer && m_loop.isScheduled(processTimer)) {
        sdk::PRINT_LOG("Stopping MTX Timer");
        m_loop.cancel(processTimer);
    }
    processTimer = 0;
    bProcessStarted = false;
}

// The id is reserved by inserting it into networkRequests, and it stays taken until something
// erases it there. A caller that gets -1 can pass it on: addState queues nothing for a negative
// id.
int CoreController::getNextRequestId() {
    // One round over every id at most: with all of them live there is none to give.
    for (unsigned tries = 0; tries <= kMaxRequestId; ++tries) {
        // After kMaxRequestId the count goes on at 0; an id still in use fails the insert below
        // and is skipped.
        if (++iNextRequestId > kMaxRequestId)
            iNextRequestId = 0;
        int const id = static_cast<int>(iNextRequestId);
        if (networkRequests.insert(id).second)
            return id;
    }
    sdk::PRINT_WARNING("No free request id: every one of them is in use");
    return -1;
}

// Leaves the type in iCurrState even when nothing is queued, because the builders' records take
// their "currState" from it. Types outside 1 to 78 end there.
void CoreController::addState(int requestType, int requestId) {
    iCurrState = requestType;
    if (requestType < 1 || requestType > 78)
        return;
    // These types make no request. Type 7 works through iCurrState alone: Run finds it at the end
    // of a tick and cancels the timer.
    if (requestType == 2 || requestType == 7 || requestType == 9 || requestType == 53 ||
        requestType == 71)
        return;
    if (requestId < 0) {
        sdk::PRINT_LOG("Request type %d has no request id: nothing queued", requestType);
        return;
    }
    // Without a hardware id, a type-8 request goes in first under the same id, unless one already
    // waits. As type 8 blocks the queue, the real request leaves only after its reply. Type 8
    // itself is left out to avoid asking twice, and type 13 goes without it.
    if (requestType != 8 && requestType != 13 && !isHWIDReqInQ() && hardwareIdMissing()) {
        // The record copies iCurrState, so the state must read 8 while that request is built and
        // return to the caller's type before the next one.
        iCurrState = 8;
        sdk::requestBuilder().PrepareAndQueueRequest(8, requestId);
        iCurrState = requestType;
    }
    sdk::requestBuilder().PrepareAndQueueRequest(requestType, requestId);
}

// With no user id and no type-3 request waiting, only type 3 is queued and the wanted type travels
// along as its "returnState". If a type 3 already waits, the wanted request lines up behind it,
// and replaceQKUIdInPendingRequests can fill in its URL once the id is known.
void CoreController::addStateNeedingUserId(int requestType, int requestId) {
    bool const haveUserId = mtxUserInfo && !mtxUserInfo->m_QKUID.empty();
    if (!haveUserId && !isUIDReqInQ()) {
        iReturnState = requestType;
        addState(3, requestId);
        return;
    }
    addState(requestType, requestId);
}

// Besides its arguments the record takes in iCurrState, iReturnState, iItemSellId and
// requestParams as they stand now, so these must be set before the call. Numbers are stored as
// text, which intOf reads back.
platform::Value CoreController::makeRequestRecord(int requestId, std::string url,
                                                  std::string method,
                                                  platform::Value::Dictionary headers,
                                                  std::optional<std::string> postData) {
    platform::Value record = platform::Value::dictionary();
    record.set("url", std::move(url));
    record.set("currState", IntToNSString(iCurrState));
    record.set("returnState", IntToNSString(iReturnState));
    // Module 0 marks the core's own requests; isHWIDReqInQ and isUIDReqInQ count only those with
    // an id below 1.
    record.set("moduleId", "0");
    record.set("moduleState", "0");
    record.set("sellId", IntToNSString(iItemSellId));
    record.set("requestId", IntToNSString(requestId));
    // The type's own headers first; the common ones follow, and the JSON content type
    // replaces whatever the type set.
    platform::Value allHeaders = platform::Value::dictionary();
    // Names are compared without regard to case, so a "content-type" from the builder cannot stay
    // beside the common one.
    for (auto& [name, value] : headers) {
        if (strcasecmp(name.c_str(), "Content-Type") != 0)
            allHeaders.set(name, std::move(value));
    }
    // The sell id and user id headers are left out while they are unknown, not sent as zero or
    // empty. They are fixed at this moment: the later rewrites touch only URLs.
    if (mtxUserInfo && mtxUserInfo->m_iAppSellId > 0)
        allHeaders.set("QK-SELL-ID", IntToNSString(mtxUserInfo->m_iAppSellId));
    if (mtxUserInfo && !mtxUserInfo->m_QKUID.empty())
        allHeaders.set("QKM-USER-ID", mtxUserInfo->m_QKUID);
    allHeaders.set("Content-Type", "application/json");
    allHeaders.set("Accept-Encoding", "gzip");
    record.set("requestHeaders", std::move(allHeaders));
    if (method.empty())
        method = "GET";
    if (platform::Value const* item = requestParams.find("itemIdentifier"))
        record.set("itemIdentifier", *item);
    // A body given with any other method does not reach the record.
    if (method == "POST" && postData) {
        record.set("postData", platform::Value::Bytes(postData->begin(), postData->end()));
    }
    record.set("requestType", std::move(method));
    requestParams = platform::Value::dictionary();
    return record;
}

// Empties the parameters again, so that a record built without makeRequestRecord also uses them
// up.
void CoreController::queueRequestRecord(platform::Value record) {
    requestsQ.push_back(std::move(record));
    requestParams = platform::Value::dictionary();
}

// Only waiting records count: Run takes a record out of the queue before sending it.
bool CoreController::isHWIDReqInQ() const {
    return std::any_of(requestsQ.begin(), requestsQ.end(), [](platform::Value const& record) {
        return intOf(record, "moduleId") < 1 && intOf(record, "currState") == 8;
    });
}

bool CoreController::isUIDReqInQ() const {
    return std::any_of(requestsQ.begin(), requestsQ.end(), [](platform::Value const& record) {
        return intOf(record, "moduleId") < 1 && intOf(record, "currState") == 3;
    });
}

// Walks from the back, so that an erase shifts only records already looked at.
void CoreController::removeHWIDReqInQ() {
    for (size_t i = requestsQ.size(); i-- > 0;) {
        if (intOf(requestsQ[i], "moduleId") < 1 && intOf(requestsQ[i], "currState") == 8)
            requestsQ.erase(requestsQ.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Takes out every record under the id, since a request and the type-8 request put before it share
// one. A record without an id reads as -1 and so does not match id 0.
void CoreController::removeRequestFromQ(int requestId) {
    for (size_t i = requestsQ.size(); i-- > 0;) {
        if (intOf(requestsQ[i], "requestId", -1) == requestId)
            requestsQ.erase(requestsQ.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool CoreController::hasWaitingRecord(int requestId) const {
    return std::any_of(requestsQ.begin(), requestsQ.end(), [requestId](platform::Value const& r) {
        return intOf(r, "requestId", -1) == requestId;
    });
}

// Changes only waiting URLs that contain the marker, so requests for other services on the same
// base keep it. Requests already sent are not affected.
void CoreController::replaceServerURLInPendingRequests(std::string const& oldBase,
                                                       std::string const& newBase,
                                                       std::string const& marker) {
    if (oldBase == newBase)
        return;
    rewriteUrls(requestsQ, [&](std::string const& url) -> std::optional<std::string> {
        if (url.find(marker) == std::string::npos)
            return std::nullopt;
        return replacedAll(url, oldBase, newBase);
    });
}

// Two passes are needed because the match is case-sensitive: "sellId=0" does not occur inside
// "masterSellId=0". With sell id 42, "sellId=0&masterSellId=0" becomes
// "sellId=42&masterSellId=42".
void CoreController::replaceAppSellIdInPendingRequests() {
    std::string const sellId = IntToNSString(mtxUserInfo ? mtxUserInfo->m_iAppSellId : 0);
    std::string const sell = "sellId=" + sellId;
    std::string const master = "masterSellId=" + sellId;
    rewriteUrls(requestsQ, [&](std::string const& url) -> std::optional<std::string> {
        std::optional<std::string> first = replacedAll(url, "sellId=0", sell);
        // The second pass works on the result of the first, if there is one; otherwise the first
        // change would be lost.
        std::optional<std::string> second =
            replacedAll(first ? *first : url, "masterSellId=0", master);
        return second ? std::move(second) : std::move(first);
    });
}

// A user id unknown at build time may stand in the URL as "(null)" or as 0; the second form is
// tried only when the first is absent.
void CoreController::replaceQKUIdInPendingRequests() {
    std::string const uid = "uid=" + (mtxUserInfo ? mtxUserInfo->m_QKUID : std::string());
    rewriteUrls(requestsQ, [&](std::string const& url) -> std::optional<std::string> {
        if (std::optional<std::string> replaced = replacedAll(url, "uid=(null)", uid))
            return replaced;
        return replacedAll(url, "uid=0", uid);
    });
}

// The first placeholder found, in the order listed, is the one replaced. With hardware id 512,
// "hwId=-1" becomes "hwId=512"; a URL with a real id stays as it is.
void CoreController::replaceHWIdInPendingRequests() {
    std::string const hwId = "hwId=" + IntToNSString(mtxUserInfo ? mtxUserInfo->m_iHWID : 0);
    rewriteUrls(requestsQ, [&](std::string const& url) -> std::optional<std::string> {
        for (char const* placeholder : {"hwId=-1", "hwId=9879", "hwId=0"}) {
            if (url.find(placeholder) != std::string::npos)
                return replacedAll(url, placeholder, hwId);
        }
        return std::nullopt;
    });
}

// One tick sends at most one request and hands out at most one response, then looks at tracking
// and the watchdog. While the application is minimised the queues simply wait.
void CoreController::Run() {
    bProcessStarted = true;
    if (bAppMinimized)
        return;
    if (!bRequestInPending && !requestsQ.empty()) {
        if (mFreeSpace == 0) {
            dropQueueForMissingSpace();
            return;
        }
        // The head leaves the queue before it is sent, because the work that follows may add or
        // remove records and would invalidate a reference into the queue. The response below is
        // taken out first for the same reason.
        platform::Value const head = std::move(requestsQ.front());
        requestsQ.pop_front();
        SendQueuedRequest(head);
    }
    // Comes after the request step, so a type-12 request, answered on the spot, can be handed to
    // its handler in the same tick.
    if (!bResponseInPending && !responseQ.empty()) {
        platform::Value const head = std::move(responseQ.front());
        responseQ.pop_front();
        SendQueuedResponse(head);
    }
    flushTracking();
    watchdog();
    // Reached by addState(7), provided no request sent in this tick has put its own state over it.
    if (iCurrState == 7) {
        sdk::PRINT_LOG("Stopping");
        if (processTimer)
            m_loop.cancel(processTimer);
        processTimer = 0;
    }
}

void CoreController::dropQueueForMissingSpace() {
    // Every caller whose request is dropped hears of it once, under the id it holds: a chain's
    // sub-request is reported to the outermost chain, whose own completion then stays silent.
    ChainedRequestManager* const chains = ChainedRequestManager::getInstance();
    std::vector<int> callers;
    std::vector<int> chainCallers;
    // The queue is emptied before any caller is told, so a request queued by an event's receiver
    // is not dropped with the old ones.
    std::deque<platform::Value> dropped = std::move(requestsQ);
    requestsQ.clear();
    for (platform::Value const& record : dropped) {
        int const id = intOf(record, "requestId", -1);
        // If chain 5 has children 8 and 9 waiting beside a plain request 12, the callers are 5 and
        // 12: two events for three records.
        int const parent = chains->getParentRequestIdOfChildRequestId(id);
        int const caller = parent >= 0 ? parent : id;
        if (std::find(callers.begin(), callers.end(), caller) == callers.end()) {
            callers.push_back(caller);
            if (parent >= 0)
                chainCallers.push_back(caller);
        }
        networkRequests.erase(id);
    }
    for (int chain : chainCallers) {
        chains->suppressCompletionOf(chain);
        networkRequests.erase(chain);
    }
    // Events go out last, when the ids are free and the chains silenced, so a receiver that starts
    // something new meets no leftovers.
    for (int caller : callers)
        MTX_Events_Send(MTXEvent::OperationImpossible, caller, platform::Value("-8888"));
}

// Posts usage events when forced, once after the start delay, or whenever the interval has passed
// since the last flush. With a delay of 30 and an interval of 60 seconds, the first flush comes
// just after 30 seconds and the next about 60 later. An interval of -1 turns the repeats off.
void CoreController::flushTracking() {
    platform::TimePoint const time = now();
    bool const due = bForcePostEventsData ||
                     (dEventsSendStartTime > 0 && appStartTime &&
                      secondsSince(*appStartTime, time) > dEventsSendStartTime) ||
                     (dTimeIntervalForEventsSending != -1 && lastEventsSentTime &&
                      secondsSince(*lastEventsSentTime, time) > dTimeIntervalForEventsSending);
    if (!due)
        return;
    if (mtxUserInfo) {
        // Events cached in memory are handed over before GetCount is asked, so that they count for
        // this post. The cache is then emptied, or the next flush would insert them again.
        platform::Value::Dictionary const* cached = mtxUserInfo->m_TrackingData.asDictionary();
        if (cached && !cached->empty()) {
            sdk::trackingHooks().InsertEvents(mtxUserInfo->m_TrackingData);
            mtxUserInfo->m_TrackingData = platform::Value::dictionary();
            mtxUserInfo->m_EventsCounter = platform::Value::dictionary();
        }
    }
    bool const forced = bForcePostEventsData;
    // A forced post keeps the batch size already set; otherwise it is 200 on connection types "W"
    // and "G" and 100 on the rest.
    if (!forced)
        eventsToPost = (connectionType == "W" || connectionType == "G") ? 200 : 100;
    bForcePostEventsData = false;
    // -1 makes the start delay a one-time trigger; from here on lastEventsSentTime drives the
    // interval, even if there was nothing to post.
    dEventsSendStartTime = -1;
    lastEventsSentTime = time;
    // A forced post runs under its asker's id, so that the outcome reaches it; a regular one uses
    // id 0.
    if (sdk::trackingHooks().GetCount() >= 1 && mFreeSpace != 0)
        addState(1, forced ? forcedPostRequestId : 0);
}

// Acts only in state 0 or 2, the latter being what SendQueuedRequest leaves behind. Setting
// bReceivedResponse makes it report a silent request once, not on each tick; the event carries id
// 0 because it belongs to no particular caller.
void CoreController::watchdog() {
    if (iCurrState != 0 && iCurrState != 2)
        return;
    if (bReceivedResponse || !requestStartTime || now() - *requestStartTime <= kWatchdog)
        return;
    bReceivedResponse = true;
    MTX_Events_Send(MTXEvent::GenericFailure, 0, platform::Value());
}

void CoreController::keepExchange(int requestId, std::unique_ptr<CoreNetwork> exchange) {
    // Finished exchanges that an id's newer one replaced are dropped here.
    std::erase_if(m_replacedExchanges, [](auto const& kept) { return !kept->isConnected(); });
    auto const found = networkObjsDict.find(requestId);
    if (found != networkObjsDict.end() && found->second->isConnected()) {
        // Still running: its reply must still arrive.
        m_replacedExchanges.push_back(std::move(found->second));
    }
    // The newest exchange holds the id's place, so a cancel reaches that one. An earlier exchange
    // that has finished is destroyed by this assignment.
    networkObjsDict[requestId] = std::move(exchange);
}

// Puts the record's own states back into the controller, since other requests may have changed
// them while it waited. A type that the store configuration refuses ends the process.
bool SendQueuedRequest(platform::Value const& record) {
    CoreController& controller = *mtxController;
    controller.iCurrState = intOf(record, "currState");
    controller.iReturnState = intOf(record, "returnState");
    int const requestId = intOf(record, "requestId", -1);
    int const type = controller.iCurrState;
    if (!IsValidRequest(requestId, type)) {
        sdk::PRINT_LOG(
            "************ This request is not supported in the current TQMS configuration! "
            "************");
        // The embedding application asked for what its configuration refuses.
        std::abort();
    }
    iItemSellId = intOf(record, "sellId");
    // An aborted restore is dropped here without an exchange or an event.
    if (type == 35 && sdk::storeHooks().isRestoreAborted())
        return true;
    // Type 12 needs no network: an empty reply is queued at once, so its handler runs through the
    // usual response path.
    if (type == 12) {
        platform::Value reply = platform::Value::dictionary();
        reply.set("state", "12");
        reply.set("requestId", IntToNSString(requestId));
        reply.set("response", platform::Value::Bytes());
        controller.responseQ.push_back(std::move(reply));
        return true;
    }
    iNetworkState = type;
    if (isBlockingType(type))
        controller.bRequestInPending = true;
    auto exchange = std::make_unique<CoreNetwork>();
    exchange->resumingDownload = false;
    exchange->startingByteIdx = 0;
    exchange->networkState = type;
    exchange->moduleId = intOf(record, "moduleId");
    exchange->moduleState = intOf(record, "moduleState");
    exchange->requestId = requestId;
    if (platform::Value const* item = record.find("itemIdentifier"))
        exchange->itemIdentifier = item->toText();
    exchange->itemSellId = iItemSellId;
    sdk::PRINT_LOG("sendRequest::Request Id: %d", requestId);

    // The exchange lives on the heap, so this reference stays good when ownership moves into the
    // controller. It is stored before sending so that a reply or a cancel can find it under its
    // id.
    CoreNetwork& sending = *exchange;
    controller.keepExchange(requestId, std::move(exchange));
    std::string const url = textOf(record, "url");
    std::string const method = textOf(record, "requestType");
    platform::Value const* headerValue = record.find("requestHeaders");
    platform::Value const headers = headerValue ? *headerValue : platform::Value::dictionary();
    if (method == "POST") {
        platform::Value const* body = record.find("postData");
        platform::Value::Bytes bytes;
        if (body && body->asData())
            bytes = *body->asData();
        else if (body && body->asString())
            bytes.assign(body->asString()->begin(), body->asString()->end());
        sending.NetworkingURLPostRequest(url, bytes, headers);
    } else if (method == "PUT" || method == "DELETE") {
        sending.NetworkingURLRequest(url, headers, method);
    } else {
        DownloadState& shared = downloadState();
        // A type-13 download continues what is cached for the same sell id; another sell id
        // discards the cache and starts at 0. With 5000 bytes cached of a 20000-byte pack, the
        // range is 5000 to 19999, the end being inclusive.
        if (type == 13 && !shared.downloadingAsset) {
            int64_t const pack = sdk::storeHooks().packSizeOf(iItemSellId);
            if (iItemSellId == shared.m_iDSellId) {
                if (!shared.dCachedData)
                    shared.dCachedData.emplace();
                sending.resumingDownload = true;
                sending.startingByteIdx = static_cast<int>(shared.dCachedData->size());
            } else {
                shared.dCachedData.reset();
                shared.m_iDSellId = iItemSellId;
                sending.startingByteIdx = 0;
            }
            sending.endingByteIdx = pack - 1;
        }
        sending.NetworkingURLRequest(url, headers, "GET");
    }
    // State 2 means that a request has been sent, and lets the watchdog look after it.
    controller.iCurrState = 2;
    return true;
}

// Hands one reply to the handler for errors, downloads or ordinary answers, in that order of
// precedence, and only then releases the queues and the id. Handlers therefore still find the id
// in use while they run.
bool SendQueuedResponse(platform::Value const& record) {
    CoreController& controller = *mtxController;
    // Raised before the handler runs, so that a Run entered from inside it does not start on the
    // next response.
    controller.bResponseInPending = true;
    iItemSellId = intOf(record, "itemSellId");
    int const state = intOf(record, "state");
    int const requestId = intOf(record, "requestId", -1);
    int const moduleId = intOf(record, "moduleId");
    int const moduleState = intOf(record, "moduleState");
    std::string const item = textOf(record, "itemIdentifier");
    sdk::PRINT_LOG("*************************Processing Response: Begin********************");
    sdk::PRINT_LOG("REQUEST ID: %d", requestId);
    if (isFlagSet(record, "error")) {
        sdk::replyHandlers().NetworkHandler_ErrorCallBack(state, requestId, moduleId, moduleState);
    } else if (isFlagSet(record, "download")) {
        platform::Value const* response = record.find("response");
        // Gives the reference below something lasting to refer to when the record has no bytes.
        static platform::Value::Bytes const none;
        platform::Value::Bytes const& bytes =
            response && response->asData() ? *response->asData() : none;
        sdk::replyHandlers().NetworkHandler_DownloadCallBack(state, bytes, requestId, moduleId,
                                                             moduleState, item);
    } else {
        platform::Value const* response = record.find("response");
        // Stays without a value when the record has no body, so the handler can tell that from an
        // empty answer.
        std::optional<std::string> text;
        if (response && response->asString())
            text = *response->asString();
        else if (response && response->asData())
            text = std::string(response->asData()->begin(), response->asData()->end());
        sdk::replyHandlers().NetworkHandler_CallBack(state, text, requestId, moduleId, moduleState,
                                                     item);
    }
    // After a type-60 reply the social-network step it starts releases the queue; a reply
    // that starts no step must not hold it for ever.
    if (state != 60 || !startsSocialStep(record))
        controller.bResponseInPending = false;
    // Stands after all three branches, so a failed blocking request frees the queue as well.
    if (isBlockingType(state))
        controller.bRequestInPending = false;
    // An id whose request still waits (the request behind a director or user-id request
    // under the same id) stays live, so that it is not handed out twice.
    // An exchange still running under the id is a newer one than the one that answered.
    auto const exchange = controller.networkObjsDict.find(requestId);
    bool const stillRunning =
        exchange != controller.networkObjsDict.end() && exchange->second->isConnected();
    if (!stillRunning && exchange != controller.networkObjsDict.end())
        controller.networkObjsDict.erase(exchange);
    // If types 8 and 26 share id 5, the reply to type 8 finds type 26 still waiting and keeps 5
    // taken; the reply to type 26 then frees it.
    if (!controller.hasWaitingRecord(requestId) && !stillRunning)
        controller.networkRequests.erase(requestId);
    sdk::PRINT_LOG("*************************Processing Response: End********************");
    return true;
}

// Stops the exchange under the id, or passes the id to the chains when there is none, then clears
// every trace of it. The caller is told by an event that depends on the request's type; a record
// that was only waiting is removed without one here.
void CancelNetworkRequest(int requestId) {
    if (!mtxController)
        return;
    CoreController& controller = *mtxController;
    auto const found = controller.networkObjsDict.find(requestId);
    if (found != controller.networkObjsDict.end()) {
        // Taken out of the table before the events go out, so a receiver that cancels the same id
        // again finds no exchange. The local owner keeps it alive while its state is still read.
        std::unique_ptr<CoreNetwork> exchange = std::move(found->second);
        controller.networkObjsDict.erase(found);
        exchange->CancelRequest();
        int const state = exchange->networkState;
        if (state == 1) {
            // A cancelled usage post is a failed one: its rows wait for the next post, and a
            // forced post is over once its asker hears of the failure below.
            sdk::TrackingPostFailed();
            sdk::trackingHooks().clearForcedPosting();
        }
        platform::Value const cancelled("-1111");
        sdk::SocialSessionRecord& social = sdk::socialSessionRecord();
        if (state >= 54 && state <= 70) {
            // Types 54 to 70 report through the chained-request sender with one common failure
            // event.
            MTX_Events_Send_By_CRManager(MTXEvent::LeaderboardServiceFailed, requestId, cancelled);
        } else if (state == 8) {
            // A type-8 request may be running on behalf of the social login. Only the step that is
            // awaited hears of the cancel, the login button before the login itself, and its flag
            // is cleared first so that it is told once.
            if (social.isLoginButtonAwaited()) {
                social.clearLoginButtonAwaited();
                MTX_Events_Send(MTXEvent::SocialLoginButtonUnavailable, requestId, cancelled);
            } else if (social.isLoginAwaited()) {
                social.clearLoginAwaited();
                MTX_Events_Send(
                    MTXEvent::SocialLoginFailed, requestId,
                    CreateStandardErrorDictionary("Facebook Connection Error", std::nullopt,
                                                  "-1003", std::nullopt, std::nullopt));
            }
        } else if (state == 13 || state == 29) {
            // Type 13 also names the sell id of the item, so that the receiver knows which
            // download ended.
            platform::Value payload = cancelledUnder("resultCode");
            if (state == 13)
                payload.set("itemSellId", IntToNSString(exchange->itemSellId));
            MTX_Events_Send(downloadState().downloadingAsset ? MTXEvent::AssetDownloadFailed
                                                             : MTXEvent::ItemDownloadFailed,
                            requestId, payload);
        } else {
            for (CancelEvent const& entry : CANCEL_EVENTS) {
                if (entry.state == state) {
                    MTX_Events_Send(entry.event, requestId,
                                    entry.codeKey ? cancelledUnder(entry.codeKey) : cancelled);
                    break;
                }
            }
        }
    } else {
        CancelNetworkChainedRequests(requestId);
    }
    // The events above run the receivers' code, which may have destroyed the controller, so the
    // pointer is tested again and the earlier reference is not used.
    if (!mtxController)
        return;
    mtxController->networkObjsDict.erase(requestId);
    mtxController->networkRequests.erase(requestId);
    // A record still waiting to be sent would go out for a caller that has gone (or under an
    // id given out again) and hold up every request queued behind it: it goes too.
    mtxController->removeRequestFromQ(requestId);
    sdk::StoreHooks& store = sdk::storeHooks();
    // The observer is touched only if it works for this very id; another purchase goes on.
    if (store.hasPurchaseObserver() && store.purchaseObserverRequestId() == requestId)
        store.setPurchaseObserverStates(2, 2);
}

void MTX_CancelAllRequests() {
    if (!mtxController)
        return;
    CoreController& controller = *mtxController;
    int const autoLogin = sdk::signInHooks().runningAutoLoginRequestId();
    // A copy is needed because each cancel erases ids from the set. Sorting makes callers hear of
    // their cancels in ascending id order, which the unsorted set may not give.
    std::vector<int> ids(controller.networkRequests.begin(), controller.networkRequests.end());
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
        // A running automatic sign-in is not cancelled with the rest.
        if (id != autoLogin)
            CancelNetworkRequest(id);
    }
    controller.requestsQ.clear();
    controller.networkRequests.clear();
    // Lowered by hand, since a cancelled blocking request may bring no reply to do it, and Run
    // would then send nothing more.
    controller.bRequestInPending = false;
    controller.iReturnState = 0;
    int const socialLogin = sdk::socialSessionRecord().loginRequestId();
    // The social login's id goes back into the emptied set, so that getNextRequestId does not give
    // it to someone else.
    if (socialLogin >= 0)
        controller.networkRequests.insert(socialLogin);
    sdk::StoreHooks& store = sdk::storeHooks();
    if (store.hasPurchaseObserver())
        store.setPurchaseObserverStates(2, 2);
}

void CancelNetworkChainedRequests(int requestId) {
    ChainedRequestManager::getInstance()->cancelChainedRequest(requestId);
}

// Frees the id alone: a waiting record or a running exchange under it stays. To stop the work as
// well, use CancelNetworkRequest.
void RemoveRequestFromController(int requestId) {
    if (!mtxController)
        return;
    if (sdk::IsDebugEnabled() && mtxController->networkRequests.count(requestId) == 0)
        sdk::PRINT_LOG("Attempt to remove non-existent requestId %d from controller!", requestId);
    mtxController->networkRequests.erase(requestId);
}

bool IsValidRequest(int requestId, int requestType) {
    if (IsItSBRequest(requestId))
        return true;
    bool const storeDownload = std::find(std::begin(IAC_DL_STATES), std::end(IAC_DL_STATES),
                                         requestType) != std::end(IAC_DL_STATES);
    // The first store download made before any choice settles on configuration 0, so a later
    // SetIACConfig(1) is refused.
    if (mIACConfig == -1 && storeDownload)
        SetIACConfig(0);
    // Configuration 1 refuses the types in IAC_DL_STATES, 26 for example; SendQueuedRequest aborts
    // on that answer, so the configuration must be chosen to fit the requests made.
    if (mIACConfig == 1 && storeDownload)
        return false;
    return true;
}

// The first choice holds for the rest of the run. Choosing the same value again answers true;
// after 0, a 1 only logs a warning and answers false.
bool SetIACConfig(int configuration) {
    if (mIACConfig == -1 || mIACConfig == configuration) {
        mIACConfig = configuration;
        return true;
    }
    sdk::PRINT_WARNING(
        "Warning!!!!!!Game can set and use only one IAC configuration either DL or UI.");
    return false;
}

// Anything under the minimum is reported as 0, so that callers need only test for zero; exactly
// the minimum still counts as enough.
uint64_t getFreeSpace() {
    uint64_t const bytes = platform::freeSpaceBytes(platform::folders().documents);
    return bytes < CoreController::kMinimumFreeSpace ? 0 : bytes;
}

// A value that cannot be written as JSON gives an empty body, which a caller cannot tell from an
// error in any other way.
platform::Value::Bytes MTX_DictionaryToPostData(platform::Value const& dictionary) {
    std::optional<std::string> const text = platform::writeJson(dictionary);
    if (!text)
        return {};
    return platform::Value::Bytes(text->begin(), text->end());
}

std::string IntToNSString(int value) {
    return std::to_string(value);
}
