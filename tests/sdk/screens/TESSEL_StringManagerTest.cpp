// The social texts: the key table by index, the language chosen by code, reloading only on a
// change of language, placeholders, missing files, the SDK core's language switch, and the
// demo bundle's eight language files.
#include "sdk/screens/TESSEL_StringManager.h"
#include "support/BuildPaths.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Font.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/GameFolders.h"
#include "support/LanguageFiles.h"
#include "support/SdkStartup.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testsupport::LanguageTexts;
using testsupport::writeLanguageFile;

// Pins the table at both ends and at points between, then checks that no name stands twice. The
// index is what the getters take and the name is what a language file is keyed by, so a name
// slipped by one place would fetch its neighbour's text.
TEST(StringKeys, TheTableHoldsTheFourHundredTwentyNamesInOrder) {
    EXPECT_EQ(TESSEL_STRING_KEY_COUNT, 420);
    struct Case {
        int index;
        std::string_view name;
    };
    for (Case const& c : {
             Case{0, "TESSEL_LOGIN_REAL_NAME_STR"},
             Case{20, "TESSEL_ERROR_ADD_FRIENDS_TO_Corvid_STR"},
             Case{100, "TESSEL_CAT_FRIENDS_STR"},
             Case{154, "TESSEL_CAT_NEWS_STR"},
             Case{206, "TESSEL_CAT_PROFILE_STR"},
             Case{286, "TESSEL_ERROR_Corvid_NET_NOT_REACHED_STR"},
             Case{319, "TESSEL_NAV_WELCOME_STR"},
             Case{346, "TESSEL_STRING_TODAY_WITH_DATE_STR"},
             Case{395, "TESSEL_LOGO_PLAYER_STR"},
             Case{411, "TESSEL_EMAIL_INVITE_SUBJECT_STR"},
             Case{419, "TESSEL_ERROR_CORVID_DISABLED_WINDOW_HTML"},
         }) {
        EXPECT_EQ(TESSEL_StringManager::keyName(c.index), c.name) << c.index;
    }
    // Ties the key constant to the table: the same 395 that gives this name above.
    EXPECT_EQ(TESSEL_LOGO_PLAYER_STR, 395);
    // One below the first index and one past the last (420) both give an empty name.
    EXPECT_EQ(TESSEL_StringManager::keyName(-1), "");
    EXPECT_EQ(TESSEL_StringManager::keyName(TESSEL_STRING_KEY_COUNT), "");
    std::set<std::string_view> names;
    for (int index = 0; index < TESSEL_STRING_KEY_COUNT; ++index)
        names.insert(TESSEL_StringManager::keyName(index));
    // The set keeps one copy of each name, so a name standing at two indexes would leave it with
    // 419 or fewer.
    EXPECT_EQ(names.size(), size_t(TESSEL_STRING_KEY_COUNT)) << "a name is used twice";
}

// One language file per resource, each naming itself in the news title.
class LanguageFiles : public ::testing::Test {
protected:
    struct Language {
        std::string_view code;
        int number;
        std::string_view resource;
    };
    // The tests take their expected values from these rows. The resource name also serves as the
    // text written into that file, so the text read back tells which file was loaded.
    static constexpr Language LANGUAGES[] = {
        {"zh", TESSEL_StringManager::LANGUAGE_CHINESE, "Chinese Simplified Text"},
        {"en", TESSEL_StringManager::LANGUAGE_ENGLISH, "English Text"},
        {"fr", TESSEL_StringManager::LANGUAGE_FRENCH, "French Text"},
        {"de", TESSEL_StringManager::LANGUAGE_GERMAN, "German Text"},
        {"it", TESSEL_StringManager::LANGUAGE_ITALIAN, "Italian Text"},
        {"ja", TESSEL_StringManager::LANGUAGE_JAPANESE, "Japanese Text"},
        {"ko", TESSEL_StringManager::LANGUAGE_KOREAN, "Korean Text"},
        {"es", TESSEL_StringManager::LANGUAGE_SPANISH, "Spanish Text"},
    };

    // Writes all eight files, each holding just the news title: the resource name followed by the
    // tag. With the tag " 2" the German file says "German Text 2", which lets a test tell a fresh
    // read from texts kept in memory.
    void writeAll(std::string const& bundle, std::string_view tag = "") {
        for (Language const& language : LANGUAGES) {
            writeLanguageFile(
                bundle, language.resource,
                {{"TESSEL_CAT_NEWS_STR", std::string(language.resource) + std::string(tag)}});
        }
    }
    void writeAll() { writeAll(folders.bundle().path()); }

