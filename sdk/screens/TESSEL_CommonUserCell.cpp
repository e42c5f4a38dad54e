/*
 * Builds a user's row in code and fills it with avatar, name, description and time. createCell
 * registers the builder and gets a row from it; initialize then records the label frames the
 * layout gave, and setTime and setDesc size from those, so a reused row doesn't inherit the sizes
 * of its last texts. Pictures arrive later through the shared cache, under a token that is
 * replaced whenever the row asks again, is reused or is destroyed.
 */
#include "sdk/screens/TESSEL_CommonUserCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/core/CoreLog.h"

#include <algorithm>

using platform::ui::Color;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr char OUTLET_ICON[] = "mIconImgView";
constexpr char OUTLET_NAME[] = "mNameLblView";
constexpr char OUTLET_DESC[] = "mDescLblView";
constexpr char OUTLET_TIME[] = "mTimeLblView";
constexpr char OUTLET_MORE[] = "mMoreImgView";
constexpr char OUTLET_SEL_BG[] = "mSelBGImgView";
// The row's name keeps this much of its box when a long time takes room from it; past that
// the time's font shrinks, down to the smallest size still read on a row.
constexpr float NAME_MIN_WIDTH = 80;
constexpr float LABEL_GAP = 2;
constexpr float TIME_MIN_FONT_SIZE = 8;
// Wide enough that the limit doesn't wrap a time while it is measured.
constexpr float TEXT_MEASURE_WIDTH = 10000;

// The row is both the top view and the owner of its outlets, so its pieces go through a second
// builder made on the cell, and b receives only the finished row.
void buildCommonUserCellLayout(platform::ui::LayoutBuilder& b) {
    auto cell = std::make_shared<TESSEL_CommonUserCell>();
    platform::ui::LayoutBuilder own(cell.get());
    TESSEL_CommonUserCell::addCommonViews(*cell, own);
    b.top(cell);
}

}  // namespace

void TESSEL_CommonUserCell::addCommonViews(TESSEL_CommonUserCell& cell,
                                           platform::ui::LayoutBuilder& own) {
    using W = TESSEL_CommonUserCell;
    cell.setRowLook({W::WIDTH, W::HEIGHT});
    auto selection = std::make_shared<ImageView>(Rect{0, 0, W::WIDTH, W::HEIGHT},
                                                 platform::ui::imageNamed("row_background.png"));
    selection->setHighlightedImage(platform::ui::imageNamed("row_selected_background.png"));
    auto icon = std::make_shared<ImageView>(Rect{10, 10, 40, 40},
                                            platform::ui::imageNamed(W::DEFAULT_AVATAR));
    auto name = W::rowLabel({58, 6, 180, 20}, platform::ui::Font::boldSystem(15), Color::white());
    auto desc = W::rowLabel({58, 26, 226, 30}, platform::ui::Font::system(12), W::TEXT_LIGHT);
    // The box holds two lines of its font: the text shows from its first line.
    desc->setNumberOfLines(2);
    // setDesc measures with the label's own mode, so the measured lines and the drawn ones agree.
    desc->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    auto time = W::rowLabel({240, 6, 70, 16}, platform::ui::Font::system(11), W::TEXT_DIM);
    time->setAlignment(platform::ui::TextAlignment::Right);
    auto more = std::make_shared<ImageView>(Rect{294, 22, 16, 16},
                                            platform::ui::imageNamed("row_more_arrow.png"));
    more->setContentMode(platform::ui::ContentMode::Center);
    // The background comes first because it fills the row and would cover whatever was added
    // before it.
    for (std::shared_ptr<View> const& view :
         std::initializer_list<std::shared_ptr<View>>{selection, icon, name, desc, time, more})
        cell.addSubview(view);
    own.outlet(OUTLET_SEL_BG, selection);
    own.outlet(OUTLET_ICON, icon);
    own.outlet(OUTLET_NAME, name);
    own.outlet(OUTLET_DESC, desc);
    own.outlet(OUTLET_TIME, time);
    own.outlet(OUTLET_MORE, more);
}

