/*
 * Builds, compares, searches and converts strings over shared, immutable UTF-16 text, and
 * implements the mutable buffer that strings are made from. Constructors wrap their units in a
 * TextRef, and readers such as hashCode go through view(), which is empty when no text is held.
 * Methods taking a String* hold it for the call, so a fresh one passed straight in is deleted on
 * return. New strings are returned at count 0, so the receiver must take a hold. StringBuffer
 * gathers units in a string of its own, and toString copies them out.
 */
#include "microedition/JString.h"

#include "microedition/Utf8.h"

#include <unicode/ustring.h>

#include <cstdio>
#include <cstring>

namespace midp {

namespace {

// Also sizes the stack buffer in getBytes; longer output is cut off without any signal to the
// caller.
constexpr size_t kGetBytesLimit = 512;

// On failure out still holds the units before the bad byte, so callers must test the result before
// using it.
bool decodeAscii(std::string_view bytes, std::u16string& out) {
    out.clear();
    out.reserve(bytes.size());
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) > 0x7F) return false;
        out.push_back(static_cast<char16_t>(c));
    }
    return true;
}

// The match is exact and case-sensitive: "utf-8" or null selects ASCII.
bool isUtf8(char const* encoding) { return encoding && std::strcmp(encoding, "UTF-8") == 0; }

TextRef makeText(std::u16string text) {
    return std::make_shared<std::u16string const>(std::move(text));
}

}  // namespace

String::String(char const* ascii) {
    std::u16string text;
    if (ascii && decodeAscii(ascii, text)) m_text = makeText(std::move(text));
}

String::String(array<signed char> const& bytes, char const* encoding) {
    if (bytes.length <= 0) return;
    std::string_view const view(reinterpret_cast<char const*>(bytes.data()),
                                static_cast<size_t>(bytes.length));
    std::u16string text;
    bool const ok = isUtf8(encoding) ? utf8::decode(view, text) : decodeAscii(view, text);
    if (ok) m_text = makeText(std::move(text));
}

String::String(String* other) {
    ReferenceCountedHardReference hold(other);
    // Sharing the text gives this string its own stake in it, so it survives when hold deletes a
    // fresh other.
    if (other) m_text = other->m_text;
}

String::String(TextRef text) : m_text(std::move(text)) {}

String::String(std::u16string text) : m_text(makeText(std::move(text))) {}

String* String::fromUTF8(std::string_view text) {
    std::u16string decoded;
    if (!utf8::decode(text, decoded)) return new String();
    return new String(std::move(decoded));
}

String* String::valueOf(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%i", value);
    return new String(buffer);
}

Class* String::getClass() const { return new StringClass(); }

bool String::equals(Object const* other) const {
    auto const* text = static_cast<String const*>(other);
    return text && (text == this || sameText(text->view()));
}

bool String::equals(String* other) const {
    ReferenceCountedHardReference hold(other);
    if (!other) return false;
    // Strings that share one text object are equal without comparing units.
    if (other == this || (m_text && m_text == other->m_text)) return true;
    return sameText(other->view());
}

bool String::equals(char const* ascii) const {
    if (!ascii) return false;
    std::u16string text;
    if (!decodeAscii(ascii, text)) return false;
    return sameText(text);
}

// Computed on first use. Threads that race here work from the same text and store the same value,
// so no lock is needed. Unsigned arithmetic makes overflow wrap; "Ab" gives 65 * 31 + 98 = 2113.
int String::hashCode() const {
    if (m_hashComputed.load(std::memory_order_acquire)) {
        return m_hash.load(std::memory_order_relaxed);
    }
    uint32_t h = 0;
    for (char16_t unit : view()) h = h * 31u + unit;
    m_hash.store(static_cast<int32_t>(h), std::memory_order_relaxed);
    m_hashComputed.store(true, std::memory_order_release);
    return static_cast<int32_t>(h);
}

bool String::startsWith(String* prefix, int offset) const {
    ReferenceCountedHardReference hold(prefix);
    if (!prefix) return false;
    int const n = length();
    int const m = prefix->length();
    // In "abc", prefix "bc" passes at offset 1 (1 + 2 = 3) but fails at 2 (4 > 3). An offset equal
    // to the length is refused even for an empty prefix.
    if (n < m || offset < 0 || offset >= n || offset + m > n) return false;
    return view().substr(static_cast<size_t>(offset), static_cast<size_t>(m)) == prefix->view();
}