    // gtest builds a new fixture object for each test, so these folders are set up again every
    // time.
    testsupport::GameFolders folders;
};

// Goes from code to number to text for each language, then feeds the manager numbers that
// languageForCode does not give.
TEST_F(LanguageFiles, EachCodeLoadsItsFileAndAnyOtherCodeLoadsEnglish) {
    writeAll();
    struct Case {
        std::string_view code;
        int number;
        std::string_view text;
    };
    std::vector<Case> cases;
    for (Language const& language : LANGUAGES)
        cases.push_back({language.code, language.number, language.resource});
    // Codes match exactly: upper case, a region ("fr-CA") or a script ("zh-Hans") is enough to
    // miss the language and get English.
    for (std::string_view other : {"", "pt", "FR", "fr-CA", "zh-Hans"})
        cases.push_back({other, TESSEL_StringManager::LANGUAGE_ENGLISH, "English Text"});
    for (Case const& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(TESSEL_StringManager::languageForCode(c.code), c.number);
        // A new manager for each case starts at LANGUAGE_NONE, so setLanguage is a change every
        // time and has to load a file.
        TESSEL_StringManager manager;
        EXPECT_EQ(manager.getLanguage(), TESSEL_StringManager::LANGUAGE_NONE);
        manager.setLanguage(TESSEL_StringManager::languageForCode(c.code));
        EXPECT_EQ(manager.getLanguage(), c.number);
        EXPECT_EQ(manager.getStringWithKey(TESSEL_CAT_NEWS_STR), c.text);
    }
    // Numbers outside the table read the English file.
    for (int number : {-1, 9, 100}) {
        // These numbers skip languageForCode, so the fallback to English must also hold when the
        // manager picks its file. What getLanguage gives for them is not checked.
        TESSEL_StringManager manager;
        manager.setLanguage(number);
        EXPECT_EQ(manager.getStringWithKey(TESSEL_CAT_NEWS_STR), "English Text") << number;
    }
}

// The files are written three times, untagged, then " 2", then " 3", and the tag in the text read
// back shows which writing the manager last loaded.
TEST_F(LanguageFiles, TheFileIsReadAgainOnlyWhenTheLanguageChanges) {
    writeAll();
    TESSEL_StringManager manager;
    manager.setLanguage(TESSEL_StringManager::LANGUAGE_FRENCH);
    // Files changed on disk show only when the language is loaded afresh.
    writeAll(folders.bundle().path(), " 2");
    // The language is already French, so the file is not opened again and the untagged text stays,
    // although the disk now says "French Text 2".
    manager.setLanguage(TESSEL_StringManager::LANGUAGE_FRENCH);
    EXPECT_EQ(manager.getStringWithKey(TESSEL_CAT_NEWS_STR), "French Text");
    manager.setLanguage(TESSEL_StringManager::LANGUAGE_GERMAN);
    EXPECT_EQ(manager.getStringWithKey(TESSEL_CAT_NEWS_STR), "German Text 2");
    writeAll(folders.bundle().path(), " 3");
    manager.setLanguage(TESSEL_StringManager::LANGUAGE_GERMAN);
    EXPECT_EQ(manager.getStringWithKey(TESSEL_CAT_NEWS_STR), "German Text 2");
    // Texts of a language left behind are not kept: coming back to French reads its file again and
    // gives the third writing, not the untagged text loaded first.
    manager.setLanguage(TESSEL_StringManager::LANGUAGE_FRENCH);
    EXPECT_EQ(manager.getStringWithKey(TESSEL_CAT_NEWS_STR), "French Text 3");
}

