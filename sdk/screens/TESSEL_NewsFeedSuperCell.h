// The base of the news screen's update rows: a picture, a name line, a description line, a
// date line, a close button and an alternate button kept hidden. Rows built on it pass their
// buttons' taps to their owner with the index path they show.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/screens/TESSEL_TableViewCell.h"
#include "sdk/social/PictureImageCache.h"

#include <memory>
#include <optional>
#include <string>

// What the owner of update rows hears from every one of them.
class TESSEL_NewsFeedSuperCellDelegate : public virtual TESSEL_TableViewCellDelegate {
public:
    virtual void newsFeedSuperClose(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void newsFeedSuperAlternate(
        std::optional<platform::ui::IndexPath> const& indexPath) = 0;
};

class TESSEL_NewsFeedSuperCell : public TESSEL_TableViewCell {
public:
    static constexpr char DEFAULT_AVATAR[] = "default_avatar_40x40.png";
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 80;

    explicit TESSEL_NewsFeedSuperCell(std::string reuseIdentifier = "TESSEL_NewsFeedSuperCell");
    // A load still under way never reaches a row that has gone.
    ~TESSEL_NewsFeedSuperCell() override;
    char const* kind() const override { return "TESSEL_NewsFeedSuperCell"; }

    static std::string getNibName() { return "TESSEL_NewsFeedSuperCell"; }
    static std::string getIBIdentifier() { return "TESSEL_NewsFeedSuperCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // Hides the alternate button and takes the labels' layout frames again.
    void initialize() override;
    virtual void setTitle(std::string const& title);
    // The date line, out of sight while empty (game rows carry their time on the description).
    void setDate(std::string const& date);
    // The default avatar at once, then the picture at the address when it comes.
    void setIconUrl(std::string const& url);
    void iconUrlDoneLoading(PictureReply const& result);
    // A reused row shows another item: the picture asked for the last one never lands on it.
    void prepareForReuse() override;

    void closePressed();
    void alternatePressed();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Button> mCloseBtnView;
    std::shared_ptr<platform::ui::Button> mAlternateBtnView;
    std::shared_ptr<platform::ui::Label> mNameLblView;
    std::shared_ptr<platform::ui::Label> mDescriptionLblView;
    std::shared_ptr<platform::ui::ImageView> mImageView;
    std::shared_ptr<platform::ui::Label> mDateView;
    platform::ui::Rect mOriginalNameRect;
    platform::ui::Rect mOriginalDescriptionRect;
    platform::ui::Rect mOriginalDateRect;

    // Who the picture cache answers: renewed on every cancel.
    PictureAsker pictureAsker() const { return m_pictureAsker; }

    // The views every update row's layout shares, added to the row and connected to its
    // outlets, the description on the name's line or below it.
    static void addSuperViews(TESSEL_NewsFeedSuperCell& cell, platform::ui::LayoutBuilder& own,
                              float height, bool descriptionOnNameLine);
    // A titled button of the rows' look.
    static std::shared_ptr<platform::ui::Button> rowButton(platform::ui::Rect frame);

protected:
    template <typename Delegate>
    Delegate* ownerAs() const {
        // An owner that does not take this row's callbacks hears nothing.
        return dynamic_cast<Delegate*>(mDelegate);
    }

private:
    void cancelPictureLoads();

    std::shared_ptr<char const> m_pictureAsker = std::make_shared<char>();
    bool m_askedForPicture = false;
};
