/*
 * Registers a small popup layout and checks what loading it by name does: the views are built, the
 * owner's outlets filled and the button's tap sent to the owner as a named action. A recording
 * owner stands in for a screen class; it takes its outlet names from the registry and keeps what
 * it is given for the checks. The last test leaves the registry aside and checks outlet tables,
 * which tie names to members of a struct and fill a member only with a view of the right kind.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/OutletTable.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::ControlEvent;
using platform::ui::Label;
using platform::ui::LayoutBuilder;
using platform::ui::layoutOutlets;
using platform::ui::LayoutOwner;
using platform::ui::loadLayout;
using platform::ui::loadLayoutView;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::registeredLayouts;
using platform::ui::registerLayout;
using platform::ui::View;

namespace {

// An owner that declares the outlets it is given and records what it gets.
class RecordingOwner : public LayoutOwner {
public:
    // The declared names are fixed here and decide what setOutlet accepts later, so an owner built
    // from an empty list refuses all outlets.
    explicit RecordingOwner(std::vector<std::string> declared) : m_declared(std::move(declared)) {}
    std::vector<std::string> outletNames() const override { return m_declared; }
    // Refuses a name that was not declared by returning false and storing nothing, so the map
    // holds only declared outlets. A second call with the same name replaces the earlier view.
    bool setOutlet(std::string const& name, std::shared_ptr<View> view) override {
        if (std::find(m_declared.begin(), m_declared.end(), name) == m_declared.end())
            return false;
        outlets[name] = std::move(view);
        return true;
    }
    // Keeps only the name, in the order of the calls, so a test can compare both which actions
    // came and how often.
    void performAction(std::string const& name, View&) override { actions.push_back(name); }

    std::map<std::string, std::shared_ptr<View>> outlets;
    std::vector<std::string> actions;

private:
    std::vector<std::string> m_declared;
};

// The tests that load the popup call this themselves, so each also passes when run alone. In a
// full run the same name is registered more than once, which registration has to accept.
void registerSamplePopup() {
    registerLayout("SampleLayoutPopup", {"mTitle", "mOkButton"}, [](LayoutBuilder& b) {
        auto panel = std::make_shared<View>(Rect{100, 100, 300, 200});
        auto title = std::make_shared<Label>(Rect{10, 10, 280, 30}, "Title");
        auto ok = std::make_shared<Button>(ButtonType::RoundedRect, Rect{100, 140, 100, 40});
        ok->setTitle("OK");
        panel->addSubview(title);
        panel->addSubview(ok);
        b.top(panel);
        b.outlet("mTitle", title);
        b.outlet("mOkButton", ok);
        // The action carries only a name; the owner given to loadLayout receives it through
        // performAction when the button is tapped.
        b.action(*ok, ControlEvent::TouchUpInside, "okPressed:");
    });
}

TEST(LayoutRegistry, ALayoutFillsItsOwnersOutletsAndWiresItsActions) {
    registerSamplePopup();
    testsupport::UiScreen screen;
    // Asking the registry for the names ties the owner to what was registered: a misspelt name in
    // the builder would be refused by setOutlet and the count below would fall short.
    RecordingOwner owner(layoutOutlets("SampleLayoutPopup"));
    std::shared_ptr<View> const view = loadLayoutView("SampleLayoutPopup", &owner);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(owner.outlets.size(), 2u);
    EXPECT_EQ(dynamic_cast<Label*>(owner.outlets["mTitle"].get())->text(), "Title");
    // The driver looks for "OK" on the screen, so the loaded view has to be in the window before
    // the tap.
    screen.window->addSubview(view);
    EXPECT_TRUE(screen.driver->tap("OK"));
    EXPECT_EQ(owner.actions, std::vector<std::string>{"okPressed:"});
    // Without an owner the views are still made.
    EXPECT_EQ(loadLayout("SampleLayoutPopup", nullptr).size(), 1u);
}

TEST(LayoutRegistry, AnUnknownNameGivesNullAndOneLogLine) {
    testing::internal::CaptureStderr();
    std::shared_ptr<View> const view = loadLayoutView("NoSuchLayout", nullptr);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(view, nullptr);
    // Counting line ends checks that the failure is reported exactly once: no line at all fails as
    // well as a second one.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_NE(log.find("NoSuchLayout"), std::string::npos);
}

// Walks whatever is registered in the process, so a new layout is covered without a change here.
// The sample is registered first so that the loop has at least one layout when this test runs
// alone.
TEST(LayoutRegistry, EveryRegisteredLayoutFillsEveryOutletItsClassDeclares) {
    registerSamplePopup();
    testsupport::UiScreen screen;
    for (std::string const& name : registeredLayouts()) {
        std::vector<std::string> const declared = layoutOutlets(name);
        RecordingOwner owner(declared);
        EXPECT_FALSE(loadLayout(name, &owner).empty()) << name;
        // Indexing the map inserts a null pointer for an outlet the layout never set, so a gap
        // shows up as a failed check with both names and not as an exception.
        for (std::string const& outlet : declared)
            EXPECT_TRUE(owner.outlets[outlet]) << name << " leaves " << outlet << " empty";
    }
}

// A row as the social screens make them: outlets of two kinds, and a row kind that adds its
// own outlets to its base's.
struct SampleRow {
    std::shared_ptr<Label> title;
    std::shared_ptr<Button> ok;
};
struct SampleWideRow : SampleRow {
    std::shared_ptr<Label> detail;
};
constexpr OutletTable SAMPLE_ROW_OUTLETS{outletRow("mTitle", &SampleRow::title),
                                         outletRow("mOkButton", &SampleRow::ok)};
// Holds only the row the derived struct adds. The base's names are not copied in; a caller joins
// the two tables, as the names() call in the test below does.
constexpr OutletTable SAMPLE_WIDE_ROW_OUTLETS{outletRow("mDetail", &SampleWideRow::detail)};

TEST(LayoutRegistry, AnOutletTableNamesItsRowsAndFillsEachMemberOnlyWithAViewOfItsKind) {
    EXPECT_EQ(SAMPLE_ROW_OUTLETS.names(), (std::vector<std::string>{"mTitle", "mOkButton"}));
    // Names passed in come first and the table's own follow, so a chain of classes lists its
    // outlets from the base down.
    EXPECT_EQ(SAMPLE_WIDE_ROW_OUTLETS.names(SAMPLE_ROW_OUTLETS.names()),
              (std::vector<std::string>{"mTitle", "mOkButton", "mDetail"}));
    EXPECT_TRUE(SAMPLE_WIDE_ROW_OUTLETS.contains("mDetail"));
    // A table answers only for its own rows, even though SampleWideRow inherits title. A caller
    // that gets false here has to ask the base's table.
    EXPECT_FALSE(SAMPLE_WIDE_ROW_OUTLETS.contains("mTitle"));

    SampleWideRow row;
    auto const label = std::make_shared<Label>(Rect{0, 0, 10, 10}, "Title");
    auto const button = std::make_shared<Button>(ButtonType::RoundedRect, Rect{0, 0, 10, 10});
    // A view of another kind, or a name the table lacks, leaves every member empty.
    EXPECT_FALSE(SAMPLE_ROW_OUTLETS.set(row, "mTitle", button));
    // The label would fit the detail member by kind, but this table has no "mDetail" row, so the
    // name alone is enough to refuse it.
    EXPECT_FALSE(SAMPLE_ROW_OUTLETS.set(row, "mDetail", label));
    EXPECT_FALSE(row.title || row.ok || row.detail);
    // A base class's table fills the base's members of a derived row.
    EXPECT_TRUE(SAMPLE_ROW_OUTLETS.set(row, "mTitle", label));
    EXPECT_TRUE(SAMPLE_ROW_OUTLETS.set(row, "mOkButton", button));
    EXPECT_TRUE(SAMPLE_WIDE_ROW_OUTLETS.set(row, "mDetail", label));
    // Comparing the shared pointers checks that the member holds the very view passed in,
    // converted to its own type.
    EXPECT_EQ(row.title, label);
    EXPECT_EQ(row.ok, button);
    EXPECT_EQ(row.detail, label);
}

}  // namespace
