#include "game/world/LevelObjectFactory.h"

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

GameObject* createZipLine(LevelObjectSpec const& s) {
    return new GameObjectZipLine(s.map, *s.palette, s.x0, s.y0, s.x1, s.y1, s.endOffset);
}

struct Row {
    char const* name;
    LevelObjectCreator create;
};

// One row per kind, in the order of LevelObjectKind.
Row s_rows[] = {
    {"pigeon take-off", nullptr},
    {"helicopter", nullptr},
    {"collectable", nullptr},
    {"plain object", createPlain},
    {"light police officer", nullptr},
    {"rival boss", nullptr},
    {"plane light", createPlaneLight},
    {"rival", nullptr},
    {"riot police officer", nullptr},
    {"player runner", nullptr},
    {"finish", nullptr},
    {"checkpoint", nullptr},
    {"ambient sound", createAmbientSound},
    {"one-shot sound", createOneShotSound},
    {"music cue", createMusicCue},
    {"zip line", createZipLine},
    {"popup box", nullptr},
    {"cutscene trigger", nullptr},
};
static_assert(sizeof(s_rows) / sizeof(s_rows[0]) == static_cast<size_t>(LevelObjectKind::COUNT));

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

GameObject* create(LevelObjectKind kind, LevelObjectSpec const& spec) {
    Row const* row = rowOf(kind);
    return row && row->create ? row->create(spec) : nullptr;
}

LevelObjectCreator setCreator(LevelObjectKind kind, LevelObjectCreator creator) {
    Row* row = rowOf(kind);
    if (!row)
        return nullptr;
    LevelObjectCreator const old = row->create;
    row->create = creator;
    return old;
}

}  // namespace LevelObjectFactory
