// Stands in for the device's table cell: a row with a title, an optional detail line and
// picture, an accessory mark, and a selected look. Cells keep their drawing as a picture of
// their own, so a scrolled table repaints only the rows that changed; a table hands cells
// that left the screen back for reuse under their reuse identifier.
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

namespace platform::ui {

class TableView;

struct IndexPath {
    int section = 0;
    int row = 0;
    bool operator==(IndexPath const&) const = default;
    auto operator<=>(IndexPath const&) const = default;
};

enum class CellStyle { Default, Subtitle };
enum class CellAccessory { None, Checkmark, DisclosureIndicator };
// None: the row draws its own selected look and keeps its background in every state.
enum class CellSelectionStyle { Blue, None };

class TableViewCell : public View {
public:
    explicit TableViewCell(std::string reuseIdentifier, CellStyle style = CellStyle::Default);

    char const* kind() const override { return "TableViewCell"; }
    std::string describe() const override;
    std::string accessibleText() const override;

    std::string const& reuseIdentifier() const { return m_reuseIdentifier; }
    Label& textLabel() { return *m_textLabel; }
    Label& detailTextLabel() { return *m_detailLabel; }
    ImageView& imageView() { return *m_imageView; }
    void setAccessory(CellAccessory accessory);
    CellAccessory accessory() const { return m_accessory; }
    void setSelectionStyle(CellSelectionStyle style);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    // The hook a row overrides to show the finger on it (calling this one keeps the look).
    virtual void setHighlighted(bool highlighted);

    // Before the table hands the cell out again: not selected, not highlighted.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    void touchesBegan(Touch const& touch) override;
    void touchesEnded(Touch const& touch) override;
    void touchesCancelled(Touch const& touch) override;

protected:
    void drawContent(cairo_t* cr, Size size) override;

private:
    friend class TableView;
    void updateLook();
    bool m_separator = true;

    std::string m_reuseIdentifier;
    CellStyle m_style;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailLabel;
    std::shared_ptr<ImageView> m_imageView;
    CellAccessory m_accessory = CellAccessory::None;
    CellSelectionStyle m_selectionStyle = CellSelectionStyle::Blue;
    bool m_selected = false;
    bool m_highlighted = false;
    TableView* m_table = nullptr;
    IndexPath m_indexPath;
};

}  // namespace platform::ui
