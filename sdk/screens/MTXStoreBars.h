// The store screen's two bars: the navigation bar on top (exit or back, a scrolling ticker,
// restore in "MyStuff", more games and help) and the category bar at the bottom ("MyStuff",
// "New", a page of the server's categories with "More", up to two promotional thumbnails,
// and new-item badges). Both act on the open store (m_controller, mtxStoreInfo) and its
// screen. Main thread only.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

class MTXStoreViewController;

// The bundle picture named by the store's image key; null without a store or the key.
std::shared_ptr<platform::Bitmap const> storeKeyedImage(char const* key);
// A picture from encoded bytes (a category's, a thumbnail's, a screenshot); null when they
// are empty or do not decode.
std::shared_ptr<platform::Bitmap const> decodedStoreImage(std::vector<uint8_t> const& bytes);
// The store's text of the key; empty without a store or the key.
std::string storeText(char const* key);

// Whether the platform store can sell (set when the navigation bar is built).
extern bool storeAvailable;
// The ticker line shown.
extern int currTickerIdx;

class MTXStoreNavBar : public platform::ui::View {
public:
    // The screen is not owned; it outlives the bar.
    MTXStoreNavBar(platform::ui::Rect frame, MTXStoreViewController& screen);
    void initWithFrame();

    char const* kind() const override { return "MTXStoreNavBar"; }

    // One tick: the ticker moves a point left, the next line after the last left the bar.
    void update();
    // -1: place the restore button and the right patch for the category first.
    void updateTicker(int index);
    void showExit();
    void showBack();
    void showBackOnly();
    void hideBackOnly();
    void exitAction();
    void backAction();
    void helpAction();
    void moreGamesAction();
    void restoreItemsAction();

    void touchesEnded(platform::ui::Touch const& touch) override;

    std::shared_ptr<platform::ui::Label> ticker;
    std::string tickerLink;
    float tickerMsgWidth = 0;
    std::shared_ptr<platform::ui::Button> restoreBt, exitBt, mgBt, helpBt, backBt;
    std::shared_ptr<platform::ui::ImageView> patchRImg, patchLImg;
    bool showingHelp = false;
    bool showingBrowser = false;
    bool showingInGameBrowser = false;
    bool showingProductPage = false;
    int tickerId = 0;

private:
    std::shared_ptr<platform::ui::Button> barButton(platform::ui::Rect frame, char const* imageKey,
                                                    bool highlighted);
    bool inMyStuff() const;
    MTXStoreViewController& m_screen;
    std::shared_ptr<platform::ui::ImageView> m_background;
};

// One button of the category bar: pictures for normal and pressed, its title below.
class MTXStoreCatButton {
public:
    MTXStoreCatButton(std::string name, std::string displayText, bool pressed);
    // Draws itself into the parent at the slot's left edge.
    void renderAtPoint(float x, float y, platform::ui::View& parent);
    void setButtonPressed(bool pressed) { m_bButPressed = pressed; }

    std::shared_ptr<platform::Bitmap const> m_RegImg;
    std::shared_ptr<platform::Bitmap const> m_SelImg;
    // The category's name: "MyStuff", "New", "More" or a server category id.
    std::string m_Title;
    std::string m_DisplayText;
    bool m_bButPressed = false;
    std::shared_ptr<platform::ui::ImageView> myImgView;
    std::shared_ptr<platform::ui::Label> myTitleLabel;
    int m_iBadges = 0;
};

class MTXStoreCatBar : public platform::ui::View {
public:
    explicit MTXStoreCatBar(platform::ui::Rect frame);
    void initWithFrame();

    char const* kind() const override { return "MTXStoreCatBar"; }

    void updateCategoriesList();
    void renderAtPoint();
    // The badge picture of a count from 1 to 10 at the point; nothing for other counts.
    void renderBadge(int count, float x, float y);
    void receiveTouchPoint(platform::ui::Point point);
    void handleMoreButtonPress();
    void setCategory(std::string const& category);
    void unselectAll();
    void removeAllViews();

    void touchesEnded(platform::ui::Touch const& touch) override;

    std::unique_ptr<MTXStoreCatButton> buttonMyStuff, buttonNew, buttonMore;
    int currentArrayPos = 0;
    std::vector<std::unique_ptr<MTXStoreCatButton>> categoriesList;
    int newBadgesCount = 0;
    std::vector<std::shared_ptr<platform::Bitmap const>> badgeImgs;
    int thumbsCount = 0;
    std::shared_ptr<platform::ui::Button> thumb1, thumb2;
    std::string thumb1URL, thumb2URL;
    std::shared_ptr<platform::ui::ImageView> background;

private:
    MTXStoreCatButton* buttonNamed(std::string const& name);
};
