// The engine's texts and race scores over a small bundle: the statistic values and labels the
// menus and result windows draw, the about text made from the bundle's version, and the
// conversions between race times and leaderboard scores against the level table's one-star
// limits.
#include "game/AppEngine.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/PropertyList.h"
#include "support/GameDataFixtures.h"
#include "support/Strings.h"
#include "support/TextBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <optional>

using testsupport::text;

namespace {

constexpr int ABOUT_SLOT = StringConstants::RUNTIME_STRING_ABOUT;

std::map<int, std::string> const TEXTS = {
    {TextManager::TEXT_NONE, ""},
    {TextManager::ABOUT_TEXT_TEMPLATE, "Skyvault \\0"},
    {TextManager::SEPARATOR_PAIR, "/"},
    {TextManager::SEPARATOR_TIME, ":"},
    {TextManager::SEPARATOR_DECIMAL, "."},
    {TextManager::SEPARATOR_LABEL, ":"},
    {TextManager::SEPARATOR_THOUSANDS, ","},
    {TextManager::TIME_NONE, "--:--"},
    {TextManager::LABEL_BEST_TIME, "Best time"},
    {TextManager::LABEL_BAGS, "Bags"},
};

// The generic texts by id, the ids between them empty.
std::vector<std::string> generic(std::map<int, std::string> const& byId) {
    std::vector<std::string> texts;
    for (auto const& [id, value] : byId) {
        size_t const at = static_cast<size_t>(id - TextManager::TEXT_NONE);
        texts.resize(std::max(texts.size(), at + 1));
        texts[at] = value;
    }
    return texts;
}

// The bundle's Info.plist with the version, or without one when it is null; read again by the
// next lookup.
void writeVersion(testsupport::GameFolders const& folders, platform::Value const& version) {
    platform::Value info = platform::Value::dictionary();
    info.set("CFBundleName", std::string("Skyvault"));
    if (!version.isNull())
        info.set("CFBundleVersion", version);
    platform::writePropertyList(folders.bundle().file("Info.plist"), info,
                                platform::PropertyListFormat::Xml);
    platform::reloadBundleInfo();
}

class AppEngineTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setPreferredLanguage("en");
        testsupport::writeLocale(folders, "en", {"English"}, generic(TEXTS));
        testsupport::writeBundleResource(folders, 200, testsupport::levelTableBytes());
        system.emplace();
    }
    void TearDown() override {
        system.reset();
        platform::reloadBundleInfo();
        platform::setPreferredLanguage("");
    }

    AppEngine& engine() { return system->engine(); }
    TextManager& texts() { return system->text(); }

    testsupport::GameFolders folders;
    std::optional<testsupport::TextSystem> system;
};

TEST_F(AppEngineTextsTest, StatValuesAreWrittenByTheirType) {
    struct Case {
        int type;
        int value;
        char const* shown;
    };
    Case const cases[] = {
        {AppEngine::STAT_INT, 0, "0"},
        {AppEngine::STAT_INT, 123456, "123456"},
        {AppEngine::STAT_INT, -42, "-42"},
        // A pair shows bits 16 to 23 and 0 to 7; a negative value is the placeholder form.
        {AppEngine::STAT_PAIR, (3 << 16) | 7, "3/7"},
        {AppEngine::STAT_PAIR, 0, "0/0"},
        {AppEngine::STAT_PAIR, (0xFF << 16) | 0xFF, "255/255"},
        {AppEngine::STAT_PAIR, 0x7F030007, "3/7"},
        {AppEngine::STAT_PAIR, -1, "-/-"},
        {AppEngine::STAT_PAIR, INT_MIN, "-/-"},
        {AppEngine::STAT_TIME, 83450, "01:23.45"},
        {AppEngine::STAT_TIME, 0, "00:00.00"},
        {AppEngine::STAT_TIME, 3723004, "01:02:03.00"},
        {AppEngine::STAT_TIME, -1500, "-00:01.50"},
        {AppEngine::STAT_TIME_OR_NONE, 83450, "01:23.45"},
        {AppEngine::STAT_TIME_OR_NONE, 0, "00:00.00"},
        {AppEngine::STAT_TIME_OR_NONE, -1, "--:--"},
        {AppEngine::STAT_TIME_OR_NONE, INT_MIN, "--:--"},
        // Types outside the four append nothing.
        {0, 5, ""},
        {5, 5, ""},
        {-1, 5, ""},
    };
    for (Case const& c : cases) {
        midp::StringBuffer* const buffer = texts().clearStringBuffer();
        engine().appendStatValue(buffer, c.type, c.value);
        EXPECT_EQ(text(buffer->toString()), c.shown) << "type " << c.type << ", value " << c.value;
    }
}

