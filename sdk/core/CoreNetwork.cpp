/*
 * Carries one HTTP transfer at a time for each CoreNetwork object and turns its outcome into a
 * record on the controller's responseQ. Both public request calls go through send, which prepares
 * the URL, starts the transfer and hooks up the reports; head, data and end or failure then arrive
 * as callbacks. Downloads, marked by networkState 13, keep their partial bytes in the shared
 * DownloadState and continue with a byte range after a break. A token, m_alive, ties callbacks and
 * timer to the current transfer, so late ones do nothing. Requests need mtxController, which
 * supplies the transport, clock and loop.
 */
#include "sdk/core/CoreNetwork.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreHooks.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreUserInfo.h"

#include <cctype>
#include <charconv>

namespace {

// A reply of this type in state 13 is handled as text, not as download bytes.
constexpr char JSON_TYPE[] = "application/json";

// The cast to unsigned char matters: tolower is undefined for the negative values a plain char can
// hold.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The MIME type of a Content-Type header: without parameters, lower case.
std::string mimeTypeOf(std::string const& contentType) {
    std::string_view type(contentType);
    // Without a semicolon find gives npos and the whole text is kept. "Application/ZIP ; x=1" ends
    // up as "application/zip".
    type = type.substr(0, type.find(';'));
    while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back())))
        type.remove_suffix(1);
    while (!type.empty() && std::isspace(static_cast<unsigned char>(type.front())))
        type.remove_prefix(1);
    return lowered(type);
}

// Characters that may not stand in a URL are escaped; reserved ones and escapes stay.
std::string escapeUrl(std::string const& url) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (unsigned char c : url) {
        // The percent sign passes, so an existing "%20" is not escaped twice. The test works byte
        // by byte: a space becomes "%20" and the two UTF-8 bytes C3 A9 become "%C3%A9".
        bool const allowed = c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' &&
                             c != '\\' && c != '^' && c != '`' && c != '{' && c != '|' && c != '}';
        if (allowed) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        }
    }
    return out;
}

std::string headerText(platform::Value const& value) {
    return value.toText().value_or(std::string());
}

// Decodes one UTF-8 sequence at `at`; false for an ill-formed one.
bool nextCodePoint(std::string_view text, size_t& at, char32_t& code) {
    // The first byte is read without a bounds check, so `at` must lie inside the text. It moves
    // forward only on success.
    auto const byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char const lead = byte(at);
    size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        ++at;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        // Leads 80 to C1 and F5 to FF end here: continuation bytes, leads that could only start an
        // overlong form, and values past the Unicode range.
        return false;
    }
    // Checked before the continuation bytes are read, so a sequence cut off at the end of the text
    // is refused and not read past.
    if (at + length > text.size())
        return false;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return false;
        // Each continuation byte adds six bits. E2 82 AC starts as 2, becomes 0x82 and ends as
        // 0x20AC.
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Refuses overlong forms by the length's minimum, for example E0 80 80, which decodes to 0
    // where three bytes need at least 0x800. Surrogates and values above 0x10FFFF are refused as
    // well.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    at += length;
    return true;
}

