// Stands in for the device's web view: a page read with libxml2's HTML parser (no network,
// entities or DTD), laid out as text, links and pictures with a few inline styles (bold,
// colour, size, centring) and drawn by the kit in a scroll view. Pages come from HTML text
// with an optional base folder, or from an http(s) URL through the transport's rules. The
// delegate decides every load (a tapped link is navigation type 0, anything else 5) and hears
// it start, finish or fail.
// Limits: no page script ever runs; only the fixed scripts the screens evaluate are
// answered (the page's text, the list of its pictures' addresses, and the orientation getter,
// which is recorded); "file:",
// "javascript:", "data:" and every other scheme fail unloaded; pictures come from the base
// folder by relative name only; no forms, tables or style sheets.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::ui {

class WebView;

inline constexpr int WEB_NAVIGATION_LINK_CLICKED = 0;
inline constexpr int WEB_NAVIGATION_OTHER = 5;
// Failure codes, as the device's URL errors number them.
inline constexpr int WEB_ERROR_CANCELLED = -999;
inline constexpr int WEB_ERROR_UNSUPPORTED_URL = -1002;
inline constexpr int WEB_ERROR_CANNOT_LOAD = -1004;

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoad(WebView& /*view*/, std::string const& /*url*/,
                                 int /*navigationType*/) {
        return true;
    }
    virtual void didStartLoad(WebView& /*view*/) {}
    virtual void didFinishLoad(WebView& /*view*/) {}
    virtual void didFailLoad(WebView& /*view*/, int /*errorCode*/) {}
};

// One laid-out piece of a page: a word or a picture, in page coordinates.
struct WebBox {
    Rect frame;
    std::string text;  // empty for a picture
    Font font;
    Color color;
    std::string link;  // the resolved target of a link, else empty
    std::shared_ptr<Bitmap const> picture;
};

// Which relative picture names a page may take from its base folder; empty: any safe one.
using PictureFilter = std::function<bool(std::string_view name)>;

// The script a screen evaluates for the addresses of the page's pictures, resolved against
// the page's URL, in page order, joined by ",".
inline constexpr char IMAGE_LIST_SCRIPT[] =
    "var n = document.images.length; var names = [];for (var i = 0; i < n; i++) { "
    "names.push(document.images[i].src);} String(names);";

// A page read into what it shows, in reading order (styled text, pictures, line breaks): read
// once, laid out again at each width the view takes.
struct WebPageContent;

// Parses the page into what it shows; empty for an empty, oversized or unreadable page.
// Broken or hostile HTML gives what parses, never more.
std::shared_ptr<WebPageContent const> readHtml(std::string_view html,
                                               std::string const& baseUrl = {},
                                               std::optional<std::string> const& baseFolder = {},
                                               PictureFilter const& lends = {});
std::vector<WebBox> layoutHtml(WebPageContent const& content, float width);
// Both at once: what the fuzz entry and the benchmark run.
std::vector<WebBox> layoutHtml(std::string_view html, float width, std::string const& baseUrl = {},
                               std::optional<std::string> const& baseFolder = {},
                               PictureFilter const& lends = {});

class WebView : public View {
public:
    explicit WebView(Rect frame = {});
    ~WebView() override;

    char const* kind() const override { return "WebView"; }
    std::string describe() const override;
    std::string accessibleText() const override;

    // Not owned: it must outlive the view or be cleared.
    void setDelegate(WebViewDelegate* delegate) { m_delegate = delegate; }

    // The page from text; pictures named relatively come from the base folder when given,
    // only those the filter lends when one is given.
    void loadHTMLString(std::string const& html, std::optional<std::string> baseFolder = {},
                        PictureFilter lends = {});
    // The page at an http or https URL, fetched on a worker thread.
    void loadRequest(std::string const& url);
    // Drops a load in progress, which fails as cancelled.
    void stopLoading();
    bool isLoading() const { return m_loading; }
    std::string const& url() const { return m_url; }

    // Answers only the fixed scripts the screens evaluate (see the banner); "" for any other.
    std::string stringByEvaluatingJavaScript(std::string const& script);
    // The orientation the page was last told; nothing before.
    std::optional<int> pageOrientation() const { return m_pageOrientation; }

    // The page's scroll view: screens turn its scrolling and bouncing off.
    ScrollView& scrollView() { return *m_scroll; }
    std::vector<WebBox> const& boxes() const { return m_boxes; }
    // The texts of the page's links, in order.
    std::vector<std::string> linkTexts() const;
    // A tap on the first link showing the text, as the player would; false when none.
    bool followLink(std::string const& text);

    void layoutSubviews() override;

private:
    class Page;
    void begin(std::string url);
    void show(std::string const& html, std::string const& baseUrl,
              std::optional<std::string> baseFolder);
    void fail(int code);
    void finishFetch();
    void linkTapped(std::string const& url);
    void navigate(std::string const& url, int navigationType);
    void layoutPage();

    WebViewDelegate* m_delegate = nullptr;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<Page> m_page;
    std::string m_html;
    std::shared_ptr<WebPageContent const> m_content;
    std::string m_url;
    std::string m_baseUrl;
    PictureFilter m_lends;
    std::optional<int> m_pageOrientation;
    std::vector<WebBox> m_boxes;
    float m_laidOutWidth = -1;
    bool m_loading = false;
    // Every load counts one up: a fetch that ends after a newer load or a stop is dropped.
    uint64_t m_generation = 0;
    std::thread m_fetcher;
    // Alive as long as the view: a posted fetch result checks it first.
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};

}  // namespace platform::ui
