// libFuzzer entry for the address book's vCard reader: each input is read as a contacts file
// and its people sorted by name. Built with clang only (-DSKYVAULT_FUZZ=ON), run with the
// README's limits (-rss_limit_mb=512 -malloc_limit_mb=256 -timeout=10).
#include "platform/services/AddressBook.h"
#include "support/LeakSuppressions.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::vector<platform::AddressBookPerson> people =
        platform::readVCards(std::string_view(reinterpret_cast<char const*>(data), size));
    platform::sortPeopleByName(people);
    return 0;
}
