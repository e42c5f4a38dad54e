// Parsing of decimal integers from engine strings.
#pragma once

namespace midp {

class String;

class Integer {
public:
    // Leading white space, an optional sign, then digits up to the first non-digit;
    // no digits gives 0; values past the 32-bit range saturate.
    static int parseInt(String* text);
};

}  // namespace midp
