#include "platform/net/HttpTransport.h"

#include "platform/net/CurlTransfer.h"

#include <optional>

namespace platform {

namespace {

// The network thread's longest sleep when nothing wakes it.
constexpr int IDLE_WAIT_MS = 1000;

}  // namespace

// One exchange, shared by the loop thread (reports, timer, liveness) and the network thread
// (the transfer and the body pieces on their way).
struct HttpTransport::Exchange : netdetail::CurlTransfer::Sink,
                                 std::enable_shared_from_this<HttpTransport::Exchange> {
    Exchange(ExchangeId exchangeId, HttpRequest request, Reports givenReports, RunLoop& runLoop)
        : id(exchangeId),
          transfer(std::move(request), *this, false),
          loop(runLoop),
          reports(std::move(givenReports)) {}

    // Network thread.
    void head(long status, std::string const& contentType) override {
        auto self = shared_from_this();
        loop.post([self, status, contentType] {
            if (self->live && self->reports.head)
                self->reports.head(status, contentType);
        });
    }
    // Network thread: pieces gather until the loop takes them, one posted task at a time.
    void data(char const* bytes, size_t size) override {
        bool post = false;
        {
            std::lock_guard<std::mutex> hold(pieceMutex);
            pending.append(bytes, size);
            post = !flushPosted;
            flushPosted = true;
        }
        if (post) {
            auto self = shared_from_this();
            loop.post([self] { self->flush(); });
        }
    }
    // Loop thread.
    void flush() {
        std::string bytes;
        {
            std::lock_guard<std::mutex> hold(pieceMutex);
            bytes.swap(pending);
            flushPosted = false;
        }
        if (live && reports.data && !bytes.empty())
            reports.data(bytes);
    }

    ExchangeId const id;
    netdetail::CurlTransfer transfer;
    RunLoop& loop;
    // Loop thread only.
    Reports reports;
    bool live = true;
    RunLoop::TimerId timer = 0;

    std::mutex pieceMutex;
    std::string pending;
    bool flushPosted = false;
};

struct HttpTransport::Network {
    netdetail::CurlMulti multi;
    // Network thread only: the transfers in the multi handle.
    std::map<netdetail::CurlTransfer*, std::shared_ptr<Exchange>> running;
};

HttpTransport::HttpTransport(RunLoop& loop) : m_loop(loop), m_network(std::make_unique<Network>()) {
    m_thread = std::thread([this] { runNetwork(); });
}

HttpTransport::~HttpTransport() {
    for (auto& [id, exchange] : m_live) {
        exchange->live = false;
        m_loop.cancel(exchange->timer);
    }
    m_live.clear();
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_stopping = true;
    }
    m_network->multi.wake();
    m_thread.join();
}

HttpTransport::ExchangeId HttpTransport::start(HttpRequest request, Reports reports) {
    ExchangeId const id = m_nextId++;
    long const timeoutMs = request.timeoutMs;
    auto exchange = std::make_shared<Exchange>(id, std::move(request), std::move(reports), m_loop);
    m_live[id] = exchange;
    HttpFailure failure;
    if (!exchange->transfer.prepare(failure)) {
        m_loop.post([this, exchange, failure] {
            if (exchange->live)
                settle(exchange, failure);
        });
        return id;
    }
    exchange->timer =
        m_loop.schedule(std::chrono::milliseconds(timeoutMs), false, [this, exchange, timeoutMs] {
            if (!exchange->live)
                return;
            dropFromNetwork(exchange);
            settle(exchange,
                   HttpFailure{HttpFailure::Reason::TimedOut,
                               "no whole reply within " + std::to_string(timeoutMs) + " ms",
                               "transport"});
        });
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_toAdd.push_back(exchange);
    }
    m_network->multi.wake();
    return id;
}

void HttpTransport::cancel(ExchangeId id) {
    auto const found = m_live.find(id);
    if (found == m_live.end())
        return;
    std::shared_ptr<Exchange> const exchange = found->second;
    m_live.erase(found);
    exchange->live = false;
    m_loop.cancel(exchange->timer);
    dropFromNetwork(exchange);
}

void HttpTransport::dropFromNetwork(std::shared_ptr<Exchange> const& exchange) {
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_toDrop.push_back(exchange);
    }
    m_network->multi.wake();
}

void HttpTransport::settle(std::shared_ptr<Exchange> const& exchange,
                           std::optional<HttpFailure> failure) {
    // Pieces still on their way belong before the end.
    exchange->flush();
    exchange->live = false;
    m_loop.cancel(exchange->timer);
    m_live.erase(exchange->id);
    Reports const reports = std::move(exchange->reports);
    if (failure) {
        if (reports.failure)
            reports.failure(*failure);
    } else if (reports.end) {
        reports.end();
    }
}

void HttpTransport::runNetwork() {
    Network& network = *m_network;
    auto report = [this](std::shared_ptr<Exchange> const& exchange,
                         std::optional<HttpFailure> const& failure) {
        m_loop.post([this, exchange, failure] {
            if (exchange->live)
                settle(exchange, failure);
        });
    };
    auto ended = [&](netdetail::CurlTransfer& transfer, std::optional<HttpFailure> const& failure) {
        auto const found = network.running.find(&transfer);
        if (found == network.running.end())
            return;
        std::shared_ptr<Exchange> const exchange = found->second;
        network.running.erase(found);
        report(exchange, failure);
    };
    for (;;) {
        std::vector<std::shared_ptr<Exchange>> toAdd;
        std::vector<std::shared_ptr<Exchange>> toDrop;
        bool stopping = false;
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            toAdd.swap(m_toAdd);
            toDrop.swap(m_toDrop);
            stopping = m_stopping;
        }
        if (stopping)
            break;
        // Adds first: an exchange cancelled right after its start comes in the same batch.
        for (auto const& exchange : toAdd) {
            if (network.multi.add(exchange->transfer)) {
                network.running[&exchange->transfer] = exchange;
            } else {
                report(exchange, HttpFailure{HttpFailure::Reason::Refused,
                                             "libcurl refused the exchange", "libcurl"});
            }
        }
        for (auto const& exchange : toDrop) {
            if (network.running.erase(&exchange->transfer) != 0)
                network.multi.remove(exchange->transfer);
        }
        network.multi.pump(IDLE_WAIT_MS, ended);
    }
    for (auto const& [transfer, exchange] : network.running)
        network.multi.remove(*transfer);
    network.running.clear();
}

}  // namespace platform
