// The achievements screen (window type 4): every achievement's name, wrapped description and
// a completed or open badge, in a list that scrolls by dragging. The menu scene keeps one
// (delete on closed off) and builds it again after a change of language.
#pragma once

#include "UIWindows/TitledWindow.h"
#include "UIWindows/Toolkit.h"
#include "UIWindows/Window.h"
#include "microedition/JString.h"
#include "microedition/ReferenceCounted.h"
#include "text/WrappedString.h"

#include <cstdint>

class AchievementData;

namespace UI {

class AchievementsList : public Window {
public:
    // Margins 0: the client area is the whole list. Holds one item per achievement.
    AchievementsList(int x, int y, int width, int height);

    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;
    AchievementData* getAchievementData() const { return m_achievementData; }

private:
    AchievementData* m_achievementData;
};

class AchievementItem : public WindowElement {
public:
    static constexpr int WIDTH = 747;

    AchievementItem(AchievementsList* list, int index);

    void render(midp::Graphics* g, int top, int left) override;
    int getIndex() const { return m_index; }
    midp::String* getName() const { return m_name.get(); }
    WrappedString const& getDescription() const { return m_description; }

private:
    int32_t m_index;
    midp::ReferenceCountedPointer<midp::String> m_name;
    WrappedString m_description{textManager()};
};

class AchievementWindow : public TitledWindow {
public:
    AchievementWindow();

    void update(int ms) override;
    using TitledWindow::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    AchievementsList& getList() { return m_list; }

private:
    AchievementsList m_list;
};

}  // namespace UI
