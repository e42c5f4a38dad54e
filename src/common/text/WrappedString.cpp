/*
 * Breaks a text greedily into lines and draws them. Wrapping keeps the text itself and stores each
 * line as a start and a length into it, so no line is copied out; drawing then passes those pairs
 * to the text manager. A wrap has to come before drawing or asking the height, because both work
 * from the line count it leaves. The font is remembered for measuring and for draw, while the
 * calls that take a font only change how the stored lines look.
 */
#include "text/WrappedString.h"

#include "text/TextManager.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int NONE = -1;
// Line starts and lengths are 16-bit: positions past this are not wrapped.
constexpr int MAX_POSITION = 32767;

}  // namespace

WrappedString::WrappedString(TextManager* texts)
    : m_texts(texts), m_lineStarts(MAX_LINES), m_lineLengths(MAX_LINES) {}

WrappedString::~WrappedString() = default;

// Arrays share their storage when copied: a copy takes tables of its own, so wrapping one
// never changes the other.
WrappedString::WrappedString(WrappedString const& other) : WrappedString(other.m_texts) {
    *this = other;
}

WrappedString& WrappedString::operator=(WrappedString const& other) {
    if (this == &other)
        return *this;
    m_texts = other.m_texts;
    m_font = other.m_font;
    m_lineCount = other.m_lineCount;
    m_text = other.m_text;
    std::copy(other.m_lineStarts.begin(), other.m_lineStarts.end(), m_lineStarts.begin());
    std::copy(other.m_lineLengths.begin(), other.m_lineLengths.end(), m_lineLengths.begin());
    return *this;
}

StringRenderer* WrappedString::rendererOf(int font) const {
    return m_texts ? m_texts->getStringRenderer(font) : nullptr;
}

void WrappedString::wrapString(int id, int font, int width) {
    midp::String* const text = m_texts ? m_texts->getString(id) : nullptr;
    wrapString(text, font, width);
}

void WrappedString::wrapString(midp::String* text, int font, int width) {
    midp::ReferenceCountedHardReference hold(text);
    wrapSubString(text, font, width, 0, text ? text->length() : 0);
}

// The line that fills the last slot is stored and still answers false, so false does not mean that
// the line was lost.
bool WrappedString::addLine(int start, int length) {
    if (m_lineCount >= MAX_LINES)
        return false;
    m_lineStarts[m_lineCount] = static_cast<int16_t>(start);
    m_lineLengths[m_lineCount] = static_cast<int16_t>(length);
    ++m_lineCount;
    return m_lineCount < MAX_LINES;
}

