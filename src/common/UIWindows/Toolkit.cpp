/*
 * Gives the windows their access to the game and the row helpers of the lists. Each accessor asks
 * the window store anew and keeps no pointer between calls.
 */
#include "UIWindows/Toolkit.h"

#include "UIWindows/WindowStore.h"
#include "microedition/Graphics.h"

namespace UI {

WindowStore* windowStore() {
    return WindowStore::getStore();
}

namespace {

GameServices const& services() {
    // Stands in while there is no store, so the accessors can read a member without a check;
    // static because a reference to it is returned.
    static GameServices const none;
    WindowStore* store = windowStore();
    return store ? store->getServices() : none;
}

}  // namespace

TextManager* textManager() {
    return services().texts;
}

QuadManager* engineQuadManager() {
    return services().quads;
}

SoundManager* soundManager() {
    return services().sounds;
}

ResourceManager* resourceManager() {
    return services().resources;
}

LevelData* levelData() {
    return services().levels;
}

AchievementData* achievementData() {
    return services().achievements;
}

ApplicationLink* application() {
    WindowStore* store = windowStore();
    return store ? store->getApplication() : nullptr;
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
    // Negative y is tested first because -10 / 40 is 0 and would hit the first row. With five rows
    // of 40, y 85 gives row 2 and y 200 gives -1.
    int const row = y >= 0 ? y / rowHeight : -1;
    return row < rowCount ? row : -1;
}

}  // namespace UI
