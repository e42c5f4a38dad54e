// The names of the game's text ids. Code names a text as StringConstants::MENU_PLAY (or
// through the text manager, which derives from this class), never by its number, so the
// all-ids test and the content tool see every text the code can ask for. The rows live in
// StringIdList.inl; this header has no dependencies, so the content tool includes it too.
#pragma once

#include <cstddef>

class StringConstants {
public:
#define STRING_ID(name, id) static constexpr int name = id;
#include "text/StringIdList.inl"
#undef STRING_ID

    // The text manager's runtime texts, composed while the game runs (ids -12 to -3).
    static constexpr int RUNTIME_STRING_FIRST = -12;
    static constexpr int RUNTIME_STRING_COUNT = 10;
    // Unlock conditions and the end-of-level bags line are built here.
    static constexpr int RUNTIME_STRING_SCRATCH = -12;
    // The about text, filled at start with the application's version.
    static constexpr int RUNTIME_STRING_ABOUT = -11;

    // One row of the list: the constant's name and its id.
    struct Entry {
        char const* name;
        int id;
    };
    static constexpr Entry ALL[] = {
#define STRING_ID(name, id) {#name, id},
#include "text/StringIdList.inl"
#undef STRING_ID
    };
    static constexpr size_t COUNT = sizeof(ALL) / sizeof(ALL[0]);

    StringConstants() = default;
    virtual ~StringConstants() = default;
    StringConstants(StringConstants const&) = default;
    StringConstants& operator=(StringConstants const&) = default;
};
