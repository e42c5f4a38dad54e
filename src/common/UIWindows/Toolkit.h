// What every widget of the toolkit shares: the fixed landscape layout it is drawn in, the
// anchor bits of the text and quad calls, the camera scope widgets draw their quads with, and
// the engine's managers reached at the moment of use (null while no engine exists).
#pragma once

#include "platform/gl/Screen.h"
#include "text/StringConstants.h"

class QuadManager;
class TextManager;

namespace UI {

class WindowStore;

// Widgets are laid out in fixed pixels of the landscape screen.
constexpr int SCREEN_WIDTH = platform::LANDSCAPE_WIDTH;
constexpr int SCREEN_HEIGHT = platform::LANDSCAPE_HEIGHT;

// Anchor bits of the string renderers, word wrapper and quad positions.
constexpr int ANCHOR_LEFT = 1;
constexpr int ANCHOR_HCENTER = 2;
constexpr int ANCHOR_RIGHT = 4;
constexpr int ANCHOR_TOP = 8;
constexpr int ANCHOR_VCENTER = 16;
constexpr int ANCHOR_BOTTOM = 32;
constexpr int ANCHOR_BASELINE = 64;
constexpr int ANCHOR_LEFT_TOP = ANCHOR_LEFT | ANCHOR_TOP;
constexpr int ANCHOR_CENTRE = ANCHOR_HCENTER | ANCHOR_VCENTER;

// The camera scope a widget draws its own quads with, inside its own draw.
constexpr int WIDGET_SCOPE = 2;

// The text id of no text.
constexpr int NO_TEXT = StringConstants::TEXT_NONE;

TextManager* textManager();
QuadManager* engineQuadManager();
WindowStore* windowStore();

}  // namespace UI
