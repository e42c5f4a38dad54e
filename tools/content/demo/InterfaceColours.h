// The colours of the demo's screens: the panels, ribbons and buttons text is drawn on. Dark
// surfaces under light text throughout, to go with the night city; the pictures are painted
// from these and the legibility check reads its panels from the same pictures.
#pragma once

#include "content/demo/Picture.h"

namespace content::demo::ui {

// Windows, popups and notices: a dark rim, an orange ring and the panel inside.
constexpr Colour WINDOW_RIM = rgb(0x0B1220);
constexpr Colour WINDOW_RING = rgb(0xF28C28);
constexpr Colour WINDOW_PANEL = rgb(0x16213A);

// The menu ribbons: the red strips and the dark bar that marks the chosen row.
constexpr Colour RIBBON_RED = rgb(0xB0302A);
constexpr Colour RIBBON_RED_STRIPE = rgb(0x8E241F);
constexpr Colour RIBBON_BAR = rgb(0x1E2C4C);
constexpr Colour RIBBON_BAR_STRIPE = rgb(0x283A60);

// Buttons, top to bottom.
constexpr Colour MINOR_BUTTON_TOP = rgb(0xA82E26);
constexpr Colour MINOR_BUTTON_BOTTOM = rgb(0x741D18);
constexpr Colour MAJOR_BUTTON_TOP = rgb(0x2F5A96);
constexpr Colour MAJOR_BUTTON_BOTTOM = rgb(0x1A3563);
constexpr Colour MORE_GAMES_TOP = rgb(0xA65200);
constexpr Colour MORE_GAMES_BOTTOM = rgb(0x7A3A00);
constexpr Colour BUTTON_EDGE = rgb(0x0E1526);

// The ticker bar across the top of the menu.
constexpr Colour TICKER_TOP = rgb(0x1B2A4A);
constexpr Colour TICKER_BOTTOM = rgb(0x0B1220);

// The loading pages, top to bottom.
constexpr Colour PAGE_TOP = rgb(0x1E2F52);
constexpr Colour PAGE_BOTTOM = rgb(0x0C1426);

// The story intro's night.
constexpr Colour INTRO_NIGHT = rgb(0x0A1428);

}  // namespace content::demo::ui
