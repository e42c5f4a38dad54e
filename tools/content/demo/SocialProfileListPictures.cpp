/*
 * Draws the two placeholder icons, each on the same rounded tile, and writes them with the go
 * button's two faces. The envelope is layered from plain shapes, while the pair of friends comes
 * from one figure helper called twice with its own place, scale and colour.
 */
#include "content/demo/SocialProfileListPictures.h"

#include "content/demo/SocialPictures.h"

namespace content::demo::social {
namespace {

constexpr int ICON = 60;
constexpr Colour ENVELOPE = rgb(0xC8D0DC);
constexpr Colour ENVELOPE_FOLD = rgb(0x8A96AA);
constexpr Colour FIGURE_NEAR = rgb(0xC8D0DC);
constexpr Colour FIGURE_FAR = rgb(0x6A7A96);

// A closed envelope, its flap folded down to the middle, on the rows' dark tile.
Picture envelope() {
    Picture picture = roundedPanel(ICON, ICON, 8, AVATAR_BACK, PANEL_EDGE, 2);
    int const left = 10;
    int const top = 17;
    // Equal margins centre the envelope: it spans columns 10 to 49 and rows 17 to 44 of the tile.
    int const width = ICON - 2 * left;
    int const height = 28;
    picture.fillRoundRect(left, top, width, height, 3, ENVELOPE);
    float const l = static_cast<float>(left);
    float const r = static_cast<float>(left + width);
    float const t = static_cast<float>(top);
    float const mid = static_cast<float>(ICON) / 2;
    // The fold is a dark triangle with its tip at (30, 33), nearly covered by a smaller one in the
    // envelope's colour with its tip at (30, 30). What stays visible is a dark V, so the order
    // matters.
    picture.fillPolygon({l, t, r, t, mid, t + 16}, ENVELOPE_FOLD);
    picture.fillPolygon({l + 3, t, r - 3, t, mid, t + 13}, ENVELOPE);
    return picture;
}

// Head and shoulders.
void figure(Picture& picture, float cx, float top, float scale, Colour colour) {
    picture.fillDisc(cx, top + 8 * scale, 7 * scale, colour);
    // The body is placed in whole pixels, with fractions cut off. For the far friend, scale 0.85
    // at cx 37 and top 12, it starts at (26, 26) and is 20 by 13 with radius 5.
    picture.fillRoundRect(static_cast<int>(cx - 12 * scale), static_cast<int>(top + 17 * scale),
                          static_cast<int>(24 * scale), static_cast<int>(16 * scale),
                          static_cast<int>(7 * scale), colour);
}

// Two figures, one behind the other: friends still to find.
Picture friendsPair() {
    Picture picture = roundedPanel(ICON, ICON, 8, AVATAR_BACK, PANEL_EDGE, 2);
    // The far friend goes first because the near one's body overlaps it and has to cover it.
    figure(picture, 37, 12, 0.85f, FIGURE_FAR);
    figure(picture, 24, 16, 1.0f, FIGURE_NEAR);
    return picture;
}

}  // namespace

void writeSocialProfileListPictures(BundleBuilder& bundle) {
    writePicture(bundle, "no_invites_icon.png", envelope());
    writePicture(bundle, "my_friends_no_friends.png", friendsPair());
    writePicture(bundle, "friends_blank_go.png",
                 buttonFace(80, 30, BUTTON_ORANGE, ButtonState::Normal));
    writePicture(bundle, "friends_blank_go_on.png",
                 buttonFace(80, 30, BUTTON_ORANGE, ButtonState::Pressed));
}

}  // namespace content::demo::social
