#include "content/demo/SocialProfileRowPictures.h"

#include "content/demo/SocialPictures.h"

namespace content::demo::social {
namespace {

// A chevron on a round button face: pointing down to expand the header, up to fold it.
Picture switchMark(int size, bool up) {
    Picture picture(size, size);
    float const s = static_cast<float>(size);
    picture.fillDisc(s / 2, s / 2, s / 2 - 1, BUTTON_BLUE);
    picture.ring(s / 2, s / 2, s / 2 - 0.5f, s / 2 - 2, PANEL_EDGE);
    float const half = s * 0.22f;
    float const thick = s * 0.09f;
    float const tip = up ? s * 0.36f : s * 0.64f;
    float const base = up ? s * 0.58f : s * 0.42f;
    float const dir = up ? 1.0f : -1.0f;
    // The chevron as one band: outer edge through the tip, inner edge a band's width behind it.
    picture.fillPolygon(
        {s / 2 - half, base, s / 2, tip, s / 2 + half, base, s / 2 + half, base + dir * thick,
         s / 2, tip + dir * thick, s / 2 - half, base + dir * thick},
        TEXT);
    return picture;
}

}  // namespace

void writeSocialProfileRowPictures(BundleBuilder& bundle) {
    writePicture(bundle, "default_avatar.png", defaultAvatar(60));
    writePicture(bundle, "profile_expand.png", switchMark(32, false));
    writePicture(bundle, "profile_collapse.png", switchMark(32, true));
    writePicture(bundle, "profile_edit_button.png",
                 buttonFace(60, 24, BUTTON_BLUE, ButtonState::Normal));
    writePicture(bundle, "profile_edit_button_pressed.png",
                 buttonFace(60, 24, BUTTON_BLUE, ButtonState::Pressed));
}

}  // namespace content::demo::social
