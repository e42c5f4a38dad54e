#include "platform/ui/WebView.h"

#include "platform/app/RunLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/net/UrlFetcher.h"
#include "platform/ui/Drawing.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/uri.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

namespace platform::ui {

namespace {

constexpr float PAGE_MARGIN = 8;
constexpr float BODY_SIZE = 16;
constexpr Color LINK_COLOR{0, 0, 0.93f, 1};
// Pages far past anything the screens load are read no further.
constexpr size_t MAX_PAGE_BYTES = size_t{4} << 20;

// The style a piece of text inherits from the elements around it.
struct Style {
    bool bold = false;
    float size = BODY_SIZE;
    Color color = Color::black();
    std::string family;  // a platform font name; empty for the system face
    // Shared by every piece inside the link: styles are copied for each element and each run.
    std::shared_ptr<std::string const> link;
    bool center = false;
};

// One piece of the page in reading order: a run of text, a picture or a line break. Kept
// small, with its text, style and picture in the page's shared lists: a long page is
// thousands of runs, read once per load.
struct Run {
    enum Kind : uint8_t { Text, Picture, Break } kind = Text;
    uint32_t style = 0;  // in the page's styles
    uint32_t start = 0;  // of the text in the page's text, or the picture's index
    uint32_t length = 0;
};

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string trimmed(std::string_view text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return std::string(text.substr(first, last - first));
}

std::optional<Color> parseColor(std::string_view text) {
    std::string const value = lower(trimmed(text));
    static constexpr std::pair<char const*, Color> NAMED[] = {
        {"black", Color::black()},           {"white", Color::white()},
        {"red", Color::rgb(255, 0, 0)},      {"green", Color::rgb(0, 128, 0)},
        {"blue", Color::rgb(0, 0, 255)},     {"gray", Color::rgb(128, 128, 128)},
        {"grey", Color::rgb(128, 128, 128)}, {"orange", Color::rgb(255, 165, 0)},
    };
    for (auto const& [name, color] : NAMED) {
        if (value == name)
            return color;
    }
    if (value.size() != 4 && value.size() != 7)
        return std::nullopt;
    if (value[0] != '#' || !std::all_of(value.begin() + 1, value.end(),
                                        [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    auto const channel = [&](size_t at, size_t digits) {
        int const v = std::stoi(value.substr(at, digits), nullptr, 16);
        return digits == 1 ? v * 17 : v;
    };
    bool const shortForm = value.size() == 4;
    size_t const digits = shortForm ? 1 : 2;
    return Color::rgb(channel(1, digits), channel(1 + digits, digits),
                      channel(1 + 2 * digits, digits));
}

// A size in px or pt at the start of the text; nothing otherwise.
std::optional<float> parseSize(std::string_view text) {
    std::string const value = trimmed(text);
    char* end = nullptr;
    float const size = std::strtof(value.c_str(), &end);
    if (end == value.c_str() || !(size > 0) || size > 200)
        return std::nullopt;
    return size;
}

// The first family of a list that the platform knows ("Arial", sans-serif).
std::string parseFamily(std::string_view text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t const comma = text.find(',', start);
        std::string name = trimmed(text.substr(
            start, comma == std::string_view::npos ? text.size() - start : comma - start));
        if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
            name.back() == name.front())
            name = name.substr(1, name.size() - 2);
        if (!name.empty() && textFontOf(Font::named(name, BODY_SIZE)))
            return name;
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return {};
}

// The few inline declarations the pages use.
void applyStyleAttribute(std::string_view css, Style& style) {
    size_t start = 0;
    while (start < css.size()) {
        size_t end = css.find(';', start);
        if (end == std::string_view::npos)
            end = css.size();
        std::string_view const declaration = css.substr(start, end - start);
        start = end + 1;
        size_t const colon = declaration.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string const name = lower(trimmed(declaration.substr(0, colon)));
        std::string const value = trimmed(declaration.substr(colon + 1));
        if (name == "color") {
            if (auto color = parseColor(value))
                style.color = *color;
        } else if (name == "font-size") {
            if (auto size = parseSize(value))
                style.size = *size;
        } else if (name == "font-weight") {
            style.bold = lower(value) == "bold" || value == "700" || value == "800";
        } else if (name == "text-align") {
            style.center = lower(value) == "center";
        } else if (name == "font-family") {
            if (std::string family = parseFamily(value); !family.empty())
                style.family = family;
        } else if (name == "font") {
            // "45px "Arial", sans-serif": a size, then the families.
            size_t const space = value.find(' ');
            if (auto size = parseSize(value))
                style.size = *size;
            if (space != std::string::npos) {
                if (std::string family = parseFamily(value.substr(space + 1)); !family.empty())
                    style.family = family;
            }
        }
    }
}

// The element's own attribute (the HTML parser gives names in lower case). Read from the
// element's list: asking libxml2 by name looks through the document type's defaults too, the
// greater part of reading a page.
std::string attribute(xmlNode* node, std::string_view name) {
    for (xmlAttr* attr = node->properties; attr; attr = attr->next) {
        if (!attr->name || reinterpret_cast<char const*>(attr->name) != name)
            continue;
        xmlNode* const value = attr->children;
        if (!value)
            return {};
        if (value->type == XML_TEXT_NODE && !value->next)
            return value->content ? reinterpret_cast<char const*>(value->content) : "";
        xmlChar* const joined = xmlNodeListGetString(node->doc, value, 1);
        std::string text = joined ? reinterpret_cast<char const*>(joined) : "";
        xmlFree(joined);
        return text;
    }
    return {};
}

std::string resolved(std::string const& href, std::string const& baseUrl) {
    if (baseUrl.empty())
        return href;
    xmlChar* const built = xmlBuildURI(reinterpret_cast<xmlChar const*>(href.c_str()),
                                       reinterpret_cast<xmlChar const*>(baseUrl.c_str()));
    if (!built)
        return href;
    std::string text(reinterpret_cast<char const*>(built));
    xmlFree(built);
    return text;
}

bool isBlock(std::string_view name) {
    static constexpr std::string_view BLOCKS[] = {
        "p",  "div", "h1", "h2",    "h3",     "h4",         "h5",  "h6", "li",
        "ul", "ol",  "tr", "table", "center", "blockquote", "pre", "hr", "body"};
    return std::any_of(std::begin(BLOCKS), std::end(BLOCKS),
                       [&](std::string_view block) { return name == block; });
}

bool isSkipped(std::string_view name) {
    static constexpr std::string_view SKIPPED[] = {"script",   "style",  "head",   "title",
                                                   "noscript", "iframe", "object", "embed"};
    return std::any_of(std::begin(SKIPPED), std::end(SKIPPED),
                       [&](std::string_view skipped) { return name == skipped; });
}

}  // namespace

struct WebPageContent {
    std::vector<Run> runs;
    std::vector<Style> styles;
    std::string text;
    std::vector<std::shared_ptr<Bitmap const>> pictures;

    std::string_view textOf(Run const& run) const {
        return std::string_view(text).substr(run.start, run.length);
    }
};

namespace {

// An element's style, entered in the page's styles when the first piece inside it needs it.
struct ElementStyle {
    Style const& style;
    std::optional<uint32_t> index;
};

struct PageReader {
    std::string baseUrl;
    std::optional<std::string> baseFolder;
    PictureFilter const* lends = nullptr;
    WebPageContent& page;
    int depth = 0;

    void lineBreak() {
        if (!page.runs.empty() && page.runs.back().kind != Run::Break)
            page.runs.push_back({Run::Break});
    }

    uint32_t indexOf(ElementStyle& element) {
        if (!element.index) {
            element.index = static_cast<uint32_t>(page.styles.size());
            page.styles.push_back(element.style);
        }
        return *element.index;
    }

    std::shared_ptr<Bitmap const> picture(std::string const& src) const {
        // Only a picture of the base folder, named relatively: nothing is fetched.
        if (!baseFolder || !isSafeRelativePath(src) || src.find(':') != std::string::npos)
            return nullptr;
        if (lends && *lends && !(*lends)(src))
            return nullptr;
        Bitmap bitmap = decodeImageFile(joinPath(*baseFolder, src));
        if (bitmap.empty())
            return nullptr;
        return std::make_shared<Bitmap const>(std::move(bitmap));
    }

    // White space folds into one space between words, and into one before a text that follows
    // text; a node of white space alone adds nothing.
    void addText(char const* content, ElementStyle& style) {
        std::string_view const raw = content ? content : "";
        auto const isSpace = [](char c) {
            return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        };
        std::string& text = page.text;
        size_t const first = text.size();
        bool const afterText = !page.runs.empty() && page.runs.back().kind == Run::Text;
        bool space = false;
        size_t at = 0;
        while (at < raw.size()) {
            if (isSpace(raw[at])) {
                space = true;
                ++at;
                continue;
            }
            size_t end = at;
            while (end < raw.size() && !isSpace(raw[end]))
                ++end;
            if (space && (text.size() > first || afterText))
                text += ' ';
            text.append(raw.substr(at, end - at));
            space = false;
            at = end;
        }
        if (space && text.size() > first)
            text += ' ';
        if (text.size() > first)
            page.runs.push_back({Run::Text, indexOf(style), static_cast<uint32_t>(first),
                                 static_cast<uint32_t>(text.size() - first)});
    }

    void read(xmlNode* node, ElementStyle& outer) {
        // Deep nesting of hostile pages stops here rather than on the stack's end.
        if (++depth > 200) {
            --depth;
            return;
        }
        for (xmlNode* child = node; child; child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                addText(reinterpret_cast<char const*>(child->content), outer);
                continue;
            }
            if (child->type != XML_ELEMENT_NODE)
                continue;
            // The HTML parser gives element names in lower case.
            std::string_view const name = reinterpret_cast<char const*>(child->name);
            if (isSkipped(name))
                continue;
            if (name == "br") {
                page.runs.push_back({Run::Break});
                continue;
            }
            Style style = outer.style;
            if (name == "b" || name == "strong" || name == "th")
                style.bold = true;
            if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
                static constexpr float HEADING[] = {32, 24, 19, 16, 13, 11};
                style.bold = true;
                style.size = HEADING[name[1] - '1'];
            }
            if (name == "center" || lower(attribute(child, "align")) == "center")
                style.center = true;
            if (name == "font") {
                if (auto color = parseColor(attribute(child, "color")))
                    style.color = *color;
                if (std::string family = parseFamily(attribute(child, "face")); !family.empty())
                    style.family = family;
            }
            if (name == "a") {
                std::string const href = attribute(child, "href");
                if (!href.empty()) {
                    style.link = std::make_shared<std::string const>(resolved(href, baseUrl));
                    style.color = LINK_COLOR;
                }
            }
            applyStyleAttribute(attribute(child, "style"), style);
            if (name == "img") {
                if (auto image = picture(attribute(child, "src"))) {
                    ElementStyle element{style, {}};
                    page.runs.push_back({Run::Picture, indexOf(element),
                                         static_cast<uint32_t>(page.pictures.size())});
                    page.pictures.push_back(std::move(image));
                }
                continue;
            }
            bool const block = isBlock(name);
            if (block)
                lineBreak();
            ElementStyle inner{style, {}};
            read(child->children, inner);
            if (block)
                lineBreak();
        }
        --depth;
    }
};

// The page parsed; null when it is empty, past the size limit or unreadable. No network,
// entities or DTD: the parser reads the bytes it is given and nothing more.
htmlDocPtr parseHtml(std::string_view html) {
    if (html.empty() || html.size() > MAX_PAGE_BYTES)
        return nullptr;
    return htmlReadMemory(
        html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
        HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER);
}

}  // namespace

std::shared_ptr<WebPageContent const> readHtml(std::string_view html, std::string const& baseUrl,
                                               std::optional<std::string> const& baseFolder,
                                               PictureFilter const& lends) {
    auto content = std::make_shared<WebPageContent>();
    htmlDocPtr const doc = parseHtml(html);
    if (!doc)
        return content;
    PageReader reader{baseUrl, baseFolder, &lends, *content, 0};
    Style const body;
    ElementStyle top{body, {}};
    reader.read(xmlDocGetRootElement(doc), top);
    xmlFreeDoc(doc);
    return content;
}

namespace {

Font fontOf(Style const& style) {
    if (!style.family.empty()) {
        std::string name = style.family;
        if (style.bold && textFontOf(Font::named(name + "-Bold", style.size)))
            name += "-Bold";
        return Font::named(name, style.size);
    }
    return style.bold ? Font::boldSystem(style.size) : Font::system(style.size);
}

std::vector<WebBox> layoutRuns(WebPageContent const& page, float width) {
    std::vector<WebBox> boxes;
    float const right = std::max(width - PAGE_MARGIN, PAGE_MARGIN + 1);
    float x = PAGE_MARGIN;
    float y = PAGE_MARGIN;
    float lineHeight = 0;
    size_t lineStart = 0;
    bool lineCentred = false;
    auto const endLine = [&] {
        if (lineCentred && boxes.size() > lineStart) {
            float const used = boxes.back().frame.right() - PAGE_MARGIN;
            float const shift = std::max(0.0f, (right - PAGE_MARGIN - used) / 2);
            for (size_t i = lineStart; i < boxes.size(); ++i)
                boxes[i].frame.x += shift;
        }
        y += lineHeight;
        x = PAGE_MARGIN;
        lineHeight = 0;
        lineStart = boxes.size();
    };
    auto const place = [&](WebBox box, bool centred) {
        if (x > PAGE_MARGIN && x + box.frame.width > right)
            endLine();
        if (boxes.size() == lineStart)
            lineCentred = centred;
        box.frame.x = x;
        box.frame.y = y;
        x += box.frame.width;
        lineHeight = std::max(lineHeight, box.frame.height);
        boxes.push_back(std::move(box));
    };
    for (Run const& run : page.runs) {
        if (run.kind == Run::Break) {
            if (lineHeight == 0)
                lineHeight = lineHeightOf(Font::system(BODY_SIZE)) / 2;
            endLine();
            continue;
        }
        Style const& style = page.styles[run.style];
        std::string const link = style.link ? *style.link : std::string();
        if (run.kind == Run::Picture) {
            std::shared_ptr<Bitmap const> const& picture = page.pictures[run.start];
            float const scale =
                std::min(1.0f, (right - PAGE_MARGIN) / static_cast<float>(picture->width));
            WebBox box{
                {0, 0, picture->width * scale, picture->height * scale}, {}, {}, {}, link, picture};
            place(std::move(box), style.center);
            continue;
        }
        Font const font = fontOf(style);
        std::shared_ptr<TextFont> const face = textFontOf(font);
        if (!face)
            continue;
        float const height = std::ceil(static_cast<float>(face->ascent() + face->descent()));
        // Words with the space after them, so lines break between words.
        std::string_view const text = page.textOf(run);
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find(' ', at);
            end = end == std::string_view::npos ? text.size() : end + 1;
            std::string_view const word = text.substr(at, end - at);
            at = end;
            if (word == " " && x == PAGE_MARGIN)
                continue;
            WebBox box{{0, 0, static_cast<float>(face->advance(word)), height},
                       std::string(word),
                       font,
                       style.color,
                       link,
                       nullptr};
            place(std::move(box), style.center);
        }
    }
    endLine();
    return boxes;
}

}  // namespace

