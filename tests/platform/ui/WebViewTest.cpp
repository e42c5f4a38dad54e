/*
 * Drives a web view through a headless screen and checks what it shows against what it tells its
 * delegate. The fixture builds the screen, a test puts the view in the window and starts a load,
 * and pumping the driver or screen lets that load end before the text, boxes and events are
 * compared. The delegate keeps its events as strings in order, so one vector comparison covers
 * both which calls came and their sequence. The last tests skip the view: they call the page
 * reader and the layout directly and compare the resulting boxes.
 */
#include "platform/ui/WebView.h"

#include "support/ImageFiles.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::layoutHtml;
using platform::ui::readHtml;
using platform::ui::Rect;
using platform::ui::UiDriver;
using platform::ui::WEB_ERROR_CANCELLED;
using platform::ui::WEB_ERROR_CANNOT_LOAD;
using platform::ui::WEB_ERROR_UNSUPPORTED_URL;
using platform::ui::WebBox;
using platform::ui::WebPageContent;
using platform::ui::WebView;
using platform::ui::WebViewDelegate;
using platform::ui::Window;

namespace {

// Records what the web view asks and tells, and refuses loads of one URL.
class RecordingWebDelegate : public WebViewDelegate {
public:
    // The question is logged before it is answered, so a refused load still leaves its "should"
    // line. The number at its end is the navigation type: in these tests 5 for a load the program
    // starts and 0 for a followed link.
    bool shouldStartLoad(WebView&, std::string const& url, int type) override {
        events.push_back("should " + url + " " + std::to_string(type));
        return url != refused;
    }
    void didStartLoad(WebView&) override { events.push_back("started"); }
    void didFinishLoad(WebView&) override { events.push_back("finished"); }
    void didFailLoad(WebView&, int code) override {
        events.push_back("failed " + std::to_string(code));
    }
    std::vector<std::string> events;
    // The same address as the link in TERMS, so tapping that link is refused while the other loads
    // here go ahead.
    std::string refused = "http://eula";
};

// The title, the script and the onclick are there to be left out: the page's text should be only
// the body's words. The body's style gives the font and colour that the first box is checked for.
constexpr char TERMS[] =
    "<html><head><title>Hidden</title><script>document.write('scripted')</script></head>"
    "<body style=\"font: 45px 'Arial', sans-serif; color: #666666\">I agree to the "
    "<a href=\"http://eula\" onclick=\"steal()\">QK License</a></body></html>";

class WebViewTest : public testing::Test {
protected:
    // The local `web` hides the member of the same name, so a test must assign the result itself,
    // or the destructor has no view to detach. The delegate is set before the view is returned, so
    // the first load's events are recorded too.
    std::shared_ptr<WebView> showWeb() {
        auto web = std::make_shared<WebView>(Rect{0, 0, 600, 400});
        web->setDelegate(&delegate);
        window.addSubview(web);
        return web;
    }
    // The view was given the address of a member of this fixture. This body runs before the
    // members are destroyed, so another owner still holding the view is not left with a pointer to
    // a dead delegate. A test may have reset `web`, hence the null check.
    ~WebViewTest() override {
        if (web)
            web->setDelegate(nullptr);
    }

