// A 31 x 31 check box: a release on it toggles it (a press alone does nothing).
#pragma once

#include "UIWindows/WindowElement.h"

namespace UI {

class CheckBox : public WindowElement {
public:
    static constexpr int SIZE = 31;

    CheckBox();

    void update(int ms) override;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerReleased(int x, int y, int pointerId) override;

    void setChecked(bool checked) { m_checked = checked; }
    bool getChecked() const { return m_checked; }

private:
    bool m_checked = false;
};

}  // namespace UI
