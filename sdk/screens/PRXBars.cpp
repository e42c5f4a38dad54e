/*
 * Draws the catalogue's two bars and turns touches on them into calls on the controller. The
 * navigation bar is laid out once, in its constructor. The category bar throws its subviews away
 * and builds them anew at each renderAtPoint, so it stays blank until the first such call. A
 * finished touch is mapped to one of five equal slots and, if that category is new, is logged and
 * loaded through PRXController::loadWeb. Both bars refer to the controller weakly, so neither
 * keeps it alive.
 */
#include "sdk/screens/PRXBars.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "sdk/screens/PRXController.h"
#include "sdk/screens/PRXViewController.h"

#include <cmath>

using platform::ui::Rect;

namespace {

struct Category {
    char const* titleKey;
    char const* normal;
    char const* pressed;
};

// Indexed by the same slot as PRXCatBar::CATEGORIES, so both lists must keep the same order and
// length: slot 2 pairs "hot" with the hot title and pictures. The title is a key into the
// controller's texts.
constexpr Category CATEGORY_LOOKS[] = {
    {"CatYouStr", "you_lo.png", "you_hi.png"},    {"CatNewStr", "prx_new_lo.png", "prx_new_hi.png"},
    {"CatHotstr", "hot_lo.png", "hot_hi.png"},    {"CatAllStr", "all_lo.png", "all_hi.png"},
    {"CatSoonStr", "soon_lo.png", "soon_hi.png"},
};

std::shared_ptr<platform::ui::Label> titleLabel(Rect frame, std::string text) {
    auto label = std::make_shared<platform::ui::Label>(frame, std::move(text));
    label->setBackgroundColor(platform::ui::Color::clear());
    label->setTextColor(platform::ui::Color::white());
    label->setFont(platform::ui::Font::boldSystem(16));
    return label;
}

}  // namespace

// Takes the title words and the language from the controller, which must not be null and must have
// loaded its texts; a word without a text becomes empty.
PRXNavBar::PRXNavBar(std::shared_ptr<PRXController> const& controller)
    : View(Rect{0, 0, PRX_MAIN_SCREEN_WIDTH, 44}), parentController(controller) {
    float const w = PRX_MAIN_SCREEN_WIDTH;
    addSubview(std::make_shared<platform::ui::ImageView>(Rect{0, 0, w, 44},
                                                         platform::ui::imageNamed("topbar.png")));
    auto back = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom,
                                                       Rect{5, 6, 32, 32});
    back->setImage(platform::ui::imageNamed("back_lo.png"));
    back->setImage(platform::ui::imageNamed("back_hi.png"),
                   platform::ui::ControlState::Highlighted);
    back->setAccessibilityLabel("Back");
    // A strong capture would let the button keep the controller alive. A tap after the controller
    // is gone does nothing.
    std::weak_ptr<PRXController> const owner = controller;
    back->addAction(platform::ui::ControlEvent::TouchUpInside, [owner] {
        if (auto controller = owner.lock())
            controller->prxView->backAction();
    });
    addSubview(back);
    auto logo = std::make_shared<platform::ui::ImageView>(
        Rect{0, 12, 38, 20}, platform::ui::imageNamed("qklogo_prx.png"));
    std::string const more = controller->getString("MoreStr").value_or("");
    std::string const games = controller->getString("GamesStr").value_or("");
    std::string const& language = controller->mLangCode;
    if (language == "fr" || language == "it" || language == "es") {
        // Here the whole phrase comes first and the logo follows it. Only the phrase is centred:
        // with w = 480, a measured width of 99.4 is rounded up to 100, the label runs from 190 to
        // 290 and the logo from 290 to 328. The phrase may measure at most w - 5 - c = 211.
        std::string const title = more + " " + games + " ";
        float const c = (w - 38) / 2 + 43;
        platform::ui::Size const size =
            platform::ui::measureText(title, platform::ui::Font::boldSystem(16), {w - 5 - c, 44},
                                      platform::ui::LineBreakMode::TailTruncation);
        float const width = std::ceil(size.width);
        auto label = titleLabel({(w - width) / 2, 14, width, 20}, title);
        label->setAlignment(platform::ui::TextAlignment::Right);
        addSubview(label);
        logo->setFrame({(w - width) / 2 + width, 12, 38, 20});
    } else {
        // The logo is centred between the words. With w = 480 it spans 221 to 259, the first word
        // is right-aligned in 42 to 216 and the second starts at 264, leaving 5 points on each
        // side. German pulls the second word back to 259, right against the logo.
        float const logoX = (w - 38) / 2;
        logo->setFrame({logoX, 12, 38, 20});
        auto first = titleLabel({42, 14, logoX - 47, 20}, more);
        first->setAlignment(platform::ui::TextAlignment::Right);
        addSubview(first);
        float const shift = language == "de" ? 5 : 0;
        auto second = titleLabel({logoX + 43 - shift, 14, w - 5 - (logoX + 43), 20}, games);
        addSubview(second);
    }
    addSubview(logo);
}

void PRXNavBar::backAction() {
    MTXPRX_ExitMoreGames();
}

