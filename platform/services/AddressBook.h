// Stands in for the device's address book: the people of one vCard file (3.0 and 4.0, with
// 2.1's quoted-printable and base64 encodings), the file that SKYVAULT_ADDRESS_BOOK names.
// Limits: read-only, read whole on every ask; a picture is taken only when the card embeds it
// (a picture's web address is never fetched); groups, addresses and the other fields are
// passed over. Sorted as the device's default "last name, first name" ordering sorts, under
// the user's language's collation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One card: names and values as the card holds them (escapes undone, well-formed UTF-8),
// values in the card's order, empty values left out.
struct AddressBookPerson {
    std::string firstName;
    std::string lastName;
    // The embedded picture's bytes; empty when the card has none or it does not decode.
    std::vector<uint8_t> imageData;
    std::vector<std::string> emails;
    std::vector<std::string> phones;
};

// The people of a vCard text, in the text's order. Damage ends nothing early: lines that are
// no property are passed over, a card cut off by the end of the text keeps its whole lines,
// and a card that a new one interrupts keeps what it had.
std::vector<AddressBookPerson> readVCards(std::string_view text);

// Last name, then first name (a person with no last name sorts by the first); people with
// neither keep their order after everyone named.
void sortPeopleByName(std::vector<AddressBookPerson>& people);

// Everyone in the file at path, sorted by name. Empty, with one log line, when the file cannot
// be read (missing, not a regular file, over 64 MB).
std::vector<AddressBookPerson> addressBookPeople(std::string const& path);
// The same for the file the SKYVAULT_ADDRESS_BOOK setting names; empty, without a log line,
// when it names none.
std::vector<AddressBookPerson> addressBookPeople();

}  // namespace platform
