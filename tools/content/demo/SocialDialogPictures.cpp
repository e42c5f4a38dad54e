#include "content/demo/SocialDialogPictures.h"

#include "content/demo/SocialPictures.h"

#include <string>

namespace content::demo::social {
namespace {

// A text field's face: the panel's own dark colour inside a lighter edge, so the typed text
// and the placeholder read as on any panel.
Picture fieldFace(int width, int height) {
    return roundedPanel(width, height, 5, PANEL, BUTTON_GREY, 1);
}

// The normal and pressed faces of a button, as "<stem>.png" and "<stem>_pressed.png".
void writeButton(BundleBuilder& bundle, std::string const& stem, int width, int height,
                 Colour colour) {
    writePicture(bundle, stem + ".png", buttonFace(width, height, colour, ButtonState::Normal));
    writePicture(bundle, stem + "_pressed.png",
                 buttonFace(width, height, colour, ButtonState::Pressed));
}

}  // namespace

void writeSocialDialogPictures(BundleBuilder& bundle) {
    writePicture(bundle, "popup_titled_panel.png", roundedPanel(280, 190, 10));
    writePicture(bundle, "popup_block_panel.png", roundedPanel(280, 200, 10));
    writePicture(bundle, "popup_message_panel.png", roundedPanel(260, 110, 10));
    writePicture(bundle, "popup_contacts_panel.png", roundedPanel(280, 250, 10));
    writePicture(bundle, "popup_field.png", fieldFace(240, 30));
    writeButton(bundle, "popup_button_wide", 160, 34, BUTTON_BLUE);
    writeButton(bundle, "popup_button_orange", 105, 34, BUTTON_ORANGE);
    writeButton(bundle, "popup_button_grey", 105, 34, BUTTON_GREY);
    writeButton(bundle, "disabled_return_button", 200, 40, BUTTON_ORANGE);
}

}  // namespace content::demo::social