std::vector<WebBox> layoutHtml(WebPageContent const& content, float width) {
    return layoutRuns(content, width);
}

std::vector<WebBox> layoutHtml(std::string_view html, float width, std::string const& baseUrl,
                               std::optional<std::string> const& baseFolder,
                               PictureFilter const& lends) {
    return layoutRuns(*readHtml(html, baseUrl, baseFolder, lends), width);
}

namespace {

// The "src" of every picture under node, resolved, in page order.
void gatherPictures(xmlNode* node, std::string const& baseUrl, int depth,
                    std::vector<std::string>& sources) {
    if (depth > 200)
        return;
    for (xmlNode* child = node; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (lower(reinterpret_cast<char const*>(child->name)) == "img") {
            std::string const src = attribute(child, "src");
            if (!src.empty())
                sources.push_back(resolved(src, baseUrl));
        }
        gatherPictures(child->children, baseUrl, depth + 1, sources);
    }
}

}  // namespace

// The page's content inside the scroll view: draws the boxes and follows tapped links.
class WebView::Page : public View {
public:
    explicit Page(WebView* owner) : m_owner(owner) {}
    char const* kind() const override { return "WebPage"; }

    void setBoxes(std::vector<WebBox> const* boxes) {
        m_boxes = boxes;
        setNeedsDisplay();
    }
    void forget() { m_owner = nullptr; }

