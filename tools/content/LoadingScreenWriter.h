// Writes the loading-screen file "loading_screen_data.bin" (resource 201): the pages shown
// while a level loads. Texts, fonts and pictures are given by their ids; the writer turns
// each into its index in the game's loading lookups (generic/ResourceTables.h).
#pragma once

#include "content/FileBytes.h"

#include <cstdint>
#include <vector>

namespace content {

struct LoadingElement {
    enum Kind : uint8_t { TEXT = 0, PICTURE = 1 };
    Kind kind = TEXT;
    int textId = 2048;  // a text of the loading lookup (2048: a blank line)
    int font = 24;      // a font of the loading lookup (22 to 27)
    int imageId = 234;  // a picture of the loading lookup
    int flags = 0;      // anchor bits; on a text, bit 2 centres it
    // A picture's rectangle (its height adds to the page); a text's are written as given and
    // replaced by the game's layout.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct LoadingPage {
    int colour = 0;  // 0, 1 or 2: the loading model's colour
    std::vector<LoadingElement> elements;
};

FileBytes writeLoadingScreens(std::vector<LoadingPage> const& pages);

}  // namespace content