void WrappedString::wrapSubString(midp::String* text, int font, int width, int first, int count) {
    midp::ReferenceCountedHardReference hold(text);
    // The text is kept even when the range below is refused; the zero line count is what stops it
    // from being drawn.
    m_text = text;
    m_font = font;
    m_lineCount = 0;
    // Comparing first with length minus count avoids the sum first + count, which could overflow
    // before it was checked.
    if (!text || first < 0 || count < 0 || first > text->length() - count || first > MAX_POSITION)
        return;
    // The 16-bit tables end the text at position 32767.
    int const end = std::min(first + count, MAX_POSITION);
    StringRenderer* const renderer = rendererOf(font);

    int lineStart = first;
    // The last character the line may end on. Starting one before the line gives length 0 when
    // nothing follows, so an empty text still makes one empty line.
    int lastFit = first - 1;
    int wordStart = NONE;
    // With characters 10 wide and a width of 30, "ab cd" measures 40 at the c: line (0, 2) is
    // stored, the next starts at 3, and the end adds (3, 2). The space belongs to neither line.
    for (int p = first; p < end; ++p) {
        unsigned short const c = text->charAt(p);
        if (c == u'\n' || c == u'|') {
            // An unfinished word runs up to the break; otherwise the line ends at lastFit, which
            // leaves trailing spaces out. Two breaks in a row give a line of length 0.
            int const lineLength = wordStart != NONE ? p - lineStart : lastFit - lineStart + 1;
            if (!addLine(lineStart, lineLength))
                return;
            wordStart = NONE;
            lastFit = p;
            lineStart = p + 1;
        } else if (c == u' ') {
            if (p != lineStart && wordStart != NONE) {
                lastFit = p - 1;
                wordStart = NONE;
            }
        } else {
            int const lineWidth =
                renderer ? renderer->substringWidth(text, lineStart, p - lineStart + 1) : 0;
            if (lineWidth > width) {
                if (wordStart == NONE) {
                    if (!addLine(lineStart, lastFit - lineStart + 1))
                        return;
                    lineStart = lastFit = wordStart = p;
                } else if (wordStart == lineStart) {
                    // A word wider than the line is cut before this character.
                    if (!addLine(lineStart, p - lineStart))
                        return;
                    lineStart = lastFit = wordStart = p;
                } else {
                    // The word moves to the next line; the spaces before it are dropped.
                    if (!addLine(lineStart, lastFit - lineStart + 1))
                        return;
                    lineStart = lastFit = wordStart;
                }
            } else if (c == u'-' && p != lineStart) {
                // A hyphen that fits stays on its line and ends the word, so the text after it may
                // move down alone.
                lastFit = p;
                wordStart = NONE;
            } else if (wordStart == NONE) {
                wordStart = p;
            }
        }
    }
    if (wordStart != NONE) {
        addLine(lineStart, end - lineStart);
    } else {
        addLine(lineStart, lastFit - lineStart + 1);
    }
}

int WrappedString::getWrappedTextHeight() const {
    StringRenderer* const renderer = rendererOf(m_font);
    if (!renderer)
        return 0;
    return m_lineCount * renderer->getHeight() - renderer->getLeading();
}

void WrappedString::draw(midp::Graphics* g, int x, int y, int anchor) const {
    drawLinesWithFont(g, m_font, x, y, anchor, 0, m_lineCount);
}

void WrappedString::drawWithFont(midp::Graphics* g, int font, int x, int y, int anchor) const {
    drawLinesWithFont(g, font, x, y, anchor, 0, m_lineCount);
}

void WrappedString::drawLinesWithFont(midp::Graphics* g, int font, int x, int y, int anchor,
                                      int firstLine, int lines) const {
    StringRenderer* const renderer = rendererOf(font);
    if (!g || !renderer || !m_text)
        return;
    int const lineHeight = renderer->getHeight();
    int const leading = renderer->getLeading();
    long long const block = static_cast<long long>(lines) * lineHeight - leading;
    long long top = y;
    if (anchor & midp::Graphics::VCENTER) {
        top -= block >> 1;
        anchor = (anchor & ~(midp::Graphics::VCENTER | 8)) | 8;
    } else if (anchor & midp::Graphics::BOTTOM) {
        top -= block;
        anchor = (anchor & ~(midp::Graphics::BOTTOM | 8)) | 8;
    }
    long long const clipTop = g->getClipY();
    long long const clipBottom = clipTop + g->getClipHeight();
    // Lines outside the tables take their height but draw nothing.
    long long const last =
        std::min<long long>(static_cast<long long>(firstLine) + std::max(lines, 0), m_lineCount);
    long long const start = std::max(firstLine, 0);
    top += (start - firstLine) * lineHeight;
    for (long long line = start; line < last; ++line, top += lineHeight) {
        int const i = static_cast<int>(line);
        if (m_lineLengths[i] < 1)
            continue;
        if (top >= clipBottom || top + lineHeight <= clipTop)
            continue;
        if (top < INT_MIN || top > INT_MAX)
            continue;
        m_texts->drawSubString(g, m_text, m_lineStarts[i], m_lineLengths[i], font, x,
                               static_cast<int>(top), anchor);
    }
}
