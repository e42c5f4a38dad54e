// Both kinds of exchange against the fake backend: a table over the peers' failure knobs run
// through the blocking exchange and the run-loop transport alike, then what only one kind
// has (the clock's time-out, cancelling, many at once) and the rules every exchange holds.
#include "peers/BackendFake.h"
#include "support/Exchanges.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using platform::HttpRequest;
using platform::HttpTransport;
using testsupport::ExchangeOutcome;
using testsupport::Knobs;
using testsupport::runLoopUntil;
using testsupport::testRequest;

namespace {

// What the fake backend answers at the path below when no knob alters the reply, so a test can
// compare whole bodies with it.
constexpr char STATUS_REPLY[] = R"({"resultCode":0,"appDisabled":0,"eventsDisabled":[]})";
constexpr char STATUS_PATH[] = "/tracking/api/core/getSellIdStatus";

// The parameter of the shared tests: a blocking call on the test's own thread, or a transport that
// reports through a run loop.
enum class Kind { Blocking, RunLoop };

// Runs one request through the kind asked for, on a fresh run loop for the transport.
ExchangeOutcome run(Kind kind, HttpRequest const& request) {
    if (kind == Kind::Blocking)
        return testsupport::runBlocking(request);
    // Declared before the transport, which works on it, so the transport is destroyed first.
    platform::RunLoop loop;
    HttpTransport transport(loop);
    ExchangeOutcome outcome;
    transport.start(request, testsupport::recordInto(outcome));
    EXPECT_TRUE(runLoopUntil(loop, [&] { return outcome.endings() > 0; }));
    // Nothing may follow the end: let every posted report run.
    loop.runPending();
    return outcome;
}

class ExchangeKinds : public ::testing::TestWithParam<Kind> {
protected:
    // The backend is built on the outbox, so the outbox has to be declared before it.
    ExchangeKinds() : backend(outbox) {}
    void SetUp() override {
        // Served as /vendasset/gameasset/file.bin. In these ten bytes each digit equals its own
        // offset, which makes the range results easy to read.
        backend.addDownload("file.bin", "0123456789");
        ASSERT_TRUE(backend.start());
    }
    peers::Outbox outbox;
    peers::BackendFake backend;
};

TEST_P(ExchangeKinds, EveryKnobEndsInExactlyOneReport) {
    Knobs truncated, chunked, slow, malformed, garbage, rawReply, notFound, broken, refusal;
    notFound.status = 404;
    broken.status = 500;
    malformed.malformed = true;
    truncated.truncated = true;
    chunked.chunked = true;
    slow.pauseMs = 20;
    // A reply without an HTTP status line: the exchange has to fail instead of passing the text on
    // as a body.
    garbage.raw = "this is no HTTP\r\n\r\n";
    rawReply.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nhi";
    refusal.error = testsupport::PeerError{-10002, "DISABLED", "sellId"};
    // Starting a server picks a real port, and destroying it at the end of the lambda leaves
    // nobody listening there. Only the address survives, as a string.
    std::string const closedPort = [] {
        testsupport::LoopbackServer gone;
        gone.start();
        return gone.url("/x");
    }();
    struct Case {
        char const* what;
        Knobs knobs;
        std::string path;
        long status;  // 0: a failure with the reason below
        std::string body;
        char const* reason;
    } const cases[] = {
        {"ok", {}, STATUS_PATH, 200, STATUS_REPLY, ""},
        {"not found, with its body", notFound, STATUS_PATH, 404, STATUS_REPLY, ""},
        {"server error", broken, STATUS_PATH, 500, STATUS_REPLY, ""},
        {"malformed body", malformed, STATUS_PATH, 200, "\x01<{\" not a reply", ""},
        {"protocol refusal", refusal, STATUS_PATH, 200, "", ""},
        {"chunked", chunked, STATUS_PATH, 200, STATUS_REPLY, ""},
        {"slow within the time-out", slow, STATUS_PATH, 200, STATUS_REPLY, ""},
        {"raw reply", rawReply, STATUS_PATH, 200, "hi", ""},
        {"truncated", truncated, STATUS_PATH, 0, "", "broken-reply"},
        {"garbage", garbage, STATUS_PATH, 0, "", "broken-reply"},
        {"nobody listening", {}, "", 0, "", "unreachable"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one backend, so the last case's knobs must be gone before the next is
        // set up.
        backend.clearKnobs();
        backend.setKnobs("getSellIdStatus", c.knobs);
        ExchangeOutcome const outcome =
            run(GetParam(), testRequest(c.path.empty() ? closedPort : backend.url(c.path)));
        EXPECT_EQ(outcome.endings(), 1);
        // A failed exchange is checked for its single failure and the reason. Heads are not
        // counted here, because a truncated reply can deliver its head before it breaks off.
        if (c.status == 0) {
            EXPECT_EQ(outcome.failures, 1);
            EXPECT_EQ(outcome.reason(), c.reason);
            continue;
        }
        EXPECT_EQ(outcome.ends, 1);
        EXPECT_EQ(outcome.heads, 1);
        EXPECT_EQ(outcome.status, c.status);
        // The backend composes the refusal itself, so only its code is looked for. The HTTP status
        // is still 200: the refusal lives in the body, not in the transport.
        if (c.knobs.error)
            EXPECT_NE(outcome.body.find("\"resultCode\":-10002"), std::string::npos);
        else
            EXPECT_EQ(outcome.body, c.body);
    }
}

TEST_P(ExchangeKinds, ByteRangeGives206AndTheBytesAsked) {
    HttpRequest request = testRequest(backend.url("/vendasset/gameasset/file.bin"));
    // Both ends of a range are included: offsets 2 to 5 are the four bytes 2345.
    request.range = HttpRequest::Range{2, 5};
    ExchangeOutcome const outcome = run(GetParam(), request);
    EXPECT_EQ(outcome.status, 206);
    EXPECT_EQ(outcome.body, "2345");
    // Without an end the range runs to the last byte, and the header then stops after the dash.
    request.range = HttpRequest::Range{7, std::nullopt};
    EXPECT_EQ(run(GetParam(), request).body, "789");
    EXPECT_EQ(backend.requests().back().header("Range"), "bytes=7-");
}

TEST_P(ExchangeKinds, GzipRepliesArriveDecoded) {
    HttpRequest request = testRequest(backend.url(STATUS_PATH));
    // The caller asks for gzip itself and still gets plain text back, so decoding is the
    // exchange's job. The header check below shows that the peer really was asked for it.
    request.headers = {{"Accept-Encoding", "gzip"}};
    ExchangeOutcome const outcome = run(GetParam(), request);
    EXPECT_EQ(outcome.body, STATUS_REPLY);
    EXPECT_EQ(backend.requests().back().header("Accept-Encoding"), "gzip");
}

TEST_P(ExchangeKinds, MethodHeadersAndBodyReachThePeer) {
    HttpRequest request = testRequest(backend.url("/tracking/api/core/logEvent"), "POST");
    request.headers = {{"Content-Type", "application/json"}, {"QK-SELL-ID", "4101"}};
    request.body = R"({"events":[1,2]})";
    EXPECT_EQ(run(GetParam(), request).status, 200);
    testsupport::PeerRequest const seen = backend.requests().back();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.header("QK-SELL-ID"), "4101");
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
    // The whole body arrived once and unchanged, as the only post recorded.
    EXPECT_EQ(backend.trackingPosts(), std::vector<std::string>{request.body});
}

TEST_P(ExchangeKinds, ABodilessPutGivesItsLength) {
    // Counted first, because a request turned away by the web server itself would not show up
    // among the backend's requests.
    size_t const before = backend.requests().size();
    HttpRequest const request = testRequest(backend.url(STATUS_PATH), "PUT");
    // The peer's web server answers 400 itself to a PUT without a length.
    EXPECT_NE(run(GetParam(), request).status, 400);
    ASSERT_EQ(backend.requests().size(), before + 1);
    testsupport::PeerRequest const seen = backend.requests().back();
    EXPECT_EQ(seen.method, "PUT");
    EXPECT_EQ(seen.header("Content-Length"), "0");
}

TEST_P(ExchangeKinds, ReplyOverTheCapFails) {
    HttpRequest request = testRequest(backend.url(STATUS_PATH));
    // The plain reply is 52 bytes long and announces its length, so a cap of 10 can be applied
    // before the body is read.
    request.maxReplyBytes = 10;
    EXPECT_EQ(run(GetParam(), request).reason(), "too-large");
    // Without a length the cap is found while the body arrives.
    Knobs chunked;
    chunked.chunked = true;
    backend.setKnobs("getSellIdStatus", chunked);
    EXPECT_EQ(run(GetParam(), request).reason(), "too-large");
}

// The transport's rules: no exchange that breaks them reaches a connection.
TEST_P(ExchangeKinds, RequestsThatBreakTheRulesAreRefused) {
    // Each request here breaks a single rule and is otherwise valid, so the refusal can be put
    // down to that rule.
    HttpRequest noLimits = testRequest(backend.url(STATUS_PATH));
    noLimits.timeoutMs = 0;
    HttpRequest noCap = testRequest(backend.url(STATUS_PATH));
    noCap.maxReplyBytes = 0;
    HttpRequest injected = testRequest(backend.url(STATUS_PATH));
    // A line break inside a header value would end the line and start another header.
    injected.headers = {{"X-Note", "a\r\nInjected: yes"}};
    // The method is written into the request line, so text with spaces and line breaks in it could
    // replace the path and the rest of that line.
    HttpRequest badMethod = testRequest(backend.url(STATUS_PATH), "GET /x HTTP/1.1\r\n");
    struct Case {
        char const* what;
        HttpRequest request;
    } const cases[] = {
        {"file scheme", testRequest("file:///etc/hostname")},
        {"ftp scheme", testRequest("ftp://127.0.0.1/x")},
        {"no scheme", testRequest("127.0.0.1/x")},
        {"empty", testRequest("")},
        {"a space", testRequest(backend.url("/a b"))},
        {"plain http off this machine", testRequest("http://192.0.2.7/x")},
        {"plain http to a name", testRequest("http://example.com/x")},
        {"no time-out", noLimits},
        {"no cap", noCap},
        {"header injection", injected},
        {"method injection", badMethod},
    };
    // Comparing this count afterwards shows that the refused requests were stopped before sending
    // and did not fail at the peer.
    size_t const seen = backend.requests().size();
    for (Case const& c : cases) {
        ExchangeOutcome const outcome = run(GetParam(), c.request);
        EXPECT_EQ(outcome.failures, 1) << c.what;
        EXPECT_EQ(outcome.reason(), "refused") << c.what;
    }
    EXPECT_EQ(backend.requests().size(), seen);
}

TEST_P(ExchangeKinds, RedirectsAreFollowedOnlyWhereTheRulesAllow) {
    // A second server has its own port and is therefore a different origin. It must be running
    // before the redirect to it is set up, since its address contains that port.
    testsupport::LoopbackServer other;
    other.serve("/elsewhere", "moved here", "text/plain");
    ASSERT_TRUE(other.start());
    testsupport::LoopbackServer server;
    server.serve("/here", "found", "text/plain");
    server.redirect("/same", "/here");
    server.redirect("/away", other.url("/elsewhere"));
    server.redirect("/to-file", "file:///etc/hostname");
    server.redirect("/to-web", "http://192.0.2.7/x");
    // A redirect to itself: following has to stop at some point, and that too is reported as
    // refused.
    server.redirect("/loop", "/loop");
    ASSERT_TRUE(server.start());
    HttpRequest request = testRequest(server.url("/same"));
    // This header should follow a redirect within the same server but not one to the other server.
    request.headers = {{"py_session_key", "k3y"}};
    ExchangeOutcome outcome = run(GetParam(), request);
    EXPECT_EQ(outcome.body, "found");
    EXPECT_EQ(outcome.heads, 1);  // the redirect's own head is not the reply's
    EXPECT_EQ(server.requests().back().header("py_session_key"), "k3y");
    // The session key stays with its origin.
    request.url = server.url("/away");
    EXPECT_EQ(run(GetParam(), request).body, "moved here");
    ASSERT_EQ(other.requests().size(), 1u);
    // An absent header reads as an empty string, so this says that the key was not passed on.
    EXPECT_EQ(other.requests()[0].header("py_session_key"), "");
    for (char const* path : {"/to-file", "/to-web", "/loop"}) {
        // The targets of a redirect face the same rules as a URL given directly: neither a file
        // nor plain http to another machine is reached this way.
        EXPECT_EQ(run(GetParam(), testRequest(server.url(path))).reason(), "refused") << path;
    }
}

TEST_P(ExchangeKinds, TlsPeerIsTrustedOnlyWithTheTestsCa) {
    testsupport::LoopbackServer server(testsupport::LoopbackServer::Transport::Https);
    server.serve("/secret", "over tls", "text/plain");
    ASSERT_TRUE(server.start());
    ASSERT_FALSE(server.caFile().empty());
    // Tried first without the test's certificate authority: the server's certificate leads to no
    // known issuer, so the exchange fails before any body arrives.
    EXPECT_EQ(run(GetParam(), testRequest(server.url("/secret"))).reason(), "tls");
    // The setting holds for the whole process and applies to exchanges started after it. It is
    // cleared again before the result is checked, so later tests start without it.
    platform::setTrustedCertificateFile(server.caFile());
    ExchangeOutcome const trusted = run(GetParam(), testRequest(server.url("/secret")));
    platform::setTrustedCertificateFile("");
    EXPECT_EQ(trusted.body, "over tls");
}

// Runs each test above twice and names the runs after the kind, as in
// Both/ExchangeKinds.GzipRepliesArriveDecoded/RunLoop.
INSTANTIATE_TEST_SUITE_P(Both, ExchangeKinds, ::testing::Values(Kind::Blocking, Kind::RunLoop),
                         [](::testing::TestParamInfo<Kind> const& info) {
                             return info.param == Kind::Blocking ? "Blocking" : "RunLoop";
                         });

// The run-loop transport on a hand-moved clock.
class RunLoopTransport : public ::testing::Test {
protected:
    // The clock, the loop and the transport each build on the one before, which the order of the
    // members below provides for.
    RunLoopTransport() : loop(clock), transport(loop), backend(outbox) {}
    void SetUp() override {
        backend.addDownload("big.bin", std::string(1 << 16, 'b'));
        ASSERT_TRUE(backend.start());
    }
    // GoogleTest calls this even after a failed assertion, so replies still held or paused at the
    // peer are let go before the backend is destroyed.
    void TearDown() override { backend.release(); }

