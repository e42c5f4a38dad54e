/*
 * Reads a binary table of records for images, scene files, nodes, textures, texture groups and
 * models, and loads the heavy objects behind them when asked. A request picks a record by index,
 * and that record asks the ones it points to: a model takes a node and a texture or group, a node
 * takes a file, a texture takes an image. A loaded record is held by bits in its cache mask, by
 * counts from other records, or by both. The table must be read before anything can be loaded.
 */
#include "generic/M3GAssets.h"

#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "microedition/DataInputStream.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexBuffer.h"

#include <algorithm>
#include <cmath>

namespace {

// Releases a counted pointer and clears it.
template <typename T>
void release(T*& object) {
    // The pointer is cleared before the count drops, so code run by a deletion cannot reach the
    // dying object through it.
    T* old = object;
    object = nullptr;
    midp::DECREF(old);
}

template <typename T>
void deleteAll(midp::array<T*>& records) {
    for (T*& record : records) {
        delete record;
        record = nullptr;
    }
    records = midp::array<T*>();
}

template <typename T>
void releaseAll(midp::array<T*>& objects) {
    for (T*& object : objects)
        release(object);
    objects = midp::array<T*>();
}

// Turns an index outside the array into null, so the -1 that stands for "none" and a caller's
// wrong index both end as a missing record.
template <typename T>
T* at(midp::array<T*> const& records, int index) {
    return index >= 0 && index < records.length ? records[index] : nullptr;
}

// Visits every mesh of the subtree; a skinned mesh's skeleton is walked after the mesh.
template <typename Visit>
void walkMeshes(m3g::Node* node, Visit const& visit) {
    if (m3g::Mesh* mesh = m3g::m3g_cast<m3g::Mesh>(node)) {
        visit(mesh);
        if (m3g::SkinnedMesh* skinned = m3g::m3g_cast<m3g::SkinnedMesh>(node))
            walkMeshes(skinned->getSkeleton(), visit);
        return;
    }
    if (m3g::Group* group = m3g::m3g_cast<m3g::Group>(node)) {
        for (int i = 0; i < group->getChildCount(); ++i)
            walkMeshes(group->getChild(i), visit);
    }
}

m3g::Node* duplicateNode(m3g::Node* node) {
    return node ? static_cast<m3g::Node*>(node->duplicate()) : nullptr;
}

}  // namespace

// Images.

M3GAssets_Image::~M3GAssets_Image() {
    release(m_image);
}

// Each call counts as one use, even when the load fails and null comes back, so each call needs
// its own freeImage.
m3g::Image2D* M3GAssets_Image::loadImage() {
    ++m_useCount;
    if (!m_image)
        m_image = ResourceManager().loadM3GImage2D(m_resourceId);
    return m_image;
}

void M3GAssets_Image::freeImage() {
    if (m_useCount <= 0)
        return;
    if (--m_useCount == 0)
        release(m_image);
}

// Files.

M3GAssets_File::~M3GAssets_File() {
    release(m_root);
}

// The first use reads the file and later ones share its root. The loader's reference is kept
// without an INCREF, and the last free gives it back. A failed load still counts as a use.
m3g::Node* M3GAssets_File::load() {
    ++m_useCount;
    if (!m_root) {
        m3g::Object3D* root = ResourceManager().loadM3GNode(m_resourceId);
        m_root = m3g::m3g_cast<m3g::Node>(root);
        if (!m_root)
            midp::DECREF(root);  // a file whose first root is no node gives nothing
    }
    return m_root;
}

void M3GAssets_File::free() {
    if (m_useCount <= 0)
        return;
    if (--m_useCount == 0)
        release(m_root);
}

// Nodes.

M3GAssets_Node::~M3GAssets_Node() {
    release(m_node);
    release(m_parentInFile);
}

