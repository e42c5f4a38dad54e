#include "sdk/screens/TESSEL_ProfileInfoEntryView.h"

#include "platform/ui/Font.h"
#include "sdk/screens/TESSEL_TableViewCell.h"

#include <algorithm>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

// The category's width in the layout: what its longest text takes, before it is fitted.
constexpr float CATEGORY_WIDTH = 72;

}  // namespace

TESSEL_ProfileInfoEntryView::TESSEL_ProfileInfoEntryView(Rect frame) : View(frame) {
    setBackgroundColor(Color::clear());
}

std::shared_ptr<TESSEL_ProfileInfoEntryView> TESSEL_ProfileInfoEntryView::makeEntry(Rect frame) {
    using Row = TESSEL_TableViewCell;
    auto entry = std::make_shared<TESSEL_ProfileInfoEntryView>(frame);
    entry->mCategoryLbl =
        Row::rowLabel({0, 0, CATEGORY_WIDTH, frame.height}, Font::boldSystem(12), Row::TEXT_DIM);
    float const dataX = CATEGORY_WIDTH + DATA_GAP;
    entry->mDataLbl =
        std::make_shared<TESSEL_AutoSizeLabel>(Rect{dataX, 0, frame.width - dataX, frame.height});
    entry->mDataLbl->setBackgroundColor(Color::clear());
    entry->mDataLbl->setFont(Font::system(12));
    entry->mDataLbl->setTextColor(Color::white());
    // Values longer than their lines are cut with an ellipsis, never drawn past the box.
    entry->mDataLbl->setLineBreakMode(platform::ui::LineBreakMode::TailTruncation);
    entry->addSubview(entry->mCategoryLbl);
    entry->addSubview(entry->mDataLbl);
    return entry;
}

void TESSEL_ProfileInfoEntryView::initializeOriginalRects() {
    mOriginalInfoEntryViewRect = frame();
    if (mCategoryLbl)
        mOriginalCategoryRect = mCategoryLbl->frame();
    if (mDataLbl)
        mOriginalDataRect = mDataLbl->frame();
    mRectsInitialized = true;
}

void TESSEL_ProfileInfoEntryView::setEntry(int, int, std::optional<std::string> const& category,
                                           std::optional<std::string> const& data) {
    if (!mRectsInitialized)
        initializeOriginalRects();
    // Every fill starts from the layout's frames, whatever the last value did to them.
    setFrame(mOriginalInfoEntryViewRect);
    if (!mCategoryLbl || !mDataLbl)
        return;
    mCategoryLbl->setFrame(mOriginalCategoryRect);
    mDataLbl->setFrame(mOriginalDataRect);

    mCategoryLbl->setText(category.value_or(std::string()));
    mCategoryLbl->sizeToFit();
    // No category text takes no width.
    float const categoryWidth = category && !category->empty() ? mCategoryLbl->frame().width : 0;
    mCategoryLbl->setFrame({mOriginalCategoryRect.x, mOriginalCategoryRect.y, categoryWidth,
                            mOriginalCategoryRect.height});

    float const dataX = mOriginalCategoryRect.x + categoryWidth + DATA_GAP;
    // A category wider than the entry leaves the value no room rather than a negative width.
    Rect const dataFrame{dataX, mOriginalDataRect.y,
                         std::max(0.0f, mOriginalInfoEntryViewRect.width - dataX),
                         mOriginalDataRect.height};
    mDataLbl->setInitialFrame(dataFrame);
    mDataLbl->setFrame(dataFrame);
    mDataLbl->setPreserveOriginalWidth(true);
    if (data)
        mDataLbl->setText(*data);
    else
        mDataLbl->setText(std::nullopt);

    Rect const own = frame();
    setFrame({own.x, own.y, own.width, mDataLbl->frame().height});
}

void TESSEL_ProfileInfoEntryView::setMaxNumberOfLines(int lines) {
    if (mDataLbl)
        mDataLbl->setMaxNumLines(lines);
}

void TESSEL_ProfileInfoEntryView::clearEntry() {
    if (mCategoryLbl)
        mCategoryLbl->setText(std::string());
    if (mDataLbl)
        mDataLbl->setText(std::nullopt);
}
