// The game's 2D layer: every flat screen element (window frames, buttons, ribbons, logos,
// fades, heads-up plates) is a quad of "quads.bin", built on demand as a node of the manager's
// own scene graph (a world seen through a parallel camera in landscape pixels). The game
// loads and frees groups of quads, moves, sizes, tints, shows and hides them by index, asks
// where they lie, plays their keyframe animations (AnimPlayerQuad) and draws the world, or
// the part a scope mask selects, over the current frame. The application engine holds one, over
// its resource manager (the images) and asset registry (the flat quads' compositing mode).
//
// Indices outside the tables are ignored by setters and give 0, false or null from queries.
// Loading threads build quads while the frame thread draws: every change of the world's
// children, every node update and every render runs under the quad lock.
#pragma once

#include "microedition/InputStream.h"
#include "microedition/ReferenceCounted.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/TriangleStripArray.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/World.h"
#include "support/AnimPlayerQuad.h"
#include "support/DrawnLayout.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class M3GAssets;
class ResourceManager;

namespace midp {
class DataInputStream;
class Graphics;
}  // namespace midp

// An image the textures show; loaded on first use, released when its last texture goes.
struct QuadImage {
    midp::ReferenceCountedPointer<m3g::Image2D> image;
    int32_t resourceId = -1;
    int32_t useCount = 0;
    float invSize = 0;  // 1 / size; 0 until first loaded
    int32_t size = -1;  // the larger side
    int32_t scaleX = -1;
    int32_t scaleY = -1;
};

// A rectangle of an image with its blend mode; made on first use, shared by its quads.
struct QuadTexture {
    midp::ReferenceCountedPointer<m3g::Texture2D> texture;
    midp::ReferenceCountedPointer<m3g::VertexArray> texCoords;
    int32_t image = 0;
    int32_t useCount = 0;
    int32_t compositingMode = 0;
    int32_t filter = m3g::Texture2D::FILTER_LINEAR;
    // Source rectangle in image pixels, v from the top; 0 takes the whole side, a negative
    // size mirrors.
    int32_t u = 0;
    int32_t v = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct QuadGroup {
    midp::ReferenceCountedPointer<m3g::Group> node;  // while loaded
    int32_t parent = -1;                             // -1: the world
    bool visible = true;
    int32_t firstChild = 0;
    int32_t childCount = 0;
    int32_t firstMesh = 0;
    int32_t meshCount = 0;
    // Last setGroupPosition: x in pixels, y as the world value (the negated screen y).
    int32_t x = 0;
    int32_t y = 0;
};

// One quad. Sizes, offsets, alpha and rotation are 16.16 fixed point.
struct QuadMesh {
    midp::ReferenceCountedPointer<m3g::Mesh> node;  // while loaded
    midp::ReferenceCountedPointer<m3g::VertexBuffer> vertexBuffer;
    int32_t group = 0;
    int32_t texture = 0;  // -1: flat-coloured
    QuadTexture* textureRecord = nullptr;
    int32_t scope = -1;
    int32_t layer = 0;
    uint32_t colour = 0xFFFFFFFF;
    float x = 0;  // screen centre
    float y = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t alpha = 0x10000;
    int32_t rotation = 0;  // degrees
    bool visible = true;
    bool dirty = false;

    // Shows or hides the loaded quad (nothing while it is not loaded).
    void setVisible(bool shown) {
        if (node)
            node->setRenderingEnable(shown);
    }
};

class QuadManager {
public:
    // Over the resource manager its images load from and the asset registry (neither owned;
    // null: no images load, and flat quads blend like textured ones).
    explicit QuadManager(ResourceManager* resources = nullptr, M3GAssets* assets = nullptr);
    ~QuadManager();
    QuadManager(QuadManager const&) = delete;
    QuadManager& operator=(QuadManager const&) = delete;

    // Reads the whole file (replacing earlier tables and freeing their quads); W and H are
    // the layout size the anchors measure from. A file whose counts or indices do not hold
    // loads as empty. Closes the stream; null loads as empty.
    void loadQuadData(midp::InputStream* in, int W, int H);
    // Builds the group (with any missing ancestors), its quads and its child groups.
    void loadQuads(int group);
    // Removes the group, its quads and its child groups from the world.
    void freeQuads(int group);
    void loadGroup(QuadGroup& group);
    void loadMesh(int quad);
    void freeMesh(int quad);
    void ensureTextureLoaded(QuadTexture& texture);
    void freeTexture(int texture);
    // A foreign node (a pickup effect's 3D node) directly under the world.
    void addRawChild(m3g::Node* node);
    void removeRawChild(m3g::Node* node);