// Takes the node out of its file's tree so that it can be put into a scene, since an M3G node has
// one parent at a time. A loaded node returns early, so it accounts for one use of the file
// however often this is called.
m3g::Node* M3GAssets_Node::load() {
    if (m_node || !m_file)
        return m_node;
    m3g::Node* root = m_file->load();
    m3g::Node* node = root;
    if (root && m_userId != -1)
        node = m3g::m3g_cast<m3g::Node>(root->find(m_userId));
    if (!node) {
        // Neither the file nor the node is there: give the file's use back.
        m_file->free();
        return nullptr;
    }
    // The reference must be taken before the node is detached, because removal drops the parent's
    // reference, which may be the last. The parent is held too, so that free can put the node
    // back.
    midp::INCREF(node);
    m_node = node;
    m_parentInFile = m3g::m3g_cast<m3g::Group>(node->getParent());
    midp::INCREF(m_parentInFile);
    M3GAssets::orphanNode(node);
    return m_node;
}

// Gives the shared node to the load that brings the count level with the number of models naming
// it, and copies to the others. With three models loading in turn, counts 1 and 2 get copies and
// count 3 the shared node. The count rises even when nothing loads, so the caller must answer null
// with freedFromModel.
m3g::Node* M3GAssets_Node::loadForModel() {
    ++m_loadedForModels;
    m3g::Node* node = load();
    if (!node)
        return nullptr;
    if (m_unique || m_loadedForModels != m_modelRefCount)
        return duplicateNode(node);
    return node;
}

// Copies the shared node and lets it go again at once, though free keeps it loaded while a cache
// bit or a model holds it. The copy comes without a reference; the caller takes its own.
m3g::Node* M3GAssets_Node::loadUnique() {
    m3g::Node* copy = duplicateNode(load());
    // The copy must outlive the shared instance it came from.
    midp::INCREF(copy);
    free();
    midp::DECREF_NO_DELETE(copy);
    return copy;
}

m3g::Node* M3GAssets_Node::loadUniqueCached(int cacheMask) {
    m_cacheMask |= cacheMask;
    return duplicateNode(load());
}

// Undoes load once no cache bit and no model holds the node. The node leaves whatever parent it
// was given and returns to its old group, so the file's tree is whole again for another record
// using the same file.
void M3GAssets_Node::free() {
    if (m_cacheMask != 0 || m_loadedForModels > 0 || !m_node)
        return;
    M3GAssets::orphanNode(m_node);
    if (m_parentInFile)
        m_parentInFile->addChild(m_node);
    release(m_parentInFile);
    release(m_node);
    // Comes last, since it may release the file's root and with it the tree the node has just
    // rejoined.
    m_file->free();
}

void M3GAssets_Node::freedFromModel() {
    if (m_loadedForModels > 0)
        --m_loadedForModels;
    free();
}

// Clears only the given bits. With a mask of 6, freeing 2 leaves 4 and the node stays; freeing 4
// then unloads it, unless a model still holds it.
void M3GAssets_Node::freeCached(int cacheMask) {
    m_cacheMask &= ~cacheMask;
    free();
}

// Textures.

M3GAssets_Texture::M3GAssets_Texture(m3g::Appearance* appearance, M3GAssets_Image* image,
                                     int levelFilter, int imageFilter, int blending)
    : m_baseAppearance(appearance),
      m_image(image),
      m_levelFilter(levelFilter),
      m_imageFilter(imageFilter),
      m_blending(blending) {
    midp::INCREF(m_baseAppearance);
}

M3GAssets_Texture::~M3GAssets_Texture() {
    release(m_texturedAppearance);
    release(m_baseAppearance);
}

// Builds the textured appearance on the first request and returns the same one until it is freed,
// so a loaded texture accounts for one use of its image however many holders it has.
m3g::Appearance* M3GAssets_Texture::load() {
    if (m_texturedAppearance || !m_image || !m_baseAppearance)
        return m_texturedAppearance;
    m3g::Image2D* image = m_image->loadImage();
    // loadImage counted a use although it failed; without this the count would stay one too high.
    if (!image) {
        m_image->freeImage();
        return nullptr;
    }
    m_texturedAppearance = M3GAssets::createTexturedAppearance(
        m_baseAppearance, image, m_levelFilter, m_imageFilter, m_blending);
    midp::INCREF(m_texturedAppearance);
    return m_texturedAppearance;
}

