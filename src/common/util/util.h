// Small device queries the game asks of the platform.
#pragma once

#include <cstdint>

class Util {
public:
    // Free bytes on the file system that holds the documents folder; 0 when unknown.
    static uint64_t getFreeFSBytes();
};
