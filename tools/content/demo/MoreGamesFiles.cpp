/*
 * Copies and converts the text files from the sources, then draws the pictures in code. The two
 * halves are independent: a failure among the texts returns from that half only, and the pictures
 * are still made. The strings and the configuration are both checked before the first of their
 * files is written, so a bad configuration leaves none of them behind. The static page is read
 * after that, and its failure leaves the earlier files in place.
 */
#include "content/demo/MoreGamesFiles.h"

#include "content/PlistWriter.h"
#include "content/PngWriter.h"
#include "content/Utf16TextWriter.h"
#include "content/demo/Picture.h"

#include <nlohmann/json.hpp>

namespace content::demo {

namespace {

constexpr Colour BAR_TOP = rgb(0x2B4C7E);
constexpr Colour BAR_BOTTOM = rgb(0x142642);
constexpr Colour ACCENT = rgb(0xE0A030);
constexpr Colour WHITE = rgb(0xFFFFFF);

void writePicture(BundleBuilder& bundle, std::string const& name, Picture const& picture) {
    std::vector<uint8_t> const png =
        writePng(static_cast<uint32_t>(picture.width()), static_cast<uint32_t>(picture.height()),
                 picture.pixels());
    if (!bundle.writeFile(name, png))
        bundle.error("cannot write " + name);
}

// A left-pointing arrow in a rounded box, lit when pressed.
Picture backButton(int w, int h, bool pressed, bool labelled) {
    Picture picture(w, h);
    picture.fillRoundRect(0, 0, w, h, h / 4, pressed ? ACCENT : rgb(0x3A5F99));
    // The arrow scales with the height alone. For h 32 the tip is at (6.4, 16) and the back edge
    // at x 17.07, from y 5.33 to 26.67; a wider button only gains room on the right.
    float const cy = static_cast<float>(h) / 2;
    float const tip = static_cast<float>(h) / 5;
    float const size = static_cast<float>(h) / 3;
    picture.fillPolygon({tip, cy, tip + size, cy - size, tip + size, cy + size}, WHITE);
    // The label starts 6 pixels after the arrow. At scale 2 the letters are 14 high, so taking 7
    // from the middle centres them: for h 40 they fill rows 13 to 26.
    if (labelled)
        picture.text(static_cast<int>(tip + size) + 6, h / 2 - 7, "BACK", 2, WHITE);
    return picture;
}

// A category symbol: a disc for "you", a star for "new", a flame-like triangle for "hot",
// four blocks for "all" and a ring for "soon"; lit when pressed.
Picture categoryIcon(int slot, bool pressed) {
    // The shapes are placed about (15, 12), the middle of the 30 x 24 picture, and the rest of it
    // stays transparent.
    Picture picture(30, 24);
    Colour const colour = pressed ? ACCENT : rgb(0xB0C4E0);
    switch (slot) {
        case 0:
            picture.fillDisc(15, 12, 9, colour);
            break;
        case 1:
            picture.fillStar(15, 12, 11, 5, colour);
            break;
        case 2:
            picture.fillPolygon({15, 1, 25, 23, 5, 23}, colour);
            break;
        case 3:
            // The remainder gives the column and the quotient the row, with 8 pixel squares every
            // 10 pixels. For i 3 the square starts at (16, 13), so the group spans columns 6 to 23
            // and rows 3 to 20.
            for (int i = 0; i < 4; ++i)
                picture.fillRect(6 + (i % 2) * 10, 3 + (i / 2) * 10, 8, 8, colour);
            break;
        default:
            picture.ring(15, 12, 10, 6, colour);
            break;
    }
    return picture;
}

void writeTexts(BundleBuilder& bundle) {
    std::string source;
    if (!bundle.readSource("moregames/strings.json", source)) {
        bundle.error("cannot read moregames/strings.json");
        return;
    }
    // The last argument turns exceptions off, so bad input gives a discarded value. The parsed
    // result is only tested; the raw source is what gets converted below.
    if (nlohmann::json::parse(source, nullptr, false).is_discarded()) {
        bundle.error("moregames/strings.json is not JSON");
        return;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!writeUtf16Text(source, bytes, error)) {
        bundle.error("moregames/strings.json: " + error);
        return;
    }
    std::string config;
    if (!bundle.readSource("moregames/config.json", config)) {
        bundle.error("cannot read moregames/config.json");
        return;
    }
    // The ordered variant keeps the keys in the order of the source, where the plain json type
    // would sort them. A failed parse gives a value that is not an object, so the is_object tests
    // below cover it too.
    nlohmann::ordered_json const settings = nlohmann::ordered_json::parse(config, nullptr, false);
    std::string bad;
    std::optional<std::string> const plist =
        settings.is_object() ? xmlPropertyList(settings, bad) : std::nullopt;
    // contains is asked before the const operator[], which must not be used with a missing key. A
    // missing or non-text name becomes an empty string, and the next test rejects that.
    std::string const stringsFile = settings.is_object() && settings.contains("StringsFile") &&
                                            settings["StringsFile"].is_string()
                                        ? settings["StringsFile"].get<std::string>()
                                        : std::string();
    if (!plist || stringsFile.empty()) {
        bundle.error("moregames/config.json has no \"StringsFile\" text");
        return;
    }
    // The file name is taken from the same settings that go into the property lists, so the name
    // they give and the file written here agree.
    bundle.writeFile(stringsFile, bytes);
    bundle.writeFile("prxconfig_ipad.plist", *plist);
    bundle.writeFile("prxconfig_iphone.plist", *plist);
    std::string page;
    if (!bundle.readSource("moregames/static.html", page)) {
        bundle.error("cannot read moregames/static.html");
        return;
    }
    bundle.writeFile("prx_static.html", page);
}

void writePictures(BundleBuilder& bundle) {
    Picture topBar(320, 44);
    topBar.verticalGradient(0, 0, 320, 44, BAR_TOP, BAR_BOTTOM);
    writePicture(bundle, "topbar.png", topBar);
    Picture bottomBar(320, 50);
    // The colours are swapped against the top bar, so both bars are darkest on the edge that faces
    // the middle of the screen.
    bottomBar.verticalGradient(0, 0, 320, 50, BAR_BOTTOM, BAR_TOP);
    writePicture(bundle, "bottombar_prx.png", bottomBar);
    writePicture(bundle, "back_lo.png", backButton(32, 32, false, false));
    writePicture(bundle, "back_hi.png", backButton(32, 32, true, false));
    writePicture(bundle, "back_lo_ipad.png", backButton(110, 40, false, true));
    writePicture(bundle, "back_hi_ipad.png", backButton(110, 40, true, true));
    Picture logo(38, 20);
    logo.fillRoundRect(0, 0, 38, 20, 5, ACCENT);
    logo.text(7, 3, "QK", 2, WHITE);
    writePicture(bundle, "qklogo_prx.png", logo);
    // The order must match the slots of categoryIcon: "you" is slot 0 and gets the disc, and
    // "soon" is slot 4 and gets the ring through the default case.
    constexpr char const* NAMES[] = {"you", "prx_new", "hot", "all", "soon"};
    for (int slot = 0; slot < 5; ++slot) {
        std::string const name = NAMES[slot];
        writePicture(bundle, name + "_lo.png", categoryIcon(slot, false));
        writePicture(bundle, name + "_hi.png", categoryIcon(slot, true));
    }
    // The static page's row of game tiles.
    Picture games(300, 96, rgb(0x000000, 0));
    constexpr Colour TILES[] = {rgb(0x3465A4), rgb(0xCC0000), rgb(0x4E9A06)};
    // Tiles 96 wide start every 102 pixels, which leaves gaps of 6, and the third ends exactly at
    // the picture's width: 204 + 96 = 300.
    for (int i = 0; i < 3; ++i) {
        games.fillRoundRect(i * 102, 0, 96, 96, 12, TILES[i]);
        games.fillStar(static_cast<float>(i * 102 + 48), 48, 30, 13, WHITE);
    }
    writePicture(bundle, "prx_static_games.png", games);
}

}  // namespace

void writeMoreGamesFiles(BundleBuilder& bundle) {
    writeTexts(bundle);
    writePictures(bundle);
}

}  // namespace content::demo
