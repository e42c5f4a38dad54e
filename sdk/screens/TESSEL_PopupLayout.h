// The pieces the social UI's popups and dialogs are laid out from: a panel picture, the white
// title and message labels, buttons with a picture face in two states, and the close control.
// Each popup's layout builder puts them where its own panel has room.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TextField.h"
#include "sdk/screens/UnderlinedLabel.h"

#include <memory>
#include <string>

namespace TESSEL_PopupLayout {

// The outlets a popup's title and message labels go to: every popup's controller names its two
// labels alike.
inline constexpr char TITLE_OUTLET[] = "mTitleLblView";
inline constexpr char MESSAGE_OUTLET[] = "mMessageLblView";

// The panel's picture over the whole rect.
std::shared_ptr<platform::ui::ImageView> panel(platform::ui::Rect frame,
                                               std::string const& picture);
// One bold centred line that shrinks to fit its width.
std::shared_ptr<platform::ui::Label> titleLabel(platform::ui::Rect frame);
// Centred lines broken at spaces.
std::shared_ptr<platform::ui::Label> messageLabel(platform::ui::Rect frame, float size = 13);
// A caption beside or above a field: one bold line at the left that shrinks to fit.
std::shared_ptr<platform::ui::Label> captionLabel(platform::ui::Rect frame);
// A button with a white bold title on "<face>.png", "<face>_pressed.png" while pressed.
std::shared_ptr<platform::ui::Button> faceButton(platform::ui::Rect frame, std::string const& face);
// A layout's top view of the rect's size on the panel picture, with a title line along its top
// and the message's lines below it, given to the owner's outlets of those names.
std::shared_ptr<platform::ui::View> titledPanel(platform::ui::LayoutBuilder& b,
                                                platform::ui::Size size, std::string const& picture,
                                                std::string const& titleOutlet,
                                                std::string const& messageOutlet);
// The round close mark the popups share.
std::shared_ptr<platform::ui::Button> closeButton(platform::ui::Rect frame);
// A text field added to the parent on its own dark face, so its white text reads on any panel.
std::shared_ptr<platform::ui::TextField> textField(platform::ui::View& parent,
                                                   platform::ui::Rect frame);
// A text link added to the parent: the underlined label goes to the outlet, and a clear button
// over it sends the action when tapped.
std::shared_ptr<UnderlinedLabel> textLink(platform::ui::LayoutBuilder& b,
                                          platform::ui::View& parent, platform::ui::Rect frame,
                                          std::string const& outlet, std::string const& action);

}  // namespace TESSEL_PopupLayout
