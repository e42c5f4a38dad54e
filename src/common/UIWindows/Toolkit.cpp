#include "UIWindows/Toolkit.h"

#include "game/AppEngine.h"

namespace UI {

TextManager* textManager() {
    AppEngine* engine = AppEngine::getCanvas();
    return engine ? engine->getTextManager() : nullptr;
}

QuadManager* engineQuadManager() {
    AppEngine* engine = AppEngine::getCanvas();
    return engine ? engine->getQuadManager() : nullptr;
}

WindowStore* windowStore() {
    AppEngine* engine = AppEngine::getCanvas();
    return engine ? engine->getWindowStore() : nullptr;
}

}  // namespace UI
