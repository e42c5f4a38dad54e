/*
 * Draws the tab bar's background and its two equally sized tab faces, and writes each straight
 * into the bundle.
 */
#include "content/demo/SocialListPictures.h"

#include "content/demo/SocialPictures.h"

namespace content::demo::social {

void writeSocialListPictures(BundleBuilder& bundle) {
    writePicture(bundle, "list_tab_bar.png", barBackground(320, 44));
    writePicture(bundle, "list_tab.png", tabBackground(120, 40, false));
    writePicture(bundle, "list_tab_selected.png", tabBackground(120, 40, true));
}

}  // namespace content::demo::social
