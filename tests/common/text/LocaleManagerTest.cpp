// Locales from the bundle's language folders, the start locale from the device's, string
// files into pools, and lookups that stay inside the pools whatever the id.
#include "text/LocaleManager.h"

#include "content/StringFileWriter.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Locale.h"
#include "support/ByteStreams.h"
#include "support/Strings.h"
#include "support/TextBundle.h"

#include <gtest/gtest.h>

#include <cstdlib>

using midp::ReferenceCountedPointer;
using midp::String;
using testsupport::str;
using testsupport::text;

namespace {

// A write error is reported as a non-fatal failure and the bytes are returned all the same, so the
// calling test runs on. The header text stays "header" because BadStringFilesGiveEmptyPools counts
// its byte offsets from those six letters.
std::vector<uint8_t> stringFile(std::vector<std::string> const& texts) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(content::writeStringFile({"header", texts}, bytes, error)) << error;
    return bytes;
}

std::string localeName(LocaleManager const& manager) {
    ReferenceCountedPointer<String> const name = manager.getLocale();
    return name ? name->toUTF8() : "<none>";
}

// A bundle with language folders for the locales (each with a header file).
class LocaleManagerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this member is constructed before the test
    // body and destroyed after it.
    testsupport::GameFolders folders;

    // The preferred language is state outside the fixture. Clearing it on both sides keeps a "de"
    // set elsewhere from choosing the start locale here, and the other way round.
    void SetUp() override { platform::setPreferredLanguage(""); }
    void TearDown() override { platform::setPreferredLanguage(""); }
    // Adds to the folders already written, so a second call with another name extends the bundle.
    // Each header gets one text, such as "de name", and the generic list stays empty.
    void locales(std::initializer_list<char const*> names) {
        for (char const* name : names)
            testsupport::writeLocale(folders, name, {std::string(name) + " name"}, {});
    }
};

TEST_F(LocaleManagerTest, LocalesAreTheBundlesLanguageFoldersDevelopmentRegionFirst) {
    locales({"de", "en", "fr"});
    folders.bundle().write("res/notes.txt", "not a language folder");
    folders.bundle().write("res/xx.lproj", "a file, not a folder");
    folders.bundle().write(
        "Info.plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>CFBundleDevelopmentRegion</key><string>en</string></dict></plist>");
    // The order counts: the plist is written, the bundle info is read again, and only then is the
    // manager built, so "en" is known as the region when the locales are listed. Without it "de"
    // would lead.
    platform::reloadBundleInfo();
    LocaleManager manager;
    auto const names = manager.getSupportedLocales();
    ASSERT_EQ(names.length, 3);
    EXPECT_EQ(text(names[0]), "en");
    EXPECT_EQ(text(names[1]), "de");
    EXPECT_EQ(text(names[2]), "fr");
}

TEST_F(LocaleManagerTest, DeviceLocaleChoosesByPrefix) {
    locales({"de", "en", "fr", "zh_CN", "zh_TW"});
    LocaleManager manager;
    struct Case {
        char const* device;
        char const* chosen;
    };
    // Two-letter names compare whole, longer ones by their first two letters; the first
    // match in list order wins.
    Case const cases[] = {
        {"fr_CA", "fr"}, {"de", "de"},       {"en_GB", "en"}, {"zh_TW", "zh_CN"},
        {"zh", "zh_CN"}, {"pt_BR", nullptr}, {"", nullptr},
    };
    // For "zh_TW" the list reaches zh_CN first. That name is longer than two letters, so only "zh"
    // is compared and it wins although zh_TW is in the list too. "pt_BR" and the empty name match
    // nothing and give null.
    for (Case const& c : cases) {
        // Null on either side becomes "<null>", so expected misses are compared as text like the
        // hits.
        String* const chosen = manager.getSupportedLang(str(c.device));
        EXPECT_EQ(chosen ? chosen->toUTF8() : "<null>", c.chosen ? c.chosen : "<null>") << c.device;
    }
    EXPECT_EQ(manager.getSupportedLang(nullptr), nullptr);
}

TEST_F(LocaleManagerTest, StartLocaleComesFromTheLangEnvironmentThroughTheRuntimeProperty) {
    locales({"de", "en", "fr"});
    // These variables can outrank LANG, so values from the machine running the test are removed
    // before LANG is tried alone. SetUp has already cleared the preferred language.
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "fr_CA.UTF-8", 1);
    EXPECT_EQ(localeName(LocaleManager()), "fr");
    setenv("LC_ALL", "de_AT.UTF-8", 1);
    // LANG still says fr_CA here, so "de" shows that LC_ALL outranks it. A fresh manager is built
    // for each check, after the environment was changed.
    EXPECT_EQ(localeName(LocaleManager()), "de");
    // A language the bundle lacks starts in the first supported locale.
    setenv("LC_ALL", "pt_BR.UTF-8", 1);
    // The manager is new, so "de" is the first entry of its list and not a leftover from the check
    // before.
    EXPECT_EQ(localeName(LocaleManager()), "de");
}