// White space and line breaks as the platform's text trimming knows them.
bool isSpaceOrBreak(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The whole text has to be one number from 0 up: "12x", "+5", "-5" and a value too large for 64
// bits all fail.
bool parseNumber(std::string_view text, int64_t& value) {
    if (text.empty())
        return false;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

}  // namespace

// One set of bases for the whole process; addAppVersionToURL reads it for each request, so a
// change takes effect with the next one.
ServerBases& currentServerBases() {
    static ServerBases bases;
    return bases;
}

// Shared by all CoreNetwork objects, so kept bytes outlive the connection that received them.
DownloadState& downloadState() {
    static DownloadState state;
    return state;
}

// Trims by code point and not by byte, because bytes such as A0 are a space on their own but also
// occur inside other characters, as in C3 A0. One ill-formed sequence anywhere gives no text;
// white space alone gives an empty one.
std::optional<std::string> CoreNetwork::replyText(std::string_view body) {
    size_t at = 0;
    size_t first = std::string_view::npos;
    size_t last = 0;
    while (at < body.size()) {
        size_t const start = at;
        char32_t code = 0;
        if (!nextCodePoint(body, at, code))
            return std::nullopt;
        if (!isSpaceOrBreak(code)) {
            if (first == std::string_view::npos)
                first = start;
            // One past the last visible character. For a space, "ab" and a line break, first is 1
            // and last is 3, so two bytes are kept.
            last = at;
        }
    }
    if (first == std::string_view::npos)
        return std::string();
    return std::string(body.substr(first, last - first));
}

std::optional<CoreNetwork::ContentRange> CoreNetwork::parseContentRange(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    if (lowered(text.substr(0, 6)) != "bytes ")
        return std::nullopt;
    text.remove_prefix(6);
    size_t const dash = text.find('-');
    size_t const slash = text.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash)
        return std::nullopt;
    ContentRange range;
    if (!parseNumber(text.substr(0, dash), range.first) ||
        !parseNumber(text.substr(dash + 1, slash - dash - 1), range.last) ||
        range.last < range.first)
        return std::nullopt;
    std::string_view const total = text.substr(slash + 1);
    if (total != "*") {
        int64_t size = 0;
        // The last position is inclusive, so it must stay below the size: 0-499/500 fits and
        // 0-500/500 does not.
        if (!parseNumber(total, size) || range.last >= size)
            return std::nullopt;
        range.total = size;
    }
    return range;
}

CoreNetwork::CoreNetwork() = default;

// Cancels a running transfer and its timer, whose callbacks hold a plain pointer to this object.
CoreNetwork::~CoreNetwork() {
    releaseConnection();
}

bool CoreNetwork::NetworkingURLPostRequest(std::string const& url,
                                           platform::Value::Bytes const& body,
                                           platform::Value const& headers) {
    return send(url, "POST", headers, &body);
}

bool CoreNetwork::NetworkingURLRequest(std::string const& url, platform::Value const& headers,
                                       std::string const& method) {
    return send(url, method.empty() ? "GET" : method, headers, nullptr);
}

// Adds the version and language to URLs that contain one of the configured server bases; other
// URLs come back unchanged.
std::string CoreNetwork::addAppVersionToURL(std::string const& url) {
    ServerBases const& bases = currentServerBases();
    bool own = false;
    for (std::string const* base : {&bases.product, &bases.drm, &bases.m2u, &bases.tracking,
                                    &bases.user, &bases.leaderboard, &bases.director}) {
        // An empty base is skipped because find matches an empty text in any URL.
        if (!base->empty() && url.find(*base) != std::string::npos) {
            own = true;
            break;
        }
    }
    if (!own)
        return url;
    std::string const version = mtxUserInfo ? mtxUserInfo->m_AppVersion : std::string();
    std::string const language = mtxUserInfo ? mtxUserInfo->m_LangCode : std::string();
    std::string const pairs = "appVer=" + version + "&appLang=" + language;
    size_t const fragment = url.rfind('#');
    size_t const end = fragment == std::string::npos ? url.size() : fragment;
    // Searched only up to the fragment, so a question mark behind "#" does not count as the start
    // of a query.
    size_t const question = url.substr(0, end).find('?');
    std::string out = url;
    // With a query present the pairs go in front of it: "a?x=1#f" becomes
    // "a?appVer=1&appLang=en&x=1#f". Without one, "a#f" becomes "a?appVer=1&appLang=en#f".
    if (question != std::string::npos && question + 1 < end)
        return out.insert(question + 1, pairs + "&");
    std::string const text = question == std::string::npos ? "?" + pairs : "&" + pairs + "&";
    return out.insert(end, text);
}

// Narrower than isDownload: bytes of a broken transfer are kept for a resume only for these three
// types.
bool CoreNetwork::isDownloadableType() const {
    return m_ReturnContentType == "application/zip" ||
           m_ReturnContentType == "application/binary" ||
           m_ReturnContentType == "application/octet-stream";
}

