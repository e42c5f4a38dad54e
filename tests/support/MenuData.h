// What the menu scene needs loaded before it starts, for an engine made without the
// application (which loads it at start-up): the device's surface shown in landscape, the 2D
// and 3D animations, the texts, the model registry, the quads and the level table, with the
// display's fade left clear. Header-only, so that the benchmarks can use it too.
#pragma once

#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "generic/AnimationManager.h"
#include "generic/AnimationManager3D.h"
#include "generic/M3GAssets.h"
#include "generic/QuadIds.h"
#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "support/QuadManager.h"
#include "text/TextManager.h"

namespace testsupport {

inline void loadMenuData(AppEngine& e) {
    // The engine's landscape size on a 768 x 1024 surface.
    e.sizeChanged(768, 1024);
    e.orientationChanged(3);
    AnimationManager::loadSubimageFile(*e.getAnimManData(), *e.getResourceManager());
    AnimationManager::loadAnimFile(*e.getAnimManData(), *e.getResourceManager());
    AnimationManager::loadColorsFile(*e.getAnimManData(), *e.getResourceManager());
    e.getAnimationManager3D()->loadAnimFile(*e.getResourceManager());
    e.getTextManager()->init();
    AppEngine::getM3GAssets()->loadData();
    e.getQuadManager()->loadQuadData(ResourceManager::loadBinaryFile(resources::QUADS_FILE), 1024,
                                     768);
    e.getQuadManager()->loadQuads(4);
    AppEngine::getLevelData()->loadData();
    e.getQuadManager()->setAnimFrame(quadanims::FADE, AppEngine::FADE_CLEAR_KEY);
}

}  // namespace testsupport
