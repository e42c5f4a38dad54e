// The legal document view: the page it is handed, a tapped web link handed to the browser
// opener and not loaded (whatever the scheme's case), every other navigation after the page
// refused, Done hiding the view while its opener keeps the controller, and a screenshot.
#include "platform/services/Browser.h"
#include "sdk/screens/HTMLDocumentViewController.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "support/AccountScreenStage.h"
#include "support/TextFit.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::ui::Rect;
using platform::ui::View;

// Six links: three web addresses whose schemes differ in case, and three with other schemes. The
// mixed case also shows whether an address reaches the opener unchanged.
constexpr char DOCUMENT[] =
    "<html><body><h2>Licence</h2><p>You may run the game on your own devices. Read the "
    "<a href=\"http://example.com/terms\">full terms</a>, the "
    "<a href=\"HTTPS://Example.com/Privacy\">privacy policy</a>, the "
    "<a href=\"HtTp://example.com/faq\">answers</a>, "
    "<a href=\"file:///etc/passwd\">a file</a>, <a href=\"javascript:alert(1)\">a script</a> or "
    "<a href=\"mailto:help@example.com\">write to us</a>.</p></body></html>";

// Each test starts with DOCUMENT loaded and on show, and with a recorder in place of the program
// launcher, so no real browser is started.
class HTMLDocument : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument of the command line is taken as the address. Returning true reports
        // the start as successful.
        platform::setProgramLauncher([this](std::vector<std::string> const& argv) {
            opened.push_back(argv.back());
            return true;
        });
        document = std::make_shared<HTMLDocumentViewController>();
        stage.show(*document->view());
        document->displayHTML(DOCUMENT);
        // Lets the page finish loading, because the tests read its text and links straight away.
        stage.settle();
    }
    // The launcher captured this, so it is replaced with an empty one before the fixture goes
    // away.
    void TearDown() override { platform::setProgramLauncher({}); }

    // Members are destroyed in reverse order, so the document goes before the stage it was shown
    // on.
    testsupport::AccountScreenStage stage;
    std::shared_ptr<HTMLDocumentViewController> document;
    std::vector<std::string> opened;
};

TEST_F(HTMLDocument, ThePageShowsWithItsDoneButton) {
    EXPECT_EQ(document->m_btnDone->title(), TESSEL_Text(TESSEL_GMAIL_DONE_STR));
    EXPECT_FALSE(document->m_btnDone->title().empty());
    EXPECT_TRUE(document->m_isVisible);
    EXPECT_EQ(document->m_wbvWebView->backgroundColor(), platform::ui::Color::clear());
    std::string const shown = document->m_wbvWebView->accessibleText();
    EXPECT_NE(shown.find("You may run the game on your own devices."), std::string::npos) << shown;
    // All six links stay in the page, including the three that will be refused. Refusing happens
    // at the tap, not by removing the link.
    EXPECT_EQ(document->m_wbvWebView->linkTexts().size(), 6u);
    std::vector<std::string> misfits;
    testsupport::collectMisfits(*document->view(), misfits);
    EXPECT_EQ(misfits, std::vector<std::string>{});
}