TESSEL_CommonUserCell::TESSEL_CommonUserCell(std::string reuseIdentifier)
    : TESSEL_TableViewCell(std::move(reuseIdentifier)) {}

// The reply handler holds a plain this, so an open request must be cancelled before the row goes.
TESSEL_CommonUserCell::~TESSEL_CommonUserCell() {
    cancelPictureLoads();
}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_CommonUserCell::createCell() {
    // Registered before the next line asks for a cell under the same name.
    registerCellLayout(getNibName(), buildCommonUserCellLayout);
    return cellFromNibNamed(getNibName());
}

constexpr OutletTable COMMON_USER_CELL_OUTLETS{
    outletRow(OUTLET_ICON, &TESSEL_CommonUserCell::mIconImgView),
    outletRow(OUTLET_NAME, &TESSEL_CommonUserCell::mNameLblView),
    outletRow(OUTLET_DESC, &TESSEL_CommonUserCell::mDescLblView),
    outletRow(OUTLET_TIME, &TESSEL_CommonUserCell::mTimeLblView),
    outletRow(OUTLET_MORE, &TESSEL_CommonUserCell::mMoreImgView),
    outletRow(OUTLET_SEL_BG, &TESSEL_CommonUserCell::mSelBGImgView),
};

std::vector<std::string> TESSEL_CommonUserCell::outletNames() const {
    return COMMON_USER_CELL_OUTLETS.names();
}

bool TESSEL_CommonUserCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return COMMON_USER_CELL_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_CommonUserCell::initialize() {
    TESSEL_TableViewCell::initialize();
    // Recording again would take in frames that setTime or setDesc have already changed.
    if (mOnce)
        return;
    mOnce = true;
    if (mNameLblView)
        mOriginalNameRect = mNameLblView->frame();
    if (mDescLblView)
        mOriginalDescRect = mDescLblView->frame();
    if (mTimeLblView)
        mOriginalTimeRect = mTimeLblView->frame();
}

void TESSEL_CommonUserCell::setName(std::string const& name) {
    if (mNameLblView)
        mNameLblView->setText(name);
}

void TESSEL_CommonUserCell::setTime(std::string const& time) {
    if (!mTimeLblView)
        return;
    // A time longer than its box (a last-login line, a time of day) takes room from the
    // name's box to its left instead of being cut short; a name keeps at least NAME_MIN_WIDTH,
    // and past that the time's font shrinks to fit.
    Rect const box = mOriginalTimeRect.width > 0 ? mOriginalTimeRect : mTimeLblView->frame();
    // The recorded boxes are preferred, so a frame widened for an earlier time isn't taken as the
    // starting size. A recorded width of 0 means there is none yet, and the current frame is used.
    Rect const nameBox = !mNameLblView                 ? Rect{}
                         : mOriginalNameRect.width > 0 ? mOriginalNameRect
                                                       : mNameLblView->frame();
    platform::ui::Font const font = mTimeLblView->font();
    float const needed = platform::ui::measureText(time, font, {TEXT_MEASURE_WIDTH, box.height},
                                                   mTimeLblView->lineBreakMode())
                             .width;
    // In the common layout this is 240 - (58 + 80 + 2) = 100 points. Without a name label there is
    // nothing to take room from.
    float const room =
        mNameLblView ? std::max(0.0f, box.x - (nameBox.x + NAME_MIN_WIDTH + LABEL_GAP)) : 0.0f;
    // A 95-point time needs 25 more than its 70, so its frame starts at 215 and still ends at 310.
    // A 200-point time would need 130 but gets 100: it starts at 140, is 170 wide, and the font
    // has to shrink.
    float const grow = std::clamp(needed - box.width, 0.0f, room);
    Rect const timeFrame{box.x - grow, box.y, box.width + grow, box.height};
    mTimeLblView->setFrame(timeFrame);
    if (mNameLblView) {
        // With grow at 25 the name gets min(180, 215 - 2 - 58) = 155, and at the full 100 it gets
        // 80. With no growth the whole box comes back, undoing an earlier narrowing.
        float const nameWidth =
            grow > 0 ? std::min(nameBox.width, timeFrame.x - LABEL_GAP - nameBox.x) : nameBox.width;
        mNameLblView->setFrame({nameBox.x, nameBox.y, nameWidth, nameBox.height});
    }
    mTimeLblView->setMinimumFontSize(TIME_MIN_FONT_SIZE);
    // Set on each call, so shrinking needed for one time is switched off again for a shorter one.
    mTimeLblView->setAdjustsFontSizeToFitWidth(needed > timeFrame.width);
    mTimeLblView->setText(time);
    // A row without a time (a friend request carries none) shows no empty box.
    mTimeLblView->setHidden(time.empty());
}

