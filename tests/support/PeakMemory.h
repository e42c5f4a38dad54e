// The process's peak resident memory, to show that a call reserved little: CTest runs every
// test case in a process of its own, so the peak before the call is that test's own.
#pragma once

#include <sys/resource.h>

namespace testsupport {

inline long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace testsupport