bool CoreNetwork::isDownload() const {
    return networkState == 13 && !m_ReturnContentType.empty() && m_ReturnContentType != JSON_TYPE;
}

// False without a controller or when the transport starts nothing; no record is queued in either
// case.
bool CoreNetwork::send(std::string const& url, std::string const& method,
                       platform::Value const& headers, platform::Value::Bytes const* body) {
    if (!mtxController)
        return false;
    std::string const prepared = addAppVersionToURL(url);
    // Remembered for requests without a body only, since the download retries repeat this URL as a
    // GET.
    if (!body && m_LastRequestURL != prepared)
        m_LastRequestURL = prepared;

    platform::HttpRequest request;
    request.method = method;
    request.url = escapeUrl(prepared);
    request.connectTimeoutMs = kTimeoutMs;
    request.timeoutMs = kTimeoutMs;
    request.maxReplyBytes = kMaxReplyBytes;
    if (networkState == 13) {
        // A download never grows past its product's pack.
        int64_t const pack =
            downloadState().downloadingAsset ? 0 : sdk::storeHooks().packSizeOf(itemSellId);
        // A resumed request may be answered with the whole pack (200): the cap is the pack.
        request.maxReplyBytes = pack > 0 ? static_cast<size_t>(pack) : kMaxDownloadBytes;
    }
    if (platform::Value::Dictionary const* entries = headers.asDictionary()) {
        for (auto const& [name, value] : *entries)
            request.headers.emplace_back(name, headerText(value));
    }
    if (body) {
        // The range continues after the kept bytes: offsets count from 0, so 1000 kept bytes ask
        // from byte 1000 on. An end below the start leaves the range open. A request with a body
        // carries no range.
        request.body.assign(body->begin(), body->end());
    } else if (startingByteIdx > 0) {
        platform::HttpRequest::Range range;
        range.first = static_cast<uint64_t>(startingByteIdx);
        if (endingByteIdx >= startingByteIdx)
            range.last = static_cast<uint64_t>(endingByteIdx);
        request.range = range;
    }

    if (sdk::IsDebugEnabled()) {
        sdk::PRINT_LOG("*************************Sending Request: Begin********************");
        sdk::PRINT_LOG("REQUEST ID: %d", requestId);
        sdk::PRINT_LOG("URL: %s", sdk::MaskSecrets(prepared).c_str());
        if (body)
            sdk::PRINT_LOG("TYPE: POST");
        else
            sdk::PRINT_LOG("TYPE: %s", method.c_str());
        sdk::PRINT_LOG("HEADERS: ");
        for (auto const& [name, value] : request.headers) {
            sdk::PRINT_LOG("KEY: %s :: VALUE: %s", name.c_str(),
                           sdk::MaskHeaderValue(name, value).c_str());
        }
        // The range is a separate field of the request and not among its headers, so it has its
        // own log line.
        if (request.range) {
            sdk::PRINT_LOG("KEY: Range :: VALUE: bytes=%d-%lld", startingByteIdx,
                           static_cast<long long>(endingByteIdx));
        }
        if (body)
            sdk::PRINT_LOG("BODY: %s", sdk::MaskSecrets(request.body).c_str());
        sdk::PRINT_LOG("*************************Sending Request: End********************");
    }

    // Both values belong to the request about to start. The flag turns true again with the
    // response head or with a reported error.
    mtxController->requestStartTime = mtxController->now();
    mtxController->bReceivedResponse = false;

    // Ends a previous transfer and drops its token. The new token has to be made after this, or it
    // would be dropped as well.
    releaseConnection();
    m_alive = std::make_shared<bool>(true);
    // The callbacks hold the token weakly, so they do not keep it alive. Once m_alive is reset or
    // the object is gone, they return before touching `this`.
    std::weak_ptr<bool> const alive = m_alive;
    platform::HttpTransport::Reports reports;
    // The range is held until the head report takes it, because didReceiveResponse needs it
    // together with status and type.
    reports.contentRange = [this, alive](std::string const& value) {
        if (!alive.expired())
            m_pendingRange = value;
    };
    reports.head = [this, alive](long status, std::string const& contentType) {
        if (alive.expired())
            return;
        std::string const range = std::move(m_pendingRange);
        // Emptied explicitly, as a moved-from string has no specified content and a later head
        // must not see an old range.
        m_pendingRange.clear();
        didReceiveResponse(status, contentType, range);
    };
    reports.data = [this, alive](std::string_view bytes) {
        if (!alive.expired())
            didReceiveData(bytes);
    };
    reports.end = [this, alive] {
        if (!alive.expired())
            connectionDidFinishLoading();
    };
    reports.failure = [this, alive](platform::HttpFailure const& failure) {
        if (!alive.expired())
            didFailWithError(failure);
    };
    goReceivedData.clear();
    m_pendingRange.clear();
    m_appendToKept = false;
    theConnection = mtxController->transport().start(std::move(request), std::move(reports));
    // The time-out also runs on the controller's clock, as its watchdog does: a peer that never
    // answers ends the request on that clock, not only on the transfer's own wall-clock limit.
    if (theConnection)
        m_timeoutTimer = mtxController->loop().schedule(
            platform::Microseconds(int64_t{kTimeoutMs} * 1000), false, [this, alive] {
                if (!alive.expired())
                    timedOut();
            });
    return theConnection != 0;
}

