/*
 * Reads a UTF-16 JSON file into a platform::Value and picks one language's entry out of such a
 * value. readUtf16Json loads the bytes, passes them through utf8FromUtf16 and hands the UTF-8 text
 * to the JSON parser; languageTable then works on the parsed root. A failure at any step comes
 * back as an empty optional, without a log line, so callers must test the result.
 */
#include "sdk/screens/StoreTextFiles.h"

#include "platform/foundation/Json.h"

#include <fstream>
#include <iterator>

namespace sdk {
namespace {

// Bundle text files are small; a larger one is no text file of ours.
constexpr std::streamsize kMaxTextFileBytes = 4 << 20;

// Appends one code point as one to four bytes: U+20AC takes the three-byte branch and gives E2 82
// AC. Surrogates are not checked here; utf8FromUtf16 has paired or refused them before the call.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The array under a language code of one element, or null.
platform::Value::Array const* entryFor(platform::Value const& element, std::string_view language) {
    platform::Value const* const entry = element.find(language);
    return entry ? entry->asArray() : nullptr;
}

}  // namespace

std::optional<std::string> utf8FromUtf16(std::string_view bytes) {
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    // Read as unsigned, since a plain char may be signed and 0xFE would then compare as a negative
    // number.
    auto const byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Without a byte-order mark the text is big-endian, as Unicode reads unmarked UTF-16.
    bool bigEndian = true;
    size_t at = 0;
    if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        at = 2;
    } else if (bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        bigEndian = false;
        at = 2;
    }
    auto const unit = [&](size_t i) -> char32_t {
        return bigEndian ? (byte(i) << 8 | byte(i + 1)) : (byte(i + 1) << 8 | byte(i));
    };
    std::string out;
    out.reserve(bytes.size() / 2);
    while (at < bytes.size()) {
        char32_t c = unit(at);
        at += 2;
        // A low surrogate with no high one before it makes the whole text invalid.
        if (c >= 0xDC00 && c <= 0xDFFF)
            return std::nullopt;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (at >= bytes.size())
                return std::nullopt;
            char32_t const low = unit(at);
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            at += 2;
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, c);
    }
    return out;
}

std::optional<platform::Value> readUtf16Json(std::string const& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes;
    // One byte more than the limit is asked for, so that a file of exactly the limit passes and a
    // longer one is noticed.
    bytes.resize(static_cast<size_t>(kMaxTextFileBytes) + 1);
    file.read(bytes.data(), kMaxTextFileBytes + 1);
    if (file.gcount() > kMaxTextFileBytes)
        return std::nullopt;
    bytes.resize(static_cast<size_t>(file.gcount()));
    std::optional<std::string> const text = utf8FromUtf16(bytes);
    return text ? platform::parseJson(*text) : std::nullopt;
}

std::optional<platform::Value> languageTable(platform::Value const& root, std::string_view key,
                                             std::string_view language) {
    platform::Value const* const list = root.find(key);
    if (!list || !list->asArray())
        return std::nullopt;
    // The first element that holds the language decides. If its array is empty the search stops
    // and English is tried, without looking at later elements.
    for (platform::Value const& element : *list->asArray()) {
        if (platform::Value::Array const* entry = entryFor(element, language)) {
            if (!entry->empty())
                return entry->front();
            break;
        }
    }
    for (platform::Value const& element : *list->asArray())
        if (platform::Value::Array const* entry = entryFor(element, "en"))
            return entry->empty() ? std::nullopt : std::optional<platform::Value>(entry->front());
    return std::nullopt;
}

}  // namespace sdk
