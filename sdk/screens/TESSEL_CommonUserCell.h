// A user row that several screens share: a picture loaded by address through the picture
// cache, a name, a description that grows to fit its text within the layout's box, a time, an
// arrow on rows that open something, and a selection background lit with the row.
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/screens/TESSEL_TableViewCell.h"
#include "sdk/social/PictureImageCache.h"

#include <memory>
#include <string>

class TESSEL_CommonUserCell : public TESSEL_TableViewCell {
public:
    static constexpr char DEFAULT_AVATAR[] = "default_avatar_40x40.png";
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 60;

    explicit TESSEL_CommonUserCell(std::string reuseIdentifier = getNibName());
    // A load still under way never reaches a row that has gone.
    ~TESSEL_CommonUserCell() override;
    char const* kind() const override { return "TESSEL_CommonUserCell"; }

    static std::string getNibName() { return "TESSEL_CommonUserCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // Takes the labels' layout frames the first time only.
    void initialize() override;

    void setName(std::string const& name);
    void setTime(std::string const& time);
    // The description keeps the layout's width and takes the height its text needs, never
    // more than the layout's box.
    void setDesc(std::string const& desc);
    // The default avatar at once, then the picture at the address when it comes.
    void setIconUrl(std::string const& url);
    void iconUrlDoneLoading(PictureReply const& result);
    void setIconDefault();
    // Shows nothing: pictures come through the picture cache only.
    void setIcon(std::shared_ptr<platform::Bitmap const> image);
    // Shows or hides the arrow; either way the row is no longer highlighted.
    void setSelectable(bool selectable);
    void highlightCell(bool highlighted) override;
    // A reused row shows another user: the picture asked for the last one never lands on it.
    void prepareForReuse() override;

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;

    std::shared_ptr<platform::ui::ImageView> mIconImgView;
    std::shared_ptr<platform::ui::Label> mNameLblView;
    std::shared_ptr<platform::ui::Label> mDescLblView;
    std::shared_ptr<platform::ui::Label> mTimeLblView;
    std::shared_ptr<platform::ui::ImageView> mMoreImgView;
    std::shared_ptr<platform::ui::ImageView> mSelBGImgView;
    platform::ui::Rect mOriginalNameRect;
    platform::ui::Rect mOriginalDescRect;
    platform::ui::Rect mOriginalTimeRect;
    bool mOnce = false;

    // Who the picture cache answers: renewed on every cancel, so an answer to an earlier ask
    // finds nobody.
    PictureAsker pictureAsker() const { return m_pictureAsker; }

    // The views of the user row's layout, added to the row and connected to its outlets.
    static void addCommonViews(TESSEL_CommonUserCell& cell, platform::ui::LayoutBuilder& own);

private:
    void cancelPictureLoads();

    std::shared_ptr<char const> m_pictureAsker = std::make_shared<char>();
    bool m_askedForPicture = false;
};
