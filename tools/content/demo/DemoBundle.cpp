#include "content/demo/DemoBundle.h"

#include "content/demo/BundleInfo.h"
#include "content/demo/DemoQuads.h"

namespace content::demo {
namespace {

// One line per format: the formats' own files say what they write.
constexpr BundlePart PARTS[] = {
    {"Info.plist", writeInfoPlist},
    {"quads.bin", writeDemoQuads},
    {"quad textures", writeDemoQuadTextures},
};

}  // namespace

std::span<BundlePart const> bundleParts() {
    return PARTS;
}

bool buildDemoBundle(BundleBuilder& bundle) {
    for (BundlePart const& part : PARTS)
        part.build(bundle);
    return bundle.errors().empty();
}

}  // namespace content::demo
