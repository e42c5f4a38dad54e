/*
 * Reads groups, quads, textures, images and keyframe animations from a stream into plain tables,
 * and draws them as a 2D layer through an M3G world with a parallel camera. Scene nodes come
 * later: loadQuads builds them for a group and its descendants, sharing textures and images by use
 * count, and freeQuads takes them away again. Setters for a quad's place, size, rotation and alpha
 * write its record, and updateMesh copies that to the node if there is one, so a quad can be
 * changed before it is loaded. Records count y downwards, nodes upwards, hence the negations. A
 * spin lock keeps render apart from attaching, detaching and placing quad nodes.
 */
#include "support/QuadManager.h"

#include "generic/Anchors.h"
#include "generic/M3GAssets.h"
#include "generic/ResourceManager.h"
#include "microedition/DataInputStream.h"
#include "microedition/Graphics.h"
#include "microedition/Thread.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "support/DrawnLayout.h"
#include "support/QuadTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The registry's compositing mode for flat-coloured quads.
constexpr int FLAT_COMPOSITING_MODE = 5;

// float -> int truncated toward zero, saturating instead of overflowing.
int32_t truncate(double value) {
    // std::clamp would pass a NaN straight through, and converting that to an integer is
    // undefined.
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(
        std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                   static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// To 16.16 fixed point: 1.5 becomes 98304, and anything from 32768 up stops at the largest
// int32_t.
int32_t toFixed(double value) {
    return truncate(value * 65536.0);
}

// Narrows the 64-bit position sums of the queries, stopping at the int32_t limits where a plain
// cast would wrap.
int32_t wideToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Holds the quad lock for a scope.
class QuadLock {
public:
    explicit QuadLock(QuadManager& manager) : m_manager(manager) { m_manager.threadLock(); }
    ~QuadLock() { m_manager.threadUnlock(); }
    QuadLock(QuadLock const&) = delete;
    QuadLock& operator=(QuadLock const&) = delete;

private:
    QuadManager& m_manager;
};

}  // namespace

QuadManager::QuadManager(ResourceManager* resources, M3GAssets* assets)
    : m_world(new m3g::World()),
      m_camera(new m3g::Camera()),
      m_resources(resources),
      m_assets(assets) {
    // A parallel view 1024 high with aspect 0.75 is 768 wide; the quarter turn makes it 1024 wide
    // and 768 high. Centred on (512, -384) it spans x from 0 to 1024 and y from 0 down to -768, so
    // the layout's top-left corner lies at the world's origin.
    m_camera->setParallel(1024, 0.75f, -10, 10);
    m_camera->setOrientation(90, 0, 0, 1);
    m_camera->setTranslation(512, -384, 0);
    // M3G renders a world only through a camera that is itself part of that world.
    m_world->addChild(m_camera);
    m_world->setActiveCamera(m_camera);
    // Quads draw over whatever the frame already holds.
    auto* background = new m3g::Background();
    background->setColorClearEnable(false);
    background->setDepthClearEnable(false);
    m_world->setBackground(background);
}

QuadManager::~QuadManager() {
    // The players were set up with pointers to this manager and to its quad records, so they go
    // first, while both still stand.
    m_animPlayers.clear();
    m_compositingModes.clear();
}

// The lock is not recursive: a thread asking again while it holds it would spin forever. That is
// why loadMesh calls updateMesh, which locks for itself, before taking the lock to attach the
// node. The acquire here pairs with the release in threadUnlock, so the new holder sees what the
// last one wrote.
void QuadManager::threadLock() {
    // One atomic test-and-set; a held lock is waited out by giving up the processor.
    while (m_quadLock.exchange(1, std::memory_order_acquire) != 0)
        midp::Thread::yield();
}

void QuadManager::threadUnlock() {
    m_quadLock.store(0, std::memory_order_release);
}

// ---------------------------------------------------------------------------------------------
// The file

void QuadManager::loadQuadData(midp::InputStream* in, int W, int H) {
    // Quads built from the old tables would be left in the world with nothing to free them.
    for (int g = 0; g < getGroupCount(); ++g) {
        // freeQuads takes a whole subtree, so starting from the groups without a parent reaches
        // each loaded node: loadGroup never builds a child's node without those of its ancestors.
        if (m_groups[static_cast<size_t>(g)].parent == -1)
            freeQuads(g);
    }
    // Has to follow the freeing above, which finds the nodes through these tables.
    clearTables();
    m_layoutWidth = W;
    m_layoutHeight = H;
    if (!in) {
        std::fprintf(stderr, "QuadManager: no quad data\n");
    } else {
        midp::ReferenceCountedPointer<midp::DataInputStream> data(new midp::DataInputStream(in));
        // checkTables uses the parents and child ranges as indices without testing them, so it may
        // run only once readQuadData has accepted their bounds.
        bool const read = readQuadData(*data, W, H) && checkTables();
        data->close();
        if (!read) {
            std::fprintf(stderr, "QuadManager: the quad data is damaged; no quads loaded\n");
            // Reading may have stopped in the middle of a section. With empty tables the counts
            // are 0, so later calls with any quad, group or animation number find nothing and
            // return.
            clearTables();
        }
    }
    // The polygon mode, corner positions and strip do not depend on the file, so they are made
    // once and shared by the quads of later loads too.
    if (!m_polygonMode) {
        m_polygonMode = new m3g::PolygonMode();
        m_polygonMode->setCulling(m3g::PolygonMode::CULL_NONE);
    }
    if (!m_positions) {
        // Bottom left, bottom right, top left, top right, the order a four-vertex triangle strip
        // needs. ensureTextureLoaded lists its texture coordinates in the same order, and the two
        // must stay matched.
        static short const CORNERS[12] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
        m_positions = new m3g::VertexArray(4, 3, m3g::VertexArray::SHORT);
        m_positions->set(0, 4, CORNERS);
    }
    if (!m_strip) {
        midp::array<int> lengths(1);
        lengths[0] = 4;
        m_strip = new m3g::TriangleStripArray(0, lengths);
    }
}

// Drops the records only; nodes still attached to the world would stay there. Players go before
// the quads they were set up with, and quads before the texture records they point into.
void QuadManager::clearTables() {
    m_animPlayers.clear();
    m_meshes.clear();
    m_groups.clear();
    m_textures.clear();
    m_images.clear();
    m_compositingModes.clear();
}

// Reads the sections in file order; false as soon as the data runs out or a count or index
// falls outside what it names. The cross-checks of the group tree follow in checkTables.
bool QuadManager::readQuadData(midp::DataInputStream& in, int W, int H) {
    // The end of the data also comes back as -1, so the callers' one test for a negative count
    // catches both cases.
    auto count = [&in]() {
        int const n = in.readShort();
        return in.eofExceptionThrown() ? -1 : n;
    };

    int const modeCount = in.readUnsignedByte();
    if (in.eofExceptionThrown() || modeCount > quads::BLEND_MODE_COUNT)
        return false;
    // The file gives only how many of the fixed blend modes to take, from the first on; textures
    // then name one by its index here. With depth testing and writing off, what covers what
    // depends on drawing order, which loadMesh steers through the appearance's layer.
    for (int i = 0; i < modeCount; ++i) {
        auto* mode = new m3g::CompositingMode();
        mode->setAlphaThresholdx(0);
        mode->setDepthTestEnable(false);
        mode->setDepthWriteEnable(false);
        mode->setBlending(quads::BLEND_MODES[i]);
        m_compositingModes.emplace_back(mode);
    }

    int const imageCount = count();
    if (imageCount < 0)
        return false;
    for (int i = 0; i < imageCount; ++i) {
        int const key = in.readShort();
        if (in.eofExceptionThrown() || key < 0 || key >= quads::IMAGE_RESOURCE_COUNT)
            return false;
        // Only the resource number is noted now; ensureTextureLoaded fetches the image when the
        // first quad that needs it is loaded.
        QuadImage image;
        image.resourceId = quads::IMAGE_RESOURCES[key];
        m_images.push_back(image);
    }

    int const textureCount = count();
    if (textureCount < 0)
        return false;
    for (int i = 0; i < textureCount; ++i) {
        QuadTexture texture;
        texture.image = in.readShort();
        texture.compositingMode = in.readShort();
        int const filterKey = in.readShort();
        texture.u = in.readShort();
        texture.v = in.readShort();
        texture.width = in.readShort();
        texture.height = in.readShort();
        // One test after the whole record is enough, since nothing read past the end is used
        // before it. Negative widths and heights are let through on purpose: ensureTextureLoaded
        // reads them as mirrored pictures.
        if (in.eofExceptionThrown() || texture.image < 0 || texture.image >= imageCount ||
            texture.compositingMode < 0 || texture.compositingMode >= modeCount || filterKey < 0 ||
            filterKey >= quads::FILTER_COUNT)
            return false;
        texture.filter = quads::FILTERS[filterKey];
        m_textures.push_back(texture);
    }

    int const groupCount = count();
    if (groupCount < 0)
        return false;
    for (int i = 0; i < groupCount; ++i) {
        QuadGroup group;
        group.parent = in.readShort();
        group.visible = in.readUnsignedByte() != 0;
        group.firstChild = in.readShort();
        group.childCount = in.readShort();
        group.firstMesh = in.readShort();
        group.meshCount = in.readShort();
        // A parent of -1 is the world itself. The quad range can only be tested for its sign here,
        // because the quads come later in the file; checkTables compares it with their number.
        if (in.eofExceptionThrown() || group.parent < -1 || group.parent >= groupCount ||
            group.parent == i || group.firstChild < 0 || group.childCount < 0 ||
            group.firstChild + group.childCount > groupCount || group.firstMesh < 0 ||
            group.meshCount < 0)
            return false;
        m_groups.push_back(group);
    }

    int const quadCount = count();
    if (quadCount < 0)
        return false;
    for (int i = 0; i < quadCount; ++i) {
        QuadMesh mesh;
        mesh.group = in.readShort();
        mesh.texture = in.readShort();
        mesh.scope = in.readShort();
        mesh.layer = in.readShort();
        int const red = in.readUnsignedByte();
        int const green = in.readUnsignedByte();
        int const blue = in.readUnsignedByte();
        int x = in.readShort();
        int y = in.readShort();
        int width = in.readShort();
        int height = in.readShort();
        int const rotation = in.readShort();
        // Alpha is stored in 16.16 already, 65536 being opaque, whereas size and rotation are
        // whole numbers and get shifted below.
        mesh.alpha = in.readInt();
        int const anchor = in.readUnsignedByte();
        mesh.visible = in.readUnsignedByte() != 0;
        // Texture -1 marks a quad drawn in its flat colour.
        if (in.eofExceptionThrown() || mesh.group < 0 || mesh.group >= groupCount ||
            mesh.texture < -1 || mesh.texture >= textureCount)
            return false;
        // The top byte stays at 255 because transparency is carried by mesh.alpha alone, which
        // updateMesh hands to the node.
        mesh.colour = 0xFF000000u + (static_cast<uint32_t>(red) << 16) +
                      (static_cast<uint32_t>(green) << 8) + static_cast<uint32_t>(blue);
        // Negative sizes count back from the layout's far edge: -1 spans all of it.
        if (width < 0)
            width = W + 1 + width;
        // With H at 320, -1 gives 320 and -21 gives 300.
        if (height < 0)
            height = H + 1 + height;
        // The shifts go through uint32_t because shifting a negative int left was undefined before
        // C++20, and a rotation may well be negative.
        mesh.width = static_cast<int32_t>(static_cast<uint32_t>(width) << 16);
        mesh.height = static_cast<int32_t>(static_cast<uint32_t>(height) << 16);
        mesh.rotation = static_cast<int32_t>(static_cast<uint32_t>(rotation) << 16);
        mesh.x = static_cast<float>(x);
        mesh.y = static_cast<float>(y);
        // The anchor picks the part of the layout that x and y are counted from, the left or top
        // edge when neither bit is set. The result is the quad's centre: unlike in
        // setMeshPosition, the quad's own size plays no part in the anchoring.
        if (anchor & ANCHOR_HCENTER)
            mesh.x += static_cast<float>(W / 2);
        else if (anchor & ANCHOR_RIGHT)
            mesh.x += static_cast<float>(W);
        if (anchor & ANCHOR_VCENTER)
            mesh.y += static_cast<float>(H / 2);
        else if (anchor & ANCHOR_BOTTOM)
            mesh.y += static_cast<float>(H);
        // An odd size puts the centre on a half pixel, so the edges fall on whole ones.
        if (width % 2 != 0)
            mesh.x -= 0.5f;
        // A quad 5 high at y 10 gets its centre at 9.5 and so covers 7 to 12.
        if (height % 2 != 0)
            mesh.y -= 0.5f;
        m_meshes.push_back(mesh);
    }
    // These pointers lead into m_textures, which must not grow from here on: a reallocation would
    // leave them dangling.
    for (QuadMesh& mesh : m_meshes) {
        if (mesh.texture >= 0)
            mesh.textureRecord = &m_textures[static_cast<size_t>(mesh.texture)];
    }

    int const animCount = count();
    if (animCount < 0)
        return false;
    for (int i = 0; i < animCount; ++i) {
        int const id = in.readShort();
        int const attributeCount = in.readUnsignedByte();
        if (in.eofExceptionThrown())
            return false;
        auto player = std::make_unique<AnimPlayerQuad>(this, id);
        player->setNumAttributes(attributeCount);
        for (int a = 0; a < attributeCount; ++a) {
            int const quad = in.readShort();
            int const kind = in.readUnsignedByte();
            if (in.eofExceptionThrown() || quad < 0 || quad >= quadCount || kind < 0 ||
                kind >= quads::ATTRIBUTE_KIND_COUNT)
                return false;
            // The player is handed the address of a record in m_meshes, so that table must keep
            // its size for as long as the players exist.
            player->setupAttribute(a, &m_meshes[static_cast<size_t>(quad)], kind);
        }
        int const keyCount = in.readUnsignedByte();
        // An animation needs a key to rest on.
        if (in.eofExceptionThrown() || keyCount == 0)
            return false;
        player->setNumKeyframes(keyCount);
        // Each key is a duration followed by one integer per attribute, in the order the
        // attributes were listed above.
        for (int k = 0; k < keyCount; ++k) {
            int const duration = in.readInt();
            // A negative duration would make a looping animation run away from its keys.
            if (in.eofExceptionThrown() || duration < 0)
                return false;
            player->setKeyframeTime(k, duration);
            for (int a = 0; a < attributeCount; ++a)
                player->setAttribValue(a, k, in.readInt());
            if (in.eofExceptionThrown())
                return false;
        }
        m_animPlayers.push_back(std::move(player));
    }
    return true;
}

// The group tree as loading and freeing walk it: a group's child range holds exactly the
// groups whose parent it is, its quad range only its own quads, and no chain of parents comes
// back on itself.
bool QuadManager::checkTables() const {
    int const groupCount = getGroupCount();
    int const quadCount = getMeshCount();
    for (int g = 0; g < groupCount; ++g) {
        QuadGroup const& group = m_groups[static_cast<size_t>(g)];
        if (group.firstMesh + group.meshCount > quadCount)
            return false;
        for (int c = group.firstChild; c < group.firstChild + group.childCount; ++c) {
            if (m_groups[static_cast<size_t>(c)].parent != g)
                return false;
        }
        for (int q = group.firstMesh; q < group.firstMesh + group.meshCount; ++q) {
            if (m_meshes[static_cast<size_t>(q)].group != g)
                return false;
        }
        // The loop over the children shows that each listed child names g; this shows that g is
        // listed by the parent it names. A group outside its parent's range could be loaded by its
        // own number but would be missed when the parent is freed, leaving its node without a
        // parent record to detach it from.
        if (group.parent >= 0) {
            QuadGroup const& parent = m_groups[static_cast<size_t>(group.parent)];
            if (g < parent.firstChild || g >= parent.firstChild + parent.childCount)
                return false;
        }
    }
    // 0 unseen, 1 on the chain being walked, 2 known to reach the world.
    std::vector<uint8_t> state(static_cast<size_t>(groupCount), 0);
    // Each walk climbs until it reaches the world or a group already seen. Meeting a 2 is fine;
    // meeting a 1 means this same walk has come round. If group 0 names 1 and group 1 names 0, the
    // walk marks both and finds 0 still at 1. A finished chain is turned to 2, so no group is
    // climbed through twice.
    for (int g = 0; g < groupCount; ++g) {
        int at = g;
        while (at != -1 && state[static_cast<size_t>(at)] == 0) {
            state[static_cast<size_t>(at)] = 1;
            at = m_groups[static_cast<size_t>(at)].parent;
        }
        if (at != -1 && state[static_cast<size_t>(at)] == 1)
            return false;
        for (at = g; at != -1 && state[static_cast<size_t>(at)] == 1;
             at = m_groups[static_cast<size_t>(at)].parent)
            state[static_cast<size_t>(at)] = 2;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Loading and freeing

void QuadManager::loadQuads(int group) {
    // Unknown numbers are ignored, which also covers the time after a failed load, when there are
    // no groups at all.
    if (group < 0 || group >= getGroupCount())
        return;
    // Depth first, in file order, with a stack of its own: the file decides how deep it goes.
    std::vector<int> pending{group};
    while (!pending.empty()) {
        int const g = pending.back();
        pending.pop_back();
        QuadGroup& record = m_groups[static_cast<size_t>(g)];
        // A group that already has its node is still walked, because its quads or children may be
        // missing: loading a child on its own builds its ancestors' nodes but not their quads.
        // Quads already loaded are passed over, so a repeated call takes no second use of a
        // texture.
        if (!record.node)
            loadGroup(record);
        for (int q = record.firstMesh; q < record.firstMesh + record.meshCount; ++q) {
            if (!m_meshes[static_cast<size_t>(q)].node)
                loadMesh(q);
        }
        // Pushed last to first, so that the first child is popped first: children 3, 4 and 5 go in
        // as 5, 4, 3.
        for (int c = record.firstChild + record.childCount - 1; c >= record.firstChild; --c)
            pending.push_back(c);
    }
}

// Builds the node of a group and of the ancestors that lack one, without their quads. The climb
// can stop at the first ancestor with a node, since freeQuads takes loaded descendants along with
// a group and so leaves no node below a missing one.
void QuadManager::loadGroup(QuadGroup& group) {
    if (group.node)
        return;
    // Missing ancestors are built first, from the one nearest the world down.
    std::vector<QuadGroup*> chain{&group};
    for (int parent = group.parent;
         parent >= 0 && parent < getGroupCount() && !m_groups[static_cast<size_t>(parent)].node;
         parent = m_groups[static_cast<size_t>(parent)].parent)
        chain.push_back(&m_groups[static_cast<size_t>(parent)]);
    // Going backwards through the chain gives each parent its node before the child below asks for
    // it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        QuadGroup& record = **it;
        midp::ReferenceCountedPointer<m3g::Group> node(new m3g::Group());
        node->setRenderingEnable(record.visible);
        m3g::Group* parent = record.parent >= 0 && record.parent < getGroupCount()
                                 ? m_groups[static_cast<size_t>(record.parent)].node.get()
                                 : m_world.get();
        record.node = node;
        // Held for the attaching alone: until then the new node is not in the world, and render
        // cannot reach it.
        QuadLock lock(*this);
        parent->addChild(node);
    }
}

void QuadManager::loadMesh(int quad) {
    if (quad < 0 || quad >= getMeshCount())
        return;
    QuadMesh& mesh = m_meshes[static_cast<size_t>(quad)];
    if (mesh.node)
        return;
    QuadGroup& group = m_groups[static_cast<size_t>(mesh.group)];
    if (!group.node)
        loadGroup(group);

    midp::ReferenceCountedPointer<m3g::Appearance> appearance(new m3g::Appearance());
    QuadTexture* texture = mesh.texture >= 0 ? mesh.textureRecord : nullptr;
    if (!texture) {
        appearance->setCompositingMode(flatCompositingMode());
    } else {
        appearance->setCompositingMode(
            m_compositingModes[static_cast<size_t>(texture->compositingMode)]);
        ensureTextureLoaded(*texture);
        // Counted even when no image could be loaded, because freeMesh gives back one use for each
        // textured quad it frees, whether or not the texture was there.
        texture->useCount += 1;
        appearance->setTexture(0, texture->texture);
    }
    appearance->setLayer(mesh.layer);
    appearance->setPolygonMode(m_polygonMode);

    auto* vertices = new m3g::VertexBuffer();
    // Kept so that setMeshColor can recolour a loaded quad. Each quad has a vertex buffer of its
    // own for its colour, while the positions inside are shared.
    mesh.vertexBuffer = vertices;
    vertices->setDefaultColor(static_cast<int>(mesh.colour));
    // The factor 0.5 shrinks the corners from -1..1 to a square of side 1 around the origin, so
    // the scale updateMesh sets is directly the quad's size in pixels.
    vertices->setPositions(m_positions, 0.5f, nullptr);
    if (texture && texture->texture) {
        QuadImage const& image = m_images[static_cast<size_t>(texture->image)];
        // The coordinates are whole numbers in units of 1 / size, and this factor brings them to
        // 0..1: with a size of 256, 128 becomes 0.5.
        vertices->setTexCoords(0, texture->texCoords, image.invSize, nullptr);
    }

    midp::ReferenceCountedPointer<m3g::Mesh> node(new m3g::Mesh(vertices, m_strip, appearance));
    node->setScope(mesh.scope);
    node->setRenderingEnable(mesh.visible);
    mesh.node = node;
    // Placed before it joins the group, so a render on another thread never sees it unplaced.
    updateMesh(&mesh);
    QuadLock lock(*this);
    group.node->addChild(node);
}

void QuadManager::ensureTextureLoaded(QuadTexture& texture) {
    // Returning early without a picture leaves texture.texture null, so the next quad that uses
    // this texture tries the load again.
    if (texture.texture)
        return;
    if (texture.image < 0 || texture.image >= static_cast<int>(m_images.size()))
        return;
    QuadImage& image = m_images[static_cast<size_t>(texture.image)];
    if (!image.image) {
        // Without a resource manager there is no bundle to load from (the file's readers run
        // alone).
        if (!m_resources)
            return;
        m3g::Image2D* loaded = m_resources->loadM3GImage2D(image.resourceId);
        // An empty image has no size to measure texture coordinates in.
        if (loaded && (loaded->getWidth() <= 0 || loaded->getHeight() <= 0)) {
            midp::DECREF(loaded);
            loaded = nullptr;
        }
        if (!loaded) {
            std::fprintf(stderr, "QuadManager: no image in resource %d\n", image.resourceId);
            return;
        }
        // The record takes its own reference before the loader's is given back; the other way
        // round, the image could be destroyed in between.
        image.image = loaded;
        midp::DECREF(loaded);
        // Worked out once per image: freeTexture drops the image but leaves these fields, so they
        // still hold when it is loaded again.
        if (image.invSize == 0) {
            int const width = image.image->getWidth();
            int const height = image.image->getHeight();
            image.size = std::max(width, height);
            image.invSize = 1.0f / static_cast<float>(image.size);
            // Both axes are measured in units of the longer side. A 256 by 128 image has size 256,
            // scaleX 1 and scaleY 2, so row 64 becomes 128, which is half the height. The
            // whole-number division is exact for the power-of-two sides that M3G textures need.
            image.scaleX = image.size / width;
            image.scaleY = image.size / height;
        }
    }

    texture.texture = new m3g::Texture2D(image.image);
    // An image counts the textures built on it, not the quads; those are counted by the texture.
    image.useCount += 1;
    texture.texture->setFiltering(m3g::Texture2D::FILTER_NEAREST, texture.filter);

    // In units of 1 / size; t counts up from the image's bottom row.
    int const S = image.size;
    // These defaults stay when the texture's width or height is 0, which therefore means the whole
    // image along that axis.
    int left = 0;
    int right = S;
    if (texture.width > 0) {
        left = texture.u * image.scaleX;
        right = (texture.u + texture.width) * image.scaleX;
    } else if (texture.width < 0) {
        // A negative width mirrors the picture by swapping its sides: with scaleX 1, u 10 and
        // width -20 give left 30 and right 10, covering the same columns as width 20.
        left = (texture.u - texture.width) * image.scaleX;
        right = texture.u * image.scaleX;
    }
    int bottom = 0;
    int top = S;
    if (texture.height > 0) {
        // The file counts v down from the top row, hence the subtraction from S: with S 256 and
        // scaleY 1, v 0 and height 64 give bottom 192 and top 256. A negative height swaps the two
        // in the branch below.
        bottom = S - (texture.v + texture.height) * image.scaleY;
        top = S - texture.v * image.scaleY;
    } else if (texture.height < 0) {
        bottom = S - texture.v * image.scaleY;
        top = S - (texture.v - texture.height) * image.scaleY;
    }
    short const coordinates[8] = {
        static_cast<short>(left),   static_cast<short>(bottom), static_cast<short>(right),
        static_cast<short>(bottom), static_cast<short>(left),   static_cast<short>(top),
        static_cast<short>(right),  static_cast<short>(top),
    };
    texture.texCoords = new m3g::VertexArray(4, 2, m3g::VertexArray::SHORT);
    texture.texCoords->set(0, 4, coordinates);
}

void QuadManager::freeQuads(int group) {
    // A group without a node has no loaded descendants either, so there is nothing below it to
    // look for.
    if (group < 0 || group >= getGroupCount() || !m_groups[static_cast<size_t>(group)].node)
        return;
    // Children before their parent, each group's quads before its node.
    struct Step {
        int group;
        bool childrenDone;
    };
    std::vector<Step> pending{{group, false}};
    while (!pending.empty()) {
        // step refers into pending, and a push_back may move its storage. So the group number is
        // copied and childrenDone set before any child is pushed, and step is not touched
        // afterwards.
        Step& step = pending.back();
        int const g = step.group;
        QuadGroup& record = m_groups[static_cast<size_t>(g)];
        // Each group comes up twice: the first time it only pushes its loaded children, and the
        // second time, when they are gone, it frees its own quads and node.
        if (!step.childrenDone) {
            step.childrenDone = true;
            for (int c = record.firstChild + record.childCount - 1; c >= record.firstChild; --c) {
                if (m_groups[static_cast<size_t>(c)].node)
                    pending.push_back({c, false});
            }
            continue;
        }
        pending.pop_back();
        for (int q = record.firstMesh; q < record.firstMesh + record.meshCount; ++q)
            freeMesh(q);
        m3g::Group* parent = record.parent >= 0
                                 ? m_groups[static_cast<size_t>(record.parent)].node.get()
                                 : m_world.get();
        if (parent) {
            QuadLock lock(*this);
            parent->removeChild(record.node);
        }
        record.node = nullptr;
    }
}

void QuadManager::freeMesh(int quad) {
    if (quad < 0 || quad >= getMeshCount())
        return;
    QuadMesh& mesh = m_meshes[static_cast<size_t>(quad)];
    if (!mesh.node)
        return;
    {
        // Once this scope has detached the node, render can no longer reach it, and the references
        // are dropped without holding the lock.
        QuadLock lock(*this);
        if (m3g::Group* group = m_groups[static_cast<size_t>(mesh.group)].node)
            group->removeChild(mesh.node);
    }
    mesh.node = nullptr;
    mesh.vertexBuffer = nullptr;
    // Reached only for a quad that had a node, so each use taken in loadMesh is given back exactly
    // once.
    if (mesh.texture != -1)
        freeTexture(mesh.texture);
}

void QuadManager::freeTexture(int texture) {
    if (texture < 0 || texture >= getTextureCount())
        return;
    QuadTexture& record = m_textures[static_cast<size_t>(texture)];
    record.useCount -= 1;
    if (record.useCount > 0)
        return;
    record.useCount = 0;
    // A texture whose image never loaded holds no use of it.
    bool const held = record.texture.get() != nullptr;
    record.texture = nullptr;
    record.texCoords = nullptr;
    if (!held)
        return;
    QuadImage& image = m_images[static_cast<size_t>(record.image)];
    // The image itself goes with the last texture built on it; other textures cut from the same
    // image keep it loaded.
    image.useCount -= 1;
    if (image.useCount <= 0) {
        image.useCount = 0;
        image.image = nullptr;
    }
}

// Puts a caller's node straight into the world, outside the tables. loadQuads and freeQuads do not
// touch it, so it stays until removeRawChild. The same camera draws it, so its y must be negative
// to lie inside the layout.
void QuadManager::addRawChild(m3g::Node* node) {
    QuadLock lock(*this);
    m_world->addChild(node);
}

void QuadManager::removeRawChild(m3g::Node* node) {
    QuadLock lock(*this);
    m_world->removeChild(node);
}

m3g::CompositingMode* QuadManager::flatCompositingMode() const {
    m3g::CompositingMode* mode =
        m_assets ? m_assets->getCompositingMode(FLAT_COMPOSITING_MODE) : nullptr;
    if (mode)
        return mode;
    // Without the registry's entry a flat quad would replace the frame and test depth; it
    // blends like a textured quad instead.
    static std::atomic<bool> reported{false};
    // The exchange lets a single thread through, so the message is printed once per process and
    // not for each flat quad.
    if (!reported.exchange(true))
        std::fprintf(stderr, "QuadManager: the asset registry has no compositing mode %d\n",
                     FLAT_COMPOSITING_MODE);
    // Null when the file declared no modes; the appearance then falls back on M3G's default
    // compositing.
    return m_compositingModes.empty() ? nullptr : m_compositingModes[0].get();
}

// ---------------------------------------------------------------------------------------------
// Changing quads

void QuadManager::updateMesh(QuadMesh* mesh) {
    // Without a node the changed record is enough, because loadMesh calls this as soon as it has
    // made one.
    if (!mesh || !mesh->node)
        return;
    {
        QuadLock lock(*this);
        m3g::Mesh* node = mesh->node;
        node->setOrientationx(mesh->rotation, 0, 0, 65536);
        // The offset is in 16.16 and the position in float pixels: x 100 with offsetX 32768 lands
        // at 100.5.
        node->setTranslation(mesh->x + static_cast<float>(mesh->offsetX) / 65536.0f,
                             -(mesh->y + static_cast<float>(mesh->offsetY) / 65536.0f), 0);
        // A quad with no size, or a size turned inside out, draws nothing rather than a
        // mirrored or collapsed picture.
        bool const drawable = mesh->width > 0 && mesh->height > 0;
        // Scope 0 shares no bit with a camera's scope, so M3G leaves the node out. mesh->scope is
        // untouched and comes back with the first positive size. The zero z scale costs nothing,
        // as the corners lie at z 0.
        node->setScalex(drawable ? mesh->width : 65536, drawable ? mesh->height : 65536, 0);
        node->setScope(drawable ? mesh->scope : 0);
        node->setAlphaFactorx(mesh->alpha);
    }
    mesh->dirty = false;
}

// Here the anchor says which part of the quad lies at (x, y), and with no bit set on an axis it is
// the centre. The shift by 17 takes half of a 16.16 size in whole pixels: a width of 40 placed by
// its left edge at 100 gets its centre at 120, while a width of 5 moves it by 2.
void QuadManager::setMeshPosition(int quad, float x, float y, int anchor) {
    QuadMesh* mesh = getMesh(quad);
    if (!mesh)
        return;
    mesh->x = x;
    mesh->y = y;
    if (anchor & ANCHOR_LEFT)
        mesh->x += static_cast<float>(mesh->width >> 17);
    else if (anchor & ANCHOR_RIGHT)
        mesh->x -= static_cast<float>(mesh->width >> 17);
    if (anchor & ANCHOR_TOP)
        mesh->y += static_cast<float>(mesh->height >> 17);
    else if (anchor & ANCHOR_BOTTOM)
        mesh->y -= static_cast<float>(mesh->height >> 17);
    updateMesh(mesh);
}

void QuadManager::setMeshBounds(int quad, float x, float y, float width, float height, int anchor) {
    QuadMesh* mesh = getMesh(quad);
    if (!mesh)
        return;
    // The size has to be in the record first, because setMeshPosition takes half of it for the
    // anchor. That call also brings the node up to date, once for both changes.
    mesh->width = toFixed(width);
    mesh->height = toFixed(height);
    setMeshPosition(quad, x, y, anchor);
}

void QuadManager::setMeshAlpha(int quad, float alpha) {
    if (QuadMesh* mesh = getMesh(quad)) {
        mesh->alpha = toFixed(alpha);
        updateMesh(mesh);
    }
}

void QuadManager::setMeshRotation(int quad, float degrees) {
    if (QuadMesh* mesh = getMesh(quad)) {
        mesh->rotation = toFixed(degrees);
        updateMesh(mesh);
    }
}

void QuadManager::setMeshColor(int quad, unsigned argb) {
    QuadMesh* mesh = getMesh(quad);
    if (!mesh)
        return;
    // The colour is split in two: 0x80FF0000 stores the opaque red 0xFFFF0000 and an alpha of
    // about 0.5. A value with a zero top byte, such as 0x00FF0000, therefore makes the quad fully
    // transparent.
    mesh->colour = argb | 0xFF000000u;
    // A quad not loaded yet has no buffer; loadMesh gives the new one the recorded colour.
    if (mesh->vertexBuffer)
        mesh->vertexBuffer->setDefaultColor(static_cast<int>(mesh->colour));
    mesh->alpha = toFixed(static_cast<float>(argb >> 24) * (1.0f / 255.0f));
    updateMesh(mesh);
}

void QuadManager::setMeshVisible(int quad, bool visible) {
    if (QuadMesh* mesh = getMesh(quad))
        mesh->setVisible(visible);
}

// Acts on the node alone: an unloaded group ignores the call, and loadGroup sets up a new node
// from record.visible, which is not changed here.
void QuadManager::setGroupVisible(int group, bool visible) {
    QuadGroup* record = getGroup(group);
    if (record && record->node)
        record->node->setRenderingEnable(visible);
}

void QuadManager::setGroupPosition(int group, float x, float y) {
    QuadGroup* record = getGroup(group);
    if (!record || !record->node)
        return;
    record->node->setTranslation(x, -y, 0);
    // The record keeps whole pixels for the queries, with y negated as in the node: (10.7, 20.2)
    // is stored as 10 and -20, and placedMesh turns the sign back.
    record->x = truncate(x);
    record->y = truncate(-y);
}

// ---------------------------------------------------------------------------------------------
// Queries

QuadTexture* QuadManager::getTexture(int texture) {
    return texture >= 0 && texture < getTextureCount() ? &m_textures[static_cast<size_t>(texture)]
                                                       : nullptr;
}

// The pointer leads into m_meshes and holds until the next loadQuadData, which empties that table.
QuadMesh* QuadManager::getMesh(int quad) {
    return quad >= 0 && quad < getMeshCount() ? &m_meshes[static_cast<size_t>(quad)] : nullptr;
}

QuadMesh const* QuadManager::meshAt(int quad) const {
    return quad >= 0 && quad < getMeshCount() ? &m_meshes[static_cast<size_t>(quad)] : nullptr;
}

QuadGroup* QuadManager::getGroup(int group) {
    return group >= 0 && group < getGroupCount() ? &m_groups[static_cast<size_t>(group)] : nullptr;
}

// Finds a quad's record and adds up the positions of its group and the groups above it. Their y is
// stored negated, so subtracting it gives screen coordinates. The sums are 64-bit, so deep nesting
// cannot overflow them before wideToInt narrows the result.
QuadMesh const* QuadManager::placedMesh(int quad, int64_t& sumX, int64_t& sumY) const {
    sumX = 0;
    sumY = 0;
    QuadMesh const* mesh = meshAt(quad);
    if (!mesh)
        return nullptr;
    for (int g = mesh->group; g >= 0 && g < getGroupCount();
         g = m_groups[static_cast<size_t>(g)].parent) {
        sumX += m_groups[static_cast<size_t>(g)].x;
        sumY -= m_groups[static_cast<size_t>(g)].y;
    }
    return mesh;
}

namespace {

// trunc(position + ((offset + sign * size / 2) >> 16)): a quad's centre line or one of its
// edges from its record, in pixels (the half is a half of the 16.16 size).
int64_t edge(float position, int32_t offset, int32_t size, int sign) {
    // The shift rounds down, not toward zero. For a size of 5 pixels around position 100, the half
    // is 2.5: sign -1 gives -3 and so 97, sign 1 gives 2 and so 102, and the edges stay 5 apart.
    int64_t const shifted = (static_cast<int64_t>(offset) + sign * (size / 2)) >> 16;
    return truncate(static_cast<double>(position) + static_cast<double>(shifted));
}

}  // namespace

// Looks at the quad's own switch only, so it can be true under a hidden group; reportDrawn checks
// the groups as well. An unloaded quad counts as hidden.
bool QuadManager::getMeshVisible(int quad) const {
    QuadMesh const* mesh = meshAt(quad);
    return mesh && mesh->node && mesh->node->isRenderingEnabled();
}

// The centre, not the left edge, which getMeshBounds gives. An unknown quad yields 0, which is
// also a valid position.
int QuadManager::getMeshX(int quad) const {
    int64_t sumX, sumY;
    QuadMesh const* mesh = placedMesh(quad, sumX, sumY);
    return mesh ? wideToInt(truncate(mesh->x) + (mesh->offsetX >> 16) + sumX) : 0;
}

int QuadManager::getMeshY(int quad) const {
    int64_t sumX, sumY;
    QuadMesh const* mesh = placedMesh(quad, sumX, sumY);
    return mesh ? wideToInt(truncate(mesh->y) + (mesh->offsetY >> 16) + sumY) : 0;
}

int QuadManager::getMeshRight(int quad) const {
    int64_t sumX, sumY;
    QuadMesh const* mesh = placedMesh(quad, sumX, sumY);
    return mesh ? wideToInt(edge(mesh->x, mesh->offsetX, mesh->width, 1) + sumX) : 0;
}

int QuadManager::getMeshTop(int quad) const {
    int64_t sumX, sumY;
    QuadMesh const* mesh = placedMesh(quad, sumX, sumY);
    return mesh ? wideToInt(edge(mesh->y, mesh->offsetY, mesh->height, -1) + sumY) : 0;
}

int QuadManager::getMeshBottom(int quad) const {
    int64_t sumX, sumY;
    QuadMesh const* mesh = placedMesh(quad, sumX, sumY);
    return mesh ? wideToInt(edge(mesh->y, mesh->offsetY, mesh->height, 1) + sumY) : 0;
}

int QuadManager::getMeshWidth(int quad) const {
    QuadMesh const* mesh = meshAt(quad);
    return mesh ? mesh->width >> 16 : 0;
}

int QuadManager::getMeshHeight(int quad) const {
    QuadMesh const* mesh = meshAt(quad);
    return mesh ? mesh->height >> 16 : 0;
}

// Works from the records alone, so a quad can be measured before it has a node. For an unknown
// quad the four results are set to 0, never left as they were.
void QuadManager::getMeshBounds(int quad, int& x, int& y, int& w, int& h) const {
    int64_t sumX, sumY;
    QuadMesh const* mesh = placedMesh(quad, sumX, sumY);
    x = mesh ? wideToInt(edge(mesh->x, mesh->offsetX, mesh->width, -1) + sumX) : 0;
    y = mesh ? wideToInt(edge(mesh->y, mesh->offsetY, mesh->height, -1) + sumY) : 0;
    w = mesh ? mesh->width >> 16 : 0;
    h = mesh ? mesh->height >> 16 : 0;
}

bool QuadManager::isPointWithinMesh(int quad, int px, int py, int padX, int padY) const {
    if (!getMeshVisible(quad))
        return false;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    getMeshBounds(quad, x, y, w, h);
    // Computed in 64 bits, so a large padding cannot wrap round. Both edges count as inside: x 10
    // with width 20 and no padding accepts 10 to 30. A negative padding shrinks the area.
    int64_t const left = static_cast<int64_t>(x) - padX;
    int64_t const right = static_cast<int64_t>(x) + w + padX;
    int64_t const top = static_cast<int64_t>(y) - padY;
    int64_t const bottom = static_cast<int64_t>(y) + h + padY;
    return px >= left && px <= right && py >= top && py <= bottom;
}

// ---------------------------------------------------------------------------------------------
// Animations

AnimPlayerQuad* QuadManager::playerAt(int i) const {
    // The methods below rely on this null for an unknown number: play, set and update calls then
    // do nothing, and the queries answer false or 0.
    return i >= 0 && i < getAnimCount() ? m_animPlayers[static_cast<size_t>(i)].get() : nullptr;
}

AnimPlayerQuad* QuadManager::getAnimPlayer(int i) {
    return playerAt(i);
}

void QuadManager::playAnim(int i, int flags) {
    if (AnimPlayerQuad* player = playerAt(i))
        player->playAnim(flags);
}

void QuadManager::playAnimReverse(int i, int flags) {
    if (AnimPlayerQuad* player = playerAt(i))
        player->playAnimReverse(flags);
}

void QuadManager::playAnimAcross(int i, int flags, int from, int to) {
    if (AnimPlayerQuad* player = playerAt(i))
        player->playAnimAcross(flags, from, to);
}

void QuadManager::playAnimTo(int i, int key) {
    if (AnimPlayerQuad* player = playerAt(i))
        player->playAnimTo(key);
}

void QuadManager::setAnimFrame(int i, int key) {
    if (AnimPlayerQuad* player = playerAt(i))
        player->snapToFrame(key);
}

void QuadManager::setAnimTime(int i, int ms) {
    if (AnimPlayerQuad* player = playerAt(i))
        player->snapToTime(ms);
}

void QuadManager::updateAnim(int i, int ms) {
    if (AnimPlayerQuad* player = playerAt(i))
        player->update(ms);
}

bool QuadManager::isAnimating(int i) const {
    AnimPlayerQuad const* player = playerAt(i);
    return player && player->isAnimating();
}

int QuadManager::getAnimCurrentFrameIndex(int i) const {
    AnimPlayerQuad const* player = playerAt(i);
    return player ? player->getCurrentKeyframe() : 0;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void QuadManager::render(m3g::Graphics3D* g3d, int scope) {
    // Draws to whatever target the caller has bound and releases nothing; unlike the overload for
    // midp::Graphics, it does not report to the layout listener.
    if (!g3d)
        return;
    m_camera->setScope(scope);
    QuadLock lock(*this);
    g3d->render(m_world);
}

void QuadManager::render(midp::Graphics* g, int scope) {
    // The engine's 3D context is the process-wide one.
    m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
    // Held from the binding to the end of the report, so the boxes reported belong to the state
    // just drawn. A listener must therefore not call back into methods that take this lock, or the
    // thread would wait on itself.
    QuadLock lock(*this);
    g3d->bindTarget(g);
    m_camera->setScope(scope);
    g3d->render(m_world);
    // M3G allows one bound target at a time, so without this the next bindTarget would fail.
    g3d->releaseTarget();
    if (layout::Listener* listener = layout::listener())
        reportDrawn(*listener, scope);
}

void QuadManager::reportDrawn(layout::Listener& listener, int scope) const {
    for (int quad = 0; quad < getMeshCount(); ++quad) {
        QuadMesh const& mesh = m_meshes[static_cast<size_t>(quad)];
        bool shown = mesh.node && mesh.node->isRenderingEnabled() && (mesh.scope & scope) != 0 &&
                     mesh.alpha > 0;
        // Switching off a group in M3G hides what is below it, so one hidden or unloaded ancestor
        // is enough to leave the quad out. Scope is not inherited that way, which is why the
        // quad's own is tested.
        for (int g = mesh.group; shown && g >= 0 && g < getGroupCount();
             g = m_groups[static_cast<size_t>(g)].parent) {
            QuadGroup const& group = m_groups[static_cast<size_t>(g)];
            shown = group.node && group.node->isRenderingEnabled();
        }
        if (!shown)
            continue;
        layout::DrawnQuad drawn;
        drawn.mesh = quad;
        drawn.scope = scope;
        getMeshBounds(quad, drawn.box.x, drawn.box.y, drawn.box.width, drawn.box.height);
        listener.drawn(drawn);
    }
}

void QuadManager::setViewport(int, int, int width, int height, int rotation) {
    // M3G takes the view's height and its aspect ratio, so width serves as the height before the
    // turn and must not be 0. With 1024, 768 and rotation 1 this gives the constructor's camera
    // again: 1024 by 768 centred on (512, -384). Rotation 0 shows a view 768 wide and 1024 high,
    // centred on (384, -512).
    m_camera->setParallel(static_cast<float>(width),
                          static_cast<float>(height) / static_cast<float>(width), -10, 10);
    if (rotation == 0 || rotation == 2)
        m_camera->setTranslation(static_cast<float>(height / 2), static_cast<float>(-width / 2), 0);
    else if (rotation == 1)
        m_camera->setTranslation(static_cast<float>(width / 2), static_cast<float>(-height / 2), 0);
    // Rotation counts quarter turns, passed as 16.16 degrees: 1 becomes 5898240, which is 90
    // degrees.
    m_camera->setOrientationx((rotation % 4) * 90 * 65536, 0, 0, 65536);
}

void QuadManager::clearViewport() {
    // Goes back to the layout size given to the last loadQuadData, with the quarter turn the
    // constructor also uses.
    setViewport(0, 0, m_layoutWidth, m_layoutHeight, 1);
}
