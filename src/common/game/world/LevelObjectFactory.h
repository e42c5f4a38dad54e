// Builds the level loader's game objects by kind: one table row per kind of object a level
// map file can hold, each with the function that builds that class from what the file gives.
// A kind whose class does not exist yet has no function: the loader then skips its records
// (reading them all the same) and says so once per load. A new object class fills in its row
// here; the loader itself never changes for it.
#pragma once

#include "game/world/MathVector.h"

class GameObject;
class MapPalette;
class ModelSet;
class SyloMap;

namespace m3g {
class Node;
}

enum class LevelObjectKind {
    PIGEONS,         // object type 0
    CHOPPER,         // object type 1
    COLLECTABLE,     // object types 2 and 3 whose game-object type is collectable
    PLAIN,           // object types 2 and 3 otherwise (swing bars)
    POLICE_LIGHT,    // object type 4
    RIVAL_BOSS,      // object type 5
    PLANE_LIGHT,     // object type 6
    RIVAL_GENERAL,   // object type 7
    POLICE_RIOT,     // object type 8
    PLAYER,          // player starts
    FINISH,          // finish boxes
    CHECKPOINT,      // checkpoints
    AMBIENT_SOUND,   // ambient sounds
    ONE_SHOT_SOUND,  // one-shot sounds
    MUSIC_CUE,       // music cues
    ZIP_LINE,        // zip lines
    POPUP_BOX,       // tutorial popup boxes
    CUTSCENE_TRIGGER,
    COUNT
};

// What the level file gives an object; each kind reads the fields its constructor takes.
struct LevelObjectSpec {
    SyloMap* map = nullptr;
    MapPalette* palette = nullptr;
    ModelSet const* modelSet = nullptr;
    int gameObjectType = -1;  // collectables, plain objects and players
    int playerIndex = 0;
    MathVector position;
    int pathIndex = -1;
    int facing = 1;
    // Boxes: finish (x, y, width, height), checkpoint and trigger corners (x0, y0, x1, y1),
    // zip-line ends and end offset.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width = 0, height = 0;
    float endOffset = 0;
    m3g::Node* node = nullptr;  // a checkpoint's scenery node
    bool facesRight = true;
    // The sound event, music cue, string id or cutscene id.
    int id = 0;
};

using LevelObjectCreator = GameObject* (*)(LevelObjectSpec const&);

namespace LevelObjectFactory {

// The kind's name, for the log.
char const* getName(LevelObjectKind kind);
bool canCreate(LevelObjectKind kind);
// A new object (count 0), or null when the kind has no class yet.
GameObject* create(LevelObjectKind kind, LevelObjectSpec const& spec);
// Replaces the kind's function (null for none) and returns the one it had; tests use it to
// see what the loader hands each kind.
LevelObjectCreator setCreator(LevelObjectKind kind, LevelObjectCreator creator);

}  // namespace LevelObjectFactory
