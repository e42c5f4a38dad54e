// The more-games catalogue's screen: the page in a web view (full screen with a back button
// on the tablet; between the navigation and category bars on the phone), its offline copy made
// after every page loaded from the server, the offline page (that copy, else the bundle's
// static page) when there is no network or the server fails, and the links the player taps,
// opened outside through the platform's opener once the catalogue's telemetry has been posted
// (or after three seconds). Main thread only.
#pragma once

#include "platform/app/RunLoop.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class ActivityIndicatorView;
class AlertView;
class Button;
}  // namespace platform::ui
class PRXController;
class PRXCatBar;
class PRXNavBar;

// Layout shared by the screen and its bars, in points (calcViewFrames).
extern float PRX_MAIN_SCREEN_WIDTH;
extern float PRX_MAIN_SCREEN_HEIGHT;
extern float PRX_WEBVIEW_XPOS;
extern float PRX_WEBVIEW_YPOS;
extern float PRX_WEBVIEW_WIDTH;
extern float PRX_WEBVIEW_HEIGHT;
extern float PRX_BUTTON_WIDTH;
extern float PRX_BUTTON_HEIGHT;

class PRXViewController : public platform::ui::ViewController,
                          public platform::ui::WebViewDelegate {
public:
    PRXViewController() = default;
    ~PRXViewController() override;

    void initPRXView(std::shared_ptr<PRXController> const& controller);
    void calcViewFrames(int orientation);
    void displayWebView(std::string const& url);
    void displayWebViewFromData(std::string const& html, std::string const& baseFolder,
                                platform::ui::PictureFilter lends = {});
    void loadLocalPage();
    void downloadPage();
    void showAlert(std::string const& title, std::string const& message);
    void showBackButton();
    void openTargetURL();
    void backAction();
    void saveCachedPage();
    // Before the device turns: new frames, and the page is told its orientation.
    void willRotateToInterfaceOrientation(int orientation);
    // Every orientation on the tablet, the two portrait ones elsewhere.
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;

    bool shouldStartLoad(platform::ui::WebView& view, std::string const& url,
                         int navigationType) override;
    void didStartLoad(platform::ui::WebView& view) override;
    void didFinishLoad(platform::ui::WebView& view) override;
    void didFailLoad(platform::ui::WebView& view, int errorCode) override;

    platform::ui::WebView* webView() const { return mWebView.get(); }
    PRXCatBar* categoryBar() const { return catBar.get(); }
    PRXNavBar* navigationBar() const { return navBar.get(); }
    platform::ui::Button* backButton() const { return backBt.get(); }
    platform::ui::ActivityIndicatorView* spinner() const { return indicator.get(); }
    bool isShowingLocalData() const { return showingLocalData; }
    std::string const& connection() const { return connectionType; }

protected:
    void loadView() override;

private:
    bool isTablet() const;
    std::optional<std::string> text(std::string const& key) const;
    // The web view taken out of the screen goes only after the call it reported in returns.
    void retireWebView();

    std::shared_ptr<platform::ui::WebView> mWebView;
    std::weak_ptr<PRXController> prxController;
    std::string connectionType = "W";
    bool showingLocalData = false;
    bool webLoadingStarted = false;
    bool landscapeMode = false;
    std::shared_ptr<PRXCatBar> catBar;
    std::shared_ptr<PRXNavBar> navBar;
    std::shared_ptr<platform::ui::Button> backBt;
    std::shared_ptr<platform::ui::ActivityIndicatorView> indicator;
    std::shared_ptr<platform::ui::AlertView> m_alert;
    bool mustGoBack = false;
    platform::RunLoop::TimerId m_linkTimer = 0;
};
