#include "support/GameDataReaders.h"

#include "content/FontTableWriter.h"
#include "content/StringFileWriter.h"
#include "microedition/Font.h"
#include "support/ByteStreams.h"
#include "support/TextBundle.h"
#include "text/LocaleManager.h"
#include "text/TextManager.h"

#include <fstream>
#include <iterator>

namespace testsupport {

namespace {

using midp::ReferenceCountedPointer;

std::vector<uint8_t> stringsSeed() {
    std::vector<uint8_t> bytes;
    std::string error;
    content::writeStringFile(
        {"seed", {"English", "Play", "", "Found \\0 of \\1", "\xC3\xA4\xE2\x82\xAC"}}, bytes,
        error);
    return bytes;
}

void readStrings(std::vector<uint8_t> const& bytes) {
    ReferenceCountedPointer<midp::InputStream> const in(byteStream(bytes));
    LocaleManager::Strings const texts = LocaleManager::readStrings(in);
    for (int i = 0; i < texts.length; ++i)
        (void)texts[i]->length();
}

std::vector<uint8_t> fontsSeed() {
    content::FontEntry shadowed = trueTypeFont(30);
    shadowed.style = 2;
    shadowed.dropShadow = true;
    shadowed.shadowY = 3;
    shadowed.shadowBlur = 4;
    std::vector<content::FontEntry> const fonts = {platformFont("Helvetica-Bold", 20), shadowed,
                                                   platformFont("NoSuchFont", 12)};
    std::vector<uint8_t> bytes;
    std::string error;
    content::writeFontTable(fonts, bytes, error);
    return bytes;
}

// The table is built and every font measured; drawing stays out, since sizes and shadows
// from the table decide how large an image each text needs.
void readFonts(std::vector<uint8_t> const& bytes) {
    TextManager texts;
    ReferenceCountedPointer<midp::InputStream> const in(byteStream(bytes));
    texts.initFonts(in);
    ReferenceCountedPointer<midp::String> const word(new midp::String("Skyvault"));
    for (int font = 0; font < texts.getFontCount(); ++font) {
        texts.getStringWidth(word, font);
        texts.getLineHeight(font);
        int l = 0, r = 0, t = 0, b = 0;
        texts.getStringRenderer(font)->getStringTexturePadding(l, r, t, b);
    }
}

std::vector<uint8_t> trueTypeSeed() {
    std::ifstream in(DEJAVU_SANS_BOLD_OBLIQUE, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void readTrueType(std::vector<uint8_t> const& bytes) {
    ReferenceCountedPointer<midp::Font> const font(midp::Font::getFont(byteStream(bytes), 20));
    if (!font)
        return;
    ReferenceCountedPointer<midp::String> const word(new midp::String("Skyvault"));
    font->stringWidth(word);
    font->substringWidth(word, 2, 4);
    font->canRenderString(word);
    int l = 0, r = 0, t = 0, b = 0;
    font->getLayoutPadding(l, r, t, b);
}

constexpr GameDataReader READERS[] = {
    {"strings", stringsSeed, readStrings},
    {"fonts", fontsSeed, readFonts},
    {"truetype", trueTypeSeed, readTrueType},
};

}  // namespace

std::span<GameDataReader const> gameDataReaders() {
    return READERS;
}

}  // namespace testsupport
