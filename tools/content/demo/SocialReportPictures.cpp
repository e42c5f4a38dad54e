#include "content/demo/SocialReportPictures.h"

#include "content/demo/SocialPictures.h"

namespace content::demo::social {

void writeSocialReportPictures(BundleBuilder& bundle) {
    writePicture(bundle, "popup_report_panel.png", roundedPanel(280, 260, 10));
    // The panel's own dark colour inside a grey edge, so the white words read as on the panel.
    writePicture(bundle, "popup_report_text.png", roundedPanel(250, 110, 5, PANEL, BUTTON_GREY, 1));
}

}  // namespace content::demo::social
