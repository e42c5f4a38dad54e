#include "platform/ui/WebView.h"

#include "platform/app/RunLoop.h"
#include "platform/foundation/AsciiText.h"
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
#include <deque>
#include <mutex>
#include <utility>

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
    // A platform font name in the page's families, counted from 1; 0 for the system face.
    // Numbers only: styles are copied for each element and entered for each text in it.
    uint32_t family = 0;
    // The resolved target of the link around the piece, in the page's link text; none when
    // empty. Styles are copied for each element: a span copies for nothing.
    uint32_t linkStart = 0;
    uint32_t linkLength = 0;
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
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

std::string_view trimmedView(std::string_view text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

std::string trimmed(std::string_view text) {
    return std::string(trimmedView(text));
}

int hexDigit(char c) {
    return c <= '9' ? c - '0' : asciiLower(c) - 'a' + 10;
}

std::optional<Color> parseColor(std::string_view text) {
    std::string_view const value = trimmedView(text);
    static constexpr std::pair<std::string_view, Color> NAMED[] = {
        {"black", Color::black()},           {"white", Color::white()},
        {"red", Color::rgb(255, 0, 0)},      {"green", Color::rgb(0, 128, 0)},
        {"blue", Color::rgb(0, 0, 255)},     {"gray", Color::rgb(128, 128, 128)},
        {"grey", Color::rgb(128, 128, 128)}, {"orange", Color::rgb(255, 165, 0)},
    };
    for (auto const& [name, color] : NAMED) {
        if (sameTextIgnoringCase(value, name))
            return color;
    }
    if (value.size() != 4 && value.size() != 7)
        return std::nullopt;
    if (value[0] != '#' || !std::all_of(value.begin() + 1, value.end(),
                                        [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    bool const shortForm = value.size() == 4;
    auto const channel = [&](size_t at) {
        return shortForm ? hexDigit(value[at]) * 17
                         : hexDigit(value[at]) * 16 + hexDigit(value[at + 1]);
    };
    size_t const digits = shortForm ? 1 : 2;
    return Color::rgb(channel(1), channel(1 + digits), channel(1 + 2 * digits));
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
        std::string_view name = trimmedView(text.substr(
            start, comma == std::string_view::npos ? text.size() - start : comma - start));
        if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
            name.back() == name.front())
            name = name.substr(1, name.size() - 2);
        if (!name.empty() && textFontOf(Font::named(std::string(name), BODY_SIZE)))
            return std::string(name);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return {};
}

// The family's number in the page's families (see Style), entered there the first time.
uint32_t familyNumber(std::vector<std::string>& families, std::string family) {
    auto const known = std::find(families.begin(), families.end(), family);
    if (known != families.end())
        return static_cast<uint32_t>(known - families.begin()) + 1;
    families.push_back(std::move(family));
    return static_cast<uint32_t>(families.size());
}

// The first family of a list that the platform knows, as Style numbers it; none, unchanged.
void applyFamily(std::string_view list, Style& style, std::vector<std::string>& families) {
    if (std::string family = parseFamily(list); !family.empty())
        style.family = familyNumber(families, std::move(family));
}

// The few inline declarations the pages use.
void applyStyleAttribute(std::string_view css, Style& style, std::vector<std::string>& families) {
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
        std::string_view const name = trimmedView(declaration.substr(0, colon));
        std::string_view const value = trimmedView(declaration.substr(colon + 1));
        if (sameTextIgnoringCase(name, "color")) {
            if (auto color = parseColor(value))
                style.color = *color;
        } else if (sameTextIgnoringCase(name, "font-size")) {
            if (auto size = parseSize(value))
                style.size = *size;
        } else if (sameTextIgnoringCase(name, "font-weight")) {
            style.bold = sameTextIgnoringCase(value, "bold") || value == "700" || value == "800";
        } else if (sameTextIgnoringCase(name, "text-align")) {
            style.center = sameTextIgnoringCase(value, "center");
        } else if (sameTextIgnoringCase(name, "font-family")) {
            applyFamily(value, style, families);
        } else if (sameTextIgnoringCase(name, "font")) {
            // "45px "Arial", sans-serif": a size, then the families.
            size_t const space = value.find(' ');
            if (auto size = parseSize(value))
                style.size = *size;
            if (space != std::string_view::npos)
                applyFamily(value.substr(space + 1), style, families);
        }
    }
}

// An attribute's value as the parser keeps it: one text node, read in place; anything else is
// joined into `joined`, which the view then points into.
std::string_view attributeValue(xmlAttr* attr, std::string& joined) {
    xmlNode* const value = attr->children;
    if (!value)
        return {};
    if (value->type == XML_TEXT_NODE && !value->next)
        return value->content ? reinterpret_cast<char const*>(value->content) : "";
    xmlChar* const text = xmlNodeListGetString(attr->doc, value, 1);
    joined = text ? reinterpret_cast<char const*>(text) : "";
    xmlFree(text);
    return joined;
}

// The element's own attribute (the HTML parser gives names in lower case). Read from the
// element's list: asking libxml2 by name looks through the document type's defaults too, the
// greater part of reading a page.
std::string attribute(xmlNode* node, std::string_view name) {
    for (xmlAttr* attr = node->properties; attr; attr = attr->next) {
        if (attr->name && reinterpret_cast<char const*>(attr->name) == name) {
            std::string joined;
            return std::string(attributeValue(attr, joined));
        }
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

// Resolves a page's links against its address. Most links of a catalogue page are paths from
// the site's root ("/game/7"): those of plain characters join the address's "scheme://host",
// found once, as libxml2 would join them, where libxml2 would parse both addresses again for
// every link. The rest go through libxml2.
class LinkResolver {
public:
    explicit LinkResolver(std::string const& baseUrl) : m_baseUrl(baseUrl) {}

    void appendTo(std::string& out, std::string_view href) {
        if (isPlainRootPath(href) && !origin().empty()) {
            out += m_origin;
            out += href;
        } else {
            out += resolved(std::string(href), m_baseUrl);
        }
    }

private:
    // A path from the root that libxml2 neither rewrites nor escapes: no authority ("//"), query,
    // fragment, escapes or dot segments, only letters, digits and "-._~/".
    static bool isPlainRootPath(std::string_view href) {
        if (href.empty() || href[0] != '/' || (href.size() > 1 && href[1] == '/'))
            return false;
        for (char const c : href) {
            bool const plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                               c == '~' || c == '/';
            if (!plain)
                return false;
        }
        size_t at = 0;
        while (at < href.size()) {
            size_t const end = std::min(href.find('/', at + 1), href.size());
            std::string_view const segment = href.substr(at + 1, end - at - 1);
            if (segment == "." || segment == "..")
                return false;
            at = end;
        }
        return true;
    }

    // The address's "scheme://host" as libxml2 writes it before a root path; empty when the
    // address is not http(s) or libxml2 cannot read it, and every link goes through libxml2.
    std::string const& origin() {
        if (!m_originKnown) {
            m_originKnown = true;
            std::string_view const scheme = m_baseUrl.rfind("https://", 0) == 0  ? "https://"
                                            : m_baseUrl.rfind("http://", 0) == 0 ? "http://"
                                                                                 : "";
            std::string root = scheme.empty() ? std::string() : resolved("/", m_baseUrl);
            // "scheme://host/": a host, then the root.
            if (root.size() > scheme.size() + 1 && root.back() == '/' &&
                root.rfind(scheme, 0) == 0) {
                root.pop_back();
                m_origin = std::move(root);
            }
        }
        return m_origin;
    }

    std::string const& m_baseUrl;
    std::string m_origin;
    bool m_originKnown = false;
};

// What an element does to the page, by its name as the HTML parser gives it (lower case).
struct ElementRole {
    bool skipped = false;  // nothing inside it shows
    bool lineBreak = false;
    bool block = false;  // on lines of its own
    bool bold = false;
    bool center = false;
    uint8_t heading = 0;  // 1 to 6 for a heading
};

// Looked up by length first: every element of a page asks.
ElementRole roleOf(std::string_view name) {
    ElementRole role;
    auto const is = [&](std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    switch (name.size()) {
        case 1:
            role.block = name == "p";
            role.bold = name == "b";
            break;
        case 2:
            if (name[0] == 'h' && name[1] >= '1' && name[1] <= '6')
                role.heading = static_cast<uint8_t>(name[1] - '0');
            role.lineBreak = name == "br";
            role.block = role.heading != 0 || is({"li", "ul", "ol", "tr", "hr"});
            role.bold = name == "th";
            break;
        case 3:
            role.block = is({"div", "pre"});
            break;
        case 4:
            role.skipped = name == "head";
            role.block = name == "body";
            break;
        case 5:
            role.skipped = is({"style", "title", "embed"});
            role.block = name == "table";
            break;
        case 6:
            role.skipped = is({"script", "iframe", "object"});
            role.center = role.block = name == "center";
            role.bold = name == "strong";
            break;
        case 8:
            role.skipped = name == "noscript";
            break;
        case 10:
            role.block = name == "blockquote";
            break;
        default:
            break;
    }
    return role;
}

}  // namespace

struct WebPageContent {
    std::vector<Run> runs;
    std::vector<Style> styles;
    std::string text;
    std::string links;  // the resolved targets of the page's links, one after another
    std::vector<std::string> families;
    std::vector<std::shared_ptr<Bitmap const>> pictures;

    std::string_view textOf(Run const& run) const {
        return std::string_view(text).substr(run.start, run.length);
    }
    std::string_view linkOf(Style const& style) const {
        return std::string_view(links).substr(style.linkStart, style.linkLength);
    }
};

namespace {

// An element's style, entered in the page's styles when the first piece inside it needs it.
struct ElementStyle {
    Style const& style;
    std::optional<uint32_t> index;
};

// The attributes an element's look takes from, as the page spells them.
struct Attributes {
    std::string_view align, color, face, href, style, src;
};

struct PageReader {
    LinkResolver links;
    std::optional<std::string> const& baseFolder;
    PictureFilter const* lends = nullptr;
    WebPageContent& page;
    int depth = 0;
    // Values the parser left in several pieces, joined; a deque keeps them in place.
    std::deque<std::string> joined;

    // One pass over the element's own list (the HTML parser gives names in lower case): asking
    // libxml2 by name looks through the document type's defaults too, the greater part of
    // reading a page. The first of a repeated name counts. Valid until the next element.
    Attributes attributesOf(xmlNode* element) {
        joined.clear();
        Attributes found;
        std::string_view* const slots[] = {&found.align, &found.color, &found.face,
                                           &found.href,  &found.style, &found.src};
        static constexpr std::string_view NAMES[] = {"align", "color", "face",
                                                     "href",  "style", "src"};
        unsigned seen = 0;
        for (xmlAttr* attr = element->properties; attr; attr = attr->next) {
            if (!attr->name)
                continue;
            std::string_view const name = reinterpret_cast<char const*>(attr->name);
            for (unsigned i = 0; i < std::size(NAMES); ++i) {
                if (name != NAMES[i] || (seen & (1u << i)))
                    continue;
                seen |= 1u << i;
                *slots[i] = attributeValue(attr, joined.emplace_back());
                break;
            }
        }
        return found;
    }

    // A space written alone between two pieces would end the line: a browser drops it there.
    void dropLoneSpace() {
        if (!page.runs.empty() && page.runs.back().kind == Run::Text &&
            page.runs.back().length == 1 && page.text.back() == ' ') {
            page.runs.pop_back();
            page.text.pop_back();
        }
    }

    void lineBreak() {
        dropLoneSpace();
        if (!page.runs.empty() && page.runs.back().kind != Run::Break)
            page.runs.push_back({Run::Break});
    }

    // Whether a space here would be one too many: at a line's start or right after a space.
    // A text run is always the last of the page's text, so its end is the text's end.
    bool spaceTaken() const {
        if (page.runs.empty() || page.runs.back().kind == Run::Break)
            return true;
        return page.runs.back().kind == Run::Text && page.text.back() == ' ';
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

    // White space folds into one space, across the elements around it as well, so that two
    // inline elements with white space between them stay apart; none at a line's start. A
    // node of white space alone is that one space, in its own style, as a browser has it.
    void addText(char const* content, ElementStyle& style) {
        std::string_view const raw = content ? content : "";
        std::string& text = page.text;
        size_t const first = text.size();
        bool taken = spaceTaken();
        // Written in place, a byte at a time: every space written stands for one or more read,
        // so the text grows by at most what it reads.
        text.resize(first + raw.size());
        char* const out = text.data() + first;
        size_t written = 0;
        bool space = false;
        for (char const c : raw) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                space = true;
                continue;
            }
            if (space && !taken)
                out[written++] = ' ';
            space = taken = false;
            out[written++] = c;
        }
        if (space && !taken)
            out[written++] = ' ';
        text.resize(first + written);
        if (written > 0)
            page.runs.push_back({Run::Text, indexOf(style), static_cast<uint32_t>(first),
                                 static_cast<uint32_t>(written)});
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
            ElementRole const role = roleOf(name);
            if (role.skipped)
                continue;
            if (role.lineBreak) {
                dropLoneSpace();
                page.runs.push_back({Run::Break});
                continue;
            }
            Style style = outer.style;
            if (role.bold)
                style.bold = true;
            if (role.heading) {
                static constexpr float HEADING[] = {32, 24, 19, 16, 13, 11};
                style.bold = true;
                style.size = HEADING[role.heading - 1];
            }
            Attributes const attributes = attributesOf(child);
            if (role.center || sameTextIgnoringCase(attributes.align, "center"))
                style.center = true;
            if (name == "font") {
                if (auto color = parseColor(attributes.color))
                    style.color = *color;
                applyFamily(attributes.face, style, page.families);
            }
            if (name == "a" && !attributes.href.empty()) {
                style.linkStart = static_cast<uint32_t>(page.links.size());
                links.appendTo(page.links, attributes.href);
                style.linkLength = static_cast<uint32_t>(page.links.size() - style.linkStart);
                style.color = LINK_COLOR;
            }
            applyStyleAttribute(attributes.style, style, page.families);
            if (name == "img") {
                if (auto image = picture(std::string(attributes.src))) {
                    ElementStyle element{style, {}};
                    page.runs.push_back({Run::Picture, indexOf(element),
                                         static_cast<uint32_t>(page.pictures.size())});
                    page.pictures.push_back(std::move(image));
                }
                continue;
            }
            if (role.block)
                lineBreak();
            ElementStyle inner{style, {}};
            read(child->children, inner);
            if (role.block)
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

// The page last let go, emptied but keeping its lists' room: the next page is read into it
// rather than into lists grown anew, as a view showing page after page does. One is kept, and
// only of a page within a few times the usual size; it lives as long as the process.
constexpr size_t SPARE_TEXT_BYTES = size_t{1} << 20;
std::mutex spareLock;
WebPageContent* spare = nullptr;

WebPageContent* takeSpare() {
    std::lock_guard const hold(spareLock);
    return std::exchange(spare, nullptr);
}

void letGo(WebPageContent* content) {
    if (content->text.capacity() <= SPARE_TEXT_BYTES) {
        content->runs.clear();
        content->styles.clear();
        content->text.clear();
        content->links.clear();
        content->families.clear();
        content->pictures.clear();
        std::lock_guard const hold(spareLock);
        if (!spare) {
            spare = content;
            return;
        }
    }
    delete content;
}

}  // namespace

std::shared_ptr<WebPageContent const> readHtml(std::string_view html, std::string const& baseUrl,
                                               std::optional<std::string> const& baseFolder,
                                               PictureFilter const& lends) {
    WebPageContent* const room = takeSpare();
    std::shared_ptr<WebPageContent> const content(room ? room : new WebPageContent, letGo);
    htmlDocPtr const doc = parseHtml(html);
    if (!doc)
        return content;
    // Room for what a page of this size holds, so that the lists rarely grow as it is read.
    content->text.reserve(html.size() / 2);
    content->runs.reserve(html.size() / 16);
    content->styles.reserve(html.size() / 64);
    PageReader reader{LinkResolver(baseUrl), baseFolder, &lends, *content, 0, {}};
    Style const body;
    ElementStyle top{body, {}};
    reader.read(xmlDocGetRootElement(doc), top);
    xmlFreeDoc(doc);
    return content;
}

namespace {

Font fontOf(WebPageContent const& page, Style const& style) {
    if (style.family != 0) {
        std::string name = page.families[style.family - 1];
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
        std::string const link(page.linkOf(style));
        if (run.kind == Run::Picture) {
            std::shared_ptr<Bitmap const> const& picture = page.pictures[run.start];
            float const scale =
                std::min(1.0f, (right - PAGE_MARGIN) / static_cast<float>(picture->width));
            WebBox box{
                {0, 0, picture->width * scale, picture->height * scale}, {}, {}, {}, link, picture};
            place(std::move(box), style.center);
            continue;
        }
        Font const font = fontOf(page, style);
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
