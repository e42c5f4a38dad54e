/*
 * Draws the store screen's two bars and turns taps on them into store requests. Both bars take the
 * open category from mtxStoreInfo->m_CurrCat: the category bar writes it when a tap picks another
 * category, and the navigation bar uses it to choose between ticker and restore button. A pick
 * then runs through setCategory, which shows the waiting message, asks for the items and leaves
 * the request id with the controller. When the category data changes, updateCategoriesList
 * rebuilds the buttons and ends in renderAtPoint, which lays the bar out again from nothing. The
 * ticker moves only when update() is called.
 */
#include "sdk/screens/MTXStoreBars.h"

#include "platform/graphics/ImageDecoder.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/MoreGamesCatalogue.h"
#include "sdk/core/SBStore.h"
#include "sdk/screens/MTXStoreController.h"
#include "sdk/screens/MTXStoreLayout.h"
#include "sdk/screens/MTXStoreViewController.h"

#include <algorithm>

bool storeAvailable = false;
// It lives outside the bar so that update() can hand it back to updateTicker, which steps on from
// it.
int currTickerIdx = 0;

namespace {

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::View;

constexpr float kBarHeight = 44;
constexpr float kTickerHeightWithStore = 17;
constexpr float kTickerHeightWithout = 16;

// Without a store the name is empty and matches no category, so inMyStuff() is then false.
std::string currentCategory() {
    return mtxStoreInfo ? mtxStoreInfo->m_CurrCat : std::string();
}

}  // namespace

std::shared_ptr<platform::Bitmap const> storeKeyedImage(char const* key) {
    std::optional<std::string> const name =
        mtxStoreInfo ? mtxStoreInfo->getImageName(key) : std::nullopt;
    return name ? platform::ui::imageNamed(*name) : nullptr;
}

std::shared_ptr<platform::Bitmap const> decodedStoreImage(std::vector<uint8_t> const& bytes) {
    // The data pointer of an empty vector may be null, so the decoder is not called for it.
    if (bytes.empty())
        return nullptr;
    platform::Bitmap bitmap = platform::decodeImage(bytes.data(), bytes.size());
    // A failed decode arrives as an empty bitmap; turning it into null leaves callers one case to
    // test.
    return bitmap.empty() ? nullptr : std::make_shared<platform::Bitmap const>(std::move(bitmap));
}

std::string storeText(char const* key) {
    return mtxStoreInfo ? mtxStoreInfo->getString(key).value_or(std::string()) : std::string();
}

MTXStoreNavBar::MTXStoreNavBar(Rect frame, MTXStoreViewController& screen)
    : View(frame), m_screen(screen) {
    initWithFrame();
}

// The image key serves twice, to find the picture and as the accessibility label. With highlighted
// set, the pressed state gets the same picture as the normal one.
std::shared_ptr<Button> MTXStoreNavBar::barButton(Rect frame, char const* imageKey,
                                                  bool highlighted) {
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    std::shared_ptr<platform::Bitmap const> const image = storeKeyedImage(imageKey);
    button->setBackgroundImage(image);
    if (highlighted)
        button->setBackgroundImage(image, ControlState::Highlighted);
    // This reads the global that initWithFrame sets, so no button may be made before that.
    if (storeAvailable) {
        button->setTitleFont(Font::boldSystem(11));
        button->setTitleLines(0);
    }
    button->setAccessibilityLabel(imageKey);
    return button;
}

