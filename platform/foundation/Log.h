// Stands in for the device's console log: plain lines on standard error, and debug lines for
// developers, written only when the environment sets SKYVAULT_DEBUG to a non-empty value.
// midp::System's printf and debug write through it; the platform layers call it directly.
#pragma once

#include <cstdarg>
#include <string>

namespace platform {

// The text a printf format makes of its arguments (empty for a format it cannot apply).
std::string formatText(char const* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatTextV(char const* format, va_list args);
// Formats one line and writes it, with its line end, to standard error.
void writeLogLine(char const* format, va_list args);
// True when debug lines are written.
bool isDebugLogOn();
// One debug line. Outside data goes in the arguments, never in the format.
void debugLine(char const* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
