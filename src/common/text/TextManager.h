// The game's one entry to text: texts by string id (pool 0 from every locale's
// "strings_hdr.bin", pool 1 from the current locale's "strings_generic.bin"), ten runtime
// texts the game composes (ids -12 to -3), placeholder filling, numbers and times written
// into a ring of reusable buffers, and the fonts of "fonts.bin" by font index. The
// application engine holds the one instance; everything else reaches it through the engine.
// Frame thread only (and the start before the frame thread runs).
#pragma once

#include "microedition/Graphics.h"
#include "microedition/InputStream.h"
#include "microedition/JArray.h"
#include "microedition/JString.h"
#include "text/CachedStringRenderer.h"
#include "text/StringConstants.h"
#include "util/VectorSE.h"

class TextManager : public StringConstants {
public:
    static constexpr int STRING_BUFFER_COUNT = 25;
    static constexpr int STRING_BUFFER_CAPACITY = 100;
    // The platform font drawing what a font's own face cannot show.
    static constexpr char const* FALLBACK_FONT_NAME = "Helvetica-BoldOblique";

    using Texts = midp::array<midp::ReferenceCountedPointer<midp::String>>;

    TextManager();
    ~TextManager() override;
    TextManager(TextManager const&) = delete;
    TextManager& operator=(TextManager const&) = delete;

    // Once at application start: id layout, every locale's header texts, the current locale's
    // generic texts, the buffers, the fonts, and the text system's default font.
    void init();

    int addStringsFile(midp::String* name);
    // Reads (or empties) the registered files' pools for the current locale.
    void loadStrings();
    void unloadStrings();

    int getLanguageCount() const;
    // The current locale's index, -1 when none.
    int getCurrentLanguage() const;
    // Switches the language live: the generic texts are read again for the new locale; the
    // current index, or one outside the list, changes nothing.
    void setCurrentLanguage(int index);
    midp::ReferenceCountedPointer<midp::String> getCurrentLocale() const;
    void setCurrentLocale(midp::String* locale);
    // The text of an id in the language with that index (id 0: the language's own name);
    // empty for an index outside the list.
    midp::String* getLangString(int id, int language) const;

    // The text of an id, kept by its pool or runtime slot: ids from -2 up come from the
    // locale manager (empty when they do not exist), ids -12 to -3 are the runtime texts
    // (null until written), anything lower is empty.
    midp::String* getString(int id) const;
    // Stores in runtime slot (an id from -12 to -3; others are ignored) the text of id with
    // its placeholders filled.
    void dynamicString(int slot, int id, midp::String* a);
    void dynamicString(int slot, int id, midp::String* a, midp::String* b);
    // A new text (count 0): the template with "\d" replaced by argument d. "\\" is one
    // backslash; a backslash before another character is dropped and the escape stays open
    // until a digit or a backslash. A digit with no argument behind it keeps its "\d".
    midp::String* replace(midp::String* text, Texts const& args);
    midp::String* replaceFirst(midp::String* text, midp::String* a);

    // The next buffer of the ring, emptied; it stays intact for 24 further calls.
    midp::StringBuffer* clearStringBuffer();
    midp::StringBuffer* getCurrentBuffer() const { return m_currentBuffer; }
    void appendStringToBuffer(midp::String* text);
    void appendStringToBuffer(char const* text);
    void appendStringIdToBuffer(midp::StringBuffer* sb, int id);
    void appendIntToBuffer(midp::StringBuffer* sb, int value);
    // To the current buffer, with the thousands separator (text 2064).
    void appendIntToBufferWithThousandSep(int value);
    midp::String* convertIntToStringWithThousandSep(int value);
    // [-][hh:]mm:ss[.fff] with the separators of texts 2059 and 2060; hours only from one
    // hour on, at most 3 decimals.
    void appendMillisTimeToBuffer(midp::StringBuffer* sb, int millis, int decimals);

    void initStringBuffers();
    // Builds the fonts from the font table resource; a missing table builds none.
    void initFonts();
    // Builds the fonts from font-table data: a count below 1 builds none, and the table ends
    // at its last whole entry.
    void initFonts(midp::InputStream* in);

    int getFontCount() const { return m_renderers.size(); }
    // The font's renderer; null for an index that is not a font.
    StringRenderer* getStringRenderer(int font) const;
    int getStringWidth(midp::String* text, int font) const;
    int getStringWidth(int id, int font) const;
    int getBaseline(int font) const;
    int getLineHeight(int font) const;
    void drawString(midp::Graphics* g, midp::String* text, int font, int x, int y,
                    int anchor) const;
    void drawString(midp::Graphics* g, midp::StringBuffer* text, int font, int x, int y,
                    int anchor) const;
    void drawString(midp::Graphics* g, int id, int font, int x, int y, int anchor) const;
    void drawSubString(midp::Graphics* g, midp::String* text, int offset, int length, int font,
                       int x, int y, int anchor) const;

private:
    // The digits of a value (with the thousands separator when asked).
    void appendDigits(midp::StringBuffer* sb, int value, bool thousands);

    util::VectorSE<midp::String> m_stringFiles;
    util::VectorSE<CachedStringRenderer> m_renderers;
    Texts m_runtimeStrings{RUNTIME_STRING_COUNT};
    Texts m_replaceArgs{3};
    midp::StringBuffer* m_currentBuffer = nullptr;
    midp::array<midp::ReferenceCountedPointer<midp::StringBuffer>> m_stringBuffers;
    int m_bufferIndex = 0;
};
