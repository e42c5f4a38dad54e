/*
 * Walks a view tree and collects the texts that are too large for their views. Labels, buttons and
 * text fields are each measured by their own rule, and the misfits are appended to the caller's
 * list, a view's own before those of its subviews.
 */
#include "support/TextFit.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace testsupport {

using platform::ui::Button;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::View;

void collectMisfits(View const& view, std::vector<std::string>& misfits) {
    using platform::ui::LineBreakMode;
    if (auto const* label = dynamic_cast<Label const*>(&view); label && !label->text().empty()) {
        Rect const box = label->frame();
        if (label->numberOfLines() == 1) {
            // The minimum font size goes into the measurement, so a label allowed to shrink is
            // reported only if it is still too wide then.
            float const width =
                platform::ui::measureOneLine(label->text(), label->font(), label->minimumFontSize(),
                                             box.width, LineBreakMode::Clip)
                    .size.width;
            if (width > box.width)
                misfits.push_back(label->text());
        } else if (platform::ui::measureText(label->text(), label->font(), {box.width, 10000},
                                             LineBreakMode::WordWrap)
                       .height > box.height) {
            // Any other line count, 0 included, is wrapped at the box width with ample height to
            // get the full height: 54 points of text in a box 40 high is a misfit.
            misfits.push_back(label->text());
        }
    }
    if (auto const* button = dynamic_cast<Button const*>(&view);
        button && !button->title().empty()) {
        float const width = platform::ui::measureText(button->title(), button->titleFont(),
                                                      {10000, 100}, LineBreakMode::Clip)
                                .width;
        // Keeps 8 points free across the button, so a title in a button 100 wide may take 92.
        if (width > button->frame().width - 8)
            misfits.push_back(button->title());
    }
    if (auto const* field = dynamic_cast<platform::ui::TextField const*>(&view)) {
        float const width = platform::ui::measureText(field->placeholder(),
                                                      platform::ui::Font::system(field->fontSize()),
                                                      {10000, 100}, LineBreakMode::Clip)
                                .width;
        // Only the placeholder is measured, not typed text; a field 200 wide leaves it 184.
        if (width > field->frame().width - 16)
            misfits.push_back(field->placeholder());
    }
    // Subviews are visited whatever their parent is, so a label inside a button is also checked as
    // a label.
    for (std::shared_ptr<View> const& child : view.subviews())
        collectMisfits(*child, misfits);
}

}  // namespace testsupport