    void touchesBegan(Touch const&) override {}
    void touchesEnded(Touch const& touch) override {
        Point const at = convertFromWindow(touch.location);
        if (!m_owner || !m_boxes)
            return;
        for (WebBox const& box : *m_boxes) {
            if (!box.link.empty() && box.frame.contains(at)) {
                std::string const link = box.link;
                m_owner->linkTapped(link);
                return;
            }
        }
    }

protected:
    void drawContent(cairo_t* cr, Size /*size*/) override {
        if (!m_boxes)
            return;
        // Only what lies in the area being redrawn: a long page draws one screen's worth.
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        Rect const area{static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
                        static_cast<float>(y2 - y1)};
        cairo_font_options_t* const options = cairo_font_options_create();
        TextFont::applyOptions(options);
        for (WebBox const& box : *m_boxes) {
            if (!box.frame.intersects(area))
                continue;
            if (box.picture) {
                drawBitmap(cr, *box.picture, box.frame);
                continue;
            }
            std::shared_ptr<TextFont> const face = textFontOf(box.font);
            if (!face)
                continue;
            cairo_set_font_face(cr, face->face());
            cairo_set_font_size(cr, face->size());
            cairo_set_font_options(cr, options);
            setColor(cr, box.color);
            cairo_move_to(cr, box.frame.x, box.frame.y + face->ascent());
            cairo_show_text(cr, box.text.c_str());
            if (!box.link.empty()) {
                float const width =
                    box.text.back() == ' '
                        ? static_cast<float>(face->advance(
                              std::string_view(box.text).substr(0, box.text.size() - 1)))
                        : box.frame.width;
                fillRect(
                    cr,
                    {box.frame.x, box.frame.y + static_cast<float>(face->ascent()) + 1, width, 1},
                    box.color);
            }
        }
        cairo_new_path(cr);
        cairo_font_options_destroy(options);
    }

private:
    WebView* m_owner;
    std::vector<WebBox> const* m_boxes = nullptr;
};

