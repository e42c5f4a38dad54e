/*
 * Decides for one screen at a time whether a node is drawn. The node has a single rendering flag,
 * which each pass overwrites, so a screen must draw before the next screen's pass.
 */
#include "game/world/GameObjectCulledGraphic.h"

#include "game/world/MathFrustum.h"
#include "generic/M3GAssets.h"
#include "microedition/m3g/Node.h"

namespace {

// One bit per play screen in the seen mask.
int screenBit(int screen) {
    // An index outside 0 to 23 gives 0, which leaves the mask unchanged.
    return screen >= 0 && screen < 24 ? 1 << screen : 0;
}

}  // namespace

GameObjectCulledGraphic::GameObjectCulledGraphic(m3g::Node* node, MathOrthoBox const& bounds)
    : m_node(node), m_bounds(bounds), m_visible(node && node->isRenderingEnabled()) {}

GameObjectCulledGraphic::~GameObjectCulledGraphic() {
    M3GAssets::orphanNode(m_node);
}

void GameObjectCulledGraphic::calcCull(int screen, MathFrustum const& frustum) {
    // Otherwise the bits of screens never tested would stay set and isFullyCulled could not become
    // true.
    if (m_seenMask == NEVER_CULLED)
        m_seenMask = 0;
    int const r = frustum.intersectAABB(m_bounds.min, m_bounds.max);
    if (m_node)
        m_node->setRenderingEnable(m_visible && r != -1);
    if (r == -1)
        m_seenMask &= ~screenBit(screen);
    else
        m_seenMask |= screenBit(screen);
}

void GameObjectCulledGraphic::forceNoCull(int screen) {
    m_seenMask |= screenBit(screen);
    if (m_node)
        m_node->setRenderingEnable(m_visible);
}
