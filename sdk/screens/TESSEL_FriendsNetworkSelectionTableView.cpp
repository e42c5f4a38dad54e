/*
 * Shows a table of five ways to find or invite friends and turns a press in one of its rows into a
 * call on the Friends screen. Titles, descriptions and icons sit in parallel lists indexed by
 * logical row, where 0 is the no-results row; while that row is hidden, table row 0 is logical row
 * 1. mShowNoResults and mNRRowDeleted decide how paths map to logical rows, so they are set before
 * the table is told to change. The icons are filled by initialize() alone.
 */
#include "sdk/screens/TESSEL_FriendsNetworkSelectionTableView.h"

#include "platform/ui/ImageView.h"
#include "sdk/screens/TESSEL_StringManager.h"

#include <cstdlib>
#include <utility>

using platform::ui::IndexPath;
using platform::ui::outletRow;
using platform::ui::Rect;
using platform::ui::TableView;
using platform::ui::View;

namespace {

// Names the table both in the built-in layout and in OUTLETS; a layout registered under
// LAYOUT_NAME has to use it too.
constexpr char OUTLET_TABLE[] = "mTableView";
constexpr float WIDTH = 320;
constexpr float HEIGHT = 356;

// The networks the Friends screen searches for each choice.
constexpr int NETWORK_ADDRESS_BOOK = 0;
constexpr int NETWORK_SOCIAL = 2;
constexpr int NETWORK_CONTACTS_SERVICE = 3;
constexpr int NETWORK_INVITE = 5;

// One icon per logical row, in row order: logical row 3 takes btn_gmail.png. A new row needs an
// entry here and in both lists of buildTexts().
constexpr char const* ICONS[] = {"alert.png",     "logo_back_to_game_btn.png", "btn_facebook.png",
                                 "btn_gmail.png", "btn_contacts.png",          "btn_sms.png"};

void buildFriendsNetworkSelectionLayout(platform::ui::LayoutBuilder& b) {
    auto table = std::make_shared<TableView>(Rect{0, 0, WIDTH, HEIGHT});
    table->setBackgroundColor(TESSEL_TableViewCell::ROW_FACE);
    table->setSeparatorStyle(platform::ui::SeparatorStyle::None);
    b.top(table);
    b.outlet(OUTLET_TABLE, table);
}

// A row of the class to reuse under its identifier, else a new one.
template <typename Cell>
std::shared_ptr<Cell> rowOf(TableView& table) {
    // The cast gives null both when nothing is waiting for reuse and when the waiting row is of
    // another class. The result can still be null if createCell() yields no Cell, so callers check
    // it.
    if (auto reused = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(Cell::REUSE_ID)))
        return reused;
    return std::dynamic_pointer_cast<Cell>(Cell::createCell());
}

}  // namespace

TESSEL_FriendsNetworkSelectionTableView::TESSEL_FriendsNetworkSelectionTableView() = default;

// The table holds bare pointers to the chooser and is shared, so it could otherwise call a chooser
// that is gone.
TESSEL_FriendsNetworkSelectionTableView::~TESSEL_FriendsNetworkSelectionTableView() {
    if (mTableView) {
        mTableView->setDataSource(nullptr);
        mTableView->setDelegate(nullptr);
    }
}

std::shared_ptr<TESSEL_FriendsNetworkSelectionTableView>
TESSEL_FriendsNetworkSelectionTableView::chooserFromNib() {
    auto chooser = std::make_shared<TESSEL_FriendsNetworkSelectionTableView>();
    chooser->view();
    return chooser;
}

void TESSEL_FriendsNetworkSelectionTableView::loadView() {
    std::vector<std::shared_ptr<View>> const top =
        platform::ui::loadOwnLayout(LAYOUT_NAME, this, buildFriendsNetworkSelectionLayout);
    // Loading the layout should have set mTableView through setOutlet(); the lines below use it
    // unchecked, so the fallback must fill it.
    if (top.empty() || !mTableView) {
        // A layout registered under the name without the table: the built-in one.
        platform::ui::LayoutBuilder builder(this);
        buildFriendsNetworkSelectionLayout(builder);
    }
    mTableView->setDataSource(this);
    mTableView->setDelegate(this);
    setView(mTableView);
}