// Whatever goes wrong with the file, the manager takes the language and simply has no texts; the
// caller gets no error.
TEST_F(LanguageFiles, AMissingOrUnreadableFileLeavesEveryTextEmpty) {
    struct Case {
        char const* name;
        std::optional<std::string> bytes;  // none: no file
    };
    // The cases fail at different stages: no file, bytes that are no property list, XML that ends
    // inside a key, and a well-formed list whose root is an array. The garbage string is given its
    // length, 10, because it begins with a zero byte and would otherwise be taken as empty.
    for (Case const& c : {
             Case{"no file", std::nullopt},
             Case{"not a property list", std::string("\x00\xff garbage", 10)},
             Case{"cut short", std::string("<?xml version=\"1.0\"?><plist><dict><key>")},
             Case{"a list, not a dictionary",
                  std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><array>"
                              "<string>TESSEL_CAT_NEWS_STR</string></array></plist>")},
         }) {
        SCOPED_TRACE(c.name);
        // Folders of its own for each case, so that the file of one case cannot answer for the
        // next.
        testsupport::GameFolders own;
        if (c.bytes)
            own.bundle().write("English Text.plist", *c.bytes);
        TESSEL_StringManager manager;
        manager.setLanguage(TESSEL_StringManager::LANGUAGE_ENGLISH);
        // The language changes even though nothing could be loaded.
        EXPECT_EQ(manager.getLanguage(), TESSEL_StringManager::LANGUAGE_ENGLISH);
        EXPECT_EQ(manager.getStringWithKey(TESSEL_CAT_NEWS_STR), "");
        // The two getters differ when a text is missing: the plain one gives an empty string, this
        // one gives no value, so a caller can tell a missing text from an empty one.
        EXPECT_EQ(manager.getStringWithKeyAndData(TESSEL_STRING_WELCOME_BACK_USER_STR, "%USERNAME%",
                                                  "Ann"),
                  std::nullopt);
    }
    // No bundle folder at all.
    platform::Folders const previous = platform::folders();
    // The folders are shared by the whole process, so the previous ones are put back below. The
    // check between is an EXPECT, which does not leave the function when it fails, so the restore
    // is still reached.
    platform::setFolders({});
    TESSEL_StringManager manager;
    manager.setLanguage(TESSEL_StringManager::LANGUAGE_FRENCH);
    EXPECT_EQ(manager.getStringWithKey(TESSEL_CAT_NEWS_STR), "");
    platform::setFolders(previous);
}

TEST_F(LanguageFiles, PlaceholdersAreFilledEverywhereTheyStand) {
    // TESSEL_NAV_NEWS_STR is not among these keys, while TESSEL_CAT_FRIENDS_STR is there with an
    // empty text; the loop at the end expects the same empty string for both.
    writeLanguageFile(folders.bundle().path(), "English Text",
                      {{"TESSEL_STRING_WELCOME_BACK_USER_STR", "%USERNAME%, hi %USERNAME%!"},
                       {"TESSEL_CAT_NEWS_STR", "News"},
                       {"TESSEL_NEWS_LAST_UPDATE_STR", "Updated %TIME%"},
                       {"TESSEL_CAT_FRIENDS_STR", ""},
                       {"TESSEL_LOGO_PLAYER_STR", "<b>Player</b> & co"}});
    TESSEL_StringManager manager;
    manager.setLanguage(TESSEL_StringManager::LANGUAGE_ENGLISH);
    // Angle brackets and the ampersand must come through the XML file unchanged, with no escapes
    // left in the text.
    EXPECT_EQ(manager.getStringWithKey(TESSEL_LOGO_PLAYER_STR), "<b>Player</b> & co");
    struct Case {
        char const* name;
        int key;
        std::string_view placeholder;
        std::optional<std::string_view> value;
        std::optional<std::string> expected;
    };
    // Filled-in text is not searched again. In the second case each of the two placeholders
    // becomes two copies, four in all; a search starting over from the front after each
    // replacement would find a placeholder every time and not end.
    for (Case const& c : {
             Case{"twice", TESSEL_STRING_WELCOME_BACK_USER_STR, "%USERNAME%", "Ann",
                  "Ann, hi Ann!"},
             Case{"a value holding the placeholder", TESSEL_STRING_WELCOME_BACK_USER_STR,
                  "%USERNAME%", "%USERNAME%%USERNAME%",
                  "%USERNAME%%USERNAME%, hi %USERNAME%%USERNAME%!"},
             Case{"none in the text", TESSEL_CAT_NEWS_STR, "%USERNAME%", "Ann", "News"},
             Case{"another placeholder", TESSEL_NEWS_LAST_UPDATE_STR, "%TIME%", "10:02",
                  "Updated 10:02"},
             Case{"no text for the key", TESSEL_NAV_NEWS_STR, "%USERNAME%", "Ann", std::nullopt},
             Case{"an index outside the table", TESSEL_STRING_KEY_COUNT, "%USERNAME%", "Ann",
                  std::nullopt},
         }) {
        // A text without the placeholder comes back as it is ("News"); a key without text or
        // outside the table gives no value.
        EXPECT_EQ(manager.getStringWithKeyAndData(c.key, c.placeholder, c.value), c.expected)
            << c.name;
    }
    // Keys without text, empty texts and indexes outside the table read as the empty string.
    for (int key : {int(TESSEL_NAV_NEWS_STR), int(TESSEL_CAT_FRIENDS_STR), -1, 420})
        EXPECT_EQ(manager.getStringWithKey(key), "") << key;
}

