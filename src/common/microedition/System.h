// Static services of the runtime: the clock, logging and raw array copies.
#pragma once

#include <cstdint>

namespace midp {

class String;

class System {
public:
    // "microedition.locale": the user's first preferred language code, never null; any other
    // key: the bundle Info.plist's value as text, or null when absent. Returns a new string.
    static String* getProperty(String* key);
    // Milliseconds since the Unix epoch.
    static int64_t currentTimeMillis();
    // Formats and writes one line to the platform log (standard error). Outside data goes
    // in the arguments, never in the format: printf("%s", text).
    static void printf(char const* format, ...) __attribute__((format(printf, 1, 2)));
    // The same for the debug log: lines for developers (lifecycle steps and such), written
    // only when the environment sets SKYVAULT_DEBUG to a non-empty value.
    static void debug(char const* format, ...) __attribute__((format(printf, 1, 2)));
    // Writes the text and a line end to standard output.
    static void println(char const* text);
    // Copies length elements of elementSize bytes; overlapping ranges are copied correctly.
    static void arraycopy(void const* src, int srcPos, void const* dst, int dstPos, int length,
                          int elementSize);
    static void arraycopy(float const* src, int srcPos, float* dst, int dstPos, int length);
};

}  // namespace midp
