#include "sdk/screens/UnderlinedLabel.h"

#include "platform/ui/Drawing.h"

void UnderlinedLabel::drawContent(cairo_t* cr, platform::ui::Size size) {
    // The line spans the text as if it were centred, 3 points above the bottom.
    float const textWidth =
        platform::ui::measureText(text(), font(), size, platform::ui::LineBreakMode::Clip).width;
    float const left = (size.width - textWidth) / 2;
    float const y = size.height - 3;
    platform::ui::setColor(cr, textColor());
    cairo_set_line_width(cr, 0.4);
    cairo_move_to(cr, left, y);
    cairo_line_to(cr, left + textWidth, y);
    cairo_stroke(cr);
    Label::drawContent(cr, size);
}