// A missing value counts as an empty string, so the placeholder is cut out and the rest of the
// text stays.
TEST_F(LanguageFiles, AMissingValueIsLoggedOnceAndRemovesThePlaceholder) {
    writeLanguageFile(folders.bundle().path(), "English Text",
                      {{"TESSEL_STRING_WELCOME_BACK_USER_STR", "Welcome back %USERNAME%!"},
                       {"TESSEL_CAT_NEWS_STR", "%USERNAME%|%USERNAME%"}});
    TESSEL_StringManager manager;
    manager.setLanguage(TESSEL_StringManager::LANGUAGE_ENGLISH);
    sdk::SetDebugEnabled(true);
    for (int key : {int(TESSEL_STRING_WELCOME_BACK_USER_STR), int(TESSEL_CAT_NEWS_STR)}) {
        // Only the one call is captured, so messages from loading the language do not get into the
        // count. Each capture has to be ended before the next one starts.
        testing::internal::CaptureStderr();
        std::optional<std::string> const text =
            manager.getStringWithKeyAndData(key, "%USERNAME%", std::nullopt);
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(text, key == TESSEL_CAT_NEWS_STR ? "|" : "Welcome back !");
        std::string_view const line =
            "TESSEL_StringManager::getStringWithKeyAndData, value is nil! Using empty string.";
        // The second search starts one character after the first hit and must find nothing. The
        // news text has two placeholders, so this shows that the message is written once per call
        // and not once per placeholder.
        size_t const first = log.find(line);
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    }
    sdk::SetDebugEnabled(false);
}

// The SDK core's language switch reaches the shared instance.
TEST_F(LanguageFiles, SettingTheGamesLanguageReloadsTheSharedTexts) {
    testsupport::SdkStartup sdk;
    CheckMTXController();
    // The files go into the bundle of the started SDK, not into the fixture's own folders.
    writeAll(sdk.folders.bundle().path());
    // Setting a language the shared instance already has would not read files written since, so
    // its texts are reloaded before the first check.
    testsupport::reloadSharedTexts();
    TESSEL_StringManager* const shared = TESSEL_StringManager::getSharedInstance();
    // The address stays the same, so the pointer kept here sees every switch made in the loop.
    EXPECT_EQ(shared, TESSEL_StringManager::getSharedInstance());
    EXPECT_EQ(shared->getLanguage(), TESSEL_StringManager::LANGUAGE_ENGLISH);
    struct Case {
        std::optional<std::string> code;  // none: the game clears its language
        int number;
        std::string_view text;
    };
    // The steps build on one another: clearing the language leads from Korean back to English, and
    // "pt" then maps to English again.
    for (Case const& c : {
             Case{"de", TESSEL_StringManager::LANGUAGE_GERMAN, "German Text"},
             Case{"ko", TESSEL_StringManager::LANGUAGE_KOREAN, "Korean Text"},
             Case{std::nullopt, TESSEL_StringManager::LANGUAGE_ENGLISH, "English Text"},
             Case{"pt", TESSEL_StringManager::LANGUAGE_ENGLISH, "English Text"},
         }) {
        SetLanguage(c.code);
        EXPECT_EQ(shared->getLanguage(), c.number) << c.code.value_or("none");
        EXPECT_EQ(shared->getStringWithKey(TESSEL_CAT_NEWS_STR), c.text) << c.code.value_or("none");
        // The data manager's texts are the string manager's.
        EXPECT_EQ(TESSEL_DataManager::getSharedInstance().textForKey(TESSEL_CAT_NEWS_STR), c.text);
    }
    // The loop reached the shared data manager; it is released here while the started SDK still
    // exists.
    TESSEL_DataManager::releaseSharedInstance();
}

