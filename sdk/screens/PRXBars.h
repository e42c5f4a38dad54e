// The bars of the more-games catalogue on the phone layout: the navigation bar on top (back
// button, logo and the "More Games" title) and the bar of five categories at the bottom,
// whose touches switch the page's category.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <array>
#include <memory>
#include <string>

class PRXController;

class PRXNavBar : public platform::ui::View {
public:
    explicit PRXNavBar(std::shared_ptr<PRXController> const& controller);
    char const* kind() const override { return "PRXNavBar"; }
    // Leaves the catalogue.
    void backAction();

private:
    std::weak_ptr<PRXController> parentController;
};

// One category of the bar: its pictures and title, drawn into the bar by renderAtPoint.
class PRXCatButton {
public:
    PRXCatButton(std::string name, std::string text, bool pressed, std::string normalImage,
                 std::string pressedImage);
    void renderAtPoint(float x, float y, platform::ui::View& parent);
    void setButtonPressed(bool pressed) { m_bButPressed = pressed; }
    bool isPressed() const { return m_bButPressed; }
    std::string const& title() const { return m_Title; }

private:
    std::shared_ptr<platform::Bitmap const> m_RegImg;
    std::shared_ptr<platform::Bitmap const> m_SelImg;
    std::string m_Title;
    std::string m_Text;
    bool m_bButPressed = false;
    std::shared_ptr<platform::ui::ImageView> myImgView;
    std::shared_ptr<platform::ui::Label> myTitleLabel;
};

class PRXCatBar : public platform::ui::View {
public:
    // The category names in bar order.
    static constexpr std::array<char const*, 5> CATEGORIES = {"you", "new", "hot", "all", "soon"};

    PRXCatBar(platform::ui::Rect frame, std::shared_ptr<PRXController> const& controller);
    char const* kind() const override { return "PRXCatBar"; }

    void renderAtPoint();
    // A touch ended at the point of the bar.
    void receiveTouchPoint(platform::ui::Point point);
    void setCategory(std::string const& name);
    void unselectAll();
    void removeAllViews();

    void touchesBegan(platform::ui::Touch const&) override {}
    void touchesEnded(platform::ui::Touch const& touch) override;

    std::string m_CurrCat = "you";

private:
    std::array<std::unique_ptr<PRXCatButton>, 5> m_buttons;
    std::shared_ptr<platform::ui::ImageView> background;
    std::weak_ptr<PRXController> parentController;
};
