// Byte tables written as hex text ("0a ff 10"), and bytes shown as hex in failure messages.
#pragma once

#include "platform/foundation/Hex.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Pairs of hex digits; spaces and line breaks are ignored.
inline std::vector<uint8_t> hexBytes(std::string_view text) {
    std::vector<uint8_t> out;
    int high = -1;
    for (char c : text) {
        int const digit = platform::hexDigitValue(c);
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    return out;
}

inline std::string hexText(std::span<uint8_t const> bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (uint8_t byte : bytes) {
        if (!out.empty())
            out += ' ';
        out += DIGITS[byte >> 4];
        out += DIGITS[byte & 15];
    }
    return out;
}

}  // namespace testsupport
