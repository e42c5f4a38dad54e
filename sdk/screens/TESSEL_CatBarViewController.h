// The social UI's category bar: News, Friends and Profile with their pictures, the news badge
// and the logo; along the bottom in the portrait layout, or standing at one side in the side
// layout, where it is mirrored to the floating logo's side. The root owns it and is its
// delegate.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/ViewController.h"
#include "sdk/screens/TESSEL_CounterView.h"
#include "sdk/screens/TESSEL_NavBarViewController.h"

#include <memory>
#include <string>
#include <vector>

class TESSEL_CatBarViewController : public platform::ui::ViewController,
                                    public platform::ui::LayoutOwner {
public:
    static constexpr char const* PORTRAIT_LAYOUT = "TESSEL_CatBarView";
    static constexpr char const* SIDE_LAYOUT = "TESSEL_LandscapeCatBar";
    // Categories are the root's screen numbers.
    enum Category : int { CAT_NONE = 0, CAT_NEWS = 1, CAT_FRIENDS = 2, CAT_PROFILE = 3 };

    explicit TESSEL_CatBarViewController(std::string layoutName = PORTRAIT_LAYOUT);

    // Titles again: the language may have changed since the bar was made.
    void viewWillAppear(bool animated) override;

    void selectCat(int n);
    int mHighlightedCat() const { return m_highlightedCat; }
    // The selected category as the tracking events name it.
    std::string getCurrCatString() const;
    void setNewsBadgeCounter(int count);
    void newsFeedPressed(platform::ui::View* sender);
    void friendsPressed(platform::ui::View* sender);
    void profilePressed(platform::ui::View* sender);
    void logoPressed(platform::ui::View* sender);
    // true: the bar picture mirrored, the side layout's pictures, buttons and badge moved for
    // the logo on the right.
    void flipNavImage(bool flip);

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    // Not retained: the root outlives its bars.
    TESSEL_BarDelegate* mDelegate = nullptr;
    std::shared_ptr<platform::ui::Button> mNewsBtnView;
    std::shared_ptr<platform::ui::Button> mFriendsBtnView;
    std::shared_ptr<platform::ui::Button> mProfileBtnView;
    std::shared_ptr<platform::ui::Button> mLogoImgView;
    std::shared_ptr<platform::ui::ImageView> mNewsImgView;
    std::shared_ptr<platform::ui::ImageView> mFriendsImgView;
    std::shared_ptr<platform::ui::ImageView> mProfileImgView;
    std::shared_ptr<platform::ui::ImageView> mNavImgView;
    std::shared_ptr<TESSEL_CounterView> mNewsBadgeCounter;
    // As the layout placed the Profile picture and the News button.
    float arrowImgXPos = 0;
    float buttonsXPos = 0;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void setTitles();

    std::string m_layoutName;
    int m_highlightedCat = CAT_NONE;
};
