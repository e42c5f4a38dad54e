// The demo city's generated surfaces, shared by every picture of it: skies from dusk to night,
// skylines of lit windows, facades, brick, concrete and tar. The menu's city, the levels'
// palettes, the loading backdrop and the title picture all draw from here, so they show one
// city. Everything is made from a seed: the same call gives the same pixels.
#pragma once

#include "content/demo/Picture.h"

#include <cstdint>

namespace content::demo::city {

// The colours of one time of day.
struct Mood {
    Colour zenith;    // the top of the sky
    Colour horizon;   // the sky just above the roofs
    Colour glow;      // the band of light along the horizon
    Colour building;  // silhouettes far away
    Colour lit;       // a lit window
    Colour unlit;     // a dark window
    int litPercent;   // windows lit, out of 100
};

Mood dusk();
Mood night();

// A hash of the numbers to 0..1, the same on every machine.
float hash01(uint32_t a, uint32_t b, uint32_t c = 0);

// The sky from zenith at the top to the glow at the bottom, over the whole picture.
void paintSky(Picture& p, Mood const& mood, int horizonY);
// Stars in the upper part of the sky, and a moon unless told otherwise (a picture repeated
// around a ring shows none: it would rise several times).
void paintStars(Picture& p, int bottom, uint32_t seed, bool moon = true);
// Rows of buildings standing on `baseY`, their roofs between `top` and `baseY`, each with a
// grid of windows of which some are lit; `shade` darkens the row (0 as the mood has it, 1 black).
void paintSkyline(Picture& p, Mood const& mood, int top, int baseY, int windowSize, float shade,
                  uint32_t seed);

// The city at dusk as the title shows it, 1024 x 768: the sky over rows of far buildings and
// the dark parapet of the roof in front, from y = TITLE_PARAPET_TOP down, under the prompt.
Picture titleView();
inline constexpr int TITLE_PARAPET_TOP = 572;

// Tileable surfaces (their right edge meets their left, their bottom their top).
// A concrete facade: floor bands and a grid of windows, `columns` x `rows` per tile.
Picture facade(int size, Mood const& mood, int columns, int rows, uint32_t seed);
// Brick with a row of windows in the upper half.
Picture brickWall(int size, Mood const& mood, uint32_t seed);
// Weathered concrete of the colour.
Picture concrete(int size, Colour base, uint32_t seed);
// Roofing tar: near black with gravel and patches.
Picture tar(int size, uint32_t seed);
// Asphalt with lane marks along its vertical middle, for the menu city's streets.
Picture street(int size, uint32_t seed);
// A far building's wall: the colour, with a grid of windows `cell` pixels apart of which some
// are lit.
Picture windowGrid(int size, Mood const& mood, Colour wall, int cell, uint32_t seed);

}  // namespace content::demo::city
