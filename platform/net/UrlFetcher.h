// Fetches a whole file over the web on worker threads: a GET through the blocking exchange
// of HttpExchange.h, under its rules (http and https only, redirects checked, plain http only
// to this machine, TLS checks on). Limits: the whole body in memory, refused beyond a size
// cap; one overall time limit; an HTTP error status counts as a failed fetch.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct FetchLimits {
    long timeoutMs = 30000;
    size_t maxBytes = size_t{16} << 20;
};

// The body of url into body; false (body empty) when the URL breaks the exchange's rules, the
// peer cannot be reached or verified, the status is an error, the time runs out or the body
// would pass the cap. Blocks the calling thread; safe on any thread. When cancel is given,
// another thread may set it to end the fetch early (a failed fetch).
bool fetchUrl(std::string const& url, std::vector<uint8_t>& body, FetchLimits const& limits = {},
              std::atomic<bool> const* cancel = nullptr);

}  // namespace platform
