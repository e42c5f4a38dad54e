// Writes the game's string files ("strings_hdr.bin", "strings_generic.bin"): the 13-byte
// identifier, a header text the game skips, the count and the texts in the data-file text
// form, text i being index i of its pool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct StringFile {
    std::string header;
    std::vector<std::string> texts;
};

// The file's bytes; false with the reason in error when a text is not UTF-8 or longer than
// the 65535 bytes a text can hold.
bool writeStringFile(StringFile const& file, std::vector<uint8_t>& out, std::string& error);

}  // namespace content