void MTXStoreNavBar::initWithFrame() {
    // Must come first: barButton and the ticker's height depend on it.
    storeAvailable = IsStoreAvailable();
    float const c = frame().width;
    std::shared_ptr<platform::Bitmap const> const barImage =
        platform::ui::imageNamed(LANDSCAPE_MODE ? "topbarbg.png" : "topbarbg_port.png");
    m_background = std::make_shared<ImageView>(Rect{0, 0, c, kBarHeight}, barImage);
    addSubview(m_background);
    // The order of adding is the order of depth: background, ticker, the two patches, then the
    // buttons. The text can so slide under the patches and never runs across a button.
    ticker = std::make_shared<Label>();
    ticker->setFont(Font::system(14));
    ticker->setTextColor(Color::black());
    ticker->setBackgroundColor(Color::clear());
    addSubview(ticker);
    // The patches repeat the bar's picture to hide the ticker at both ends. With bar and screen
    // both 480 wide, the right one starts at 277 and is 203 wide, which takes it to the screen's
    // edge.
    patchRImg = std::make_shared<ImageView>(
        Rect{c - 203, 0, static_cast<float>(MAIN_SCREEN_WIDTH) - (c - 203), kBarHeight}, barImage);
    patchLImg = std::make_shared<ImageView>(Rect{0, 0, 70, kBarHeight}, barImage);
    addSubview(patchRImg);
    addSubview(patchLImg);
    exitBt = barButton({5, 5, 50, 33}, "ExitImg", true);
    // The handlers hold a bare pointer to the bar, so no button may fire once the bar is gone.
    exitBt->addAction(ControlEvent::TouchUpInside, [this] { exitAction(); });
    addSubview(exitBt);
    mgBt = barButton({c - 110, 5, 56, 33}, "MoreGamesImg", true);
    mgBt->addAction(ControlEvent::TouchUpInside, [this] { moreGamesAction(); });
    addSubview(mgBt);
    helpBt = barButton({c - 49, 5, 44, 33}, "HelpImg", true);
    helpBt->addAction(ControlEvent::TouchUpInside, [this] { helpAction(); });
    addSubview(helpBt);
    // Made but not added yet. It has the exit button's frame, so just one of the two may be in the
    // bar at a time.
    backBt = barButton({5, 5, 50, 33}, "BackImg", false);
    backBt->addAction(ControlEvent::TouchUpInside, [this] { backAction(); });
    // Also kept out of the bar until updateTicker or hideBackOnly finds "MyStuff" open.
    restoreBt = barButton({c - 188, 5, 73, 33}, "RestoreImg", true);
    restoreBt->addAction(ControlEvent::TouchUpInside, [this] { restoreItemsAction(); });
}

bool MTXStoreNavBar::inMyStuff() const {
    return currentCategory() == "MyStuff";
}

void MTXStoreNavBar::updateTicker(int index) {
    if (index == -1) {
        // Only the patch's x changes. On a 480 wide screen it is 277 in "MyStuff", which leaves
        // room for the restore button at 292, and 355 elsewhere, so the ticker gains 78 points.
        Rect patch = patchRImg->frame();
        if (inMyStuff()) {
            addSubview(restoreBt);
            patch.x = static_cast<float>(MAIN_SCREEN_WIDTH - 203);
        } else {
            restoreBt->removeFromSuperview();
            patch.x = static_cast<float>(MAIN_SCREEN_WIDTH - 125);
        }
        patchRImg->setFrame(patch);
    }
    // "MyStuff" shows no ticker. The link and id of the last line stay set, which is why
    // touchesEnded tests the category too.
    if (inMyStuff()) {
        ticker->setHidden(true);
        return;
    }
    // A store must be open here; update() makes sure of it before it calls.
    std::vector<Ticker> const& tickers = mtxStoreInfo->mtxTickerList;
    // Hidden before the early return, so a list that became empty does not leave its old line
    // standing.
    ticker->setHidden(showingBrowser || tickers.empty());
    if (tickers.empty())
        return;
    int next = index + 1;
    if (next < 0 || next >= static_cast<int>(tickers.size()))
        next = 0;
    currTickerIdx = next;
    Ticker const& line = tickers[static_cast<size_t>(next)];
    tickerLink = line.m_URL.value_or(std::string());
    tickerId = line.m_iTickerId;
    std::string const message = line.m_Message.value_or(std::string());
    // The box is 3000 wide so that a long message is measured as one line and not wrapped.
    // update() needs this width to tell when the text has gone.
    tickerMsgWidth = platform::ui::measureText(message, ticker->font(), {3000, 14},
                                               platform::ui::LineBreakMode::WordWrap)
                         .width;
    // The frame is 100 wider than the text; the end of the run is judged by tickerMsgWidth, not by
    // this width.
    ticker->setFrame({60, 14.5f, tickerMsgWidth + 100,
                      storeAvailable ? kTickerHeightWithStore : kTickerHeightWithout});
    ticker->setText(message);
    Rect moved = ticker->frame();
    // The line starts just outside the right edge and replaces the x of 60 set above.
    moved.x = static_cast<float>(MAIN_SCREEN_WIDTH);
    ticker->setFrame(moved);
}

