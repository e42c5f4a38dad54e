#include "support/LevelMaps.h"

#include "game/objects/GameObjectPlayer.h"
#include "support/GameDataFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {
namespace {

// The lower corner goes in first; the depth is fixed, z from -9 to 1.
content::PaletteMesh box(float x0, float y0, float x1, float y1, uint32_t colour,
                         int32_t userId = 0) {
    content::PaletteMesh mesh;
    mesh.min = {x0, y0, -9};
    mesh.max = {x1, y1, 1};
    mesh.colour = colour;
    mesh.userId = userId;
    return mesh;
}

// Creators are plain functions without a context argument, so they reach the live recorder through
// this pointer; it is null once the recorder is gone.
LevelObjectRecorder* s_recorder = nullptr;

}  // namespace

std::vector<content::PalettePiece> testPalettePieces() {
    std::vector<content::PalettePiece> pieces = {
        {piece::BLOCK, {box(0, -1, 1, 0, 0x606060)}},
        {piece::WIDE_BLOCK, {box(0, -1, 4, 0, 0x707070)}},
        {piece::SKY_DOME, {box(-500, -100, 500, 300, 0x8FB8D8)}},
        {piece::CHECKPOINT,
         {box(0, 0, 0.2f, 2, 0x404040), box(-0.5f, 2, 0.7f, 2.2f, 0xC0C0C0, piece::DISH)}},
        {piece::BAG, {box(-0.3f, -0.3f, 0.3f, 0.3f, 0xA05020)}},
    };
    content::PalettePiece ramp{piece::RAMP, {box(0, 0, 2, 1, 0x505050)}};
    // box() leaves the mesh at its default shape, so the ramp needs this extra step.
    ramp.meshes[0].shape = content::PaletteMesh::Shape::RampRisingPosX;
    pieces.push_back(ramp);
    for (int i = 0; i < 4; ++i)
        pieces.push_back({piece::MARKER + i, {box(0, 0, 1, 0.1f, 0xFFFFFF)}});
    return pieces;
}

content::LevelMap everyRecordLevel() {
    content::LevelMap level;
    // The index must stay paired with TEST_PALETTE_RESOURCE, to which the LevelWorld constructor
    // writes the palette.
    level.paletteIndex = TEST_PALETTE_INDEX;
    level.levelByte = 3;
    level.modelSetIndex = 0;
    level.sectionWidth = 10;
    // The first floor has its top at y 0 and the second, from x 40 on, at y 2, so the checkpoint
    // post at x 50 stands at 2.
    level.shapes = {
        {0, -10, 30, 0, 0, 0, 0}, {30, 0, 34, 2, 2, 1, 0},   {40, -10, 70, 2, 0, 4, 0},
        {32, 0, 38, 3, 0, 5, 1},  {72, 2, 80, 2.6, 0, 2, 2}, {25, 0, 30, 2, 0, 3, 3},
    };

    content::LevelChunkSection start;
    start.bounds = {0, -1, -9, 8, 0.1, 1};
    content::LevelChunkNode marker{piece::MARKER, 20, 0, 0, true};
    marker.highlight = content::LevelPathHighlight{2, 18, 0, 30, 2};
    content::LevelChunkNode floor{piece::WIDE_BLOCK, 0, 0, 0, false};
    start.nodes = {marker, floor};
    content::LevelChunkSection ramp;
    ramp.bounds = {30, 0, -2, 32, 1, 1};
    ramp.nodes = {{piece::RAMP, 30, 0, 0, false}};
    content::LevelChunkColumn first{{0, -1, -9, 32, 2, 1}, {start, ramp}};

    content::LevelChunkSection checkpoint;
    checkpoint.bounds = {50, 0, -9, 52, 2.2, 1};
    content::LevelChunkNode post{piece::CHECKPOINT, 50, 2, 0, true};
    post.highlight = content::LevelPathHighlight{1, 48, 2, 52, 4};
    checkpoint.nodes = {post, {piece::BLOCK, 51, 2, 0, false}};
    content::LevelChunkColumn second{{40, -1, -9, 70, 4, 1}, {checkpoint}};
    level.layers = {{{first, second}}};

    level.paths = {{{{0, 0, 0, 0, 7000}, {20, 0, 0, 1, 9000}, {60, 2, 0, 0, 7000}}},
                   {{{10, 8, -5, 0, 6}, {60, 10, -5, 0, 8}}}};
    level.fallBoxes = {{-10, -30, -10, 100, -20, 10}};
    level.painBoxes = {{60, 2, -5, 62, 3, 5}};
    level.objects = {
        {0, 5, 0, 0},     {1, 10, 8, -5, 1}, {2, 36, 4, 0},    {3, 45, 2.5, 0},   {4, 55, 2, 0, 0},
        {5, 60, 2, 0, 0}, {6, 0, 40, -60},   {7, 12, 0, 0, 0}, {8, 65, 2, 0, -1},
    };
    // The objects are listed by type from 0 up, so index 3 is type 3; an entry put in before it
    // would hand the reference to another object.
    level.objects[3].graphics = content::LevelGraphicsRef{0, 0, 0, 1};
    level.playerStarts = {{2, 0, 0, 1}, {3, 0, 0.5, -1}};
    level.finishes = {{68, 2, 2, 3}};
    level.checkpoints = {{49, 2, 53, 5, {0, 1, 0, 0}}};
    level.ambientSounds = {{2, 10, 1, 0}};
    level.oneShotSounds = {{5, 20, 1, 0}};
    level.musicCues = {{7, 45, 2, 0}};
    level.zipLines = {{14, 6, 26, 2, 1.5}};
    level.popupBoxes = {{3, 1, 0, 4, 3}};
    level.cutsceneTriggers = {{0, 42, 2, 44, 5}};
    level.cameraAnims = {
        {1, {{1000, 500, {0, 5, 10}, {0, 1, 0}}, {0, 300, {10, 5, 10}, {10, 1, 0}}}}};
    return level;
}

