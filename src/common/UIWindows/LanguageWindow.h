// The language window (window type 15): a looped carousel of the bundle's languages, each
// named in itself. The game's language follows the carousel's selection as it turns, so every
// label changes at once; on closing, the new locale goes to usage tracking.
#pragma once

#include "UIWindows/Button.h"
#include "UIWindows/NotchedSlider.h"
#include "UIWindows/TitledWindow.h"
#include "microedition/JString.h"
#include "microedition/ReferenceCounted.h"

#include <cstdint>

namespace UI {

class LanguageItem : public WindowElement {
public:
    static constexpr int WIDTH = 270;

    LanguageItem(int langId, midp::String* name);

    void render(midp::Graphics* g, int top, int left) override;
    int getLangId() const { return m_langId; }
    midp::String* getName() const { return m_name.get(); }

private:
    int32_t m_langId;
    midp::ReferenceCountedPointer<midp::String> m_name;
};

class LanguagePanel : public NotchedSlider {};

class LanguageWindow : public TitledWindow {
public:
    LanguageWindow();

    void update(int ms) override;
    using TitledWindow::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    int getSelectedLanguage() const { return m_selectedLanguage; }
    LanguagePanel& getLanguagePanel() { return m_languagePanel; }
    LeftArrowButton& getLeftArrow() { return m_leftArrow; }
    RightArrowButton& getRightArrow() { return m_rightArrow; }

private:
    int32_t m_selectedLanguage = -1;
    LanguagePanel m_languagePanel;
    LeftArrowButton m_leftArrow;
    RightArrowButton m_rightArrow;
};

}  // namespace UI
