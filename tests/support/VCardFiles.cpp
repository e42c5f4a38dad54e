/*
 * Builds vCard text in memory from contacts, and makes up contacts to feed it. vCardText composes
 * each property as one logical line and passes it to writeLine, which folds it and adds the
 * style's line end. Quoted-printable pictures go round writeLine, because quotedPrintable breaks
 * its own lines.
 */
#include "support/VCardFiles.h"

#include "platform/foundation/Base64.h"

#include <algorithm>

namespace testsupport {

namespace {

// Characters with a meaning in a text value, escaped.
std::string escaped(std::string const& text) {
    std::string out;
    for (char c : text) {
        // Backslash, comma and semicolon gain a backslash and a newline becomes a backslash and
        // "n", so "a,b" is written as "a\,b".
        if (c == '\\' || c == ',' || c == ';')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Quoted-printable with soft line breaks: "=XX" for every byte that is not plain ASCII text.
std::string quotedPrintable(std::vector<uint8_t> const& bytes, char const* lineEnd) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    size_t column = 0;
    for (uint8_t byte : bytes) {
        std::string piece;
        // Space is encoded too, as "=20", and the equals sign as "=3D", since it introduces the
        // escapes.
        if (byte > 32 && byte < 127 && byte != '=') {
            piece = static_cast<char>(byte);
        } else {
            piece = {'=', HEX[byte >> 4], HEX[byte & 0xF]};
        }
        // Breaking before the piece keeps an "=XX" whole; a line holds at most 72 characters of
        // data and the closing "=".
        if (column + piece.size() > 72) {
            out += '=';
            out += lineEnd;
            column = 0;
        }
        out += piece;
        column += piece.size();
    }
    return out;
}

void writeLine(std::string& out, std::string const& line, VCardStyle const& style) {
    if (style.foldWidth == 0 || line.size() <= style.foldWidth) {
        out += line;
        out += style.lineEnd;
        return;
    }
    // Continuation lines start with the space that folding adds.
    out.append(line, 0, style.foldWidth);
    out += style.lineEnd;
    // The added space counts towards the width, so 200 bytes at width 75 are cut into 75, 74 and
    // 51. A non-zero width must be at least 2, or pos would not advance.
    for (size_t pos = style.foldWidth; pos < line.size(); pos += style.foldWidth - 1) {
        out += ' ';
        out.append(line, pos, style.foldWidth - 1);
        out += style.lineEnd;
    }
}

}  // namespace

std::string vCardText(std::vector<VCardContact> const& contacts, VCardStyle const& style) {
    bool const v4 = style.version == VCardVersion::V4;
    std::string out;
    for (VCardContact const& contact : contacts) {
        auto line = [&](std::string const& text) { writeLine(out, text, style); };
        line("BEGIN:VCARD");
        line(v4 ? "VERSION:4.0" : "VERSION:3.0");
        std::string formatted = contact.formattedName;
        if (formatted.empty())
            formatted =
                contact.firstName + (contact.lastName.empty() ? "" : " ") + contact.lastName;
        line("FN:" + escaped(formatted));
        // Each name is escaped before joining, so a semicolon inside one is not taken for a
        // separator. A contact with neither name gets no N line.
        if (!contact.firstName.empty() || !contact.lastName.empty())
            line("N:" + escaped(contact.lastName) + ";" + escaped(contact.firstName) + ";;;");
        for (std::string const& email : contact.emails)
            line((v4 ? "EMAIL;TYPE=home:" : "EMAIL;TYPE=INTERNET,HOME:") + escaped(email));
        for (std::string const& phone : contact.phones)
            line(v4 ? "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:" + phone : "TEL;TYPE=CELL:" + phone);
        if (!contact.photo.empty() && style.photo == PhotoEncoding::QuotedPrintable) {
            // Soft line breaks stand in for folding here.
            out += "PHOTO;ENCODING=QUOTED-PRINTABLE;TYPE=JPEG:";
            // Folding this would put spaces into the encoded data.
            out += quotedPrintable(contact.photo, style.lineEnd);
            out += style.lineEnd;
        } else if (!contact.photo.empty()) {
            std::string const data =
                platform::base64Encode(contact.photo.data(), contact.photo.size());
            line(v4 ? "PHOTO:data:image/jpeg;base64," + data
                    : "PHOTO;ENCODING=b;TYPE=JPEG:" + data);
        }
        line("END:VCARD");
    }
    return out;
}

std::vector<VCardContact> numberedContacts(size_t count, size_t photoBytes) {
    std::vector<VCardContact> contacts(count);
    for (size_t i = 0; i < count; ++i) {
        std::string const number = std::to_string(i);
        contacts[i].firstName = "First" + number;
        // Scatters the last names so they are not in index order: for a count of 10 they run 0, 9,
        // 8, 7 and so on. They are distinct unless count is a multiple of 7919.
        contacts[i].lastName = "Last" + std::to_string((i * 7919) % count);
        contacts[i].emails = {"person" + number + "@example.com"};
        contacts[i].phones = {"+1 555 " + number};
        contacts[i].photo.resize(photoBytes);
        // A repeatable pattern, not real JPEG data: contact 1 starts 1, 32, 63.
        for (size_t b = 0; b < photoBytes; ++b)
            contacts[i].photo[b] = static_cast<uint8_t>((i + b * 31) & 0xFF);
    }
    return contacts;
}

}  // namespace testsupport
