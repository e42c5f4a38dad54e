// Reading a level map file into the map: one pass front to back, every count checked against
// the bytes left and every index against its table before use. A file that breaks the format
// leaves the map empty and the load reports false with one log line.
#include "game/world/SyloMap.h"

#include "game/LevelData.h"
#include "game/world/CollShape.h"
#include "game/world/DataCameraAnim.h"
#include "game/world/FallBox.h"
#include "game/world/GameObjectData.h"
#include "game/world/LevelFileInput.h"
#include "game/world/LevelHost.h"
#include "game/world/MapPalette.h"
#include "game/world/Path.h"
#include "game/world/Splines.h"
#include "generic/AssetIds.h"
#include "generic/M3GAssets.h"
#include "generic/ResourceManager.h"
#include "microedition/System.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/World.h"

#include <algorithm>
#include <memory>

// These tables turn indices stored in a level file into the game's own numbers, so a file can only
// name what a table lists. Here file index 2 selects set 3, and the ten values are a reordering of
// 0 to 9. Changing an entry changes what existing level files load.
int32_t const SyloMap::LEVEL_DATA_LOOKUP_ARRAY[10] = {0, 1, 3, 2, 4, 5, 8, 9, 7, 6};
// Both the palette index of the header and the sound indices in readTriggers go through this one
// table, so moving an entry affects both. Values repeat (9 stands at indices 9 and 15), so a
// result can't be mapped back to a file index.
int32_t const SyloMap::RES_LOOKUP_ARRAY[46] = {
    34, 35, 6,  67, 66, 55, 13, 7,  69, 9,  21, 8,  22, 12, 78, 9,  10, 68, 26, 11, 28, 12, 33,
    13, 14, 15, 15, 19, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
int32_t const SyloMap::MATERIAL_LOOKUP_ARRAY[6] = {0, 2, 3, 4, 1, 5};
// Indexed by the record's type, but readObjects looks here only for PLAIN kinds: types 2 and 3,
// giving 18 and 19.
int16_t const SyloMap::MAP_OBJECT_IDS[9] = {22, 7, 18, 19, 3, 6, 8, 5, 4};
int16_t const SyloMap::MAP_STRING_IDS[40] = {
    2118, 2141, 2115, 2117, 2129, 2119, 2126, 2120, 2148, 2143, 2138, 2127, 2128, 2146,
    2139, 2136, 2125, 2121, 2124, 2122, 2131, 2132, 2130, 2149, 2134, 2150, 2151, 2133,
    2140, 2135, 2156, 2154, 2155, 2157, 2220, 2152, 2153, 2218, 2238, 2334};
// With every entry 0, any valid cutscene trigger names camera animation 0, so one animation in the
// file satisfies the check at the end of readLevel.
int16_t const SyloMap::MAP_CUTSCENE_IDS[14] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

namespace {

// Sizes of the fixed records, to weigh counts against the bytes left.
constexpr int SECTION_ENTRY_BYTES = 4;
// Four fixed-point corners (16), the kind byte (1) and the material int (4). Keep it in step with
// the shape loop in readLevel.
constexpr int SHAPE_BYTES = 21;
// Type (4), position (12), path index (4) and the flag byte (1). It is a minimum because a
// graphics reference follows when the flag is 1.
constexpr int OBJECT_MIN_BYTES = 21;
constexpr int PLAYER_START_BYTES = 13;
constexpr int FINISH_BYTES = 16;
// The corners take 16 bytes, which leaves 8 for the graphics reference.
constexpr int CHECKPOINT_BYTES = 24;
constexpr int SOUND_BYTES = 16;
constexpr int ZIP_LINE_BYTES = 20;
constexpr int TRIGGER_BYTES = 20;
constexpr int CAMERA_ANIM_MIN_BYTES = 3;

// The object types of the file and the path followers among them.
constexpr int OBJECT_TYPE_COUNT = 9;
constexpr int OBJECT_CHOPPER = 1;

// The table's length is deduced from its type, so the check follows when entries are added or
// removed. Negative indices fail too.
template <typename T, size_t N>
bool inTable(T const (&)[N], int index) {
    return index >= 0 && index < static_cast<int>(N);
}

// Four fixed-point values: a rectangle's corners, or a box's corner and size.
struct Rect {
    float a, b, c, d;
};
Rect readRect(midp::DataInputStream& in) {
    float const a = LevelFileInput::readFixed(in);
    float const b = LevelFileInput::readFixed(in);
    float const c = LevelFileInput::readFixed(in);
    float const d = LevelFileInput::readFixed(in);
    return {a, b, c, d};
}

// An object description's trigger rectangle from the stream.
void readCorners(midp::DataInputStream& in, LevelObjectSpec& spec) {
    Rect const r = readRect(in);
    spec.x0 = r.a;
    spec.y0 = r.b;
    spec.x1 = r.c;
    spec.y1 = r.d;
}

// These types are the CHOPPER, POLICE_LIGHT, RIVAL_BOSS, RIVAL_GENERAL and POLICE_RIOT entries of
// kindOfType; a change to that table's order must be made here as well.
bool followsPath(int type) {
    return type == 1 || type == 4 || type == 5 || type == 7 || type == 8;
}

// Indexes without a range check: the caller must have refused types outside 0 to OBJECT_TYPE_COUNT
// - 1, as readObjects does.
LevelObjectKind kindOfType(int type) {
    static constexpr LevelObjectKind KINDS[OBJECT_TYPE_COUNT] = {
        LevelObjectKind::PIGEONS,     LevelObjectKind::CHOPPER,       LevelObjectKind::PLAIN,
        LevelObjectKind::PLAIN,       LevelObjectKind::POLICE_LIGHT,  LevelObjectKind::RIVAL_BOSS,
        LevelObjectKind::PLANE_LIGHT, LevelObjectKind::RIVAL_GENERAL, LevelObjectKind::POLICE_RIOT};
    return KINDS[type];
}

using CheckedInput::Count;

// Reads a count of the given width and checks it against the bytes left.
bool readCount(midp::DataInputStream& in, CheckedInput::Count width, int recordBytes, int& count) {
    // A negative result signals failure, so count is usable only when this returns true.
    count = CheckedInput::readCount(in, width, recordBytes);
    return count >= 0;
}

// Reads count records of T, each built from the stream and valid when isValid says so.
template <typename T, typename Valid>
bool readRecords(midp::DataInputStream& in, int recordBytes, midp::array<T*>& out, Valid valid) {
    int count = 0;
    if (!readCount(in, Count::SIGNED_SHORT, recordBytes, count))
        return false;
    // The array goes to its owner before the first record is built, so after a failure the records
    // read so far are still reachable through the map's member for clearLevel to release.
    out = midp::array<T*>(count);
    for (int i = 0; i < count; ++i) {
        T* record = new T(in);
        midp::INCREF(record);
        out[i] = record;
        // Checked only once the record is stored and referenced, so a rejected record is released
        // along with the others.
        if (!valid(*record) || in.eofExceptionThrown())
            return false;
    }
    return true;
}

}  // namespace

// State of a single load, passed through the read methods and gone when loadMap returns. What must
// outlive the load belongs in the map's members.
struct SyloMap::LoadContext {
    m3g::World* world = nullptr;
    LevelHost* host = nullptr;
    LevelData* levelData = nullptr;
    Level* level = nullptr;
    int gameMode = 0;
    bool raceMode = false;
    bool multiplayerMode = false;
    std::unique_ptr<MapPalette> palette;
    // The highest cutscene id a trigger names, checked against the camera animations.
    int maxCutsceneId = -1;
    // The kinds already reported as skipped during this load.
    unsigned skippedKinds = 0;
    // What failed, for the log line.
    char const* failure = "";

    // Returns false so that a reader can record the reason and leave in one statement. Only the
    // pointer is kept, so pass string literals.
    bool fail(char const* what) {
        failure = what;
        return false;
    }
    // The palette pointer is borrowed and null until readLevel has built the palette. loadMap
    // destroys the palette after reading, so an object must not keep this pointer beyond loading.
    LevelObjectSpec spec(SyloMap* map) const {
        LevelObjectSpec s;
        s.map = map;
        s.palette = palette.get();
        s.modelSet = map->getModelSet();
        return s;
    }
};

bool SyloMap::loadMap(int mapResourceId, m3g::World* world) {
    bool found = false;
    bool const loaded =
        ResourceManager::readDataFile(mapResourceId, [&](midp::DataInputStream& in) {
            // Tells a missing file from a damaged one: the stream overload logs and clears by
            // itself, but it never runs when there is no file, so that case is handled below.
            found = true;
            return loadMap(in, world);
        });
    if (!found) {
        midp::System::printf("SyloMap: level file %d is missing", mapResourceId);
        clearLevel();
    }
    return loaded;
}

bool SyloMap::loadMap(midp::DataInputStream& in, m3g::World* world) {
    clearLevel();
    LoadContext ctx;
    ctx.world = world;
    ctx.host = m_host;
    ctx.levelData = m_services.levels;
    // Without a level table the defaults stay, but only briefly: readLevel then finds no model set
    // and refuses the file.
    if (ctx.levelData) {
        ctx.level = ctx.levelData->getLevel(ctx.levelData->getCurrentLevelIndex());
        ctx.gameMode = ctx.levelData->getGameMode();
        ctx.raceMode = ctx.levelData->isRaceMode();
        ctx.multiplayerMode = ctx.levelData->isMultiplayerMode();
    }

    // Spans the whole of readLevel, because addObject files objects as static while this is set.
    // It is cleared before the result is looked at, so both outcomes leave it false.
    m_loading = true;
    // Must exist before readLevel, which loads the scenery chunks below it.
    m_rootGroup = new m3g::Group();
    M3GAssets::addNode(world, m_rootGroup);
    // Without the game's tables (no engine behind the map) no object could be built.
    bool const ok = m_services.objectData ? readLevel(in, ctx) : ctx.fail("no game tables");
    m_loading = false;
    if (!ok) {
        midp::System::printf("SyloMap: the level file is damaged (%s); the level is not loaded",
                             ctx.failure);
        clearLevel();
        return false;
    }

    // Fetched while the palette still exists; the counted pointer then holds the node. It hangs
    // directly below the world, not below the root group.
    m_skyDome = ctx.palette->getNode(MapPalette::SKY_DOME_USER_ID);
    if (m_skyDome)
        M3GAssets::addNode(world, m_skyDome);
    ctx.palette.reset();
    if (M3GAssets* assets = m_services.assets) {
        m3g::Appearance* a = assets->getTexturedAppearance(assettextures::SCROLLING_A);
        m3g::Appearance* b = assets->getTexturedAppearance(assettextures::SCROLLING_B);
        m_scrollTextureA = a ? a->getTexture(0) : nullptr;
        m_scrollTextureB = b ? b->getTexture(0) : nullptr;
    }
    m_scrollA = 0.0f;
    m_scrollB = 0.0f;
    return true;
}

// The order is the file's, and later sections lean on earlier ones: the model set feeds the
// palette, the palette the chunks, the chunks the graphics references of objects and checkpoints,
// and the paths the objects that follow them. Failure returns at once with members half filled;
// loadMap does the cleanup.
bool SyloMap::readLevel(midp::DataInputStream& in, LoadContext& ctx) {
    // Header.
    int const paletteIndex = in.readInt();
    m_levelByte = in.readByte();
    int const modelSetIndex = in.readInt();
    float const minX = LevelFileInput::readFixed(in);
    float const maxX = LevelFileInput::readFixed(in);
    float const sectionWidth = LevelFileInput::readFixed(in);
    int sections = 0;
    // Each section needs a start and an end short for each of four attributes, 16 bytes, so 10
    // sections need 160. At least one section is required because the shape count is taken from
    // the last entry.
    if (!readCount(in, Count::SIGNED_SHORT, 4 * SECTION_ENTRY_BYTES, sections) || sections < 1)
        return ctx.fail("header");
    if (!inTable(RES_LOOKUP_ARRAY, paletteIndex) ||
        !inTable(LEVEL_DATA_LOOKUP_ARRAY, modelSetIndex))
        return ctx.fail("palette or model-set index");
    m_modelSet = ctx.levelData ? ctx.levelData->getModelSet(LEVEL_DATA_LOOKUP_ARRAY[modelSetIndex])
                               : nullptr;
    if (!m_modelSet)
        return ctx.fail("model set missing from the level table");

    // The x-section index and the shapes it ranges over.
    int const entries = 4 * sections;
    // Entry attribute * sections + section: with 10 sections, attribute 2 in section 3 is entry
    // 23. The file interleaves each start with its end; they are split into two arrays here.
    midp::array<short> starts(entries);
    midp::array<short> ends(entries);
    for (int k = 0; k < entries; ++k) {
        starts[k] = in.readShort();
        ends[k] = in.readShort();
    }
    // The shapes have no count of their own in the file: the end of the very last range serves as
    // one. If that range is [118, 120), 120 shapes follow, taking 2520 bytes.
    int const shapeCount = ends[entries - 1];
    // Has to come before the allocation, so that a damaged count can't size the array.
    if (in.eofExceptionThrown() || !LevelFileInput::fits(in, shapeCount, SHAPE_BYTES))
        return ctx.fail("x-section index");
    midp::array<CollShape*> shapes(shapeCount);
    bool shapesValid = true;
    for (int i = 0; i < shapeCount && shapesValid; ++i) {
        Rect const r = readRect(in);
        float const x0 = r.a, y0 = r.b, x1 = r.c, y1 = r.d;
        int const kind = in.readByte();
        int const material = in.readInt();
        float const z0 = COLLISION_BOX_MIN;
        float const z1 = COLLISION_BOX_MAX;
        // Stays null for an unknown kind, which makes the file invalid and stops the loop.
        CollShape* shape = nullptr;
        if (kind == CollShape::ORTHO_HEXAHEDRON)
            shape = new CollOrthoHexahedron(x0, y0, z0, x1, y1, z1);
        else if (kind == CollShape::ORTHO_RAMP_NEG_X)
            shape = new CollOrthoRampNegX(x0, y0, z0, x1, y1, z1);
        else if (kind == CollShape::ORTHO_RAMP_POS_X)
            shape = new CollOrthoRampPosX(x0, y0, z0, x1, y1, z1);
        shapesValid = shape && inTable(MATERIAL_LOOKUP_ARRAY, material);
        if (shape) {
            // A shape with a bad material index is still stored, with -1 in place of a table read
            // out of range, so that the loop after setCollisionShapes drops its reference.
            shape->setMaterial(shapesValid ? MATERIAL_LOOKUP_ARRAY[material] : -1);
            midp::INCREF(shape);
            shapes[i] = shape;
        }
    }
    // The map takes its own references; the local ones go either way.
    bool const indexValid = shapesValid && !in.eofExceptionThrown() &&
                            setCollisionShapes(shapes, minX, maxX, sectionWidth, starts, ends);
    for (int i = 0; i < shapes.length; ++i)
        midp::DECREF(shapes[i]);
    if (!indexValid)
        return ctx.fail("collision shapes");

    // Scenery.
    ctx.palette =
        std::make_unique<MapPalette>(m_services, RES_LOOKUP_ARRAY[paletteIndex], m_modelSet);
    if (!ctx.palette->isLoaded())
        return ctx.fail("palette scene missing");
    if (!m_chunkManager.load(in, *ctx.palette, m_rootGroup))
        return ctx.fail("scenery chunks");

    // Records.
    if (!readRecords(in, 2, m_paths, [](Path const& p) { return p.isValid(); }))
        return ctx.fail("paths");
    auto const always = [](auto const&) { return true; };
    if (!readRecords(in, FallBox::RECORD_BYTES, m_fallBoxes, always) ||
        !readRecords(in, PainBox::RECORD_BYTES, m_painBoxes, always))
        return ctx.fail("fall and pain boxes");

    // Each of these has already set its own failure text, so none is set here. Their order also
    // decides the ids, since addObject hands out the next free one.
    if (!readObjects(in, ctx) || !readPlayers(in, ctx) || !readTriggers(in, ctx))
        return false;

    auto const validAnim = [](DataCameraAnim const& anim) { return anim.isValid(); };
    if (!readRecords(in, CAMERA_ANIM_MIN_BYTES, m_cameraAnims, validAnim))
        return ctx.fail("camera animations");
    // Can be checked only now, since the animations come after the triggers. Without triggers the
    // highest id is -1, so a file with neither passes.
    if (ctx.maxCutsceneId >= m_cameraAnims.length)
        return ctx.fail("cutscene trigger without its camera animation");
    if (in.eofExceptionThrown())
        return ctx.fail("end of file before the last section");
    return true;
}

void SyloMap::buildObject(LoadContext& ctx, LevelObjectKind kind, LevelObjectSpec const& spec) {
    GameObject* object = LevelObjectFactory::create(kind, spec);
    if (object) {
        // Holds a reference while addObject files the object; afterwards only the references taken
        // elsewhere keep it alive.
        midp::ReferenceCountedHardReference hold(object);
        addObject(object);
        return;
    }
    // One bit per kind, so the kind's value must stay below the bit width of unsigned. Kind 3
    // would use bit value 8.
    unsigned const bit = 1u << static_cast<unsigned>(kind);
    if (!(ctx.skippedKinds & bit)) {
        ctx.skippedKinds |= bit;
        midp::System::printf("SyloMap: no %s class yet; its level objects are skipped",
                             LevelObjectFactory::getName(kind));
    }
}

bool SyloMap::readObjects(midp::DataInputStream& in, LoadContext& ctx) {
    int count = 0;
    if (!readCount(in, Count::UNSIGNED_SHORT, OBJECT_MIN_BYTES, count))
        return ctx.fail("object count");
    GameObjectData* data = m_services.objectData;
    for (int i = 0; i < count; ++i) {
        int const type = in.readInt();
        MathVector position;
        position.setF(&in);
        int const pathIndex = in.readInt();
        // The node is not used: the reference is read to check it and to move the stream past it.
        if (in.readByte() == 1 && !m_chunkManager.getGraphicsReference(in, nullptr))
            return ctx.fail("object graphics reference");
        if (in.eofExceptionThrown() || type < 0 || type >= OBJECT_TYPE_COUNT)
            return ctx.fail("object record");
        // An index of -1 means the object has no path, which is valid for followers too.
        if (followsPath(type) && pathIndex != -1) {
            // A follower divides by its path's length and the helicopter fits it in a spline.
            Path const* path = getPath(pathIndex);
            if (!path || path->getPointCount() == 0)
                return ctx.fail("object path");
            // The spline takes one node more than the path has points: 4 points need 5 nodes.
            if (type == OBJECT_CHOPPER && path->getPointCount() + 1 > Splines::MAX_NODES)
                return ctx.fail("helicopter path longer than its spline");
        }
        LevelObjectSpec spec = ctx.spec(this);
        spec.position = position;
        spec.pathIndex = pathIndex;
        LevelObjectKind kind = kindOfType(type);
        // Skipped only after its record has been read in full, so the stream stands at the next
        // record. The same holds for the bags skipped below.
        if (type == OBJECT_CHOPPER && ctx.multiplayerMode)
            continue;
        if (kind == LevelObjectKind::PLAIN) {
            spec.gameObjectType = MAP_OBJECT_IDS[type];
            if (data->getFlags(spec.gameObjectType) & GameObject::FLAG_COLLECTABLE) {
                if (ctx.raceMode)
                    continue;  // a race has no bags, nor slots for them
                // A bag's slot is its rank among the file's bags, which is what isBagFound is
                // asked about. With slot 1 already found, its null entry still makes the third bag
                // slot 2.
                int const slot = m_collectables.size();
                if (ctx.level && ctx.level->isBagFound(slot)) {
                    // Found on an earlier visit: the slot counts as collected, and every later
                    // object keeps the id it has when the bag is still there.
                    m_collectables.addElement(nullptr);
                    // Done by hand because addObject, which normally gives out the id, is not
                    // called for this bag.
                    ++m_nextObjectId;
                    continue;
                }
                kind = LevelObjectKind::COLLECTABLE;
            }
        }
        buildObject(ctx, kind, spec);
    }
    return true;
}

bool SyloMap::readPlayers(midp::DataInputStream& in, LoadContext& ctx) {
    int count = 0;
    if (!readCount(in, Count::UNSIGNED_BYTE, PLAYER_START_BYTES, count) || count < 1)
        return ctx.fail("player starts");
    // Only the first two starts are kept; further ones are read and checked just to get past them.
    LevelObjectSpec starts[2];
    for (int i = 0; i < count; ++i) {
        LevelObjectSpec spec = ctx.spec(this);
        spec.position.setF(&in);
        spec.facing = in.readByte();
        if (spec.facing != 1 && spec.facing != -1)
            return ctx.fail("player facing");
        if (i < 2)
            starts[i] = spec;
    }
    // Tested before any player is built, so that a start cut off by the end of the file is never
    // used.
    if (in.eofExceptionThrown())
        return ctx.fail("player starts");
    int const players = ctx.host && ctx.host->numGameScreens() >= 2 ? 2 : 1;
    for (int p = 0; p < players; ++p) {
        // With a single start in the file, both players begin there. This must run before count is
        // reused for the finishes.
        LevelObjectSpec spec = starts[count >= 2 ? p : 0];
        spec.gameObjectType = p;
        spec.playerIndex = p;
        buildObject(ctx, LevelObjectKind::PLAYER, spec);
    }

    if (!readCount(in, Count::UNSIGNED_BYTE, FINISH_BYTES, count))
        return ctx.fail("finishes");
    for (int i = 0; i < count; ++i) {
        LevelObjectSpec spec = ctx.spec(this);
        // Corner and size here, unlike the two corners that checkpoints and triggers store.
        Rect const box = readRect(in);
        spec.x0 = box.a;
        spec.y0 = box.b;
        spec.width = box.c;
        spec.height = box.d;
        spec.position.set(spec.x0, spec.y0, 0.0f);
        // The game mode decides what is built, never what is read: the box has been consumed
        // either way.
        if (ctx.gameMode != LevelData::MODE_MULTIPLAYER_TIME_LIMIT)
            buildObject(ctx, LevelObjectKind::FINISH, spec);
    }

    if (!readCount(in, Count::UNSIGNED_BYTE, CHECKPOINT_BYTES, count))
        return ctx.fail("checkpoints");
    for (int i = 0; i < count; ++i) {
        LevelObjectSpec spec = ctx.spec(this);
        readCorners(in, spec);
        ChunkPathHighlight* highlight = nullptr;
        spec.node = m_chunkManager.getGraphicsReference(in, &highlight);
        // A checkpoint faces the way its scenery's highlight warns.
        if (!spec.node || !highlight)
            return ctx.fail("checkpoint graphics reference");
        // Every highlight type other than TYPE_FACING_NEG_X makes the checkpoint face right.
        spec.facesRight = highlight->getType() != ChunkPathHighlight::TYPE_FACING_NEG_X;
        buildObject(ctx, LevelObjectKind::CHECKPOINT, spec);
    }
    // At the end of the file fail records the text and yields false, so the whole expression is
    // false.
    return !in.eofExceptionThrown() || ctx.fail("checkpoints");
}

bool SyloMap::readTriggers(midp::DataInputStream& in, LoadContext& ctx) {
    // The order is that of the three sound sections in the file, which share one record layout.
    LevelObjectKind const soundKinds[] = {LevelObjectKind::AMBIENT_SOUND,
                                          LevelObjectKind::ONE_SHOT_SOUND,
                                          LevelObjectKind::MUSIC_CUE};
    for (LevelObjectKind kind : soundKinds) {
        int count = 0;
        if (!readCount(in, Count::UNSIGNED_SHORT, SOUND_BYTES, count))
            return ctx.fail("sounds");
        for (int i = 0; i < count; ++i) {
            int const index = in.readInt();
            LevelObjectSpec spec = ctx.spec(this);
            spec.position.setF(&in);
            if (!inTable(RES_LOOKUP_ARRAY, index))
                return ctx.fail("sound index");
            spec.id = RES_LOOKUP_ARRAY[index];
            // Ambient sounds are built in every mode, one-shot sounds and music cues only outside
            // multiplayer.
            if (kind == LevelObjectKind::AMBIENT_SOUND || !ctx.multiplayerMode)
                buildObject(ctx, kind, spec);
        }
    }

    int count = 0;
    if (!readCount(in, Count::SIGNED_BYTE, ZIP_LINE_BYTES, count))
        return ctx.fail("zip lines");
    for (int i = 0; i < count; ++i) {
        LevelObjectSpec spec = ctx.spec(this);
        readCorners(in, spec);
        spec.endOffset = LevelFileInput::readFixed(in);
        buildObject(ctx, LevelObjectKind::ZIP_LINE, spec);
    }

    bool const story = ctx.gameMode == LevelData::MODE_STORY;
    // Two sections with the same layout, pop-ups first; only the table that translates the index
    // differs.
    for (LevelObjectKind kind : {LevelObjectKind::POPUP_BOX, LevelObjectKind::CUTSCENE_TRIGGER}) {
        if (!readCount(in, Count::SIGNED_SHORT, TRIGGER_BYTES, count))
            return ctx.fail("trigger boxes");
        for (int i = 0; i < count; ++i) {
            int const index = in.readInt();
            LevelObjectSpec spec = ctx.spec(this);
            readCorners(in, spec);
            bool const popup = kind == LevelObjectKind::POPUP_BOX;
            if (popup ? !inTable(MAP_STRING_IDS, index) : !inTable(MAP_CUTSCENE_IDS, index))
                return ctx.fail("trigger index");
            spec.id = popup ? MAP_STRING_IDS[index] : MAP_CUTSCENE_IDS[index];
            // Collected in every game mode, although triggers are built only in story mode, so
            // whether a file is accepted does not depend on the mode.
            if (!popup)
                ctx.maxCutsceneId = std::max(ctx.maxCutsceneId, spec.id);
            if (story)
                buildObject(ctx, kind, spec);
        }
    }
    // Catches a file that ends inside a record whose reads were not checked one by one, such as a
    // zip line.
    return !in.eofExceptionThrown() || ctx.fail("sounds, zip lines and triggers");
}
