// The registry of shared 3D assets: render modes, appearances, textures, texture groups, scene
// files, nodes and models, described once by "m3g_assets.bin" and loaded on demand. Users name
// how long they need an asset with cache-level bits (2 menu, 4 game, 8 level palette, 16 loading
// screen); an asset is released when the last mask bit, model and internal user lets go.
// Used from one thread at a time (start-up, then the scenes and world objects as they build).
#pragma once

#include "generic/M3GAssetTables.h"
#include "microedition/JArray.h"
#include "microedition/ReferenceCounted.h"

namespace m3g {
class Appearance;
class CompositingMode;
class Group;
class Image2D;
class Node;
class PolygonMode;
class Texture2D;
}  // namespace m3g

namespace midp {
class DataInputStream;
}

// An image inside a scene file, loaded while any texture uses it.
class M3GAssets_Image {
public:
    explicit M3GAssets_Image(int resourceId) : m_resourceId(resourceId) {}
    ~M3GAssets_Image();
    M3GAssets_Image(M3GAssets_Image const&) = delete;
    M3GAssets_Image& operator=(M3GAssets_Image const&) = delete;

    // One more use; the first loads the image (null when the file holds none).
    m3g::Image2D* loadImage();
    // One use fewer; the last releases the image.
    void freeImage();

    m3g::Image2D* getImage() const { return m_image; }
    int getUseCount() const { return m_useCount; }

private:
    int m_resourceId;
    m3g::Image2D* m_image = nullptr;
    int m_useCount = 0;
};

// A scene file whose root stays loaded while any node record uses it.
class M3GAssets_File {
public:
    explicit M3GAssets_File(int resourceId) : m_resourceId(resourceId) {}
    ~M3GAssets_File();
    M3GAssets_File(M3GAssets_File const&) = delete;
    M3GAssets_File& operator=(M3GAssets_File const&) = delete;

    // One more use; loads the root when it is not loaded. Null when the file has no node root.
    m3g::Node* load();
    // One use fewer; the last releases the root.
    void free();

    m3g::Node* getRoot() const { return m_root; }
    int getUseCount() const { return m_useCount; }

private:
    int m_resourceId;
    m3g::Node* m_root = nullptr;
    int m_useCount = 0;
};

// A node of a scene file (its root, or the node of a user id below it), kept detached from the
// file's tree while loaded so that any user may attach it.
class M3GAssets_Node {
public:
    M3GAssets_Node(M3GAssets_File* file, int userId, bool unique)
        : m_file(file), m_userId(userId), m_unique(unique) {}
    ~M3GAssets_Node();
    M3GAssets_Node(M3GAssets_Node const&) = delete;
    M3GAssets_Node& operator=(M3GAssets_Node const&) = delete;

    // The shared instance, loaded on first use; null when the file or the node is missing.
    m3g::Node* load();
    // For a model: a copy, except for the last of the models naming this node, which gets the
    // shared instance (never for a unique node).
    m3g::Node* loadForModel();
    // A new copy; the shared instance is let go again unless a mask or a model holds it.
    m3g::Node* loadUnique();
    // A new copy; the shared instance stays under the mask.
    m3g::Node* loadUniqueCached(int cacheMask);
    void addModelRef() { ++m_modelRefCount; }
    // Releases the shared instance once no mask bit and no model holds it.
    void free();
    void freedFromModel();
    void freeCached(int cacheMask);

    m3g::Node* getNode() const { return m_node; }
    int getCacheMask() const { return m_cacheMask; }
    int getLoadedForModels() const { return m_loadedForModels; }

private:
    int m_cacheMask = 0;
    M3GAssets_File* m_file;
    int m_userId;
    m3g::Node* m_node = nullptr;
    // Where the node hung in its file (counted), so that freeing it puts it back: the file may
    // stay loaded for other nodes, and a later load must find the node there again.
    m3g::Group* m_parentInFile = nullptr;
    bool m_unique;
    int m_loadedForModels = 0;
    int m_modelRefCount = 0;
};

// A base appearance dressed with an image: the textured appearance exists while a mask bit or
// an internal user (texture group, model) holds it.
class M3GAssets_Texture {
public:
    M3GAssets_Texture(m3g::Appearance* appearance, M3GAssets_Image* image, int levelFilter,
                      int imageFilter, int blending);
    ~M3GAssets_Texture();
    M3GAssets_Texture(M3GAssets_Texture const&) = delete;
    M3GAssets_Texture& operator=(M3GAssets_Texture const&) = delete;

