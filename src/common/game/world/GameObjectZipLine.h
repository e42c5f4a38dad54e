// A zip-line cable between two points of the level, drawn as one red line. The player grabs
// it from above and rides it from the higher end down (the cable line runs that way); it
// stops endOffset short of the lower end.
#pragma once

#include "game/world/GameObject.h"

class MapPalette;

class GameObjectZipLine : public GameObject {
public:
    static constexpr int TYPE = 17;
    static constexpr int CABLE_COLOUR = static_cast<int>(0xFFAA0000);

    // The level loader's form; the palette is not used.
    GameObjectZipLine(SyloMap* map, MapPalette& /*palette*/, float x0, float y0, float x1, float y1,
                      float endOffset)
        : GameObjectZipLine(map, x0, y0, x1, y1, endOffset) {}
    GameObjectZipLine(SyloMap* map, float x0, float y0, float x1, float y1, float endOffset);
    ~GameObjectZipLine() override;

    // From the higher end to the lower end (for equal heights, from the second end).
    MathLine const& getZipLineLine() const { return m_cableLine; }
    float getEndOffset() const { return m_endOffset; }
    // The drawn cable, hung in the scene's world (not the object node).
    m3g::Node* getCableNode() const;

private:
    MathLine m_cableLine;
    float m_endOffset;
    midp::ReferenceCountedPointer<m3g::Node> m_cable;
};
