// The network transport against bare libcurl in the same run, over the fake backend on
// 127.0.0.1: 1,000 small exchanges in a row (a JSON status reply of about fifty bytes) and a
// 64 MB download, each through the run-loop transport or the blocking exchange and through a
// bare libcurl loop on one reused easy handle doing the same exchanges. Within every iteration
// the two take turns, so that the load of a shared machine falls on both alike; figures are
// milliseconds per 1,000 exchanges or per download, and their ratio to the bare loop.
#include "peers/BackendFake.h"
#include "platform/app/RunLoop.h"
#include "platform/net/HttpExchange.h"
#include "platform/net/HttpTransport.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <string>

namespace {

constexpr int kExchanges = 1000;
constexpr size_t kDownloadBytes = size_t{64} << 20;
constexpr char kStatusPath[] = "/tracking/api/core/getSellIdStatus";
constexpr char kDownloadPath[] = "/vendasset/gameasset/big.bin";

struct Peer {
    Peer() : backend(outbox) {
        backend.addDownload("big.bin", std::string(kDownloadBytes, 'd'));
        started = backend.start();
    }
    peers::Outbox outbox;
    peers::BackendFake backend;
    bool started = false;
};

Peer* peer(benchmark::State& state) {
    static Peer shared;
    if (!shared.started) {
        state.SkipWithError("the fake backend did not start");
        return nullptr;
    }
    return &shared;
}

platform::HttpRequest requestFor(std::string url) {
    platform::HttpRequest request;
    request.url = std::move(url);
    request.connectTimeoutMs = 10000;
    request.timeoutMs = 60000;
    request.maxReplyBytes = kDownloadBytes * 2;
    return request;
}

// The baseline: one easy handle reused for every exchange (its connection kept alive), the
// same encodings offered and no wait for "100 Continue".
class BareCurl {
public:
    BareCurl() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_curl = curl_easy_init();
        m_headers = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &BareCurl::collect);
    }
    ~BareCurl() {
        curl_easy_cleanup(m_curl);
        curl_slist_free_all(m_headers);
    }
    // Each reply in a string of its own, as a caller keeps it.
    size_t get(std::string const& url) {
        std::string body;
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
        return curl_easy_perform(m_curl) == CURLE_OK ? body.size() : 0;
    }

private:
    static size_t collect(char* data, size_t size, size_t count, void* body) {
        static_cast<std::string*>(body)->append(data, size * count);
        return size * count;
    }
    CURL* m_curl;
    curl_slist* m_headers;
};

// One exchange through the run-loop transport, the loop run until it ends; the body's size.
size_t onLoop(platform::RunLoop& loop, platform::HttpTransport& transport, std::string const& url) {
    std::string body;
    bool ended = false;
    platform::HttpTransport::Reports reports;
    reports.data = [&body](std::string_view bytes) { body.append(bytes); };
    reports.end = [&ended] { ended = true; };
    reports.failure = [&ended](platform::HttpFailure const&) { ended = true; };
    transport.start(requestFor(url), std::move(reports));
    while (!ended)
        loop.runOnce(std::chrono::milliseconds(100));
    return body.size();
}

size_t blocking(std::string const& url) {
    return platform::exchange(requestFor(url)).body.size();
}

template <typename F>
double millisecondsOf(F&& work) {
    auto const start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Runs `exchanges` exchanges of the url through the kind under test and through the bare loop
// in turn, every iteration; reports both and their ratio.
template <typename Exchange>
void againstBareLoop(benchmark::State& state, std::string const& url, int exchanges,
                     size_t expectedBytes, Exchange&& exchange) {
    BareCurl bare;
    double ours = 0;
    double baseline = 0;
    bool complete = true;
    for (auto _ : state) {
        ours += millisecondsOf([&] {
            for (int i = 0; i < exchanges; ++i)
                complete = complete && exchange(url) == expectedBytes;
        });
        baseline += millisecondsOf([&] {
            for (int i = 0; i < exchanges; ++i)
                complete = complete && bare.get(url) == expectedBytes;
        });
    }
    if (!complete)
        state.SkipWithError("an exchange did not bring the whole reply");
    double const iterations = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / iterations;
    state.counters["bare_curl_ms"] = baseline / iterations;
    state.counters["ratio"] = baseline > 0 ? ours / baseline : 0;
}

size_t const kStatusBytes =
    std::string(R"({"resultCode":0,"appDisabled":0,"eventsDisabled":[]})").size();

void BM_ThousandExchanges_RunLoopTransport(benchmark::State& state) {
    Peer* const p = peer(state);
    if (!p)
        return;
    platform::RunLoop loop;
    platform::HttpTransport transport(loop);
    againstBareLoop(state, p->backend.url(kStatusPath), kExchanges, kStatusBytes,
                    [&](std::string const& url) { return onLoop(loop, transport, url); });
}
BENCHMARK(BM_ThousandExchanges_RunLoopTransport)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_ThousandExchanges_BlockingExchange(benchmark::State& state) {
    Peer* const p = peer(state);
    if (!p)
        return;
    againstBareLoop(state, p->backend.url(kStatusPath), kExchanges, kStatusBytes, blocking);
}
BENCHMARK(BM_ThousandExchanges_BlockingExchange)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_Download64MB_RunLoopTransport(benchmark::State& state) {
    Peer* const p = peer(state);
    if (!p)
        return;
    platform::RunLoop loop;
    platform::HttpTransport transport(loop);
    againstBareLoop(state, p->backend.url(kDownloadPath), 1, kDownloadBytes,
                    [&](std::string const& url) { return onLoop(loop, transport, url); });
}
BENCHMARK(BM_Download64MB_RunLoopTransport)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

void BM_Download64MB_BlockingExchange(benchmark::State& state) {
    Peer* const p = peer(state);
    if (!p)
        return;
    againstBareLoop(state, p->backend.url(kDownloadPath), 1, kDownloadBytes, blocking);
}
BENCHMARK(BM_Download64MB_BlockingExchange)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
