/*
 * Turns vCard text into people and puts them in collation order by name. LineReader joins folded
 * and soft-broken lines into logical ones, parsedProperty splits each at its colon into name,
 * encoding and raw value, and a Card collects the properties until its end mark, when finished
 * hands over the person. A Property holds views into the line being read, so it must be used up
 * before the next line is fetched; Card stores decoded copies. The comparison helpers fold ASCII
 * case in their first argument alone, so the second must be given in upper case. Sorting computes
 * ICU keys first and then reorders the people through an index list.
 */
#include "platform/services/AddressBook.h"

#include "platform/foundation/Base64.h"
#include "platform/foundation/Hex.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/WholeFile.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>

namespace platform {

namespace {

// A phone's export of thousands of contacts with pictures stays well under this.
constexpr size_t MAX_FILE_BYTES = size_t{64} << 20;

// Folds ASCII letters alone, whatever the process locale; bytes of multi-byte UTF-8 characters
// pass through unchanged.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A lower-case letter in upperCase would match nothing, since only text is folded.
bool equalsIgnoringCase(std::string_view text, std::string_view upperCase) {
    return text.size() == upperCase.size() &&
           std::equal(text.begin(), text.end(), upperCase.begin(),
                      [](char a, char b) { return upper(a) == b; });
}

bool startsWithIgnoringCase(std::string_view text, std::string_view upperCase) {
    return text.size() >= upperCase.size() &&
           equalsIgnoringCase(text.substr(0, upperCase.size()), upperCase);
}

bool endsWithIgnoringCase(std::string_view text, std::string_view upperCase) {
    return text.size() >= upperCase.size() &&
           equalsIgnoringCase(text.substr(text.size() - upperCase.size()), upperCase);
}

// The result views the argument's storage, which must outlive it. Spaces and tabs go; line breaks
// stay.
std::string_view trimmed(std::string_view text) {
    size_t const first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD, so that names reach the
// strict UTF-8 readers downstream whole.
std::string wellFormed(std::string text) {
    // Pure ASCII is well formed already and skips both conversions.
    if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; }))
        return text;
    // ICU takes lengths as int32_t; a text beyond this bound comes back empty.
    if (text.size() > static_cast<size_t>(INT32_MAX / 2))
        return {};
    // UTF-16 never needs more units than UTF-8 has bytes.
    std::u16string wide(text.size(), u'\0');
    int32_t length = 0;
    int32_t substitutions = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(wide.data(), static_cast<int32_t>(wide.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, &substitutions, &status);
    if (U_FAILURE(status))
        return {};
    // Without a substitution the input was well formed, so it is returned as it came and the
    // second conversion is saved.
    if (substitutions == 0)
        return text;
    // Each substitution turns at most three bytes into U+FFFD's three.
    std::string out(text.size() * 3, '\0');
    int32_t written = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &written, wide.data(), length,
                &status);
    if (U_FAILURE(status))
        return {};
    // The buffer was sized for the worst case; written is the length actually filled.
    out.resize(static_cast<size_t>(written));
    return out;
}

// Undoes the text escapes ("\n", "\,", "\;", "\\"); any other backslash stays as written.
std::string unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The zero stands in past the end, so a lone backslash at the end of the text is kept as
        // written.
        char const next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] != '\\' ||
            (next != 'n' && next != 'N' && next != ',' && next != ';' && next != '\\')) {
            out += text[i];
            continue;
        }
        out += next == 'n' || next == 'N' ? '\n' : next;
        // Passes over the escaped character too, so the second backslash of a pair cannot start
        // another escape: two backslashes and an "n" give one backslash and an "n", not a line
        // break.
        ++i;
    }
    return out;
}

// The text value as the program keeps it: escapes undone, blanks around it dropped.
std::string textValue(std::string_view raw) {
    // The copy into a string is needed: trimmed returns a view into the temporary that unescaped
    // made, which is gone after this statement.
    return wellFormed(std::string(trimmed(unescaped(raw))));
}

// The components of a structured value, split at the semicolons that are not escaped.
std::vector<std::string_view> components(std::string_view value) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            // The character after a backslash is skipped unseen, so an escaped semicolon does not
            // split. The escape itself stays in the part for textValue to undo; undoing it before
            // the split would lose the difference.
            ++i;
        } else if (value[i] == ';') {
            parts.push_back(value.substr(start, i - start));
            start = i + 1;
        }
    }
    // The rest is added even when empty, so there is at least one part and callers may read the
    // first unchecked. "Doe;Jane;;" gives "Doe", "Jane" and two empty parts.
    parts.push_back(value.substr(std::min(start, value.size())));
    return parts;
}

// None also covers encodings that are not recognised; their values are then taken as plain text.
enum class Encoding { None, Base64, QuotedPrintable };

