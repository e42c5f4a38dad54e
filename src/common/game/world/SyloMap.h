// The loaded level: the game scene holds one map for its whole life, fills it from a level map
// file while a level loads (loadMap) and drives it every frame. The map keeps the level's
// objects in lists by role (filed by the flags and collision group of their game-object type),
// updates, collides, culls and resets them; it owns the level's collision shapes, sorted into
// an x-section index, and answers the geometric queries of everything that moves; and it holds
// the chunked scenery, the paths, fall and pain boxes and camera animations. Frame thread only.
#pragma once

#include "game/world/ChunkManager.h"
#include "game/world/GameObject.h"
#include "game/world/GameObjectCulledGraphic.h"
#include "game/world/LevelObjectFactory.h"
#include "game/world/LevelServices.h"
#include "game/world/MathVector.h"
#include "microedition/JArray.h"
#include "util/VectorSE.h"

#include <cstdint>

class CollShape;
class DataCameraAnim;
class FallBox;
class LevelHost;
class MapPalette;
class MathFrustum;
class ModelSet;
class PainBox;
class Path;

namespace m3g {
class Group;
class Node;
class Texture2D;
class World;
}  // namespace m3g

namespace midp {
class DataInputStream;
}

class SyloMap {
public:
    // Every static shape of a level spans this depth.
    static constexpr float COLLISION_BOX_MIN = -9.0f;
    static constexpr float COLLISION_BOX_MAX = 1.0f;
    // The physical move stops after this many contacts in one call: a shape wedged between two
    // others would otherwise meet a contact at every step and never use up its time.
    static constexpr int MAX_PHYSICS_STEPS = 8;
    // Shape attributes: solid geometry, wall-run surfaces, balance beams, long-jump zones.
    static constexpr int ATTRIBUTE_SOLID = 0;
    static constexpr int ATTRIBUTE_WALL_RUN = 1;
    static constexpr int ATTRIBUTE_BALANCE_BEAM = 2;
    static constexpr int ATTRIBUTE_LONG_JUMP = 3;
    static constexpr int ATTRIBUTE_COUNT = 4;

    // The tables the level files are written against.
    static int32_t const LEVEL_DATA_LOOKUP_ARRAY[10];  // model-set index -> level table's set
    static int32_t const RES_LOOKUP_ARRAY[46];  // palette resources, sound events, music cues
    static int32_t const MATERIAL_LOOKUP_ARRAY[6];
    static int16_t const MAP_OBJECT_IDS[9];  // game-object types of the object records
    static int16_t const MAP_STRING_IDS[40];
    static int16_t const MAP_CUTSCENE_IDS[14];

    SyloMap();
    ~SyloMap();
    SyloMap(SyloMap const&) = delete;
    SyloMap& operator=(SyloMap const&) = delete;

    // What the level needs from the game, and the scene it plays in (not owned; null: none):
    // the game scene hands both over before it loads a level, and the level's objects reach
    // them through the map. A map without them builds and runs its objects as without an
    // engine, and refuses to load a level.
    void attach(LevelServices const& services, LevelHost* host);
    LevelServices const& getServices() const { return m_services; }
    LevelHost* getHost() const { return m_host; }

    // Reads the level map file of the resource and builds the level below a new root group
    // of the world: shapes, scenery, records and objects. A map that still holds a level is
    // emptied first. A file that is missing or breaks its format (a count, index or length
    // that does not fit the file or the game's tables, a palette node or scenery reference
    // that does not exist) is logged and leaves the map empty: false.
    bool loadMap(int mapResourceId, m3g::World* world);
    // The same from an open stream.
    bool loadMap(midp::DataInputStream& in, m3g::World* world);
    // Drops the level's objects, shapes and root group (the game scene's end of a level).
    void freeMap();
    bool isLoading() const { return m_loading; }

    // Files an object into its lists (the next free id when it has none). Objects filed while
    // loading are static, later ones dynamic.
    void addObject(GameObject* o);
    // Reports a picked-up bag, then deactivates the object; it stays in its lists.
    void removeObject(GameObject* o);
    // Takes an object out of the update, collision and dynamic lists.
    void removeDynamicObject(GameObject* o);
    void addCullObject(GameObjectCulledGraphic* graphic);
    void removeCullObject(GameObjectCulledGraphic* graphic);
    // The object's id with the current level's index in bits 16 and up, for usage tracking.
    int getUniqueGameObjectID(GameObject* o) const;

