// The banner the news screen lays over the bottom of its updates: one picture that, tapped,
// hands its delegate the banner's link and id. It opens nothing itself.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Hears a tapped banner.
class TESSEL_FeedBannerViewControllerDelegate {
public:
    virtual void bannerSelectedWithUrl(std::string const& url, int bannerId) = 0;

protected:
    ~TESSEL_FeedBannerViewControllerDelegate() = default;
};

class TESSEL_FeedBannerViewController : public platform::ui::ViewController,
                                        public platform::ui::LayoutOwner {
public:
    static std::string getNibName() { return "TESSEL_FeedBannerViewController"; }
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 50;

    // Not retained: the news screen keeps the banner, not the other way round.
    TESSEL_FeedBannerViewControllerDelegate* mDelegate = nullptr;
    std::shared_ptr<platform::ui::ImageView> mBannerImgView;
    int mBannerId = 0;
    std::string mBannerUrl;

    void setMDelegate(TESSEL_FeedBannerViewControllerDelegate* delegate) { mDelegate = delegate; }
    void setMBannerId(int bannerId) { mBannerId = bannerId; }
    void setMBannerUrl(std::string url) { mBannerUrl = std::move(url); }

    void setImage(std::shared_ptr<platform::Bitmap const> image);
    // The picture decoded from the server's bytes; bytes that do not decode leave none.
    void setImageData(std::vector<uint8_t> const& bytes);
    // Hands the delegate the link and id; nothing without one.
    void bannerClicked();

    // LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

protected:
    void loadView() override;
};
