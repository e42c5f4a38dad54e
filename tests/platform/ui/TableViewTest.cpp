/*
 * Drives a table view through a simulated screen, with touches, drags and a clock that the test
 * moves by hand, and checks which rows exist, where they lie and what gets selected. A numbered
 * data source that is also the delegate feeds most tests; small subclasses of it change one hook
 * each. The usual path is to show the table, settle, act through the driver and then compare
 * offsets, cells and recorded selections. Rows are 44 high on a 1024 by 768 screen, and most of
 * the expected numbers follow from that.
 */
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <map>

using platform::ui::CellSelectionStyle;
using platform::ui::CellStyle;
using platform::ui::Color;
using platform::ui::IndexPath;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::ScrollPosition;
using platform::ui::ScrollView;
using platform::ui::ScrollViewDelegate;
using platform::ui::SeparatorStyle;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TableViewDataSource;
using platform::ui::TableViewDelegate;
using platform::ui::TextField;
using platform::ui::Transform;
using platform::ui::UiDriver;
using platform::ui::View;
using platform::ui::Window;

namespace {

// Rows named after their number, in sections of the given sizes, the first titled.
class Numbers : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Numbers(std::vector<int> sections) : m_sections(std::move(sections)) {}

    int numberOfSections(TableView&) override { return static_cast<int>(m_sections.size()); }
    // Indexes the list unchecked, so it counts on the table asking only about sections it was told
    // of.
    int numberOfRows(TableView&, int section) override { return m_sections[section]; }
    std::string titleForHeader(TableView&, int section) override {
        // A list with a single section has no title, so those tables have no header and row n
        // starts at exactly n * 44.
        return m_sections.size() > 1 && section == 0 ? "First" : "";
    }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) override {
        // A cell that scrolled off is used again if there is one, and made counts only the new
        // ones. The texts are set in both cases because a reused cell still shows its former row.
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
    // Records the path the table settled on, which may differ from the tapped row when
    // willSelectRow redirects it.
    void didSelectRow(TableView&, IndexPath path) override { selected.push_back(path); }

    int made = 0;
    std::vector<IndexPath> selected;
    // Public so that a test can shrink the list behind the table's back before it reports the
    // deletion.
    std::vector<int> m_sections;
};

class TableViewTest : public testing::Test {
protected:
    // Shows a table over the full screen with one object as source and delegate. Settling at the
    // end means the first cells are laid out and drawn when the table is returned.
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
    // The references are bound from screen, so screen has to stay declared above them.
    Window& window = *screen.window;
    UiDriver& driver = *screen.driver;
};

TEST_F(TableViewTest, AThousandRowsScrollWithOnlyAScreenOfCellsReused) {
    Numbers numbers({1000});
    std::shared_ptr<TableView> table = showTable(numbers);
    // 1000 rows of 44 each; the height comes from the row count, as only a screenful of cells has
    // been made.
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
    screen.advanceMs(300);  // springs back from past the end
    // The largest offset is 43,232, where the last row ends exactly at the bottom of the screen.
    EXPECT_EQ(table->contentOffset().y, 44000 - 768);
    visible = table->indexPathsForVisibleRows();
    EXPECT_EQ(visible.back(), (IndexPath{0, 999}));
    EXPECT_NE(driver.find("Row 0.999"), nullptr);
    EXPECT_EQ(driver.find("Row 0.0"), nullptr);
    // One row more than the first 18 can show when both ends are cut: at offset 30 the screen
    // covers 30 to 798, which touches rows 0 to 18. The limit leaves room for that and one spare.
    EXPECT_LE(numbers.made, firstScreen + 2);  // the rest came back for reuse
    // Cells waiting for reuse must not be found on the screen, so the two counts have to agree.
    EXPECT_EQ(driver.findAll("TableViewCell").size(), visible.size());
}

