// The controller's text helpers: URL escaping, Base64 and the carrier code.
#include "platform/foundation/Hex.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreLog.h"

#include <cctype>

namespace {

constexpr char HEX[] = "0123456789ABCDEF";

// The characters the escaping rewrites after the first pass, in its order, and their escapes.
constexpr struct {
    char character;
    char const* escape;
} RESERVED[] = {{'$', "%24"}, {'&', "%26"}, {'+', "%2B"}, {',', "%2C"}, {'/', "%2F"}, {':', "%3A"},
                {';', "%3B"}, {'=', "%3D"}, {'?', "%3F"}, {'@', "%40"}, {' ', "%20"}, {'\t', "%09"},
                {'#', "%23"}, {'<', "%3C"}, {'>', "%3E"}, {'"', "%22"}, {'\n', "%0A"}};

// What may stand in a URL as it is; everything else is escaped in the first pass.
bool isUrlLegal(unsigned char c) {
    // isalnum is undefined for negative values, so the parameter is an unsigned char: a byte such
    // as 0xC3 held in a signed char would otherwise arrive negative.
    if (std::isalnum(c))
        return true;
    switch (c) {
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case '-':
        case '.':
        case '/':
        case ':':
        case ';':
        case '=':
        case '?':
        case '@':
        case '_':
        case '~':
        case '#':
        case '[':
        case ']':
            return true;
        default:
            return false;
    }
}

// Walks the text one sequence at a time: the lead byte gives the length, the following bytes add
// six bits each, and the finished code point is checked for range. For C3 A9 the length is 2, the
// lead byte contributes 3, and 3 << 6 with 0x29 gives 0xE9. Empty text counts as valid.
bool isValidUtf8(std::string const& text) {
    size_t at = 0;
    while (at < text.size()) {
        auto const c = static_cast<unsigned char>(text[at]);
        size_t length = c < 0x80                   ? 1
                        : (c >= 0xC2 && c <= 0xDF) ? 2
                        : (c >= 0xE0 && c <= 0xEF) ? 3
                        : (c >= 0xF0 && c <= 0xF4) ? 4
                                                   : 0;
        // A length of 0 marks a byte that cannot start a sequence (a stray continuation byte, C0,
        // C1, or F5 and up). The second test rejects a sequence cut off by the end of the text, so
        // the loop below stays within bounds.
        if (length == 0 || at + length > text.size())
            return false;
        uint32_t code = length == 1 ? c : (c & (0x7F >> length));
        for (size_t i = 1; i < length; ++i) {
            auto const next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by sequence length, the smallest code point that needs that many bytes. E0 80 80
        // decodes to 0, below 0x800, and is refused as overlong; ED A0 80 gives 0xD800, a
        // surrogate; F4 90 80 80 gives 0x110000, past the last code point.
        uint32_t const minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

// Fills with zeros on the left up to three characters: "12" becomes "012" and an empty code "000".
// A longer code is kept whole, not cut.
std::string padded(std::string code) {
    while (code.size() < 3)
        code.insert(code.begin(), '0');
    return code;
}

}  // namespace

std::string CoreController::stringURLEncode(std::string const& text) {
    return stringURLEncode(text, std::string());
}

// Escapes byte by byte, so a multi-byte UTF-8 character becomes several escapes. Characters in
// ignoreChars are copied before any other test, even reserved ones: "a/b c" with "/" ignored gives
// "a/b%20c". Text that is already escaped is escaped again, since '%' itself turns into "%25".
std::string CoreController::stringURLEncode(std::string const& text,
                                            std::string const& ignoreChars) {
    auto const ignored = [&ignoreChars](char c) {
        return ignoreChars.find(c) != std::string::npos;
    };
    std::string out;
    // Three output characters per byte is the worst case, so the string does not have to grow
    // inside the loop.
    out.reserve(text.size() * 3);
    for (char const c : text) {
        auto const byte = static_cast<unsigned char>(c);
        if (ignored(c)) {
            out += c;
            continue;
        }
        // The table is consulted before isUrlLegal, so '/' or '&' is escaped although isUrlLegal
        // accepts it. Besides letters and digits, what passes unescaped is ! ' ( ) * - . _ ~ [ and
        // ].
        char const* replacement = nullptr;
        for (auto const& reserved : RESERVED) {
            if (reserved.character == c)
                replacement = reserved.escape;
        }
        if (replacement) {
            out += replacement;
        } else if (isUrlLegal(byte)) {
            out += c;
        } else {
            out += '%';
            out += HEX[byte >> 4];
            out += HEX[byte & 0xF];
        }
    }
    return out;
}

// Falls back to the undecoded text when the decoded bytes are not UTF-8, then replaces the table's
// escapes in whichever string was chosen. "%FF%2F" thus comes out as "%FF/".
std::string CoreController::stringURLDecode(std::string const& text) {
    std::string const decoded = platform::percentDecode(text);
    // Escapes that do not form UTF-8 are left as they are; the reserved ones are still undone.
    std::string out = isValidUtf8(decoded) ? decoded : text;
    for (auto const& reserved : RESERVED) {
        std::string const escape = reserved.escape;
        // The search resumes one past the match because the three-character escape has just shrunk
        // to a single character at that position.
        for (size_t at = out.find(escape); at != std::string::npos; at = out.find(escape, at + 1))
            out.replace(at, escape.size(), 1, reserved.character);
    }
    return out;
}

// Collects six bits per character and emits a byte whenever eight are available. "TWE=" supplies
// 19, 22 and 4, which is 18 bits: two bytes, "Ma", and two leftover bits that are dropped. No text
// and empty text both give an empty result.
platform::Value::Bytes CoreController::base64DataFromString(
    std::optional<std::string> const& text) {
    platform::Value::Bytes out;
    if (!text)
        return out;
    uint32_t buffer = 0;
    int bits = 0;
    for (char const c : *text) {
        int value = -1;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=')
            break;
        // Characters outside the alphabet, such as line breaks, are skipped rather than ending the
        // decoding; only '=' ends it.
        if (value < 0)
            continue;
        // Old bits simply shift out of the top of the unsigned buffer. That does no harm, because
        // only the lowest bits still counted in bits are read.
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// With neither code nor a name, both halves fall back to "000", so the result is "000000".
std::string CoreController::getCarrierName() {
    // No cellular provider on this platform.
    return getCarrierName(std::nullopt, std::nullopt, std::string());
}

// Joins the padded country and network codes: "310" and "4" give "310004". A network code that is
// missing or empty is replaced by a default chosen from the carrier name, while the name itself
// appears only in the log.
std::string CoreController::getCarrierName(std::optional<std::string> countryCode,
                                           std::optional<std::string> networkCode,
                                           std::string const& carrierName) {
    std::string const country = countryCode ? padded(*countryCode) : "000";
    std::string network;
    if (networkCode && !networkCode->empty())
        network = padded(*networkCode);
    else
        network = carrierName == "Verizon" ? "012" : "000";
    sdk::PRINT_LOG("MCC Code: %s\nMNC Code: %s\nCarrier Name: %s", country.c_str(), network.c_str(),
                   carrierName.c_str());
    std::string const name = country + network;
    sdk::PRINT_LOG("Returning Carrier Name: %s", name.c_str());
    return name;
}