void MTXStoreNavBar::update() {
    if (!mtxStoreInfo || inMyStuff() || mtxStoreInfo->mtxTickerList.empty())
        return;
    Rect moved = ticker->frame();
    // A 200 wide text on a 480 wide screen goes from 480 to -200 in 680 ticks; the tick after that
    // brings the next line.
    if (moved.x <= -tickerMsgWidth) {
        // Passing the current index and not -1 leaves the restore button and patch alone. A list
        // of one line wraps and repeats it.
        updateTicker(currTickerIdx);
        return;
    }
    moved.x -= 1;
    ticker->setFrame(moved);
}

// A tap counts anywhere on the bar outside the patches, even where no text is at that moment.
void MTXStoreNavBar::touchesEnded(platform::ui::Touch const& touch) {
    Point const local = convertFromWindow(touch.location);
    if (showingBrowser || inMyStuff() || !mtxStoreInfo || mtxStoreInfo->mtxTickerList.empty())
        return;
    if (patchLImg->frame().contains(local) || patchRImg->frame().contains(local))
        return;
    // The tap is logged for lines without a link as well; the link decides only whether something
    // opens.
    LogQKServer(30014, 16, std::to_string(tickerId));
    if (!tickerLink.empty())
        mtxStoreInfo->launchURL(tickerLink);
}

void MTXStoreNavBar::showExit() {
    backBt->removeFromSuperview();
    addSubview(exitBt);
}

void MTXStoreNavBar::showBack() {
    exitBt->removeFromSuperview();
    addSubview(backBt);
}

// The views leave the bar but the members still own them, so hideBackOnly can put the same ones
// back. The background stays.
void MTXStoreNavBar::showBackOnly() {
    showingBrowser = true;
    for (auto const& view : std::initializer_list<std::shared_ptr<View>>{
             ticker, patchRImg, patchLImg, exitBt, mgBt, helpBt, restoreBt})
        view->removeFromSuperview();
    addSubview(backBt);
}

void MTXStoreNavBar::hideBackOnly() {
    showingBrowser = false;
    backBt->removeFromSuperview();
    // Each view is placed above the one before it, so these three lines must keep their order;
    // otherwise the ticker would run over the patches.
    insertSubviewAbove(ticker, m_background.get());
    insertSubviewAbove(patchRImg, ticker.get());
    insertSubviewAbove(patchLImg, patchRImg.get());
    addSubview(exitBt);
    addSubview(mgBt);
    addSubview(helpBt);
    Rect patch = patchRImg->frame();
    if (inMyStuff()) {
        addSubview(restoreBt);
        patch.x = static_cast<float>(MAIN_SCREEN_WIDTH - 193);
    } else {
        patch.x = static_cast<float>(MAIN_SCREEN_WIDTH - 115);
    }
    patchRImg->setFrame(patch);
    ticker->setHidden(inMyStuff() || !mtxStoreInfo || mtxStoreInfo->mtxTickerList.empty());
}

void MTXStoreNavBar::exitAction() {
    // MTXStore_ExitFromStore clears the global. This local reference keeps the controller and its
    // screen alive until the call returns.
    std::shared_ptr<MTXStoreController> const controller = m_controller;
    if (!controller)
        return;
    // Set before leaving, while the controller can still be reached; its next tick sees the flag
    // and stops the timer.
    controller->m_bExitFromStore = true;
    MTXStore_ExitFromStore();
}