m3g::Appearance* M3GAssets_Texture::loadCached(int cacheMask) {
    m_cacheMask |= cacheMask;
    return load();
}

m3g::Appearance* M3GAssets_Texture::loadForInternalAsset() {
    ++m_internalRefCount;
    return load();
}

// Both kinds of holder must be gone. If a model and mask bit 1 hold the texture, clearing the bit
// unloads nothing until the model gives its count back too.
void M3GAssets_Texture::free() {
    if (m_cacheMask != 0 || m_internalRefCount > 0 || !m_texturedAppearance)
        return;
    m_image->freeImage();
    release(m_texturedAppearance);
}

void M3GAssets_Texture::freeInternalAssetReference() {
    if (m_internalRefCount > 0)
        --m_internalRefCount;
    free();
}

void M3GAssets_Texture::freeCached(int cacheMask) {
    m_cacheMask &= ~cacheMask;
    free();
}

// Appearance groups.

M3GAssets_AppGroup::M3GAssets_AppGroup(int capacity)
    : m_userIds(capacity), m_appearances(capacity) {}

M3GAssets_AppGroup::~M3GAssets_AppGroup() {
    clearAppearances();
}

// Fills the next slot and refuses once the capacity set at construction is used up. Duplicate ids
// are accepted, but getAppearance returns the first match, so the later entry is not reached.
bool M3GAssets_AppGroup::addElement(int userId, m3g::Appearance* appearance) {
    if (m_mappingCount >= m_userIds.length)
        return false;
    m_userIds[m_mappingCount] = userId;
    m_appearances[m_mappingCount] = nullptr;
    setMappedAppearance(appearance, m_mappingCount);
    ++m_mappingCount;
    return true;
}

// The default serves only ids without an entry; an id whose entry holds null gives null.
m3g::Appearance* M3GAssets_AppGroup::getAppearance(int userId) const {
    for (int i = 0; i < m_mappingCount; ++i) {
        if (m_userIds[i] == userId)
            return m_appearances[i];
    }
    return m_defaultAppearance;
}

// The new object gains its reference before the old one loses it, so setting the appearance
// already held cannot delete it.
void M3GAssets_AppGroup::setDefaultAppearance(m3g::Appearance* appearance) {
    midp::INCREF(appearance);
    release(m_defaultAppearance);
    m_defaultAppearance = appearance;
}

void M3GAssets_AppGroup::setMappedAppearance(m3g::Appearance* appearance, int index) {
    if (index < 0 || index >= m_appearances.length)
        return;
    midp::INCREF(appearance);
    release(m_appearances[index]);
    m_appearances[index] = appearance;
}

// Drops the references but leaves the ids and the mapping count, so a texture group can be filled
// again by a later load.
void M3GAssets_AppGroup::clearAppearances() {
    release(m_defaultAppearance);
    for (m3g::Appearance*& appearance : m_appearances)
        release(appearance);
}

// Texture groups.

M3GAssets_TexGroup::M3GAssets_TexGroup(M3GAssets_Texture* defaultTexture, int capacity)
    : M3GAssets_AppGroup(capacity), m_textures(capacity), m_defaultTexture(defaultTexture) {}

M3GAssets_TexGroup::~M3GAssets_TexGroup() = default;

bool M3GAssets_TexGroup::addElement(int userId, M3GAssets_Texture* texture) {
    // Noted before the base call moves the count on, so that id, appearance and texture share one
    // index. The appearance stays null until load.
    int const slot = m_mappingCount;
    if (!M3GAssets_AppGroup::addElement(userId, nullptr))
        return false;
    m_textures[slot] = texture;
    return true;
}

// Takes one reference for each texture entry, and m_loaded makes that happen once however many
// models and cache bits ask. A texture mapped twice is counted twice, and free matches that.
void M3GAssets_TexGroup::load() {
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_defaultTexture)
        setDefaultAppearance(m_defaultTexture->loadForInternalAsset());
    for (int i = 0; i < m_mappingCount; ++i) {
        if (m_textures[i])
            setMappedAppearance(m_textures[i]->loadForInternalAsset(), i);
    }
}