TEST_F(LocaleManagerTest, WithoutLanguageFoldersThereIsNoLocale) {
    LocaleManager manager;
    EXPECT_EQ(manager.getLocaleCount(), 0);
    // A null name asks for the current locale. With no folders there is none, so the index is -1,
    // and looking up a text still gives an empty string.
    EXPECT_EQ(manager.getLocaleIndex(nullptr), -1);
    EXPECT_EQ(localeName(manager), "<none>");
    EXPECT_EQ(text(manager.getString(0, nullptr)), "");
}

TEST_F(LocaleManagerTest, SetLocaleTakesOnlySupportedNames) {
    locales({"de", "en"});
    // Starting at index 1 tells two outcomes apart: after the unsupported "fr", an ignored name
    // leaves "en", while a fall back to the first locale would show "de".
    platform::setPreferredLanguage("en");
    LocaleManager manager;
    EXPECT_EQ(manager.getLocaleIndex(nullptr), 1);
    manager.setLocale(str("fr"));
    EXPECT_EQ(localeName(manager), "en");
    manager.setLocale(str("de"));
    EXPECT_EQ(localeName(manager), "de");
    EXPECT_EQ(manager.getLocaleIndex(nullptr), 0);
    EXPECT_EQ(manager.getLocaleIndex(str("en")), 1);
    EXPECT_EQ(manager.getLocaleIndex(str("fr")), -1);
}

TEST_F(LocaleManagerTest, StringFilesReadPerLocaleFolder) {
    testsupport::writeLocale(folders, "en", {"English"}, {"Play", "Quit"});
    testsupport::writeLocale(folders, "de", {"Deutsch"}, {"Spielen", "Beenden"});
    platform::setPreferredLanguage("de");
    LocaleManager manager;
    // The name is held by a counted pointer because two loads use it. Passing null as the locale
    // reads from the current one, "de", and a name reads from that folder without switching to it
    // first.
    ReferenceCountedPointer<String> const generic(str("strings_generic.bin"));
    LocaleManager::Strings const current = manager.loadStrings(generic, nullptr);
    ASSERT_EQ(current.length, 2);
    EXPECT_EQ(text(current[1]), "Beenden");
    LocaleManager::Strings const english = manager.loadStrings(generic, str("en"));
    ASSERT_EQ(english.length, 2);
    EXPECT_EQ(text(english[0]), "Play");
    // A missing file is an empty pool.
    EXPECT_EQ(manager.loadStrings(str("strings_missing.bin"), nullptr).length, 0);
}

// readStrings is called on the class with a stream, so no bundle, fixture or manager is needed.
TEST(LocaleManagerFile, BadStringFilesGiveEmptyPools) {
    std::vector<uint8_t> const good = stringFile({"one", "two"});
    struct Case {
        char const* name;
        std::vector<uint8_t> bytes;
        int texts;
    };
    // Works on a copy, so "good" stays intact for the other cases. Bytes 0 to 12 are the
    // identifier, 13 to 20 the header, 21 to 24 the count with its highest byte first, and the
    // texts start at 25. So 0x80 at 21 makes the count negative, and 9 at 24 asks for nine texts
    // where two follow.
    auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Keeps the first "size" bytes. 25 stops right after the count, and 16 leaves the identifier,
    // the header's two length bytes and one of its six letters.
    auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
    // After the identifier: header "header" (2 + 6 bytes), then the count at 21.
    Case const cases[] = {
        {"whole", good, 2},
        {"empty", {}, 0},
        {"identifier differs in its first byte", changed(0, 0xAC), 0},
        {"identifier differs in its last byte", changed(12, 0x0B), 0},
        {"count is negative", changed(21, 0x80), 0},
        {"count is larger than the file", changed(24, 9), 0},
        {"file ends inside the last text", cut(good.size() - 1), 0},
        {"file ends after the count", cut(25), 0},
        {"file ends inside the header", cut(16), 0},
        {"no texts", stringFile({}), 0},
    };
    for (Case const& c : cases) {
        ReferenceCountedPointer<midp::InputStream> const in(testsupport::byteStream(c.bytes));
        LocaleManager::Strings const texts = LocaleManager::readStrings(in);
        // A file cut in its second text gives 0 and not 1: a read that fails part way returns no
        // texts at all.
        EXPECT_EQ(texts.length, c.texts) << c.name;
    }
    EXPECT_EQ(LocaleManager::readStrings(nullptr).length, 0);
}

