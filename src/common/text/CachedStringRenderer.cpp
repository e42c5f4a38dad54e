/*
 * Wraps a renderer with a least-recently-used cache of text images. The drawing calls all end in
 * bufferedDrawString, which measures the text, finds or makes its image, moves the slot to the
 * front of the order and copies the image to the target. Records stay at fixed indexes while
 * m_order holds a permutation of those indexes. Texts are matched by content alone, so the wrapped
 * renderer must go on drawing a given text the same way while its image is cached.
 */
#include "text/CachedStringRenderer.h"

#include "generic/Anchors.h"
#include "support/DrawnLayout.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {}  // namespace

// A slot that was never filled has a null string and so matches nothing.
bool StringRecord::equals(midp::String* text) const {
    midp::ReferenceCountedHardReference hold(text);
    return m_string && text && m_string->equals(text);
}

void StringRecord::set(midp::String* text, midp::Image* image) {
    m_string = text;
    m_image = image;
}

CachedStringRenderer::CachedStringRenderer(StringRenderer* renderer, int slots)
    : m_renderer(renderer) {
    // A cache without slots would have no slot to replace.
    int const count = std::clamp(slots, 1, MAX_SLOTS);
    // The number of records never changes after this, and MAX_SLOTS keeps each index within
    // int16_t.
    m_records.resize(static_cast<size_t>(count));
    // The first texts fill slots 0, 1, 2 ...; slot 0 is the first to be replaced.
    for (int i = count - 1; i >= 0; --i)
        m_order.push_back(static_cast<int16_t>(i));
}

void CachedStringRenderer::bufferedDrawString(midp::Graphics* g, midp::String* text, int x, int y,
                                              int anchor) {
    // drawSubstring and the StringBuffer overload pass their new strings straight in, so the text
    // is held here for the whole call.
    midp::ReferenceCountedHardReference hold(text);
    if (!g || !text || !m_renderer)
        return;
    // Measured on hits as well, because a record keeps no metrics; only the glyph drawing is
    // saved.
    int const w = m_renderer->stringWidth(text);
    int const h = m_renderer->getHeight() - m_renderer->getLeading();
    int l = 0, r = 0, t = 0, b = 0;
    m_renderer->getStringTexturePadding(l, r, t, b);
    if (w < 1 || h < 1)
        return;
    // Paddings come from the font table: sizes that overflow are simply not drawn.
    int64_t const width = int64_t{l} + w + r;
    // A 40 by 12 text with paddings of 2 left, 2 right, 3 top and 1 bottom gets a 44 by 16 image.
    // The text is drawn at (2, 3) inside it, and the image is placed 2 further left and 3 higher,
    // so the unpadded box lands on the anchor.
    int64_t const height = int64_t{t} + h + b;
    if (width < 1 || height < 1 || width > INT_MAX || height > INT_MAX)
        return;

    int64_t left = 0;
    int64_t top = 0;
    layout::placeBox(x, y, anchor, w, h, m_renderer->getBaselinePosition(), left, top);
    left -= l;
    top -= t;

    int slot = -1;
    for (size_t i = 0; i < m_records.size() && slot < 0; ++i) {
        if (m_records[i].equals(text))
            slot = static_cast<int>(i);
    }
    // On a miss the last entry, the slot unused for longest, is replaced.
    size_t position = m_order.size() - 1;
    if (slot >= 0) {
        // The search always succeeds, since m_order contains every slot number.
        position =
            static_cast<size_t>(std::find(m_order.begin(), m_order.end(), slot) - m_order.begin());
    } else {
        midp::ReferenceCountedPointer<midp::Image> const image(
            midp::Image::createImage(static_cast<int>(width), static_cast<int>(height)));
        // The slot to replace is taken only after the image exists, so a failure here leaves both
        // records and order untouched.
        if (!image)
            return;
        {
            midp::ReferenceCountedPointer<midp::Graphics> const pen(image->getGraphics());
            m_renderer->drawString(pen, text, l, t, ANCHOR_LEFT_TOP);
        }
        // With the order 2, 1, 0 a miss takes slot 0 and the order becomes 0, 2, 1. A hit on slot
        // 2 then makes it 2, 0, 1.
        slot = m_order[position];
        m_records[static_cast<size_t>(slot)].set(text, image);
    }
    // The slot moves to the front; the ones before it move back by one.
    std::rotate(m_order.begin(), m_order.begin() + static_cast<std::ptrdiff_t>(position),
                m_order.begin() + static_cast<std::ptrdiff_t>(position) + 1);

    midp::Image* const image = m_records[static_cast<size_t>(slot)].getImage();
    g->drawRegion(image, 0, 0, image->getWidth(), image->getHeight(), midp::Graphics::TRANS_NONE,
                  static_cast<int>(std::clamp<int64_t>(left, INT_MIN, INT_MAX)),
                  static_cast<int>(std::clamp<int64_t>(top, INT_MIN, INT_MAX)), ANCHOR_LEFT_TOP);
}

void CachedStringRenderer::drawString(midp::Graphics* g, midp::String* text, int x, int y,
                                      int anchor) {
    bufferedDrawString(g, text, x, y, anchor);
}

void CachedStringRenderer::drawString(midp::Graphics* g, midp::StringBuffer* text, int x, int y,
                                      int anchor) {
    if (text)
        bufferedDrawString(g, text->toString(), x, y, anchor);
}

void CachedStringRenderer::drawSubstring(midp::Graphics* g, midp::String* text, int offset,
                                         int length, int x, int y, int anchor) {
    midp::ReferenceCountedHardReference hold(text);
    // Comparing with length() - length avoids overflow in offset + length. For a text of 5, offset
    // 3 with length 2 passes and with length 3 is dropped. Each different substring takes a slot
    // of its own.
    if (!text || offset < 0 || length < 0 || offset > text->length() - length)
        return;
    bufferedDrawString(g, text->substring(offset, offset + length), x, y, anchor);
}

// This and the measuring calls below need a wrapped renderer; only the drawing calls accept having
// none.
int CachedStringRenderer::charsWidth(unsigned short const* chars, int offset, int length) {
    return m_renderer->charsWidth(chars, offset, length);
}

int CachedStringRenderer::charWidth(unsigned short c) {
    return m_renderer->charWidth(c);
}

int CachedStringRenderer::getBaselinePosition() {
    return m_renderer->getBaselinePosition();
}

int CachedStringRenderer::getHeight() {
    return m_renderer->getHeight();
}

int CachedStringRenderer::getLeading() {
    return m_renderer->getLeading();
}

int CachedStringRenderer::stringWidth(midp::String* text) {
    return m_renderer->stringWidth(text);
}

int CachedStringRenderer::substringWidth(midp::String* text, int offset, int length) {
    return m_renderer->substringWidth(text, offset, length);
}

void CachedStringRenderer::getStringTexturePadding(int& left, int& right, int& top, int& bottom) {
    m_renderer->getStringTexturePadding(left, right, top, bottom);
}
