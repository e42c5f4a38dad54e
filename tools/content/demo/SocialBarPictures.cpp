#include "content/demo/SocialBarPictures.h"

#include "content/demo/SocialPictures.h"

namespace content::demo::social {
namespace {

constexpr Colour ICON = TEXT_DISABLED;
constexpr Colour ICON_LIT = TAB_LINE;
constexpr int ICON_W = 32;
constexpr int ICON_H = 26;

// A head and shoulders centred on cx, the shoulders resting on the picture's bottom.
void person(Picture& picture, float cx, float headRadius, Colour colour) {
    float const h = static_cast<float>(picture.height());
    float const headY = h - headRadius * 3.2f;
    picture.fillDisc(cx, headY, headRadius, colour);
    float const w = headRadius * 1.9f;
    picture.fillPolygon({cx - w, h, cx - w * 0.7f, headY + headRadius * 1.4f, cx + w * 0.7f,
                         headY + headRadius * 1.4f, cx + w, h},
                        colour);
}

Picture newsIcon(Colour colour) {
    Picture picture(ICON_W, ICON_H);
    picture.strokeRoundRect(4, 1, 24, 24, 3, 2, colour);
    for (int line = 0; line < 3; ++line)
        picture.fillRect(8, 7 + line * 5, line == 2 ? 10 : 16, 2, colour);
    return picture;
}

Picture friendsIcon(Colour colour) {
    Picture picture(ICON_W, ICON_H);
    person(picture, 11, 4.5f, colour);
    person(picture, 21, 4.5f, colour);
    return picture;
}

Picture profileIcon(Colour colour) {
    Picture picture(ICON_W, ICON_H);
    person(picture, 16, 5.5f, colour);
    return picture;
}

// The logo leads back to the game: an arrow pointing away from the social screens.
Picture logo(ButtonState state) {
    Picture picture = buttonFace(40, 40, BUTTON_BLUE, state, 8);
    picture.ring(20, 20, 14, 12, TEXT);
    picture.fillPolygon({11, 20, 19, 12, 19, 17, 28, 17, 28, 23, 19, 23, 19, 28}, TEXT);
    return picture;
}

// A bar's background with a lighter field behind its logo at the right; mirroring the bar
// takes the field to the left with the logo.
Picture barWithLogoField(int width, int height) {
    Picture picture = barBackground(width, height);
    picture.fillRect(width - 56, 0, 56, height - 1, rgb(0xFFFFFF, 18));
    return picture;
}

// The side bar: lit from the top, with its edge towards the screens on its right.
Picture sideBar(int width, int height) {
    Picture picture = barBackground(width, height);
    picture.fillRect(width - 2, 0, 2, height, PANEL_EDGE);
    return picture;
}

}  // namespace

void writeSocialBarPictures(BundleBuilder& bundle) {
    writePicture(bundle, "global_top_header_bar.png", barWithLogoField(320, 44));
    writePicture(bundle, "global_top_header_bar_disabled.png",
                 Picture(320, 44, rgb(0x000000, 160)));
    writePicture(bundle, "global_bottom_cat_bar.png", barWithLogoField(320, 50));
    writePicture(bundle, "landscape_cat_bar.png", sideBar(70, 300));
    writePicture(bundle, "cat_button_selected.png", tabBackground(90, 60, true));
    writePicture(bundle, "cat_news_icon.png", newsIcon(ICON));
    writePicture(bundle, "cat_news_icon_on.png", newsIcon(ICON_LIT));
    writePicture(bundle, "cat_friends_icon.png", friendsIcon(ICON));
    writePicture(bundle, "cat_friends_icon_on.png", friendsIcon(ICON_LIT));
    writePicture(bundle, "cat_profile_icon.png", profileIcon(ICON));
    writePicture(bundle, "cat_profile_icon_on.png", profileIcon(ICON_LIT));
    writePicture(bundle, "bar_logo_btn.png", logo(ButtonState::Normal));
    writePicture(bundle, "bar_logo_btn_pressed.png", logo(ButtonState::Pressed));
}

}  // namespace content::demo::social
