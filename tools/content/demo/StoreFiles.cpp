/*
 * Turns store.json into the store's property list, its UTF-16 JSON files and its pictures.
 * writeStoreFiles is the entry: it reads and checks the whole source first, so a source that fails
 * a check leaves no store file written. The config object does two jobs, being saved as the
 * property list and giving the names of the JSON files, so the two agree. The pictures take
 * nothing from store.json; their sizes, colours and words are held here. Problems are collected in
 * the bundle, as writeStoreFiles returns nothing.
 */
#include "content/demo/StoreFiles.h"

#include "content/PlistWriter.h"
#include "content/PngWriter.h"
#include "content/Utf16TextWriter.h"
#include "content/demo/Picture.h"

#include <nlohmann/json.hpp>

#include <string>

namespace content::demo {
namespace {

using Json = nlohmann::ordered_json;

constexpr Colour kBarTop = rgb(0x3A4A66);
// Also the dark lettering on the pressed category icons and on the NEW ribbon.
constexpr Colour kBarBottom = rgb(0x1C2433);
constexpr Colour kPanel = rgb(0x24324A);
constexpr Colour kAccent = rgb(0xE0A030);
constexpr Colour kGreen = rgb(0x2FA84F);
constexpr Colour kWhite = rgb(0xFFFFFF);

// Indents the value with one tab a level and encodes it. A failed encoding or a failed write is
// recorded in the bundle with the file's name and gives false.
bool writeUtf16Json(BundleBuilder& bundle, std::string const& name, Json const& value) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!writeUtf16Text(value.dump(1, '\t'), bytes, error)) {
        bundle.error(name + ": " + error);
        return false;
    }
    if (bundle.writeFile(name, bytes))
        return true;
    bundle.error("cannot write " + name);
    return false;
}

// {language: table} as the per-language layout: {key: [{language: [table]}, ...]}.
Json perLanguage(Json const& tables, char const* key) {
    // With the key "strings", {"en": T, "de": U} becomes {"strings": [{"en": [T]}, {"de": [U]}]}.
    // The ordered JSON type keeps the languages in the source's order, where the default one would
    // sort them by name.
    Json list = Json::array();
    for (auto const& [language, table] : tables.items())
        list.push_back(Json{{language, Json::array({table})}});
    return Json{{key, list}};
}

void writePicture(BundleBuilder& bundle, std::string const& name, Picture const& picture) {
    if (!bundle.writeFile(name,
                          writePng(static_cast<uint32_t>(picture.width()),
                                   static_cast<uint32_t>(picture.height()), picture.pixels())))
        bundle.error("cannot write " + name);
}

// A rounded button of the colour with a word in white block letters, centred.
Picture labelledButton(int width, int height, Colour colour, std::string_view word) {
    Picture picture(width, height);
    picture.verticalGradient(0, 0, width, height, mix(colour, kWhite, 0.25f), colour, 5);
    // Buttons at least 30 pixels high get letters at scale 2: the 33-pixel EXIT does, the 24-pixel
    // INSTALL stays at 1. The same scale must go to textWidth and to text, or the word ends up off
    // centre.
    int const scale = height >= 30 ? 2 : 1;
    int const textWidth = Picture::textWidth(word, scale);
    picture.text((width - textWidth) / 2, (height - Picture::TEXT_HEIGHT * scale) / 2, word, scale,
                 kWhite);
    return picture;
}

// A category button of the bottom bar: a square icon, lit when pressed.
Picture categoryIcon(char mark, bool pressed) {
    Picture picture(36, 30);
    Colour const face = pressed ? kAccent : rgb(0x8090A8);
    picture.fillRoundRect(0, 0, 36, 30, 6, face);
    // The mark needs a terminating zero to be passed on as a string.
    char const text[2] = {mark, 0};
    picture.text((36 - Picture::textWidth(text, 2)) / 2, 8, text, 2, pressed ? kBarBottom : kWhite);
    return picture;
}

