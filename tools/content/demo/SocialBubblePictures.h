// The pictures of the logo bubble: its two shapes (a portrait bubble with the arrow at the top
// near the right, a landscape one with the arrow at the left near the top), each in three
// slices (top with the arrow, a middle that stretches with the text, bottom), its close mark
// and its button faces. The bubble is light, so its dark texts read at well over 4.5:1.
#pragma once

#include "content/BundleBuilder.h"
#include "content/demo/Picture.h"

namespace content::demo::social {

// The bubble's face and edge, and the colours of its title and message drawn on that face.
constexpr Colour BUBBLE_FACE = rgb(0xF4F1E6);
constexpr Colour BUBBLE_EDGE = rgb(0x8A7F66);
constexpr Colour BUBBLE_TITLE = rgb(0x16365C);
constexpr Colour BUBBLE_TEXT = rgb(0x1A1A1A);

// The whole bubbles the slices are cut from.
Picture portraitBubble();
Picture landscapeBubble();

void writeSocialBubblePictures(BundleBuilder& bundle);

}  // namespace content::demo::social
