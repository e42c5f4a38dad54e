// The level's visible scenery: palette nodes placed by the level map file into layers of
// columns of sections. Before each play screen draws, columns outside the view's sides are
// switched off with one plane test (the plane that rejected them last goes first), and inside
// the visible columns sections outside the frustum likewise; marked scenery nodes are tinted
// red as a lone runner approaches them from the marked side. Built once by the loader,
// embedded in the level map, frame thread only.
#pragma once

#include "game/world/MathOrthoBox.h"
#include "microedition/JArray.h"
#include "microedition/ReferenceCounted.h"

class GameObjectPlayer;
class MapPalette;
class MathFrustum;

namespace m3g {
class Group;
class Node;
}  // namespace m3g

namespace midp {
class DataInputStream;
}

// A scenery node that turns red as the runner comes near it from the marked side.
class ChunkPathHighlight : public midp::ReferenceCounted {
public:
    // Which runner is warned: one facing -x, one facing +x, or either.
    enum Type { TYPE_FACING_NEG_X = 1, TYPE_FACING_POS_X = 2, TYPE_EITHER = 3 };

    // Reads the type byte and the rectangle (min x, min y, max x, max y) for the node.
    ChunkPathHighlight(midp::DataInputStream& in, m3g::Node* node);
    ~ChunkPathHighlight() override;

    int getType() const { return m_type; }
    MathOrthoBox const& getBounds() const { return m_bounds; }
    m3g::Node* getNode() const { return m_node; }
    // 255 untinted, 0 fully red: the green and blue of the node's colour.
    int getIntensity() const { return m_intensity; }
    int getTargetIntensity() const { return m_targetIntensity; }

    // Aims the tint at the runner's distance and moves it at most 500 steps a second (at
    // least one per call); the node's colour is written only when the intensity changes.
    void updateIntensity(float seconds, MathVector const& playerPosition, int facing);

private:
    int m_type = 0;
    MathOrthoBox m_bounds;
    m3g::Node* m_node;
    int m_intensity = 255;
    int m_targetIntensity = 255;
};

// One section of a column: its node, or a group of its nodes, culled as a whole.
class ChunkSection : public midp::ReferenceCounted {
public:
    ChunkSection() = default;
    ~ChunkSection() override;
    ChunkSection(ChunkSection const&) = delete;
    ChunkSection& operator=(ChunkSection const&) = delete;

    // Reads the section from the stream; false when it breaks the format (bad counts, a
    // palette node that does not exist, highlight counts that disagree).
    bool load(midp::DataInputStream& in, MapPalette& palette);

    m3g::Node* getSectionNode() const { return m_sectionNode; }
    MathOrthoBox const& getBounds() const { return m_bounds; }
    unsigned int& getCoherencyIndex() { return m_coherencyIndex; }
    int getNodeCount() const { return m_nodeCount; }
    // The section node when it holds one node (i ignored), else its child i (null outside).
    m3g::Node* getChunkNode(int i) const;
    // Entry i of the highlights in reading order; null outside them.
    ChunkPathHighlight* getPathHighlightChunk(int i) const;
    int getPathHighlightCount() const { return m_pathHighlights.length; }

    // Shows the section and, with a lone player, moves its highlights.
    void updatePathHighlight(float seconds, GameObjectPlayer* player);

private:
    MathOrthoBox m_bounds;
    int m_nodeCount = 0;
    m3g::Node* m_sectionNode = nullptr;
    midp::array<ChunkPathHighlight*> m_pathHighlights;
    unsigned int m_coherencyIndex = static_cast<unsigned int>(-1);
};

// A column of sections, switched off as a whole when it lies beside the view.
class ChunkColumn : public midp::ReferenceCounted {
public:
    ChunkColumn() = default;
    ~ChunkColumn() override;
    ChunkColumn(ChunkColumn const&) = delete;
    ChunkColumn& operator=(ChunkColumn const&) = delete;

    bool load(midp::DataInputStream& in, MapPalette& palette);

    ChunkSection* getSection(int i) const;
    int getSectionCount() const { return m_sections.length; }
    m3g::Group* getColumnGroup() const { return m_columnGroup; }
    MathOrthoBox const& getBounds() const { return m_bounds; }
    unsigned int& getCoherencyIndex() { return m_coherencyIndex; }

    // The column is in view: shows it and culls its sections.
    void update(float seconds, MathFrustum const& frustum, GameObjectPlayer* player);

private:
    MathOrthoBox m_bounds;
    midp::array<ChunkSection*> m_sections;
    m3g::Group* m_columnGroup = nullptr;
    int m_sectionCount = 0;
    unsigned int m_coherencyIndex = static_cast<unsigned int>(-1);
};

class ChunkLayer : public midp::ReferenceCounted {
public:
    ChunkLayer() = default;
    ~ChunkLayer() override;
    ChunkLayer(ChunkLayer const&) = delete;
    ChunkLayer& operator=(ChunkLayer const&) = delete;

    // Reads the columns and hangs each column's group below root.
    bool load(midp::DataInputStream& in, MapPalette& palette, m3g::Group* root);

    ChunkColumn* getColumn(int i) const;
    int getColumnCount() const { return m_columns.length; }

    // The columns outside the frustum are hidden; the others follow the player (null: none).
    void updateViewCulling(float seconds, MathFrustum const& frustum, GameObjectPlayer* player);

private:
    midp::array<ChunkColumn*> m_columns;
    int m_columnCount = 0;
};

class ChunkManager {
public:
    ChunkManager() = default;
    ~ChunkManager();
    ChunkManager(ChunkManager const&) = delete;
    ChunkManager& operator=(ChunkManager const&) = delete;

    // Reads the chunk section and hangs the scenery below root. False when the section
    // breaks the format; the manager then holds no layers (what was hung below root stays
    // there for the caller to drop with root).
    bool load(midp::DataInputStream& in, MapPalette& palette, m3g::Group* root);
    // Lets go of every layer.
    void clear();

    // Reads a graphics reference (layer, column, section, node). The node it names, or null
    // when any index lies outside the scenery; the section's path-highlight entry of the same
    // index goes to pathHighlight when asked for (null when there is none).
    m3g::Node* getGraphicsReference(midp::DataInputStream& in,
                                    ChunkPathHighlight** pathHighlight) const;

    ChunkLayer* getLayer(int i) const;
    int getLayerCount() const { return m_layers.length; }

    // The frame time, kept for the culling passes of this frame's play screens.
    void update(float seconds) { m_lastUpdateTime = seconds; }
    // Culls the scenery for one view; the single player (null: none) lights the paths.
    void cullView(MathFrustum const& frustum, GameObjectPlayer* player);

private:
    float m_lastUpdateTime = 0.0f;
    midp::array<ChunkLayer*> m_layers;
};
