/*
 * Draws the popups' pictures at fixed sizes and writes them to the bundle one by one. Only the
 * error mark is drawn here; panels, buttons and the close mark come from the shared kit.
 */
#include "content/demo/SocialPopupPictures.h"

#include "content/demo/SocialPictures.h"

namespace content::demo::social {
namespace {

constexpr Colour WHITE = rgb(0xFFFFFF);

// An exclamation mark on a red disc.
Picture errorMark(int size) {
    Picture picture(size, size);
    float const middle = static_cast<float>(size) / 2;
    picture.fillDisc(middle, middle, middle, BADGE_RED);
    // At size 24 the bar is 4 wide from column 10 and fills rows 4 to 14. The dot, centred at
    // 18.72 with radius 2.8, starts just below 15.9, so a gap stays between them.
    int const bar = size / 8 + 1;
    int const left = size / 2 - bar / 2;
    picture.fillRect(left, size / 5, bar, size / 2 - 1, WHITE);
    picture.fillDisc(middle, static_cast<float>(size) * 0.78f, static_cast<float>(bar) * 0.7f,
                     WHITE);
    return picture;
}

}  // namespace

void writeSocialPopupPictures(BundleBuilder& bundle) {
    writePicture(bundle, "popup_error_panel.png", roundedPanel(280, 170, 10));
    writePicture(bundle, "popup_error_icon.png", errorMark(24));
    writePicture(bundle, "popup_button_blue.png",
                 buttonFace(105, 34, BUTTON_BLUE, ButtonState::Normal));
    writePicture(bundle, "popup_button_blue_pressed.png",
                 buttonFace(105, 34, BUTTON_BLUE, ButtonState::Pressed));
    writePicture(bundle, "popup_close.png", closeMark(24));
    // The loading panel is cut from one rounded panel, so its slices join without a seam.
    Picture const panel = roundedPanel(260, 60, 10);
    // The corners are 10 high, so rows 10 to 49 of the panel are alike. Both cuts fall among them,
    // which lets the middle stretch without bending a curve.
    writePicture(bundle, "popup_loading_top.png", rows(panel, 0, 16));
    writePicture(bundle, "popup_loading_middle.png", rows(panel, 16, 8));
    writePicture(bundle, "popup_loading_bottom.png", rows(panel, 26, 34));
}

}  // namespace content::demo::social
