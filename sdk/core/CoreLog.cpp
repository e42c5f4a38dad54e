#include "sdk/core/CoreLog.h"

#include "platform/foundation/AsciiText.h"
#include "platform/foundation/Log.h"

#include <array>
#include <atomic>
#include <cctype>
#include <cstdarg>

namespace sdk {
namespace {

std::atomic<bool> g_debugEnabled{false};

constexpr char MASK[] = "********";

// The keys whose values never reach a log.
// The device id signs the player in; the tracking post carries it.
constexpr std::array<std::string_view, 14> SECRET_KEYS = {
    "password",       "newPassword",   "authToken", "encryptedToken", "sessionKey",
    "receipt",        "transactionId", "udid",      "udidHash",       "py_session_key",
    "py_auth_params", "AuthToken",     "auid",      "deviceId"};

bool isSecretKey(std::string_view key) {
    for (std::string_view secret : SECRET_KEYS) {
        if (platform::sameTextIgnoringCase(key, secret))
            return true;
    }
    return false;
}

bool isKeyChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

size_t skipSpace(std::string_view text, size_t at) {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    return at;
}

// The end of a quoted text that starts after its opening quote at `at`.
size_t quotedEnd(std::string_view text, size_t at, char quote) {
    while (at < text.size() && text[at] != quote) {
        if (text[at] == '\\')
            ++at;
        ++at;
    }
    return at < text.size() ? at : text.size();
}

// The end of a JSON object or array that opens at `at`, its closing bracket included.
size_t nestedEnd(std::string_view text, size_t at) {
    int depth = 0;
    while (at < text.size()) {
        char const c = text[at];
        if (c == '"') {
            at = quotedEnd(text, at + 1, '"');
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return at + 1;
        }
        ++at;
    }
    return text.size();
}

// Where the secret value after a key ends, and where it starts; false when the key is not
// followed by a value in any of the forms the rule knows.
bool findValue(std::string_view text, size_t keyStart, size_t keyEnd, size_t& start, size_t& end) {
    char const before = keyStart > 0 ? text[keyStart - 1] : '\0';
    size_t at = keyEnd;
    if (before == '"' || before == '\'') {
        // "key": value (JSON) or key="value" never starts with a quote before the key.
        if (at >= text.size() || text[at] != before)
            return false;
        at = skipSpace(text, at + 1);
        if (at >= text.size() || text[at] != ':')
            return false;
        at = skipSpace(text, at + 1);
        if (at < text.size() && text[at] == '"') {
            start = at + 1;
            end = quotedEnd(text, start, '"');
            return true;
        }
        start = at;
        end = at;
        if (at < text.size() && (text[at] == '{' || text[at] == '[')) {
            end = nestedEnd(text, at);
            return true;
        }
        while (end < text.size() && text[end] != ',' && text[end] != '}' && text[end] != ']' &&
               text[end] != '\n')
            ++end;
        while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\r'))
            --end;
        return true;
    }
    if (before == '<') {
        // <key>value</key>, or <key attr="…">value</key>
        at = text.find('>', at);
        if (at == std::string_view::npos || text[at - 1] == '/')
            return false;
        start = at + 1;
        end = text.find('<', start);
        if (end == std::string_view::npos)
            end = text.size();
        return true;
    }
    at = skipSpace(text, at);
    if (at >= text.size() || (text[at] != '=' && text[at] != ':'))
        return false;
    bool const colon = text[at] == ':';
    at = skipSpace(text, at + 1);
    if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
        start = at + 1;
        end = quotedEnd(text, start, text[at]);
        return true;
    }
    // A header line (key: value) runs to the line's end; a query or form value to '&'.
    start = at;
    end = at;
    while (end < text.size() && text[end] != '&' && text[end] != '#' && text[end] != '\n' &&
           text[end] != '\r' && (colon || (text[end] != ' ' && text[end] != ';')))
        ++end;
    return true;
}

void writeLine(char const* format, va_list args) {
    platform::writeLogLine(format, args);
}

}  // namespace

void SetDebugEnabled(bool on) {
    g_debugEnabled = on;
}

bool IsDebugEnabled() {
    return g_debugEnabled;
}

void PRINT_LOG(char const* format, ...) {
    if (!format || !g_debugEnabled)
        return;
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

void PRINT_WARNING(char const* format, ...) {
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

std::string MaskSecrets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (!isKeyChar(text[at]) || (at > 0 && isKeyChar(text[at - 1]))) {
            ++at;
            continue;
        }
        size_t keyEnd = at;
        while (keyEnd < text.size() && isKeyChar(text[keyEnd]))
            ++keyEnd;
        size_t start = 0;
        size_t end = 0;
        if (isSecretKey(text.substr(at, keyEnd - at)) && findValue(text, at, keyEnd, start, end) &&
            start >= copied) {
            out.append(text.substr(copied, start - copied));
            if (end > start)
                out += MASK;
            copied = end;
            at = end;
            continue;
        }
        at = keyEnd;
    }
    out.append(text.substr(copied));
    return out;
}

std::string MaskHeaderValue(std::string_view name, std::string_view value) {
    if (isSecretKey(name))
        return MASK;
    return MaskSecrets(value);
}

}  // namespace sdk
