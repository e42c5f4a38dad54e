/*
 * Sizes the label from two measurements, the wrapped text's height and the height of one line,
 * then sets the line count and the frame. The base label gets the text last, so the delegate is
 * called while it still holds the earlier one.
 */
#include "sdk/screens/TESSEL_AutoSizeLabel.h"

#include <algorithm>
#include <cmath>

using platform::ui::Rect;
using platform::ui::Size;

namespace {

// The height text is measured in: as good as no limit.
constexpr float UNLIMITED_HEIGHT = 999999;

}  // namespace

TESSEL_AutoSizeLabel::TESSEL_AutoSizeLabel(Rect frame) : Label(frame), m_initialFrame(frame) {}

void TESSEL_AutoSizeLabel::setText(std::nullopt_t) {
    setNumberOfLines(1);
    setFrame(m_initialFrame);
    resized();
    Label::setText({});
}

void TESSEL_AutoSizeLabel::setText(std::string text) {
    float const width = m_initialFrame.width;
    Size full = platform::ui::measureText(text, font(), {width, UNLIMITED_HEIGHT}, lineBreakMode());
    float const lineHeight =
        platform::ui::measureOneLine(text, font(), minimumFontSize(), width, lineBreakMode())
            .size.height;
    // A line height of zero skips the division and leaves one line. A 54-point text in 18-point
    // lines gives 3; with a limit of 2 the height becomes 36. A limit of zero or less means none.
    int lines = 1;
    if (lineHeight > 0) {
        lines = std::max(1, static_cast<int>(std::floor(full.height / lineHeight)));
        if (mMaxNumLines > 0 && lines > mMaxNumLines) {
            lines = mMaxNumLines;
            full.height = lineHeight * static_cast<float>(mMaxNumLines);
        }
    }
    setNumberOfLines(lines);
    Rect const current = frame();
    setFrame({current.x, current.y, mPreserveOriginalWidth ? width : std::max(full.width, width),
              std::max(full.height, m_initialFrame.height)});
    resized();
    Label::setText(std::move(text));
}

void TESSEL_AutoSizeLabel::resized() {
    if (m_autoSizeDelegate)
        m_autoSizeDelegate->autoLabelChangedSize(this);
}
