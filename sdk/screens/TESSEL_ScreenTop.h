// The top of the profile screens' layouts: the page title, centred and shrunk to fit between
// the back button's room on the left and as much on the right, and the back button: a
// container for its drawn images with an invisible button over them that reports the press,
// the release inside and the release or cancel outside as the given actions.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/View.h"

#include <memory>

struct TESSEL_ScreenTopNames {
    char const* titleOutlet;
    char const* backOutlet;
    char const* backButtonOutlet;
    char const* backAction;
    char const* backDownAction;
    char const* backUpAction;
};

struct TESSEL_ScreenTop {
    static constexpr platform::ui::Rect BACK_FRAME{8, 12, 64, 28};
    static constexpr float TITLE_TOP = 10;

    std::shared_ptr<platform::ui::Label> title;
    std::shared_ptr<platform::ui::View> back;
    std::shared_ptr<platform::ui::Button> backButton;

    // Adds the title and the back button to the view of that width, as outlets and actions of
    // the builder's owner under the names.
    static TESSEL_ScreenTop add(platform::ui::LayoutBuilder& b, platform::ui::View& view,
                                float width, TESSEL_ScreenTopNames const& names);
    // The pressed back image while the finger is down, the normal one otherwise.
    static void showBackPressed(platform::ui::View* normal, platform::ui::View* pressed, bool down);
};
