// The social screens' drawing kit: the pieces their pictures are made of (rounded panels,
// buttons in their states and the three slices of a stretching one, badges, the avatar's
// frame, tab and bar backgrounds, loading lights) drawn on the demo's picture canvas in one
// dark palette whose text colours read at 4.5:1 or more on every face they are drawn on. The
// bundle gets the default avatar that rows show before a player's picture loads, and the few
// pieces the screens load as they are; the screens that load more draw them with this kit.
#pragma once

#include "content/BundleBuilder.h"
#include "content/demo/Picture.h"

#include <string>

namespace content::demo::social {

// Panels and the lines around them.
constexpr Colour PANEL = rgb(0x0B111C);
constexpr Colour PANEL_EDGE = rgb(0x2A3A58);
// Texts: the main one, and the grey the SDK gives the screens when the game names no colour.
constexpr Colour TEXT = rgb(0xFFFFFF);
constexpr Colour TEXT_GREY = rgb(0x808080);
constexpr Colour TEXT_DISABLED = rgb(0xC8CCD4);
// Button faces, badges, bars and tabs.
constexpr Colour BUTTON_BLUE = rgb(0x1F5AA6);
constexpr Colour BUTTON_ORANGE = rgb(0xAD430A);
constexpr Colour BUTTON_GREY = rgb(0x5A6270);
constexpr Colour BUTTON_DISABLED = rgb(0x3A4250);
constexpr Colour BADGE_RED = rgb(0xC21F1F);
constexpr Colour BAR = rgb(0x18233A);
constexpr Colour TAB = rgb(0x111A2B);
constexpr Colour TAB_SELECTED = rgb(0x24406E);
constexpr Colour TAB_LINE = rgb(0xF28C28);
constexpr Colour LIGHT_LIT = rgb(0x3A8DFF);
constexpr Colour LIGHT_UNLIT = rgb(0x6A707A);
constexpr Colour AVATAR_BACK = rgb(0x3A4A66);
constexpr Colour AVATAR_FIGURE = rgb(0xC8D0DC);

enum class ButtonState { Normal, Pressed, Disabled };

// A panel with round corners (clear outside), a fill and an edge line inside its border.
Picture roundedPanel(int width, int height, int radius, Colour fill = PANEL,
                     Colour edge = PANEL_EDGE, int edgeWidth = 1);
// A button's face: lit from the top at rest, darker and lit from below while pressed, the
// disabled face whatever the colour.
Picture buttonFace(int width, int height, Colour colour, ButtonState state, int radius = 6);
// A stretching button's three slices: the left cap, a one-pixel middle repeated to the width,
// the right cap; put side by side they make the button's face.
struct ButtonSlices {
    Picture left;
    Picture middle;
    Picture right;
};
ButtonSlices buttonSlices(int capWidth, int height, Colour colour, ButtonState state);
// A round badge a count is written over: the fill inside a white ring.
Picture badge(int diameter, Colour fill = BADGE_RED);
// A square frame with round corners around a clear middle, laid over a player's picture.
Picture avatarFrame(int size, int thickness = 2, Colour colour = PANEL_EDGE);
// The picture of a player who has none: a head and shoulders inside the frame.
Picture defaultAvatar(int size);
// A tab's background; the chosen tab is lit and underlined.
Picture tabBackground(int width, int height, bool selected);
// A bar's background: lighter at the top, with a line along its bottom edge.
Picture barBackground(int width, int height);
// One of the loading popup's lights.
Picture loadingLight(int diameter, bool lit);
// A cross on a grey disc: the close control of the popups and the logo bubble.
Picture closeMark(int size);
// Rows [from, from + count) of the picture: a slice of a panel that stretches.
Picture rows(Picture const& whole, int from, int count);

// The picture as a PNG file of that name at the bundle's top; an error of the bundle when it
// cannot be written.
void writePicture(BundleBuilder& bundle, std::string const& name, Picture const& picture);

// "default_avatar_40x40.png" and the pieces the screens load by name as drawn here, at the
// bundle's top like the store's pictures.
void writeSocialPictures(BundleBuilder& bundle);

}  // namespace content::demo::social