void MTXStoreNavBar::moreGamesAction() {
    // Set before the other screen opens: while it is true, the pause, resume, foreground and
    // background calls pass the store by.
    if (m_controller)
        m_controller->m_bMGLaunchedInternal = true;
    SBShowMoreGames("store", kStoreClient);
}

void MTXStoreNavBar::helpAction() {
    // Tells backAction that help is the page to return to from a page opened over it.
    showingHelp = true;
    m_screen.displayWebViewFromData(m_controller ? m_controller->getHelpText() : std::string());
}

void MTXStoreNavBar::backAction() {
    // Back goes one level at a time: from a page opened within help to the help text, and with the
    // next press out of the web view to the full bar.
    if (showingHelp && showingInGameBrowser) {
        showingInGameBrowser = false;
        m_screen.displayWebViewFromData(m_controller ? m_controller->getHelpText() : std::string());
        return;
    }
    showingHelp = false;
    m_screen.hideWebView();
    hideBackOnly();
}

void MTXStoreNavBar::restoreItemsAction() {
    if (!m_controller)
        return;
    // With no paid items there is nothing to ask the server for, so a message takes the place of
    // the request.
    if (!HasPaidMTXItems()) {
        m_screen.showMessage(storeText("FreeItemsRestoreMsg"), true);
        return;
    }
    m_screen.restoreDownloading = false;
    // This also records the restoring state, by which MTXStore_EnterBackground knows to cancel the
    // request whose id is kept below.
    MTXStore_StartLoading(kStoreRestoring);
    m_controller->m_currRequestId = SBRestoreMTXItems(kStoreClient);
}

MTXStoreCatButton::MTXStoreCatButton(std::string name, std::string displayText, bool pressed)
    : m_Title(std::move(name)), m_DisplayText(std::move(displayText)), m_bButPressed(pressed) {
    // Both views are made once and reused, so drawing again moves them and does not stack new
    // ones.
    myImgView = std::make_shared<ImageView>();
    myTitleLabel = std::make_shared<Label>();
}

void MTXStoreCatButton::renderAtPoint(float x, float y, View& parent) {
    std::shared_ptr<platform::Bitmap const> const image = m_bButPressed ? m_SelImg : m_RegImg;
    myImgView->setImage(image);
    float const width = static_cast<float>(BUTTON_WIDTH);
    float const height = static_cast<float>(BUTTON_HEIGHT);
    if (image && !image->empty()) {
        float const w = static_cast<float>(image->width);
        float const h = static_cast<float>(image->height);
        // The picture keeps its own size, centred in the slot and then lowered by 3. One 30 wide
        // in an 80 wide slot starts 25 points in.
        myImgView->setFrame({x + (width - w) / 2, y + (height - h) / 2 + 3, w, h});
    } else {
        // Without a picture the view still takes nearly the whole slot.
        myImgView->setFrame({x, y + 3, width - 2, height - 2});
    }
    // The title begins 10 above the slot's bottom and is 12 high, so it reaches 2 points below the
    // slot. It is added after the picture and lies over it.
    myTitleLabel->setFrame({x, y + height - 10, width, 12});
    myTitleLabel->setText(m_DisplayText);
    myTitleLabel->setBackgroundColor(Color::clear());
    myTitleLabel->setTextColor(Color::white());
    myTitleLabel->setAlignment(platform::ui::TextAlignment::Center);
    myTitleLabel->setFont(Font::boldSystem(11));
    myTitleLabel->setNumberOfLines(1);
    parent.addSubview(myImgView);
    parent.addSubview(myTitleLabel);
}

MTXStoreCatBar::MTXStoreCatBar(Rect frame) : View(frame) {
    initWithFrame();
}

