/*
 * Draws the account screens' pictures in code and writes each to the bundle under its own file
 * name. Ticks and crosses are built from stroke, which draws one thick, round-ended line; tick
 * joins two of them and serves both the round green mark and the ticked licence box. Later shapes
 * cover earlier ones, so each background is painted before its mark.
 */
#include "content/demo/SocialAccountPictures.h"

#include "content/demo/SocialPictures.h"

#include <cmath>
#include <string>

namespace content::demo::social {
namespace {

constexpr Colour TICK_GREEN = rgb(0x2E9E4F);
constexpr Colour CROSS_RED = rgb(0xC62828);
constexpr Colour BOX_EDGE = rgb(0xE6EAF0);
constexpr Colour BOX_FILL = rgb(0x18233A);

// A stroke of the width from one point to another, as a four-cornered polygon.
void stroke(Picture& picture, float x0, float y0, float x1, float y1, float width, Colour colour) {
    float const dx = x1 - x0;
    float const dy = y1 - y0;
    float const length = std::sqrt(dx * dx + dy * dy);
    // Equal end points give no direction and would divide by zero below, so nothing is drawn, not
    // even the end discs.
    if (length <= 0)
        return;
    // Half the width along the line's normal: from (0, 0) to (10, 0) at width 4 this is (0, 2), so
    // the corners lie at y 2 and -2.
    float const nx = -dy / length * width / 2;
    float const ny = dx / length * width / 2;
    picture.fillPolygon({x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny},
                        colour);
    // The discs round the ends and fill the notch where a tick's two strokes meet at an angle.
    picture.fillDisc(x0, y0, width / 2, colour);
    picture.fillDisc(x1, y1, width / 2, colour);
}

// A tick over a square of the size, its strokes scaled to it.
void tick(Picture& picture, float left, float top, float size, Colour colour) {
    float const width = size * 0.14f;
    stroke(picture, left + size * 0.22f, top + size * 0.52f, left + size * 0.42f,
           top + size * 0.72f, width, colour);
    stroke(picture, left + size * 0.42f, top + size * 0.72f, left + size * 0.78f,
           top + size * 0.30f, width, colour);
}

// The licence box: a light edge around the dark fill, with a green tick when ticked.
Picture checkBox(int size, bool ticked) {
    Picture picture(size, size);
    // The inset of 2 leaves a 26 pixel square in a box of 30; the tick takes the same offset and
    // side.
    picture.fillRoundRect(2, 2, size - 4, size - 4, 4, BOX_FILL);
    picture.strokeRoundRect(2, 2, size - 4, size - 4, 4, 2, BOX_EDGE);
    if (ticked)
        tick(picture, 2, 2, static_cast<float>(size - 4), rgb(0x4CD26E));
    return picture;
}

void writeButton(BundleBuilder& bundle, std::string const& stem, Colour colour) {
    writePicture(bundle, stem + ".png", buttonFace(200, 36, colour, ButtonState::Normal));
    writePicture(bundle, stem + "_pressed.png", buttonFace(200, 36, colour, ButtonState::Pressed));
}

}  // namespace

Picture tickMark(int size) {
    Picture picture(size, size);
    // At size 40 the radius is 19.5 around (20, 20), which keeps the rim half a pixel inside the
    // picture.
    picture.fillDisc(size / 2.0f, size / 2.0f, size / 2.0f - 0.5f, TICK_GREEN);
    tick(picture, 0, 0, static_cast<float>(size), TEXT);
    return picture;
}

Picture crossMark(int size) {
    Picture picture(size, size);
    float const s = static_cast<float>(size);
    picture.fillDisc(s / 2, s / 2, s / 2 - 0.5f, CROSS_RED);
    stroke(picture, s * 0.32f, s * 0.32f, s * 0.68f, s * 0.68f, s * 0.13f, TEXT);
    stroke(picture, s * 0.68f, s * 0.32f, s * 0.32f, s * 0.68f, s * 0.13f, TEXT);
    return picture;
}

void writeSocialAccountPictures(BundleBuilder& bundle) {
    writePicture(bundle, "account_panel.png", roundedPanel(320, 367, 10));
    writeButton(bundle, "account_button_blue", BUTTON_BLUE);
    writeButton(bundle, "account_button_grey", BUTTON_GREY);
    writePicture(bundle, "confirm_verify.png", tickMark(40));
    writePicture(bundle, "error.png", crossMark(40));
    // Both boxes share one size, so only the tick differs between them.
    writePicture(bundle, "checkbox.png", checkBox(30, false));
    writePicture(bundle, "checked.png", checkBox(30, true));
}

}  // namespace content::demo::social
