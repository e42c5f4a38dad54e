#include "content/demo/SocialRootPictures.h"

#include "content/demo/SocialPictures.h"

namespace content::demo::social {
namespace {

// The tablet's layer over the game: the game stays visible, dimmed, around the panel.
constexpr Colour DIM = rgb(0x000000, 176);

// A screen background: the panel colour, a little lighter towards the top.
Picture background(int width, int height) {
    Picture picture(width, height);
    picture.verticalGradient(0, 0, width, height, mix(PANEL, PANEL_EDGE, 0.35f), PANEL);
    return picture;
}

// The floating logo: the social UI's mark, a ring with a dot, on a round blue button.
Picture floatingLogo(ButtonState state) {
    Picture picture = buttonFace(44, 44, BUTTON_BLUE, state, 22);
    picture.ring(22, 22, 13, 10, TEXT);
    picture.fillDisc(22, 22, 5, TEXT);
    return picture;
}

}  // namespace

void writeSocialRootPictures(BundleBuilder& bundle) {
    writePicture(bundle, "global_bg.png", background(320, 480));
    writePicture(bundle, "land_global_bg.png", background(480, 320));
    writePicture(bundle, "ipad_global_bg.png", background(320, 480));
    writePicture(bundle, "ipad_portrait_black_bg.png", Picture(768, 1024, DIM));
    writePicture(bundle, "ipad_landscape_black_bg.png", Picture(1024, 768, DIM));
    writePicture(bundle, "ipad_global_top_header_bar.png", barBackground(320, 44));
    writePicture(bundle, "logo_back_to_game_btn.png", floatingLogo(ButtonState::Normal));
    writePicture(bundle, "logo_back_to_game_pressed.png", floatingLogo(ButtonState::Pressed));
}

}  // namespace content::demo::social
