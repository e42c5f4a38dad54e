// Stands in for the device's button: a titled rounded rectangle, or a custom button that draws
// only its pictures and title (none at all makes an invisible touch area). Title, title colour,
// picture and background picture are set per state (normal, highlighted, disabled, selected);
// a state without its own shows the normal one. The picture keeps its size (shrunk to fit),
// beside the title, inside the content insets; the background picture fills the button.
// Touches send the device's events: down (and down-repeat for a second tap), drags inside and
// outside with enter and exit as the finger crosses the edge, up inside or outside, cancel.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

#include <map>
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

    // The title shown in the current state.
    std::string const& title() const { return titleForState(state()); }
    std::string const& titleForState(ControlState state) const;
    void setTitle(std::string title, ControlState state = ControlState::Normal);
    void setTitleColor(Color color, ControlState state = ControlState::Normal);
    std::shared_ptr<Bitmap const> imageForState(ControlState state) const;
    void setImage(std::shared_ptr<Bitmap const> image, ControlState state = ControlState::Normal);
    std::shared_ptr<Bitmap const> backgroundImageForState(ControlState state) const;
    void setBackgroundImage(std::shared_ptr<Bitmap const> image,
                            ControlState state = ControlState::Normal);

    Font const& titleFont() const { return m_titleFont; }
    void setTitleFont(Font font);
    void setFontSize(float size);
    // 1 (the default) keeps the title on one line; 0 breaks it into as many as it needs.
    void setTitleLines(int lines);
    EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(EdgeInsets insets);

    void touchesBegan(Touch const& touch) override;
    void touchesMoved(Touch const& touch) override;
    void touchesEnded(Touch const& touch) override;
    void touchesCancelled(Touch const& touch) override;

protected:
    void drawContent(cairo_t* cr, Size size) override;

private:
    template <typename T>
    using PerState = std::map<ControlState, T>;

    template <typename T>
    static T const* forState(PerState<T> const& values, ControlState state);
    template <typename T>
    void setForState(PerState<T>& values, T value, ControlState state);
    bool inside(Touch const& touch) const;
    Color shownTitleColor() const;

    ButtonType m_type;
    PerState<std::string> m_titles;
    PerState<Color> m_titleColors;
    PerState<std::shared_ptr<Bitmap const>> m_images;
    PerState<std::shared_ptr<Bitmap const>> m_backgrounds;
    Font m_titleFont = Font::system(15);
    int m_titleLines = 1;
    EdgeInsets m_contentInsets;
    // Whether the finger that is down was over the button when last seen.
    bool m_touchInside = false;
};

}  // namespace platform::ui
