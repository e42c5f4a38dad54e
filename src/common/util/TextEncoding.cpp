#include "util/TextEncoding.h"

#include "platform/foundation/Hex.h"
#include "platform/foundation/UnicodeText.h"

#include <array>

namespace util {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t INVALID = 0xFF;
constexpr uint8_t SKIPPED = 0xFE;

// Built once, on first use (a function-local static is thread-safe to initialise).
std::array<uint8_t, 256> const& reverseAlphabet() {
    static std::array<uint8_t, 256> const table = [] {
        std::array<uint8_t, 256> t;
        t.fill(INVALID);
        for (uint8_t i = 0; i < 64; ++i)
            t[static_cast<uint8_t>(ALPHABET[i])] = i;
        for (char c : {' ', '\t', '\n', '\v', '\f', '\r', '='})
            t[static_cast<uint8_t>(c)] = SKIPPED;
        return t;
    }();
    return table;
}

constexpr char HEX_UPPER[] = "0123456789ABCDEF";

// The code point a reference body names ("x41" or "65"); none when it is no number or
// beyond Unicode.
std::optional<uint32_t> referencedCode(std::string_view body) {
    bool const hex = !body.empty() && (body[0] == 'x' || body[0] == 'X');
    if (hex)
        body.remove_prefix(1);
    if (body.empty())
        return std::nullopt;
    uint32_t code = 0;
    for (char c : body) {
        int const digit = platform::hexDigitValue(c);
        if (digit < 0 || digit >= (hex ? 16 : 10))
            return std::nullopt;
        code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        if (code > 0x10FFFF)
            return std::nullopt;
    }
    return code;
}

// Characters an XML document may hold.
bool allowedInXml(uint32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

bool makesMarkup(uint32_t code) {
    return code == '<' || code == '&' || code == '>' || code == '"' || code == '\'';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string base64Encoding(uint8_t const* data, size_t length) {
    std::string out;
    if (!data || length == 0)
        return out;
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        uint32_t const group =
            (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += ALPHABET[(group >> 18) & 0x3F];
        out += ALPHABET[(group >> 12) & 0x3F];
        out += ALPHABET[(group >> 6) & 0x3F];
        out += ALPHABET[group & 0x3F];
    }
    size_t const left = length - i;
    if (left > 0) {
        uint32_t group = uint32_t{data[i]} << 16;
        if (left == 2)
            group |= uint32_t{data[i + 1]} << 8;
        out += ALPHABET[(group >> 18) & 0x3F];
        out += ALPHABET[(group >> 12) & 0x3F];
        out += left == 2 ? ALPHABET[(group >> 6) & 0x3F] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> dataWithBase64EncodedString(std::string_view text) {
    auto const& table = reverseAlphabet();
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t group = 0;
    int collected = 0;
    for (char c : text) {
        uint8_t const value = table[static_cast<uint8_t>(c)];
        if (value == SKIPPED)
            continue;
        if (value == INVALID)
            return std::nullopt;
        group = (group << 6) | value;
        if (++collected == 4) {
            out.push_back(static_cast<uint8_t>(group >> 16));
            out.push_back(static_cast<uint8_t>(group >> 8));
            out.push_back(static_cast<uint8_t>(group));
            group = 0;
            collected = 0;
        }
    }
    if (collected == 1)
        return std::nullopt;
    if (collected == 2) {
        out.push_back(static_cast<uint8_t>(group >> 4));
    } else if (collected == 3) {
        out.push_back(static_cast<uint8_t>(group >> 10));
        out.push_back(static_cast<uint8_t>(group >> 2));
    }
    return out;
}

std::string stringWithHexBytes(uint8_t const* data, size_t length) {
    std::string out;
    out.reserve(length * 2);
    for (size_t i = 0; data && i < length; ++i) {
        out += HEX_UPPER[data[i] >> 4];
        out += HEX_UPPER[data[i] & 0xF];
    }
    return out;
}

std::string stringWithHTMLDecodedString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    while (pos < text.size()) {
        size_t const start = text.find("&#", pos);
        if (start == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, start - pos));
        size_t const end = text.find(';', start + 2);
        if (end == std::string_view::npos) {
            // No end to the reference: the rest stays as it is.
            out.append(text.substr(start));
            break;
        }
        std::optional<uint32_t> const code =
            referencedCode(text.substr(start + 2, end - start - 2));
        if (code && makesMarkup(*code))
            out.append(text.substr(start, end + 1 - start));
        else if (code && allowedInXml(*code))
            platform::appendUtf8(out, *code);
        pos = end + 1;
    }
    return out;
}

}  // namespace util
