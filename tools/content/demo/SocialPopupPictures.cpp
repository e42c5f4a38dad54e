#include "content/demo/SocialPopupPictures.h"

#include "content/demo/SocialPictures.h"

namespace content::demo::social {
namespace {

constexpr Colour WHITE = rgb(0xFFFFFF);

// Rows [from, from + count) of the picture.
Picture rows(Picture const& whole, int from, int count) {
    Picture slice(whole.width(), count);
    for (int y = 0; y < count; ++y) {
        for (int x = 0; x < whole.width(); ++x)
            slice.set(x, y, whole.at(x, from + y));
    }
    return slice;
}

// An exclamation mark on a red disc.
Picture errorMark(int size) {
    Picture picture(size, size);
    float const middle = static_cast<float>(size) / 2;
    picture.fillDisc(middle, middle, middle, BADGE_RED);
    int const bar = size / 8 + 1;
    int const left = size / 2 - bar / 2;
    picture.fillRect(left, size / 5, bar, size / 2 - 1, WHITE);
    picture.fillDisc(middle, static_cast<float>(size) * 0.78f, static_cast<float>(bar) * 0.7f,
                     WHITE);
    return picture;
}

// A cross on a grey disc: the close control of both popups.
Picture closeMark(int size) {
    Picture picture(size, size);
    float const s = static_cast<float>(size);
    float const middle = s / 2;
    picture.fillDisc(middle, middle, middle, BUTTON_GREY);
    float const near = s * 0.28f;
    float const far = s * 0.72f;
    float const half = s * 0.07f;
    picture.fillPolygon({near - half, near + half, near + half, near - half, far + half, far - half,
                         far - half, far + half},
                        WHITE);
    picture.fillPolygon({far + half, near + half, far - half, near - half, near - half, far - half,
                         near + half, far + half},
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
    writePicture(bundle, "popup_loading_top.png", rows(panel, 0, 16));
    writePicture(bundle, "popup_loading_middle.png", rows(panel, 16, 8));
    writePicture(bundle, "popup_loading_bottom.png", rows(panel, 26, 34));
}

}  // namespace content::demo::social
