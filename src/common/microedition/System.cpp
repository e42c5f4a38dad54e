/*
 * Implements the clock, the log writers and the array copies as thin layers over the C library and
 * the platform log. The functions keep no state of their own, and null pointers or empty lengths
 * turn a call into a no-op or an empty line.
 */
#include "microedition/System.h"

#include "platform/foundation/Log.h"

#include <sys/time.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace midp {

int64_t System::currentTimeMillis() {
    timeval now;
    gettimeofday(&now, nullptr);
    // Widened to 64 bits before multiplying, so the product cannot overflow a 32-bit time_t.
    // Microseconds are cut, not rounded: 5 s and 678901 us give 5678.
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

void System::printf(char const* format, ...) {
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    platform::writeLogLine(format, args);
    va_end(args);
}

void System::debug(char const* format, ...) {
    // The switch is tested before any formatting, but the caller's arguments have been evaluated
    // by then.
    if (!format || !platform::isDebugLogOn())
        return;
    va_list args;
    va_start(args, format);
    platform::writeLogLine(format, args);
    va_end(args);
}

void System::println(char const* text) {
    std::fputs(text ? text : "", stdout);
    std::fputc('\n', stdout);
    // Flushed per line, so the text is not left in the buffer if the process dies.
    std::fflush(stdout);
}

void System::arraycopy(void const* src, int srcPos, void const* dst, int dstPos, int length,
                       int elementSize) {
    // Only the pointers and sizes are checked; the caller must keep both ranges inside their
    // arrays.
    if (!src || !dst || length <= 0 || elementSize <= 0)
        return;
    // memmove: an overlapping copy in either direction keeps every element intact.
    std::memmove(
        static_cast<char*>(const_cast<void*>(dst)) + static_cast<size_t>(dstPos) * elementSize,
        static_cast<char const*>(src) + static_cast<size_t>(srcPos) * elementSize,
        static_cast<size_t>(length) * elementSize);
}

void System::arraycopy(float const* src, int srcPos, float* dst, int dstPos, int length) {
    if (!src || !dst || length <= 0)
        return;
    std::memmove(dst + dstPos, src + srcPos, sizeof(float) * static_cast<size_t>(length));
}

}  // namespace midp
