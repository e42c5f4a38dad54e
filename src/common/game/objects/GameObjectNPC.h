// The base of the computer-driven runners (police officers, rivals): an animated runner with a
// facing angle that turns toward a target at a bounded speed, a way to aim that target at the
// player, and the start of an animation together with its blend channel. Each concrete runner
// adds its own state machine through stateTransition.
//
// Facing angle: 3pi/2 looks along +x, pi/2 along -x; the model turns by it about (0, -1, 0).
#pragma once

#include "game/world/GameObjectRunner.h"
#include "generic/AnimPlayer3D.h"
#include "generic/AssetIds.h"

class GameObjectPlayer;

class GameObjectNPC : public GameObjectRunner {
public:
    // Body states common to both kinds: the start state (left on the next update) and the
    // state of a runner just built.
    using NPCState = int;
    static constexpr NPCState STATE_START = 0;
    static constexpr NPCState STATE_NEW = 10;

    static float const DEFAULT_TURN_SPEED;  // radians per second

    GameObjectNPC(SyloMap* map, int type, float x, float y, float z);

    void collidedWith(GameObject* /*other*/) override {}
    void update(int ms) override;
    virtual void stateTransition(NPCState s) = 0;

    // The player, getting up from prone, strikes this runner behind it.
    virtual void meleedFromPlayerJumpingFromProne() {}

    // One turning step toward the target facing.
    void updateFacing(int ms);
    // Aims the target facing at the player.
    void updateFacePlayer(int ms);
    // Starts the animation with the flags and gives its blend channel full weight.
    void startBlendedAnim(int animation, int channel, int flags);
    void startBlendedAnim(BlendedClip clip, int flags) {
        startBlendedAnim(clip.clip, clip.channel, flags);
    }

    float getFacing() const { return m_facing; }
    float getTargetFacing() const { return m_targetFacing; }
    void setFacing(float facing) { m_facing = facing; }
    void setTargetFacing(float facing) { m_targetFacing = facing; }
    float getTurnSpeed() const { return m_turnSpeed; }
    void setTurnSpeed(float speed) { m_turnSpeed = speed; }

    // The angle that looks along the horizontal offset (dx, dz), in [0, 2pi].
    static float angleToward(float dx, float dz);
    // Wrapped once into [0, 2pi].
    static float wrapAngle(float a);

    // The player this runner reacts to: the one player of a single screen, else the nearest
    // of the screens' players (never null while the scene has a player).
    GameObjectPlayer* findPlayer() const;

protected:
    // The flags the runners start their clips with: looping, or once from the clip's start.
    static constexpr int LOOP = AnimPlayer3D::LOOP;
    static constexpr int ONCE = AnimPlayer3D::RESTART;

    float m_facing = 0.0f;
    float m_targetFacing = 0.0f;
    float m_turnSpeed;
};