    // The textured appearance, made on first use; null when the image cannot be loaded.
    m3g::Appearance* load();
    m3g::Appearance* loadCached(int cacheMask);
    m3g::Appearance* loadForInternalAsset();
    m3g::Appearance* get() const { return m_texturedAppearance; }
    // Releases the textured appearance and its image once no mask bit or internal user is left.
    void free();
    void freeInternalAssetReference();
    void freeCached(int cacheMask);

    int getCacheMask() const { return m_cacheMask; }
    int getInternalRefCount() const { return m_internalRefCount; }

private:
    m3g::Appearance* m_baseAppearance;
    M3GAssets_Image* m_image;
    m3g::Appearance* m_texturedAppearance = nullptr;
    int m_levelFilter;
    int m_imageFilter;
    int m_blending;
    int m_cacheMask = 0;
    int m_internalRefCount = 0;
};

// Replacement appearances keyed by the user id of a submesh's current appearance.
class M3GAssets_AppGroup {
public:
    // Room for that many mappings.
    explicit M3GAssets_AppGroup(int capacity);
    ~M3GAssets_AppGroup();
    M3GAssets_AppGroup(M3GAssets_AppGroup const&) = delete;
    M3GAssets_AppGroup& operator=(M3GAssets_AppGroup const&) = delete;

    // Appends a mapping; false when the group is full.
    bool addElement(int userId, m3g::Appearance* appearance);
    // The first mapping's appearance for the user id, else the default appearance.
    m3g::Appearance* getAppearance(int userId) const;
    void setDefaultAppearance(m3g::Appearance* appearance);
    void setMappedAppearance(m3g::Appearance* appearance, int index);
    void clearAppearances();
    int getNumMappings() const { return m_mappingCount; }

protected:
    midp::array<int> m_userIds;
    midp::array<m3g::Appearance*> m_appearances;
    m3g::Appearance* m_defaultAppearance = nullptr;
    int m_mappingCount = 0;
};

// An appearance group built from textures, loaded while a mask bit or a model holds it.
class M3GAssets_TexGroup : public M3GAssets_AppGroup {
public:
    M3GAssets_TexGroup(M3GAssets_Texture* defaultTexture, int capacity);
    ~M3GAssets_TexGroup();

    bool addElement(int userId, M3GAssets_Texture* texture);
    void load();
    void loadForModel();
    void loadCached(int cacheMask);
    void free();
    void freeForModel();
    void freeCached(int cacheMask);

    bool isLoaded() const { return m_loaded; }
    int getCacheMask() const { return m_cacheMask; }

private:
    midp::array<M3GAssets_Texture*> m_textures;
    M3GAssets_Texture* m_defaultTexture;
    bool m_loaded = false;
    int m_cacheMask = 0;
    int m_modelRefCount = 0;
};

// A node dressed with a texture or a texture group, optionally committed.
class M3GAssets_Model {
public:
    M3GAssets_Model(M3GAssets_Node* node, M3GAssets_Texture* texture,
                    M3GAssets_TexGroup* textureGroup, bool duplicate, bool commit);
    ~M3GAssets_Model();
    M3GAssets_Model(M3GAssets_Model const&) = delete;
    M3GAssets_Model& operator=(M3GAssets_Model const&) = delete;

    // The model's node (a copy when the model hands out copies); null when it cannot load.
    m3g::Node* loadCached(int cacheMask);
    void freeCached(int cacheMask);

    m3g::Node* getLoadedNode() const { return m_loadedNode; }
    int getCacheMask() const { return m_cacheMask; }

private:
    int m_cacheMask = 0;
    M3GAssets_Node* m_node;
    M3GAssets_Texture* m_texture;
    M3GAssets_TexGroup* m_textureGroup;
    m3g::Node* m_loadedNode = nullptr;
    bool m_duplicate;
    bool m_commit;
};

class M3GAssets {
public:
    static constexpr int CULLING_TYPE_COUNT = m3gassets::CULLING_TYPE_COUNT;
    static constexpr int BLENDING_COUNT = m3gassets::BLENDING_COUNT;
    static constexpr int TEXTURE_FILTER_COUNT = m3gassets::TEXTURE_FILTER_COUNT;
    static constexpr int TEXTURE_BLENDING_COUNT = m3gassets::TEXTURE_BLENDING_COUNT;
    static constexpr int RES_ID_COUNT = m3gassets::RES_ID_COUNT;
    static constexpr auto& CULLING_TYPE_ARRAY = m3gassets::CULLING_TYPE_ARRAY;
    static constexpr auto& BLENDING_ARRAY = m3gassets::BLENDING_ARRAY;
    static constexpr auto& TEXTURE_FILTER_ARRAY = m3gassets::TEXTURE_FILTER_ARRAY;
    static constexpr auto& TEXTURE_BLENDING_ARRAY = m3gassets::TEXTURE_BLENDING_ARRAY;
    static constexpr auto& RES_ID_ARRAY = m3gassets::RES_ID_ARRAY;