    // Must stay declared before `window` and `driver`: members are initialised in this order, and
    // both references bind to what the screen points to.
    testsupport::UiScreen screen;
    Window& window = *screen.window;
    UiDriver& driver = *screen.driver;
    RecordingWebDelegate delegate;
    std::shared_ptr<WebView> web;
};

TEST_F(WebViewTest, AnHtmlTextShowsItsTextAndLinksAndNoScript) {
    web = showWeb();
    web->loadHTMLString(TERMS);
    // The load is still pending when the call returns; it ends while the driver settles.
    EXPECT_TRUE(web->isLoading());
    driver.settle();
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(delegate.events,
              (std::vector<std::string>{"should about:blank 5", "started", "finished"}));
    EXPECT_EQ(web->accessibleText(), "I agree to the QK License");
    EXPECT_EQ(web->linkTexts(), std::vector<std::string>{"QK License"});
    ASSERT_FALSE(web->boxes().empty());
    // The first box is the text before the link. It takes 45 and Arial, the first family in the
    // style's list, and #666666 gives 0x66 for each colour part.
    EXPECT_EQ(web->boxes().front().font, Font::named("Arial", 45));
    EXPECT_EQ(web->boxes().front().color, Color::rgb(0x66, 0x66, 0x66));
    EXPECT_NE(driver.find("I agree to the QK License"), nullptr);
}

TEST_F(WebViewTest, ATappedLinkIsNavigationTypeZeroAndTheDelegateMayKeepIt) {
    web = showWeb();
    web->loadHTMLString(TERMS);
    driver.settle();
    // Drops the events of the page's own load, so the comparison below sees only what the tap
    // causes.
    delegate.events.clear();
    WebBox const* link = nullptr;
    // Keeps the first box that has a link: once `link` is set the condition is false and the
    // pointer stays as it is.
    for (WebBox const& box : web->boxes())
        link = !link && !box.link.empty() ? &box : link;
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(driver.tap(link->frame.center()));
    // No "started" follows, because the delegate answered false for this address. The tap itself
    // still counts as handled.
    EXPECT_EQ(delegate.events, std::vector<std::string>{"should http://eula 0"});
    EXPECT_EQ(web->accessibleText(), "I agree to the QK License");  // the page stays
}

struct SchemeCase {
    char const* url;
};

class WebViewSchemes : public WebViewTest, public testing::WithParamInterface<SchemeCase> {};

TEST_P(WebViewSchemes, OtherSchemesFailUnloaded) {
    web = showWeb();
    // A page is shown first so that the check for "kept" can prove a failed request leaves the old
    // content in place.
    web->loadHTMLString("<p>kept</p>");
    driver.settle();
    delegate.events.clear();
    web->loadRequest(GetParam().url);
    driver.settle();
    // The delegate is asked and agrees, yet the next event is the failure: the scheme is turned
    // down before a "started" is sent.
    EXPECT_EQ(delegate.events,
              (std::vector<std::string>{std::string("should ") + GetParam().url + " 5",
                                        "failed " + std::to_string(WEB_ERROR_UNSUPPORTED_URL)}));
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->accessibleText(), "kept");
}

INSTANTIATE_TEST_SUITE_P(Refused, WebViewSchemes,
                         testing::Values(SchemeCase{"file:///etc/passwd"},
                                         SchemeCase{"javascript:alert(1)"},
                                         SchemeCase{"data:text/html,<p>hi</p>"},
                                         SchemeCase{"ftp://example.com/x"},
                                         SchemeCase{"qkcorvid://news"}));

TEST_F(WebViewTest, AWebPageLoadsThroughTheTransportAndItsLinksResolve) {
    testsupport::LoopbackServer server;
    server.serve("/docs/page.html", "<p>From the server <a href=\"next.html\">Next</a></p>",
                 "text/html");
    server.serve("/docs/next.html", "<p>The next page</p>", "text/html");
    ASSERT_TRUE(server.start());
    web = showWeb();
    web->loadRequest(server.url("/docs/page.html"));
    // The answer comes from a real server, so the screen is pumped until loading ends. The assert
    // stops the test there if it never does, before the text of an unfinished page is compared.
    ASSERT_TRUE(screen.pumpUntil([&] { return !web->isLoading(); }));
    EXPECT_EQ(web->accessibleText(), "From the server Next");
    // The link is found by its text. Its href "next.html" resolves against /docs/page.html to
    // /docs/next.html, which the event list below shows with type 0.
    EXPECT_TRUE(web->followLink("Next"));
    ASSERT_TRUE(screen.pumpUntil([&] { return !web->isLoading(); }));
    EXPECT_EQ(web->accessibleText(), "The next page");
    EXPECT_EQ(delegate.events,
              (std::vector<std::string>{
                  "should " + server.url("/docs/page.html") + " 5", "started", "finished",
                  "should " + server.url("/docs/next.html") + " 0", "started", "finished"}));

    delegate.events.clear();
    // This path was never served, so the load fails and the page from the previous step stays up.
    web->loadRequest(server.url("/docs/missing.html"));
    ASSERT_TRUE(screen.pumpUntil([&] { return !web->isLoading(); }));
    EXPECT_EQ(delegate.events.back(), "failed " + std::to_string(WEB_ERROR_CANNOT_LOAD));
    EXPECT_EQ(web->accessibleText(), "The next page");

    delegate.events.clear();
    web->loadRequest(server.url("/docs/page.html"));
    web->stopLoading();
    web->stopLoading();  // nothing more to stop
    // Nothing is pumped between the request and this check, so the cancellation must be reported
    // from within stopLoading itself.
    EXPECT_EQ(delegate.events.back(), "failed " + std::to_string(WEB_ERROR_CANCELLED));
    web.reset();  // joins the fetch; its late result is dropped
    driver.settle();
    // Settling first gives a late result its chance to arrive. The events were cleared before this
    // request, so the earlier pages' "finished" lines are not counted.
    EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "finished"), 0);
}

