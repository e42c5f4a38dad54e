// The few cairo drawings every kind of view shares: filled and outlined (rounded) rectangles,
// text in the user-interface face broken into lines, and bitmaps scaled into a rectangle.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/TextFont.h"
#include "platform/ui/Geometry.h"

#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

enum class TextAlignment { Left, Center, Right };

// The user-interface face at a size in points, shared; null when no face can be loaded.
std::shared_ptr<TextFont> fontOfSize(float size);

void setColor(cairo_t* cr, Color color);
void fillRect(cairo_t* cr, Rect rect, Color color, float radius = 0);
void strokeRect(cairo_t* cr, Rect rect, Color color, float lineWidth, float radius = 0);

// The text broken at spaces into lines no wider than width (a word wider than the line keeps
// a line of its own); at most maxLines (0: no limit), the last one ending in an ellipsis when
// text is left over.
std::vector<std::string> wrapText(TextFont const& font, std::string_view utf8, float width,
                                  int maxLines);
// One line cut to width with an ellipsis when it is wider.
std::string fitLine(TextFont const& font, std::string_view utf8, float width);
float lineHeight(TextFont const& font);
// Lines drawn as a block centred vertically in the rectangle, each aligned in its width.
void drawLines(cairo_t* cr, TextFont const& font, std::vector<std::string> const& lines, Rect rect,
               Color color, TextAlignment alignment);

// The bitmap (top row first) scaled into the rectangle.
void drawBitmap(cairo_t* cr, Bitmap const& bitmap, Rect rect);

// Bytes of the UTF-8 text without its last character.
size_t withoutLastCharacter(std::string_view utf8);

}  // namespace platform::ui
