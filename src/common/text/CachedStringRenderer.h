// Draws each text once into an image of its own and afterwards only copies that image: the
// game redraws the same labels every frame, and drawing glyphs is slow. Keeps the images of
// the most recently drawn texts in a fixed number of slots; measurements are the wrapped
// renderer's.
#pragma once

#include "microedition/Image.h"
#include "text/StringRenderer.h"

#include <vector>

// One cache slot: a text and its image.
class StringRecord {
public:
    // True when the slot holds a text equal in content.
    bool equals(midp::String* text) const;
    void set(midp::String* text, midp::Image* image);
    midp::Image* getImage() const { return m_image; }
    midp::String* getString() const { return m_string; }

private:
    midp::ReferenceCountedPointer<midp::String> m_string;
    midp::ReferenceCountedPointer<midp::Image> m_image;
};

class CachedStringRenderer : public StringRenderer {
public:
    // Slots below 1 or above MAX_SLOTS are brought into that range (the count comes from the
    // font table).
    static constexpr int MAX_SLOTS = 256;

    // The renderer is held.
    CachedStringRenderer(StringRenderer* renderer, int slots);

    // Draws the text's cached image (making it on a miss) anchored at (x, y).
    void bufferedDrawString(midp::Graphics* g, midp::String* text, int x, int y, int anchor);

    StringRenderer* getRenderer() const { return m_renderer; }
    int getSlotCount() const { return static_cast<int>(m_records.size()); }
    // Slot numbers, most recently used first; for tests.
    std::vector<int16_t> const& getOrder() const { return m_order; }
    StringRecord const& getRecord(int slot) const { return m_records[static_cast<size_t>(slot)]; }

    void drawString(midp::Graphics* g, midp::String* text, int x, int y, int anchor) override;
    void drawString(midp::Graphics* g, midp::StringBuffer* text, int x, int y, int anchor) override;
    void drawSubstring(midp::Graphics* g, midp::String* text, int offset, int length, int x, int y,
                       int anchor) override;
    int charsWidth(unsigned short const* chars, int offset, int length) override;
    int charWidth(unsigned short c) override;
    int getBaselinePosition() override;
    int getHeight() override;
    int getLeading() override;
    int stringWidth(midp::String* text) override;
    int substringWidth(midp::String* text, int offset, int length) override;
    void getStringTexturePadding(int& left, int& right, int& top, int& bottom) override;

private:
    midp::ReferenceCountedPointer<StringRenderer> m_renderer;
    std::vector<StringRecord> m_records;
    std::vector<int16_t> m_order;
};