WebView::WebView(Rect frame) : View(frame) {
    m_scroll = std::make_shared<ScrollView>(Rect{0, 0, frame.width, frame.height});
    m_page = std::make_shared<Page>(this);
    m_scroll->addSubview(m_page);
    addSubview(m_scroll);
}

WebView::~WebView() {
    m_page->forget();
    if (m_fetcher.joinable())
        m_fetcher.join();
}

std::string WebView::describe() const {
    return std::to_string(m_boxes.size()) + " boxes" + (m_loading ? " loading" : "");
}

std::string WebView::accessibleText() const {
    std::string const label = View::accessibleText();
    if (!label.empty())
        return label;
    std::string text;
    for (WebBox const& box : m_boxes)
        text += box.text;
    return trimmed(text);
}

std::vector<std::string> WebView::linkTexts() const {
    std::vector<std::string> texts;
    std::string previous;
    for (WebBox const& box : m_boxes) {
        if (box.link.empty()) {
            previous.clear();
            continue;
        }
        if (box.link == previous && !texts.empty())
            texts.back() += box.text;
        else
            texts.push_back(box.text);
        previous = box.link;
    }
    for (std::string& text : texts)
        text = trimmed(text);
    return texts;
}

bool WebView::followLink(std::string const& text) {
    std::string previous;
    std::string gathered;
    for (size_t i = 0; i <= m_boxes.size(); ++i) {
        std::string const link = i < m_boxes.size() ? m_boxes[i].link : std::string();
        if (link != previous) {
            if (!previous.empty() && trimmed(gathered) == text) {
                linkTapped(previous);
                return true;
            }
            gathered.clear();
        }
        if (i < m_boxes.size())
            gathered += m_boxes[i].text;
        previous = link;
    }
    return false;
}