TEST_F(HTMLDocument, WebLinksGoToTheBrowserAndNothingElseLeavesThePage) {
    struct Case {
        char const* link;
        char const* opened;  // "" when refused
    };
    // The text and address before the first tap. After each link they must be the same again,
    // which shows that the page was not left.
    std::string const page = document->m_wbvWebView->accessibleText();
    std::string const url = document->m_wbvWebView->url();
    for (Case const& c : {Case{"full terms", "http://example.com/terms"},
                          Case{"privacy policy", "HTTPS://Example.com/Privacy"},
                          Case{"answers", "HtTp://example.com/faq"}, Case{"a file", ""},
                          Case{"a script", ""}, Case{"write to us", ""}}) {
        SCOPED_TRACE(c.link);
        opened.clear();
        // True is demanded for the refused links too, so it means that the link was found and
        // tapped, not that it was opened.
        ASSERT_TRUE(document->m_wbvWebView->followLink(c.link));
        stage.settle();
        // A web link must reach the opener exactly once, with its case unchanged. For the others
        // the list must stay empty.
        EXPECT_EQ(opened,
                  *c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
        EXPECT_FALSE(document->m_wbvWebView->isLoading());
        EXPECT_EQ(document->m_wbvWebView->url(), url);
        EXPECT_EQ(document->m_wbvWebView->accessibleText(), page);
    }
    // Loads that are not a tap (a reload, a form, a page's own move) are refused too.
    opened.clear();
    // One of the two is a web address. Because it was not tapped, it is neither loaded nor handed
    // to the opener, as the empty list further down confirms.
    for (char const* address : {"http://example.com/elsewhere", "file:///etc/passwd"}) {
        document->m_wbvWebView->loadRequest(address);
        stage.settle();
        EXPECT_FALSE(document->m_wbvWebView->isLoading()) << address;
        EXPECT_EQ(document->m_wbvWebView->url(), url) << address;
    }
    // Text loaded straight into the web view is refused as well. The same kind of load is accepted
    // when it comes through displayHTML, as the last step shows.
    document->m_wbvWebView->loadHTMLString("<p>Replaced</p>");
    stage.settle();
    EXPECT_EQ(document->m_wbvWebView->accessibleText(), page);
    EXPECT_TRUE(opened.empty());

    // A new document from the opener is shown.
    document->displayHTML("<p>Privacy policy</p>");
    stage.settle();
    EXPECT_EQ(document->m_wbvWebView->accessibleText(), "Privacy policy");
}

TEST_F(HTMLDocument, DoneHidesTheViewAndTheOpenerKeepsTheController) {
    // Remembered now, because Done takes the view out of its parent and the test needs that parent
    // to put it back.
    View* const parent = document->view()->superview();
    ASSERT_NE(parent, nullptr);
    ASSERT_TRUE(stage.screen.driver->tap(TESSEL_Text(TESSEL_GMAIL_DONE_STR)));
    EXPECT_EQ(document->view()->superview(), nullptr);
    EXPECT_FALSE(document->m_isVisible);
    std::weak_ptr<HTMLDocumentViewController> const kept = document;
    EXPECT_FALSE(kept.expired());
    // Shown again by its opener, it appears as it was.
    parent->addSubview(document->view());
    // Called by hand after the view is added again. It has to make m_isVisible true once more.
    document->viewWillAppear(false);
    EXPECT_TRUE(document->m_isVisible);
    // The links are there without another displayHTML, so hiding the view did not discard its
    // page.
    EXPECT_EQ(document->m_wbvWebView->linkTexts().size(), 6u);
}

TEST_F(HTMLDocument, ScreenshotOfALegalDocument) {
    document->displayHTML(
        "<html><body><h2>QK License</h2><p>This licence lets you play the game on the devices "
        "you own. You may not copy, sell or change the game, or use it to harm other players."
        "</p><p>Your account's name and scores are shown to other players as your privacy "
        "settings allow. See the <a href=\"http://example.com/privacy\">privacy policy</a> for "
        "what is kept and for how long.</p></body></html>");
    stage.settle();
    ASSERT_TRUE(stage.screen.driver->writePng(
        (testsupport::AccountScreenStage::screenshotFolder() / "account_legal_document.png")
            .string()));
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
    // Dark words on the light page, the white title on the blue Done button.
    Rect const page = document->m_wbvWebView->windowFrame();
    // Counts dark pixels in the top 80 rows of the page. A pixel counts when red, green and blue
    // are all below 80, and each comparison adds 0 or 1. More than 100 are needed, so a few stray
    // pixels cannot pass for text.
    int dark = 0;
    for (int y = static_cast<int>(page.y); y < static_cast<int>(page.y + 80); ++y)
        for (int x = static_cast<int>(page.x); x < static_cast<int>(page.right()); ++x) {
            std::array<uint8_t, 4> const p = stage.screen.overlayPixel(x, y);
            dark += p[0] < 80 && p[1] < 80 && p[2] < 80;
        }
    EXPECT_GT(dark, 100);
    std::array<uint8_t, 4> const corner = stage.screen.overlayPixel(
        static_cast<int>(page.right() - 6), static_cast<int>(page.bottom() - 6));
    // The sum must exceed 690, an average above 230 for each of the three channels. The point lies
    // 6 in from the lower right corner, at the edge of the page and not among its first lines.
    EXPECT_GT(corner[0] + corner[1] + corner[2], 3 * 230);
    Rect const done = document->m_btnDone->windowFrame();
    // Sampled near the button's lower left corner and not in its middle, to meet the face and not
    // the white title.
    std::array<uint8_t, 4> const face = stage.screen.overlayPixel(
        static_cast<int>(done.x + 8), static_cast<int>(done.bottom() - 6));
    // Blue must exceed red by more than 40. A white or grey face, with its channels about equal,
    // would fail.
    EXPECT_GT(face[2], face[0] + 40) << "the blue face";
}

}  // namespace
