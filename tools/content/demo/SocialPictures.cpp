/*
 * Draws each piece on a canvas of its own from a size and palette colours and returns it by value,
 * so the pieces share no state. Later drawing covers earlier, which is why fills come before marks
 * and edge lines. buttonFace takes its gradient from faceColours, and buttonSlices cuts one such
 * face in three. A finished canvas leaves through writePicture, which encodes its pixels as PNG
 * and hands them to the bundle.
 */
#include "content/demo/SocialPictures.h"

#include "content/PngWriter.h"

#include <algorithm>
#include <string>

namespace content::demo::social {

// Returns nothing, so a caller learns of a failed write only through the bundle's error and goes
// on to its next picture.
void writePicture(BundleBuilder& bundle, std::string const& name, Picture const& picture) {
    if (!bundle.writeFile(name,
                          writePng(static_cast<uint32_t>(picture.width()),
                                   static_cast<uint32_t>(picture.height()), picture.pixels())))
        bundle.error("cannot write " + name);
}

namespace {

constexpr Colour WHITE = rgb(0xFFFFFF);
constexpr Colour BLACK = rgb(0x000000);

// The face's top and bottom colours in a state: light falls from above at rest and from
// below while pressed; texts are checked against both ends.
std::pair<Colour, Colour> faceColours(Colour colour, ButtonState state) {
    switch (state) {
        case ButtonState::Pressed:
            return {mix(colour, BLACK, 0.3f), mix(colour, BLACK, 0.15f)};
        // Two equal ends make the gradient flat, and the button's own colour plays no part.
        case ButtonState::Disabled:
            return {BUTTON_DISABLED, BUTTON_DISABLED};
        case ButtonState::Normal:
        default:
            return {mix(colour, WHITE, 0.1f), colour};
    }
}

}  // namespace

Picture roundedPanel(int width, int height, int radius, Colour fill, Colour edge, int edgeWidth) {
    Picture picture(width, height);
    picture.fillRoundRect(0, 0, width, height, radius, fill);
    // An edge width of zero or less leaves the plain fill, and the edge colour is then unused.
    if (edgeWidth > 0)
        picture.strokeRoundRect(0, 0, width, height, radius, edgeWidth, edge);
    return picture;
}

Picture buttonFace(int width, int height, Colour colour, ButtonState state, int radius) {
    Picture picture(width, height);
    auto const [top, bottom] = faceColours(colour, state);
    picture.verticalGradient(0, 0, width, height, top, bottom, radius);
    // The line is darkened from the face's bottom colour, not from the button's, so it follows the
    // state as well.
    picture.strokeRoundRect(0, 0, width, height, radius, 1, mix(bottom, BLACK, 0.4f));
    return picture;
}

ButtonSlices buttonSlices(int capWidth, int height, Colour colour, ButtonState state) {
    // One face two caps and a pixel wide, cut in three: the slices join without a seam.
    int const radius = std::min(capWidth, height / 2);
    // A cap of 12 and a height of 30 give a radius of 12 and a face 25 wide, cut into columns 0 to
    // 11, column 12 and columns 13 to 24. The radius never exceeds the cap, so the curves stay in
    // the caps and the middle column can be repeated.
    Picture const face = buttonFace(2 * capWidth + 1, height, colour, state, radius);
    // Copies the full-height columns [from, from + width) of the face into a new picture.
    auto const cut = [&](int from, int width) {
        Picture slice(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                slice.set(x, y, face.at(from + x, y));
        }
        return slice;
    };
    return {cut(0, capWidth), cut(capWidth, 1), cut(capWidth + 1, capWidth)};
}

Picture badge(int diameter, Colour fill) {
    Picture picture(diameter, diameter);
    float const middle = static_cast<float>(diameter) / 2;
    picture.fillDisc(middle, middle, middle, WHITE);
    // The smaller disc leaves two pixels of the white one showing: a diameter of 26 gives radii of
    // 13 and 11.
    picture.fillDisc(middle, middle, middle - 2, fill);
    return picture;
}

Picture avatarFrame(int size, int thickness, Colour colour) {
    Picture picture(size, size);
    // The corner radius stays at least a pixel larger than the line is thick, however small the
    // frame. Size 60 with thickness 3 takes 60 / 8 = 7, since that beats 4.
    picture.strokeRoundRect(0, 0, size, size, std::max(thickness + 1, size / 8), thickness, colour);
    return picture;
}

Picture defaultAvatar(int size) {
    Picture picture(size, size);
    int const radius = std::max(3, size / 8);
    picture.fillRoundRect(0, 0, size, size, radius, AVATAR_BACK);
    float const s = static_cast<float>(size);
    // Shoulders: a disc whose top half shows above the bottom edge; the head above them.
    Picture figure(size, size);
    // At size 40 the shoulders' centre is at 40.8, just below the picture, and their radius of
    // 15.2 brings their top to 25.6. The head, centred at 16 with radius 7.6, ends at 23.6, which
    // leaves a gap of two pixels for the neck.
    figure.fillDisc(s * 0.5f, s * 1.02f, s * 0.38f, AVATAR_FIGURE);
    figure.fillDisc(s * 0.5f, s * 0.4f, s * 0.19f, AVATAR_FIGURE);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The figure has a canvas of its own so that it can be blended only where the tile is
            // already painted; drawn directly, it could spill into the clear corners.
            if (picture.at(x, y).a && figure.at(x, y).a)
                picture.blend(x, y, figure.at(x, y));
        }
    }
    // Drawn last so that the edge runs over the shoulders where they meet the bottom. At size 40
    // it is 2 thick, and below 40 the minimum of 1 applies.
    picture.strokeRoundRect(0, 0, size, size, radius, std::max(1, size / 20), PANEL_EDGE);
    return picture;
}