TEST_F(TableViewTest, ScrollingAFewPixelsRedrawsOnlyTheRowsThatCameIn) {
    Numbers numbers({1000});
    std::shared_ptr<TableView> table = showTable(numbers);
    // The screen now ends at 793, one pixel into row 18. Row 0 ends at 44 and is still visible, so
    // its cell is not free and a new one has to be made and drawn.
    table->setContentOffset({0, 25});  // row 18 (from 792) comes in at the bottom
    driver.settle();
    EXPECT_EQ(window.lastDisplayStats().viewsDrawn, 4);  // the table, the new row, its two lines
    table->setContentOffset({0, 29});
    driver.settle();
    EXPECT_EQ(window.lastDisplayStats().viewsDrawn, 1);  // rows only moved
    // The whole table area is composed again after a scroll even though a single view was drawn;
    // the rows come from pictures they already have.
    EXPECT_EQ(window.lastDisplayStats().pixelsRedrawn, 1024 * 768);
}

// A tap and a drag both start with a touch on a row, and only the movement tells them apart. The
// recorded selections must therefore grow with the first and not with the second.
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
    // The finger went up by 200 points, so the content follows by the same amount; within the
    // content there is no damping.
    EXPECT_EQ(table->contentOffset().y, 200);

    table->deselectRow({0, 3});
    EXPECT_FALSE(table->selectedRow().has_value());
}

// Rows with a text field each, where a tap on a row while a field edits puts the field away.
class Fields : public Numbers {
public:
    using Numbers::Numbers;
    // The base makes and labels the cell, and the field is then laid over its right part. With
    // only three rows all of them fit on the screen.
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) override {
        std::shared_ptr<TableViewCell> cell = Numbers::cellForRow(table, path);
        auto field = std::make_shared<TextField>(Rect{800, 5, 200, 30});
        cell->addSubview(field);
        fields[path.row] = field;
        return cell;
    }
    // Resigning is a side effect; the path is returned unchanged so that the selection goes ahead.
    // The window is checked first because a table outside one has no first responder to ask.
    std::optional<IndexPath> willSelectRow(TableView& table, IndexPath path) override {
        if (table.window() && table.window()->firstResponder())
            table.window()->firstResponder()->resignFirstResponder();
        return path;
    }
    // The field each row was last given.
    std::map<int, std::shared_ptr<TextField>> fields;
};

TEST_F(TableViewTest, ATapOnAFieldInARowEditsTheFieldAndDoesNotSelectTheRow) {
    Fields rows({3});
    showTable(rows);
    // Stops the test when row 1 was never asked for. Indexing the map would otherwise insert a
    // null pointer, and the next line would dereference it.
    ASSERT_TRUE(rows.fields.contains(1));
    TextField& field = *rows.fields[1];
    // Row 1 starts at 44 and the field 5 below that, so its centre is at (900,64) in the window.
    EXPECT_TRUE(driver.tap(field.windowFrame().center()));
    EXPECT_TRUE(field.isFirstResponder());
    EXPECT_TRUE(rows.selected.empty());
    EXPECT_TRUE(driver.type("typed"));
    EXPECT_EQ(field.text(), "typed");
    // A tap on the row beside the field still selects it.
    EXPECT_TRUE(driver.tap("Row 0.1"));
    EXPECT_EQ(rows.selected, std::vector<IndexPath>{(IndexPath{0, 1})});
    // The row's tap reached willSelectRow, which made the field resign.
    EXPECT_FALSE(field.isFirstResponder());
}

