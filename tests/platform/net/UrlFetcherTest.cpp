// Fetching URLs with libcurl from a loopback server: bodies, refusals, caps and time-outs.
#include "platform/net/UrlFetcher.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::LoopbackServer;

namespace {

// Runs platform::fetchUrl against a local LoopbackServer and checks its return value and, in most
// tests, the body it fills. Each test registers its routes first, starts the server, and only then
// asks it for addresses. Limits on size and time are passed as an optional third argument, so the
// tests without one run under the defaults.
std::string text(std::vector<uint8_t> const& body) {
    return std::string(body.begin(), body.end());
}

}  // namespace

TEST(UrlFetcher, FetchesTheWholeBodyAndFollowsWebRedirects) {
    LoopbackServer server;
    // The explicit length 14 keeps the zero byte and the five characters after it; a plain literal
    // would end at the zero.
    server.serve("/picture", std::string("\x89PNG-ish\0bytes", 14));
    server.redirect("/moved", "/picture");
    ASSERT_TRUE(server.start());
    std::vector<uint8_t> body;
    ASSERT_TRUE(platform::fetchUrl(server.url("/picture"), body));
    EXPECT_EQ(text(body), std::string("\x89PNG-ish\0bytes", 14));
    ASSERT_TRUE(platform::fetchUrl(server.url("/moved"), body));
    EXPECT_EQ(body.size(), 14u);
}

TEST(UrlFetcher, FailuresLeaveTheBodyEmpty) {
    LoopbackServer server;
    server.serveStatus("/missing", 404);
    server.serveStatus("/broken", 500);
    server.redirect("/to-file", "file:///etc/hostname");
    server.serve("/big", std::string(5000, 'x'));
    ASSERT_TRUE(server.start());
    // The server is destroyed when the lambda returns, after its address was taken, which leaves
    // an address where nobody listens.
    std::string const closedPort = [] {
        LoopbackServer gone;
        gone.start();
        return gone.url("/x");
    }();
    struct Case {
        char const* what;
        std::string url;
    } const cases[] = {
        {"not found", server.url("/missing")},
        {"server error", server.url("/broken")},
        {"redirect out of the web", server.url("/to-file")},
        {"nobody listening", closedPort},
        {"file scheme", "file:///etc/hostname"},
        {"ftp scheme", "ftp://127.0.0.1/x"},
        {"no scheme", "127.0.0.1/x"},
        {"empty", ""},
    };
    for (auto const& c : cases) {
        // Starts with three bytes so that the emptiness check proves a failed fetch clears the
        // caller's old contents.
        std::vector<uint8_t> body{1, 2, 3};
        EXPECT_FALSE(platform::fetchUrl(c.url, body)) << c.what;
        EXPECT_TRUE(body.empty()) << c.what;
    }
}

TEST(UrlFetcher, BodyOverTheCapIsRefused) {
    LoopbackServer server;
    server.serve("/big", std::string(5000, 'x'));
    ASSERT_TRUE(server.start());
    std::vector<uint8_t> body;
    platform::FetchLimits limits;
    // One byte less than the 5000 served; the second fetch, with the cap at exactly 5000, shows
    // that the cap itself is still allowed.
    limits.maxBytes = 4999;
    EXPECT_FALSE(platform::fetchUrl(server.url("/big"), body, limits));
    EXPECT_TRUE(body.empty());
    limits.maxBytes = 5000;
    EXPECT_TRUE(platform::fetchUrl(server.url("/big"), body, limits));
    EXPECT_EQ(body.size(), 5000u);
}

TEST(UrlFetcher, SlowPeerRunsIntoTheTimeLimit) {
    LoopbackServer server;
    server.stall("/slow");
    ASSERT_TRUE(server.start());
    std::vector<uint8_t> body;
    platform::FetchLimits limits;
    limits.timeoutMs = 150;
    EXPECT_FALSE(platform::fetchUrl(server.url("/slow"), body, limits));
}

TEST(UrlFetcher, HttpsPeerWithAnUntrustedCertificateIsRefused) {
    LoopbackServer server(LoopbackServer::Transport::HttpsSelfSigned);
    server.serve("/picture", "secret-looking bytes");
    ASSERT_TRUE(server.start());
    std::vector<uint8_t> body;
    EXPECT_FALSE(platform::fetchUrl(server.url("/picture"), body));
    EXPECT_TRUE(body.empty());
}
