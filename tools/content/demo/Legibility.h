// Whether every text of the demo can be read: each font's colour against every colour of each
// panel it is drawn on (windows, popups, notices, ribbons, buttons, the ticker, the loading
// pages and the prompts under them, the intro and the title), and the labels painted into the
// pictures against their buttons, must reach the usual 4.5:1 contrast for normal text. The
// panels are read from the very pictures the bundle gets, so a colour changed there is checked.
// The bundle's build fails on a text that falls short.
#pragma once

#include "content/BundleBuilder.h"
#include "content/FontTableWriter.h"
#include "content/demo/Picture.h"

#include <string>
#include <vector>

namespace content::demo {

inline constexpr double MIN_CONTRAST = 4.5;

// A surface texts stand on: the colours they may meet there, the fonts (by their index in the
// font table) drawn on it, and the colours of the texts its picture holds itself.
struct TextPanel {
    std::string name;
    std::vector<Colour> colours;
    std::vector<int> fonts;
    std::vector<Colour> labels;
};

// The contrast ratio of two colours, 1 (the same light) to 21 (black and white).
double contrastRatio(Colour a, Colour b);

// The lightest and the darkest colour of the picture's rectangle.
std::vector<Colour> extremesOf(Picture const& picture, int x, int y, int width, int height);

// The demo's panels, from its pictures.
std::vector<TextPanel> demoTextPanels();

// One line per text that falls short on a panel, or per font a panel names that the table
// lacks; empty when every one reads.
std::vector<std::string> legibilityFaults(std::vector<FontEntry> const& fonts,
                                          std::vector<TextPanel> const& panels);

// Checks the demo's fonts (content/demo/fonts.json) on its panels; faults go to the bundle.
void checkLegibility(BundleBuilder& bundle);

}  // namespace content::demo