    ModelSet const* getModelSet() const { return m_modelSet; }
    // Model id i of the level's model set; -1 without one.
    int getModelId(int i) const;
    util::VectorSE<GameObject>& getCollectableList() { return m_collectables; }
    // Bag slots, collected ones (null entries) included.
    int getNumCollectablesTotal() const { return m_collectables.size(); }
    int getNumPlayerCheckObjects() const { return m_playerCheckObjects.size(); }
    GameObject* getPlayerCheckObject(int i) const;
    // Null outside the level's paths.
    Path* getPath(int i) const;
    int getPathCount() const { return m_paths.length; }
    // Camera animation i (a cutscene id), null outside them.
    DataCameraAnim* getCutscene(int i) const;
    int getCutsceneCount() const { return m_cameraAnims.length; }
    m3g::Node* getSkyDomeNode() const { return m_skyDome; }
    m3g::Group* getRootGroup() const { return m_rootGroup; }
    ChunkManager& getChunkManager() { return m_chunkManager; }
    int getLevelByte() const { return m_levelByte; }
    int getNextObjectId() const { return m_nextObjectId; }

    // The lists, for the game scene and tests.
    util::VectorSE<GameObject> const& getStaticObjects() const { return m_staticObjects; }
    util::VectorSE<GameObject> const& getDynamicObjects() const { return m_dynamicObjects; }
    util::VectorSE<GameObject> const& getPlayers() const { return m_players; }
    util::VectorSE<GameObject> const& getUpdateObjects() const { return m_updateObjects; }
    util::VectorSE<GameObject> const& getMutualObjects() const { return m_mutualObjects; }
    util::VectorSE<GameObject> const& getCollidingObjects() const { return m_collidingObjects; }
    util::VectorSE<GameObjectCulledGraphic> const& getCullObjects() const { return m_cullObjects; }
    float getScrollA() const { return m_scrollA; }
    float getScrollB() const { return m_scrollB; }

    // Per frame, after the cameras: the objects (update, then drop the inactive dynamic
    // ones, then scroll the two textures), the object collisions, the scenery's frame time.
    void updateObjects(int ms);
    void updateObjectCollisions();
    void updateChunkVisibility(int ms);
    // Per play screen before it draws: the scenery, then the objects' graphics, culled with
    // that screen's camera frustum (the screen's own player is never culled on it).
    void cullView(MathFrustum const& f);
    void updateObjectCulling(int screen, MathFrustum const& f);

    // Back to the last checkpoint, or to the start of the level.
    void resetCheckpoint();
    void resetLevel();
    // A play screen's checkpoint was set or cleared (outside the multiplayer modes).
    void singlePlayerCheckpointActivated();
    // Collected bags become null entries, counted as collected by every later reset.
    void updateCollectableList();

    // The collision shapes. Takes the shapes (one reference on each) and the x-section index:
    // for each of the four attributes and N sections, the range [start, end) of shapes a query
    // there tests (4 * N entries each, indexed attribute * N + section). An index that does not
    // fit the shapes, or an empty or inverted x range, is refused: the map keeps no shapes.
    bool setCollisionShapes(midp::array<CollShape*> const& shapes, float minX, float maxX,
                            float sectionWidth, midp::array<short> const& sectionStart,
                            midp::array<short> const& sectionEnd);
    int getShapeCount() const { return m_shapes.length; }
    CollShape* getShape(int i) const {
        return i >= 0 && i < m_shapes.length ? m_shapes[i] : nullptr;
    }
    float getMinX() const { return m_minX; }
    float getMaxX() const { return m_maxX; }
    float getSectionWidth() const { return m_sectionWidth; }
    int getSectionCount() const { return m_sectionCount; }

    // The index entry of attribute a at x, clamped to the end sections.
    int getAttribSectionOffset(int a, float x) const;
    // The shapes a query of attribute a at x (or over [x0, x1], or along the line between
    // parameters t0 and t1) must test; an empty range outside the level or for an attribute
    // outside 0 to 3.
    void getAttribSectionBounds(int a, float x, int& start, int& end) const;
    void getAttribSectionBounds(int a, float x0, float x1, int& start, int& end) const;
    void getAttribSectionBounds(int a, MathLine const& line, float t0, float t1, int& start,
                                int& end) const;

    // Whether the point lies inside a shape of attribute a; the first such shape goes to hit.
    bool intersects(MathVector const& p, int a, CollShape** hit);
    bool intersects(MathVector const& p, int a) { return intersects(p, a, nullptr); }
    // Whether the shape overlaps a level shape of attribute a.
    bool intersects(CollShape* s, int a);
    // tMin and tMax come in as the window of interest along the line and go out as the
    // interval covered by level shapes of attribute a that meet it (widened once by shapes
    // touching that interval); false, both unchanged, when none meets the window.
    bool intersects(MathLine const& line, int a, float& tMin, float& tMax);
    // The nearest entry ahead of the line's start into a shape of attribute a; false, t at
    // 1 000 000 000, when there is none.
    bool calculateCollision(MathLine const& line, float& t, int a);
    // The line parameter at which the shape holding the line's start is left; 0 when none
    // holds it.
    float calculateCollisionMoveOut(MathLine const& line, int a);
    // The shape holding the line's start, else the nearest one ahead; null for neither.
    CollShape* getAttributeShapeAt(MathLine const& line, int a);
    // The first active colliding object (not exclude) whose shape the segment from the line's
    // start to start + direction meets.
    GameObject* getGameObjectAt(MathLine const& line, GameObject* exclude);