// Does the work of a failed transfer when the timer fires first, and reports it as a transport
// failure with the reason TimedOut.
void CoreNetwork::timedOut() {
    // The one-shot timer has just fired; zeroing its id first keeps releaseConnection from
    // cancelling it.
    m_timeoutTimer = 0;
    if (!theConnection)
        return;
    sdk::PRINT_LOG("Request ID: %d timed out", requestId);
    // Its reports go with the transfer, so the time-out is the only failure it reports.
    releaseConnection();
    platform::HttpFailure failure;
    failure.reason = platform::HttpFailure::Reason::TimedOut;
    failure.description = "The request timed out.";
    failure.domain = "transport";
    didFailWithError(failure);
}

// Can be called repeatedly, as ids already at zero are skipped. Dropping the token silences
// reports and timer callbacks that are still on their way.
void CoreNetwork::releaseConnection() {
    if (theConnection && mtxController)
        mtxController->transport().cancel(theConnection);
    if (m_timeoutTimer && mtxController)
        mtxController->loop().cancel(m_timeoutTimer);
    m_timeoutTimer = 0;
    theConnection = 0;
    m_alive.reset();
}

void CoreNetwork::didReceiveResponse(long status, std::string const& contentType,
                                     std::string const& contentRange) {
    sdk::PRINT_LOG("Request ID: %d", requestId);
    statusCode = status;
    // Has to be set before isDownload is asked below, which judges by this type.
    m_ReturnContentType = mimeTypeOf(contentType);
    sdk::PRINT_LOG("Response MIME Type: %s", m_ReturnContentType.c_str());
    sdk::PRINT_LOG("Response Status Code: %d", static_cast<int>(status));
    if (mtxController)
        mtxController->bReceivedResponse = true;
    // Bytes belong to the latest head, so whatever came before it is dropped.
    goReceivedData.clear();
    m_appendToKept = false;
    if (!resumingDownload || status >= 400 || !isDownload())
        return;
    // Kept bytes are continued only by exactly the bytes after them, within the pack.
    DownloadState& shared = downloadState();
    int64_t const kept = shared.dCachedData ? static_cast<int64_t>(shared.dCachedData->size()) : 0;
    int64_t const pack = sdk::storeHooks().packSizeOf(itemSellId);
    std::optional<ContentRange> const range = parseContentRange(contentRange);
    // With 1000 bytes kept and a pack of 5000, "bytes 1000-4999/5000" is appended, while "bytes
    // 0-4999/5000" starts again from zero. A pack size of 0 or less is unknown and skips the upper
    // check.
    if (status == 206 && range && range->first == kept && (pack <= 0 || range->last < pack)) {
        m_appendToKept = true;
        return;
    }
    if (status == 206) {
        restartFromZero();
        return;
    }
    // A whole reply to a range request: it starts at byte 0.
    shared.dCachedData.reset();
    resumingDownload = false;
    startingByteIdx = 0;
}

