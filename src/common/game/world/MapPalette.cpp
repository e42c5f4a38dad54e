/*
 * Loads a level's scene tree, skins it and hands out its nodes by user id. The reference that
 * comes with the loaded root is held in m_root and dropped by the destructor; while m_root is
 * null, both lookups answer null.
 */
#include "game/world/MapPalette.h"

#include "game/LevelData.h"
#include "game/world/LevelServices.h"
#include "generic/M3GAssets.h"
#include "generic/ResourceManager.h"
#include "microedition/m3g/Node.h"

namespace {

// The cache level of assets a level's palette holds.
constexpr int PALETTE_CACHE_MASK = 8;

}  // namespace

MapPalette::MapPalette(LevelServices const& services, int resourceId, ModelSet const* modelSet) {
    if (!services.resources)
        return;
    m3g::Object3D* root = services.resources->loadM3GNode(resourceId);
    m_root = m3g::m3g_cast<m3g::Node>(root);
    if (!m_root) {
        // A root that is not a node never reaches m_root, so the destructor could not release it;
        // it has to be let go here.
        midp::DECREF(root);
        return;
    }
    M3GAssets* assets = services.assets;
    if (assets && modelSet) {
        if (M3GAssets_AppGroup* group =
                assets->loadTextureGroup(modelSet->getModelId(0), PALETTE_CACHE_MASK))
            M3GAssets::applyAppearanceGroup(m_root, *group);
    }
    M3GAssets::commit(m_root);
}

MapPalette::~MapPalette() {
    midp::DECREF(m_root);
}

// An object found under that id that is not a node also gives null, through the cast.
m3g::Node* MapPalette::getNode(int userId) const {
    return m_root ? m3g::m3g_cast<m3g::Node>(m_root->find(userId)) : nullptr;
}

m3g::Node* MapPalette::createUniqueNode(int userId) const {
    m3g::Node* node = getNode(userId);
    return node ? m3g::m3g_cast<m3g::Node>(node->duplicate()) : nullptr;
}
