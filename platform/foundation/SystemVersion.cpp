/*
 * Reads the system's version from uname and compares dotted version texts. The comparison takes
 * one number at a time off the front of both texts until they differ or both are used up.
 */
#include "platform/foundation/SystemVersion.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdint>

namespace platform {

namespace {

// Reads the next number of a dotted version and moves past its dot; 0 when none is left.
uint64_t nextPart(std::string_view& text) {
    uint64_t number = 0;
    size_t i = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        // Below this bound another digit cannot overflow; past it further digits are skipped but
        // still consumed.
        if (number < UINT64_MAX / 10)
            number = number * 10 + static_cast<uint64_t>(text[i] - '0');
        ++i;
    }
    text.remove_prefix(i);
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
    } else {
        // Anything but a dot ends the version: "4.1b2" reads as 4, then 1.
        text = {};
    }
    return number;
}

}  // namespace

std::string systemVersion() {
    utsname names{};
    if (uname(&names) != 0)
        return "0";
    std::string version;
    for (char const* c = names.release; *c; ++c) {
        bool const digit = std::isdigit(static_cast<unsigned char>(*c)) != 0;
        // A dot is accepted after a digit, so "6.1.0-13" stops at the dash and gives "6.1.0".
        if (!digit && !(*c == '.' && !version.empty() && version.back() != '.'))
            break;
        version += *c;
    }
    while (!version.empty() && version.back() == '.')
        version.pop_back();
    return version.empty() ? "0" : version;
}

int compareVersions(std::string_view a, std::string_view b) {
    // "4" equals "4.0", because the used-up text keeps giving 0.
    while (!a.empty() || !b.empty()) {
        uint64_t const left = nextPart(a);
        uint64_t const right = nextPart(b);
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

}  // namespace platform