int String::indexOf(String* text, int /*start*/) const {
    ReferenceCountedHardReference hold(text);
    if (!text) return -1;
    size_t const found = view().find(text->view());
    return found == std::u16string_view::npos ? -1 : static_cast<int>(found);
}

int String::lastIndexOf(unsigned short ch, int from) const {
    int const last = length() - 1;
    // A from beyond the end is clamped to the last unit; a negative one, or an empty string, skips
    // the loop and gives -1.
    for (int i = from < last ? from : last; i >= 0; --i) {
        if (charAt(i) == ch) return i;
    }
    return -1;
}

String* String::substring(int begin, int end) const {
    if (begin < 0 || begin >= length() || end <= begin) return new String();
    // An end past the text is cut back: "hello" from 2 to 9 stops at 5 and gives "llo".
    int const stop = end < length() ? end : length();
    return new String(std::u16string(view().substr(static_cast<size_t>(begin),
                                                   static_cast<size_t>(stop - begin))));
}

String* String::toUpperCase() const {
    std::u16string_view const source = view();
    if (source.empty()) return new String(m_text);
    std::u16string upper(source.size(), u'\0');
    // Upper-casing can lengthen text: "ß" becomes "SS", so a one-unit buffer overflows, ICU
    // reports 2, and the second pass has room. If neither pass succeeds, the result shares the
    // original text.
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        // The root locale: a locale-independent mapping.
        int32_t const size =
            u_strToUpper(reinterpret_cast<UChar*>(upper.data()), static_cast<int32_t>(upper.size()),
                         reinterpret_cast<UChar const*>(source.data()),
                         static_cast<int32_t>(source.size()), "", &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            upper.assign(static_cast<size_t>(size), u'\0');
            continue;
        }
        if (U_FAILURE(status)) return new String(m_text);
        // The mapping can also be shorter than the buffer, so the unused tail is cut off.
        upper.resize(static_cast<size_t>(size));
        return new String(std::move(upper));
    }
    return new String(m_text);
}

array<signed char> String::getBytes(char const* encoding) const {
    std::u16string_view const text = view();
    if (text.empty()) return array<signed char>();
    char buffer[kGetBytesLimit];
    size_t written = 0;
    if (isUtf8(encoding)) {
        written = utf8::encodePrefix(text, buffer, kGetBytesLimit);
    } else {
        // ASCII output ends before the first unit of 0x80 or above; "aéb" gives one byte.
        while (written < text.size() && written < kGetBytesLimit && text[written] < 0x80) {
            buffer[written] = static_cast<char>(text[written]);
            ++written;
        }
    }
    array<signed char> bytes(static_cast<int>(written));
    if (written > 0) std::memcpy(bytes.data(), buffer, written);
    return bytes;
}

std::string String::toUTF8() const { return utf8::encode(view()); }

// StringBuffer

StringBuffer* StringBuffer::append(String* text) {
    ReferenceCountedHardReference hold(text);
    if (text) m_text.append(text->view());
    return this;
}

StringBuffer* StringBuffer::append(int value) {
    // The longest value, "-2147483648", needs 12 bytes with its NUL.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%i", value);
    return append(static_cast<char const*>(buffer));
}

StringBuffer* StringBuffer::append(unsigned int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u", value);
    return append(static_cast<char const*>(buffer));
}

StringBuffer* StringBuffer::append(unsigned short codeUnit) {
    m_text.push_back(static_cast<char16_t>(codeUnit));
    return this;
}

StringBuffer* StringBuffer::append(char byte) {
    // Going through unsigned char prevents sign extension: byte 0xE9 becomes unit 0x00E9, not
    // 0xFFE9.
    m_text.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    return this;
}

StringBuffer* StringBuffer::append(char const* ascii) {
    if (ascii) {
        for (char const* p = ascii; *p; ++p) {
            m_text.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
        }
    }
    return this;
}

void StringBuffer::setLength(int n) {
    if (n >= 0 && static_cast<size_t>(n) < m_text.size()) m_text.resize(static_cast<size_t>(n));
}

String* StringBuffer::toString() const {
    if (m_text.empty()) return new String("");
    return new String(m_text);
}

bool StringBuffer::copyCString(char* buffer, unsigned long size) const {
    std::string const text = utf8::encode(m_text);
    // The size must cover the NUL as well: "abc" needs 4. On failure the caller's buffer is left
    // untouched.
    if (!buffer || text.size() + 1 > size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace midp