// Drops the kept bytes and asks for the whole file again. Each restart counts as an attempt, so a
// server that keeps answering with unusable ranges ends in an error and not in an endless loop.
void CoreNetwork::restartFromZero() {
    sdk::PRINT_LOG("download resumed with the wrong bytes: starting again at byte 0");
    downloadState().dCachedData.reset();
    downloadState().downloadedBytesSize = 0;
    // Both are reset before send, which would otherwise add a range header from startingByteIdx.
    resumingDownload = false;
    startingByteIdx = 0;
    if (++noofAttempts > kMaxDownloadRetries) {
        releaseConnection();
        handleConnectionErrorWithDescription(std::string("unusable byte range"), std::nullopt,
                                             std::nullopt);
        return;
    }
    releaseConnection();
    send(m_LastRequestURL, "GET", platform::Value(), nullptr);
}

void CoreNetwork::didReceiveData(std::string_view bytes) {
    goReceivedData.append(bytes);
    // Counts the bytes of this transfer alone; those kept from earlier ones are in dCachedData.
    downloadState().downloadedBytesSize = static_cast<int64_t>(goReceivedData.size());
}

// The fields that success and error records share, each stored as text.
platform::Value CoreNetwork::baseRecord() const {
    platform::Value record = platform::Value::dictionary();
    record.set("state", IntToNSString(networkState));
    record.set("requestId", IntToNSString(requestId));
    record.set("moduleId", IntToNSString(moduleId));
    record.set("moduleState", IntToNSString(moduleState));
    record.set("itemSellId", IntToNSString(itemSellId));
    return record;
}

void CoreNetwork::connectionDidFinishLoading() {
    // The transfer ended by itself, so its id is cleared and releaseConnection will not cancel it.
    theConnection = 0;
    // The transport regards an error status as a finished transfer; here it becomes an error
    // record. With the buffer emptied, the error path does not retry it either.
    if (statusCode >= 400) {
        // An error page is no part of a download: nothing of it may be kept.
        goReceivedData.clear();
        handleConnectionErrorWithDescription(std::to_string(statusCode), std::nullopt,
                                             std::nullopt);
        return;
    }
    platform::Value record = baseRecord();
    if (isDownload()) {
        DownloadState& shared = downloadState();
        platform::Value::Bytes bytes;
        if (resumingDownload && m_appendToKept && shared.dCachedData) {
            int64_t const pack = sdk::storeHooks().packSizeOf(itemSellId);
            if (pack > 0 &&
                static_cast<int64_t>(shared.dCachedData->size() + goReceivedData.size()) > pack) {
                // More than the range promised: the joined bytes cannot be the pack.
                shared.dCachedData.reset();
                goReceivedData.clear();
                handleConnectionErrorWithDescription(std::string("reply past the pack size"),
                                                     std::nullopt, std::nullopt);
                return;
            }
            bytes = std::move(*shared.dCachedData);
            // Moving out of the optional leaves it engaged with a moved-from vector; the reset is
            // what marks that nothing is kept any more.
            shared.dCachedData.reset();
        }
        // Kept bytes come first and the new ones after them, which is the order in the file: 1000
        // kept and 4000 received give the 5000 of the pack.
        bytes.insert(bytes.end(), goReceivedData.begin(), goReceivedData.end());
        record.set("response", platform::Value(std::move(bytes)));
        // Marks "response" as raw bytes. Without this key it is trimmed text, and it is absent
        // when the body is not valid UTF-8.
        record.set("download", "1");
        noofAttempts = 0;
    } else if (std::optional<std::string> text = replyText(goReceivedData)) {
        record.set("response", std::move(*text));
    }
    if (itemIdentifier)
        record.set("itemIdentifier", *itemIdentifier);
    if (mtxController)
        mtxController->responseQ.push_back(std::move(record));
    goReceivedData.clear();
    // The time-out timer may still be scheduled; with the token gone it does nothing when it
    // fires.
    m_alive.reset();
}

