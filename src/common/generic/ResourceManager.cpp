/*
 * Resolves a resource id to a file name and then to a stream, and passes that stream on to the
 * scene loader or the picture decoder. An id outside the table travels on as a null stream. Both
 * single-root loaders go through one helper, which settles who holds which reference.
 */
#include "generic/ResourceManager.h"

#include "microedition/Image.h"
#include "microedition/JString.h"
#include "microedition/Object.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Loader.h"

namespace {

// Takes one reference to the first root for the caller, then releases the loader's reference
// of every root, the last first.
m3g::Object3D* keepFirstRoot(midp::array<m3g::Object3D*>& roots, bool imageOnly) {
    m3g::Object3D* first = roots.length > 0 ? roots[0] : nullptr;
    if (imageOnly && !m3g::m3g_cast<m3g::Image2D>(first))
        first = nullptr;
    // The kept root gains its reference before the loop below drops the loader's one on roots[0];
    // in the reverse order the object could be destroyed before it is returned.
    if (first)
        midp::INCREF(first);
    for (int i = roots.length - 1; i >= 0; --i)
        midp::DECREF(roots[i]);
    return first;
}

}  // namespace

midp::InputStream* ResourceManager::loadBinaryFile(int resourceId) {
    char const* name = resources::resourceFileName(resourceId);
    if (!name)
        return nullptr;
    midp::ReferenceCountedPointer<midp::String> path(new midp::String(name));
    return midp::Class::getResourceAsStream(path);
}

midp::array<m3g::Object3D*> ResourceManager::loadM3GFile(int resourceId) {
    return m3g::Loader::load(loadBinaryFile(resourceId));
}

m3g::Image2D* ResourceManager::loadM3GImage2D(int resourceId) {
    midp::array<m3g::Object3D*> roots = loadM3GFile(resourceId);
    return static_cast<m3g::Image2D*>(keepFirstRoot(roots, true));
}

m3g::Object3D* ResourceManager::loadM3GNode(int resourceId) {
    midp::array<m3g::Object3D*> roots = loadM3GFile(resourceId);
    return keepFirstRoot(roots, false);
}

midp::Image* ResourceManager::loadImage(int resourceId) {
    return midp::Image::createImage(loadBinaryFile(resourceId));
}