void writePictures(BundleBuilder& bundle) {
    // The top bar, the items background and the bottom bar share the width 1024, and their heights
    // 44 + 675 + 49 add up to 768. A change to one height has to be made up in another to keep
    // that sum.
    Picture top(1024, 44);
    top.verticalGradient(0, 0, 1024, 44, mix(kBarTop, kWhite, 0.6f), mix(kBarTop, kWhite, 0.3f));
    writePicture(bundle, "topbarbg.png", top);
    Picture bottom(1024, 49);
    bottom.verticalGradient(0, 0, 1024, 49, kBarTop, kBarBottom);
    writePicture(bundle, "bottombar.png", bottom);
    Picture items(1024, 675);
    items.verticalGradient(0, 0, 1024, 675, rgb(0x101826), rgb(0x2A3A58));
    writePicture(bundle, "itemsbackground.png", items);
    Picture open(440, 675);
    open.verticalGradient(0, 0, 440, 675, mix(kPanel, kWhite, 0.15f), kPanel, 10);
    // An accent stripe along the top four rows; it comes after the gradient, which would otherwise
    // paint over it.
    open.fillRect(0, 0, 440, 4, kAccent);
    writePicture(bundle, "open_panel.png", open);
    // Both dividers are one pixel wide and as high as the items background and the open panel.
    writePicture(bundle, "divider_dark.png", Picture(1, 675, rgb(0x080C14)));
    writePicture(bundle, "divider_light.png", Picture(1, 675, rgb(0x5A6A88)));
    // Two pictures for each button, the "_lo" one not pressed and the "_hi" one pressed, which
    // makes six files.
    for (auto const& [name, mark] :
         {std::pair{"mystuff", 'M'}, std::pair{"new", 'N'}, std::pair{"more", '+'}}) {
        writePicture(bundle, std::string(name) + "_lo.png",
                     categoryIcon(mark == '+' ? '-' : mark, false));
        writePicture(bundle, std::string(name) + "_hi.png",
                     categoryIcon(mark == '+' ? '-' : mark, true));
    }
    // badge_1.png to badge_10.png. A count above 10 has no picture, so a higher limit means
    // raising the loop's end.
    for (int count = 1; count <= 10; ++count) {
        Picture badge(22, 22);
        badge.fillDisc(11, 11, 10.5f, rgb(0xD02020));
        std::string const digits = std::to_string(count);
        // The start is worked out from the text's width because "10" is wider than the single
        // digits.
        badge.text((22 - Picture::textWidth(digits, 1)) / 2, 7, digits, 1, kWhite);
        writePicture(bundle, "badge_" + digits + ".png", badge);
    }
    Picture loading(200, 14);
    loading.fillRoundRect(0, 0, 200, 14, 6, rgb(0x0C1220));
    writePicture(bundle, "loadingbar.png", loading);
    // The same 200 by 14 as loadingbar.png, so that the fill covers the empty bar exactly when
    // laid over it.
    Picture fill(200, 14);
    fill.verticalGradient(0, 0, 200, 14, mix(kGreen, kWhite, 0.3f), kGreen, 6);
    writePicture(bundle, "fillbar.png", fill);
    Picture price(90, 24);
    price.verticalGradient(0, 0, 90, 24, rgb(0x4A78C0), rgb(0x24508C), 6);
    writePicture(bundle, "button_price.png", price);
    // One row for each button with a word on it; the height also decides the letter size in
    // labelledButton.
    struct Keyed {
        char const* file;
        int width;
        int height;
        Colour colour;
        char const* word;
    };
    Keyed const keyed[] = {
        {"store_exit.png", 50, 33, rgb(0xA03030), "EXIT"},
        {"store_back.png", 50, 33, rgb(0x506080), "BACK"},
        {"store_restore.png", 73, 33, rgb(0x506080), "RESTORE"},
        {"store_moregames.png", 56, 33, rgb(0x506080), "GAMES"},
        {"store_help.png", 44, 33, rgb(0x506080), "?"},
        {"store_install.png", 160, 24, rgb(0x2F7FD0), "INSTALL"},
        {"store_installed.png", 160, 24, rgb(0x607080), "INSTALLED"},
        {"store_free.png", 90, 24, kGreen, "FREE"},
        {"store_buynow.png", 120, 24, rgb(0xD08020), "BUY NOW"},
        {"store_noitems.png", 160, 60, rgb(0x405070), "NO ITEMS YET"},
    };
    for (Keyed const& button : keyed)
        writePicture(bundle, button.file,
                     labelledButton(button.width, button.height, button.colour, button.word));
    Picture ribbon(48, 48);
    // The points are (0, 0), (30, 0) and (0, 30): a triangle in the top left corner, with the rest
    // of the square left as the picture starts out.
    ribbon.fillPolygon({0, 0, 30, 0, 0, 30}, kAccent);
    ribbon.text(2, 4, "NEW", 1, kBarBottom);
    writePicture(bundle, "store_newribbon.png", ribbon);
}

}  // namespace

void writeStoreFiles(BundleBuilder& bundle) {
    std::string text;
    if (!bundle.readSource("store.json", text)) {
        bundle.error("cannot read store.json");
        return;
    }
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object
    // and so fails the config check below.
    Json const source = Json::parse(text, nullptr, false);
    // contains comes before the lookup because [] on a constant JSON object must not be given a
    // missing key.
    Json const* const config =
        source.is_object() && source.contains("config") ? &source["config"] : nullptr;
    if (!config || !config->is_object()) {
        bundle.error("store.json has no \"config\" object");
        return;
    }
    for (char const* part : {"errors", "strings", "image_names", "help"})
        if (!source.contains(part) || !source[part].is_object()) {
            bundle.error(std::string("store.json has no \"") + part + "\" object");
            return;
        }
    std::string bad;
    // On failure bad names the value inside config that a property list cannot hold.
    std::optional<std::string> const plist = xmlPropertyList(*config, bad);
    if (!plist) {
        bundle.error("store.json: config." + bad + " is not a property-list value");
        return;
    }
    bundle.writeFile("storeconfig.plist", *plist);
    auto const fileOf = [&](char const* key) { return config->value(key, std::string()); };
    // The results are not looked at, since writeUtf16Json has already recorded a failure; the
    // remaining files and the pictures are still written.
    writeUtf16Json(bundle, fileOf("ErrorMessagesFile"), perLanguage(source["errors"], "strings"));
    writeUtf16Json(bundle, fileOf("StringsFile"), perLanguage(source["strings"], "strings"));
    writeUtf16Json(bundle, fileOf("ImageNamesFile"),
                   perLanguage(source["image_names"], "image_names"));
    // The help table goes out as it stands in the source, without the perLanguage wrapping.
    writeUtf16Json(bundle, fileOf("HelpTextFile"), source["help"]);
    writePictures(bundle);
}

}  // namespace content::demo