TEST_F(WebViewTest, OnlyTheFixedScriptsAreAnswered) {
    web = showWeb();
    web->loadHTMLString(TERMS);
    driver.settle();
    std::string const html =
        web->stringByEvaluatingJavaScript("document.documentElement.outerHTML");
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    EXPECT_EQ(html.rfind("<html>", 0), 0u);
    EXPECT_NE(html.find("QK License"), std::string::npos);
    EXPECT_FALSE(web->pageOrientation().has_value());
    // The script must match as a whole with just the angle varying; for 90 it holds "return 90;".
    // It yields no text, so its effect is read back through pageOrientation, which had no value
    // before the first round.
    for (int angle : {0, 180, 90, -90}) {
        EXPECT_EQ(web->stringByEvaluatingJavaScript(
                      "window.__defineGetter__('orientation',function(){return " +
                      std::to_string(angle) + ";});window.onorientationchange();"),
                  "");
        EXPECT_EQ(web->pageOrientation(), angle);
    }
    EXPECT_EQ(web->stringByEvaluatingJavaScript("document.title"), "");
    EXPECT_EQ(web->stringByEvaluatingJavaScript("steal()"), "");
    EXPECT_EQ(web->accessibleText(), "I agree to the QK License");
}

struct BrokenCase {
    char const* name;
    // A std::string rather than a char pointer, so that a page can hold a zero byte.
    std::string html;
    char const* shown;   // in the page's text
    char const* absent;  // never in it
};

class WebViewBroken : public WebViewTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(WebViewBroken, BrokenPagesShowWhatParses) {
    web = showWeb();
    web->loadHTMLString(GetParam().html);
    driver.settle();
    std::string const text = web->accessibleText();
    EXPECT_NE(text.find(GetParam().shown), std::string::npos) << text;
    EXPECT_EQ(text.find(GetParam().absent), std::string::npos) << text;
    EXPECT_EQ(delegate.events.back(), "finished");
}

// The tags are left open on purpose: nested(2) is "<div><b><div><b>deep". The 20000 levels used
// below open 40000 elements, enough to exhaust the stack of code that recurses deeply for each
// one.
std::string nested(int depth) {
    std::string html;
    for (int i = 0; i < depth; ++i)
        html += "<div><b>";
    return html + "deep";
}