// Entry 0 stands for the no-results row and stays empty to keep the indexes logical. The search
// and invite descriptions are empty because cellForRow() hides that label for them.
void TESSEL_FriendsNetworkSelectionTableView::buildTexts() {
    mNetworkNames = {std::string(),
                     TESSEL_Text(TESSEL_FRIENDS_ADD_FRIENDS_CORVID_STR),
                     TESSEL_Text(TESSEL_FRIENDS_CONNECT_FB_STR),
                     TESSEL_Text(TESSEL_FRIENDS_CONNECT_GOOGLE_STR),
                     TESSEL_Text(TESSEL_FRIENDS_CONTACTS_STR),
                     TESSEL_Text(TESSEL_FRIENDS_CHOOSE_SMS_EMAIL_STR)};
    mNetworkDescriptions = {std::string(),
                            std::string(),
                            TESSEL_Text(TESSEL_FRIENDS_ADD_FRIENDS_FACEBOOK_STR),
                            TESSEL_Text(TESSEL_FRIENDS_ADD_FRIENDS_GMAIL_STR),
                            TESSEL_Text(TESSEL_FRIENDS_ADD_FRIENDS_CONTACTS_STR),
                            std::string()};
}

void TESSEL_FriendsNetworkSelectionTableView::initialize() {
    buildTexts();
    mNetworkIcons.clear();
    for (char const* icon : ICONS)
        mNetworkIcons.push_back(platform::ui::imageNamed(icon));
    mShowNoResults = false;
    mNRRowDeleted = false;
}

void TESSEL_FriendsNetworkSelectionTableView::viewWillAppear(bool animated) {
    // Makes sure the view is loaded, as mTableView is used below without a check.
    view();
    ViewController::viewWillAppear(animated);
    buildTexts();
    // Only rows on screen are told. The cast skips the no-results row, which is not a
    // TESSEL_FriendsNetworkCell.
    for (IndexPath const& path : mTableView->indexPathsForVisibleRows()) {
        if (auto* row = dynamic_cast<TESSEL_FriendsNetworkCell*>(mTableView->cellForRow(path)))
            row->viewWillAppear(animated);
    }
    // Comes after buildTexts(), so the rows are filled from the new texts.
    mTableView->reloadData();
}

void TESSEL_FriendsNetworkSelectionTableView::showNoResultsFound(bool show) {
    view();
    mShowNoResults = show;
    mNRRowDeleted = false;
    // The reload precedes the scroll so that row 0 is already the no-results row when the table
    // moves to it.
    mTableView->reloadData();
    if (show)
        mTableView->scrollToRow({0, 0}, platform::ui::ScrollPosition::Top, true);
}

// Works on the search row kept by cellForRow(), so the text goes even if the row is scrolled out
// of sight. Before that row was ever made there is nothing to empty.
void TESSEL_FriendsNetworkSelectionTableView::resetInfoForPrivacy() {
    if (mCorvidSearchCell && mCorvidSearchCell->mSearchTextView)
        mCorvidSearchCell->mSearchTextView->setText(std::string());
}

// ---- What the rows send

void TESSEL_FriendsNetworkSelectionTableView::controlHasBeenInteractedWithBegin(
    std::optional<IndexPath> /*path*/) {
    if (!mShowNoResults)
        return;
    // Both flags change before the deletion, because the table asks for counts and rows again:
    // numberOfRows() must already say 5, and cellForRow() must already hand out the old paths.
    mShowNoResults = false;
    mNRRowDeleted = true;
    mTableView->deleteRows({{0, 0}});
}

