// A two-bone arm along x for the skinning tests, built the way the loader builds a skinned
// mesh: positions baked for skinning, then the skeleton, then the bones with their weights.
#pragma once

#include "microedition/m3g/SkinnedMesh.h"

namespace testsupport {

// The skeleton holds the upper bone at the origin, which holds the lower bone jointed at
// x = 2. Vertices 0 and 1 follow the upper bone and 1 and 2 the lower one, each with weight
// 1, so vertex 1 is shared equally; any further vertex follows the skeleton alone.
struct SkinnedArm {
    explicit SkinnedArm(m3g::VertexBuffer* vertices)
        : mesh(new m3g::SkinnedMesh()),
          skeleton(new m3g::Group()),
          upper(new m3g::Group()),
          lower(new m3g::Group()) {
        mesh->setVertexBuffer(vertices);
        mesh->preparePositionsForSkinning();
        skeleton->addChild(upper);
        upper->addChild(lower);
        lower->setTranslation(2, 0, 0);
        mesh->setSkeleton(skeleton);
        mesh->addTransform(upper, 1, 0, 2);
        mesh->addTransform(lower, 1, 1, 2);
        m3g::Loader_SkinnedMesh_warmCache(mesh);
    }

    midp::ReferenceCountedPointer<m3g::SkinnedMesh> mesh;
    midp::ReferenceCountedPointer<m3g::Group> skeleton;
    // Held by the skeleton.
    m3g::Group* upper;
    m3g::Group* lower;
};

}  // namespace testsupport
