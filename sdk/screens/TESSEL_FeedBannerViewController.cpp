/*
 * Shows one banner picture as a controller's view and passes a tap on, together with the stored
 * link and id. loadView builds the layout with the same addBannerPicture the banner row uses; the
 * layout fills mBannerImgView through setOutlet and sends the tap through performAction to
 * bannerClicked. setImage makes the view load first, so a picture may be given before anything
 * else has asked for the view.
 */
#include "sdk/screens/TESSEL_FeedBannerViewController.h"

#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_FeedBannerCell.h"

using platform::ui::ImageView;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::View;

namespace {

constexpr char OUTLET_BANNER[] = "mBannerImgView";
constexpr char ACTION_BANNER[] = "bannerClicked:";

void buildFeedBannerLayout(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_FeedBannerViewController;
    platform::ui::Rect const frame{0, 0, W::WIDTH, W::HEIGHT};
    auto view = std::make_shared<View>(frame);
    // Here b takes the outlet and action directly, because their owner is the controller handed to
    // loadOwnLayout and not the view being built.
    addBannerPicture(*view, frame, b);
    b.top(view);
}

}  // namespace

void TESSEL_FeedBannerViewController::setImage(std::shared_ptr<platform::Bitmap const> image) {
    view();  // the picture's view comes with the layout
    if (mBannerImgView)
        mBannerImgView->setImage(std::move(image));
}

void TESSEL_FeedBannerViewController::setImageData(std::vector<uint8_t> const& bytes) {
    setImage(bannerPictureFromBytes(bytes));
}

void TESSEL_FeedBannerViewController::bannerClicked() {
    // The link and id are read at the tap, so values set after the layout was built still count.
    // If neither was set, the delegate gets an empty link and 0.
    if (mDelegate)
        mDelegate->bannerSelectedWithUrl(mBannerUrl, mBannerId);
}

constexpr OutletTable FEED_BANNER_VIEW_CONTROLLER_OUTLETS{
    outletRow(OUTLET_BANNER, &TESSEL_FeedBannerViewController::mBannerImgView),
};

std::vector<std::string> TESSEL_FeedBannerViewController::outletNames() const {
    return FEED_BANNER_VIEW_CONTROLLER_OUTLETS.names();
}

bool TESSEL_FeedBannerViewController::setOutlet(std::string const& name,
                                                std::shared_ptr<View> view) {
    return FEED_BANNER_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_FeedBannerViewController::performAction(std::string const& name, View&) {
    if (name == ACTION_BANNER)
        bannerClicked();
}

void TESSEL_FeedBannerViewController::loadView() {
    std::vector<std::shared_ptr<View>> const top =
        platform::ui::loadOwnLayout(getNibName(), this, buildFeedBannerLayout);
    // A layout that yields a view but leaves the picture outlet unset counts as failed too, since
    // setImage would have nothing to fill.
    if (top.empty() || !mBannerImgView) {
        // Without its layout the banner is an empty picture that still takes its image.
        mBannerImgView = std::make_shared<ImageView>();
        ViewController::loadView();
        return;
    }
    setView(top.front());
}
