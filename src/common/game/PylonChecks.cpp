/*
 * Checks texts against byte limits and character rules, and turns level indexes into stat type
 * codes and challenge codes back into indexes. The functions share no changing state and can be
 * called in any order. OnlineSession.cpp has functions of the same names and rules inside the
 * inline namespace standin, so a rule changed here has to be changed there too to keep both alike.
 */
#include "game/PylonChecks.h"

#include <cctype>
#include <cstddef>
#include <cstdint>

namespace Pylon {
namespace {

bool isCleanText(std::string const& text, size_t maxBytes) {
    if (text.size() > maxBytes)
        return false;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char const c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t code = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(extra) >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char const d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (d & 0x3F);
        }
        // For the three bytes E2 82 AC, code goes from 2 to 0x82 to 0x20AC; that is at least
        // MIN_CODE[2] = 0x800 and no surrogate, so it passes. F4 90 80 80 gives 0x110000, above
        // the last code point, and is refused.
        static constexpr uint32_t MIN_CODE[4] = {0, 0x80, 0x800, 0x10000};
        if (code < MIN_CODE[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
            (code >= 0x80 && code < 0xA0))
            return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

constexpr char const CHALLENGE_PREFIX[] = "challenge_level";

}  // namespace

bool isValidUserId(std::string const& id) {
    if (id.empty() || id.size() > 64)
        return false;
    for (char c : id) {
        // The cast matters: isalnum is undefined for a negative value other than EOF, and bytes
        // from 0x80 up are negative where char is signed.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return false;
    }
    return true;
}

bool isValidDisplayName(std::string const& name) {
    return !name.empty() && isCleanText(name, 32);
}

bool isValidComment(std::string const& comment) {
    return isCleanText(comment, 140);
}

std::string highscoreStatType(int levelIndex) {
    return "highscore_level" + std::to_string(levelIndex + 1);
}

std::string challengeStatType(int levelIndex) {
    return CHALLENGE_PREFIX + std::to_string(levelIndex + 1);
}

int levelIndexOfChallenge(std::string const& statTypeCode, int levelCount) {
    std::string const prefix = CHALLENGE_PREFIX;
    if (statTypeCode.size() <= prefix.size() || statTypeCode.compare(0, prefix.size(), prefix) != 0)
        return -1;
    // A leading zero is refused so that each level has a single spelling: with 10 levels
    // "challenge_level7" gives 6, while "challenge_level07" gives -1.
    std::string const digits = statTypeCode.substr(prefix.size());
    // At most four digits: no level table is longer, and no overflow on the way.
    if (digits.size() > 4 || digits[0] == '0')
        return -1;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= levelCount ? number - 1 : -1;
}

}  // namespace Pylon