    testsupport::ManualClock clock;
    platform::RunLoop loop;
    HttpTransport transport;
    peers::Outbox outbox;
    peers::BackendFake backend;
};

TEST_F(RunLoopTransport, NoReplyTimesOutOnTheLoopsClock) {
    Knobs held;
    held.hold = true;
    backend.setKnobs("getSellIdStatus", held);
    HttpRequest request = testRequest(backend.url(STATUS_PATH));
    request.timeoutMs = 40000;
    ExchangeOutcome outcome;
    transport.start(request, testsupport::recordInto(outcome));
    // The clock moves only once the request has arrived, so it is the wait for a reply that runs
    // out and not the connecting.
    ASSERT_TRUE(backend.waitForHeld(1));
    // One millisecond short of the 40000 allowed; the next step reaches the limit exactly.
    clock.advanceMs(39999);
    loop.runPending();
    EXPECT_EQ(outcome.endings(), 0);
    clock.advanceMs(1);
    ASSERT_TRUE(runLoopUntil(loop, [&] { return outcome.endings() > 0; }));
    EXPECT_EQ(outcome.reason(), "timed-out");
    EXPECT_EQ(transport.activeCount(), 0u);
    // The late reply goes nowhere.
    backend.release();
    EXPECT_TRUE(backend.waitForRequests(1));
    loop.runPending();
    EXPECT_EQ(outcome.endings(), 1);
    EXPECT_EQ(outcome.heads, 0);
}

TEST_F(RunLoopTransport, SlowReplyPastTheTimeOutFailsOnce) {
    Knobs slow;
    // The peer pauses after the head in real time, while the time-out follows the manual clock.
    // The test therefore does not sit through the minute; release() cuts the pause short.
    slow.pauseMs = 60000;
    backend.setKnobs("download", slow);
    HttpRequest request = testRequest(backend.url("/vendasset/gameasset/big.bin"));
    request.timeoutMs = 5000;
    ExchangeOutcome outcome;
    transport.start(request, testsupport::recordInto(outcome));
    ASSERT_TRUE(runLoopUntil(loop, [&] { return outcome.heads == 1; }));
    clock.advanceMs(5000);
    ASSERT_TRUE(runLoopUntil(loop, [&] { return outcome.endings() > 0; }));
    EXPECT_EQ(outcome.reason(), "timed-out");
    // The status from the head stays in the outcome although the exchange failed, so a status of
    // 200 does not mean that the body is whole.
    EXPECT_EQ(outcome.status, 200);
    backend.release();
    loop.runPending();
    EXPECT_EQ(outcome.endings(), 1);
}

TEST_F(RunLoopTransport, CancelledInMidBodyReportsNothingMore) {
    Knobs slow;
    slow.pauseMs = 60000;
    backend.setKnobs("download", slow);
    ExchangeOutcome outcome;
    HttpTransport::ExchangeId const id = transport.start(
        testRequest(backend.url("/vendasset/gameasset/big.bin")), testsupport::recordInto(outcome));
    ASSERT_TRUE(runLoopUntil(loop, [&] { return outcome.heads == 1; }));
    // The rest of the body and the end are on their way to the loop: posted, not yet run.
    backend.release();
    // The bytes arrive outside this thread, so the wait uses real time with a deadline. The loop
    // is deliberately not run meanwhile: the reports have to stay queued for the cancel to meet
    // them.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (loop.pendingTaskCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GE(loop.pendingTaskCount(), 1u);
    // Cancelling must also silence reports that are already in the loop's queue, not just stop the
    // connection.
    transport.cancel(id);
    loop.runPending();
    EXPECT_EQ(outcome.pieces, 0);
    EXPECT_EQ(outcome.endings(), 0);
    EXPECT_EQ(transport.activeCount(), 0u);
}

TEST_F(RunLoopTransport, TwentyExchangesAtOnce) {
    Knobs held;
    held.hold = true;
    backend.setKnobs("getSellIdStatus", held);
    // Sized up front, because each exchange writes into its own element while running; a vector
    // that grew would move them.
    std::vector<ExchangeOutcome> outcomes(20);
    for (ExchangeOutcome& outcome : outcomes)
        transport.start(testRequest(backend.url(STATUS_PATH)), testsupport::recordInto(outcome));
    // All twenty wait at the peer together.
    ASSERT_TRUE(backend.waitForHeld(20));
    EXPECT_EQ(transport.activeCount(), 20u);
    backend.release();
    ASSERT_TRUE(runLoopUntil(loop, [&] { return transport.activeCount() == 0; }));
    for (ExchangeOutcome const& outcome : outcomes) {
        EXPECT_EQ(outcome.ends, 1);
        EXPECT_EQ(outcome.body, STATUS_REPLY);
    }
}

TEST_F(RunLoopTransport, DestroyedWithExchangesRunningReportsNothing) {
    Knobs held;
    held.hold = true;
    backend.setKnobs("getSellIdStatus", held);
    ExchangeOutcome outcome;
    {
        // A transport of its own on the shared loop, destroyed while the peer still holds the
        // reply. The outcome lives outside the block, so a late report would be seen there.
        HttpTransport local(loop);
        local.start(testRequest(backend.url(STATUS_PATH)), testsupport::recordInto(outcome));
        ASSERT_TRUE(backend.waitForHeld(1));
    }
    backend.release();
    // Runs whatever the destroyed transport may have left in the queue; none of it may reach the
    // outcome.
    loop.runPending();
    EXPECT_EQ(outcome.endings(), 0);
}

TEST(BlockingExchange, SlowReplyPastTheTimeOutFails) {
    peers::Outbox outbox;
    peers::BackendFake backend(outbox);
    Knobs slow;
    slow.pauseMs = 10000;
    backend.setKnobs("getSellIdStatus", slow);
    ASSERT_TRUE(backend.start());
    HttpRequest request = testRequest(backend.url(STATUS_PATH));
    // The blocking exchange has no run loop and so measures real time: 300 ms against a pause of
    // ten seconds.
    request.timeoutMs = 300;
    ExchangeOutcome const outcome = testsupport::runBlocking(request);
    EXPECT_EQ(outcome.reason(), "timed-out");
    backend.release();
}

TEST(BlockingExchange, CancelledFromAnotherThreadWhileThePeerHoldsItsReply) {
    peers::Outbox outbox;
    peers::BackendFake backend(outbox);
    Knobs held;
    held.hold = true;
    backend.setKnobs("getSellIdStatus", held);
    ASSERT_TRUE(backend.start());
    // Atomic because this thread sets it while the worker's exchange reads it.
    std::atomic<bool> cancel{false};
    platform::HttpReply reply;
    std::thread worker(
        [&] { reply = platform::exchange(testRequest(backend.url(STATUS_PATH)), &cancel); });
    // Waits until the exchange is really under way; a flag set earlier would only test a cancel
    // before the start.
    ASSERT_TRUE(backend.waitForHeld(1));
    cancel = true;
    worker.join();  // returns although the reply is still held
    // The worker writes the reply, so it is read only after join().
    EXPECT_FALSE(reply.complete);
    EXPECT_EQ(platform::reasonName(reply.failure.reason), "cancelled");
    backend.release();
}

}  // namespace
