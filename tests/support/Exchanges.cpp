/*
 * Brings both kinds of exchange to one ExchangeOutcome, so the same expectations can be checked
 * against either. runBlocking translates a finished reply into counts and fields after the fact,
 * while recordInto builds callbacks that fill the outcome as the reports arrive. For the second
 * kind the caller turns the run loop with runLoopUntil until the outcome shows what it waits for.
 */
#include "support/Exchanges.h"

#include <chrono>

namespace testsupport {

ExchangeOutcome runBlocking(platform::HttpRequest const& request) {
    platform::HttpReply const reply = platform::exchange(request);
    ExchangeOutcome outcome;
    if (reply.complete) {
        outcome.heads = 1;
        // The body comes in one go, so pieces is at most 1 here, whereas recordInto counts each
        // data report.
        outcome.pieces = reply.body.empty() ? 0 : 1;
        outcome.ends = 1;
        outcome.status = reply.status;
        outcome.contentType = reply.contentType;
        outcome.body = reply.body;
    } else {
        outcome.failures = 1;
        outcome.failure = reply.failure;
    }
    return outcome;
}

platform::HttpTransport::Reports recordInto(ExchangeOutcome& outcome) {
    platform::HttpTransport::Reports reports;
    // The callbacks hold the outcome by reference, so moving or copying it meanwhile would leave
    // them writing to the old object.
    reports.head = [&outcome](long status, std::string const& contentType) {
        ++outcome.heads;
        outcome.status = status;
        outcome.contentType = contentType;
    };
    reports.data = [&outcome](std::string_view bytes) {
        ++outcome.pieces;
        outcome.body.append(bytes);
    };
    reports.end = [&outcome] { ++outcome.ends; };
    reports.failure = [&outcome](platform::HttpFailure const& failure) {
        ++outcome.failures;
        outcome.failure = failure;
    };
    return reports;
}

bool runLoopUntil(platform::RunLoop& loop, std::function<bool()> const& done) {
    // done() is asked before the first turn and the deadline only between turns, so a callback
    // that blocks is not cut short.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        loop.runOnce(std::chrono::milliseconds(5));
    }
    return true;
}

platform::HttpRequest testRequest(std::string url, std::string method) {
    platform::HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.connectTimeoutMs = 10000;
    request.timeoutMs = 10000;
    // The shift is done in size_t: 64 << 20 is 67,108,864 bytes.
    request.maxReplyBytes = size_t{64} << 20;
    return request;
}

}  // namespace testsupport
