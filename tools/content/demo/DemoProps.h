// The demo bundle's props: the helicopter, the pigeon, the bullet's tracer, the rings of a bag's
// pick-up, the aircraft light and the game camera's animated nodes, each box-built into a scene
// file of its own; the particle atlases of the runner's and the hit effects; and the places the
// registry gives them.
#pragma once

#include "content/AssetTableWriter.h"
#include "content/BundleBuilder.h"

#include <string>

namespace content::demo {

// "camera.m3g", "chopper.m3g", "effect_bullet.m3g", "effect_collectable.m3g", "pigeon.m3g",
// "plane_light.m3g" and the two particle atlases.
void writeProps(BundleBuilder& bundle);

// Appends the props' files, nodes, models and effect textures to the registry, after the
// runners' entries.
bool addPropAssets(AssetTable& table, std::string& error);

}  // namespace content::demo
