#include "content/demo/SoftGatePictures.h"

#include "content/PictureWriter.h"

#include <cctype>
#include <string>

namespace content::demo {

namespace {

constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 768;
// The game's languages, as the invitation names its foregrounds.
constexpr char const* LANGUAGES[] = {"en", "fr", "it", "de", "es", "ja", "ko", "zh"};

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
    Picture picture(SCREEN_W, SCREEN_H);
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
    Picture background(SCREEN_W, SCREEN_H);
    background.fill(0, 0, SCREEN_W, SCREEN_H, 0x000000FF);
    if (!bundle.writeFile("SoftGate_iPad_Black.png", pngFile(background)))
        bundle.error("cannot write SoftGate_iPad_Black.png");
    std::vector<uint8_t> const front = pngFile(foreground());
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
