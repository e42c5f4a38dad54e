// The text system's bundle files: the string files' fixed values and the font table's
// resource id, shared by the game's readers and the content tool's writers (plain constants,
// no dependencies).
#pragma once

#include <cstdint>

namespace textfiles {

// Every string file starts with these 13 bytes.
constexpr uint8_t IDENTIFIER[13] = {0xAB, 'S',  't',  'r',  'i',  'n', 'g',
                                    's',  0xBB, 0x0D, 0x0A, 0x1A, 0x0A};

// Pool 0, read for every locale (text 0: the language's own name).
constexpr char HEADER_FILE[] = "strings_hdr.bin";
// Pool 1, read for the current locale.
constexpr char GENERIC_FILE[] = "strings_generic.bin";

// The game's ids have 11 index bits: pool 0 holds ids 0 to 2047, pool 1 starts here.
constexpr int ID_BITS = 11;
constexpr int GENERIC_FIRST_ID = 1 << ID_BITS;

}  // namespace textfiles