void MTXStoreCatBar::initWithFrame() {
    background = std::make_shared<ImageView>(
        Rect{0, 0, static_cast<float>(MAIN_SCREEN_WIDTH), 49},
        platform::ui::imageNamed(LANDSCAPE_MODE ? "bottombar.png" : "bottombar_port.png"));
    // The name is both the key of the shown text and the title compared with m_CurrCat. The text
    // is read once, here, so the store's strings must be loaded before the bar is built.
    auto const make = [](char const* name, char const* low, char const* high, bool pressed) {
        auto button = std::make_unique<MTXStoreCatButton>(name, storeText(name), pressed);
        button->m_RegImg = platform::ui::imageNamed(low);
        button->m_SelImg = platform::ui::imageNamed(high);
        return button;
    };
    buttonMyStuff = make("MyStuff", "mystuff_lo.png", "mystuff_hi.png", false);
    buttonNew = make("New", "new_lo.png", "new_hi.png", true);
    buttonMore = make("More", "more_lo.png", "more_hi.png", false);
    badgeImgs.clear();
    for (int count = 1; count <= 10; ++count)
        badgeImgs.push_back(platform::ui::imageNamed("badge_" + std::to_string(count) + ".png"));
    // Agrees with the "New" button, which was made pressed above.
    if (mtxStoreInfo)
        mtxStoreInfo->m_CurrCat = "New";
}

// A category's pointer is good only until updateCategoriesList next clears the list. "More" is not
// found, since it is not a category.
MTXStoreCatButton* MTXStoreCatBar::buttonNamed(std::string const& name) {
    if (name == "MyStuff")
        return buttonMyStuff.get();
    if (name == "New")
        return buttonNew.get();
    for (auto const& button : categoriesList)
        if (button->m_Title == name)
            return button.get();
    return nullptr;
}

void MTXStoreCatBar::updateCategoriesList() {
    if (!mtxStoreInfo)
        return;
    MTXStoreInfo& info = *mtxStoreInfo;
    if (info.m_CurrCat.empty())
        info.m_CurrCat = "New";
    buttonMyStuff->setButtonPressed(info.m_CurrCat == "MyStuff");
    buttonNew->setButtonPressed(info.m_CurrCat == "New");
    categoriesList.clear();
    // With more categories than slots, one slot goes to "More": four slots give pages of three.
    // The lower limit of 1 keeps the division below from dividing by zero.
    int const page = std::max(1, NAV_CATS_SLOTS - 1);
    for (size_t i = 0; i < info.mtxCatsList.size(); ++i) {
        MTXCategory const& category = info.mtxCatsList[i];
        std::string const name = std::to_string(category.m_iCategoryId);
        bool const current = name == info.m_CurrCat;
        auto button = std::make_unique<MTXStoreCatButton>(name, category.m_Title, current);
        button->m_RegImg = decodedStoreImage(category.m_RegImgData);
        button->m_SelImg = decodedStoreImage(category.m_SelImgData);
        // There are pictures for 1 to 10 only, so 25 shows as 10.
        button->m_iBadges = std::min(category.m_BadgesCount, 10);
        // Opens the page that holds the current category: with pages of three, index 4 gives (4 /
        // 3) * 3 = 3.
        if (current)
            currentArrayPos = (static_cast<int>(i) / page) * page;
        categoriesList.push_back(std::move(button));
    }
    int const newBadges = GetNewMTXBadgesCount();
    // With 14 new badges another open category shows 10; "New" itself shows 7 if it lists 7 items
    // and no badge if it lists 12.
    newBadgesCount = std::min(newBadges, 10);
    // The badge counts what "New" lists while it is open; above 10 no badge is drawn.
    if (newBadges > 10 && info.m_CurrCat == "New")
        newBadgesCount = static_cast<int>(info.mtxItemsList.size());
    buttonNew->m_iBadges = newBadgesCount;
    int const categories = static_cast<int>(categoriesList.size());
    // Thumbnails take only slots the categories leave free. Of four slots, two categories leave
    // room for two, three for one, four for none; the next line limits this to what the server
    // sent.
    thumbsCount = categories < NAV_CATS_SLOTS ? std::min(2, NAV_CATS_SLOTS - categories) : 0;
    thumbsCount = std::min<int>(thumbsCount, static_cast<int>(info.mtxThumbsList.size()));
    // Dropped first, so that a thumbnail no longer sent disappears with its link.
    thumb1.reset();
    thumb2.reset();
    thumb1URL.clear();
    thumb2URL.clear();
    for (int i = 0; i < thumbsCount; ++i) {
        Banner const& thumbnail = info.mtxThumbsList[static_cast<size_t>(i)];
        auto button = std::make_shared<Button>(ButtonType::Custom);
        button->setBackgroundImage(decodedStoreImage(thumbnail.m_ImgData));
        button->setAccessibilityLabel(i == 0 ? "Thumb1" : "Thumb2");
        // The thumbnail must not take the tap itself: receiveTouchPoint works it out from the
        // slot.
        button->setUserInteractionEnabled(false);
        (i == 0 ? thumb1 : thumb2) = button;
        (i == 0 ? thumb1URL : thumb2URL) = thumbnail.m_URL.value_or(std::string());
    }
    renderAtPoint();
}