LevelWorld::LevelWorld(int screens) {
    writeBundleResource(folders(), 200, levelTableBytes());
    // The table must be in the bundle before the engine reads it.
    engine().getLevelData()->loadData();
    host().setNumGameScreens(screens);
    attach(m_map);
    content::SceneWriter::Output palette = content::writePaletteScene(testPalettePieces());
    // EXPECT only marks the test as failed, so the constructor carries on after an error.
    EXPECT_TRUE(palette) << palette.error;
    writeBundleResource(folders(), TEST_PALETTE_RESOURCE, palette.bytes);
}

LevelWorld::~LevelWorld() {
    host().releasePlayerObjects();
}

bool LevelWorld::writeLevel(content::LevelMap const& level, int resourceId) {
    content::FileBytes const file = content::writeLevelMap(level);
    EXPECT_TRUE(file) << file.error;
    // The expectation above does not leave the function, so a refused level is stopped here and
    // nothing is written.
    if (!file)
        return false;
    writeLevelBytes(file.bytes, resourceId);
    return true;
}

void LevelWorld::writeLevelBytes(std::vector<uint8_t> const& bytes, int resourceId) {
    writeBundleResource(folders(), resourceId, bytes);
}

bool LevelWorld::load(content::LevelMap const& level) {
    // A level the writer refuses does not reach the map; writeLevel's default id is the resource
    // loaded here.
    return writeLevel(level) && m_map.loadMap(TEST_LEVEL_RESOURCE, world());
}

LevelObjectRecorder::LevelObjectRecorder() {
    s_recorder = this;
    // A creator is given the spec but not its kind, so one instance of create is made per kind,
    // with the kind as its template argument; each displaced creator is kept under the same index.
    auto install = [this]<int... K>(std::integer_sequence<int, K...>) {
        ((m_previous[K] = LevelObjectFactory::setCreator(static_cast<LevelObjectKind>(K),
                                                         &LevelObjectRecorder::create<K>)),
         ...);
    };
    install(std::make_integer_sequence<int, static_cast<int>(LevelObjectKind::COUNT)>());
}

LevelObjectRecorder::~LevelObjectRecorder() {
    for (int k = 0; k < static_cast<int>(LevelObjectKind::COUNT); ++k)
        LevelObjectFactory::setCreator(static_cast<LevelObjectKind>(k), m_previous[k]);
    s_recorder = nullptr;
}

std::vector<LevelObjectRecorder::Built> LevelObjectRecorder::ofKind(LevelObjectKind kind) const {
    std::vector<Built> found;
    for (Built const& b : m_built) {
        if (b.kind == kind)
            found.push_back(b);
    }
    return found;
}

// Holds for the recorder's remaining life; refused objects are not recorded either.
void LevelObjectRecorder::refuse(LevelObjectKind kind) {
    m_refused[static_cast<int>(kind)] = true;
}

// Ambient sounds and music cues share 12, and popup boxes and cutscene triggers share 16, so the
// type alone does not tell the kind.
int LevelObjectRecorder::typeOf(LevelObjectKind kind, LevelObjectSpec const& spec) {
    switch (kind) {
        case LevelObjectKind::PIGEONS:
            return 22;
        case LevelObjectKind::CHOPPER:
            return 7;
        case LevelObjectKind::POLICE_LIGHT:
            return 3;
        case LevelObjectKind::RIVAL_BOSS:
            return 6;
        case LevelObjectKind::PLANE_LIGHT:
            return 8;
        case LevelObjectKind::RIVAL_GENERAL:
            return 5;
        case LevelObjectKind::POLICE_RIOT:
            return 4;
        case LevelObjectKind::FINISH:
            return 10;
        case LevelObjectKind::CHECKPOINT:
            return 15;
        case LevelObjectKind::AMBIENT_SOUND:
            return 12;
        case LevelObjectKind::ONE_SHOT_SOUND:
            return 14;
        case LevelObjectKind::MUSIC_CUE:
            return 12;
        case LevelObjectKind::ZIP_LINE:
            return 17;
        case LevelObjectKind::POPUP_BOX:
            return 16;
        case LevelObjectKind::CUTSCENE_TRIGGER:
            return 16;
        default:
            return spec.gameObjectType;
    }
}

template <int K>
GameObject* LevelObjectRecorder::create(LevelObjectSpec const& spec) {
    LevelObjectRecorder* self = s_recorder;
    auto const kind = static_cast<LevelObjectKind>(K);
    if (!self || self->m_refused[K])
        return nullptr;
    GameObject* object = nullptr;
    // The displaced creator comes first when there is one, and its result is recorded even when it
    // is null.
    if (self->m_previous[K]) {
        object = self->m_previous[K](spec);
    } else if (kind == LevelObjectKind::PLAYER) {
        auto const facing = static_cast<GameObjectRunner::FacingDir>(spec.facing);
        object = new GameObjectPlayer(spec.map, spec.gameObjectType, spec.playerIndex,
                                      spec.position.x, spec.position.y, spec.position.z, facing);
    } else {
        object = new GameObject(spec.map, typeOf(kind, spec), spec.position);
    }
    self->m_built.push_back({kind, spec, object});
    return object;
}

}  // namespace testsupport
