// The spine of the in-app SDK: hands out request ids, keeps the request queue and the
// response queue, and on a 1/6-second tick of the main run loop sends one request through a
// network exchange and hands one reply to the reply handlers. Puts the director and user-id
// requests in front of requests that need them, re-points waiting requests, cancels them,
// starts tracking uploads and watches for lost answers. Main thread only.
#pragma once

#include "platform/app/RunLoop.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class CoreNetwork;

namespace platform {
class HttpTransport;
}

class CoreController {
public:
    static constexpr platform::Microseconds kTickInterval{166'667};
    // A request whose exchange has not answered in this long is reported lost.
    static constexpr platform::Microseconds kWatchdog{40'000'000};
    static constexpr uint64_t kMinimumFreeSpace = 5'242'880;
    static constexpr int kHardwareIdPlaceholder = 9879;
    static constexpr unsigned kMaxRequestId = 9999;

    // The tick and the exchanges run on this loop (the main one) and its clock.
    explicit CoreController(platform::RunLoop& loop);
    ~CoreController();
    CoreController(CoreController const&) = delete;
    CoreController& operator=(CoreController const&) = delete;

    void Start();
    void StartTimer() { StartMTXTimer(); }
    void StartMTXTimer();
    void StopMTXTimer();

    // A new live id; -1 when all 10,000 ids are live.
    int getNextRequestId();
    // Queues a request of the type under the id (the director first when the hardware id
    // is missing); -1 ids and the types that queue nothing change only the current state.
    void addState(int requestType, int requestId);
    // The same for a type that needs the backend user id: without one, the user-id request
    // goes first under the id and the type follows its reply.
    void addStateNeedingUserId(int requestType, int requestId);
    // One tick.
    void Run();

    bool isHWIDReqInQ() const;
    bool isUIDReqInQ() const;
    void removeHWIDReqInQ();
    void removeRequestFromQ(int requestId);

    void replaceServerURLInPendingRequests(std::string const& oldBase, std::string const& newBase,
                                           std::string const& marker);
    void replaceAppSellIdInPendingRequests();
    void replaceQKUIdInPendingRequests();
    void replaceHWIdInPendingRequests();

    // A request record of the current state under the id with the common keys and headers;
    // the request builder adds its own headers and body. Empties requestParams.
    platform::Value makeRequestRecord(int requestId, std::string url, std::string method,
                                      platform::Value::Dictionary headers,
                                      std::optional<std::string> postData);
    void queueRequestRecord(platform::Value record);
    // A record of the id waits in the request queue.
    bool hasWaitingRecord(int requestId) const;
    // Keeps the exchange of a request being sent under its id.
    void keepExchange(int requestId, std::unique_ptr<CoreNetwork> exchange);

    static std::string stringURLEncode(std::string const& text);
    static std::string stringURLEncode(std::string const& text, std::string const& ignoreChars);
    static std::string stringURLDecode(std::string const& text);
    static platform::Value::Bytes base64DataFromString(std::optional<std::string> const& text);
    // Mobile country and network codes of the cellular provider; none on this platform.
    static std::string getCarrierName();
    static std::string getCarrierName(std::optional<std::string> countryCode,
                                      std::optional<std::string> networkCode,
                                      std::string const& carrierName);

    platform::RunLoop& loop() const { return m_loop; }
    platform::TimePoint now() const { return m_loop.clock().now(); }
    platform::HttpTransport& transport();

    std::deque<platform::Value> requestsQ;
    std::deque<platform::Value> responseQ;
    std::unordered_set<int> networkRequests;
    std::map<int, std::unique_ptr<CoreNetwork>> networkObjsDict;
    int iCurrState = 0;
    int iReturnState = 0;
    unsigned iNextRequestId = 0;
    bool bRequestInPending = false;
    bool bResponseInPending = false;
    bool bReceivedResponse = true;
    std::optional<platform::TimePoint> requestStartTime;
    platform::RunLoop::TimerId processTimer = 0;
    bool bProcessStarted = false;
    uint64_t mFreeSpace = 0;
    bool bForcePostEventsData = false;
    // The request id the asker of a forced post holds: the post's end is reported under it.
    int forcedPostRequestId = 0;
    double dEventsSendStartTime = 0;
    double dTimeIntervalForEventsSending = 0;
    double dMaxEventsCache = 0;
    int iTotalRestoredItems = 0;
    std::optional<platform::TimePoint> mSessionStartedTime;

private:
    void queueRequest(int requestType, int requestId);
    void sendStep();
    void dropQueueForMissingSpace();
    void flushTracking();
    void watchdog();

    platform::RunLoop& m_loop;
    std::unique_ptr<platform::HttpTransport> m_transport;
    // Exchanges still running whose id a newer exchange took over in networkObjsDict.
    std::vector<std::unique_ptr<CoreNetwork>> m_replacedExchanges;
};

// The controller; null before the SDK starts.
extern CoreController* mtxController;

// Globals of the controller.
extern std::optional<platform::TimePoint> appStartTime;
extern std::optional<platform::TimePoint> lastEventsSentTime;
extern int eventsToPost;
extern std::string connectionType;
extern bool bAppMinimized;
// Extra parameters a caller leaves for the next queued request; every queued request empties it.
extern platform::Value requestParams;
extern int iItemSellId;
extern int iNetworkState;
extern int mIACConfig;
extern int mTESSELConfig;

bool SendQueuedRequest(platform::Value const& record);
bool SendQueuedResponse(platform::Value const& record);
void CancelNetworkRequest(int requestId);
void MTX_CancelAllRequests();
void CancelNetworkChainedRequests(int requestId);
void RemoveRequestFromController(int requestId);
bool IsValidRequest(int requestId, int requestType);
bool SetIACConfig(int configuration);
// Free bytes on the documents volume; 0 when fewer than 5 MiB.
uint64_t getFreeSpace();
// The dictionary as UTF-8 JSON; the empty text when it cannot be written.
platform::Value::Bytes MTX_DictionaryToPostData(platform::Value const& dictionary);
std::string IntToNSString(int value);