void WebView::begin(std::string url) {
    ++m_generation;
    if (m_fetcher.joinable())
        m_fetcher.join();
    m_url = std::move(url);
    m_loading = true;
    if (m_delegate)
        m_delegate->didStartLoad(*this);
}

void WebView::loadHTMLString(std::string const& html, std::optional<std::string> baseFolder,
                             PictureFilter lends) {
    m_lends = std::move(lends);
    std::string const base = baseFolder ? "file://" + *baseFolder + "/" : "about:blank";
    if (m_delegate && !m_delegate->shouldStartLoad(*this, base, WEB_NAVIGATION_OTHER))
        return;
    begin(baseFolder ? base : std::string());
    uint64_t const generation = m_generation;
    RunLoop* const loop = RunLoop::main();
    if (!loop) {
        show(html, {}, std::move(baseFolder));
        return;
    }
    std::weak_ptr<int> const alive = m_token;
    loop->post([this, alive, generation, html, baseFolder = std::move(baseFolder)] {
        if (alive.lock() && generation == m_generation && m_loading)
            show(html, {}, baseFolder);
    });
}

namespace {

bool isWebScheme(std::string const& url) {
    std::string const start = lower(url.substr(0, 8));
    return start.rfind("http://", 0) == 0 || start.rfind("https://", 0) == 0;
}

}  // namespace

void WebView::loadRequest(std::string const& url) {
    navigate(url, WEB_NAVIGATION_OTHER);
}

