// One fact in a profile header: a category label and, right after its text, the value, which
// may take more than one line and then makes the entry taller so the facts below move down.
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "sdk/screens/TESSEL_AutoSizeLabel.h"

#include <memory>
#include <optional>
#include <string>

class TESSEL_ProfileInfoEntryView : public platform::ui::View {
public:
    // Room between the category text and the value.
    static constexpr float DATA_GAP = 2;

    explicit TESSEL_ProfileInfoEntryView(platform::ui::Rect frame = {});
    char const* kind() const override { return "TESSEL_ProfileInfoEntryView"; }

    // An entry as the header layouts place it: both labels inside, in the rows' fonts.
    static std::shared_ptr<TESSEL_ProfileInfoEntryView> makeEntry(platform::ui::Rect frame);

    // The two ints are kept for the callers' sake and not used (callers pass 0 and 0).
    void setEntry(int entryKind, int privacy, std::optional<std::string> const& category,
                  std::optional<std::string> const& data);
    // The value's line limit.
    void setMaxNumberOfLines(int lines);
    // Both texts gone.
    void clearEntry();
    // Takes the entry's and its labels' frames as the layout gave them.
    void initializeOriginalRects();

    std::shared_ptr<platform::ui::Label> mCategoryLbl;
    std::shared_ptr<TESSEL_AutoSizeLabel> mDataLbl;
    platform::ui::Rect mOriginalInfoEntryViewRect;
    platform::ui::Rect mOriginalCategoryRect;
    platform::ui::Rect mOriginalDataRect;
    bool mRectsInitialized = false;
};