TEST_F(LocaleManagerTest, IdsSplitIntoPoolAndIndexAndStayInsideThePools) {
    locales({"en"});
    LocaleManager manager;
    // With 11 bits the low part of an id is the index and the bits above it are the pool: 2050 is
    // 1 * 2048 + 2, so pool 1, index 2.
    manager.setStringIdBits(11);
    LocaleManager::Strings header(1);
    header[0] = str("English");
    // Slot 1 is left unset on purpose. Id 2049 points at it and must read as the empty text, while
    // 2051 is index 3, one past the end.
    LocaleManager::Strings generic(3);
    generic[0] = str("none");
    generic[2] = str("third");
    manager.setStringPool(0, header, nullptr);
    manager.setStringPool(1, generic, nullptr);
    struct Case {
        int id;
        char const* text;
    };
    Case const cases[] = {
        {0, "English"},
        {2048, "none"},
        {2050, "third"},
        // An index past the pool, a pool past the table, and ids whose pool bits are all
        // set: the empty text, never a read outside the tables.
        {2047, ""},
        {2049, ""},
        {2051, ""},
        {3 << 11, ""},
        {-1, ""},
        {-2, ""},
        // Bit 31 never belongs to the pool.
        {INT32_MIN, "English"},
    };
    for (Case const& c : cases) {
        String* const found = manager.getString(c.id, nullptr);
        // A fatal check, because the next line dereferences the pointer. Even ids outside the
        // tables must give a string object and not null.
        ASSERT_NE(found, nullptr) << c.id;
        EXPECT_EQ(found->toUTF8(), c.text) << c.id;
    }
    // Pool 1 holds this text for "en" only, and the bundle has no "de", so an unknown locale also
    // reads as empty.
    EXPECT_EQ(text(manager.getString(2048, str("de"))), "");
}

TEST_F(LocaleManagerTest, PoolsGrowWithOneEmptySlotPerLocale) {
    locales({"de", "en"});
    LocaleManager manager;
    manager.setStringIdBits(11);
    LocaleManager::Strings texts(1);
    texts[0] = str("x");
    manager.setStringPool(1, texts, str("en"));
    // The count reaches up to the highest pool number set: storing pool 1 makes 0 and 1, and
    // storing pool 3 later makes four.
    EXPECT_EQ(manager.getPoolCount(), 2);
    manager.setStringPool(3, texts, str("de"));
    EXPECT_EQ(manager.getPoolCount(), 4);
    // The pool set earlier is carried over; the new pool 2 has an empty slot per locale.
    EXPECT_EQ(text(manager.getString(1 << 11, str("en"))), "x");
    EXPECT_EQ(text(manager.getString(2 << 11, str("en"))), "");
    EXPECT_EQ(text(manager.getString(3 << 11, str("de"))), "x");
    // A pool the 11-bit layout cannot address, or an unknown locale, is not stored.
    manager.setStringPool(1 << 20, texts, nullptr);
    // Bit 31 is left out and 11 bits hold the index, so 20 bits remain for the pool. Pools 0 to (1
    // << 20) - 1 can be addressed, and 1 << 20 is the first that cannot.
    manager.setStringPool(-1, texts, nullptr);
    manager.setStringPool(1, texts, str("fr"));
    EXPECT_EQ(manager.getPoolCount(), 4);
}

TEST_F(LocaleManagerTest, IdLayoutTakesOnlyUsableBitCounts) {
    locales({"en"});
    LocaleManager manager;
    EXPECT_EQ(manager.getStringIdBits(), 16);
    manager.setStringIdBits(11);
    manager.setStringIdBits(0);
    // 31 bits would leave none for the pool, as bit 31 is not used, and 0 bits would leave none
    // for the index. Refused values keep the 11 set before.
    manager.setStringIdBits(31);
    manager.setStringIdBits(-4);
    EXPECT_EQ(manager.getStringIdBits(), 11);
}

TEST_F(LocaleManagerTest, InstanceIsMadeForTheBundleOnFirstUseAndAgainOnReload) {
    locales({"en"});
    // Drops an instance that an earlier test may have made for another bundle, so the next
    // getInstance reads this one.
    LocaleManager::reload();
    LocaleManager* const first = LocaleManager::getInstance();
    EXPECT_EQ(first->getLocaleCount(), 1);
    EXPECT_EQ(LocaleManager::getInstance(), first);
    locales({"de"});
    LocaleManager::reload();
    // The pointer "first" is not used after this reload; the instance is asked for again. Its
    // count is 2 because "de" joined the "en" folder already written.
    EXPECT_EQ(LocaleManager::getInstance()->getLocaleCount(), 2);
}

}  // namespace