void M3GAssets_TexGroup::loadForModel() {
    ++m_modelRefCount;
    load();
}

void M3GAssets_TexGroup::loadCached(int cacheMask) {
    m_cacheMask |= cacheMask;
    load();
}

// Gives back the texture references that load took, then the group's own references to the
// appearances. Clearing m_loaded lets the next load take them again.
void M3GAssets_TexGroup::free() {
    if (!m_loaded || m_cacheMask != 0 || m_modelRefCount > 0)
        return;
    if (m_defaultTexture)
        m_defaultTexture->freeInternalAssetReference();
    for (int i = 0; i < m_mappingCount; ++i) {
        if (m_textures[i])
            m_textures[i]->freeInternalAssetReference();
    }
    clearAppearances();
    m_loaded = false;
}

void M3GAssets_TexGroup::freeForModel() {
    if (m_modelRefCount > 0)
        --m_modelRefCount;
    free();
}

void M3GAssets_TexGroup::freeCached(int cacheMask) {
    m_cacheMask &= ~cacheMask;
    free();
}

// Models.

M3GAssets_Model::M3GAssets_Model(M3GAssets_Node* node, M3GAssets_Texture* texture,
                                 M3GAssets_TexGroup* textureGroup, bool duplicate, bool commit)
    : m_node(node),
      m_texture(texture),
      m_textureGroup(textureGroup),
      m_duplicate(duplicate),
      m_commit(commit) {
    // loadForModel compares its loads with this total, so all models naming a node have to be
    // built before one is loaded.
    if (m_node)
        m_node->addModelRef();
}

M3GAssets_Model::~M3GAssets_Model() {
    release(m_loadedNode);
}

// The first successful call builds a master node and sets its appearances; later calls add mask
// bits and reuse it. A duplicating model returns a new copy on each call, while any other returns
// the master itself, so its callers share one instance.
m3g::Node* M3GAssets_Model::loadCached(int cacheMask) {
    if (!m_node)
        return nullptr;
    m_cacheMask |= cacheMask;
    if (!m_loadedNode) {
        m3g::Node* node = m_node->loadForModel();
        if (!node) {
            // loadForModel raised the node's count before it failed, so it is lowered again here.
            m_node->freedFromModel();
            return nullptr;
        }
        midp::INCREF(node);
        m_loadedNode = node;
        // A texture wins when the record names both; the group is then not loaded.
        if (m_texture) {
            M3GAssets::applyAppearance(node, m_texture->loadForInternalAsset());
        } else if (m_textureGroup) {
            m_textureGroup->loadForModel();
            M3GAssets::applyAppearanceGroup(node, *m_textureGroup);
        }
        if (m_commit)
            M3GAssets::commit(node);
    }
    if (m_duplicate) {
        m3g::Node* copy = duplicateNode(m_loadedNode);
        M3GAssets::cacheSkinTransforms(copy);
        return copy;
    }
    M3GAssets::cacheSkinTransforms(m_loadedNode);
    return m_loadedNode;
}

void M3GAssets_Model::freeCached(int cacheMask) {
    m_cacheMask &= ~cacheMask;
    if (m_cacheMask != 0 || !m_loadedNode)
        return;
    // The node record has its own reference, so a master that is the shared node survives this
    // release and freedFromModel can put it back into its file.
    release(m_loadedNode);
    m_node->freedFromModel();
    // Only what loadCached took is given back: a model with a texture never loaded its group,
    // and giving the group's reference back would free it under another model.
    if (m_texture)
        m_texture->freeInternalAssetReference();
    else if (m_textureGroup)
        m_textureGroup->freeForModel();
}

// The registry.

M3GAssets::~M3GAssets() {
    clear();
}

// Records point at one another with bare pointers, so users are deleted before what they use:
// models before nodes, nodes before files, groups before textures, textures before images. Counted
// objects that a caller still references live on.
void M3GAssets::clear() {
    deleteAll(m_models);
    deleteAll(m_nodes);
    deleteAll(m_files);
    deleteAll(m_textureGroups);
    deleteAll(m_textures);
    deleteAll(m_images);
    releaseAll(m_appearances);
    releaseAll(m_compositingModes);
    releaseAll(m_polygonModes);
}

