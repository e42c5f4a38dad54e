// A table row showing one banner picture; a tap on it tells the row's owner. The news list
// shows banner items in it and the profile its banner row.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRegistry.h"
#include "sdk/screens/TESSEL_TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the owner of banner rows hears.
class TESSEL_FeedBannerCellDelegate : public virtual TESSEL_TableViewCellDelegate {
public:
    virtual void bannerSelected() = 0;
};

// A banner's picture from the bytes the server sent, decoded within the image decoders'
// limits; null when they are not a whole picture, so the banner shows none.
std::shared_ptr<platform::Bitmap const> bannerPictureFromBytes(std::vector<uint8_t> const& bytes);

// A banner's layout: the picture filling the frame in the parent, as the builder's
// "mBannerImgView", under an invisible button that sends "bannerClicked:".
void addBannerPicture(platform::ui::View& parent, platform::ui::Rect frame,
                      platform::ui::LayoutBuilder& builder);

class TESSEL_FeedBannerCell : public TESSEL_TableViewCell {
public:
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 50;

    TESSEL_FeedBannerCell();
    char const* kind() const override { return "TESSEL_FeedBannerCell"; }

    static std::string getNibName() { return "TESSEL_FeedBannerCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void setImage(std::shared_ptr<platform::Bitmap const> image);
    // The picture decoded from the server's bytes; bytes that do not decode leave none.
    void setImageData(std::vector<uint8_t> const& bytes);
    // Tells an owner that takes banner taps; any other owner, or none, hears nothing.
    void bannerClicked();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::ImageView> mBannerImgView;
};
