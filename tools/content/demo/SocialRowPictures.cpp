/*
 * Draws a chevron that scales with its size and two row backgrounds of the same size, then writes
 * all three to the bundle.
 */
#include "content/demo/SocialRowPictures.h"

#include "content/demo/SocialPictures.h"

namespace content::demo::social {

Picture moreArrow(int size) {
    Picture arrow(size, size);
    float const s = static_cast<float>(size);
    // At size 16 the outer outline runs from (4.8, 1.6) through the tip at (13.6, 8) to (4.8,
    // 14.4). The last point, (10.4, 8), notches the back, without which the shape would be a solid
    // arrowhead.
    arrow.fillPolygon({0.3f * s, 0.1f * s, 0.5f * s, 0.1f * s, 0.85f * s, 0.5f * s, 0.5f * s,
                       0.9f * s, 0.3f * s, 0.9f * s, 0.65f * s, 0.5f * s},
                      TEXT_DISABLED);
    return arrow;
}

void writeSocialRowPictures(BundleBuilder& bundle) {
    writePicture(bundle, "row_more_arrow.png", moreArrow(16));
    // At rest the row's own face shows through, with a line along its bottom.
    Picture rest(320, 60);
    rest.fillRect(0, 59, 320, 1, PANEL_EDGE);
    writePicture(bundle, "row_background.png", rest);
    Picture lit(320, 60);
    lit.verticalGradient(0, 0, 320, 60, TAB_SELECTED, TAB);
    writePicture(bundle, "row_selected_background.png", lit);
}

}  // namespace content::demo::social