void WebView::linkTapped(std::string const& url) {
    navigate(url, WEB_NAVIGATION_LINK_CLICKED);
}

void WebView::navigate(std::string const& url, int navigationType) {
    if (m_delegate && !m_delegate->shouldStartLoad(*this, url, navigationType))
        return;
    // Only the web's own schemes load; the page stays as it was.
    RunLoop* const loop = RunLoop::main();
    if (!isWebScheme(url) || !loop) {
        if (m_delegate)
            m_delegate->didFailLoad(*this, WEB_ERROR_UNSUPPORTED_URL);
        return;
    }
    begin(url);
    uint64_t const generation = m_generation;
    std::weak_ptr<int> const alive = m_token;
    m_fetcher = std::thread([this, loop, alive, generation, url] {
        std::vector<uint8_t> body;
        FetchLimits limits;
        limits.maxBytes = MAX_PAGE_BYTES;
        bool const fetched = fetchUrl(url, body, limits);
        std::string html(body.begin(), body.end());
        // Back on the main thread; the view may be gone or on another page by then.
        loop->post([this, alive, generation, fetched, html = std::move(html), url] {
            if (!alive.lock() || generation != m_generation || !m_loading)
                return;
            if (fetched)
                show(html, url, std::nullopt);
            else
                fail(WEB_ERROR_CANNOT_LOAD);
        });
    });
    m_lends = nullptr;
}

void WebView::stopLoading() {
    if (!m_loading)
        return;
    ++m_generation;
    fail(WEB_ERROR_CANCELLED);
}

void WebView::fail(int code) {
    m_loading = false;
    if (m_delegate)
        m_delegate->didFailLoad(*this, code);
}

void WebView::show(std::string const& html, std::string const& baseUrl,
                   std::optional<std::string> baseFolder) {
    m_html = html;
    m_baseUrl = baseUrl;
    m_content = readHtml(m_html, m_baseUrl, baseFolder, m_lends);
    m_laidOutWidth = -1;
    layoutPage();
    m_scroll->setContentOffset({0, 0});
    m_loading = false;
    if (m_delegate)
        m_delegate->didFinishLoad(*this);
}

void WebView::layoutPage() {
    float const width = bounds().width;
    if (width == m_laidOutWidth)
        return;
    m_laidOutWidth = width;
    m_boxes = m_content ? layoutHtml(*m_content, width) : std::vector<WebBox>{};
    float height = 0;
    for (WebBox const& box : m_boxes)
        height = std::max(height, box.frame.bottom());
    height += PAGE_MARGIN;
    m_scroll->setFrame({0, 0, width, bounds().height});
    m_page->setFrame({0, 0, width, std::max(height, bounds().height)});
    m_page->setBoxes(&m_boxes);
    m_scroll->setContentSize({width, height});
}

void WebView::layoutSubviews() {
    m_scroll->setFrame({0, 0, bounds().width, bounds().height});
    layoutPage();
}

std::string WebView::stringByEvaluatingJavaScript(std::string const& script) {
    if (script == IMAGE_LIST_SCRIPT) {
        htmlDocPtr const doc = parseHtml(m_html);
        if (!doc)
            return {};
        std::vector<std::string> sources;
        gatherPictures(xmlDocGetRootElement(doc), m_baseUrl, 0, sources);
        xmlFreeDoc(doc);
        std::string joined;
        for (std::string const& source : sources)
            joined += (joined.empty() ? "" : ",") + source;
        return joined;
    }
    if (script == "document.documentElement.outerHTML") {
        htmlDocPtr const doc = parseHtml(m_html);
        if (!doc)
            return {};
        std::string text;
        xmlBufferPtr const buffer = xmlBufferCreate();
        if (xmlNode* const root = xmlDocGetRootElement(doc); root && buffer) {
            htmlNodeDump(buffer, doc, root);
            text.assign(reinterpret_cast<char const*>(xmlBufferContent(buffer)),
                        static_cast<size_t>(xmlBufferLength(buffer)));
        }
        if (buffer)
            xmlBufferFree(buffer);
        xmlFreeDoc(doc);
        return text;
    }
    // The page is told its orientation; it has no script to run, so the value is only kept.
    for (int angle : {0, 180, 90, -90}) {
        if (script == "window.__defineGetter__('orientation',function(){return " +
                          std::to_string(angle) + ";});window.onorientationchange();") {
            m_pageOrientation = angle;
            return {};
        }
    }
    return {};
}

}  // namespace platform::ui
