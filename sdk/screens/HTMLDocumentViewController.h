// One legal document (terms, privacy policy, licence) as the servers send it, in HTML, over the
// screen that opened it, with a Done button. The opener makes it, adds its view and hands it
// the page. A tapped http or https link goes to the system browser; nothing else navigates
// away from the document once it is shown. The Done button calls the controller unretained:
// an opener takes the view away before it lets the controller go.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <memory>
#include <string>
#include <vector>

class HTMLDocumentViewController : public platform::ui::ViewController,
                                   public platform::ui::LayoutOwner,
                                   public platform::ui::WebViewDelegate {
public:
    static std::string getNibName() { return "HTMLDocumentViewController"; }
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 367;

    HTMLDocumentViewController() = default;
    ~HTMLDocumentViewController() override;

    std::shared_ptr<platform::ui::WebView> m_wbvWebView;
    std::shared_ptr<platform::ui::Button> m_btnDone;
    // The view is on screen; openers read it to move or remove the view.
    bool m_isVisible = false;

    // Shows the page, without a base: its pictures and links lead nowhere local.
    void displayHTML(std::string const& html);
    // Done: the view goes; the opener keeps the controller.
    void actionOk();

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // WebViewDelegate
    bool shouldStartLoad(platform::ui::WebView& view, std::string const& url,
                         int navigationType) override;

    // LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // Set only while displayHTML hands the page to the web view: the one load it allows.
    bool m_loadingDocument = false;
};
