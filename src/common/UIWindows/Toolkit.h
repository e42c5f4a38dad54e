// What every widget of the toolkit shares: the fixed landscape layout it is drawn in, the
// anchor bits of the text and quad calls, the camera scope widgets draw their quads with, and
// what the windows use of the game, reached at the moment of use through the window store
// (null while no store exists or it was given no such part).
#pragma once

#include "generic/Anchors.h"
#include "platform/gl/Screen.h"
#include "text/StringConstants.h"

class AchievementData;
class LevelData;
class QuadManager;
class ResourceManager;
class SoundManager;
class TextManager;

namespace midp {
class Graphics;
}

namespace UI {

class ApplicationLink;
class WindowStore;

// Widgets are laid out in fixed pixels of the landscape screen.
constexpr int SCREEN_WIDTH = platform::LANDSCAPE_WIDTH;
constexpr int SCREEN_HEIGHT = platform::LANDSCAPE_HEIGHT;

// The camera scope a widget draws its own quads with, inside its own draw.
constexpr int WIDGET_SCOPE = 2;

// The text id of no text.
constexpr int NO_TEXT = StringConstants::TEXT_NONE;

WindowStore* windowStore();
// The engine's managers and tables, as the store hands them over.
TextManager* textManager();
QuadManager* engineQuadManager();
SoundManager* soundManager();
ResourceManager* resourceManager();
LevelData* levelData();
AchievementData* achievementData();
// The application: options, session, challenge, pickers, fade, scene links.
ApplicationLink* application();

// The online lists' rows, drawn once into an image: the band behind row `row` at y, light
// blue and white in turn, half transparent, with the colour left black for the row's texts.
void fillRowBand(midp::Graphics* g, int row, int y, int width, int height);
// The row of such a list under y (from the list's top); -1 when no row is there.
int rowAt(int y, int rowHeight, int rowCount);

}  // namespace UI
