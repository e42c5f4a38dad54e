// Text compared without regard to ASCII letter case: keys, addresses and names that protocols
// lower-case byte by byte. Bytes outside ASCII compare as they are.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

inline char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool sameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

}  // namespace platform
