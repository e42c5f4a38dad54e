#include "platform/net/UrlFetcher.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {

namespace {

constexpr long MAX_REDIRECTS = 5;

struct Sink {
    std::vector<uint8_t>* body;
    size_t maxBytes;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* const sink = static_cast<Sink*>(user);
    size_t const bytes = size * count;
    // Returning less than was given makes curl stop with a write error.
    if (bytes > sink->maxBytes - sink->body->size())
        return 0;
    sink->body->insert(sink->body->end(), data, data + bytes);
    return bytes;
}

bool hasWebScheme(std::string const& url) {
    auto startsWith = [&url](char const* prefix) {
        return url.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
    };
    return startsWith("http://") || startsWith("https://");
}

}  // namespace

bool fetchUrl(std::string const& url, std::vector<uint8_t>& body, FetchLimits const& limits) {
    body.clear();
    if (!hasWebScheme(url) || limits.timeoutMs <= 0)
        return false;
    // curl's global set-up is not thread-safe; do it once, whichever thread fetches first.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* const curl = curl_easy_init();
    if (!curl)
        return false;
    Sink sink{&body, limits.maxBytes};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    CURLcode const result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) {
        body.clear();
        return false;
    }
    return true;
}

}  // namespace platform
