/*
 * Writes the picked avatar's frame, the game tile's button faces and the tile that leads to more
 * games. Only that last tile is composed here, with its parts sized as fractions of its side.
 */
#include "content/demo/SocialTilePictures.h"

#include "content/demo/SocialPictures.h"

namespace content::demo::social {
namespace {

constexpr Colour PICKED = rgb(0xF28C28);
constexpr Colour MORE_BACK = rgb(0x24406E);
constexpr Colour MORE_TILE = rgb(0x3A8DFF);

// Four small game squares and a plus over the catalogue's blue: the tile that opens it.
Picture moreGames(int size) {
    Picture picture = roundedPanel(size, size, 8, MORE_BACK, PANEL_EDGE, 2);
    // At size 64 a cell is 16 and the gap 4, so the grid is 36 wide and starts at column 14,
    // centred, and at row 8.
    int const cell = size / 4;
    int const gap = size / 16;
    int const left = (size - 2 * cell - gap) / 2;
    int const top = size / 8;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column)
            picture.fillRoundRect(left + column * (cell + gap), top + row * (cell + gap), cell,
                                  cell, 3, MORE_TILE);
    }
    int const plus = size / 5;
    int const cx = size / 2;
    // Centres the plus in the space under the grid: at size 64 the grid ends at 44, leaving 20
    // rows, so cy is 54. The plus is 12 long with bars 5 thick and fills rows 48 to 59.
    int const cy = top + 2 * cell + gap + (size - top - 2 * cell - gap) / 2;
    int const bar = size / 16 + 1;
    picture.fillRect(cx - plus / 2, cy - bar / 2, plus, bar, TEXT);
    picture.fillRect(cx - bar / 2, cy - plus / 2, bar, plus, TEXT);
    return picture;
}

}  // namespace

void writeSocialTilePictures(BundleBuilder& bundle) {
    writePicture(bundle, "avatar_tile_selected.png", avatarFrame(60, 3, PICKED));
    writePicture(bundle, "game_tile_button.png",
                 buttonFace(70, 24, BUTTON_BLUE, ButtonState::Normal));
    writePicture(bundle, "game_tile_button_on.png",
                 buttonFace(70, 24, BUTTON_BLUE, ButtonState::Pressed));
    writePicture(bundle, "more_games.png", moreGames(64));
}

}  // namespace content::demo::social