void TESSEL_FriendsNetworkSelectionTableView::controlHasBeenInteractedWithEnd(
    std::optional<IndexPath> /*path*/) {
    // After a Begin that removed the row this returns at once, which leaves mNRRowDeleted set for
    // the press that follows. Otherwise the row goes by a full reload, and the paths are plain
    // again.
    if (!mShowNoResults)
        return;
    mShowNoResults = false;
    mNRRowDeleted = false;
    mTableView->scrollToRow({0, 0}, platform::ui::ScrollPosition::Top, false);
    mTableView->reloadData();
}

void TESSEL_FriendsNetworkSelectionTableView::networkSelectionPressed(
    std::optional<IndexPath> path, std::map<std::string, std::string> const& parameters) {
    // A carried row is already logical while the no-results row shows or was just deleted;
    // otherwise 1 is added. Carried row 2 is thus the contacts service (3) in the plain table, but
    // the social network (2) after a deletion. A missing path counts as -1 and ends at 0 or -1,
    // which chooses nothing.
    int const row = path ? path->row : -1;
    // Right after the no-results row went, the rows still carry logical paths.
    int const logical = row + ((!mShowNoResults && (!mNRRowDeleted || row == 0)) ? 1 : 0);
    // A missing key reads as empty text, so a press without parameters still goes through.
    auto const parameter = [&](char const* key) {
        auto const found = parameters.find(key);
        return found == parameters.end() ? std::string() : found->second;
    };
    if (mDelegate) {
        switch (logical) {
            case ROW_PLATFORM_SEARCH:
                mDelegate->searchFriend(parameter("searchStr"));
                break;
            case ROW_SOCIAL_NETWORK:
                mDelegate->connectToNetwork(NETWORK_SOCIAL);
                break;
            case ROW_CONTACTS_SERVICE:
                mDelegate->connectToNetwork(NETWORK_CONTACTS_SERVICE);
                break;
            case ROW_ADDRESS_BOOK:
                mDelegate->connectToNetwork(NETWORK_ADDRESS_BOOK);
                break;
            case ROW_INVITE:
                mDelegate->setSearchNetworkType(NETWORK_INVITE);
                // Missing or non-numeric text gives 0 and so means e-mail; "1" means a text
                // message.
                if (std::atoi(parameter("selection").c_str()) != 0)
                    mDelegate->inviteBySMS(nullptr);
                else
                    mDelegate->inviteByEmail(nullptr);
                break;
            default:
                break;
        }
    }
    // Runs for a press in any row, and without a delegate too, so the keyboard does not stay up
    // over the result.
    if (mCorvidSearchCell)
        mCorvidSearchCell->hideKeyboard();
}

void TESSEL_FriendsNetworkSelectionTableView::networkSearchCorvidError() {
    if (mDelegate)
        mDelegate->networkSearchCorvidError();
}

// ---- Table

int TESSEL_FriendsNetworkSelectionTableView::numberOfRows(TableView& /*table*/, int /*section*/) {
    return mShowNoResults ? LOGICAL_ROWS : LOGICAL_ROWS - 1;
}

float TESSEL_FriendsNetworkSelectionTableView::heightForRow(TableView& /*table*/, IndexPath path) {
    // Must map paths as cellForRow() does, or heights land on the wrong rows. With no-results
    // hidden, table rows 0 and 4 are 90 high and the others 60.
    int const logical = mShowNoResults ? path.row : path.row + 1;
    if (logical == ROW_PLATFORM_SEARCH)
        return TESSEL_FriendsNetworkCorvidCell::HEIGHT;
    if (logical == ROW_INVITE)
        return TESSEL_FriendsNetworkCorvidInviteCell::HEIGHT;
    return TESSEL_FriendsNetworkCell::HEIGHT;
}

