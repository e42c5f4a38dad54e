#include "platform/ui/TableView.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Rows named after their number, in sections of the given sizes, the first titled.
class Numbers : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Numbers(std::vector<int> sections) : m_sections(std::move(sections)) {}

    int numberOfSections(TableView&) override { return static_cast<int>(m_sections.size()); }
    int numberOfRows(TableView&, int section) override { return m_sections[section]; }
    std::string titleForHeader(TableView&, int section) override {
        return m_sections.size() > 1 && section == 0 ? "First" : "";
    }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) override {
        std::shared_ptr<TableViewCell> cell = table.dequeueReusableCell("number");
        if (!cell) {
            cell = std::make_shared<TableViewCell>("number", CellStyle::Subtitle);
            ++made;
        }
        cell->textLabel().setText("Row " + std::to_string(path.section) + "." +
                                  std::to_string(path.row));
        cell->detailTextLabel().setText("detail");
        return cell;
    }
    void didSelectRow(TableView&, IndexPath path) override { selected.push_back(path); }

    int made = 0;
    std::vector<IndexPath> selected;

private:
    std::vector<int> m_sections;
};

class TableViewTest : public testing::Test {
protected:
    std::shared_ptr<TableView> showTable(Numbers& numbers) {
        auto table = std::make_shared<TableView>(Rect{0, 0, 1024, 768});
        table->setDataSource(&numbers);
        table->setDelegate(&numbers);
        window.addSubview(table);
        table->reloadData();
        driver.settle();
        return table;
    }

    testsupport::UiScreen screen;
    Window& window = *screen.window;
    UiDriver& driver = *screen.driver;
};

TEST_F(TableViewTest, AThousandRowsScrollWithOnlyAScreenOfCellsReused) {
    Numbers numbers({1000});
    std::shared_ptr<TableView> table = showTable(numbers);
    EXPECT_EQ(table->contentSize().height, 44000);
    std::vector<IndexPath> visible = table->indexPathsForVisibleRows();
    ASSERT_EQ(visible.size(), 18u);  // 768 / 44, the last one cut
    EXPECT_EQ(visible.front(), (IndexPath{0, 0}));
    EXPECT_NE(driver.find("Row 0.17"), nullptr);
    int const firstScreen = numbers.made;
    EXPECT_EQ(firstScreen, 18);

    // A finger dragging up the screen, again and again, down to the last row.
    for (int i = 0; i < 80 && table->contentOffset().y < table->maxContentOffset().y; ++i)
        EXPECT_TRUE(driver.scroll(*table, 600));
    EXPECT_EQ(table->contentOffset().y, 44000 - 768);
    visible = table->indexPathsForVisibleRows();
    EXPECT_EQ(visible.back(), (IndexPath{0, 999}));
    EXPECT_NE(driver.find("Row 0.999"), nullptr);
    EXPECT_EQ(driver.find("Row 0.0"), nullptr);
    EXPECT_LE(numbers.made, firstScreen + 2);  // the rest came back for reuse
    EXPECT_EQ(driver.findAll("TableViewCell").size(), visible.size());
}

TEST_F(TableViewTest, ScrollingAFewPixelsRedrawsOnlyTheRowsThatCameIn) {
    Numbers numbers({1000});
    std::shared_ptr<TableView> table = showTable(numbers);
    table->setContentOffset({0, 25});  // row 18 (from 792) comes in at the bottom
    driver.settle();
    EXPECT_EQ(window.lastDisplayStats().viewsDrawn, 4);  // the table, the new row, its two lines
    table->setContentOffset({0, 29});
    driver.settle();
    EXPECT_EQ(window.lastDisplayStats().viewsDrawn, 1);  // rows only moved
    EXPECT_EQ(window.lastDisplayStats().pixelsRedrawn, 1024 * 768);
}

TEST_F(TableViewTest, ATapSelectsItsRowAndADragDoesNot) {
    Numbers numbers({1000});
    std::shared_ptr<TableView> table = showTable(numbers);
    EXPECT_TRUE(driver.tap("Row 0.3"));
    EXPECT_EQ(numbers.selected, std::vector<IndexPath>{(IndexPath{0, 3})});
    EXPECT_EQ(table->selectedRow(), (IndexPath{0, 3}));
    EXPECT_TRUE(table->cellForRow({0, 3})->isSelected());

    // The drag starts on a row, which loses the touch to the table once it moves.
    EXPECT_TRUE(driver.drag({500, 300}, {500, 100}));
    EXPECT_EQ(numbers.selected.size(), 1u);
    EXPECT_EQ(table->contentOffset().y, 200);

    table->deselectRow({0, 3});
    EXPECT_FALSE(table->selectedRow().has_value());
}

TEST_F(TableViewTest, SectionsWithTitlesGetAHeaderRow) {
    Numbers numbers({3, 5});
    std::shared_ptr<TableView> table = showTable(numbers);
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(1), 5);
    EXPECT_EQ(table->numberOfRows(2), 0);
    EXPECT_EQ(table->rectForRow({0, 0}), (Rect{0, TableView::HEADER_HEIGHT, 1024, 44}));
    EXPECT_EQ(table->rectForRow({1, 0}).y, TableView::HEADER_HEIGHT + 3 * 44);
    EXPECT_TRUE(table->rectForRow({1, 9}).isEmpty());
    EXPECT_NE(driver.find("  First"), nullptr);
    EXPECT_EQ(table->contentSize().height, TableView::HEADER_HEIGHT + 8 * 44);

    table->scrollToRow({1, 4});
    EXPECT_EQ(table->contentOffset().y, 0);  // everything fits on the screen
}

}  // namespace
