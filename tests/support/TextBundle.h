// Small bundles for the text system's tests, made with the content writers in a GameFolders
// bundle: string files per locale, a font table and the installed TrueType files it names;
// and an engine whose text manager is started over such a bundle.
#pragma once

#include "content/FontTableWriter.h"
#include "game/AppEngine.h"
#include "support/GameFolders.h"

#include <string>
#include <vector>

namespace testsupport {

// Installed font files the tests read (Debian packages the project installs).
constexpr char const* DEJAVU_SANS_BOLD_OBLIQUE =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
constexpr char const* DEJAVU_SANS_MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The locale's "strings_hdr.bin" (header texts) and "strings_generic.bin" (texts of ids
// 2048 on, in order) in the bundle's res/<locale>.lproj folder.
void writeLocale(GameFolders const& folders, std::string const& locale,
                 std::vector<std::string> const& header, std::vector<std::string> const& generic);
// Any file of the bundle's res folder ("en.lproj/strings_hdr.bin", "fonts.bin").
void writeResFile(GameFolders const& folders, std::string const& name,
                  std::vector<uint8_t> const& bytes);
// "fonts.bin" with the entries.
void writeFontTable(GameFolders const& folders, std::vector<content::FontEntry> const& fonts);
// An installed file copied into the res folder under the name.
void copyToRes(GameFolders const& folders, std::string const& name, std::string const& from);
std::vector<uint8_t> readBytes(std::string const& path);

// A font entry of the TrueType file "font.ttf" / of a platform font, white, plain.
content::FontEntry trueTypeFont(float size, std::string const& file = "font.ttf");
content::FontEntry platformFont(std::string const& name, float size);

// An engine (the one engine while it lives) whose text manager is started over the folders'
// bundle; the locale manager is made again for that bundle first.
class TextSystem {
public:
    TextSystem();
    TextManager& text() { return *m_engine.getTextManager(); }
    AppEngine& engine() { return m_engine; }

private:
    AppEngine m_engine;
};

}  // namespace testsupport
