/*
 * Draws the pictures first and then converts the JSON page list, so a missing or malformed list
 * still leaves the pictures in the bundle. Each page becomes a colour and a list of elements, and
 * an element is either a picture or a text. Faulty pages and elements are reported with their
 * position while reading goes on, and the file is written only when reading added no error.
 */
#include "content/demo/LoadingPages.h"

#include "content/LoadingScreenWriter.h"
#include "content/PngWriter.h"
#include "content/demo/DemoJson.h"
#include "content/demo/InterfaceColours.h"
#include "content/demo/Picture.h"
#include "generic/ResourceNames.h"
#include "text/StringConstants.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

namespace content::demo {
namespace {

constexpr int PAGE_WIDTH = 256;

}  // namespace

// The page: dark blue paper under the light texts, a hairline frame and an orange rule at
// the top and the bottom.
Picture loadingPageBackground(int height) {
    // The drawing order matters, as the lines and rules blend over what is already there. Both
    // margins are measured from the nearer edge, so the layout fits either height: at 512 the
    // frame runs from row 6 to row 505, and the rules fill rows 12 to 14 and 497 to 499, with 12
    // rows left outside each.
    Picture p(PAGE_WIDTH, height);
    p.verticalGradient(0, 0, PAGE_WIDTH, height, ui::PAGE_TOP, ui::PAGE_BOTTOM);
    Colour const line = rgb(0x8FA6CC, 110);
    p.fillRect(6, 6, PAGE_WIDTH - 12, 1, line);
    p.fillRect(6, height - 7, PAGE_WIDTH - 12, 1, line);
    p.fillRect(6, 6, 1, height - 12, line);
    p.fillRect(PAGE_WIDTH - 7, 6, 1, height - 12, line);
    p.fillRect(24, 12, PAGE_WIDTH - 48, 3, rgb(0xF08A1C));
    p.fillRect(24, height - 15, PAGE_WIDTH - 48, 3, rgb(0xF08A1C));
    return p;
}

namespace {

// Three gold stars, the middle one raised.
Picture stars() {
    Picture p(64, 64);
    Colour const gold = rgb(0xFFC933);
    Colour const edge = rgb(0x7A4A00);
    // Each star is drawn twice, first 1.5 larger in the dark colour and then in gold, which leaves
    // a dark rim. The raised star comes last so that it lies over its neighbours. The left star's
    // rim has radius 12.5 and reaches about 11.9 to the side of x 12, just inside the picture.
    for (auto const [x, y, r] : {std::array<float, 3>{12, 38, 11}, std::array<float, 3>{52, 38, 11},
                                 std::array<float, 3>{32, 26, 15}}) {
        p.fillStar(x, y, r + 1.5f, (r + 1.5f) * 0.45f, edge);
        p.fillStar(x, y, r, r * 0.45f, gold);
    }
    return p;
}

// An empty encoding and a refused write end in the same error, and the caller goes on with the
// next picture.
void writePicture(BundleBuilder& bundle, int resource, Picture const& picture) {
    std::vector<uint8_t> const png =
        writePng(static_cast<uint32_t>(picture.width()), static_cast<uint32_t>(picture.height()),
                 picture.pixels());
    if (png.empty() || !bundle.writeResource(resource, png))
        bundle.error("cannot write loading picture " + std::to_string(resource));
}

// A text of the string-id list by its name.
int textIdOf(JsonEntry& entry, std::string const& name) {
    auto const found =
        std::find_if(std::begin(StringConstants::ALL), std::end(StringConstants::ALL),
                     [&](StringConstants::Entry const& e) { return name == e.name; });
    // An unknown name is reported and a placeholder id returned, so the remaining elements are
    // still checked in the same run.
    if (found == std::end(StringConstants::ALL)) {
        entry.error("no text named " + name);
        return StringConstants::TEXT_NONE;
    }
    return found->id;
}

// Takes the raw value beside the entry because the presence of a key decides the kind. An element
// with both "picture" and "text" becomes a picture and its text is not read.
LoadingElement elementFrom(JsonEntry entry, nlohmann::json const& value) {
    LoadingElement element;
    element.flags = entry.integer("flags", element.flags);
    if (value.contains("picture")) {
        element.kind = LoadingElement::PICTURE;
        element.imageId = entry.resource("picture", element.imageId);
        element.x = entry.integer("x", element.x);
        element.y = entry.integer("y", element.y);
        element.width = entry.integer("width", element.width);
        element.height = entry.integer("height", element.height);
    } else {
        element.kind = LoadingElement::TEXT;
        // A missing "text" falls back to the name TEXT_NONE, which goes through the same lookup as
        // a written one.
        element.textId = textIdOf(entry, entry.text("text", "TEXT_NONE"));
        element.font = entry.integer("font", element.font);
    }
    return element;
}

}  // namespace

void writeLoadingPages(BundleBuilder& bundle) {
    writePicture(bundle, resources::STARS_PICTURE, stars());
    writePicture(bundle, resources::TALL_PAGE_PICTURE, loadingPageBackground(1024));
    writePicture(bundle, resources::SHORT_PAGE_PICTURE, loadingPageBackground(512));

    std::optional<nlohmann::json> source = readJsonSource(bundle, "loading_screens.json");
    if (!source)
        return;
    auto const list = source->find("pages");
    if (list == source->end() || !list->is_array()) {
        bundle.error("loading_screens.json: \"pages\" must be an array");
        return;
    }
    // Counted after the pictures are written, so a picture that failed does not hold back the page
    // file.
    size_t const errors = bundle.errors().size();
    std::vector<LoadingPage> pages;
    for (size_t i = 0; i < list->size(); ++i) {
        std::string const where = "loading_screens.json page " + std::to_string(i);
        nlohmann::json const& value = (*list)[i];
        JsonEntry entry(bundle, where, value);
        LoadingPage page;
        page.colour = entry.integer("colour", page.colour);
        auto const elements = value.find("elements");
        if (elements == value.end() || !elements->is_array()) {
            entry.error("\"elements\" must be an array");
            // Leaving the page out shifts the index of those after it, which does no harm because
            // the reported error keeps the list from being written.
            continue;
        }
        for (size_t e = 0; e < elements->size(); ++e) {
            nlohmann::json const& element = (*elements)[e];
            // The label joins both positions, as in "loading_screens.json page 2 element 0".
            page.elements.push_back(elementFrom(
                JsonEntry(bundle, where + " element " + std::to_string(e), element), element));
        }
        pages.push_back(std::move(page));
    }
    if (bundle.errors().size() != errors)
        return;
    FileBytes const file = writeLoadingScreens(pages);
    if (!file) {
        bundle.error("loading_screens.json: " + file.error);
        return;
    }
    bundle.writeResource(resources::LOADING_SCREENS_FILE, file.bytes);
}

}  // namespace content::demo