void CoreNetwork::didFailWithError(platform::HttpFailure const& failure) {
    theConnection = 0;
    if (failure.reason == platform::HttpFailure::Reason::TooLarge) {
        // Past the cap (or the pack): nothing of it can be used again.
        goReceivedData.clear();
    }
    handleConnectionErrorWithDescription(failure.description, failure.domain,
                                         std::string(platform::reasonName(failure.reason)));
}

// Either resumes a broken download or reports the error. A resume needs state 13, a downloadable
// type, attempts left and at least one received byte; it queues no record, so the controller sees
// a single outcome at the end.
void CoreNetwork::handleConnectionErrorWithDescription(
    std::optional<std::string> const& description, std::optional<std::string> const& domain,
    std::optional<std::string> const& failure) {
    DownloadState& shared = downloadState();
    // Bytes that do not continue the kept ones are never added to them.
    bool const continuesKept = !resumingDownload || m_appendToKept;
    if (networkState == 13 && noofAttempts <= kMaxDownloadRetries - 1 && !goReceivedData.empty() &&
        isDownloadableType() && continuesKept) {
        if (!shared.dCachedData)
            shared.dCachedData.emplace();
        shared.dCachedData->insert(shared.dCachedData->end(), goReceivedData.begin(),
                                   goReceivedData.end());
        shared.downloadedBytesSize = 0;
        resumingDownload = true;
        ++noofAttempts;
        sdk::PRINT_LOG("download Failed: Attempted: %d", noofAttempts);
        releaseConnection();
        goReceivedData.clear();
        // If the first transfer breaks after 1000 bytes, the next asks from 1000; if that one
        // breaks after 500 more, 1500 are kept and the third asks from 1500.
        startingByteIdx = static_cast<int>(shared.dCachedData->size());
        send(m_LastRequestURL, "GET", platform::Value(), nullptr);
        return;
    }
    sdk::PRINT_WARNING(
        "WARNING!!!! Connection Error. REQUEST ID: %d - Please check network settings and server "
        "address.",
        requestId);
    sdk::PRINT_WARNING("WARNING!!!! Connection Error. Description: %s ",
                       description ? description->c_str() : "(null)");
    sdk::PRINT_WARNING("WARNING!!!! Connection Error. Domain: %s ",
                       domain ? domain->c_str() : "(null)");
    sdk::PRINT_WARNING("WARNING!!!! Connection Error. Failure: %s ",
                       failure ? failure->c_str() : "(null)");
    // The count starts afresh for the next request on this object.
    noofAttempts = 0;
    platform::Value record = baseRecord();
    // The record carries only the mark; description, domain and reason go to the log.
    record.set("error", "1");
    if (itemIdentifier)
        record.set("itemIdentifier", *itemIdentifier);
    if (mtxController) {
        // A failure counts as an answer too.
        mtxController->bReceivedResponse = true;
        mtxController->responseQ.push_back(std::move(record));
    }
    releaseConnection();
    goReceivedData.clear();
}

// Keeps the partial bytes of a download under the same conditions as the error path, apart from
// the attempt count, but neither retries nor queues a record. Without a running transfer it does
// nothing.
void CoreNetwork::CancelRequest() {
    if (!theConnection)
        return;
    bool const continuesKept = !resumingDownload || m_appendToKept;
    if (networkState == 13 && !goReceivedData.empty() && isDownloadableType() && continuesKept) {
        DownloadState& shared = downloadState();
        if (!shared.dCachedData)
            shared.dCachedData.emplace();
        // Copied into the shared state before the buffer is cleared below, or the received part
        // would be lost.
        shared.dCachedData->insert(shared.dCachedData->end(), goReceivedData.begin(),
                                   goReceivedData.end());
    }
    downloadState().downloadedBytesSize = 0;
    releaseConnection();
    goReceivedData.clear();
}
