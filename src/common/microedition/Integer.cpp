/*
 * Turns the leading decimal number of a string into an int in one pass, gathering digits in 64
 * bits and clamping at the end.
 */
#include "microedition/Integer.h"

#include "microedition/JString.h"

#include <climits>
#include <cstdint>

namespace midp {

int Integer::parseInt(String* text) {
    ReferenceCountedHardReference hold(text);
    if (!text) return 0;
    std::u16string_view const s = text->view();
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    int64_t value = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        value = value * 10 + (s[i] - u'0');
        // Stopping here keeps long digit runs from overflowing 64 bits; the extra 1 lets
        // "-2147483648" reach INT_MIN exactly.
        if (value > static_cast<int64_t>(INT_MAX) + 1) break;  // saturated either way
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace midp
