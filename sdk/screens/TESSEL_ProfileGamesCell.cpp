/*
 * Builds and fills the table row that shows a profile's games as a grid of tiles under a title, a
 * counter and a spinner. createCell registers the layout and loads a row from it, and the outlet
 * table links the laid-out views to the fields. A refill starts with removeGames, adds tiles one
 * by one with addGame and ends with stopAnimation. mNumGameEntries counts every tile added and so
 * gives the next grid slot, while mNumGames holds the number shown in the counter.
 */
#include "sdk/screens/TESSEL_ProfileGamesCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_MyProfile.h"

#include <algorithm>

using platform::ui::ActivityIndicatorStyle;
using platform::ui::ActivityIndicatorView;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

// The layout builder and the outlet table both use these names, so sharing the constants keeps the
// two sides matched.
constexpr char OUTLET_TITLE[] = "mTitleLbl";
constexpr char OUTLET_COUNTER[] = "mCounter";
constexpr char OUTLET_SPINNER[] = "mActivityIndicatorView";

// The catalogue's own entry among a profile's games.
constexpr int MORE_GAMES_ID = 1;

void buildProfileGamesCellLayout(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_ProfileGamesCell;
    auto cell = std::make_shared<W>();
    cell->setRowLook({W::WIDTH, W::BASE_HEIGHT});
    auto title = W::rowLabel({W::FIRST_TILE_X, 6, 180, 22}, Font::boldSystem(15), Color::white());
    // A title that names a player can outgrow the 180-wide label; the font may then shrink from 15
    // down to 10.
    title->setAdjustsFontSizeToFitWidth(true);
    title->setMinimumFontSize(10);
    cell->addSubview(title);
    std::shared_ptr<TESSEL_CounterView> counter = TESSEL_CounterView::counterViewFromNib();
    if (!counter)
        counter = std::make_shared<TESSEL_CounterView>();
    counter->setFrame({206, 4, 26, 26});
    cell->addSubview(counter);
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::White);
    spinner->setFrame({W::WIDTH - 42, 6, 20, 20});
    cell->addSubview(spinner);
    // This inner builder binds the outlets to the cell itself, while b receives the finished cell
    // as its top-level object.
    platform::ui::LayoutBuilder own(cell.get());
    own.outlet(OUTLET_TITLE, title);
    own.outlet(OUTLET_COUNTER, counter);
    own.outlet(OUTLET_SPINNER, spinner);
    b.top(cell);
}

}  // namespace

TESSEL_ProfileGamesCell::TESSEL_ProfileGamesCell() : TESSEL_TableViewCell(getNibName()) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_ProfileGamesCell::createCell() {
    // Registration has to come first, since the load below looks the layout up by the same name.
    registerCellLayout(getNibName(), buildProfileGamesCellLayout);
    return cellFromNibNamed(getNibName());
}

// Rounds up to whole lines: no tiles, or a negative count, gives BASE_HEIGHT alone, one tile adds
// one line, and TILES_PER_LINE + 1 tiles add two.
float TESSEL_ProfileGamesCell::getNewHeight(int tileCount) {
    // Wide enough that the largest count still rounds up without overflowing.
    long long const lines =
        (static_cast<long long>(std::max(tileCount, 0)) + TILES_PER_LINE - 1) / TILES_PER_LINE;
    return BASE_HEIGHT + TILE_ROW_HEIGHT * static_cast<float>(lines);
}

void TESSEL_ProfileGamesCell::initialize() {
    // The row shows games; the tiles take the presses, never the row.
    mIsSelectable = false;
    resetCounts();
}

void TESSEL_ProfileGamesCell::viewWillAppear(bool animated) {
    TESSEL_TableViewCell::viewWillAppear(animated);
    resetCounts();
}

void TESSEL_ProfileGamesCell::resetCounts() {
    mNumGames = 0;
    mNumGameEntries = 0;
    if (mCounter)
        mCounter->setLblValue(0);
    // Puts back the own profile's title, so a screen showing another player has to set its title
    // again after the row reappears.
    setTitle(TESSEL_Text(TESSEL_PROFILE_MY_GAMES_STR));
}

// A new outlet needs a row here as well as an outlet call in the layout builder.
constexpr OutletTable PROFILE_GAMES_CELL_OUTLETS{
    outletRow(OUTLET_TITLE, &TESSEL_ProfileGamesCell::mTitleLbl),
    outletRow(OUTLET_COUNTER, &TESSEL_ProfileGamesCell::mCounter),
    outletRow(OUTLET_SPINNER, &TESSEL_ProfileGamesCell::mActivityIndicatorView),
};

std::vector<std::string> TESSEL_ProfileGamesCell::outletNames() const {
    return PROFILE_GAMES_CELL_OUTLETS.names();
}

bool TESSEL_ProfileGamesCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return PROFILE_GAMES_CELL_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_ProfileGamesCell::setTitle(std::string const& title) {
    if (mTitleLbl)
        mTitleLbl->setText(title);
}

void TESSEL_ProfileGamesCell::removeGames() {
    // A copy: removing a tile takes it out of the list being walked.
    std::vector<std::shared_ptr<View>> const parts = subviews();
    for (std::shared_ptr<View> const& part : parts) {
        // The title, counter and spinner are subviews too and must stay, so only game tiles are
        // taken out.
        if (std::dynamic_pointer_cast<TESSEL_GameView>(part))
            part->removeFromSuperview();
    }
    mNumGames = 0;
    // Back to zero so that the next addGame starts again at the first slot.
    mNumGameEntries = 0;
    if (mActivityIndicatorView && !mActivityIndicatorView->isAnimating())
        mActivityIndicatorView->startAnimating();
}

void TESSEL_ProfileGamesCell::addGame(GameInfo const& game,
                                      std::shared_ptr<TESSEL_MyProfile const> profileUser) {
    std::shared_ptr<TESSEL_GameView> const tile = TESSEL_GameView::create();
    tile->initialize();
    // The tile takes the row's delegate as it is now, so the delegate must be set before games are
    // added.
    tile->delegate = delegate;
    addSubview(tile);
    tile->setGameInfo(game, std::move(profileUser));
    Rect const frame = tile->frame();
    // Slots fill left to right, then down: entry 0 sits at the first tile's position, and entry
    // TILES_PER_LINE starts the second line at column 0. Only the position is computed; the tile
    // keeps its own size.
    int const column = mNumGameEntries % TILES_PER_LINE;
    int const line = mNumGameEntries / TILES_PER_LINE;
    tile->setFrame({FIRST_TILE_X + static_cast<float>(column) * (frame.width + TILE_GAP),
                    FIRST_TILE_Y + static_cast<float>(line) * (frame.height + TILE_GAP),
                    frame.width, frame.height});
    ++mNumGameEntries;
    // Only an entry with both ids equal to 1 is left out of the count. Three games plus that entry
    // take four slots, and the counter shows 3.
    if (game.m_productId != MORE_GAMES_ID || game.m_sellId != MORE_GAMES_ID)
        ++mNumGames;
    if (mCounter)
        mCounter->setLblValue(mNumGames);
}

// Ends the spinner that removeGames started; if it is not running, nothing happens.
void TESSEL_ProfileGamesCell::stopAnimation() {
    if (mActivityIndicatorView && mActivityIndicatorView->isAnimating())
        mActivityIndicatorView->stopAnimating();
}
