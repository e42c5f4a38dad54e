/*
 * Lays out and draws one table row and turns touches on it into a highlight and a tap for its
 * table. The selected and highlighted flags are separate but share one background, chosen in
 * updateLook(). The table sets the row's path, its separator and the link back to itself when it
 * puts the cell on screen, and breaks that link on recycling.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Drawing.h"
#include "platform/ui/TableView.h"

namespace platform::ui {

namespace {

constexpr float MARGIN = 10;
constexpr float ACCESSORY_WIDTH = 30;

}  // namespace

TableViewCell::TableViewCell(std::string reuseIdentifier, CellStyle style)
    : m_reuseIdentifier(std::move(reuseIdentifier)),
      m_style(style),
      m_textLabel(std::make_shared<Label>()),
      m_detailLabel(std::make_shared<Label>()),
      m_imageView(std::make_shared<ImageView>()) {
    setBackgroundColor(Color::white());
    setRasterizes(true);
    m_textLabel->setFontSize(18);
    m_detailLabel->setFontSize(14);
    m_detailLabel->setTextColor(Color::gray(0.5f));
    m_detailLabel->setHidden(style != CellStyle::Subtitle);
    addSubview(m_imageView);
    addSubview(m_textLabel);
    addSubview(m_detailLabel);
}

std::string TableViewCell::describe() const {
    std::string text = "\"" + m_textLabel->text() + "\"";
    if (m_style == CellStyle::Subtitle && !m_detailLabel->text().empty())
        text += " detail \"" + m_detailLabel->text() + "\"";
    if (m_accessory == CellAccessory::Checkmark)
        text += " checked";
    if (m_selected)
        text += " selected";
    return text;
}

// Without a label of its own the row answers with its title.
std::string TableViewCell::accessibleText() const {
    std::string const label = View::accessibleText();
    return label.empty() ? m_textLabel->text() : label;
}

void TableViewCell::setAccessory(CellAccessory accessory) {
    if (accessory == m_accessory)
        return;
    m_accessory = accessory;
    // The accessory takes width from the labels as well as being drawn, so a change needs both a
    // layout and a repaint.
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setSelectionStyle(CellSelectionStyle style) {
    m_selectionStyle = style;
}

void TableViewCell::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateLook();
}

void TableViewCell::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    updateLook();
}

void TableViewCell::prepareForReuse() {
    m_selected = false;
    m_highlighted = false;
    updateLook();
}

void TableViewCell::updateLook() {
    if (m_selectionStyle == CellSelectionStyle::None)
        return;
    // Either flag gives the blue look, so a selected row stays blue when the finger lifts.
    setBackgroundColor(m_selected || m_highlighted ? Color::rgb(200, 220, 250) : Color::white());
}

void TableViewCell::layoutSubviews() {
    Rect const size = bounds();
    float x = MARGIN;
    bool const pictured = m_imageView->image() && !m_imageView->image()->empty();
    m_imageView->setHidden(!pictured);
    if (pictured) {
        // Leaves 4 above and below the picture. In a 44-high row the side is 36 and the text
        // starts at 10 + 36 + 10 = 56; at width 320 that leaves 254 for text, or 224 with an
        // accessory.
        float const side = size.height - 8;
        m_imageView->setFrame({x, 4, side, side});
        x += side + MARGIN;
    }
    float const width =
        size.width - x - MARGIN - (m_accessory == CellAccessory::None ? 0 : ACCESSORY_WIDTH);
    if (m_style == CellStyle::Subtitle) {
        // The two lines overlap slightly: in a 44-high row the title spans 2 to 26.2 and the
        // detail 24.2 to 41.8.
        m_textLabel->setFrame({x, 2, width, size.height * 0.55f});
        m_detailLabel->setFrame({x, size.height * 0.55f, width, size.height * 0.4f});
    } else {
        m_textLabel->setFrame({x, 0, width, size.height});
    }
}

void TableViewCell::drawContent(cairo_t* cr, Size size) {
    // The separator under the row, and the accessory mark at its right end.
    if (m_separator)
        fillRect(cr, {0, size.height - 1, size.width, 1}, Color::gray(0.85f));
    // Centre of the strip that layoutSubviews() keeps free for the mark: 320 - 10 - 15 = 295 in a
    // row 320 wide.
    float const x = size.width - MARGIN - ACCESSORY_WIDTH / 2;
    float const y = size.height / 2;
    if (m_accessory == CellAccessory::None)
        return;
    cairo_set_line_width(cr, 2.5);
    if (m_accessory == CellAccessory::Checkmark) {
        setColor(cr, Color::rgb(50, 79, 133));
        cairo_move_to(cr, x - 7, y);
        cairo_line_to(cr, x - 2, y + 6);
        cairo_line_to(cr, x + 8, y - 7);
    } else {
        setColor(cr, Color::gray(0.55f));
        cairo_move_to(cr, x - 3, y - 7);
        cairo_line_to(cr, x + 4, y);
        cairo_line_to(cr, x - 3, y + 7);
    }
    cairo_stroke(cr);
}

void TableViewCell::touchesBegan(Touch const& /*touch*/) {
    setHighlighted(true);
}

void TableViewCell::touchesEnded(Touch const& touch) {
    // The highlight goes first, so the delegate meets the row without it. The tap counts only if
    // the finger lifts inside the row and the cell still belongs to a table.
    setHighlighted(false);
    if (m_table && pointInside(convertFromWindow(touch.location)))
        m_table->cellTapped(*this);
}

void TableViewCell::touchesCancelled(Touch const& /*touch*/) {
    setHighlighted(false);
}

}  // namespace platform::ui
