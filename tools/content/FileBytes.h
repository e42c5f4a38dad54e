// What the game-data writers give back: the file's bytes, or a message saying which value of
// the description the format cannot carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct FileBytes {
    std::vector<uint8_t> bytes;  // empty on failure
    std::string error;
    explicit operator bool() const { return error.empty(); }

    static FileBytes failure(std::string message) { return {{}, std::move(message)}; }
};

}  // namespace content
