// Runs exchanges of both kinds (the blocking one and the run-loop transport) and records what
// they reported, so that one table of cases checks both.
#pragma once

#include "platform/app/RunLoop.h"
#include "platform/net/HttpExchange.h"
#include "platform/net/HttpTransport.h"

#include <functional>
#include <optional>
#include <string>

namespace testsupport {

struct ExchangeOutcome {
    int heads = 0;
    int pieces = 0;
    int ends = 0;
    int failures = 0;
    long status = 0;
    std::string contentType;
    std::string body;
    std::optional<platform::HttpFailure> failure;

    // Ends and failures together: exactly one for every exchange that was not cancelled.
    int endings() const { return ends + failures; }
    std::string reason() const {
        return failure ? std::string(platform::reasonName(failure->reason)) : std::string();
    }
};

// The blocking exchange on the calling thread, as the same outcome.
ExchangeOutcome runBlocking(platform::HttpRequest const& request);

// Reports that fill the outcome, which must outlive the exchange.
platform::HttpTransport::Reports recordInto(ExchangeOutcome& outcome);

// Runs the loop from the calling thread (its thread) until done() holds; false when that
// takes more than a generous real-time bound.
bool runLoopUntil(platform::RunLoop& loop, std::function<bool()> const& done);

// A request with the generous limits of tests: 10 s each way, 64 MiB.
platform::HttpRequest testRequest(std::string url, std::string method = "GET");

}  // namespace testsupport
