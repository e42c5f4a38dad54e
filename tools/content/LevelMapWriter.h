// Writes the level map files ("chapter_01.bin", "tutorial.bin" ...): the collision shapes with
// their x-section index, the chunked scenery, paths, fall and pain boxes, objects, player
// starts, finishes, checkpoints, sounds, zip lines, trigger boxes and camera animations, in the
// order the level loader reads them. The writer computes the x-section index from the shapes;
// it checks only that every value fits its field, so tests can write levels that break the
// game's tables on purpose.
#pragma once

#include "content/FileBytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace content {

// One collision shape: two opposite corners in the x-y plane (the game gives every shape the
// level's fixed depth). Kind 0 box, 1 ramp rising towards -x, 2 ramp rising towards +x.
// Attribute 0 solid, 1 wall-run surface, 2 balance beam, 3 long-jump zone.
struct LevelShape {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int kind = 0;
    int material = 0;  // index into the game's material table
    int attribute = 0;
};

// A box of the chunk section: min then max, six fixed-point values, written as given.
struct LevelBox {
    double minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
};

// Tints a scenery node red as the runner approaches: type 1 for a runner facing -x, 2 facing
// +x, 3 either; the rectangle is where the highlight is full.
struct LevelPathHighlight {
    int type = 3;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// A palette node placed in the level: the palette's own node when shared (a level uses each
// shared node once), else a copy of it.
struct LevelChunkNode {
    int32_t userId = 0;
    double x = 0, y = 0, z = 0;
    bool shared = false;
    std::optional<LevelPathHighlight> highlight{};
};

struct LevelChunkSection {
    LevelBox bounds;
    std::vector<LevelChunkNode> nodes{};
    // The section's path-highlight count; by default the number of highlighted nodes.
    std::optional<int> highlightCount{};
};

struct LevelChunkColumn {
    LevelBox bounds;
    std::vector<LevelChunkSection> sections{};
};

struct LevelChunkLayer {
    std::vector<LevelChunkColumn> columns{};
};

// Names one scenery node: layer, column, section and node index.
struct LevelGraphicsRef {
    int layer = 0, column = 0, section = 0, node = 0;
};

// Kind: what a rival does on reaching the point (0 plain, 1 jump, 2 jump to the next point,
// 3 climb, 4 slide, 5 wall run); value: the speed from that point on.
struct LevelPathPoint {
    float x = 0, y = 0, z = 0;
    int32_t kind = 0;
    int32_t value = 0;
};

struct LevelPath {
    std::vector<LevelPathPoint> points{};
};

// Fall and pain boxes: two opposite corners in floats.
struct LevelVolume {
    float x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
};

// Type 0 pigeons, 1 helicopter, 2 and 3 collectable or plain objects, 4 light officer,
// 5 rival boss, 6 plane light, 7 rival, 8 riot officer; path -1 for none.
struct LevelObject {
    int32_t type = 0;
    double x = 0, y = 0, z = 0;
    int32_t path = -1;
    std::optional<LevelGraphicsRef> graphics{};
};

struct LevelPlayerStart {
    double x = 0, y = 0, z = 0;
    int facing = 1;
};

struct LevelFinish {
    double x = 0, y = 0, width = 0, height = 0;
};

struct LevelCheckpoint {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    LevelGraphicsRef graphics;  // its scenery node, with its path-highlight entry
};

// An ambient sound, one-shot sound or music cue: an index into the game's sound table.
struct LevelSound {
    int32_t index = 0;
    double x = 0, y = 0, z = 0;
};

struct LevelZipLine {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double endOffset = 0;
};

// A popup box (index into the game's text table) or cutscene trigger (index into its
// cutscene table) over a rectangle.
struct LevelTrigger {
    int32_t index = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct LevelCameraStep {
    int32_t duration = 0;  // ms moving towards the points
    int32_t hold = 0;      // ms resting there
    std::array<float, 3> lookFrom{0, 0, 0};
    std::array<float, 3> lookAt{0, 0, 0};
};

// Target 1 follows each play screen's player with the look-at point.
struct LevelCameraAnim {
    int target = 0;
    std::vector<LevelCameraStep> steps{};
};

// The x-section index as written: N sections of sectionWidth from minX, and for each shape
// attribute a and section s (entry a * N + s) the range [start, end) of shapes a query there
// tests. Computed by the writer unless given.
struct LevelSectionIndex {
    double minX = 0, maxX = 0, sectionWidth = 1;
    std::vector<int> start{};
    std::vector<int> end{};
};

struct LevelMap {
    int32_t paletteIndex = 0;   // index into the game's resource table of palettes
    int levelByte = -1;         // stored, never read
    int32_t modelSetIndex = 0;  // index into the game's model-set table
    double sectionWidth = 8;    // of the computed x-section index
    std::optional<LevelSectionIndex> sectionIndex{};

    std::vector<LevelShape> shapes{};
    std::vector<LevelChunkLayer> layers{};
    std::vector<LevelPath> paths{};
    std::vector<LevelVolume> fallBoxes{};
    std::vector<LevelVolume> painBoxes{};
    std::vector<LevelObject> objects{};
    std::vector<LevelPlayerStart> playerStarts{};
    std::vector<LevelFinish> finishes{};
    std::vector<LevelCheckpoint> checkpoints{};
    std::vector<LevelSound> ambientSounds{};
    std::vector<LevelSound> oneShotSounds{};
    std::vector<LevelSound> musicCues{};
    std::vector<LevelZipLine> zipLines{};
    std::vector<LevelTrigger> popupBoxes{};
    std::vector<LevelTrigger> cutsceneTriggers{};
    std::vector<LevelCameraAnim> cameraAnims{};
};

// The x-section index the writer puts in the file, and the order of the shapes behind it
// (order[i] is the map's shape written at position i): by attribute, then by left edge, so
// every section's shapes form one range and the ranges grow with x. Sections run from the
// shapes' least to their greatest x; a level without shapes has one empty section.
struct LevelShapeLayout {
    LevelSectionIndex index;
    std::vector<size_t> order{};
};
LevelShapeLayout layoutLevelShapes(LevelMap const& map);

// The file; fails naming the first value its field cannot carry.
FileBytes writeLevelMap(LevelMap const& map);

}  // namespace content
