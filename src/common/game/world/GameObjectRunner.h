// The animated human body shared by every runner of a level: the player's runner, the
// computer-driven runners and the ghost. It holds the skinned model, its facing, an animation
// blender over the model's channels, and the current visual: one entry of the runner data
// table saying which animation plays and how the channels are weighted. Solo visuals play one
// channel; origin visuals move the runner by the root motion of an origin node (for runners
// that have one); three-channel blends slide between three channels by one value. The tables
// come from "runner_data.bin", read once into GameObjectRunnerData, which the engine owns.
#pragma once

#include "game/world/GameObject.h"
#include "game/world/RunnerTables.h"
#include "microedition/JArray.h"

#include <cstdint>

class AnimationBlender;

struct GameObjectData_SoloVisual {
    int animId = 0;
    int channel = 0;
    int animFlags = 0;   // 4 loops, 16 restarts
    int blendFlags = 0;  // 4 takes the channel weight at once, 0 fades
};

struct GameObjectData_OriginAnimVisual {
    int animId = 0;
    int channel = 0;
    int originAnimId = 0;
    // Root-motion positions where the runner's shape would meet the level are refused.
    bool checkCollision = false;
    // The runner falls under gravity while the animation plays.
    bool useGravity = false;
    // The nominal rise; 0 means the rise measured from the animation.
    float rise = 0.0f;
    int blendFlags = 0;
};

struct GameObjectData_3ChannelBlendVisual {
    int animId = 0;
    int channelNegative = 0;  // full weight at -1
    int channelCentre = 0;    // at 0
    int channelPositive = 0;  // at +1
};

// The visual tables of "runner_data.bin".
class GameObjectRunnerData {
public:
    GameObjectRunnerData() = default;
    virtual ~GameObjectRunnerData() = default;

    // Reads the file unless the solo table already holds visuals; a missing or damaged file
    // leaves the tables empty (and is tried again on the next call).
    void loadData();
    // The reader itself: false, and empty tables, when the stream ends early or a record's
    // table index lies outside its table.
    bool loadData(midp::DataInputStream& in);

    // Null for an index outside the table.
    GameObjectData_SoloVisual const* getSoloAnim(int i) const;
    GameObjectData_OriginAnimVisual const* getOriginAnim(int i) const;
    GameObjectData_3ChannelBlendVisual const* get3ChannelBlendAnim(int i) const;
    int getSoloCount() const { return m_solo.length; }
    int getOriginCount() const { return m_origin.length; }
    int get3ChannelBlendCount() const { return m_blend.length; }

private:
    midp::array<GameObjectData_SoloVisual> m_solo;
    midp::array<GameObjectData_OriginAnimVisual> m_origin;
    midp::array<GameObjectData_3ChannelBlendVisual> m_blend;
};

class GameObjectRunner : public GameObject {
public:
    // +1 faces along +x, -1 along -x.
    enum FacingDir { FACING_LEFT = -1, FACING_RIGHT = 1 };
    // Visual kinds.
    static constexpr int VISUAL_SOLO = 0;
    static constexpr int VISUAL_ORIGIN = 1;
    static constexpr int VISUAL_3WAY_BLEND = 2;
    // The constant tables of "runner_data.bin".
    static constexpr auto& RESOURCE_ARRAY = runnerdata::RESOURCE_ARRAY;
    static constexpr auto& ANIM_FLAG_ARRAY = runnerdata::ANIM_FLAG_ARRAY;

    // At a position, facing +x, falling under gravity; no visual yet (index -1).
    GameObjectRunner(SyloMap* map, int type, float x, float y, float z);
    // Without a position or gravity, at solo visual 0 (the ghost).
    GameObjectRunner(SyloMap* map, int type);
    // Lets the origin player go and takes the culled graphic out of the map's culling.
    ~GameObjectRunner() override;

    // index * 8 + kind * 2 + (1 when facing +x): a visual and facing in one integer.
    static int hashVisual(int kind, int index, int facing) {
        return index * 8 + kind * 2 + (facing > 0 ? facing : 0);
    }

    // Builds the body: a new group as the object node in the game scene's world, the model
    // (model id, game cache) in it, a clock-only animation player, a blender of the blend set
    // on the object node, then solo visual 0.
    void setVisualAssets(int modelId, int blendSet);

    void updateAnimation(int ms) override;
    virtual void setVisual(int kind, int index);
    virtual void setOffsetVisual(int index, float rise);
    // Called every frame once the current visual's animation has finished.
    virtual void animationStopped() {}

    // A visual code: kind and index, then the facing from bit 0.
    void setVisual(int code);
    int getVisual() const { return hashVisual(m_visualType, m_visualIndex, m_facingDir); }
    int getVisualType() const { return m_visualType; }
    int getVisualIndex() const { return m_visualIndex; }
    bool isInOriginAnimation() const { return m_visualType == VISUAL_ORIGIN; }

    // The three channels of the current blend visual take -v, 1 - |v| and v, each fading
    // through its channel filter.
    void set3WayAnimationBlendWeights(float value);
    float get3WayAnimationBlendWeights() const { return m_blendWeight; }

    FacingDir getFacingDir() const { return m_facingDir; }
    // Turns the model a quarter turn about y toward the facing.
    void setFacingDir(FacingDir d);
    void reverseFacingDir() {
        setFacingDir(m_facingDir == FACING_RIGHT ? FACING_LEFT : FACING_RIGHT);
    }

    // The duration of the visual's animation; -1 for another kind or a visual not in the table.
    int getVisualDuration(int kind, int index) const;
    // Root motion of an origin visual, measured on the origin player (which is left where the
    // measurement stopped): the offset at its start, over its whole length, and the rise it is
    // played with by default.
    void calculateOffsetAnimationStartOffset(int index, MathVector& out);
    void calculateOffsetAnimationOverallOffset(int index, MathVector& out);
    float getOriginAnimationYOffset(int index);
    // The root-motion step of the current origin visual (the player's movement calls it).
    void updateMovementOriginAnimation(int facing, int ms);
    MathVector getPreOriginAnimPosNoOffset() const { return m_preOriginAnimPos; }
    // The main player's time over its duration.
    float calcAnimProgress() const;

    m3g::Node* getModelNode() const { return m_modelNode; }
    AnimationBlender* getBlender() const { return m_blender; }
    m3g::Node* getOriginNode() const { return m_originNode; }
    AnimPlayer3D* getOriginAnimPlayer() const { return m_originAnimPlayer; }

protected:
    // The origin node's translation.
    MathVector originTranslation() const;
    // Moves to p unless the visual checks collision and the shape at p meets the level.
    void moveToRootMotion(MathVector const& p, bool checkCollision);

    midp::ReferenceCountedPointer<m3g::Node> m_modelNode;
    midp::ReferenceCountedPointer<AnimationBlender> m_blender;
    midp::ReferenceCountedPointer<m3g::Node> m_originNode;
    midp::ReferenceCountedPointer<AnimPlayer3D> m_originAnimPlayer;
    float m_originStartY = 0.0f;
    float m_originYScale = 0.0f;
    float m_originRise = 0.0f;
    int m_visualType = 0;
    int m_visualIndex = -1;
    float m_blendWeight = 0.0f;
    MathVector m_preOriginAnimPos;
    MathVector m_originBase;
    FacingDir m_facingDir = FACING_RIGHT;
};