TEST_F(AppEngineTextsTest, StatStringsPutTheLabelBeforeTheValueUnlessThereIsNone) {
    EXPECT_EQ(text(engine().getStatLabel(TextManager::LABEL_BEST_TIME)->toString()), "Best time:");
    // No font is read, so nothing is drawn: what would be is the text manager's current buffer.
    struct Case {
        int label;
        int type;
        int value;
        char const* drawn;
    };
    Case const cases[] = {
        {TextManager::LABEL_BEST_TIME, AppEngine::STAT_TIME, 83450, "Best time: 01:23.45"},
        {TextManager::LABEL_BEST_TIME, AppEngine::STAT_TIME_OR_NONE, -1, "Best time: --:--"},
        {TextManager::LABEL_BAGS, AppEngine::STAT_INT, 12, "Bags: 12"},
        {TextManager::LABEL_BAGS, 9, 12, "Bags: "},
        {TextManager::TEXT_NONE, AppEngine::STAT_TIME, 83450, "01:23.45"},
        {TextManager::TEXT_NONE, AppEngine::STAT_PAIR, -1, "-/-"},
    };
    for (Case const& c : cases) {
        engine().drawStatString(nullptr, 0, c.label, c.type, c.value, 0, 0, 0);
        EXPECT_EQ(text(texts().getCurrentBuffer()->toString()), c.drawn) << c.drawn;
    }
    engine().drawOfStatString(nullptr, 0, TextManager::LABEL_BAGS, 2, 5, 0, 0, 0);
    EXPECT_EQ(text(texts().getCurrentBuffer()->toString()), "Bags: 2/5");
    engine().drawOfStatString(nullptr, 0, TextManager::TEXT_NONE, 0, 0, 0, 0, 0);
    EXPECT_EQ(text(texts().getCurrentBuffer()->toString()), "0/0");
}

TEST_F(AppEngineTextsTest, TheAboutTextCarriesTheBundlesVersion) {
    struct Case {
        char const* name;
        platform::Value version;
        char const* about;
    };
    Case const cases[] = {
        {"dotted version", platform::Value(std::string("2.3.1")), "Skyvault 2.3.1"},
        {"number", platform::Value(7), "Skyvault 7"},
        {"no version", platform::Value(), "Skyvault "},
        {"a list is no version", platform::Value::array(), "Skyvault "},
    };
    for (Case const& c : cases) {
        writeVersion(folders, c.version);
        engine().initAboutString();
        EXPECT_EQ(text(texts().getString(ABOUT_SLOT)), c.about) << c.name;
    }
    // No Info.plist at all reads as no version.
    std::filesystem::remove(folders.bundle().file("Info.plist"));
    platform::reloadBundleInfo();
    engine().initAboutString();
    EXPECT_EQ(text(texts().getString(ABOUT_SLOT)), "Skyvault ");
}

TEST_F(AppEngineTextsTest, ScoresAreTheMillisecondsBeatingTheOneStarLimitAndBack) {
    LevelData& levels = *engine().getLevelData();
    levels.loadData();
    content::LevelTable const table = testsupport::levelTableFixture();
    ASSERT_EQ(levels.getLevelNum(), static_cast<int>(table.levels.size()));
    for (int level = 0; level < levels.getLevelNum(); ++level) {
        int const limit = table.levels[static_cast<size_t>(level)].speedRunSeconds[0] * 1000;
        ASSERT_GT(limit, 0);
        struct Case {
            int time;
            int score;
        };
        Case const cases[] = {
            {limit, 0},  // the limit itself scores nothing
            {limit - 1, 1},      {0, limit},
            {limit + 1, -1},  // slower than the limit
            {2 * limit, -limit}, {INT_MAX, limit - INT_MAX},
            {-limit, 2 * limit},
        };
        for (Case const& c : cases) {
            EXPECT_EQ(engine().timeToPylonScore(c.time, level), c.score)
                << "level " << level << ", time " << c.time;
            EXPECT_EQ(engine().pylonScoreToTime(c.score, level), c.time)
                << "level " << level << ", score " << c.score;
        }
        // Values from the leaderboard service beyond any race saturate instead of wrapping.
        EXPECT_EQ(engine().pylonScoreToTime(INT_MIN, level), INT_MAX);
        EXPECT_EQ(engine().timeToPylonScore(INT_MIN, level), INT_MAX);
    }
    // A level outside the table has no limit: the score is the negated time.
    for (int level : {-1, levels.getLevelNum(), INT_MAX, INT_MIN}) {
        EXPECT_EQ(engine().timeToPylonScore(1500, level), -1500) << level;
        EXPECT_EQ(engine().pylonScoreToTime(-1500, level), 1500) << level;
        EXPECT_EQ(engine().timeToPylonScore(INT_MIN, level), INT_MAX) << level;
        EXPECT_EQ(engine().pylonScoreToTime(INT_MAX, level), -INT_MAX) << level;
    }
}

}  // namespace
