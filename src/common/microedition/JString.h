// midp::String: the engine's immutable text, UTF-16 code units held in a shared text
// object (copies of a string share it). Lengths and indices count code units.
// Strings passed by raw pointer are held for the call (see ReferenceCountedHardReference).
#pragma once

#include "microedition/JArray.h"
#include "microedition/Object.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace midp {

// The shared, immutable text object behind a string; null reads as the empty text.
using TextRef = std::shared_ptr<std::u16string const>;

class String : public Object {
public:
    String() = default;
    // NUL-terminated ASCII; null or any byte outside ASCII gives the empty string.
    explicit String(char const* ascii);
    // All bytes of the array in the named encoding ("UTF-8", anything else is ASCII);
    // bytes that do not decode give the empty string.
    String(array<signed char> const& bytes, char const* encoding);
    // Shares the other string's text object.
    explicit String(String* other);
    // Takes the text object as it is (no copy).
    explicit String(TextRef text);
    explicit String(std::u16string text);
    ~String() override = default;

    // Platform helper: UTF-8 text from the platform (paths, property values); invalid
    // UTF-8 gives the empty string. Count 0.
    static String* fromUTF8(std::string_view text);
    static String* valueOf(int value);

    Class* getClass() const override;
    bool equals(Object const* other) const override;
    bool equals(String* other) const;
    bool equals(char const* ascii) const;
    int hashCode() const override;

    int length() const { return m_text ? static_cast<int>(m_text->size()) : 0; }
    unsigned short charAt(int index) const { return (*m_text)[static_cast<size_t>(index)]; }

    bool startsWith(String* prefix, int offset) const;
    bool startsWith(String* prefix) const { return startsWith(prefix, 0); }
    // The start index is not used: the whole string is searched.
    int indexOf(String* text, int start = 0) const;
    int lastIndexOf(unsigned short ch, int from) const;
    int lastIndexOf(unsigned short ch) const { return lastIndexOf(ch, length() - 1); }
    String* substring(int begin, int end) const;
    String* toUpperCase() const;
    // At most 512 bytes of whole characters; stops at the first character the encoding
    // cannot represent.
    array<signed char> getBytes(char const* encoding) const;

    TextRef const& getCFString() const { return m_text; }
    void set(TextRef text) { m_text = std::move(text); }

    // Platform helpers over the text.
    std::u16string_view view() const {
        return m_text ? std::u16string_view(*m_text) : std::u16string_view();
    }
    std::string toUTF8() const;

private:
    bool sameText(std::u16string_view other) const { return view() == other; }

    TextRef m_text;
    // The cached hash: written before the flag is published, so readers never see a
    // half-made value.
    mutable std::atomic<bool> m_hashComputed{false};
    mutable std::atomic<int32_t> m_hash{0};
};

MIDP_CLASS_COMPANION_NEW(StringClass, "java.lang.String", String);

// The mutable builder of strings.
class StringBuffer : public Object {
public:
    StringBuffer() = default;
    explicit StringBuffer(int /*capacity, not used*/) {}

    Class* getClass() const override { return nullptr; }

    int length() const { return static_cast<int>(m_text.size()); }
    StringBuffer* append(String* text);
    StringBuffer* append(int value);
    StringBuffer* append(unsigned int value);
    StringBuffer* append(unsigned short codeUnit);
    StringBuffer* append(char byte);
    StringBuffer* append(char const* ascii);
    // Only shortens.
    void setLength(int n);
    String* toString() const;
    // NUL-terminated UTF-8 into the caller's buffer; false when it does not fit.
    bool copyCString(char* buffer, unsigned long size) const;

private:
    std::u16string m_text;
};

}  // namespace midp
