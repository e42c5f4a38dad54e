#include "content/demo/SocialSignInPictures.h"

#include "content/demo/SocialPictures.h"

namespace content::demo::social {

void writeSocialSignInPictures(BundleBuilder& bundle) {
    // The registration panel's size on the tablet, where the demo runs.
    writePicture(bundle, "account_panel.png", roundedPanel(320, 367, 10));
    writePicture(bundle, "account_button.png",
                 buttonFace(240, 40, BUTTON_BLUE, ButtonState::Normal));
    writePicture(bundle, "account_button_pressed.png",
                 buttonFace(240, 40, BUTTON_BLUE, ButtonState::Pressed));
}

}  // namespace content::demo::social
