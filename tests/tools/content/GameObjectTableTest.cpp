/*
 * Builds the demo's game object table into a temporary folder, loads the written file with the
 * game's own reader and compares what the reader reports with a list of expected flags and groups.
 * The fixture does the building and loading before the test body starts, so the body sees only
 * what came through the file. A separate test hands the builder faulty JSON sources and expects it
 * to collect an error for each one.
 */
#include "content/BundleBuilder.h"
#include "content/demo/GameObjectTable.h"
#include "support/BuildPaths.h"

#include "game/world/GameObjectData.h"
#include "microedition/DataInputStream.h"
#include "support/ByteStreams.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::TempDir;

// The demo table, built from content/demo by its bundle part and read by the game's reader.
class DemoGameObjectTable : public testing::Test {
protected:
    void SetUp() override {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(), m_out.path());
        content::demo::writeGameObjectTable(bundle);
        // A fatal failure in SetUp keeps the test body from running, so the expectations below are
        // not checked against a table that was not built or loaded.
        ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
        std::string const file = testsupport::readFile(m_out.file("res/game_objects.bin"));
        midp::ReferenceCountedPointer<midp::DataInputStream> in(new midp::DataInputStream(
            testsupport::byteStream(std::vector<uint8_t>(file.begin(), file.end()))));
        ASSERT_TRUE(m_data.loadData(*in));
    }

    TempDir m_out;
    GameObjectData m_data;
};

TEST_F(DemoGameObjectTable, GivesEveryLevelObjectTypeItsFlagsAndGroup) {
    // Flags are bits but are compared as one whole value: the first player is 1 | 16 = 17 and a
    // bag is 8 | 16 = 24. A stray bit, such as 2, which has no name here, fails its case too.
    enum { PLAYER = 1, ATTACK_TARGET = 4, COLLECTABLE = 8, UPDATED = 16 };
    enum { NONE = 0, PLAYERS = 1, MUTUAL = 2 };
    struct Case {
        int type;
        char const* what;
        int flags;
        int group;
    } const cases[] = {
        {0, "first player", PLAYER | UPDATED, MUTUAL},
        {1, "second player", PLAYER | UPDATED, MUTUAL},
        {2, "ghost", UPDATED, NONE},
        {3, "light police", ATTACK_TARGET | UPDATED, PLAYERS},
        {4, "riot police", ATTACK_TARGET | UPDATED, PLAYERS},
        {5, "rival", UPDATED, PLAYERS},
        {6, "boss", UPDATED, PLAYERS},
        {7, "helicopter", UPDATED, NONE},
        {8, "plane light", UPDATED, NONE},
        {9, "pickup effect", UPDATED, NONE},
        {10, "finish", 0, PLAYERS},
        {12, "music cue and ambient sound", UPDATED, NONE},
        {14, "one-shot sound", UPDATED, NONE},
        {15, "checkpoint", UPDATED, PLAYERS},
        {16, "popup and cutscene triggers", 0, PLAYERS},
        {17, "zip line", 0, PLAYERS},
        {18, "swing bar", 0, PLAYERS},
        {19, "bag", COLLECTABLE | UPDATED, PLAYERS},
        {21, "bullet", UPDATED, PLAYERS},
        {22, "pigeons", UPDATED, PLAYERS},
        {23, "hit effect", UPDATED, NONE},
    };
    // The count is one past the highest type, 23, and so takes in the numbers no object uses: 21
    // cases and 3 gaps make 24.
    EXPECT_EQ(m_data.getNumTypes(), 24);
    for (Case const& c : cases) {
        EXPECT_EQ(m_data.getFlags(c.type), c.flags) << c.what;
        EXPECT_EQ(m_data.getCollidesWith(c.type), c.group) << c.what;
    }
    for (int unused : {11, 13, 20}) {
        EXPECT_EQ(m_data.getFlags(unused), 0);
        EXPECT_EQ(m_data.getCollidesWith(unused), 0);
    }
}

TEST(GameObjectTablePartTest, BadSourcesAreReported) {
    struct Case {
        char const* name;
        char const* json;
    } const cases[] = {
        {"not json", "{"},
        {"no types", "{\"about\": 1}"},
        {"type missing", "{\"types\": [{\"flags\": []}]}"},
        {"negative type", "{\"types\": [{\"type\": -1}]}"},
        {"unknown flag", "{\"types\": [{\"type\": 1, \"flags\": [\"flying\"]}]}"},
        {"unknown group", "{\"types\": [{\"type\": 1, \"collidesWith\": \"everyone\"}]}"},
    };
    for (Case const& c : cases) {
        // Fresh folders for each case, so nothing left by an earlier one can change the outcome.
        TempDir source;
        TempDir out;
        source.write("game_objects.json", c.json);
        content::BundleBuilder bundle(source.path(), out.path());
        content::demo::writeGameObjectTable(bundle);
        EXPECT_FALSE(bundle.errors().empty()) << c.name;
    }
    // A folder with no game_objects.json at all has to be reported as well.
    TempDir empty;
    TempDir out;
    content::BundleBuilder bundle(empty.path(), out.path());
    content::demo::writeGameObjectTable(bundle);
    EXPECT_FALSE(bundle.errors().empty());
}

}  // namespace
