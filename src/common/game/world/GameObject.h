// The base of everything in a level that moves, reacts or is drawn as an object of its own:
// runners, the helicopter, bullets, bags, checkpoints, triggers, effects, lights, sounds and
// zip lines. Which of the level map's lists an object joins follows from its numeric
// game-object type through the game-object table (GameObjectData), not from its class. The map
// updates, moves, collides and resets its objects on the frame thread.
#pragma once

#include "game/world/MathOrthoBox.h"
#include "game/world/MathVector.h"
#include "microedition/ReferenceCounted.h"

class AnimPlayer3D;
class CollShape;
class GameObjectCulledGraphic;
class LevelHost;
class SyloMap;
struct LevelServices;

namespace m3g {
class Node;
class World;
}  // namespace m3g

class GameObject : public midp::ReferenceCounted {
public:
    // Flags of a game-object type.
    static constexpr int FLAG_PLAYER = 1;
    static constexpr int FLAG_ATTACK_TARGET = 4;  // the player's upward attack can hit it
    static constexpr int FLAG_COLLECTABLE = 8;
    static constexpr int FLAG_UPDATE = 16;  // updated every frame
    // Collision groups of a game-object type.
    static constexpr int COLLIDES_WITH_NONE = 0;
    static constexpr int COLLIDES_WITH_PLAYERS = 1;
    static constexpr int COLLIDES_WITH_EACH_OTHER = 2;

    // Units per second squared.
    static float const GRAVITY;

    GameObject(SyloMap* map, int type, float x, float y, float z);
    GameObject(SyloMap* map, int type);
    GameObject(SyloMap* map, int type, MathVector const& p);
    // Detaches the object's node from the scene graph, then lets the members go.
    ~GameObject() override;

    virtual void checkpointActivated() {}
    virtual void resetCheckpoint() { resetLevel(); }
    // Active again at the start position, still, and shown.
    virtual void resetLevel();
    // Moves the shape (when there is one) to the position.
    virtual void validateCollShape();
    virtual void collidedWith(GameObject* /*other*/) {}
    // Keeps the previous velocity, applies the vertical acceleration and keeps the culled
    // graphic's box on the shape; the map moves the object.
    virtual void update(int ms);
    virtual void updateAnimation(int /*ms*/) {}

    // Inactive and hidden; the map skips it and, for an object filed during play, drops it.
    void deactivate();
    // The shape's world box at the position (the object must have a shape).
    MathOrthoBox const& getGlobalBounds();
    // Whether the shape at the position overlaps the level's solid geometry.
    bool intersectsMap();
    // Whether nothing solid lies between eye height (1.2 up) here and at the given player.
    // The caller names the player it is about, so that each of two split-screen players is
    // asked about on its own; no player means no line of sight.
    bool checkLOSWithPlayer(GameObject const* player) const;
    float getDistanceToSq(GameObject const* o) const;
    // The squared distance in x and z; the height difference is ignored.
    float getLateralDistanceToSq(GameObject const* o) const;

    int getType() const { return m_objectType; }
    int getID() const { return m_objectId; }
    void setID(int id) { m_objectId = id; }
    // True when the object's flags share a bit with the mask.
    bool isFlagSet(int mask) const { return (m_flags & mask) != 0; }
    void markObjectStatic() { m_static = true; }
    bool isStatic() const { return m_static; }
    bool isActive() const { return m_active; }
    SyloMap* getMap() const { return m_map; }
    // What the object reaches through its map: the game's services (all null without a map
    // or before the map is attached) and the game scene (null then).
    LevelServices const& services() const;
    LevelHost* host() const;
    // The level's world group the object's nodes hang in; null without one.
    m3g::World* getWorld() const;

    CollShape* getShape() const;
    m3g::Node* getObjectNode() const;
    GameObjectCulledGraphic* getObjectNodeCull() const;
    AnimPlayer3D* getAnimPlayer() const;
    MathVector& getPosition() { return m_position; }
    MathVector const& getPosition() const { return m_position; }
    MathVector& getVelocity() { return m_velocity; }
    float getForwardVelocity() const { return m_velocity.x; }
    void setForwardVelocity(float v) { m_velocity.x = v; }
    float getUpVelocity() const { return m_velocity.y; }
    void setUpVelocity(float v) { m_velocity.y = v; }
    float getPrevUpVelocity() const { return m_prevVelocity.y; }
    void setNoVelocity() { m_velocity.set(0.0f, 0.0f, 0.0f); }
    void setVerticalAcceleration(float a) { m_verticalAcceleration = a; }
    bool isAnimating() const;
    MathVector getForwardDirection() const { return m_forwardDirection; }
    MathVector getRightDirection() const { return m_rightDirection; }

protected:
    // Shows or hides the object: its culled graphic's visible flag when it has one, else its
    // node's rendering.
    void setShown(bool shown);

    SyloMap* m_map;
    int m_objectType;
    int m_objectId = -1;
    int m_flags = 0;
    bool m_static = false;
    MathVector m_position;
    MathVector m_velocity;
    MathVector m_prevVelocity;
    midp::ReferenceCountedPointer<CollShape> m_shape;
    MathVector m_startPosition;
    float m_verticalAcceleration = 0.0f;
    midp::ReferenceCountedPointer<m3g::Node> m_objectNode;
    midp::ReferenceCountedPointer<GameObjectCulledGraphic> m_objectNodeCull;
    midp::ReferenceCountedPointer<AnimPlayer3D> m_animPlayer;
    bool m_active = true;
    MathVector m_forwardDirection{1.0f, 0.0f, 0.0f};
    MathVector m_rightDirection{0.0f, 0.0f, 1.0f};

private:
    void construct();
};
