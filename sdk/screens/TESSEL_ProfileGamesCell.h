// The profile's strip of games: a title, a badge counting the games shown and the tiles in rows
// of four below them, with a spinner while the games are being fetched. The tiles' presses go
// to the row's delegate, the profile screen.
#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/screens/TESSEL_CounterView.h"
#include "sdk/screens/TESSEL_GameView.h"
#include "sdk/screens/TESSEL_TableViewCell.h"

#include <memory>
#include <string>

class TESSEL_MyProfile;

class TESSEL_ProfileGamesCell : public TESSEL_TableViewCell {
public:
    static constexpr float WIDTH = 320;
    // The row's height without tiles, and what each row of tiles adds.
    static constexpr float BASE_HEIGHT = 45;
    static constexpr float TILE_ROW_HEIGHT = 94;
    // Where the first tile sits, the gap between tiles and how many share a line.
    static constexpr float FIRST_TILE_X = 22;
    static constexpr float FIRST_TILE_Y = 33;
    static constexpr float TILE_GAP = 4;
    static constexpr int TILES_PER_LINE = 4;

    TESSEL_ProfileGamesCell();
    char const* kind() const override { return "TESSEL_ProfileGamesCell"; }

    static std::string getNibName() { return "TESSEL_ProfileGamesCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // The row's height for that many tiles; a negative count is none.
    static float getNewHeight(int tileCount);

    // Not selectable, no games counted, the title "my games".
    void initialize() override;
    void viewWillAppear(bool animated) override;

    void setTitle(std::string const& title);
    // Takes every tile away and spins until the games arrive.
    void removeGames();
    // One more tile after the ones placed; the catalogue's own tile is not counted.
    void addGame(GameInfo const& game, std::shared_ptr<TESSEL_MyProfile const> profileUser);
    void stopAnimation();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;

    // Not retained: the profile screen outlives its rows. Hears the tiles' presses.
    TESSEL_GameViewDelegate* delegate = nullptr;
    std::shared_ptr<platform::ui::Label> mTitleLbl;
    std::shared_ptr<TESSEL_CounterView> mCounter;
    std::shared_ptr<platform::ui::ActivityIndicatorView> mActivityIndicatorView;
    // Tiles that count in the badge, and tiles placed.
    int mNumGames = 0;
    int mNumGameEntries = 0;

private:
    void resetCounts();
};
