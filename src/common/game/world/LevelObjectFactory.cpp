/*
 * Turns a kind and a filled-in LevelObjectSpec into a new game object through a table of function
 * pointers. The small creator functions adapt one common signature to constructors with differing
 * parameters. Lookups by kind go through rowOf, so a kind out of range ends in null, false or a
 * fallback name instead of a read past the table. The table is shared, mutable state: a function
 * put in by setCreator is in force for later canCreate and create calls until it is replaced
 * again.
 */
#include "game/world/LevelObjectFactory.h"

#include "game/objects/GameObjectCheckpoint.h"
#include "game/objects/GameObjectChopper.h"
#include "game/objects/GameObjectCollectable.h"
#include "game/objects/GameObjectEffectPigeonTakeoff.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/objects/GameObjectPolice.h"
#include "game/objects/GameObjectRival.h"
#include "game/objects/GameObjectTriggers.h"
#include "game/world/GameObject.h"
#include "game/world/GameObjectPlaneLight.h"
#include "game/world/GameObjectSounds.h"
#include "game/world/GameObjectZipLine.h"

namespace {

GameObject* createPlain(LevelObjectSpec const& s) {
    return new GameObject(s.map, s.gameObjectType, s.position);
}

GameObject* createPlaneLight(LevelObjectSpec const& s) {
    return new GameObjectPlaneLight(s.map, s.position.x, s.position.y, s.position.z);
}

GameObject* createAmbientSound(LevelObjectSpec const& s) {
    return new GameObjectAmbientSound(s.map, s.id, s.position.x, s.position.y, s.position.z);
}

GameObject* createOneShotSound(LevelObjectSpec const& s) {
    return new GameObjectSoundOneShot(s.map, s.id, s.position.x, s.position.y, s.position.z);
}

GameObject* createMusicCue(LevelObjectSpec const& s) {
    return new GameObjectMusicCue(s.map, s.id, s.position.x, s.position.y, s.position.z);
}

// Only the sign of facing counts: -1 gives a runner facing left, while 0 and positive values give
// one facing right.
GameObject* createPlayer(LevelObjectSpec const& s) {
    return new GameObjectPlayer(
        s.map, s.gameObjectType, s.playerIndex, s.position.x, s.position.y, s.position.z,
        s.facing < 0 ? GameObjectRunner::FACING_LEFT : GameObjectRunner::FACING_RIGHT);
}

GameObject* createZipLine(LevelObjectSpec const& s) {
    return new GameObjectZipLine(s.map, *s.palette, s.x0, s.y0, s.x1, s.y1, s.endOffset);
}

GameObject* createPigeons(LevelObjectSpec const& s) {
    return new GameObjectEffectPigeonTakeoff(s.map, s.position.x, s.position.y, s.position.z);
}

GameObject* createChopper(LevelObjectSpec const& s) {
    return new GameObjectChopper(s.map, s.position.x, s.position.y, s.position.z, s.pathIndex);
}

GameObject* createCollectable(LevelObjectSpec const& s) {
    // The palette is dereferenced below, so without one no collectable is built. create then
    // returns null although canCreate, which looks at the table alone, can still say true.
    if (!s.palette)
        return nullptr;
    return new GameObjectCollectable(s.map, *s.palette, s.gameObjectType, s.position.x,
                                     s.position.y, s.position.z);
}

// Serves the classes whose constructors share the parameter list map, x, y, z, path index; a class
// with another list needs a creator of its own.
template <class T>
GameObject* createOnPath(LevelObjectSpec const& s) {
    return new T(s.map, s.position.x, s.position.y, s.position.z, s.pathIndex);
}

GameObject* createFinish(LevelObjectSpec const& s) {
    return new GameObjectFinish(s.map, s.x0, s.y0, s.width, s.height);
}

GameObject* createCheckpoint(LevelObjectSpec const& s) {
    return new GameObjectCheckpoint(s.map, s.modelSet, s.x0, s.y0, s.x1, s.y1, s.node,
                                    s.facesRight);
}

GameObject* createPopupBox(LevelObjectSpec const& s) {
    return new GameObjectPopupBox(s.map, s.id, s.x0, s.y0, s.x1, s.y1);
}

GameObject* createCutsceneTrigger(LevelObjectSpec const& s) {
    return new GameObjectCutsceneTrigger(s.map, s.id, s.x0, s.y0, s.x1, s.y1);
}

struct Row {
    char const* name;
    LevelObjectCreator create;
};

// One row per kind, in the order of LevelObjectKind.
Row s_rows[] = {
    {"pigeon take-off", createPigeons},
    {"helicopter", createChopper},
    {"collectable", createCollectable},
    {"plain object", createPlain},
    {"light police officer", createOnPath<GameObjectPoliceLight>},
    {"rival boss", createOnPath<GameObjectRivalBoss>},
    {"plane light", createPlaneLight},
    {"rival", createOnPath<GameObjectRivalGeneral>},
    {"riot police officer", createOnPath<GameObjectPoliceRiot>},
    {"player runner", createPlayer},
    {"finish", createFinish},
    {"checkpoint", createCheckpoint},
    {"ambient sound", createAmbientSound},
    {"one-shot sound", createOneShotSound},
    {"music cue", createMusicCue},
    {"zip line", createZipLine},
    {"popup box", createPopupBox},
    {"cutscene trigger", createCutsceneTrigger},
};
// The array takes its size from its rows, so a kind added without a row stops the build here. Only
// the count is compared: two rows in the wrong order would pass and build the wrong class.
static_assert(sizeof(s_rows) / sizeof(s_rows[0]) == static_cast<size_t>(LevelObjectKind::COUNT));

// The kind is compared as a signed int, so negative values, COUNT itself and anything above it
// give null.
Row* rowOf(LevelObjectKind kind) {
    int const i = static_cast<int>(kind);
    return i >= 0 && i < static_cast<int>(LevelObjectKind::COUNT) ? &s_rows[i] : nullptr;
}

}  // namespace

namespace LevelObjectFactory {

char const* getName(LevelObjectKind kind) {
    Row const* row = rowOf(kind);
    return row ? row->name : "unknown object";
}

bool canCreate(LevelObjectKind kind) {
    Row const* row = rowOf(kind);
    return row && row->create;
}

// Null has three causes: the kind has no row, its row has no function, or the function itself
// returned null.
GameObject* create(LevelObjectKind kind, LevelObjectSpec const& spec) {
    Row const* row = rowOf(kind);
    return row && row->create ? row->create(spec) : nullptr;
}

// A null result means either that the kind has no row and nothing changed, or that its row had no
// function before. Passing the returned pointer back in restores the earlier state.
LevelObjectCreator setCreator(LevelObjectKind kind, LevelObjectCreator creator) {
    Row* row = rowOf(kind);
    if (!row)
        return nullptr;
    LevelObjectCreator const old = row->create;
    row->create = creator;
    return old;
}

}  // namespace LevelObjectFactory