    // Changes; each rebuilds the loaded quad's node.
    void setMeshPosition(int quad, float x, float y, int anchor);
    void setMeshBounds(int quad, float x, float y, float width, float height, int anchor);
    void setMeshAlpha(int quad, float alpha);
    void setMeshRotation(int quad, float degrees);
    void setMeshColor(int quad, unsigned argb);
    void setMeshVisible(int quad, bool visible);
    void setGroupVisible(int group, bool visible);
    void setGroupPosition(int group, float x, float y);
    void updateMesh(QuadMesh* mesh);

    // Queries, in screen pixels with the groups' positions included.
    m3g::World* getWorld() const { return m_world; }
    QuadTexture* getTexture(int texture);
    QuadMesh* getMesh(int quad);
    QuadGroup* getGroup(int group);
    bool getMeshVisible(int quad) const;
    int getMeshX(int quad) const;
    int getMeshY(int quad) const;
    int getMeshRight(int quad) const;
    int getMeshTop(int quad) const;
    int getMeshBottom(int quad) const;
    int getMeshWidth(int quad) const;
    int getMeshHeight(int quad) const;
    void getMeshBounds(int quad, int& x, int& y, int& w, int& h) const;
    bool isPointWithinMesh(int quad, int px, int py, int padX, int padY) const;
    bool isPointWithinMesh(int quad, int px, int py) const {
        return isPointWithinMesh(quad, px, py, 0, 0);
    }
    int getGroupCount() const { return static_cast<int>(m_groups.size()); }
    int getMeshCount() const { return static_cast<int>(m_meshes.size()); }
    int getTextureCount() const { return static_cast<int>(m_textures.size()); }
    int getAnimCount() const { return static_cast<int>(m_animPlayers.size()); }

    // Animations, forwarded to player i.
    void playAnim(int i, int flags);
    void playAnimReverse(int i, int flags);
    void playAnimAcross(int i, int flags, int from, int to);
    void playAnimTo(int i, int key);
    void setAnimFrame(int i, int key);
    void setAnimTime(int i, int ms);
    void updateAnim(int i, int ms);
    AnimPlayerQuad* getAnimPlayer(int i);
    bool isAnimating(int i) const;
    int getAnimCurrentFrameIndex(int i) const;

    // Drawing: with a target already bound, or binding the engine's 3D context to a 2D
    // target for the call. Without a scope, scope 1.
    void render(m3g::Graphics3D* g3d, int scope);
    void render(m3g::Graphics3D* g3d) { render(g3d, 1); }
    void render(midp::Graphics* g, int scope);
    void render(midp::Graphics* g) { render(g, 1); }
    // A part of the display: the camera maps width x height pixels turned `rotation`
    // quarters (x and y are not used). clearViewport restores the whole landscape layout.
    void setViewport(int x, int y, int width, int height, int rotation);
    void clearViewport();

    void threadLock();
    void threadUnlock();

private:
    // The quads a render of the scope drew, to the layout listener (support/DrawnLayout.h).
    void reportDrawn(layout::Listener& listener, int scope) const;
    bool readQuadData(midp::DataInputStream& in, int W, int H);
    bool checkTables() const;
    void clearTables();
    QuadMesh const* meshAt(int quad) const;
    AnimPlayerQuad* playerAt(int i) const;
    // The quad's record with the sums of its groups' positions (x and screen y) up to the
    // world; null (and sums of 0) for an index outside the table.
    QuadMesh const* placedMesh(int quad, int64_t& sumX, int64_t& sumY) const;
    m3g::CompositingMode* flatCompositingMode() const;

    std::atomic<int32_t> m_quadLock{0};
    midp::ReferenceCountedPointer<m3g::World> m_world;
    midp::ReferenceCountedPointer<m3g::Camera> m_camera;
    ResourceManager* m_resources;
    M3GAssets* m_assets;
    std::vector<midp::ReferenceCountedPointer<m3g::CompositingMode>> m_compositingModes;
    std::vector<QuadImage> m_images;
    std::vector<QuadTexture> m_textures;
    std::vector<QuadGroup> m_groups;
    std::vector<QuadMesh> m_meshes;
    std::vector<std::unique_ptr<AnimPlayerQuad>> m_animPlayers;
    midp::ReferenceCountedPointer<m3g::PolygonMode> m_polygonMode;
    midp::ReferenceCountedPointer<m3g::VertexArray> m_positions;
    midp::ReferenceCountedPointer<m3g::TriangleStripArray> m_strip;
    // The layout the file was read for, which clearViewport restores.
    int m_layoutWidth = 1024;
    int m_layoutHeight = 768;
};
