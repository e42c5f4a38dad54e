/*
 * Writes four square marks to the bundle: a tick and a cross drawn by shared helpers, and a radio
 * mark drawn here in both its states. The two radio pictures differ only in the dot, so swapping
 * them moves nothing else.
 */
#include "content/demo/SocialSettingsPictures.h"

#include "content/demo/SocialAccountPictures.h"
#include "content/demo/SocialPictures.h"

namespace content::demo::social {
namespace {

constexpr int RADIO_SIZE = 24;
constexpr int MARK_SIZE = 20;
constexpr Colour RADIO_EDGE = rgb(0xE6EAF0);
constexpr Colour RADIO_FILL = rgb(0x18233A);

// A light ring around a dark middle; the chosen one has a lit dot in it.
Picture radioMark(bool chosen) {
    Picture picture(RADIO_SIZE, RADIO_SIZE);
    float const centre = RADIO_SIZE / 2.0f;
    picture.fillDisc(centre, centre, centre - 1.5f, RADIO_FILL);
    // With the centre at 12 the ring runs from radius 11 in to 9 and covers the rim of the fill,
    // which ends at 10.5, so no clear gap shows between them. The dot's radius is 5.
    picture.ring(centre, centre, centre - 1, centre - 3, RADIO_EDGE);
    if (chosen)
        picture.fillDisc(centre, centre, centre - 7, LIGHT_LIT);
    return picture;
}

}  // namespace

void writeSocialSettingsPictures(BundleBuilder& bundle) {
    writePicture(bundle, "password_valid_mark.png", tickMark(MARK_SIZE));
    writePicture(bundle, "password_invalid_mark.png", crossMark(MARK_SIZE));
    writePicture(bundle, "settings_radio_off.png", radioMark(false));
    writePicture(bundle, "settings_radio_on.png", radioMark(true));
}

}  // namespace content::demo::social
