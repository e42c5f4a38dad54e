// The speech bubble that points at the platform logo, at the floating logo over the game or at
// the logo of the open UI's bars: a title, a plain-text message, an optional picture and an
// optional action button, with a close button. Its two layouts (a portrait bubble with the arrow
// at the top or bottom, a landscape one with the arrow at a side) are drawn for one corner; the
// controller shrinks the bubble to its content, mirrors it to the logo's corner, turns it with the
// game outside the UI and places the arrow's tip at the logo. The root makes and keeps it.
// Main thread only.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sdk/screens/TESSEL_AutoSizeLabel.h"
#include "sdk/social/PictureImageCache.h"

#include <memory>
#include <optional>
#include <string>

// Hears the bubble's two buttons. A delegate that does not care for one keeps its empty body.
class TESSEL_LogoMessageViewControllerDelegate {
public:
    virtual void logoMessageButtonPressed() {}
    virtual void logoMessageDismissed() {}

protected:
    ~TESSEL_LogoMessageViewControllerDelegate() = default;
};

// What a bubble is made from.
struct TESSEL_LogoMessageParams {
    std::optional<std::string> mTitle;
    std::optional<std::string> mMessage;
    // None: no button.
    std::optional<std::string> mButtonTitle;
    std::shared_ptr<platform::Bitmap const> mImage;
    // A picture to load through the picture cache.
    std::optional<std::string> mImageLinkUrl;
    // Not retained: the root outlives its bubbles.
    TESSEL_LogoMessageViewControllerDelegate* mDelegate = nullptr;
    // 1 the landscape bubble (arrow at a side), 2 the portrait one (arrow at the top or bottom).
    int mArrowStyle = 0;
    std::shared_ptr<platform::ui::View> mParentView;
    // Wins over the view. Not retained: the game's window outlives the bubble.
    platform::ui::Window* mParentWindow = nullptr;
};

class TESSEL_LogoMessageViewController : public platform::ui::ViewController,
                                         public platform::ui::LayoutOwner {
public:
    static constexpr char PORTRAIT_LAYOUT[] = "TESSEL_LogoMessageViewController";
    static constexpr char LANDSCAPE_LAYOUT[] = "TESSEL_LogoMessageViewController_Land";
    // Registers both layouts under their names; done by the first bubble made.
    static void registerLayouts();
    // The layout of the arrow style, null for a style that has none.
    static char const* layoutNameForArrowStyle(int arrowStyle);

    // A bubble loaded from the layout of the parameters' arrow style and added to the
    // parameters' window (else their view, brought to the front there). The caller keeps it.
    static std::shared_ptr<TESSEL_LogoMessageViewController> createLogoMessageViewController(
        TESSEL_LogoMessageParams const& params);

    TESSEL_LogoMessageViewController() = default;
    ~TESSEL_LogoMessageViewController() override;

    // Stores the five values and places the bubble's arrow at the anchor.
    void placeLogoMessageAtAnchorPoint(platform::ui::Point anchor, float pad, int logoPosition,
                                       int interfaceOrientation, bool insideCorvidUI);

    // Layout steps, in the order layoutContentView runs them.
    void initialize(TESSEL_LogoMessageParams const& params);
    void layoutContentView();
    void shrinkFrameRightIfNoImage();
    void layoutAutoLabel();
    void shrinkToInternalContents();
    platform::ui::Size getInternalContentViewSize() const;
    void applyBackgroundViewFlip();
    void applyOffsetFromAnchor();

    // The two buttons' actions. The floating logo presses the button through button1Pressed
    // while isButtonShowing.
    void button1Pressed();
    void closeMessage();
    bool isButtonShowing() const;
    // The picture cache's answer; no picture keeps the layout without one.
    void iconUrlDoneLoading(std::shared_ptr<platform::Bitmap const> const& image);

    // LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    TESSEL_LogoMessageViewControllerDelegate* delegate = nullptr;
    std::shared_ptr<platform::ui::View> mInternalContentView;
    std::shared_ptr<platform::ui::Label> mTitleLblView;
    std::shared_ptr<TESSEL_AutoSizeLabel> mMessageLblView;
    std::shared_ptr<platform::ui::Button> mButtonView;
    std::shared_ptr<platform::ui::Button> mCloseButtonView;
    std::shared_ptr<platform::ui::ImageView> mImageView;
    std::shared_ptr<platform::ui::View> mBackgroundView;
    std::shared_ptr<platform::ui::ImageView> mBkgTopImageView;
    std::shared_ptr<platform::ui::ImageView> mBkgMiddleImageView;
    std::shared_ptr<platform::ui::ImageView> mBkgBottomImageView;
    std::shared_ptr<platform::ui::Button> mAnchorButton;
    float mLeftShiftWidth = 0;
    bool mAtRight = false;
    platform::ui::Rect mOriginalCloseButtonRect;
    float mCloseButtonLeftShift = 0;
    float mButtonOffsetFromEdge = 0;
    int mArrowStyle = 0;
    TESSEL_LogoMessageParams mInitParams;
    int mLogoPosition = 0;
    bool mInCorvidUI = false;
    platform::ui::Point mAnchorPoint;
    float mAnchorPointPadDistance = 0;
    int mUIOrientation = 0;
    platform::ui::Rect mOriginalBoundsFromXib;
    platform::ui::Point mOriginalOffsetToArrow;
    platform::ui::Point mOriginalOffsetToContentCenter;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    bool hasLayout() const;
    // The three slices of the bubble picture over its current bounds.
    void layoutBackgroundSlices();

    // The picture cache holds askers weakly: this one goes with the bubble.
    PictureAskerToken mPictureAsker;
};