void M3GAssets::loadData() {
    // A second call does nothing, even after a bad file, because the parsing overload sets the
    // flag before it reads.
    if (m_loaded)
        return;
    ResourceManager::readDataFile(resources::M3G_ASSETS_FILE,
                                  [this](midp::DataInputStream& in) { return loadData(in); });
    // A missing registry counts as loaded too: there is nothing to read.
    m_loaded = true;
}

namespace {

// Reads the registry file with every count checked against the bytes left and every index
// against its table; the first failure makes the whole file count as bad.
class AssetReader {
public:
    explicit AssetReader(midp::DataInputStream& in) : m_in(in) {}

    bool ok() const { return m_ok && !m_in.eofExceptionThrown(); }
    int i8() { return m_in.readByte(); }
    int u8() { return m_in.readUnsignedByte(); }
    bool boolean() { return m_in.readBoolean(); }
    int i16() { return m_in.readShort(); }
    int i32() { return m_in.readInt(); }
    // A section count whose records, at least minBytes each, fit in what is left.
    int count(int minBytes) {
        // With 5 bytes left and records of at least 2, a count of 2 passes and 3 fails. A failure
        // gives 0, so the caller makes an empty array and skips its loop.
        int const n = m_in.readUnsignedShort();
        if (!ok() || n > m_in.available() / minBytes)
            m_ok = false;
        return ok() ? n : 0;
    }
    // An index into a table of n entries; allowNone also takes -1.
    int index(int n, bool allowNone = false) {
        // A failure returns -1 as well, which is why callers check ok() before they use the index
        // on a table.
        int const value = i16();
        if (!ok() || value >= n || value < (allowNone ? -1 : 0))
            m_ok = false;
        return ok() ? value : -1;
    }
    void fail() { m_ok = false; }

private:
    midp::DataInputStream& m_in;
    bool m_ok = true;
};

}  // namespace

