// Short helpers for building and reading engine strings in tests.
#pragma once

#include "microedition/JString.h"

#include <string>

namespace testsupport {

// A fresh engine string (count 0) from UTF-8.
inline midp::String* str(std::string const& utf8) {
    return midp::String::fromUTF8(utf8);
}

// The UTF-8 text of a string the test owns at count 0 or holds; null reads "<null>".
inline std::string text(midp::String* s) {
    if (!s)
        return "<null>";
    midp::ReferenceCountedHardReference hold(s);
    return s->toUTF8();
}

}  // namespace testsupport
