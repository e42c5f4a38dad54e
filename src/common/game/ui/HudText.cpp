/*
 * Passes the label-and-value drawing calls on to the application's engine canvas, and draws
 * nothing when there is no engine or the graphics pointer is null.
 */
#include "game/ui/HudText.h"

#include "game/AppEngine.h"

namespace GameUI {

void drawStatString(midp::Graphics* g, int font, int labelId, StatType type, int value, int x,
                    int y, int anchor) {
    if (AppEngine* engine = AppEngine::getCanvas(); engine && g)
        engine->drawStatString(g, font, labelId, type, value, x, y, anchor);
}

void drawOfStatString(midp::Graphics* g, int font, int labelId, int first, int second, int x, int y,
                      int anchor) {
    if (AppEngine* engine = AppEngine::getCanvas(); engine && g)
        engine->drawOfStatString(g, font, labelId, first, second, x, y, anchor);
}

}  // namespace GameUI