void MTXStoreCatBar::renderAtPoint() {
    // Everything is taken out and added again, background first, so that it lies behind and no
    // badge from an earlier drawing remains.
    removeAllViews();
    addSubview(background);
    float const width = static_cast<float>(BUTTON_WIDTH);
    buttonMyStuff->renderAtPoint(0, 0, *this);
    buttonNew->renderAtPoint(width, 0, *this);
    renderBadge(buttonNew->m_iBadges, width, 0);
    int const categories = static_cast<int>(categoriesList.size());
    auto const renderCategory = [&](int index, int slot) {
        MTXStoreCatButton& button = *categoriesList[static_cast<size_t>(index)];
        button.renderAtPoint(static_cast<float>(slot) * width, 0, *this);
        renderBadge(button.m_iBadges, static_cast<float>(slot) * width, 0);
    };
    if (categories > NAV_CATS_SLOTS) {
        // The last page may be short: seven categories in pages of three start at 0, 3 and 6, and
        // the last shows one.
        int const shown = std::min(NAV_CATS_SLOTS - 1, categories - currentArrayPos);
        for (int i = 0; i < shown; ++i)
            renderCategory(currentArrayPos + i, i + 2);
        buttonMore->renderAtPoint(width * static_cast<float>(NAV_CATS_SLOTS + 1), 0, *this);
    } else {
        for (int i = 0; i < categories; ++i)
            renderCategory(i, i + 2);
    }
    float const screen = static_cast<float>(MAIN_SCREEN_WIDTH);
    if (thumb1) {
        // Thumbnails are placed from the right edge inwards, the first outermost, in the order in
        // which receiveTouchPoint tests them.
        thumb1->setFrame({screen - width, 0, width, static_cast<float>(BUTTON_HEIGHT)});
        addSubview(thumb1);
    }
    if (thumb2) {
        thumb2->setFrame({screen - 2 * width, 0, width, static_cast<float>(BUTTON_HEIGHT)});
        addSubview(thumb2);
    }
}

void MTXStoreCatBar::renderBadge(int count, float x, float y) {
    if (count < 1 || count > 10)
        return;
    // The list starts with the picture for 1, hence the minus one; the range test above keeps the
    // index valid.
    std::shared_ptr<platform::Bitmap const> const image = badgeImgs[static_cast<size_t>(count - 1)];
    if (!image)
        return;
    auto badge = std::make_shared<ImageView>(
        Rect{x + 43, y + 5, static_cast<float>(image->width), static_cast<float>(image->height)},
        image);
    badge->setAccessibilityLabel("badge " + std::to_string(count));
    addSubview(badge);
}

void MTXStoreCatBar::removeAllViews() {
    // Walks a copy, because removing a view changes the list of subviews.
    std::vector<std::shared_ptr<View>> const shown = subviews();
    for (auto const& view : shown)
        view->removeFromSuperview();
}

void MTXStoreCatBar::unselectAll() {
    buttonMyStuff->setButtonPressed(false);
    buttonNew->setButtonPressed(false);
    for (auto const& button : categoriesList)
        button->setButtonPressed(false);
}