// The demo bundle's files: all eight there and readable, only known keys, no empty text, and
// every text fitting the social screens' 320-point panels (bar titles on one line of a
// 200-point bar at 17 points).
TEST(DemoLanguageFiles, EveryLanguageHasReadableTextsThatFit) {
    platform::Folders const previous = platform::folders();
    platform::setFolders({testsupport::demoBundleFolder(), "", ""});
    // The names come from the key table itself, so a misspelt or outdated key in a language file
    // fails below.
    std::set<std::string_view> known;
    for (int index = 0; index < TESSEL_STRING_KEY_COUNT; ++index)
        known.insert(TESSEL_StringManager::keyName(index));
    std::set<std::string> const barTitles = {"TESSEL_CAT_NEWS_STR",    "TESSEL_CAT_FRIENDS_STR",
                                             "TESSEL_CAT_PROFILE_STR", "TESSEL_NAV_NEWS_STR",
                                             "TESSEL_NAV_FRIENDS_STR", "TESSEL_NAV_PROFILE_STR",
                                             "TESSEL_NAV_WELCOME_STR"};
    platform::ui::Font const barFont = platform::ui::Font::boldSystem(17);
    platform::ui::Font const panelFont = platform::ui::Font::system(14);
    // The height limit for a panel text: four lines of the 14-point font.
    float const panelLines = 4 * platform::ui::lineHeightOf(panelFont);
    // Without a font the line height would be 0 and so would the limit, and texts that also
    // measure 0 would pass unseen. The test stops here instead.
    ASSERT_GT(panelLines, 0) << "no face to measure with";
    // Counting from Chinese to Spanish covers all eight files only while the constants run without
    // a gap and these two stand at the ends.
    for (int number = TESSEL_StringManager::LANGUAGE_CHINESE;
         number <= TESSEL_StringManager::LANGUAGE_SPANISH; ++number) {
        std::string const name = TESSEL_StringManager::resourceFileName(number);
        SCOPED_TRACE(name);
        std::optional<std::string> const path = platform::bundleLookup("", name);
        ASSERT_TRUE(path);
        std::optional<platform::Value> const file = platform::readPropertyList(*path);
        ASSERT_TRUE(file && file->asDictionary());
        EXPECT_FALSE(file->asDictionary()->empty());
        // Walks the keys the file has, so a key it lacks is not noticed here; the two checked
        // through the manager below must be present.
        for (auto const& [key, value] : *file->asDictionary()) {
            EXPECT_TRUE(known.count(key)) << key;
            std::string const* text = value.asString();
            // Stops the test, since the text is read through this pointer just below and a value
            // that is not a string gives null.
            ASSERT_TRUE(text && !text->empty()) << key;
            if (barTitles.count(key)) {
                // The box is 1000 points wide, far over the limit of 200, so that a title that is
                // too long shows its real width instead of one clipped to fit.
                platform::ui::Size const size = platform::ui::measureText(
                    *text, barFont, {1000, 100}, platform::ui::LineBreakMode::Clip);
                EXPECT_LE(size.width, 200) << key << ": " << *text;
            }
            // A text shown in a web view measures without its markup ("@span ...@").
            std::string shown;
            // Each "@" flips the flag and is itself dropped. "@span red@Hi@/span@" gives "Hi": the
            // parts between the first and second and the third and fourth signs are skipped.
            bool inTag = false;
            for (char c : *text) {
                if (c == '@')
                    inTag = !inTag;
                else if (!inTag)
                    shown += c;
            }
            // Wraps at 280 points, with a box far taller than four lines, so that a text that is
            // too long is measured at its full height.
            platform::ui::Size const size = platform::ui::measureText(
                shown, panelFont, {280, 1000}, platform::ui::LineBreakMode::WordWrap);
            EXPECT_LE(size.height, panelLines) << key << ": " << *text;
        }
        // The same texts through the manager.
        TESSEL_StringManager manager;
        manager.setLanguage(number);
        EXPECT_FALSE(manager.getStringWithKey(TESSEL_CAT_NEWS_STR).empty());
        EXPECT_FALSE(manager.getStringWithKey(TESSEL_LOGO_PLAYER_STR).empty());
    }
    platform::setFolders(previous);
}

}  // namespace
