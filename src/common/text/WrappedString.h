// A text broken into lines that fit a width in one of the game's fonts, drawn as a block and
// clipped to the graphics' clip. Breaks come from the text ("\n" or "|") and from the width:
// after spaces and hyphens, or inside a word longer than the width. Dialogs, help and story
// texts wrap once when set and draw every frame, with the text manager they are built with.
#pragma once

#include "microedition/Graphics.h"
#include "microedition/JArray.h"
#include "microedition/JString.h"

#include <cstdint>

class StringRenderer;
class TextManager;

class WrappedString {
public:
    // The line tables hold this many lines; a text that needs more keeps the lines that fit.
    static constexpr int MAX_LINES = 255;

    // Empty; the text manager (not owned; null: nothing measures or draws, and texts by id are
    // empty) gives the texts, measures the lines and draws them.
    explicit WrappedString(TextManager* texts = nullptr);
    virtual ~WrappedString();
    WrappedString(WrappedString const& other);
    WrappedString& operator=(WrappedString const& other);

    // Each wrap starts over.
    void wrapString(int id, int font, int width);
    void wrapString(midp::String* text, int font, int width);
    // The count characters from first; a range outside the text wraps nothing (no lines).
    void wrapSubString(midp::String* text, int font, int width, int first, int count);

    // Lines x line height of the wrapping font, less its leading.
    int getWrappedTextHeight() const;
    void draw(midp::Graphics* g, int x, int y, int anchor) const;
    // All lines in another font; the breaks stay those of the wrapping font.
    void drawWithFont(midp::Graphics* g, int font, int x, int y, int anchor) const;
    void drawLinesWithFont(midp::Graphics* g, int font, int x, int y, int anchor, int firstLine,
                           int lines) const;

    int getLineCount() const { return m_lineCount; }
    int getLineStart(int line) const { return m_lineStarts[line]; }
    int getLineLength(int line) const { return m_lineLengths[line]; }
    int getFont() const { return m_font; }
    midp::String* getText() const { return m_text; }
    TextManager* getTextManager() const { return m_texts; }

private:
    // False once the tables are full: the wrap stops there.
    bool addLine(int start, int length);
    // The text manager's renderer of the font; null without either.
    StringRenderer* rendererOf(int font) const;

    TextManager* m_texts;

    int m_font = 0;
    midp::array<int16_t> m_lineStarts;
    midp::array<int16_t> m_lineLengths;
    int m_lineCount = 0;
    midp::ReferenceCountedPointer<midp::String> m_text;
};