TEST_F(TableViewTest, SectionsWithTitlesGetAHeaderRow) {
    Numbers numbers({3, 5});
    std::shared_ptr<TableView> table = showTable(numbers);
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(1), 5);
    // There is no section 2. The table answers zero for it and does not pass the question on to
    // the source, which would index past its list.
    EXPECT_EQ(table->numberOfRows(2), 0);
    EXPECT_EQ(table->rectForRow({0, 0}), (Rect{0, TableView::HEADER_HEIGHT, 1024, 44}));
    // Only the first section's header is counted: the second has an empty title and takes no
    // header space, so its first row follows directly after three rows.
    EXPECT_EQ(table->rectForRow({1, 0}).y, TableView::HEADER_HEIGHT + 3 * 44);
    // Section 1 has rows 0 to 4, and a row past the end gets an empty rectangle.
    EXPECT_TRUE(table->rectForRow({1, 9}).isEmpty());
    // The header's text starts with two spaces, so the search has to include them.
    EXPECT_NE(driver.find("  First"), nullptr);
    EXPECT_EQ(table->contentSize().height, TableView::HEADER_HEIGHT + 8 * 44);

    table->scrollToRow({1, 4});
    EXPECT_EQ(table->contentOffset().y, 0);  // everything fits on the screen
}

// Records the dragging it is told of.
class DragRecorder : public ScrollViewDelegate {
public:
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("begin"); }
    void scrollViewDidEndDragging(ScrollView&, bool) override { events.push_back("end"); }
    // Only counted, since the number of steps in a spring back depends on the clock and the exact
    // offsets are checked separately.
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    std::vector<std::string> events;
    int scrolls = 0;
};

TEST_F(TableViewTest, PulledPastTheTopTheRowsFollowHalfTheFingerAndSpringBack) {
    Numbers numbers({100});
    std::shared_ptr<TableView> table = showTable(numbers);
    DragRecorder recorder;
    table->setScrollDelegate(&recorder);
    EXPECT_TRUE(driver.drag({500, 300}, {500, 500}));
    // The finger moved down by 200 and the offset by half of that, below zero because the top is
    // already showing.
    EXPECT_EQ(table->contentOffset().y, -100);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"begin", "end"}));
    screen.advanceMs(150);
    // Half of the 300 ms spring has passed, so about half of the 100 points are left. The small
    // tolerance covers rounding.
    EXPECT_NEAR(table->contentOffset().y, -50, 0.5);
    screen.advanceMs(150);
    EXPECT_EQ(table->contentOffset().y, 0);
    // The spring has to report its steps as it runs; one call at the end would not reach this
    // number.
    EXPECT_GT(recorder.scrolls, 8);

    table->setBounces(false);
    EXPECT_TRUE(driver.drag({500, 300}, {500, 500}));
    // With bouncing off the same drag is held at the top edge, so there is nothing to spring back
    // from.
    EXPECT_EQ(table->contentOffset().y, 0);
    // The recorder is a local of this test while the window still holds the table, so it is taken
    // off before it goes out of scope.
    table->setScrollDelegate(nullptr);
}

TEST_F(TableViewTest, TheInsetWidensTheOffsetsAndOffsetsMayBeAnimated) {
    Numbers numbers({100});
    std::shared_ptr<TableView> table = showTable(numbers);
    // Top 60 and bottom 352. Offsets may then run from -60 to 4400 - 768 + 352 = 3984.
    table->setContentInset({60, 0, 352, 0});
    table->setContentOffset({0, -100});
    // The -100 asked for is held at the new lower end.
    EXPECT_EQ(table->contentOffset().y, -60);
    EXPECT_EQ(table->maxContentOffset().y, 4400 - 768 + 352);
    table->scrollToRow({0, 50}, ScrollPosition::Top, true);
    EXPECT_EQ(table->contentOffset().y, -60);  // on its way
    screen.advanceMs(300);
    EXPECT_EQ(table->contentOffset().y, 50 * 44);
    EXPECT_NE(table->cellForRow({0, 50}), nullptr);  // rows came in as it scrolled
    table->scrollToRow({0, 99}, ScrollPosition::Bottom, false);
    // Bottom puts the end of row 99, at 4400, on the lower edge of the screen, which gives 3632.
    // The extra room of the bottom inset is not used.
    EXPECT_EQ(table->contentOffset().y, 4400 - 768);
}

