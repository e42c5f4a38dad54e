#include "content/demo/SoftGatePictures.h"

#include "content/PngWriter.h"

#include <algorithm>

#include <cctype>
#include <string>

namespace content::demo {

namespace {

constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 768;
// The game's languages, as the invitation names its foregrounds.
constexpr char const* LANGUAGES[] = {"en", "fr", "it", "de", "es", "ja", "ko", "zh"};

// An RGBA picture of the landscape screen, rows top to bottom.
struct Picture {
    std::vector<uint8_t> rgba = std::vector<uint8_t>(size_t{SCREEN_W} * SCREEN_H * 4, 0);

    // Paints [x0, x1) x [y0, y1), cut to the picture, in 0xRRGGBBAA.
    void fill(int x0, int y0, int x1, int y1, uint32_t colour) {
        for (int y = std::max(y0, 0); y < std::min(y1, SCREEN_H); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, SCREEN_W); ++x) {
                uint8_t* p = rgba.data() + (static_cast<size_t>(y) * SCREEN_W + x) * 4;
                for (int channel = 0; channel < 4; ++channel)
                    p[channel] = static_cast<uint8_t>(colour >> (24 - 8 * channel));
            }
        }
    }
    std::vector<uint8_t> png() const { return writePng(SCREEN_W, SCREEN_H, rgba); }
};

// A disc of the colour around a centre.
void disc(Picture& picture, int cx, int cy, int radius, uint32_t colour) {
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                picture.fill(x, y, x + 1, y + 1, colour);
        }
    }
}

// The invitation over the landscape screen: a panel, a close mark in the Close area
// (875, 75, 100 x 100) and a button in the Join area (557, 485, 300 x 100).
Picture foreground() {
    Picture picture;
    picture.fill(132, 104, 892, 664, 0x1C2E4AF0);
    picture.fill(172, 144, 852, 184, 0xE0A030FF);  // the player platform's banner
    picture.fill(172, 224, 852, 236, 0x5A7196FF);
    picture.fill(172, 256, 700, 268, 0x5A7196FF);
    picture.fill(172, 288, 780, 300, 0x5A7196FF);
    disc(picture, 925, 125, 40, 0xFFFFFFFF);
    for (int i = -22; i <= 22; ++i) {
        picture.fill(925 + i - 3, 125 + i - 3, 925 + i + 3, 125 + i + 3, 0x1C2E4AFF);
        picture.fill(925 + i - 3, 125 - i - 3, 925 + i + 3, 125 - i + 3, 0x1C2E4AFF);
    }
    picture.fill(557, 485, 857, 585, 0x2FA84FFF);
    picture.fill(617, 527, 797, 543, 0xFFFFFFFF);
    return picture;
}

}  // namespace

void writeSoftGatePictures(BundleBuilder& bundle) {
    Picture background;
    background.fill(0, 0, SCREEN_W, SCREEN_H, 0x000000FF);
    if (!bundle.writeFile("SoftGate_iPad_Black.png", background.png()))
        bundle.error("cannot write SoftGate_iPad_Black.png");
    std::vector<uint8_t> const front = foreground().png();
    for (char const* language : LANGUAGES) {
        std::string name = "SoftGate_iPhone4_";
        for (char const* c = language; *c; ++c)
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        name += ".png";
        if (!bundle.writeFile(name, front))
            bundle.error("cannot write " + name);
    }
}

}  // namespace content::demo
