/*
 * Flattens the data source's sections into one list of headers and rows, each with its top and
 * height, and keeps views just for the part on screen. reloadData() builds that list and the
 * content size; scrolling only asks for a layout, and layoutSubviews() then recycles the cells
 * that left and fetches those that came in. Positions are answered from the list, so it must stay
 * in step with the per-section counts and first-item indexes built beside it. A tap comes back
 * from the cell through cellTapped(), which selects the row and tells the delegate.
 */
#include "platform/ui/TableView.h"

#include <algorithm>

namespace platform::ui {

TableView::TableView(Rect frame) : ScrollView(frame) {
    setBackgroundColor(Color::white());
}

std::string TableView::describe() const {
    size_t rows = 0;
    for (int count : m_rowsPerSection)
        rows += static_cast<size_t>(count);
    return std::to_string(rows) + " rows " + ScrollView::describe();
}

int TableView::numberOfRows(int section) const {
    // A section out of range has 0 rows, which lets rectForRow() and selectRow() turn down a bad
    // section and a bad row with one test.
    if (section < 0 || section >= numberOfSections())
        return 0;
    return m_rowsPerSection[static_cast<size_t>(section)];
}

// Starts from nothing: the visible cells go to the reuse pool, where the data source can pick them
// up again, the headers are dropped and the selection is forgotten. A missing data source gives an
// empty table, and negative counts are taken as 0.
void TableView::reloadData() {
    for (auto& [path, cell] : m_visibleCells)
        recycle(cell);
    m_visibleCells.clear();
    for (auto& [section, header] : m_visibleHeaders)
        header->removeFromSuperview();
    m_visibleHeaders.clear();
    m_rowsPerSection.clear();
    m_firstItemOfSection.clear();
    m_items.clear();
    m_selected.reset();
    float y = 0;
    int const sections = m_dataSource ? std::max(m_dataSource->numberOfSections(*this), 0) : 0;
    for (int section = 0; section < sections; ++section) {
        int const rows = std::max(m_dataSource->numberOfRows(*this, section), 0);
        m_rowsPerSection.push_back(rows);
        // Index of the section's first item, which is its header when it has a title. With a
        // titled section of two 44-high rows the items start at 0, 28 and 72, and the next section
        // begins at item 3 with y 116.
        m_firstItemOfSection.push_back(m_items.size());
        if (!m_dataSource->titleForHeader(*this, section).empty()) {
            m_items.push_back({y, HEADER_HEIGHT, section, -1});
            y += HEADER_HEIGHT;
        }
        for (int row = 0; row < rows; ++row) {
            float height = m_delegate ? m_delegate->heightForRow(*this, {section, row}) : -1;
            // Catches NaN as well as a negative height; a height of 0 is kept as given.
            if (!(height >= 0))
                height = m_rowHeight;
            m_items.push_back({y, height, section, row});
            y += height;
        }
    }
    // Comes after the list is complete, because it clamps the offset and may call scroll listeners
    // that ask the table about its rows.
    setContentSize({bounds().width, y});
    setNeedsLayout();
    setNeedsDisplay();
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(std::string const& identifier) {
    auto found = m_reusable.find(identifier);
    if (found == m_reusable.end() || found->second.empty())
        return nullptr;
    std::shared_ptr<TableViewCell> cell = std::move(found->second.back());
    found->second.pop_back();
    // This clears only the selected and highlighted states. Text, picture and accessory stay from
    // the cell's former row, so the data source has to set each of them again.
    cell->prepareForReuse();
    return cell;
}

// Taking the pointer by value keeps the cell alive while it leaves its superview. Clearing m_table
// stops a later touch on it from reaching this table. A cell without an identifier is not pooled,
// and the table lets go of it.
void TableView::recycle(std::shared_ptr<TableViewCell> cell) {
    cell->removeFromSuperview();
    cell->m_table = nullptr;
    if (!cell->reuseIdentifier().empty())
        m_reusable[cell->reuseIdentifier()].push_back(std::move(cell));
}

Rect TableView::rectForRow(IndexPath path) const {
    if (path.row < 0 || path.row >= numberOfRows(path.section))
        return {};
    size_t index = m_firstItemOfSection[static_cast<size_t>(path.section)];
    // Steps over the header, if the section has one, so that row 0 is the item after it. The range
    // test above guarantees that the section has a row to find here.
    if (index < m_items.size() && m_items[index].row < 0)
        ++index;
    Item const& item = m_items[index + static_cast<size_t>(path.row)];
    return {0, item.y, bounds().width, item.height};
}

// Finds the last item that starts at or above y by binary search, which relies on the items being
// in order of y. With items at 0, 28 and 72, y 50 gives index 1; a y above the first item, as when
// the table is pulled down, gives 0.
size_t TableView::firstItemAt(float y) const {
    auto const after =
        std::upper_bound(m_items.begin(), m_items.end(), y,
                         [](float value, Item const& item) { return value < item.y; });
    return after == m_items.begin() ? 0 : static_cast<size_t>(after - m_items.begin()) - 1;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> paths;
    float const top = contentOffset().y;
    float const bottom = top + bounds().height;
    for (size_t i = firstItemAt(top); i < m_items.size() && m_items[i].y < bottom; ++i) {
        Item const& item = m_items[i];
        if (item.row >= 0 && item.y + item.height > top)
            paths.push_back({item.section, item.row});
    }
    return paths;
}

TableViewCell* TableView::cellForRow(IndexPath path) const {
    auto found = m_visibleCells.find(path);
    return found == m_visibleCells.end() ? nullptr : found->second.get();
}

void TableView::scrollToRow(IndexPath path) {
    scrollToRow(path, ScrollPosition::None, false);
}

void TableView::scrollToRow(IndexPath path, ScrollPosition position, bool animated) {
    Rect const rect = rectForRow(path);
    if (rect.isEmpty())
        return;
    float const height = bounds().height;
    switch (position) {
        case ScrollPosition::None:
            scrollRectToVisible(rect, animated);
            return;
        case ScrollPosition::Top:
            setContentOffset({contentOffset().x, rect.y}, animated);
            return;
        case ScrollPosition::Middle:
            // Lines up the row's middle with the view's: a 44-high row at 440 in a view 400 high
            // gives 440 + 22 - 200 = 262. Near either end the clamp in setContentOffset() wins.
            setContentOffset({contentOffset().x, rect.y + rect.height / 2 - height / 2}, animated);
            return;
        case ScrollPosition::Bottom:
            setContentOffset({contentOffset().x, rect.bottom() - height}, animated);
            return;
    }
}

// The paths are not consulted, as the whole table is read again; this also clears the selection.
void TableView::deleteRows(std::vector<IndexPath> const& /*paths*/) {
    Point const offset = contentOffset();
    reloadData();
    setContentOffset(offset);
}

void TableView::setSeparatorStyle(SeparatorStyle style) {
    m_separatorStyle = style;
    for (auto& [path, cell] : m_visibleCells) {
        cell->m_separator = style != SeparatorStyle::None;
        cell->setNeedsDisplay();
    }
}

void TableView::addRowView(std::shared_ptr<View> view) {
    View* const lowest = subviews().empty() ? nullptr : subviews().front().get();
    insertSubviewBelow(std::move(view), lowest);
}

void TableView::selectRow(IndexPath path) {
    // The old selection goes before the new path is checked, so selecting a row the table does not
    // have leaves nothing selected. A row off screen is only remembered, and its cell gets the
    // look when layout fetches it.
    if (m_selected)
        deselectRow(*m_selected);
    if (path.row < 0 || path.row >= numberOfRows(path.section))
        return;
    m_selected = path;
    if (TableViewCell* cell = cellForRow(path))
        cell->setSelected(true);
}

void TableView::deselectRow(IndexPath path) {
    if (m_selected == path)
        m_selected.reset();
    if (TableViewCell* cell = cellForRow(path))
        cell->setSelected(false);
}

void TableView::cellTapped(TableViewCell& cell) {
    // Without a delegate the tapped row itself is chosen. A delegate may name another row, and it
    // is then that row which is selected and passed to didSelectRow().
    std::optional<IndexPath> const chosen =
        m_delegate ? m_delegate->willSelectRow(*this, cell.m_indexPath) : cell.m_indexPath;
    if (!chosen)
        return;
    IndexPath const path = *chosen;
    selectRow(path);
    if (m_delegate)
        m_delegate->didSelectRow(*this, path);
}

void TableView::didScroll() {
    setNeedsLayout();
}

void TableView::layoutSubviews() {
    float const top = contentOffset().y;
    float const bottom = top + bounds().height;
    float const width = bounds().width;
    size_t const first = firstItemAt(top);
    size_t end = first;
    while (end < m_items.size() && m_items[end].y < bottom)
        ++end;
    auto const onScreen = [&](Item const& item) {
        return item.y + item.height > top && item.y < bottom;
    };
    // Rows that scrolled away go back for reuse first, so the rows coming in can take them.
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        Rect const rect = rectForRow(it->first);
        if (!rect.isEmpty() && rect.bottom() > top && rect.y < bottom) {
            ++it;
            continue;
        }
        recycle(it->second);
        it = m_visibleCells.erase(it);
    }
    std::map<int, std::shared_ptr<Label>> headers;
    for (size_t i = first; i < end; ++i) {
        Item const& item = m_items[i];
        if (!onScreen(item))
            continue;
        Rect const rect{0, item.y, width, item.height};
        if (item.row < 0) {
            std::shared_ptr<Label> header;
            // Headers still on screen move from the old map to the new one, so what remains in the
            // old map after the loop has scrolled away and is removed.
            if (auto found = m_visibleHeaders.find(item.section); found != m_visibleHeaders.end()) {
                header = found->second;
                m_visibleHeaders.erase(found);
            } else {
                header = std::make_shared<Label>();
                header->setBackgroundColor(Color::rgb(230, 233, 238));
                header->setFontSize(15);
                header->setText("  " + m_dataSource->titleForHeader(*this, item.section));
                addRowView(header);
            }
            header->setFrame(rect);
            headers[item.section] = header;
            continue;
        }
        IndexPath const path{item.section, item.row};
        // Indexing makes an empty entry for a row not yet shown, and the empty pointer is the sign
        // to ask the data source.
        std::shared_ptr<TableViewCell>& cell = m_visibleCells[path];
        if (!cell && m_dataSource) {
            cell = m_dataSource->cellForRow(*this, path);
            if (!cell) {
                // The empty entry is taken out again because reloadData() and setSeparatorStyle()
                // use the stored cells without a null test.
                m_visibleCells.erase(path);
                continue;
            }
            cell->m_table = this;
            cell->m_indexPath = path;
            // Set directly and followed by updateLook(), so a reused cell gets the right
            // background for its new row even where setSelected() would see no change.
            cell->m_selected = m_selected == path;
            cell->m_separator = m_separatorStyle != SeparatorStyle::None;
            cell->updateLook();
            addRowView(cell);
        }
        if (cell)
            cell->setFrame(rect);
    }
    for (auto& [section, header] : m_visibleHeaders)
        header->removeFromSuperview();
    m_visibleHeaders = std::move(headers);
}

}  // namespace platform::ui