// Checks that layout and touches go through the table's transform: the table still thinks in rows
// running down its own y axis while the screen shows them sideways.
TEST_F(TableViewTest, ATurnedTableScrollsSidewaysAndItsRowsAreTappedInPlace) {
    Numbers numbers({100});
    auto table = std::make_shared<TableView>(Rect{200, 100, 400, 300});
    table->setDataSource(&numbers);
    table->setDelegate(&numbers);
    table->setTransform(Transform::rotation(1));  // rows run right to left across the screen
    window.addSubview(table);
    table->reloadData();
    driver.settle();
    // The 400 by 300 frame turns about its centre (400,250), so width and height swap and the
    // corner moves to (250,50).
    EXPECT_EQ(table->windowFrame(), (Rect{250, 50, 300, 400}));
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 7u);  // 300 / 44
    // A finger moving right moves the rows along: the table's own y runs leftwards.
    EXPECT_TRUE(driver.drag({300, 250}, {500, 250}));
    // 200 points to the right on the screen are 200 along the table's own y, and x stays at zero.
    EXPECT_EQ(table->contentOffset(), (Point{0, 200}));
    // Row 6 covers 264 to 308 of the content, so at offset 200 it is fully in view and can be
    // tapped.
    EXPECT_TRUE(driver.tap("Row 0.6"));
    EXPECT_EQ(numbers.selected, std::vector<IndexPath>{(IndexPath{0, 6})});
    Rect const shown = table->cellForRow({0, 6})->windowFrame();
    // The row is 400 by 44 in its own coordinates, and the quarter turn swaps the two on the
    // screen.
    EXPECT_EQ(shown.width, 44);
    EXPECT_EQ(shown.height, 400);
}

TEST_F(TableViewTest, DeletedRowsGoAndTheOffsetStaysInsideTheShorterList) {
    Numbers numbers({100});
    std::shared_ptr<TableView> table = showTable(numbers);
    table->setContentOffset({0, 3000});
    // The source is changed before deleteRows is called, since the table takes its count from the
    // source. The two paths passed do not add up to the 80 rows that went, yet the count below is
    // 20.
    numbers.m_sections[0] = 20;
    table->deleteRows({{0, 20}, {0, 21}});
    driver.settle();
    EXPECT_EQ(table->numberOfRows(0), 20);
    // Twenty rows are 880 high, so the old offset of 3000 is pulled back to 112, the largest one
    // left.
    EXPECT_EQ(table->contentOffset().y, 20 * 44 - 768);
    EXPECT_EQ(driver.find("Row 0.20"), nullptr);
    EXPECT_NE(driver.find("Row 0.19"), nullptr);
}

// Refuses the second row's tap and sends the third's to the sixth.
class Choosy : public Numbers {
public:
    using Numbers::Numbers;
    std::optional<IndexPath> willSelectRow(TableView&, IndexPath path) override {
        // Rows count from zero, so 1 is the second row. An empty optional refuses the selection,
        // and any path returned is selected in place of the tapped one.
        if (path.row == 1)
            return std::nullopt;
        return path.row == 2 ? IndexPath{0, 5} : path;
    }
};

TEST_F(TableViewTest, TheDelegateMayRefuseOrRedirectASelection) {
    Choosy numbers({10});
    std::shared_ptr<TableView> table = showTable(numbers);
    EXPECT_TRUE(driver.tap("Row 0.1"));
    // A refused tap is still handled by the table, as the driver's true result shows, but
    // didSelectRow is not called.
    EXPECT_TRUE(numbers.selected.empty());
    EXPECT_FALSE(table->selectedRow().has_value());
    EXPECT_TRUE(driver.tap("Row 0.2"));
    // The delegate and selectedRow both give the row chosen by willSelectRow, not the one under
    // the finger.
    EXPECT_EQ(numbers.selected, std::vector<IndexPath>{(IndexPath{0, 5})});
    EXPECT_EQ(table->selectedRow(), (IndexPath{0, 5}));
}

