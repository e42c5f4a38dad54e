// Every text id the code can name (StringConstants, from StringIdList.inl) is in both demo
// locales, so a missing text is found here and not by a player.
#include "support/BuildPaths.h"
#include "text/StringConstants.h"

#include "content/demo/Texts.h"
#include "game/AchievementTables.h"
#include "game/LevelDataTables.h"
#include "platform/foundation/Locale.h"
#include "support/Strings.h"
#include "support/TextBundle.h"
#include "text/TextFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(StringIds, NamesAndIdsAreUniqueAndAddressOnePool) {
    std::set<std::string> names;
    std::set<int> ids;
    // insert(...).second is false when the value was already there, so a repeated name or id fails
    // at its second entry. The upper bound of twice GENERIC_FIRST_ID limits the ids to two pools.
    for (StringConstants::Entry const& entry : StringConstants::ALL) {
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.name << " " << entry.id;
        EXPECT_GE(entry.id, 0) << entry.name;
        EXPECT_LT(entry.id, 2 * textfiles::GENERIC_FIRST_ID) << entry.name;
    }
    EXPECT_EQ(StringConstants::TEXT_NONE, 2048);
    // The numbers are pinned because data files refer to texts by number. 2059 is 2048 + 11, so
    // entry 11 of the generic pool, and inserting a text before it would shift it.
    EXPECT_EQ(StringConstants::SEPARATOR_TIME, 2059);
    EXPECT_EQ(StringConstants::SEPARATOR_DECIMAL, 2060);
    EXPECT_EQ(StringConstants::SEPARATOR_THOUSANDS, 2064);
    EXPECT_EQ(StringConstants::LANGUAGE_NAME, 0);
}

// Compares ids only, by walking the whole list.
bool listed(int id) {
    for (StringConstants::Entry const& entry : StringConstants::ALL) {
        if (entry.id == id)
            return true;
    }
    return false;
}

// The game's tables name texts by number, as their files index them: each is a listed id.
TEST(StringIds, TablesOfTheGameNameOnlyListedIds) {
    for (int id : achievementdata::STRING_ARRAY)
        EXPECT_TRUE(listed(id)) << "achievement text " << id;
    for (int id : leveldata::STRING_ARRAY)
        EXPECT_TRUE(listed(id)) << "level text " << id;
}

// The placeholders ("\0" to "\9") a text names.
std::set<std::string> placeholders(std::string const& text) {
    std::set<std::string> found;
    // The bound on at + 1 keeps a backslash at the very end from being read past. The search
    // resumes one character on, and the set drops order and repeats: "\1 of \2, \1" gives "\1" and
    // "\2", and "\12" counts as "\1".
    for (size_t at = text.find('\\'); at != std::string::npos && at + 1 < text.size();
         at = text.find('\\', at + 1)) {
        if (text[at + 1] >= '0' && text[at + 1] <= '9')
            found.insert(text.substr(at, 2));
    }
    return found;
}

TEST(StringIds, EveryIdHasItsTextInBothDemoLocales) {
    testsupport::GameFolders folders;
    content::BundleBuilder bundle(testsupport::demoSourcesFolder(), folders.bundle().path());
    content::demo::writeStrings(bundle);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    platform::setPreferredLanguage("en");
    testsupport::TextSystem system;
    TextManager& texts = system.text();
    // Fatal, because the marker comparison below has exactly two places and loops over languages 0
    // and 1.
    ASSERT_EQ(texts.getLanguageCount(), 2);
    std::set<std::string> languageNames;
    for (int language = 0; language < texts.getLanguageCount(); ++language) {
        languageNames.insert(
            testsupport::text(texts.getLangString(StringConstants::LANGUAGE_NAME, language)));
        // getLangString above takes its language as an argument, but getString reads the current
        // one, so the language is switched before the inner loop.
        texts.setCurrentLanguage(language);
        for (StringConstants::Entry const& entry : StringConstants::ALL) {
            // This id stands for no text and is empty by design; it is checked separately after
            // the loop.
            if (entry.id == StringConstants::TEXT_NONE)
                continue;
            std::string const shown = testsupport::text(texts.getString(entry.id));
            EXPECT_FALSE(shown.empty()) << entry.name << " is missing in locale " << language;
        }
    }
    // Each locale names itself.
    EXPECT_EQ(languageNames, (std::set<std::string>{"Deutsch", "English"}));
    EXPECT_EQ(testsupport::text(texts.getString(StringConstants::TEXT_NONE)), "");

    // Translations keep the placeholders their code fills.
    for (StringConstants::Entry const& entry : StringConstants::ALL) {
        // Ids below GENERIC_FIRST_ID, such as LANGUAGE_NAME, are left out of the placeholder
        // comparison.
        if (entry.id < textfiles::GENERIC_FIRST_ID)
            continue;
        std::set<std::string> markers[2];
        for (int language = 0; language < 2; ++language) {
            texts.setCurrentLanguage(language);
            markers[language] = placeholders(testsupport::text(texts.getString(entry.id)));
        }
        // Sets are compared, so a translation may reorder or repeat placeholders but not drop or
        // add one.
        EXPECT_EQ(markers[0], markers[1]) << entry.name;
    }
    // There is no fixture here to clear the language, so the test puts it back itself.
    platform::setPreferredLanguage("");
}

}  // namespace