// Reads the sections in an order where records name only sections already built: textures name
// appearances and images, nodes name files, models name nodes, textures and groups. The number
// passed to count() is a record's smallest size in bytes. A failure empties the whole registry, so
// no half-read table stays behind.
bool M3GAssets::loadData(midp::DataInputStream& in) {
    clear();
    m_loaded = true;
    AssetReader r(in);

    int n = r.count(2);
    m_polygonModes = midp::array<m3g::PolygonMode*>(n);
    for (int i = 0; i < n && r.ok(); ++i) {
        int const culling = r.index(CULLING_TYPE_COUNT);
        if (!r.ok())
            break;
        m_polygonModes[i] = createPolygonMode(CULLING_TYPE_ARRAY[culling]);
        midp::INCREF(m_polygonModes[i]);
    }

    n = r.ok() ? r.count(7) : 0;
    m_compositingModes = midp::array<m3g::CompositingMode*>(n);
    for (int i = 0; i < n && r.ok(); ++i) {
        int const flags = r.u8();
        // Fixed point with 16 fraction bits: 32768 in the file becomes 0.5.
        float const threshold = static_cast<float>(r.i32()) / 65536.0f;
        int const blending = r.index(BLENDING_COUNT);
        if (!r.ok())
            break;
        m_compositingModes[i] = createCompositingMode(flags, threshold, BLENDING_ARRAY[blending]);
        midp::INCREF(m_compositingModes[i]);
    }

    n = r.ok() ? r.count(6) : 0;
    m_appearances = midp::array<m3g::Appearance*>(n);
    for (int i = 0; i < n && r.ok(); ++i) {
        int const polygon = r.index(m_polygonModes.length, true);
        int const compositing = r.index(m_compositingModes.length, true);
        int const layer = r.i16();
        if (!r.ok())
            break;
        m_appearances[i] = createAppearanace(at(m_compositingModes, compositing),
                                             at(m_polygonModes, polygon), layer);
        midp::INCREF(m_appearances[i]);
    }

    n = r.ok() ? r.count(2) : 0;
    m_images = midp::array<M3GAssets_Image*>(n);
    for (int i = 0; i < n && r.ok(); ++i) {
        int const resource = r.index(RES_ID_COUNT);
        if (r.ok())
            m_images[i] = new M3GAssets_Image(RES_ID_ARRAY[resource]);
    }

    n = r.ok() ? r.count(10) : 0;
    m_textures = midp::array<M3GAssets_Texture*>(n);
    for (int i = 0; i < n && r.ok(); ++i) {
        int const appearance = r.index(m_appearances.length);
        int const image = r.index(m_images.length);
        int const levelFilter = r.index(TEXTURE_FILTER_COUNT);
        int const imageFilter = r.index(TEXTURE_FILTER_COUNT);
        int const blending = r.index(TEXTURE_BLENDING_COUNT);
        if (!r.ok())
            break;
        m_textures[i] = new M3GAssets_Texture(
            m_appearances[appearance], m_images[image], TEXTURE_FILTER_ARRAY[levelFilter],
            TEXTURE_FILTER_ARRAY[imageFilter], TEXTURE_BLENDING_ARRAY[blending]);
    }

    n = r.ok() ? r.count(3) : 0;
    m_textureGroups = midp::array<M3GAssets_TexGroup*>(n);
    for (int i = 0; i < n && r.ok(); ++i) {
        int const defaultTexture = r.index(m_textures.length, true);
        // A signed byte, so a group has at most 127 mappings; a negative value fails before it can
        // size an array.
        int const mappings = r.i8();
        if (mappings < 0)
            r.fail();
        if (!r.ok())
            break;
        // Stored before its mappings are read, so that clear can delete the group if one of them
        // fails.
        auto* group = new M3GAssets_TexGroup(at(m_textures, defaultTexture), mappings);
        m_textureGroups[i] = group;
        for (int m = 0; m < mappings && r.ok(); ++m) {
            int const texture = r.index(m_textures.length);
            int const userId = r.index(RES_ID_COUNT);
            if (r.ok())
                group->addElement(RES_ID_ARRAY[userId], m_textures[texture]);
        }
    }

    n = r.ok() ? r.count(2) : 0;
    m_files = midp::array<M3GAssets_File*>(n);
    for (int i = 0; i < n && r.ok(); ++i) {
        int const resource = r.index(RES_ID_COUNT);
        if (r.ok())
            m_files[i] = new M3GAssets_File(RES_ID_ARRAY[resource]);
    }

    n = r.ok() ? r.count(5) : 0;
    m_nodes = midp::array<M3GAssets_Node*>(n);
    for (int i = 0; i < n && r.ok(); ++i) {
        int const file = r.index(m_files.length);
        int const userId = r.index(RES_ID_COUNT);
        bool const unique = r.boolean();
        if (r.ok())
            m_nodes[i] = new M3GAssets_Node(m_files[file], RES_ID_ARRAY[userId], unique);
    }

    n = r.ok() ? r.count(6) : 0;
    m_models = midp::array<M3GAssets_Model*>(n);
    for (int i = 0; i < n && r.ok(); ++i) {
        int const node = r.index(m_nodes.length, true);
        bool const duplicate = r.boolean();
        bool const commit = r.boolean();
        int texture = -1;
        int group = -1;
        // An index follows the marker byte only when that byte is 1; otherwise -1 stays and at()
        // turns it into null.
        if (r.u8() == 1)
            texture = r.index(m_textures.length);
        if (r.u8() == 1)
            group = r.index(m_textureGroups.length);
        if (r.ok()) {
            m_models[i] = new M3GAssets_Model(at(m_nodes, node), at(m_textures, texture),
                                              at(m_textureGroups, group), duplicate, commit);
        }
    }

    if (!r.ok()) {
        clear();
        return false;
    }
    return true;
}

m3g::Node* M3GAssets::loadModel(int model, int cacheMask) {
    M3GAssets_Model* record = at(m_models, model);
    return record ? record->loadCached(cacheMask) : nullptr;
}