// A view of one logical line, split but not decoded; it dangles once that line's string changes.
struct Property {
    std::string_view name;  // without its group
    Encoding encoding = Encoding::None;
    std::string_view value;
};

// The position of the colon that ends the name and parameters: the first one outside a
// quoted parameter value.
size_t headEnd(std::string_view line) {
    // In TEL;X="a:b":123 the colon at index 8 lies inside quotes and the one at 11 is returned. A
    // quote left open hides the colons after it, and a line with no other colon then counts as no
    // property.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return std::string_view::npos;
}

// Both 3.0's "ENCODING=b" and 2.1's bare "BASE64" or "QUOTED-PRINTABLE" parameters.
Encoding encodingOf(std::string_view parameters) {
    // When several parameters name a known encoding, the last one wins; an unknown value leaves
    // the earlier finding in place.
    Encoding encoding = Encoding::None;
    while (!parameters.empty()) {
        // Finds the end of this parameter: the next semicolon outside quotes, or the end of the
        // text.
        size_t end = 0;
        for (bool quoted = false; end < parameters.size(); ++end) {
            if (parameters[end] == '"')
                quoted = !quoted;
            else if (parameters[end] == ';' && !quoted)
                break;
        }
        std::string_view const parameter = parameters.substr(0, end);
        // The last parameter has no semicolon after it, so the cut is capped at what is left; that
        // empties the view and ends the loop.
        parameters.remove_prefix(std::min(end + 1, parameters.size()));
        size_t const equals = parameter.find('=');
        // A named parameter counts only when its name is ENCODING, so TYPE=B is passed over. One
        // without "=" goes on and is tested as a bare value.
        if (equals != std::string_view::npos &&
            !equalsIgnoringCase(trimmed(parameter.substr(0, equals)), "ENCODING"))
            continue;
        std::string_view value =
            trimmed(equals == std::string_view::npos ? parameter : parameter.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (equalsIgnoringCase(value, "B") || equalsIgnoringCase(value, "BASE64"))
            encoding = Encoding::Base64;
        else if (equalsIgnoringCase(value, "QUOTED-PRINTABLE"))
            encoding = Encoding::QuotedPrintable;
    }
    return encoding;
}

std::optional<Property> parsedProperty(std::string_view line) {
    size_t const colon = headEnd(line);
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view const head = line.substr(0, colon);
    size_t const semicolon = head.find(';');
    Property property;
    // With no semicolon the count is npos, and substr then takes the whole head as the name.
    property.name = trimmed(head.substr(0, semicolon));
    // Drops the group prefix: "item1.EMAIL" becomes "EMAIL".
    if (size_t const dot = property.name.rfind('.'); dot != std::string_view::npos)
        property.name.remove_prefix(dot + 1);
    if (semicolon != std::string_view::npos)
        property.encoding = encodingOf(head.substr(semicolon + 1));
    property.value = line.substr(colon + 1);
    return property;
}

std::vector<uint8_t> bytesOf(std::string const& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The picture a PHOTO value embeds: encoded by its parameters (3.0, 2.1) or as a data URI
// (4.0). A reference to a picture elsewhere, or one that does not decode, gives none.
std::vector<uint8_t> pictureBytes(Property const& property) {
    if (property.encoding == Encoding::Base64)
        return base64Decode(property.value).value_or(std::vector<uint8_t>{});
    if (property.encoding == Encoding::QuotedPrintable)
        return bytesOf(hexEscapesDecoded(property.value, '='));
    std::string_view const value = trimmed(property.value);
    size_t const comma = value.find(',');
    // A web address fails the prefix test and so yields no picture.
    if (!startsWithIgnoringCase(value, "DATA:") || comma == std::string_view::npos)
        return {};
    std::string_view const data = value.substr(comma + 1);
    // For "data:image/png;base64,AAAA" the part before the comma ends in the marker and "AAAA" is
    // decoded as base64; without the marker the data is percent-encoded.
    if (endsWithIgnoringCase(value.substr(0, comma), ";BASE64"))
        return base64Decode(data).value_or(std::vector<uint8_t>{});
    return bytesOf(percentDecode(data));
}

// One card as it is read: the formatted name stands in when the card names no one otherwise.
struct Card {
    AddressBookPerson person;
    std::string formattedName;
    // Set by the first N line even if its parts are empty, so that later N lines are ignored.
    bool named = false;

    void take(Property const& property) {
        // Owns the decoded text that value may view below, so it has to live as long as value
        // does.
        std::string decoded;
        std::string_view value = property.value;
        // PHOTO is left encoded here because pictureBytes decodes it from the property; decoding
        // twice would corrupt the bytes.
        if (property.encoding == Encoding::QuotedPrintable &&
            !equalsIgnoringCase(property.name, "PHOTO")) {
            decoded = hexEscapesDecoded(value, '=');
            value = decoded;
        }
        if (equalsIgnoringCase(property.name, "N")) {
            if (named)
                return;
            named = true;
            // Splitting comes before unescaping. The value holds the last name first, then the
            // first name; further parts are not used.
            std::vector<std::string_view> const parts = components(value);
            person.lastName = textValue(parts[0]);
            if (parts.size() > 1)
                person.firstName = textValue(parts[1]);
        } else if (equalsIgnoringCase(property.name, "FN")) {
            // Unlike N, an empty FN does not block a later one: the first that yields text is
            // kept.
            if (formattedName.empty())
                formattedName = textValue(value);
        } else if (equalsIgnoringCase(property.name, "EMAIL")) {
            if (std::string email = textValue(value); !email.empty())
                person.emails.push_back(std::move(email));
        } else if (equalsIgnoringCase(property.name, "TEL")) {
            // The value may be a tel: URI; the scheme is dropped, so "tel:+123" is kept as "+123".
            std::string_view number = trimmed(value);
            if (startsWithIgnoringCase(number, "TEL:"))
                number.remove_prefix(4);
            if (std::string phone = textValue(number); !phone.empty())
                person.phones.push_back(std::move(phone));
        } else if (equalsIgnoringCase(property.name, "PHOTO")) {
            // The first picture that yields bytes wins; one that does not decode leaves room for
            // the next PHOTO line.
            if (person.imageData.empty())
                person.imageData = pictureBytes(property);
        }
    }

    // Empties the card, which is why it needs an rvalue: the caller must reset or replace the card
    // afterwards. A formatted name goes whole into firstName, so "Jane Doe" is not split and sorts
    // under "Jane".
    AddressBookPerson finished() && {
        if (person.firstName.empty() && person.lastName.empty())
            person.firstName = std::move(formattedName);
        return std::move(person);
    }
};

// Physical lines, and the logical lines that folding and quoted-printable soft line breaks make
// of them.
class LineReader {
public:
    // Keeps a view, so the text must outlive the reader.
    explicit LineReader(std::string_view text) : m_text(text) {}

    // The next logical line; ended tells whether a line break closed it (a line the end of the
    // text cuts may be incomplete).
    bool next(std::string& line, bool& ended) {
        std::string_view physical;
        if (!nextPhysical(physical, ended))
            return false;
        line.assign(physical);
        for (;;) {
            // One physical line can be followed by several continuations, so both tests repeat
            // until neither applies. Each append also updates ended, which finally describes the
            // last piece.
            if (ended && folded()) {
                nextPhysical(physical, ended);
                // Only the first blank marks the fold and is dropped: "TEL:12" followed by " 34"
                // becomes "TEL:1234".
                line.append(physical.substr(1));
            } else if (ended && !line.empty() && line.back() == '=' && atSoftBreak(line)) {
                // The "=" belongs to the break, not to the value: "J=C3=" followed by "=A9"
                // becomes "J=C3=A9", which decodes as one character.
                line.pop_back();
                nextPhysical(physical, ended);
                line.append(physical);
            } else {
                return true;
            }
        }
    }

private:
    bool nextPhysical(std::string_view& line, bool& ended) {
        if (m_pos >= m_text.size())
            return false;
        // For "A\nB" this gives "A" with ended true, then "B" with ended false. A text that ends
        // in a line break yields no extra empty line.
        size_t const lineEnd = m_text.find('\n', m_pos);
        ended = lineEnd != std::string_view::npos;
        line = m_text.substr(m_pos, (ended ? lineEnd : m_text.size()) - m_pos);
        // Accepts CRLF and bare LF line ends alike.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_pos = ended ? lineEnd + 1 : m_text.size();
        return true;
    }

    bool folded() const {
        return m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t');
    }

    // A trailing "=" continues the value only in a quoted-printable property with more text
    // to come.
    bool atSoftBreak(std::string const& line) const {
        if (m_pos >= m_text.size())
            return false;
        size_t const colon = headEnd(line);
        // The property name goes in with the parameters. In "FN;QUOTED-PRINTABLE:a=" it is read as
        // a bare parameter, matches no encoding, and the next one decides.
        return colon != std::string_view::npos && colon + 1 < line.size() &&
               encodingOf(std::string_view(line).substr(0, colon)) == Encoding::QuotedPrintable;
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

// The value is checked as well, so the BEGIN or END of another kind of object does not open or
// close a card.
bool isCardMark(Property const& property, std::string_view mark) {
    return equalsIgnoringCase(property.name, mark) &&
           equalsIgnoringCase(trimmed(property.value), "VCARD");
}

// A collation key: its bytes compare as the collator compares the texts.
std::string sortKey(UCollator const* collator, std::string const& text) {
    // An empty key compares less than every non-empty one, so a missing first name sorts ahead of
    // those given.
    if (text.empty() || text.size() > static_cast<size_t>(INT32_MAX / 2))
        return {};
    std::u16string wide(text.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(wide.data(), static_cast<int32_t>(wide.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    // With no collator the order falls back to that of the UTF-8 bytes.
    if (!collator)
        return text;
    // A first guess at the size. ucol_getSortKey returns the length it needs even when the buffer
    // is too small, so one retry at that length is enough.
    std::string key(text.size() * 4 + 16, '\0');
    auto* const bytes = reinterpret_cast<uint8_t*>(key.data());
    int32_t size =
        ucol_getSortKey(collator, wide.data(), length, bytes, static_cast<int32_t>(key.size()));
    if (size > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<size_t>(size));
        size = ucol_getSortKey(collator, wide.data(), length,
                               reinterpret_cast<uint8_t*>(key.data()), size);
    }
    // Cuts the unused space, which would otherwise take part in comparisons; a failed call leaves
    // an empty key. std::string compares its characters as unsigned bytes, as sort keys require.
    key.resize(static_cast<size_t>(std::max(size, 0)));
    return key;
}

}  // namespace

std::vector<AddressBookPerson> readVCards(std::string_view text) {
    std::vector<AddressBookPerson> people;
    std::optional<Card> card;
    LineReader lines(text);
    std::string line;
    bool ended = false;
    while (lines.next(line, ended)) {
        std::optional<Property> const property = parsedProperty(line);
        // A line without a usable colon is skipped and the open card goes on.
        if (!property)
            continue;
        if (isCardMark(*property, "BEGIN")) {
            // A card left open when the next begins keeps what it had.
            if (card)
                people.push_back(std::move(*card).finished());
            // Also replaces the card that finished has just emptied.
            card.emplace();
        } else if (card && isCardMark(*property, "END")) {
            people.push_back(std::move(*card).finished());
            // Closes the card, so that properties up to the next BEGIN are ignored and the check
            // after the loop does not add this person twice.
            card.reset();
        } else if (card && ended) {
            // Reached only for lines closed by a line break, since a cut value could be stored as
            // if whole. The two marks above are accepted without one, so a text may end right
            // after END:VCARD.
            card->take(*property);
        }
    }
    if (card)
        people.push_back(std::move(*card).finished());
    return people;
}

void sortPeopleByName(std::vector<AddressBookPerson>& people) {
    UErrorCode status = U_ZERO_ERROR;
    // Opening can fail; the status is looked at below, and sorting then goes by bytes.
    UCollator* const collator = ucol_open(preferredLanguage().c_str(), &status);
    // Computed once per person, so that the sort compares plain bytes instead of collating at
    // every comparison.
    struct Keys {
        std::string primary;
        std::string secondary;
        bool named;
    };
    std::vector<Keys> keys;
    keys.reserve(people.size());
    for (AddressBookPerson const& person : people) {
        bool const hasLast = !person.lastName.empty();
        UCollator const* const usable = U_SUCCESS(status) ? collator : nullptr;
        // Someone with just a first name is placed among the last names: "Cher" comes after
        // "Baker, Al" and "Adams, Zoe", with an empty secondary key.
        keys.push_back({sortKey(usable, hasLast ? person.lastName : person.firstName),
                        hasLast ? sortKey(usable, person.firstName) : std::string(),
                        hasLast || !person.firstName.empty()});
    }
    // The keys are independent of the collator, so it can be closed before the sort.
    if (collator)
        ucol_close(collator);
    // Indices are sorted instead of people, so that each index keeps pointing at its own keys.
    std::vector<size_t> order(people.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stable, so people with equal keys, including all those without a name, keep their earlier
    // order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (keys[a].named != keys[b].named)
            return keys[a].named;
        if (keys[a].primary != keys[b].primary)
            return keys[a].primary < keys[b].primary;
        return keys[a].secondary < keys[b].secondary;
    });
    std::vector<AddressBookPerson> sorted;
    sorted.reserve(people.size());
    // Each index occurs once in order, so no person is moved from twice.
    for (size_t index : order)
        sorted.push_back(std::move(people[index]));
    people = std::move(sorted);
}

std::vector<AddressBookPerson> addressBookPeople(std::string const& path) {
    std::optional<std::string> const text =
        readWholeFile(path, MAX_FILE_BYTES, FileLinks::Followed);
    if (!text) {
        std::fprintf(stderr, "Address book: cannot read the contacts file %s\n", path.c_str());
        return {};
    }
    std::vector<AddressBookPerson> people = readVCards(*text);
    sortPeopleByName(people);
    return people;
}

std::vector<AddressBookPerson> addressBookPeople() {
    char const* const path = std::getenv("SKYVAULT_ADDRESS_BOOK");
    if (!path || !*path)
        return {};
    return addressBookPeople(std::string(path));
}

}  // namespace platform
