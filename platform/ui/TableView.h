// Stands in for the device's table view: sections of rows, each row a cell the data source
// makes (reusing cells that scrolled away), optional section titles, and row selection told to
// the delegate. Only the rows on screen exist as views, so a table of any length costs what
// one screen of rows costs.
// The screens' own subviews of the table (a pull-to-refresh header) stay over the rows.
// Limits: no editing controls, index bar or row animations (deleted rows go at once); one row
// selected at a time.
#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

#include <map>
#include <optional>
#include <vector>

namespace platform::ui {

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView& /*table*/) { return 1; }
    virtual int numberOfRows(TableView& table, int section) = 0;
    // A cell for the row: one from dequeueReusableCell, filled in, or a new one.
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) = 0;
    // A section with a title gets a header row showing it.
    virtual std::string titleForHeader(TableView& /*table*/, int /*section*/) { return {}; }
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // Negative: the table's row height.
    virtual float heightForRow(TableView& /*table*/, IndexPath /*path*/) { return -1; }
    // The row to select for a tap on this one; nothing refuses the tap.
    virtual std::optional<IndexPath> willSelectRow(TableView& /*table*/, IndexPath path) {
        return path;
    }
    virtual void didSelectRow(TableView& /*table*/, IndexPath /*path*/) {}
};

enum class ScrollPosition { None, Top, Middle, Bottom };
enum class SeparatorStyle { None, SingleLine };

class TableView : public ScrollView {
public:
    static constexpr float HEADER_HEIGHT = 28;

    explicit TableView(Rect frame = {});

    char const* kind() const override { return "TableView"; }
    std::string describe() const override;

    // Neither is owned; both must outlive the table or be cleared.
    void setDataSource(TableViewDataSource* source) { m_dataSource = source; }
    void setDelegate(TableViewDelegate* delegate) { m_delegate = delegate; }
    float rowHeight() const { return m_rowHeight; }
    void setRowHeight(float height) { m_rowHeight = height > 0 ? height : m_rowHeight; }

    // Asks the data source again for everything and rebuilds the rows on screen.
    void reloadData();
    // A cell that left the screen under the identifier, ready to be filled; null when none.
    std::shared_ptr<TableViewCell> dequeueReusableCell(std::string const& identifier);

    int numberOfSections() const { return static_cast<int>(m_rowsPerSection.size()); }
    int numberOfRows(int section) const;
    // Content coordinates of a row; empty for a row the table does not have.
    Rect rectForRow(IndexPath path) const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    // The cell of a row on screen, else null.
    TableViewCell* cellForRow(IndexPath path) const;
    void scrollToRow(IndexPath path);
    void scrollToRow(IndexPath path, ScrollPosition position, bool animated);
    // The rows are gone from the data source already: the table asks again, keeping its
    // offset as far as the shorter content allows.
    void deleteRows(std::vector<IndexPath> const& paths);
    void setSeparatorStyle(SeparatorStyle style);
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }

    std::optional<IndexPath> selectedRow() const { return m_selected; }
    // Selects without telling the delegate, as on the device.
    void selectRow(IndexPath path);
    void deselectRow(IndexPath path);

    void layoutSubviews() override;

protected:
    void didScroll() override;

private:
    friend class TableViewCell;

    struct Item {
        float y = 0;
        float height = 0;
        int section = 0;
        int row = -1;  // -1: the section's header
    };

    void cellTapped(TableViewCell& cell);
    void recycle(std::shared_ptr<TableViewCell> cell);
    // Rows and headers go under the table's own subviews.
    void addRowView(std::shared_ptr<View> view);
    size_t firstItemAt(float y) const;

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    float m_rowHeight = 44;
    std::vector<int> m_rowsPerSection;
    std::vector<size_t> m_firstItemOfSection;
    std::vector<Item> m_items;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visibleCells;
    std::map<int, std::shared_ptr<Label>> m_visibleHeaders;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_reusable;
    std::optional<IndexPath> m_selected;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
};

}  // namespace platform::ui
