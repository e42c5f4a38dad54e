/*
 * Turns printf-style formats into strings and standard error lines; the variadic functions wrap
 * the va_list ones, and formatTextV does the formatting for them all.
 */
#include "platform/foundation/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

std::string formatTextV(char const* format, va_list args) {
    va_list copy;
    // The measuring pass uses up the list it is given, so it gets a copy and args stays fresh for
    // the second pass.
    va_copy(copy, args);
    int const size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size < 0)
        return std::string();
    std::string text(static_cast<size_t>(size), '\0');
    // The extra byte is for the terminating NUL, which lands on the string's own terminator.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string formatText(char const* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatTextV(format, args);
    va_end(args);
    return text;
}

void writeLogLine(char const* format, va_list args) {
    std::string const line = formatTextV(format, args) + '\n';
    std::fputs(line.c_str(), stderr);
}

bool isDebugLogOn() {
    char const* const on = std::getenv("SKYVAULT_DEBUG");
    return on && *on;
}

void debugLine(char const* format, ...) {
    if (!format || !isDebugLogOn())
        return;
    va_list args;
    va_start(args, format);
    writeLogLine(format, args);
    va_end(args);
}

}  // namespace platform
