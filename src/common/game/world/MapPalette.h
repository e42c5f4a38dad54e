// A level's palette while the level loads: the palette scene file whose nodes carry numeric
// user ids, skinned with the level's textures. The level map file places its nodes by user id
// (the palette's own node, or a copy), and collectables take their models from it. Nodes taken
// keep their own references, so the palette may go once loading ends.
#pragma once

class ModelSet;
struct LevelServices;

namespace m3g {
class Node;
}

class MapPalette {
public:
    // User ids the game looks for in every palette.
    static constexpr int SKY_DOME_USER_ID = 150;

    // Loads the scene file of the resource through the services' resource manager, gives its
    // meshes the model set's texture group (when the asset registry has it) and commits them.
    // A file that is missing or whose first object is not a node, or no resource manager,
    // leaves the palette empty.
    MapPalette(LevelServices const& services, int resourceId, ModelSet const* modelSet);
    ~MapPalette();
    MapPalette(MapPalette const&) = delete;
    MapPalette& operator=(MapPalette const&) = delete;

    bool isLoaded() const { return m_root != nullptr; }
    m3g::Node* getRoot() const { return m_root; }
    // The palette's own node with that user id (placing it moves that very node), or null.
    m3g::Node* getNode(int userId) const;
    // A new copy (count 0) of that node, or null when there is none.
    m3g::Node* createUniqueNode(int userId) const;

private:
    m3g::Node* m_root = nullptr;
};
