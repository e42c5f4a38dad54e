/*
 * Turns the page stream into owned elements with fixed places, then draws them over a background.
 * loadScreens hands one shared reader to the pages in turn, and a page hands it on to its
 * elements, so each constructor must consume exactly its own record or the later reads shift. A
 * failure shows only as a validity flag, passed up from element to page to loadScreens. Drawing
 * needs no further layout, as the elements hold page coordinates.
 */
#include "UIWindows/LoadingScreen.h"

#include "UIWindows/Toolkit.h"
#include "generic/ResourceManager.h"
#include "microedition/DataInputStream.h"
#include "microedition/Graphics.h"
#include "microedition/Image.h"

#include <algorithm>

namespace UI {

namespace {

constexpr int KIND_STRING = 0;
constexpr int KIND_IMAGE = 1;
constexpr int FLAG_CENTRED = 2;
// Gaps after a text: centred, left-aligned in a large font, any other.
constexpr int GAP_CENTRED = 10;
constexpr int GAP_LARGE = 0;
constexpr int GAP_OTHER = 25;
// A picture's anchor point stands this far below its top edge.
constexpr int IMAGE_ANCHOR_DROP = 18;
// A page taller than this, or a picture bigger, is not a page of this game.
constexpr int MAX_PAGE_HEIGHT = 1 << 16;

// Both ends are tested because the indices come from readShort and may be negative.
template <typename Table>
bool inTable(Table const& table, int index) {
    return index >= 0 && index < static_cast<int>(std::size(table));
}

// The anchor point of an element's rectangle by its flags: vertical centre or bottom,
// horizontal centre or right.
void anchorPoint(WindowElement const& element, int flags, int& x, int& y) {
    // The caller passes the same flags to the draw call, so the text or picture hangs from the
    // matching point of its rectangle. With y 100, height 40 and ANCHOR_VCENTER the point lies at
    // 120.
    x = element.getX();
    y = element.getY();
    if (flags & ANCHOR_VCENTER)
        y += element.getHeight() / 2;
    else if (flags & ANCHOR_BOTTOM)
        y += element.getHeight();
    if (flags & ANCHOR_HCENTER)
        x += element.getWidth() / 2;
    else if (flags & ANCHOR_RIGHT)
        x += element.getWidth();
}

midp::Image* loadImage(int resourceId) {
    ResourceManager* resources = resourceManager();
    return resources ? resources->loadImage(resourceId) : nullptr;
}

}  // namespace

LoadingScreenStringElement::LoadingScreenStringElement(midp::DataInputStream& in, int y) {
    int const textIndex = in.readShort();
    in.readShort();
    int const fontIndex = in.readShort();
    m_flags = in.readShort();
    // The rectangle is replaced by the layout.
    for (int i = 0; i < 4; ++i)
        in.readInt();
    if (in.eofExceptionThrown() || !inTable(ResourceManager::LOADING_STRING_LOOKUP, textIndex) ||
        !inTable(ResourceManager::LOADING_FONT_LOOKUP, fontIndex)) {
        return;
    }
    m_textId = ResourceManager::LOADING_STRING_LOOKUP[textIndex];
    m_font = ResourceManager::LOADING_FONT_LOOKUP[fontIndex];
    m_x = X;
    m_y = y;
    // A centred text's box has its middle at 25 + 206 / 2 = 128, half of the 256-pixel page.
    // Wrapping needs this width, and the height is known only after wrapping.
    m_width = isCentered() ? CENTRED_WIDTH : WIDTH;
    m_text.wrapString(m_textId, m_font, m_width);
    m_height = m_text.getWrappedTextHeight();
    m_valid = true;
}

bool LoadingScreenStringElement::usesLargeFont() const {
    return m_font == 22 || m_font == 24 || m_font == 26;
}

void LoadingScreenStringElement::render(midp::Graphics* g, int, int) {
    int x = 0;
    int y = 0;
    anchorPoint(*this, m_flags, x, y);
    m_text.draw(g, x, y, m_flags);
}

// Unlike a text, a picture keeps the y of the file; the running height only grows by its height,
// which moves the texts after it.
LoadingScreenImageElement::LoadingScreenImageElement(midp::DataInputStream& in) {
    in.readShort();
    int const imageIndex = in.readShort();
    in.readShort();
    m_flags = in.readShort();
    m_x = in.readInt();
    m_y = in.readInt();
    m_width = in.readInt();
    m_height = in.readInt();
    if (in.eofExceptionThrown() || !inTable(ResourceManager::LOADING_IMAGE_LOOKUP, imageIndex))
        return;
    // The rectangle places the picture and adds its height to the page.
    if (m_width < 0 || m_height < 0 || m_width > MAX_PAGE_HEIGHT || m_height > MAX_PAGE_HEIGHT ||
        m_x < -MAX_PAGE_HEIGHT || m_x > MAX_PAGE_HEIGHT || m_y < -MAX_PAGE_HEIGHT ||
        m_y > MAX_PAGE_HEIGHT) {
        return;
    }
    m_imageId = ResourceManager::LOADING_IMAGE_LOOKUP[imageIndex];
    m_valid = true;
}

void LoadingScreenImageElement::render(midp::Graphics* g, int, int) {
    midp::ReferenceCountedPointer<midp::Image> const image(loadImage(m_imageId));
    if (!image || image->getWidth() == 0)
        return;
    int x = 0;
    int y = 0;
    anchorPoint(*this, m_flags, x, y);
    // With y 300, height 100 and a bottom anchor the point is 400, and the picture is drawn at 400
    // + 18 - 100 = 318; with a top anchor it is drawn at 218.
    g->drawImage(image.get(), x, y + IMAGE_ANCHOR_DROP - m_height, m_flags);
}

LoadingScreen::LoadingScreen(midp::DataInputStream& in) : WindowElement(0, 0, WIDTH, TALL_HEIGHT) {
    loadScreen(in);
}

LoadingScreen::~LoadingScreen() {
    for (WindowElement* element : m_elements)
        delete element;
}

void LoadingScreen::loadScreen(midp::DataInputStream& in) {
    m_colour = in.readUnsignedByte();
    int const count = in.readInt();
    if (in.eofExceptionThrown() || m_colour > 2 || count < 0 || count > MAX_ELEMENTS)
        return;
    int height = 0;
    for (int i = 0; i < count; ++i) {
        int const kind = in.readUnsignedByte();
        if (kind == KIND_STRING) {
            auto* text = new LoadingScreenStringElement(in, height);
            // Stored before the validity test so that the destructor also frees an element that
            // failed.
            m_elements.push_back(text);
            if (!text->isValid())
                return;
            int gap = GAP_OTHER;
            if (text->isCentered())
                gap = GAP_CENTRED;
            else if (text->usesLargeFont())
                gap = GAP_LARGE;
            // A centred text 40 high starting at 0 brings the running height to 50; a left-aligned
            // text 60 high in a font that is not large then brings it to 135.
            height += text->getHeight() + gap;
        } else if (kind == KIND_IMAGE) {
            auto* image = new LoadingScreenImageElement(in);
            m_elements.push_back(image);
            if (!image->isValid())
                return;
            height += image->getHeight();
        } else {
            return;
        }
        // Tested after each element, so a picture adds at most 65536 to a height of at most 65536
        // and the sum cannot overflow.
        if (height > MAX_PAGE_HEIGHT)
            return;
    }
    m_totalHeight = height;
    // Reached only when the whole page was read; the early returns leave the page invalid.
    m_valid = !in.eofExceptionThrown();
}

std::vector<std::unique_ptr<LoadingScreen>> LoadingScreen::loadScreens(midp::InputStream* in) {
    std::vector<std::unique_ptr<LoadingScreen>> screens;
    if (!in)
        return screens;
    midp::ReferenceCountedPointer<midp::DataInputStream> const data(new midp::DataInputStream(in));
    int const count = data->readInt();
    if (!data->eofExceptionThrown() && count >= 0 && count <= MAX_SCREENS) {
        for (int i = 0; i < count; ++i) {
            screens.push_back(std::make_unique<LoadingScreen>(*data));
            if (!screens.back()->isValid()) {
                // One bad page discards all of them: records carry no length, so the start of the
                // next page cannot be found.
                screens.clear();
                break;
            }
        }
    }
    data->close();
    return screens;
}

WindowElement* LoadingScreen::getElement(int index) const {
    if (index < 0 || index >= getElementCount())
        return nullptr;
    return m_elements[static_cast<size_t>(index)];
}

void LoadingScreen::render(midp::Graphics* g, int, int) {
    int background = TALL_BACKGROUND;
    // A total of 511 takes the short page, 512 the tall one. The height is reduced only here, so
    // getHeight gives 1024 until the first draw.
    if (m_totalHeight < SHORT_HEIGHT) {
        m_height = SHORT_HEIGHT;
        background = SHORT_BACKGROUND;
    }
    midp::ReferenceCountedPointer<midp::Image> const image(loadImage(background));
    if (image && image->getWidth() > 0) {
        g->drawRegion(image.get(), 0, 0, std::min(m_width, image->getWidth()),
                      std::min(m_height, image->getHeight()), 0, m_x, m_y, ANCHOR_LEFT_TOP);
    }
    for (WindowElement* element : m_elements)
        element->render(g, 0, 0);
}

}  // namespace UI