// Only moves the position, and the caller redraws. Seven categories in pages of three go 0, 3, 6,
// and then 9 is past the end and becomes 0.
void MTXStoreCatBar::handleMoreButtonPress() {
    int const page = std::max(1, NAV_CATS_SLOTS - 1);
    currentArrayPos += page;
    if (currentArrayPos >= static_cast<int>(categoriesList.size()))
        currentArrayPos = 0;
}

void MTXStoreCatBar::touchesEnded(platform::ui::Touch const& touch) {
    receiveTouchPoint(convertFromWindow(touch.location));
}

void MTXStoreCatBar::receiveTouchPoint(Point point) {
    // A negative x has to be refused here: the cast rounds towards zero, so -5 would count as slot
    // 0 and open "MyStuff".
    if (!mtxStoreInfo || point.x < 0)
        return;
    // Slots are counted from the left edge: with buttons 80 wide, x = 170 is slot 2, the first
    // category.
    int const slot = static_cast<int>(point.x / static_cast<float>(BUTTON_WIDTH));
    int const lastSlot = NAV_CATS_SLOTS + 1;
    int const categories = static_cast<int>(categoriesList.size());
    std::string chosen;
    if (slot == 0) {
        chosen = "MyStuff";
    } else if (slot == 1) {
        chosen = "New";
    } else if (categories > NAV_CATS_SLOTS && slot == lastSlot) {
        // "More" and the first thumbnail share the last slot without conflict, since thumbnails
        // exist only when categories are fewer than slots.
        handleMoreButtonPress();
    } else if (thumbsCount > 0 && slot == lastSlot) {
        if (!thumb1URL.empty())
            mtxStoreInfo->launchURL(thumb1URL);
    } else if (thumbsCount > 1 && slot == lastSlot - 1) {
        if (!thumb2URL.empty())
            mtxStoreInfo->launchURL(thumb2URL);
    } else {
        // The first two slots are fixed. With the page at 3, slot 3 gives index 3 - 2 + 3 = 4.
        int const index = slot - 2 + (categories > NAV_CATS_SLOTS ? currentArrayPos : 0);
        // While paging, a tap beyond the page's columns must not reach a category of the next
        // page.
        bool const onPage = categories <= NAV_CATS_SLOTS || slot - 2 < NAV_CATS_SLOTS - 1;
        if (index >= 0 && index < categories && onPage)
            chosen = categoriesList[static_cast<size_t>(index)]->m_Title;
    }
    MTXStoreInfo& info = *mtxStoreInfo;
    // Tapping the category already open sends no request and only redraws.
    if (!chosen.empty() && chosen != info.m_CurrCat) {
        unselectAll();
        // The category being left is noted as visited, once however often it is left.
        if (std::find(info.m_VisitedCats.begin(), info.m_VisitedCats.end(), info.m_CurrCat) ==
            info.m_VisitedCats.end())
            info.m_VisitedCats.push_back(info.m_CurrCat);
        // Set before setCategory, which does not set it and redraws the bar.
        info.m_CurrCat = chosen;
        if (MTXStoreCatButton* const button = buttonNamed(chosen))
            button->setButtonPressed(true);
        setCategory(chosen);
        return;
    }
    // After "More" this is what shows the new page.
    renderAtPoint();
}

// Any name other than the two fixed ones is taken as a server category id in text form. The caller
// has already set m_CurrCat and the pressed button.
void MTXStoreCatBar::setCategory(std::string const& category) {
    MTXStore_StartLoading(kStoreLoadingItems);
    LogQKServer(40001, 3, category);
    int requestId = -1;
    if (category == "MyStuff")
        requestId = SBGetMyPurchasedMTXItems(kStoreClient);
    else if (category == "New")
        requestId = SBGetNewMTXItems(kStoreClient);
    else
        requestId = SBGetMTXItemsByCategory(category.c_str(), kStoreClient);
    // Replaces the id of the request before, so the controller holds the latest one.
    if (m_controller)
        m_controller->m_currRequestId = requestId;
    renderAtPoint();
}
