// Writes vCard files as address-book exports do, for the address book's tests, its fuzz seeds
// and bench_data_manager: versions 3.0 and 4.0, lines folded at a byte width (splitting UTF-8
// characters, as some exporters do), pictures in base64 or quoted-printable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct VCardContact {
    std::string firstName;
    std::string lastName;
    // Written as FN; when empty, the names joined.
    std::string formattedName;
    std::vector<std::string> emails;
    std::vector<std::string> phones;
    std::vector<uint8_t> photo;  // none when empty
};

enum class VCardVersion { V3, V4 };
enum class PhotoEncoding { Base64, QuotedPrintable };

struct VCardStyle {
    VCardVersion version = VCardVersion::V4;
    PhotoEncoding photo = PhotoEncoding::Base64;
    // Physical lines are cut after this many bytes; 0 writes each property on one line.
    size_t foldWidth = 75;
    char const* lineEnd = "\r\n";
};

std::string vCardText(std::vector<VCardContact> const& contacts, VCardStyle const& style = {});

// A contact per index, "First<i> Last<i>" with an e-mail, a phone and, when photoBytes is
// non-zero, a picture of that many bytes: the bench's and the fuzz seeds' address books.
std::vector<VCardContact> numberedContacts(size_t count, size_t photoBytes);

}  // namespace testsupport