std::shared_ptr<platform::ui::TableViewCell> TESSEL_FriendsNetworkSelectionTableView::cellForRow(
    TableView& table, IndexPath path) {
    int const logical = mShowNoResults ? path.row : path.row + 1;
    // The kit asks for the rows again when one is deleted; after the no-results row went they
    // go on carrying the paths they had with it, which the choice reads as logical rows.
    IndexPath const carried = mNRRowDeleted ? IndexPath{path.section, path.row + 1} : path;
    if (logical == ROW_NO_RESULTS) {
        auto row = rowOf<TESSEL_FriendsNetworkNoResultsCell>(table);
        if (!row)
            return std::make_shared<TESSEL_TableViewCell>(
                TESSEL_FriendsNetworkNoResultsCell::REUSE_ID);
        row->initialize();
        // Applied each time the row is built, so setCustomTextColor() shows only from the next
        // build on.
        row->setTextColor(customTextColor);
        row->setMDelegate(this);
        row->setMIndexPath(carried);
        return row;
    }
    // A path outside the table gets a bare row, never null.
    if (logical < ROW_PLATFORM_SEARCH || logical >= LOGICAL_ROWS)
        return std::make_shared<TESSEL_TableViewCell>(TESSEL_FriendsNetworkCell::REUSE_ID);

    std::shared_ptr<TESSEL_FriendsNetworkCell> row;
    if (logical == ROW_PLATFORM_SEARCH) {
        auto search = rowOf<TESSEL_FriendsNetworkCorvidCell>(table);
        if (search && search->mSearchTextView)
            search->mSearchTextView->setPlaceholder(
                TESSEL_Text(TESSEL_FRIENDS_SEARCH_FORM_FILL_TEXT_STR));
        // Kept so that resetInfoForPrivacy() and the keyboard can reach the row later; it is null
        // if the row could not be made.
        mCorvidSearchCell = search;
        row = search;
    } else if (logical == ROW_INVITE) {
        row = rowOf<TESSEL_FriendsNetworkCorvidInviteCell>(table);
    } else {
        row = rowOf<TESSEL_FriendsNetworkCell>(table);
    }
    if (!row)
        return std::make_shared<TESSEL_TableViewCell>(TESSEL_FriendsNetworkCell::REUSE_ID);
    size_t const at = static_cast<size_t>(logical);
    // Comes before setDesc(), which fits the label within the frame that initialize() takes the
    // first time. Rows are reused between choices, so everything below is set again on each call.
    row->initialize();
    if (row->mNetworkNameLblView && at < mNetworkNames.size())
        row->mNetworkNameLblView->setText(mNetworkNames[at]);
    if (row->mNetworkDescriptionLblView) {
        bool const hidden = logical == ROW_PLATFORM_SEARCH || logical == ROW_INVITE;
        row->mNetworkDescriptionLblView->setHidden(hidden);
        if (!hidden && at < mNetworkDescriptions.size())
            row->setDesc(mNetworkDescriptions[at]);
    }
    if (row->mIconImgView && at < mNetworkIcons.size())
        row->mIconImgView->setImage(mNetworkIcons[at]);
    if (row->mMoreIconImgView)
        row->mMoreIconImgView->setHidden(true);
    if (row->mNetworkBtnView)
        row->mNetworkBtnView->setHidden(false);
    row->setMDelegate(this);
    row->setMIndexPath(carried);
    return row;
}

void TESSEL_FriendsNetworkSelectionTableView::didSelectRow(TableView& table, IndexPath /*path*/) {
    // Selecting a row makes no choice; that comes from the row's button. It only dismisses the
    // no-results row, and the full reload gives the rows plain paths.
    if (!mShowNoResults)
        return;
    mShowNoResults = false;
    mNRRowDeleted = false;
    table.reloadData();
}

// ---- Layout

TESSEL_FriendsNetworkSelectionTableView::Outlets const
    TESSEL_FriendsNetworkSelectionTableView::OUTLETS{
        outletRow(OUTLET_TABLE, &TESSEL_FriendsNetworkSelectionTableView::mTableView),
    };

std::vector<std::string> TESSEL_FriendsNetworkSelectionTableView::outletNames() const {
    return OUTLETS.names();
}

bool TESSEL_FriendsNetworkSelectionTableView::setOutlet(std::string const& name,
                                                        std::shared_ptr<View> view) {
    return OUTLETS.set(*this, name, std::move(view));
}