void TESSEL_CommonUserCell::setDesc(std::string const& desc) {
    if (!mDescLblView)
        return;
    // Measured in the recorded box, because the current frame may be only one line high from the
    // last text. initialize must have run, or the width used here is 0.
    platform::ui::Size const size = platform::ui::measureText(
        desc, mDescLblView->font(), {mOriginalDescRect.width, mOriginalDescRect.height},
        mDescLblView->lineBreakMode());
    Rect const frame = mDescLblView->frame();
    mDescLblView->setFrame({frame.x, frame.y, mOriginalDescRect.width, size.height});
    mDescLblView->setText(desc);
}

void TESSEL_CommonUserCell::setIconUrl(std::string const& url) {
    // Shown at once, so a reused row doesn't keep the previous user's picture while the new one
    // loads.
    setIconDefault();
    // Also makes a new token, so the old request and the new one don't share it.
    cancelPictureLoads();
    m_askedForPicture = true;
    sharedPictureImageCache().getImageWithDelegate(
        pictureAsker(), [this](PictureReply const& reply) { iconUrlDoneLoading(reply); }, url);
}

void TESSEL_CommonUserCell::iconUrlDoneLoading(PictureReply const& result) {
    if (!mIconImgView)
        return;
    // A picture that failed to load leaves the default avatar.
    mIconImgView->setImage(result.image ? result.image : platform::ui::imageNamed(DEFAULT_AVATAR));
}

void TESSEL_CommonUserCell::setIconDefault() {
    if (mIconImgView)
        mIconImgView->setImage(platform::ui::imageNamed(DEFAULT_AVATAR));
}

// The bitmap is ignored; setIconUrl is how a row gets its picture.
void TESSEL_CommonUserCell::setIcon(std::shared_ptr<platform::Bitmap const>) {
    sdk::PRINT_LOG("TESSEL_CommonUserCell setIcon:: Please use PictureImageCache to load images.");
}

void TESSEL_CommonUserCell::setSelectable(bool selectable) {
    if (mMoreImgView)
        mMoreImgView->setHidden(!selectable);
    mIsSelectable = false;
}

void TESSEL_CommonUserCell::highlightCell(bool highlighted) {
    if (mSelBGImgView)
        mSelBGImgView->setHighlighted(highlighted);
}

void TESSEL_CommonUserCell::prepareForReuse() {
    TESSEL_TableViewCell::prepareForReuse();
    // Stops a late reply from putting the old picture on the row's next user.
    cancelPictureLoads();
}

void TESSEL_CommonUserCell::cancelPictureLoads() {
    // A row that never asked leaves the cache alone (and never makes one on its way out).
    if (m_askedForPicture)
        sharedPictureImageCache().cancelDelegate(pictureAsker());
    // Replaced after the cancel, which still has to name the old token. The char holds no
    // information; what counts is that it is a new object.
    m_pictureAsker = std::make_shared<char>();
}
