#include "sdk/screens/TESSEL_FeedBannerViewController.h"

#include "sdk/screens/TESSEL_FeedBannerCell.h"

using platform::ui::ImageView;
using platform::ui::View;

namespace {

constexpr char OUTLET_BANNER[] = "mBannerImgView";
constexpr char ACTION_BANNER[] = "bannerClicked:";

void buildLayout(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_FeedBannerViewController;
    platform::ui::Rect const frame{0, 0, W::WIDTH, W::HEIGHT};
    auto view = std::make_shared<View>(frame);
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
    if (mDelegate)
        mDelegate->bannerSelectedWithUrl(mBannerUrl, mBannerId);
}

std::vector<std::string> TESSEL_FeedBannerViewController::outletNames() const {
    return {OUTLET_BANNER};
}

bool TESSEL_FeedBannerViewController::setOutlet(std::string const& name,
                                                std::shared_ptr<View> view) {
    if (name == OUTLET_BANNER)
        return platform::ui::takeOutlet(mBannerImgView, std::move(view));
    return false;
}

void TESSEL_FeedBannerViewController::performAction(std::string const& name, View&) {
    if (name == ACTION_BANNER)
        bannerClicked();
}

void TESSEL_FeedBannerViewController::loadView() {
    std::vector<std::shared_ptr<View>> const top =
        platform::ui::loadOwnLayout(getNibName(), this, buildLayout);
    if (top.empty() || !mBannerImgView) {
        // Without its layout the banner is an empty picture that still takes its image.
        mBannerImgView = std::make_shared<ImageView>();
        ViewController::loadView();
        return;
    }
    setView(top.front());
}