// loadUnique sets no cache bit, so freeCaches does not affect the copy handed out here.
m3g::Node* M3GAssets::loadNode(int node) {
    M3GAssets_Node* record = at(m_nodes, node);
    return record ? record->loadUnique() : nullptr;
}

m3g::Node* M3GAssets::loadNodeCached(int node, int cacheMask) {
    M3GAssets_Node* record = at(m_nodes, node);
    return record ? record->loadUniqueCached(cacheMask) : nullptr;
}

// The group still belongs to the registry. Its appearances stay loaded until its last cache bit is
// cleared and no model holds it.
M3GAssets_AppGroup* M3GAssets::loadTextureGroup(int group, int cacheMask) {
    M3GAssets_TexGroup* record = at(m_textureGroups, group);
    if (record)
        record->loadCached(cacheMask);
    return record;
}

m3g::Appearance* M3GAssets::loadTexturedAppearance(int texture, int cacheMask) {
    M3GAssets_Texture* record = at(m_textures, texture);
    return record ? record->loadCached(cacheMask) : nullptr;
}

m3g::Appearance* M3GAssets::getTexturedAppearance(int texture) const {
    M3GAssets_Texture* record = at(m_textures, texture);
    return record ? record->get() : nullptr;
}

m3g::Appearance* M3GAssets::getAppearance(int appearance) const {
    return at(m_appearances, appearance);
}

m3g::CompositingMode* M3GAssets::getCompositingMode(int mode) const {
    return at(m_compositingModes, mode);
}

m3g::PolygonMode* M3GAssets::getPolygonMode(int mode) const {
    return at(m_polygonModes, mode);
}

// Users come before what they use, so the counts that models hold on nodes, groups and textures
// are already lowered when those are visited. Slots need no null check, since loadData fills them
// all or empties the arrays.
void M3GAssets::freeCaches(int cacheMask) {
    for (int i = m_models.length - 1; i >= 0; --i)
        m_models[i]->freeCached(cacheMask);
    for (int i = m_nodes.length - 1; i >= 0; --i)
        m_nodes[i]->freeCached(cacheMask);
    for (int i = m_textureGroups.length - 1; i >= 0; --i)
        m_textureGroups[i]->freeCached(cacheMask);
    for (int i = m_textures.length - 1; i >= 0; --i)
        m_textures[i]->freeCached(cacheMask);
}

M3GAssets_Model const* M3GAssets::getModelRecord(int model) const {
    return at(m_models, model);
}
M3GAssets_Node const* M3GAssets::getNodeRecord(int node) const {
    return at(m_nodes, node);
}
M3GAssets_Texture const* M3GAssets::getTextureRecord(int texture) const {
    return at(m_textures, texture);
}
M3GAssets_TexGroup const* M3GAssets::getTextureGroupRecord(int group) const {
    return at(m_textureGroups, group);
}
M3GAssets_File const* M3GAssets::getFileRecord(int file) const {
    return at(m_files, file);
}
M3GAssets_Image const* M3GAssets::getImageRecord(int image) const {
    return at(m_images, image);
}

// Subtree operations.

void M3GAssets::orphanNode(m3g::Node* node) {
    if (!node)
        return;
    if (m3g::Group* parent = m3g::m3g_cast<m3g::Group>(node->getParent()))
        parent->removeChild(node);
}

void M3GAssets::addNode(m3g::Group* parent, m3g::Node* node) {
    if (!parent || !node)
        return;
    // Leaving the old parent may drop the node's last reference; the hold keeps it alive until the
    // new parent has it.
    midp::ReferenceCountedHardReference hold(node);
    orphanNode(node);
    parent->addChild(node);
}

void M3GAssets::cacheSkinTransforms(m3g::Node* node) {
    if (m3g::SkinnedMesh* skinned = m3g::m3g_cast<m3g::SkinnedMesh>(node)) {
        m3g::Loader_SkinnedMesh_warmCache(skinned);
        return;
    }
    if (m3g::Group* group = m3g::m3g_cast<m3g::Group>(node)) {
        for (int i = 0; i < group->getChildCount(); ++i)
            cacheSkinTransforms(group->getChild(i));
    }
}

