#include "sdk/screens/TESSEL_NewsFeedInfoCell.h"

#include "platform/ui/Font.h"

namespace {

void buildNewsFeedInfoCellLayout(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_NewsFeedInfoCell;
    auto cell = std::make_shared<W>();
    platform::ui::LayoutBuilder own(cell.get());
    W::addSuperViews(*cell, own, W::HEIGHT, false);
    // The description here holds up to three lines below the name.
    if (cell->mDescriptionLblView) {
        cell->mDescriptionLblView->setFrame({58, 28, 220, 48});
        // The box holds three lines of its font: a longer text shows from its first line.
        cell->mDescriptionLblView->setNumberOfLines(3);
        cell->mDescriptionLblView->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    }
    // The date stands beside the name, out of the description's way.
    if (cell->mNameLblView && cell->mDateView) {
        cell->mNameLblView->setFrame({58, 6, 140, 20});
        cell->mDateView->setFrame({200, 8, 80, 16});
    }
    b.top(cell);
}

}  // namespace

TESSEL_NewsFeedInfoCell::TESSEL_NewsFeedInfoCell() : TESSEL_NewsFeedSuperCell(getIBIdentifier()) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_NewsFeedInfoCell::createCell() {
    registerCellLayout(getNibName(), buildNewsFeedInfoCellLayout);
    return cellFromNibNamed(getNibName());
}

void TESSEL_NewsFeedInfoCell::initialize() {
    TESSEL_NewsFeedSuperCell::initialize();
    if (mOnce)
        return;
    mOnce = true;
    if (mDescriptionLblView)
        mOriginalLabelRect = mDescriptionLblView->frame();
}

void TESSEL_NewsFeedInfoCell::setDescText(std::string const& text) {
    if (!mDescriptionLblView)
        return;
    platform::ui::Label& d = *mDescriptionLblView;
    platform::ui::Size const size = platform::ui::measureText(
        text, d.font(), {mOriginalLabelRect.width, mOriginalLabelRect.height}, d.lineBreakMode());
    d.setFrame({d.frame().x, d.frame().y, mOriginalLabelRect.width, size.height});
    d.setText(text);
}