Picture tabBackground(int width, int height, bool selected) {
    Picture picture(width, height);
    Colour const face = selected ? TAB_SELECTED : TAB;
    picture.verticalGradient(0, 0, width, height, mix(face, WHITE, 0.08f), face);
    // Both lines lie inside the tab's height: on a tab 40 high the chosen one's takes rows 37 to
    // 39, the other's row 39 alone.
    if (selected)
        picture.fillRect(0, height - 3, width, 3, TAB_LINE);
    else
        picture.fillRect(0, height - 1, width, 1, PANEL_EDGE);
    return picture;
}

Picture barBackground(int width, int height) {
    Picture picture(width, height);
    picture.verticalGradient(0, 0, width, height, mix(BAR, WHITE, 0.12f), BAR);
    picture.fillRect(0, height - 1, width, 1, BLACK);
    return picture;
}

Picture loadingLight(int diameter, bool lit) {
    Picture picture(diameter, diameter);
    float const middle = static_cast<float>(diameter) / 2;
    Colour const colour = lit ? LIGHT_LIT : LIGHT_UNLIT;
    // Three discs, each over the last: a dark rim, the light itself and a pale highlight up and to
    // the left. For a diameter of 14 their radii are 7, 5.5 and about 2.3.
    picture.fillDisc(middle, middle, middle, mix(colour, BLACK, 0.35f));
    picture.fillDisc(middle, middle, middle - 1.5f, colour);
    picture.fillDisc(middle - middle / 3, middle - middle / 3, middle / 3,
                     mix(colour, WHITE, 0.5f));
    return picture;
}

Picture closeMark(int size) {
    Picture picture(size, size);
    float const s = static_cast<float>(size);
    float const middle = s / 2;
    picture.fillDisc(middle, middle, middle, BUTTON_GREY);
    // The strokes' ends lie at near and far on both axes, and half sets their thickness. At size
    // 24 these are 6.72, 17.28 and 1.68, so the first stroke has corners (5.04, 8.4), (8.4, 5.04),
    // (18.96, 15.6) and (15.6, 18.96); the second is its mirror image.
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

// The caller must keep from at zero or more and from + count within the picture's height, as the
// range is used as given.
Picture rows(Picture const& whole, int from, int count) {
    Picture slice(whole.width(), count);
    for (int y = 0; y < count; ++y) {
        for (int x = 0; x < whole.width(); ++x)
            slice.set(x, y, whole.at(x, from + y));
    }
    return slice;
}

void writeSocialPictures(BundleBuilder& bundle) {
    writePicture(bundle, "default_avatar_40x40.png", defaultAvatar(40));
    writePicture(bundle, "number_count_placeholder.png", badge(26, BADGE_RED));
    writePicture(bundle, "number_count_placeholder_orange.png", badge(26, BUTTON_ORANGE));
    writePicture(bundle, "loading_progress_blue.png", loadingLight(14, true));
    writePicture(bundle, "loading_progress_grey.png", loadingLight(14, false));
    writePicture(bundle, "btn_gray_ex_large_on.png",
                 buttonFace(140, 40, BUTTON_GREY, ButtonState::Normal));
    ButtonSlices const rest = buttonSlices(12, 30, BUTTON_ORANGE, ButtonState::Normal);
    ButtonSlices const pressed = buttonSlices(12, 30, BUTTON_ORANGE, ButtonState::Pressed);
    // The names ending in _reg take the slices at rest, and those without it take the pressed
    // ones.
    writePicture(bundle, "orange_back_left_reg.png", rest.left);
    writePicture(bundle, "orange_back_repeat_reg.png", rest.middle);
    writePicture(bundle, "orange_back_right_reg.png", rest.right);
    writePicture(bundle, "orange_back_left.png", pressed.left);
    writePicture(bundle, "orange_back_repeat.png", pressed.middle);
    writePicture(bundle, "orange_back_right.png", pressed.right);
}

}  // namespace content::demo::social
