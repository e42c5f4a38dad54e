// Level maps for the game world's tests: a small palette with the user ids the tests place, a
// level that holds one of every record kind, a world that writes and loads them through the
// engine, and a recorder that sees what the loader hands each kind of object (building
// stand-ins for the classes that do not exist yet).
#pragma once

#include "content/LevelMapWriter.h"
#include "content/PaletteWriter.h"
#include "game/world/LevelObjectFactory.h"
#include "game/world/SyloMap.h"
#include "support/WorldObjects.h"

#include <vector>

namespace testsupport {

// User ids of the test palette.
namespace piece {
constexpr int BLOCK = 101;       // a 1 x 1 box from (0, -1) to (1, 0)
constexpr int WIDE_BLOCK = 104;  // a 4 x 1 box
constexpr int RAMP = 110;        // a 2 x 1 ramp rising towards +x
constexpr int SKY_DOME = 150;
constexpr int CHECKPOINT = 200;  // a group: a post and the dish
constexpr int DISH = 202;
constexpr int BAG = 270;
constexpr int MARKER = 300;  // 300 to 303: one-off markers for highlights
}  // namespace piece

std::vector<content::PalettePiece> testPalettePieces();

// The resources the tests' levels use: "chapter_01.bin", its palette (entry 2 of the palette
// table) and model set 0 of the level-table fixture.
constexpr int TEST_LEVEL_RESOURCE = 185;
constexpr int TEST_PALETTE_INDEX = 2;
constexpr int TEST_PALETTE_RESOURCE = 6;

// Two floors with a ramp, a wall-run surface, a beam and a long-jump zone; one layer of two
// columns (three sections, path highlights on the checkpoint and a marker); two paths; a fall
// and a pain box; one object of each of the nine types (the helicopter, officers and rivals on
// paths, one with a graphics reference); two player starts; one each of finish, checkpoint,
// ambient sound, one-shot sound, music cue, zip line, popup box and cutscene trigger; one
// camera animation of two steps.
content::LevelMap everyRecordLevel();

// An engine, bundle and recording host ready to load test levels into its map.
class LevelWorld : public WorldObjects {
public:
    // The demo object table, the level-table fixture read, the test palette written, and the
    // host with that many play screens.
    explicit LevelWorld(int screens = 1);
    // The host's players go before the map they were built on.
    ~LevelWorld();

    // Writes the level under its resource id; false when the writer refuses it.
    bool writeLevel(content::LevelMap const& level, int resourceId = TEST_LEVEL_RESOURCE);
    void writeLevelBytes(std::vector<uint8_t> const& bytes, int resourceId = TEST_LEVEL_RESOURCE);
    // Writes and loads it into the map.
    bool load(content::LevelMap const& level);
    SyloMap& map() { return m_map; }

private:
    SyloMap m_map;
};

// While it lives, every kind of level object is built by a recorder: it notes the kind and
// what the loader handed over, then builds the kind's own class when it exists, else a stand-in
// (a player runner for player starts, a plain object of the class's game-object type for the
// others).
class LevelObjectRecorder {
public:
    struct Built {
        LevelObjectKind kind;
        LevelObjectSpec spec;
        GameObject* object;  // not held
    };

    LevelObjectRecorder();
    ~LevelObjectRecorder();
    LevelObjectRecorder(LevelObjectRecorder const&) = delete;
    LevelObjectRecorder& operator=(LevelObjectRecorder const&) = delete;

    std::vector<Built> const& built() const { return m_built; }
    std::vector<Built> ofKind(LevelObjectKind kind) const;
    // Builds nothing for the kind, as while its class is missing.
    void refuse(LevelObjectKind kind);

    // The game-object type a kind's class gives itself (collectables and plain objects and
    // players take the one handed over).
    static int typeOf(LevelObjectKind kind, LevelObjectSpec const& spec);

private:
    template <int K>
    static GameObject* create(LevelObjectSpec const& spec);

    std::vector<Built> m_built;
    LevelObjectCreator m_previous[static_cast<int>(LevelObjectKind::COUNT)] = {};
    bool m_refused[static_cast<int>(LevelObjectKind::COUNT)] = {};
};

}  // namespace testsupport
