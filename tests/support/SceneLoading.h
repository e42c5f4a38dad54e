// Loads scene files for tests: from bytes in memory or from a file, with the roots released
// when the holder goes.
#pragma once

#include "support/ByteStreams.h"

#include "microedition/InputStream.h"
#include "microedition/m3g/Object3D.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// The roots one load returned; each is released with the holder.
class LoadedScene {
public:
    explicit LoadedScene(midp::array<m3g::Object3D*> roots) : m_roots(roots) {}
    ~LoadedScene();
    LoadedScene(LoadedScene const&) = delete;
    LoadedScene& operator=(LoadedScene const&) = delete;

    int size() const { return m_roots.length; }
    bool empty() const { return m_roots.length == 0; }
    m3g::Object3D* operator[](int i) const { return m_roots[i]; }
    // Root i as a T, when its class id is `classId`; null otherwise.
    template <typename T>
    T* as(int i, int classId) const {
        if (i < 0 || i >= size() || m_roots[i]->getM3GUniqueClassID() != classId)
            return nullptr;
        return static_cast<T*>(m_roots[i]);
    }
    // The class ids of the roots in order.
    std::vector<int> classIds() const;

private:
    midp::array<m3g::Object3D*> m_roots;
};

std::vector<m3g::Object3D*> rootsOf(LoadedScene const& scene);

// Every object reachable from the roots through getReferences, each once, in the order
// first met (depth first).
std::vector<m3g::Object3D*> reachableObjects(LoadedScene const& scene);
// How many of them there are of each class id.
std::map<int, int> classCounts(std::vector<m3g::Object3D*> const& objects);

// Loads the bytes through the engine's loader.
midp::array<m3g::Object3D*> loadBytes(std::vector<uint8_t> const& bytes);
// Loads a file through the engine's file stream.
midp::array<m3g::Object3D*> loadFile(std::string const& path);

}  // namespace testsupport
