// What the social UI's two bars share in their layouts: the names of the pictures the content
// writer draws for them, the logo button both carry, and the mirroring of their pictures.
// Private to the bars' own files.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <memory>

namespace social_bars {

constexpr char const* NAV_BAR = "global_top_header_bar.png";
constexpr char const* NAV_DISABLED = "global_top_header_bar_disabled.png";
constexpr char const* CAT_BAR = "global_bottom_cat_bar.png";
constexpr char const* SIDE_CAT_BAR = "landscape_cat_bar.png";
constexpr char const* CAT_SELECTED = "cat_button_selected.png";
constexpr char const* LOGO = "bar_logo_btn.png";
constexpr char const* LOGO_PRESSED = "bar_logo_btn_pressed.png";
// A category's picture and its highlighted form.
struct CategoryPictures {
    char const* normal;
    char const* highlighted;
};
constexpr CategoryPictures NEWS = {"cat_news_icon.png", "cat_news_icon_on.png"};
constexpr CategoryPictures FRIENDS = {"cat_friends_icon.png", "cat_friends_icon_on.png"};
constexpr CategoryPictures PROFILE = {"cat_profile_icon.png", "cat_profile_icon_on.png"};

constexpr float LOGO_SIZE = 40;

// The outlets of both bars' layouts: the bar's picture and the logo's button.
constexpr char const* PICTURE_OUTLET = "mNavImgView";
constexpr char const* LOGO_OUTLET = "mLogoImgView";

// The bar logo's button at the frame, with its pressed picture.
inline std::shared_ptr<platform::ui::Button> logoButton(platform::ui::Rect frame) {
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, frame);
    button->setImage(platform::ui::imageNamed(LOGO));
    button->setImage(platform::ui::imageNamed(LOGO_PRESSED),
                     platform::ui::ControlState::Highlighted);
    button->setAccessibilityLabel("Logo");
    return button;
}

// Left to right mirrored, or as drawn.
inline platform::ui::Transform mirrored(bool mirror) {
    return platform::ui::Transform::scale(mirror ? -1.0f : 1.0f, 1.0f);
}

}  // namespace social_bars
