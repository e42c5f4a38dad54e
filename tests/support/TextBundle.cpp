/*
 * Turns texts and font entries into the binary files the text system loads, and starts an engine
 * over them. The content writers produce the bytes and writeResFile puts them under res/ in the
 * bundle. The files must be written before a TextSystem is made, since its constructor starts the
 * text manager.
 */
#include "support/TextBundle.h"

#include "content/StringFileWriter.h"
#include "text/LocaleManager.h"
#include "text/TextFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace testsupport {

namespace {

std::vector<uint8_t> stringFile(std::vector<std::string> const& texts) {
    std::vector<uint8_t> bytes;
    std::string error;
    // A failed writer marks the running test as failed with its message but does not stop it.
    EXPECT_TRUE(content::writeStringFile({"test", texts}, bytes, error)) << error;
    return bytes;
}

}  // namespace

void writeResFile(GameFolders const& folders, std::string const& name,
                  std::vector<uint8_t> const& bytes) {
    // Built from the byte range, so zero bytes inside the data do not cut it short.
    folders.bundle().write("res/" + name, std::string(bytes.begin(), bytes.end()));
}

void writeLocale(GameFolders const& folders, std::string const& locale,
                 std::vector<std::string> const& header, std::vector<std::string> const& generic) {
    writeResFile(folders, locale + ".lproj/" + textfiles::HEADER_FILE, stringFile(header));
    writeResFile(folders, locale + ".lproj/" + textfiles::GENERIC_FILE, stringFile(generic));
}

void writeFontTable(GameFolders const& folders, std::vector<content::FontEntry> const& fonts) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(content::writeFontTable(fonts, bytes, error)) << error;
    writeResFile(folders, "fonts.bin", bytes);
}

std::vector<uint8_t> readBytes(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take bytes as they are, without skipping white space. A file that
    // cannot be opened gives an empty vector, which copyToRes reports.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void copyToRes(GameFolders const& folders, std::string const& name, std::string const& from) {
    std::vector<uint8_t> const bytes = readBytes(from);
    EXPECT_FALSE(bytes.empty()) << from << " is missing";
    writeResFile(folders, name, bytes);
}

content::FontEntry trueTypeFont(float size, std::string const& file) {
    content::FontEntry font;
    font.trueTypeName = file;
    font.size = size;
    return font;
}

content::FontEntry platformFont(std::string const& name, float size) {
    content::FontEntry font;
    font.systemName = name;
    font.size = size;
    return font;
}

TextSystem::TextSystem() {
    // The engine member already exists here; the locale manager is renewed before init so that the
    // text manager starts with this bundle's locales.
    LocaleManager::reload();
    m_engine.getTextManager()->init();
}

}  // namespace testsupport