    // One sweep of velocity * time through the solid shapes, without response; the contact's
    // axis flags (CollShape::CONTACT_AXES), or 0 when nothing was hit.
    int moveObject(MathVector& position, MathVector& velocity, float time, CollShape* shape);
    // Sweeps with bounce and slide until the time is used up, the velocity is zero, a sloped
    // contact ends the move, or MAX_PHYSICS_STEPS contacts were met; the flags of every contact.
    int moveObjectPhysics(MathVector& position, MathVector& velocity, float time, CollShape* shape,
                          CollShape** hitShape, MathVector& normal);

    // The object's position inside a fall box; its shape overlapping a pain box.
    bool isInFallBox(GameObject* o) const;
    bool isInPainBox(GameObject* o) const;
    int getFallBoxCount() const { return m_fallBoxes.length; }
    int getPainBoxCount() const { return m_painBoxes.length; }

private:
    struct LoadContext;

    bool readLevel(midp::DataInputStream& in, LoadContext& ctx);
    bool readObjects(midp::DataInputStream& in, LoadContext& ctx);
    bool readPlayers(midp::DataInputStream& in, LoadContext& ctx);
    bool readTriggers(midp::DataInputStream& in, LoadContext& ctx);
    // Builds one object of a kind and files it; a kind without a class is skipped and said so
    // once per load.
    void buildObject(LoadContext& ctx, LevelObjectKind kind, LevelObjectSpec const& spec);
    // Empties everything a level left: objects, culled graphics, shapes, records, scenery.
    void clearLevel();
    void releaseShapes();
    // One swept step of the shape from position through the solid shapes near its end.
    bool sweep(CollShape* shape, MathVector& position, MathVector const& move, float& t,
               CollShape** hit, MathVector& normal);
    void releaseRecords();
    // With one play screen: the player's bag count restarts from the collected bags, and the
    // other bags reset to the level start or the checkpoint.
    void resetSinglePlayerCollectables(bool toLevelStart);
    // The game scene's checkpoint reset, as far as it reaches the map.
    void resetSceneCheckpoints();
    // The object's collides-with value from the game-object table (0 without the table).
    int collidesWith(GameObject const* o) const;
    // The host's play screens (1 without a host), and the level table's multiplayer mode.
    int numGameScreens() const;
    bool isMultiplayerMode() const;

    LevelServices m_services;
    LevelHost* m_host = nullptr;
    int m_nextObjectId = 0;
    int m_levelByte = -1;
    ModelSet const* m_modelSet = nullptr;
    float m_minX = 0.0f;
    float m_maxX = 0.0f;
    float m_sectionWidth = 0.0f;
    int m_sectionCount = 0;
    midp::array<short> m_sectionStart;
    midp::array<short> m_sectionEnd;
    midp::array<CollShape*> m_shapes;
    bool m_loading = false;

    util::VectorSE<GameObject> m_staticObjects;
    util::VectorSE<GameObject> m_dynamicObjects;
    util::VectorSE<GameObject> m_players;
    util::VectorSE<GameObject> m_collectables;
    util::VectorSE<GameObject> m_updateObjects;
    util::VectorSE<GameObject> m_playerCheckObjects;
    util::VectorSE<GameObject> m_mutualObjects;
    util::VectorSE<GameObject> m_collidingObjects;
    util::VectorSE<GameObjectCulledGraphic> m_cullObjects;

    midp::ReferenceCountedPointer<m3g::Group> m_rootGroup;
    midp::ReferenceCountedPointer<m3g::Node> m_skyDome;
    midp::ReferenceCountedPointer<m3g::Texture2D> m_scrollTextureA;
    midp::ReferenceCountedPointer<m3g::Texture2D> m_scrollTextureB;
    float m_scrollA = 0.0f;
    float m_scrollB = 0.0f;
    ChunkManager m_chunkManager;
    midp::array<DataCameraAnim*> m_cameraAnims;
    midp::array<Path*> m_paths;
    midp::array<FallBox*> m_fallBoxes;
    midp::array<PainBox*> m_painBoxes;
};
