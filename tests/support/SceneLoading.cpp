/*
 * Loads scenes through the engine and walks what they hold. The loaders hand back an array of
 * roots, which a LoadedScene takes over and releases when it goes. The walks return plain pointers
 * without taking a reference, so their results should be used only while that holder lives.
 */
#include "support/SceneLoading.h"

#include "microedition/ByteArrayInputStream.h"
#include "microedition/iphone/FileInputStreamIPhone.h"
#include "microedition/m3g/Loader.h"
#include "support/TempDir.h"

#include <cstring>
#include <set>

namespace testsupport {

LoadedScene::~LoadedScene() {
    for (int i = 0; i < m_roots.length; ++i)
        midp::DECREF(m_roots[i]);
}

std::vector<int> LoadedScene::classIds() const {
    std::vector<int> ids;
    for (int i = 0; i < size(); ++i)
        ids.push_back(m_roots[i]->getM3GUniqueClassID());
    return ids;
}

std::vector<m3g::Object3D*> rootsOf(LoadedScene const& scene) {
    std::vector<m3g::Object3D*> roots;
    for (int i = 0; i < scene.size(); ++i)
        roots.push_back(scene[i]);
    return roots;
}

namespace {

void visit(m3g::Object3D* object, std::set<m3g::Object3D*>& seen,
           std::vector<m3g::Object3D*>& out) {
    // Marking the object as seen before following its references ends cycles and keeps a shared
    // object from being listed twice.
    if (!object || !seen.insert(object).second)
        return;
    out.push_back(object);
    midp::array<m3g::Object3D*> none;
    // An empty array has no room for objects, so the first call serves for the count and the
    // second fills an array of that size.
    int const count = object->getReferences(none);
    midp::array<m3g::Object3D*> references(count);
    object->getReferences(references);
    for (int i = 0; i < references.length; ++i)
        visit(references[i], seen, out);
}

}  // namespace

std::vector<m3g::Object3D*> reachableObjects(LoadedScene const& scene) {
    std::set<m3g::Object3D*> seen;
    std::vector<m3g::Object3D*> out;
    for (int i = 0; i < scene.size(); ++i)
        visit(scene[i], seen, out);
    return out;
}

std::map<int, int> classCounts(std::vector<m3g::Object3D*> const& objects) {
    std::map<int, int> counts;
    for (m3g::Object3D* object : objects)
        ++counts[object->getM3GUniqueClassID()];
    return counts;
}

midp::array<m3g::Object3D*> loadBytes(std::vector<uint8_t> const& bytes) {
    return m3g::Loader::load(byteStream(bytes));
}

midp::array<m3g::Object3D*> loadFile(std::string const& path) {
    midp::String* name = midp::String::fromUTF8(path);
    // Holds the name until the load has returned.
    midp::ReferenceCountedHardReference holdName(name);
    return m3g::Loader::load(new midp::FileInputStreamIPhone(name));
}

}  // namespace testsupport