void M3GAssets::commit(m3g::Node* node) {
    walkMeshes(node, [](m3g::Mesh* mesh) { mesh->commit(); });
}

void M3GAssets::applyAlphaFactor(m3g::Node* node, float alpha) {
    walkMeshes(node, [alpha](m3g::Mesh* mesh) { mesh->setAlphaFactor(alpha); });
}

// The colour belongs to the vertex buffer, so meshes sharing a buffer change together. In M3G the
// default colour counts only where the buffer has no colour array.
void M3GAssets::applyColor(m3g::Node* node, int argb) {
    walkMeshes(node, [argb](m3g::Mesh* mesh) {
        if (m3g::VertexBuffer* vertices = mesh->getVertexBuffer())
            vertices->setDefaultColor(argb);
    });
}

void M3GAssets::applyAppearance(m3g::Node* node, m3g::Appearance* appearance) {
    walkMeshes(node, [appearance](m3g::Mesh* mesh) {
        for (int i = 0; i < mesh->getSubmeshCount(); ++i)
            mesh->setAppearance(i, appearance);
    });
}

// The user id of a submesh's present appearance picks its replacement; a submesh without one looks
// up id 0. The replacement overwrites that key, so a second pass would go by the ids of the new
// appearances.
void M3GAssets::applyAppearanceGroup(m3g::Node* node, M3GAssets_AppGroup const& group) {
    walkMeshes(node, [&group](m3g::Mesh* mesh) {
        for (int i = 0; i < mesh->getSubmeshCount(); ++i) {
            m3g::AppearanceBase* current = mesh->getAppearance(i);
            int const userId = current ? current->getUserID() : 0;
            mesh->setAppearance(i, group.getAppearance(userId));
        }
    });
}

m3g::PolygonMode* M3GAssets::createPolygonMode(int culling) {
    auto* mode = new m3g::PolygonMode();
    mode->setCulling(culling);
    return mode;
}

m3g::CompositingMode* M3GAssets::createCompositingMode(int flags, float alphaThreshold,
                                                       int blending) {
    auto* mode = new m3g::CompositingMode();
    // One bit per switch: flags of 7 turn on the depth test, depth writes and colour writes, and
    // leave alpha writes off.
    mode->setDepthTestEnable((flags & 1) != 0);
    mode->setDepthWriteEnable((flags & 2) != 0);
    mode->setColorWriteEnable((flags & 4) != 0);
    mode->setAlphaWriteEnable((flags & 8) != 0);
    // A threshold outside 0..1 has no meaning; NaN counts as 0.
    if (!(alphaThreshold > 0.0f))
        alphaThreshold = 0.0f;
    mode->setAlphaThreshold(std::min(alphaThreshold, 1.0f));
    mode->setBlending(blending);
    return mode;
}

m3g::Appearance* M3GAssets::createAppearanace(m3g::CompositingMode* compositingMode,
                                              m3g::PolygonMode* polygonMode, int layer) {
    auto* appearance = new m3g::Appearance();
    // Either mode may be null, for which M3G uses its default settings.
    appearance->setCompositingMode(compositingMode);
    appearance->setPolygonMode(polygonMode);
    appearance->setLayer(layer);
    return appearance;
}

m3g::Texture2D* M3GAssets::createTexture2D(m3g::Image2D* image, int levelFilter, int imageFilter,
                                           int blending) {
    auto* texture = new m3g::Texture2D(image);
    texture->setFiltering(levelFilter, imageFilter);
    texture->setBlending(blending);
    return texture;
}

m3g::Appearance* M3GAssets::createTexturedAppearance(m3g::Appearance* base, m3g::Image2D* image,
                                                     int levelFilter, int imageFilter,
                                                     int blending) {
    if (!base)
        return nullptr;
    // The texture goes on a copy, so several textures can build on one base appearance without
    // changing it.
    auto* appearance = static_cast<m3g::Appearance*>(base->duplicate());
    if (!appearance)
        return nullptr;
    appearance->setTexture(0, createTexture2D(image, levelFilter, imageFilter, blending));
    return appearance;
}
