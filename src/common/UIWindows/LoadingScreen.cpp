#include "UIWindows/LoadingScreen.h"

#include "generic/ResourceManager.h"
#include "microedition/DataInputStream.h"
#include "microedition/Graphics.h"
#include "microedition/Image.h"

namespace UI {

namespace {

// Every element is a kind byte, four shorts and four ints.
constexpr int ELEMENT_BYTES = 1 + 4 * 2 + 4 * 4;
constexpr int CENTRED = 2;
constexpr int TEXT_X = 25;
constexpr int CENTRED_WIDTH = 206;
constexpr int LEFT_WIDTH = 222;
constexpr int GAP_AFTER_CENTRED = 10;
constexpr int GAP_AFTER_TEXT = 25;
// Pictures sit this far below their anchor's line.
constexpr int IMAGE_BASELINE = 18;

bool usesLargeFont(int font) {
    return font == 22 || font == 24 || font == 26;
}

bool inLookup(int index) {
    return index >= 0 && index < static_cast<int>(ResourceManager::LOADING_STRING_LOOKUP.size());
}

}  // namespace

LoadingScreen::LoadingScreen(midp::DataInputStream& in) {
    m_valid = loadScreen(in);
}

bool LoadingScreen::loadScreen(midp::DataInputStream& in) {
    m_colour = in.readUnsignedByte();
    int const count = in.readInt();
    if (in.eofExceptionThrown() || count < 0 || count > in.available() / ELEMENT_BYTES)
        return false;
    int running = 0;
    m_elements.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Element element;
        element.kind = in.readUnsignedByte();
        int const first = in.readShort();
        int const second = in.readShort();
        int const font = in.readShort();
        element.flags = in.readShort();
        element.x = in.readInt();
        element.y = in.readInt();
        element.width = in.readInt();
        element.height = in.readInt();
        if (in.eofExceptionThrown())
            return false;
        if (element.kind == KIND_STRING) {
            if (!inLookup(first) || !inLookup(font))
                return false;
            element.textId = ResourceManager::LOADING_STRING_LOOKUP[static_cast<size_t>(first)];
            element.font = ResourceManager::LOADING_FONT_LOOKUP[static_cast<size_t>(font)];
            bool const centred = (element.flags & CENTRED) != 0;
            element.x = TEXT_X;
            element.y = running;
            element.width = centred ? CENTRED_WIDTH : LEFT_WIDTH;
            element.text.wrapString(element.textId, element.font, element.width);
            element.height = element.text.getWrappedTextHeight();
            int const gap = centred                       ? GAP_AFTER_CENTRED
                            : usesLargeFont(element.font) ? 0
                                                          : GAP_AFTER_TEXT;
            running += element.height + gap;
        } else if (element.kind == KIND_IMAGE) {
            if (!inLookup(second))
                return false;
            element.imageId = ResourceManager::LOADING_IMAGE_LOOKUP[static_cast<size_t>(second)];
            running += element.height;
        } else {
            return false;
        }
        m_elements.push_back(std::move(element));
    }
    m_totalHeight = running;
    return true;
}

void LoadingScreen::render(midp::Graphics* g, int /*top*/, int /*left*/) const {
    bool const tall = m_totalHeight >= SHORT_HEIGHT;
    int const height = tall ? TALL_HEIGHT : SHORT_HEIGHT;
    ResourceManager resources;
    midp::ReferenceCountedPointer<midp::Image> const background(
        resources.loadImage(tall ? TALL_BACKGROUND : SHORT_BACKGROUND));
    if (background)
        g->drawRegion(background, 0, 0, WIDTH, height, 0, 0, 0, 8 | 1);
    for (Element const& element : m_elements) {
        int x = element.x;
        int y = element.y;
        if (element.flags & 16)
            y += element.height / 2;
        else if (element.flags & 32)
            y += element.height;
        if (element.flags & 2)
            x += element.width / 2;
        else if (element.flags & 4)
            x += element.width;
        if (element.kind == KIND_STRING) {
            element.text.draw(g, x, y, element.flags);
        } else {
            midp::ReferenceCountedPointer<midp::Image> const image(
                resources.loadImage(element.imageId));
            if (image)
                g->drawImage(image, x, y + IMAGE_BASELINE - element.height, element.flags);
        }
    }
}

}  // namespace UI
