// Seeded damage to whole replies, head included, sent raw by a fake peer to both kinds of
// exchange: whatever arrives, nothing crashes and every exchange ends in exactly one end or
// failure. The sanitizers watch the transport's handling of what libcurl hands it.
#include "support/Exchanges.h"
#include "support/LoopbackServer.h"
#include "support/SceneMutations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

using testsupport::ExchangeOutcome;

std::vector<uint8_t> bytesOf(std::string const& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Replies a peer might send: sized, chunked, compressed-looking, a redirect and a refusal.
std::vector<std::vector<uint8_t>> seedReplies() {
    return {
        bytesOf("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 17\r\n\r\n"
                "{\"resultCode\":0}\n"),
        bytesOf("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Type: application/xml"
                "\r\n\r\n8\r\n<Token/>\r\n0\r\n\r\n"),
        bytesOf("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-3/10\r\n"
                "Content-Encoding: gzip\r\nContent-Length: 4\r\n\r\n\x1f\x8b\x08\x00"),
        bytesOf("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n"),
        bytesOf("HTTP/1.0 404 Not Found\r\nConnection: close\r\n\r\n<error code=\"1\"/>"),
    };
}

TEST(RawReplyFuzz, DamagedRepliesEndEveryExchangeOnce) {
    testsupport::LoopbackServer peer;
    peer.serve("/reply", "unused");
    peer.serve("/elsewhere", "moved", "text/plain");
    ASSERT_TRUE(peer.start());
    platform::RunLoop loop;
    platform::HttpTransport transport(loop);
    platform::HttpRequest request = testsupport::testRequest(peer.url("/reply"));
    request.timeoutMs = 5000;
    request.maxReplyBytes = 4096;

    std::mt19937 random(20240917);
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int runs = 0;
    for (std::vector<uint8_t> const& seed : seedReplies()) {
        for (int round = 0; round < 40 && std::chrono::steady_clock::now() < deadline; ++round) {
            std::vector<uint8_t> const reply =
                round == 0 ? seed : testsupport::mutate(seed, {}, random);
            testsupport::Knobs raw;
            raw.raw = std::string(reply.begin(), reply.end());
            peer.setKnobs("/reply", raw);
            SCOPED_TRACE(::testing::PrintToString(*raw.raw));

            ExchangeOutcome const blocking = testsupport::runBlocking(request);
            EXPECT_EQ(blocking.endings(), 1);

            ExchangeOutcome onLoop;
            transport.start(request, testsupport::recordInto(onLoop));
            ASSERT_TRUE(testsupport::runLoopUntil(loop, [&] { return onLoop.endings() > 0; }));
            loop.runPending();
            EXPECT_EQ(onLoop.endings(), 1);
            EXPECT_LE(onLoop.heads, 1);
            ++runs;
        }
    }
    EXPECT_GT(runs, 5);
    EXPECT_EQ(transport.activeCount(), 0u);
}

}  // namespace
