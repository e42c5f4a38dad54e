/*
 * Builds a table row that shows one banner picture and reports taps on it. createCell registers
 * the layout builder under the row's name, and the layout ties views to the row by string:
 * setOutlet matches an outlet name to its member, and performAction turns the action name into
 * bannerClicked. Raw bytes pass through bannerPictureFromBytes on their way to setImage. That
 * function and addBannerPicture sit outside the class, so the banner view controller decodes and
 * lays out its picture in the same way.
 */
#include "sdk/screens/TESSEL_FeedBannerCell.h"

#include "platform/graphics/ImageDecoder.h"
#include "platform/ui/Button.h"
#include "platform/ui/OutletTable.h"

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::ControlEvent;
using platform::ui::ImageView;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::View;

namespace {

constexpr char OUTLET_BANNER[] = "mBannerImgView";
constexpr char ACTION_BANNER[] = "bannerClicked:";

void buildFeedBannerCellLayout(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_FeedBannerCell;
    auto cell = std::make_shared<W>();
    cell->setRowLook({W::WIDTH, W::HEIGHT});
    // The inner builder is made for the cell, so the outlet and the action belong to the row
    // itself; b only receives the finished cell.
    platform::ui::LayoutBuilder own(cell.get());
    addBannerPicture(*cell, {0, 0, W::WIDTH, W::HEIGHT}, own);
    b.top(cell);
}

}  // namespace

std::shared_ptr<platform::Bitmap const> bannerPictureFromBytes(std::vector<uint8_t> const& bytes) {
    // The size test comes before decoding, so an oversized buffer costs no decoding work. A buffer
    // of exactly the maximum still passes.
    if (bytes.empty() || bytes.size() > platform::MAX_ENCODED_IMAGE_BYTES)
        return nullptr;
    platform::Bitmap decoded = platform::decodeImage(bytes.data(), bytes.size());
    if (decoded.empty())
        return nullptr;
    return std::make_shared<platform::Bitmap const>(std::move(decoded));
}

void addBannerPicture(View& parent, platform::ui::Rect frame,
                      platform::ui::LayoutBuilder& builder) {
    auto banner = std::make_shared<ImageView>(frame);
    banner->setContentMode(platform::ui::ContentMode::AspectFit);
    // An invisible button over the picture takes the tap.
    auto tap = std::make_shared<Button>(ButtonType::Custom, frame);
    parent.addSubview(banner);
    parent.addSubview(tap);
    builder.outlet(OUTLET_BANNER, banner);
    builder.action(*tap, ControlEvent::TouchUpInside, ACTION_BANNER);
}

TESSEL_FeedBannerCell::TESSEL_FeedBannerCell() : TESSEL_TableViewCell(getNibName()) {}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_FeedBannerCell::createCell() {
    registerCellLayout(getNibName(), buildFeedBannerCellLayout);
    return cellFromNibNamed(getNibName());
}

void TESSEL_FeedBannerCell::setImage(std::shared_ptr<platform::Bitmap const> image) {
    // The picture view is null until its outlet is set; an image given before that is dropped, not
    // kept for later.
    if (mBannerImgView)
        mBannerImgView->setImage(std::move(image));
}

void TESSEL_FeedBannerCell::setImageData(std::vector<uint8_t> const& bytes) {
    setImage(bannerPictureFromBytes(bytes));
}

void TESSEL_FeedBannerCell::bannerClicked() {
    // The banner interface inherits its base virtually, so going down to it takes a dynamic_cast.
    // A null result covers both a missing owner and one without the interface.
    if (auto* const owner = dynamic_cast<TESSEL_FeedBannerCellDelegate*>(mDelegate))
        owner->bannerSelected();
}

constexpr OutletTable FEED_BANNER_CELL_OUTLETS{
    outletRow(OUTLET_BANNER, &TESSEL_FeedBannerCell::mBannerImgView),
};

std::vector<std::string> TESSEL_FeedBannerCell::outletNames() const {
    return FEED_BANNER_CELL_OUTLETS.names();
}

bool TESSEL_FeedBannerCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return FEED_BANNER_CELL_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_FeedBannerCell::performAction(std::string const& name, View&) {
    if (name == ACTION_BANNER)
        bannerClicked();
}
