// A game object's scene node with its world box, culled per play screen: the node is drawn on a
// screen only when its owner wants it visible and its box lies in that screen's view. The
// owner keeps the box current; the level map runs the culling before each screen draws.
#pragma once

#include "game/world/MathOrthoBox.h"
#include "microedition/ReferenceCounted.h"

class MathFrustum;

namespace m3g {
class Node;
}

class GameObjectCulledGraphic : public midp::ReferenceCounted {
public:
    // Holds the node; visible as the node's rendering flag is now.
    GameObjectCulledGraphic(m3g::Node* node, MathOrthoBox const& bounds);
    // Detaches the node from its parent, then lets it go.
    ~GameObjectCulledGraphic() override;

    MathOrthoBox& getBounds() { return m_bounds; }
    m3g::Node* getNode() const { return m_node; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    // Draws the node on this screen exactly when it is visible and its box is not wholly
    // outside the frustum; records on which screens it was seen.
    void calcCull(int screen, MathFrustum const& frustum);
    // The owner's own screen: seen there, drawn when visible.
    void forceNoCull(int screen);
    // No screen saw the node at the last pass.
    bool isFullyCulled() const { return m_seenMask == 0; }

private:
    // Never culled yet: every screen counts as having seen it.
    static constexpr int NEVER_CULLED = 0x00FFFFFF;

    midp::ReferenceCountedPointer<m3g::Node> m_node;
    MathOrthoBox m_bounds;
    int m_seenMask = NEVER_CULLED;
    bool m_visible;
};
