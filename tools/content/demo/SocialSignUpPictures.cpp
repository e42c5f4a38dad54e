#include "content/demo/SocialSignUpPictures.h"

#include "content/demo/SocialPictures.h"

namespace content::demo::social {
namespace {

constexpr Colour RING = rgb(0xE6EAF0);
constexpr Colour DOT = rgb(0x3A8DFF);

// A round choice: a light ring on the dark fill, with a blue dot when chosen.
Picture choice(int size, bool selected) {
    Picture picture(size, size);
    float const centre = size / 2.0f;
    picture.fillDisc(centre, centre, centre - 1, RING);
    picture.fillDisc(centre, centre, centre - 3, BAR);
    if (selected)
        picture.fillDisc(centre, centre, centre - 7, DOT);
    return picture;
}

}  // namespace

void writeSocialSignUpPictures(BundleBuilder& bundle) {
    writePicture(bundle, "form_selected.png", choice(24, true));
    writePicture(bundle, "form_deselected.png", choice(24, false));
}

}  // namespace content::demo::social
