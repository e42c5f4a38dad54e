#include "UIWindows/Toolkit.h"

#include "game/AppEngine.h"
#include "microedition/Graphics.h"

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

void fillRowBand(midp::Graphics* g, int row, int y, int width, int height) {
    // Faint bands: half-opaque light ones turned the window's dark panel grey under the light
    // row texts, which then could not be read (legibility, 4.5:1).
    static constexpr int EVEN_ROW[] = {212, 232, 255, 28};
    static constexpr int ODD_ROW[] = {255, 255, 255, 12};
    int const* const band = row % 2 == 0 ? EVEN_ROW : ODD_ROW;
    g->setColor(band[0], band[1], band[2], band[3]);
    g->fillRect(0, y, width, height);
    g->setColor(0, 0, 0, 255);
}

int rowAt(int y, int rowHeight, int rowCount) {
    int const row = y >= 0 ? y / rowHeight : -1;
    return row < rowCount ? row : -1;
}

}  // namespace UI
