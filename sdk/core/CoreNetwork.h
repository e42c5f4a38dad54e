// One SDK request over HTTP on the main run loop's transport: adds the version parameters to
// the SDK's own URLs, sends with a 40-second time-out, collects the reply and appends a
// response record to the controller's response queue. Store item downloads resume after a
// broken connection with byte ranges. It never parses replies nor sends events.
#pragma once

#include "platform/app/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpExchange.h"
#include "platform/net/HttpTransport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The current base addresses of the SDK's servers; the start-up and the director's reply
// set them (sdk/core/CoreServers.h). The version parameters go only to the first seven.
struct ServerBases {
    std::string product;
    std::string drm;
    std::string m2u;
    std::string tracking;
    std::string user;
    std::string leaderboard;
    std::string director;
    std::string cipgl;
    std::string asset;
};
ServerBases& currentServerBases();

// Download state shared by every exchange and the store.
struct DownloadState {
    // The bytes of a store item kept across attempts; none when nothing is kept.
    std::optional<platform::Value::Bytes> dCachedData;
    // Bytes received so far by the running exchange (the store's progress).
    int64_t downloadedBytesSize = 0;
    // The sell id whose bytes dCachedData holds.
    int m_iDSellId = 0;
    // An asset rather than a store item is being downloaded.
    bool downloadingAsset = false;
};
DownloadState& downloadState();

class CoreNetwork {
public:
    static constexpr long kTimeoutMs = 40'000;
    // Ordinary replies larger than this end as errors.
    static constexpr size_t kMaxReplyBytes = size_t{8} << 20;
    // A download whose product gives no pack size.
    static constexpr size_t kMaxDownloadBytes = size_t{256} << 20;
    static constexpr int kMaxDownloadRetries = 5;

    CoreNetwork();
    ~CoreNetwork();
    CoreNetwork(CoreNetwork const&) = delete;
    CoreNetwork& operator=(CoreNetwork const&) = delete;

    bool NetworkingURLPostRequest(std::string const& url, platform::Value::Bytes const& body,
                                  platform::Value const& headers);
    bool NetworkingURLRequest(std::string const& url, platform::Value const& headers,
                              std::string const& method);
    static std::string addAppVersionToURL(std::string const& url);

    // A reply body as the reply handlers get it: strict UTF-8 without leading and trailing
    // white space and line breaks; nothing when the body is not UTF-8.
    static std::optional<std::string> replyText(std::string_view body);
    // "bytes first-last/total" (total may be "*"); nothing when malformed.
    struct ContentRange {
        int64_t first = 0;
        int64_t last = 0;
        std::optional<int64_t> total;
    };
    static std::optional<ContentRange> parseContentRange(std::string_view text);
    void CancelRequest();

    // The connection's reports.
    void didReceiveResponse(long status, std::string const& contentType,
                            std::string const& contentRange);
    void didReceiveData(std::string_view bytes);
    void connectionDidFinishLoading();
    void didFailWithError(platform::HttpFailure const& failure);
    void handleConnectionErrorWithDescription(std::optional<std::string> const& description,
                                              std::optional<std::string> const& domain,
                                              std::optional<std::string> const& failure);

    int startingByteIdx = 0;
    int64_t endingByteIdx = 0;
    bool resumingDownload = false;
    int noofAttempts = 0;
    int networkState = 0;
    int requestId = 0;
    int itemSellId = 0;
    int moduleId = 0;
    int moduleState = 0;
    std::optional<std::string> itemIdentifier;

    bool isConnected() const { return theConnection != 0; }

private:
    bool send(std::string const& url, std::string const& method, platform::Value const& headers,
              platform::Value::Bytes const* body);
    bool isDownloadableType() const;
    bool isDownload() const;
    platform::Value baseRecord() const;
    void releaseConnection();
    // A resumed reply that does not continue the kept bytes: drop them, start again at 0.
    void restartFromZero();

    std::string goReceivedData;
    std::string m_ReturnContentType;
    platform::HttpTransport::ExchangeId theConnection = 0;
    std::string m_LastRequestURL;
    long statusCode = 0;
    std::string m_pendingRange;
    // The reply in progress continues the kept bytes (checked at its head).
    bool m_appendToKept = false;
    // Exchanges over this object outlive no run of the loop: the reports check this.
    std::shared_ptr<bool> m_alive;
    // The exchange's time-out on the controller's run loop.
    platform::RunLoop::TimerId m_timeoutTimer = 0;

private:
    // The exchange has run kTimeoutMs on the controller's clock without ending.
    void timedOut();
};
