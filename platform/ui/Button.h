// Stands in for the device's button: a titled rounded rectangle, or a custom button that draws
// only its picture and title (none at all makes an invisible touch area). It sends TouchDown
// as the finger lands and TouchUpInside when it lifts over the button.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Control.h"

#include <memory>
#include <string>

namespace platform::ui {

enum class ButtonType { Custom, RoundedRect };

class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::RoundedRect, Rect frame = {});

    char const* kind() const override { return "Button"; }
    std::string describe() const override;
    std::string accessibleText() const override;

    ButtonType type() const { return m_type; }
    std::string const& title() const { return m_title; }
    void setTitle(std::string title);
    void setTitleColor(Color color);
    void setFontSize(float size);
    void setImage(std::shared_ptr<Bitmap const> image);

    void touchesBegan(Touch const& touch) override;
    void touchesMoved(Touch const& touch) override;
    void touchesEnded(Touch const& touch) override;
    void touchesCancelled(Touch const& touch) override;

protected:
    void drawContent(cairo_t* cr, Size size) override;

private:
    bool inside(Touch const& touch) const;

    ButtonType m_type;
    std::string m_title;
    Color m_titleColor = Color::rgb(50, 79, 133);
    float m_fontSize = 15;
    std::shared_ptr<Bitmap const> m_image;
};

}  // namespace platform::ui