// A row that counts the highlight hook's calls.
class HighlightCounter : public Numbers {
public:
    using Numbers::Numbers;
    class Cell : public TableViewCell {
    public:
        Cell(HighlightCounter& owner) : TableViewCell("counted"), m_owner(owner) {}
        // Records the change and then passes it on. Without the call to the base the cell would
        // lose its own highlight state and look.
        void setHighlighted(bool highlighted) override {
            m_owner.highlights.push_back(highlighted);
            TableViewCell::setHighlighted(highlighted);
        }

    private:
        HighlightCounter& m_owner;
    };
    // Makes a new cell on each call and never asks for a used one, so the made counter of the base
    // stays at zero here.
    std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath path) override {
        auto cell = std::make_shared<Cell>(*this);
        cell->textLabel().setText("Row " + std::to_string(path.row));
        return cell;
    }
    std::vector<bool> highlights;
};

TEST_F(TableViewTest, OwnSubviewsStayOverTheRowsAndRowsHaveAHighlightHook) {
    HighlightCounter numbers({30});
    auto table = std::make_shared<TableView>(Rect{0, 0, 1024, 768});
    auto banner = std::make_shared<View>(Rect{0, 0, 1024, 60});
    banner->setBackgroundColor(Color::rgb(255, 0, 0));
    // The banner goes in before any row exists. The rows that reloadData adds later still have to
    // end up beneath it.
    table->addSubview(banner);
    table->setDataSource(&numbers);
    table->setDelegate(&numbers);
    table->setSeparatorStyle(SeparatorStyle::None);
    window.addSubview(table);
    table->reloadData();
    driver.settle();
    EXPECT_EQ(table->subviews().back(), banner);
    // The banner has to win the hit test too, although row 0 lies under the same point.
    EXPECT_EQ(window.hitTest({500, 30}), banner.get());
    EXPECT_EQ(screen.overlayPixel(500, 30), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    // No separator: the row's last line is its background.
    EXPECT_EQ(screen.overlayPixel(500, 44 * 3 - 1), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    // Below the banner, which ends at 60, and inside row 2, which covers 88 to 132.
    EXPECT_TRUE(driver.tap({500, 100}));
    // One tap calls the hook twice, on for the touch down and off again at its end.
    EXPECT_EQ(numbers.highlights, (std::vector<bool>{true, false}));
}

TEST_F(TableViewTest, RowsWithoutASelectionStyleKeepTheirBackgroundInEveryState) {
    Color const face = Color::rgb(30, 36, 46);
    // Pairs a selection style with whether the row keeps the colour it was given; the same steps
    // run for both, so the two results can be compared directly.
    struct Case {
        CellSelectionStyle style;
        bool keepsFace;
    } const cases[] = {{CellSelectionStyle::Blue, false}, {CellSelectionStyle::None, true}};
    for (Case const& c : cases) {
        // The cell stands alone, outside any table, so only its own state changes act on the
        // colour.
        TableViewCell cell("row");
        cell.setBackgroundColor(face);
        cell.setSelectionStyle(c.style);
        cell.setHighlighted(true);
        EXPECT_EQ(cell.backgroundColor() == face, c.keepsFace);
        EXPECT_TRUE(cell.isHighlighted());  // the state itself still follows
        cell.setHighlighted(false);
        cell.setSelected(true);
        EXPECT_EQ(cell.backgroundColor() == face, c.keepsFace);
        EXPECT_TRUE(cell.isSelected());
        cell.prepareForReuse();
        // For the blue style the given colour is not back after prepareForReuse either, so code
        // that reuses such a cell has to set its background again.
        EXPECT_EQ(cell.backgroundColor() == face, c.keepsFace);
    }
}

}  // namespace
