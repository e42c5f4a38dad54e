/*
 * Runs one HTTP exchange to its end on the calling thread. The request becomes a transfer that is
 * prepared, added to the thread's own multi handle and pumped in a loop, while a sink writes head
 * and body straight into the reply. An incomplete reply carries only its failure.
 */
#include "platform/net/HttpExchange.h"

#include "platform/net/CurlTransfer.h"

namespace platform {

namespace {

// How often a blocking exchange looks at its cancel flag while it waits.
constexpr int CANCEL_CHECK_MS = 100;

class ReplyCollector : public netdetail::CurlTransfer::Sink {
public:
    explicit ReplyCollector(HttpReply& reply) : m_reply(reply) {}
    void head(long status, std::string const& contentType) override {
        m_reply.status = status;
        m_reply.contentType = contentType;
    }
    void data(char const* bytes, size_t size) override { m_reply.body.append(bytes, size); }

private:
    HttpReply& m_reply;
};

// One multi handle per thread, kept while the thread lives: its connection cache lets a
// worker's exchanges in a row reuse one connection.
netdetail::CurlMulti& threadMulti() {
    thread_local netdetail::CurlMulti multi;
    return multi;
}

}  // namespace

HttpReply exchange(HttpRequest const& request, std::atomic<bool> const* cancel) {
    HttpReply reply;
    ReplyCollector collector(reply);
    // True makes the transfer apply the overall time-out itself, as no run-loop timer exists here.
    netdetail::CurlTransfer transfer(request, collector, true);
    netdetail::CurlMulti& multi = threadMulti();
    if (!transfer.prepare(reply.failure))
        return reply;
    if (!multi.add(transfer)) {
        reply.failure = {HttpFailure::Reason::Refused, "libcurl refused the exchange", "libcurl"};
        return reply;
    }
    bool ended = false;
    while (!ended) {
        if (cancel && cancel->load(std::memory_order_acquire)) {
            // The multi handle outlives this call, so it must let go of the transfer before the
            // transfer is destroyed.
            multi.remove(transfer);
            reply = HttpReply{};
            reply.failure = {HttpFailure::Reason::Cancelled, "the exchange was cancelled",
                             "transport"};
            return reply;
        }
        multi.pump(CANCEL_CHECK_MS,
                   [&](netdetail::CurlTransfer&, std::optional<HttpFailure> const& failure) {
                       ended = true;
                       reply.complete = !failure;
                       if (failure)
                           reply.failure = *failure;
                   });
    }
    // A failure can follow a head and some data: status 200 with half a body becomes status 0 with
    // an empty body, and the failure stays.
    if (!reply.complete) {
        reply.status = 0;
        reply.contentType.clear();
        reply.body.clear();
    }
    return reply;
}

}  // namespace platform