PRXCatButton::PRXCatButton(std::string name, std::string text, bool pressed,
                           std::string normalImage, std::string pressedImage)
    : m_RegImg(platform::ui::imageNamed(normalImage)),
      m_SelImg(platform::ui::imageNamed(pressedImage)),
      m_Title(std::move(name)),
      m_Text(std::move(text)),
      m_bButPressed(pressed) {}

// Makes a new picture and label at each call and leaves earlier ones in the parent, so the parent
// has to be emptied first, as PRXCatBar::renderAtPoint does.
void PRXCatButton::renderAtPoint(float x, float y, platform::ui::View& parent) {
    std::shared_ptr<platform::Bitmap const> const image = m_bButPressed ? m_SelImg : m_RegImg;
    myImgView = std::make_shared<platform::ui::ImageView>(Rect{}, image);
    if (image) {
        float const w = static_cast<float>(image->width);
        float const h = static_cast<float>(image->height);
        // Keeps the picture's own size and centres it, 2 points low: a 32 by 32 picture in a 96 by
        // 47 slot lands 32 right of x and 9.5 below y.
        myImgView->setFrame(
            {x + (PRX_BUTTON_WIDTH - w) / 2, y + (PRX_BUTTON_HEIGHT - h) / 2 + 2, w, h});
    } else {
        myImgView->setFrame({x, y, PRX_BUTTON_WIDTH - 2, PRX_BUTTON_HEIGHT - 2});
    }
    myTitleLabel = std::make_shared<platform::ui::Label>(
        Rect{x, PRX_BUTTON_HEIGHT - 25, PRX_BUTTON_WIDTH, 26}, m_Text);
    myTitleLabel->setBackgroundColor(platform::ui::Color::clear());
    myTitleLabel->setTextColor(platform::ui::Color::white());
    myTitleLabel->setAlignment(platform::ui::TextAlignment::Center);
    myTitleLabel->setFont(platform::ui::Font::system(11));
    myTitleLabel->setNumberOfLines(2);
    myTitleLabel->setLineBreakMode(platform::ui::LineBreakMode::TailTruncation);
    parent.addSubview(myImgView);
    parent.addSubview(myTitleLabel);
}

// Sets the button sizes that drawing and hit-testing divide the bar by. Slot 0 starts pressed,
// which must agree with the initial m_CurrCat, "you".
PRXCatBar::PRXCatBar(Rect frame, std::shared_ptr<PRXController> const& controller)
    : View(frame), parentController(controller) {
    PRX_BUTTON_WIDTH = PRX_MAIN_SCREEN_WIDTH / 5;
    PRX_BUTTON_HEIGHT = 47;
    background = std::make_shared<platform::ui::ImageView>(
        Rect{0, 0, PRX_MAIN_SCREEN_WIDTH, 50}, platform::ui::imageNamed("bottombar_prx.png"));
    for (size_t slot = 0; slot < CATEGORIES.size(); ++slot) {
        Category const& look = CATEGORY_LOOKS[slot];
        m_buttons[slot] = std::make_unique<PRXCatButton>(
            CATEGORIES[slot], controller->getString(look.titleKey).value_or(""), slot == 0,
            look.normal, look.pressed);
    }
    m_CurrCat = "you";
}

void PRXCatBar::removeAllViews() {
    while (!subviews().empty())
        subviews().back()->removeFromSuperview();
}

void PRXCatBar::renderAtPoint() {
    background->setFrame({0, 0, PRX_MAIN_SCREEN_WIDTH, 50});
    // The background goes with the other subviews but survives through its member pointer. It is
    // added back first so that the buttons lie above it.
    removeAllViews();
    addSubview(background);
    for (size_t slot = 0; slot < m_buttons.size(); ++slot)
        m_buttons[slot]->renderAtPoint(static_cast<float>(slot) * PRX_BUTTON_WIDTH, 0, *this);
}

void PRXCatBar::unselectAll() {
    for (auto const& button : m_buttons)
        button->setButtonPressed(false);
}

// Only presses the matching button; releasing the former one and updating m_CurrCat are left to
// the caller. An unknown name is still loaded but presses nothing.
void PRXCatBar::setCategory(std::string const& name) {
    if (auto controller = parentController.lock())
        controller->loadWeb(name);
    for (auto const& button : m_buttons) {
        if (button->title() == name)
            button->setButtonPressed(true);
    }
}

void PRXCatBar::receiveTouchPoint(platform::ui::Point point) {
    // The width check avoids a division by zero, and the sign check keeps a negative value out of
    // the unsigned cast. With slots 96 wide, x = 200 gives slot 2, "hot", while x = 480 gives slot
    // 5 and is ignored. Touching the current category does not load it again.
    if (PRX_BUTTON_WIDTH > 0 && point.x >= 0) {
        auto const slot = static_cast<size_t>(point.x / PRX_BUTTON_WIDTH);
        if (slot < CATEGORIES.size() && m_CurrCat != CATEGORIES[slot]) {
            std::string const category = CATEGORIES[slot];
            if (auto controller = parentController.lock())
                controller->logServer(30005, 13, category, 4, controller->mContext);
            // All buttons are released before setCategory presses the new one; in the opposite
            // order none would stay pressed.
            unselectAll();
            m_CurrCat = category;
            setCategory(category);
        }
    }
    renderAtPoint();
}

void PRXCatBar::touchesEnded(platform::ui::Touch const& touch) {
    receiveTouchPoint(convertFromWindow(touch.location));
}
