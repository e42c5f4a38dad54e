#include "platform/net/HttpTransport.h"

#include "platform/net/CurlTransfer.h"

#include <optional>
#include <utility>

namespace platform {

namespace {

// The network thread's longest sleep when nothing wakes it.
constexpr int IDLE_WAIT_MS = 1000;

}  // namespace

// One exchange, shared by the loop thread (reports, timer, liveness) and the network thread
// (the transfer, and what it received that the loop has not taken yet).
struct HttpTransport::Exchange : netdetail::CurlTransfer::Sink,
                                 std::enable_shared_from_this<HttpTransport::Exchange> {
    Exchange(ExchangeId exchangeId, HttpRequest request, Reports givenReports,
             HttpTransport& transport)
        : id(exchangeId),
          transfer(std::move(request), *this, false),
          owner(transport),
          reports(std::move(givenReports)) {}

    // What the network thread has for the loop, taken whole by one posted task.
    struct Pending {
        std::optional<std::pair<long, std::string>> head;
        std::optional<std::string> contentRange;
        std::string data;
        bool ended = false;
        std::optional<HttpFailure> failure;
    };

    // Network thread (finish also on the loop, for a request refused at its start).
    void head(long status, std::string const& contentType) override {
        std::lock_guard<std::mutex> hold(pendingMutex);
        pending.head.emplace(status, contentType);
        postDrainLocked();
    }
    void contentRange(std::string const& value) override {
        std::lock_guard<std::mutex> hold(pendingMutex);
        pending.contentRange = value;
    }
    void data(char const* bytes, size_t size) override {
        std::lock_guard<std::mutex> hold(pendingMutex);
        pending.data.append(bytes, size);
        postDrainLocked();
    }
    void finish(std::optional<HttpFailure> failure) {
        std::lock_guard<std::mutex> hold(pendingMutex);
        pending.ended = true;
        pending.failure = std::move(failure);
        postDrainLocked();
    }
    // Loop thread.
    Pending take() {
        std::lock_guard<std::mutex> hold(pendingMutex);
        Pending taken = std::move(pending);
        pending = Pending{};
        drainPosted = false;
        return taken;
    }

    ExchangeId const id;
    netdetail::CurlTransfer transfer;
    HttpTransport& owner;
    // Loop thread only.
    Reports reports;
    bool live = true;
    RunLoop::TimerId timer = 0;

private:
    // The reports of a small reply reach the loop in one task: fewer hand-overs.
    void postDrainLocked() {
        if (drainPosted)
            return;
        drainPosted = true;
        // The task touches the transport only while the exchange is live, which the
        // transport's destructor ends.
        owner.m_loop.post([self = shared_from_this()] {
            if (self->live)
                self->owner.deliver(self);
        });
    }

    std::mutex pendingMutex;
    Pending pending;
    bool drainPosted = false;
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
    auto exchange = std::make_shared<Exchange>(id, std::move(request), std::move(reports), *this);
    m_live[id] = exchange;
    HttpFailure failure;
    if (!exchange->transfer.prepare(failure)) {
        exchange->finish(failure);
        return id;
    }
    exchange->timer =
        m_loop.schedule(std::chrono::milliseconds(timeoutMs), false, [this, exchange, timeoutMs] {
            // What arrived in time is reported first; it may even be the whole reply.
            if (exchange->live)
                deliver(exchange);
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

void HttpTransport::deliver(std::shared_ptr<Exchange> const& exchange) {
    Exchange::Pending pending = exchange->take();
    // A report may cancel its own exchange: liveness is asked before each.
    if (pending.head && pending.contentRange && exchange->live && exchange->reports.contentRange)
        exchange->reports.contentRange(*pending.contentRange);
    if (pending.head && exchange->live && exchange->reports.head)
        exchange->reports.head(pending.head->first, pending.head->second);
    if (!pending.data.empty() && exchange->live && exchange->reports.data)
        exchange->reports.data(pending.data);
    if (pending.ended && exchange->live)
        settle(exchange, std::move(pending.failure));
}

void HttpTransport::settle(std::shared_ptr<Exchange> const& exchange,
                           std::optional<HttpFailure> failure) {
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
    auto ended = [&](netdetail::CurlTransfer& transfer, std::optional<HttpFailure> const& failure) {
        auto const found = network.running.find(&transfer);
        if (found == network.running.end())
            return;
        std::shared_ptr<Exchange> const exchange = found->second;
        network.running.erase(found);
        exchange->finish(failure);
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
                exchange->finish(HttpFailure{HttpFailure::Reason::Refused,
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