    M3GAssets() = default;
    ~M3GAssets();
    M3GAssets(M3GAssets const&) = delete;
    M3GAssets& operator=(M3GAssets const&) = delete;

    // Reads "m3g_assets.bin" once per run. A file that breaks its own counts or indices leaves
    // the registry empty.
    void loadData();
    // The same from a stream (the file's reader; the fuzz entry point uses it directly). False
    // and an empty registry on bad data.
    bool loadData(midp::DataInputStream& in);
    bool isLoaded() const { return m_loaded; }

    // Each returns null for an index outside its table.
    m3g::Node* loadModel(int model, int cacheMask);
    m3g::Node* loadNode(int node);
    m3g::Node* loadNodeCached(int node, int cacheMask);
    M3GAssets_AppGroup* loadTextureGroup(int group, int cacheMask);
    m3g::Appearance* loadTexturedAppearance(int texture, int cacheMask);
    m3g::Appearance* getTexturedAppearance(int texture) const;
    m3g::Appearance* getAppearance(int appearance) const;
    m3g::CompositingMode* getCompositingMode(int mode) const;
    m3g::PolygonMode* getPolygonMode(int mode) const;

    // Lets go of the mask bits everywhere: models, nodes, texture groups, then textures, each
    // from the last to the first.
    void freeCaches(int cacheMask);

    int getNumModels() const { return m_models.length; }
    int getNumNodes() const { return m_nodes.length; }
    int getNumTextures() const { return m_textures.length; }
    int getNumTextureGroups() const { return m_textureGroups.length; }
    int getNumAppearances() const { return m_appearances.length; }
    int getNumCompositingModes() const { return m_compositingModes.length; }
    // The records, for callers and tests that look at counts; null outside the tables.
    M3GAssets_Model const* getModelRecord(int model) const;
    M3GAssets_Node const* getNodeRecord(int node) const;
    M3GAssets_Texture const* getTextureRecord(int texture) const;
    M3GAssets_TexGroup const* getTextureGroupRecord(int group) const;
    M3GAssets_File const* getFileRecord(int file) const;
    M3GAssets_Image const* getImageRecord(int image) const;

    // Subtree operations. The walks change meshes (continuing into a skinned mesh's skeleton)
    // and go through groups child by child; any other node ends the walk. Null is ignored.
    static void orphanNode(m3g::Node* node);
    static void addNode(m3g::Group* parent, m3g::Node* node);
    static void cacheSkinTransforms(m3g::Node* node);
    static void commit(m3g::Node* node);
    static void applyAlphaFactor(m3g::Node* node, float alpha);
    static void applyColor(m3g::Node* node, int argb);
    static void applyAppearance(m3g::Node* node, m3g::Appearance* appearance);
    static void applyAppearanceGroup(m3g::Node* node, M3GAssets_AppGroup const& group);

    // New objects (count 0).
    static m3g::PolygonMode* createPolygonMode(int culling);
    static m3g::CompositingMode* createCompositingMode(int flags, float alphaThreshold,
                                                       int blending);
    static m3g::Appearance* createAppearanace(m3g::CompositingMode* compositingMode,
                                              m3g::PolygonMode* polygonMode, int layer);
    static m3g::Texture2D* createTexture2D(m3g::Image2D* image, int levelFilter, int imageFilter,
                                           int blending);
    static m3g::Appearance* createTexturedAppearance(m3g::Appearance* base, m3g::Image2D* image,
                                                     int levelFilter, int imageFilter,
                                                     int blending);

private:
    void clear();

    bool m_loaded = false;
    midp::array<m3g::PolygonMode*> m_polygonModes;
    midp::array<m3g::CompositingMode*> m_compositingModes;
    midp::array<m3g::Appearance*> m_appearances;
    midp::array<M3GAssets_Image*> m_images;
    midp::array<M3GAssets_Texture*> m_textures;
    midp::array<M3GAssets_TexGroup*> m_textureGroups;
    midp::array<M3GAssets_File*> m_files;
    midp::array<M3GAssets_Node*> m_nodes;
    midp::array<M3GAssets_Model*> m_models;
};
