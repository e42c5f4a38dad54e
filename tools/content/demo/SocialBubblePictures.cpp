#include "content/demo/SocialBubblePictures.h"

#include "content/demo/SocialPictures.h"

namespace content::demo::social {
namespace {

constexpr int RADIUS = 10;
constexpr int EDGE = 2;

// A rounded body from (bodyX, bodyY) to the picture's far corner, with an arrow: the edge's
// triangle under a slightly smaller face triangle that reaches into the body.
Picture bubble(int width, int height, int bodyX, int bodyY, std::vector<float> const& arrowEdge,
               std::vector<float> const& arrowFace) {
    Picture picture(width, height);
    picture.fillRoundRect(bodyX, bodyY, width - bodyX, height - bodyY, RADIUS, BUBBLE_FACE);
    picture.strokeRoundRect(bodyX, bodyY, width - bodyX, height - bodyY, RADIUS, EDGE, BUBBLE_EDGE);
    picture.fillPolygon(arrowEdge, BUBBLE_EDGE);
    picture.fillPolygon(arrowFace, BUBBLE_FACE);
    return picture;
}

}  // namespace

Picture portraitBubble() {
    // 260 x 120; the arrow's tip at (236, 0), near the edge so a logo in a corner has the
    // bubble on the screen; the body from y 12.
    return bubble(260, 120, 0, 12, {236, 0, 248, 14, 224, 14}, {236, 3, 245, 15, 227, 15});
}

Picture landscapeBubble() {
    // 300 x 100; the arrow's tip at (0, 30), the body from x 10.
    return bubble(300, 100, 10, 0, {0, 30, 12, 20, 12, 40}, {3, 30, 13, 22, 13, 38});
}

void writeSocialBubblePictures(BundleBuilder& bundle) {
    // The slices' heights match the layouts': the arrow lies in the top slice.
    Picture const portrait = portraitBubble();
    writePicture(bundle, "logo_bubble_top.png", rows(portrait, 0, 24));
    writePicture(bundle, "logo_bubble_middle.png", rows(portrait, 24, 8));
    writePicture(bundle, "logo_bubble_bottom.png", rows(portrait, 108, 12));
    Picture const landscape = landscapeBubble();
    writePicture(bundle, "logo_bubble_land_top.png", rows(landscape, 0, 40));
    writePicture(bundle, "logo_bubble_land_middle.png", rows(landscape, 40, 8));
    writePicture(bundle, "logo_bubble_land_bottom.png", rows(landscape, 88, 12));
    writePicture(bundle, "logo_bubble_close.png", closeMark(22));
    writePicture(bundle, "logo_bubble_button.png",
                 buttonFace(100, 26, BUTTON_BLUE, ButtonState::Normal));
    writePicture(bundle, "logo_bubble_button_pressed.png",
                 buttonFace(100, 26, BUTTON_BLUE, ButtonState::Pressed));
}

}  // namespace content::demo::social
