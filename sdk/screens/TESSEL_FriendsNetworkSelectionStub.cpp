// Placeholder for the Add Friends chooser until TESSEL_FriendsNetworkSelectionTableView.cpp
// lands: an empty table that passes nothing on. Delete this file with that one's arrival.
#include "sdk/screens/TESSEL_FriendsNetworkSelectionTableView.h"

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

TESSEL_FriendsNetworkSelectionTableView::TESSEL_FriendsNetworkSelectionTableView() = default;

// The table is shared and may outlive the chooser, yet it was handed the chooser as a bare this;
// clearing both links keeps it from calling a destroyed object. There is no table when the view
// was never loaded.
TESSEL_FriendsNetworkSelectionTableView::~TESSEL_FriendsNetworkSelectionTableView() {
    if (mTableView) {
        mTableView->setDataSource(nullptr);
        mTableView->setDelegate(nullptr);
    }
}

// Asks for the view once, so the table exists when the caller gets the chooser; initialize() is
// left to the caller.
std::shared_ptr<TESSEL_FriendsNetworkSelectionTableView>
TESSEL_FriendsNetworkSelectionTableView::chooserFromNib() {
    auto chooser = std::make_shared<TESSEL_FriendsNetworkSelectionTableView>();
    chooser->view();
    return chooser;
}

void TESSEL_FriendsNetworkSelectionTableView::loadView() {
    mTableView = std::make_shared<TableView>(platform::ui::Rect{0, 0, 320, 339});
    mTableView->setDataSource(this);
    mTableView->setDelegate(this);
    setView(mTableView);
}

void TESSEL_FriendsNetworkSelectionTableView::initialize() {
    mShowNoResults = false;
    mNRRowDeleted = false;
}

void TESSEL_FriendsNetworkSelectionTableView::viewWillAppear(bool animated) {
    platform::ui::ViewController::viewWillAppear(animated);
}

// Only the flags change, with no reload, because the row count is 0 either way.
// isShowingNoResults() still answers with the last value: true after showNoResultsFound(true),
// false after resetTableView().
void TESSEL_FriendsNetworkSelectionTableView::showNoResultsFound(bool show) {
    mShowNoResults = show;
    mNRRowDeleted = false;
}

void TESSEL_FriendsNetworkSelectionTableView::resetInfoForPrivacy() {}

// A touch leaves mShowNoResults alone; here only showNoResultsFound() and initialize() change it.
void TESSEL_FriendsNetworkSelectionTableView::controlHasBeenInteractedWithBegin(
    std::optional<IndexPath>) {}

void TESSEL_FriendsNetworkSelectionTableView::controlHasBeenInteractedWithEnd(
    std::optional<IndexPath>) {}

void TESSEL_FriendsNetworkSelectionTableView::networkSelectionPressed(
    std::optional<IndexPath>, std::map<std::string, std::string> const&) {}

void TESSEL_FriendsNetworkSelectionTableView::networkSearchCorvidError() {}

int TESSEL_FriendsNetworkSelectionTableView::numberOfRows(TableView&, int) {
    return 0;
}

// Null is acceptable only while numberOfRows() returns 0, which gives the table no row to ask for.
std::shared_ptr<TableViewCell> TESSEL_FriendsNetworkSelectionTableView::cellForRow(TableView&,
                                                                                   IndexPath) {
    return nullptr;
}

void TESSEL_FriendsNetworkSelectionTableView::didSelectRow(TableView&, IndexPath) {}

std::vector<std::string> TESSEL_FriendsNetworkSelectionTableView::outletNames() const {
    return {};
}

// Takes no view by name: loadView() sets mTableView itself.
bool TESSEL_FriendsNetworkSelectionTableView::setOutlet(std::string const&,
                                                        std::shared_ptr<platform::ui::View>) {
    return false;
}
