/*
 * Checks how the table of flags and collision groups per object type is read, from a resource file
 * and from a stream. The tests encode a table with the content writer, place the bytes where the
 * loader looks or wrap them in a stream, and then query the result. A table is either loaded whole
 * or left empty, and isLoaded tells a valid empty table from a failed load.
 */
#include "game/world/GameObjectData.h"

#include "content/GameObjectDataWriter.h"
#include "game/AppEngine.h"
#include "microedition/DataInputStream.h"
#include "support/ByteStreams.h"
#include "support/GameFolders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// This is the path the loadData call without arguments reads from. The string is built from
// iterators, so zero bytes in the table are kept.
void writeTable(testsupport::GameFolders const& folders, std::vector<uint8_t> const& bytes) {
    folders.bundle().write("res/game_objects.bin", std::string(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> threeTypes() {
    // The last type has the top bit of its 16 flag bits set, and the middle one has neither flags
    // nor group.
    std::vector<content::GameObjectType> const types = {{17, 2}, {0, 0}, {0x8018, 1}};
    return content::writeGameObjectData(types);
}

TEST(GameObjectDataTest, ReadsFlagsAndGroupsByType) {
    std::vector<uint8_t> const bytes = threeTypes();
    // The layout: a u16 count, then u16 flags and a byte of group per type.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 3, 0, 17, 2, 0, 0, 0, 0x80, 0x18, 1}));
    testsupport::GameFolders folders;
    writeTable(folders, bytes);
    GameObjectData data;
    EXPECT_FALSE(data.isLoaded());
    data.loadData();
    ASSERT_TRUE(data.isLoaded());
    EXPECT_EQ(data.getNumTypes(), 3);
    EXPECT_EQ(data.getFlags(0), 17);
    EXPECT_EQ(data.getCollidesWith(0), 2);
    // The flags must come back unsigned: 0x8018 read as a signed 16-bit value would be negative.
    EXPECT_EQ(data.getFlags(2), 0x8018);
    EXPECT_EQ(data.getCollidesWith(2), 1);
    // Types outside the table have nothing, rather than reading past it.
    for (int type : {-1, 3, 1000}) {
        EXPECT_EQ(data.getFlags(type), 0) << type;
        EXPECT_EQ(data.getCollidesWith(type), 0) << type;
    }
    // Read once: a changed file is not read again.
    writeTable(folders, content::writeGameObjectData({}));
    data.loadData();
    EXPECT_EQ(data.getNumTypes(), 3);
}

// A count of 0 is a valid file, so the table becomes loaded although each lookup falls outside it.
TEST(GameObjectDataTest, AnEmptyTableIsLoadedAndEmpty) {
    testsupport::GameFolders folders;
    writeTable(folders, content::writeGameObjectData({}));
    GameObjectData data;
    data.loadData();
    EXPECT_TRUE(data.isLoaded());
    EXPECT_EQ(data.getNumTypes(), 0);
    EXPECT_EQ(data.getFlags(0), 0);
}

TEST(GameObjectDataTest, DamagedOrMissingFilesLeaveTheTableEmpty) {
    std::vector<uint8_t> const good = threeTypes();
    // Each case breaks off at a different point: before the count, inside it, between records or
    // inside a record. The third promises 4 records and holds one.
    struct Case {
        char const* name;
        std::vector<uint8_t> bytes;
    } const cases[] = {
        {"empty", {}},
        {"half a count", {0}},
        {"count past the records", {0, 4, 0, 17, 2}},
        {"cut in the last record", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"largest count, no records", {0xFF, 0xFF}},
    };
    for (Case const& c : cases) {
        midp::ReferenceCountedPointer<midp::DataInputStream> in(
            new midp::DataInputStream(testsupport::byteStream(c.bytes)));
        GameObjectData data;
        EXPECT_FALSE(data.loadData(*in)) << c.name;
        EXPECT_FALSE(data.isLoaded()) << c.name;
        EXPECT_EQ(data.getNumTypes(), 0) << c.name;
        // Records read before the failure must not remain visible. In the cut table the first two
        // types are complete, yet type 0 has no flags.
        EXPECT_EQ(data.getFlags(0), 0) << c.name;
    }
    // Bytes after the records are not looked at.
    std::vector<uint8_t> longer = good;
    longer.push_back(0x55);
    midp::ReferenceCountedPointer<midp::DataInputStream> in(
        new midp::DataInputStream(testsupport::byteStream(longer)));
    GameObjectData data;
    EXPECT_TRUE(data.loadData(*in));

    // Without the file nothing is loaded, and the next call tries again.
    testsupport::GameFolders folders;
    // A failed load must not count as the one allowed read, otherwise the second call would skip
    // the file written in between.
    GameObjectData later;
    later.loadData();
    EXPECT_FALSE(later.isLoaded());
    writeTable(folders, good);
    later.loadData();
    EXPECT_EQ(later.getNumTypes(), 3);
}

TEST(GameObjectDataTest, TheEngineOwnsOneTable) {
    AppEngine engine;
    ASSERT_NE(engine.getGameObjectData(), nullptr);
    // Constructing the engine makes it the one getCanvas returns, so both ways reach the same
    // table. Its table stays unloaded until loadData is called.
    EXPECT_EQ(engine.getGameObjectData(), AppEngine::getCanvas()->getGameObjectData());
    EXPECT_FALSE(engine.getGameObjectData()->isLoaded());
}

}  // namespace