// The explicit length 12 in the binary row counts the zero byte; without it the string would end
// after "<p>a". The entity row looks for "root:", which the named file would bring in if the
// entity were expanded. The names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Pages, WebViewBroken,
    testing::Values(
        BrokenCase{"Unclosed", "<p><b>bold <a href='x'>link<div>after", "bold link", "<"},
        BrokenCase{"Stray", "<<<>>> text </p></div></html>", "text", "html"},
        BrokenCase{"Empty", "", "", "x"},
        BrokenCase{"ScriptAndStyle", "<script>document.write('run')</script><style>p{}</style>ok",
                   "ok", "run"},
        BrokenCase{"ExternalEntity",
                   "<!DOCTYPE x [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><p>&e;</p>", "", "root:"},
        BrokenCase{"DeepNesting", nested(20000), "", "<"},
        BrokenCase{"NulAndBinary", std::string("<p>a\0b\xFF\xFE</p>", 12), "a", "<"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(WebViewTest, PicturesComeFromTheBaseFolderByRelativeNameOnly) {
    testsupport::TempDir folder;
    std::vector<uint8_t> const png =
        testsupport::encodePng(testsupport::gradientPicture(40, 20, false));
    folder.write("pic.png", std::string(png.begin(), png.end()));
    folder.write("sub/bad.png", "not a picture");
    web = showWeb();
    // Five ways to name a picture, of which only the first may show. The third is the full path of
    // that same good file, so it is the form of the name that rules it out; the fourth has an
    // acceptable name but does not decode.
    web->loadHTMLString("<p><img src=\"pic.png\"><img src=\"../pic.png\"><img src=\"" +
                            folder.file("pic.png") +
                            "\"><img src=\"sub/bad.png\"><img src=\"http://x/pic.png\"></p>",
                        folder.path());
    driver.settle();
    int pictures = 0;
    for (WebBox const& box : web->boxes())
        pictures += box.picture ? 1 : 0;
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(delegate.events.front(), "should file://" + folder.path() + "/ 5");
}

// A page's links resolve against its address as libxml2 resolves them, whether or not they are
// plain paths from the site's root.
TEST(WebPageLinks, ResolveAgainstThePageAddress) {
    struct LinkCase {
        char const* base;
        char const* href;
        char const* target;
    };
    // Rooted paths replace the base's path, query and fragment but keep its user and port.
    // "//other/x" takes only the scheme. Dots in a rooted path stay as written, whereas "../up"
    // against /x/ folds to /up, and the escape %41 comes back as A.
    LinkCase const cases[] = {
        {"http://catalogue.example/", "/game/7", "http://catalogue.example/game/7"},
        {"http://catalogue.example/", "/A-Z_a~z.0/", "http://catalogue.example/A-Z_a~z.0/"},
        {"http://catalogue.example/", "/a/../b", "http://catalogue.example/a/../b"},
        {"http://catalogue.example/", "/%41", "http://catalogue.example/A"},
        {"http://catalogue.example/", "/a b", "/a b"},  // libxml2 cannot read it: kept as written
        {"http://catalogue.example/", "//other/x", "http://other/x"},
        {"http://catalogue.example/", "/a?x=1#f", "http://catalogue.example/a?x=1#f"},
        {"https://u@host:8080/dir/page?x=1#y", "/game/7", "https://u@host:8080/game/7"},
        {"https://u@host:8080/dir/page?x=1#y", "next.html", "https://u@host:8080/dir/next.html"},
        {"http://[::1]:99/x/", "/", "http://[::1]:99/"},
        {"http://[::1]:99/x/", "../up", "http://[::1]:99/up"},
        {"about:blank", "/game/7", "about:/game/7"},
        {"", "/game/7", "/game/7"},
        {"http://catalogue.example/", "http://other/y", "http://other/y"},
    };
    for (LinkCase const& row : cases) {
        SCOPED_TRACE(std::string(row.base) + " " + row.href);
        // Twice on one page: the second takes what the first found of the address.
        std::vector<WebBox> const boxes =
            layoutHtml(std::string("<p><a href=\"") + row.href + "\">one</a></p><p><a href=\"" +
                           row.href + "\">two</a></p>",
                       600, row.base);
        // Each paragraph should give one box; the assert guards the two indexes below.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].link, row.target);
        EXPECT_EQ(boxes[1].link, row.target);
    }
}

// The laid-out page as text: its lines one after another, a picture shown as "[pic]".
std::string laidOutText(std::vector<WebBox> const& boxes) {
    std::string text;
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Boxes on one line share the same y, so a change of y marks a new line. Boxes at y 0, 0
        // and 20 with texts a, b and c give "ab", a line break, then "c". The first box has none
        // before it to compare with.
        if (i > 0 && boxes[i].frame.y != boxes[i - 1].frame.y)
            text += '\n';
        text += boxes[i].picture ? "[pic]" : boxes[i].text;
    }
    return text;
}

// White space between inline elements is one space, as a browser shows it; at a line's start
// or end, between blocks and in runs it folds away as before.
TEST(WebPageWhiteSpace, FoldsAsABrowserDoes) {
    struct SpaceCase {
        char const* html;
        char const* shown;
    };
    // The rows are far narrower than the 600 given to the layout, so a line break in the expected
    // text comes from a block or a br, not from wrapping.
    SpaceCase const cases[] = {
        {"<b>bold</b> <font color=\"red\">red</font>", "bold red"},
        {"<a href=\"/a\">one</a>\n   <a href=\"/b\">two</a>", "one two"},
        {"<b>a </b> <i> b</i>", "a b"},
        {"<b>a</b> <script>x()</script> <b>b</b>", "a b"},
        {"<img src=\"pic.png\"> <b>a</b> <img src=\"pic.png\">", "[pic] a [pic]"},
        {"a <b>b</b>", "a b"},
        {"<b>a</b><i>b</i>", "ab"},
        {"a  \t\n b", "a b"},
        {"<p>a</p>  <p>b</p>", "a\nb"},
        {"<div> <b>a</b> </div> <div> <b>b</b> </div>", "a\nb"},
        {"<b>a</b> <br> <b>b</b>", "a\nb"},
        {" \n ", ""},
    };
    testsupport::TempDir folder;
    std::vector<uint8_t> const png =
        testsupport::encodePng(testsupport::gradientPicture(20, 10, false));
    folder.write("pic.png", std::string(png.begin(), png.end()));
    for (SpaceCase const& row : cases) {
        SCOPED_TRACE(row.html);
        EXPECT_EQ(laidOutText(layoutHtml(row.html, 600, {}, folder.path())), row.shown);
    }
}

// Flattens boxes to strings so that two layouts can be compared, and a mismatch printed, as plain
// vectors. Height, green and pictures are not part of the line, so differences there go unnoticed.
std::vector<std::string> describeBoxes(std::vector<WebBox> const& boxes) {
    std::vector<std::string> lines;
    for (WebBox const& box : boxes) {
        lines.push_back(box.text + "|" + box.link + "|" + box.font.name + " " +
                        std::to_string(box.font.size) + "|" + std::to_string(box.frame.x) + " " +
                        std::to_string(box.frame.y) + " " + std::to_string(box.frame.width) + "|" +
                        std::to_string(box.color.red) + " " + std::to_string(box.color.blue));
    }
    return lines;
}

// A page let go lends its room to the next one read: the next shows only its own.
TEST(WebPageContent, APageReadAfterAnotherIsLetGoShowsOnlyItsOwn) {
    // Differs from the next page in font, colour, links and number of boxes, so something left
    // over from it would change the description.
    std::string const before =
        "<p style=\"font-family: Helvetica; color: red\">Before <a href=\"/one\">one</a> "
        "<b>bold</b> and more words than the next page has</p><h1>Heading</h1>";
    std::string const after = "<p>After <a href=\"two\">two</a> <font face=\"Arial\">x</font></p>";
    // Whatever earlier reads left to lend is taken and held.
    std::shared_ptr<WebPageContent const> const held = readHtml("<p>held</p>");
    std::vector<std::string> const alone =
        describeBoxes(layoutHtml(*readHtml(after, "http://site/dir/"), 300));
    std::shared_ptr<WebPageContent const> first = readHtml(before, "http://site/dir/");
    // Lets the first page go before the next is read; while it was still held, its room could not
    // be lent and the comparison would prove nothing.
    first.reset();
    std::vector<std::string> const lent =
        describeBoxes(layoutHtml(*readHtml(after, "http://site/dir/"), 300));
    EXPECT_EQ(lent, alone);
    // Two empty layouts would also compare equal, and front() needs a box.
    ASSERT_FALSE(lent.empty());
    EXPECT_EQ(lent.front().substr(0, 6), "After ");
}

}  // namespace
