/*
 * Serves texts, composed strings and fonts to the game from state that init builds. Texts come
 * from the locale manager's pools or from the runtime slots, and a registered file's place in
 * m_stringFiles decides its pool number. Composing goes through a ring of buffers:
 * clearStringBuffer makes the next one current, and replace and the number conversion call it too,
 * so they move the current buffer. Fonts are addressed by their place in the font table, and the
 * draw and measure methods look the renderer up by that index, doing nothing or returning 0 when
 * there is none.
 */
#include "text/TextManager.h"

#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "microedition/DataInputStream.h"
#include "support/DrawnLayout.h"
#include "text/FontIPhoneUIFont.h"
#include "text/LocaleManager.h"
#include "text/SystemStringRendererIPhone.h"
#include "text/TextFiles.h"

#include <cstdint>
#include <map>
#include <string>

namespace {

// The font table's style numbers and the renderer's.
int renderingStyleOf(int fileStyle) {
    // The two numberings differ: 2 in the table is the renderer's 3, and 1 is its 2. An unknown
    // number falls back to plain fill.
    switch (fileStyle) {
        case 2:
            return SystemStringRendererIPhone::STYLE_FILL_OUTLINE;
        case 1:
            return SystemStringRendererIPhone::STYLE_OUTLINE;
        default:
            return SystemStringRendererIPhone::STYLE_FILL;
    }
}

LocaleManager* locales() {
    return LocaleManager::getInstance();
}

}  // namespace

TextManager::TextManager() = default;

TextManager::~TextManager() = default;

// The id layout is set before any pool is filled, and the generic file is registered before
// loadStrings walks the list. A second call would register that file again, as pool 2.
void TextManager::init() {
    LocaleManager* const manager = locales();
    manager->setStringIdBits(textfiles::ID_BITS);
    midp::ReferenceCountedPointer<midp::String> const header(
        new midp::String(textfiles::HEADER_FILE));
    // Pool 0 is filled for every supported locale, so getLangString can give each language's own
    // name without switching to it.
    Texts const names = manager->getSupportedLocales();
    for (int i = 0; i < names.length; ++i)
        manager->setStringPool(0, manager->loadStrings(header, names[i]), names[i]);
    addStringsFile(
        midp::ReferenceCountedPointer<midp::String>(new midp::String(textfiles::GENERIC_FILE)));
    loadStrings();
    initStringBuffers();
    initFonts();
    midp::Font::setDefaultFontFactory(&midp::FontIPhoneUIFont::createDefaultFont);
}

// Only registers the name; loadStrings reads the file later. The returned size is also the file's
// pool number: the first file gets 1, because pool 0 holds the header texts.
int TextManager::addStringsFile(midp::String* name) {
    midp::ReferenceCountedHardReference hold(name);
    m_stringFiles.addElement(name);
    return m_stringFiles.size();
}

void TextManager::loadStrings() {
    LocaleManager* const manager = locales();
    for (int i = 0; i < m_stringFiles.size(); ++i)
        manager->setStringPool(i + 1, manager->loadStrings(m_stringFiles.elementAt(i), nullptr),
                               nullptr);
}

// Puts an empty array in each registered pool of the current locale. Pool 0 is left filled, so
// language names survive.
void TextManager::unloadStrings() {
    LocaleManager* const manager = locales();
    for (int i = 0; i < m_stringFiles.size(); ++i)
        manager->setStringPool(i + 1, Texts(), nullptr);
}

int TextManager::getLanguageCount() const {
    return locales()->getLocaleCount();
}

int TextManager::getCurrentLanguage() const {
    return locales()->getLocaleIndex(nullptr);
}

// With no current locale the index is -1, so passing -1 also ends at this first test.
void TextManager::setCurrentLanguage(int index) {
    if (index == getCurrentLanguage())
        return;
    Texts const names = locales()->getSupportedLocales();
    if (index < 0 || index >= names.length)
        return;
    setCurrentLocale(names[index]);
}

midp::ReferenceCountedPointer<midp::String> TextManager::getCurrentLocale() const {
    return locales()->getLocale();
}

void TextManager::setCurrentLocale(midp::String* locale) {
    midp::ReferenceCountedHardReference hold(locale);
    // Pools are addressed through the current locale, so the old texts must be emptied before
    // setLocale; afterwards the same call would empty the new locale's pools and leave the old
    // ones in memory. Unlike setCurrentLanguage, this reads the files again even when the locale
    // is unchanged.
    LocaleManager* const manager = locales();
    // Only the current language's generic texts stay in memory.
    if (manager->getLocaleIndex(nullptr) >= 0)
        unloadStrings();
    manager->setLocale(locale);
    loadStrings();
}

midp::String* TextManager::getLangString(int id, int language) const {
    Texts const names = locales()->getSupportedLocales();
    if (language < 0 || language >= names.length)
        return LocaleManager::emptyString();
    return locales()->getString(id, names[language]);
}

midp::String* TextManager::getString(int id) const {
    if (id >= -2)
        return locales()->getString(id, nullptr);
    // Id -12 gives slot 0 and -3 gives slot 9. No upper check is needed, because ids from -2 up
    // have already returned.
    int const slot = id - RUNTIME_STRING_FIRST;
    if (slot < 0)
        return LocaleManager::emptyString();
    // The slot keeps the reference, so a caller that needs the text after the slot is written
    // again must hold it.
    return m_runtimeStrings[slot];
}

void TextManager::dynamicString(int slot, int id, midp::String* a) {
    midp::ReferenceCountedHardReference hold(a);
    int const index = slot - RUNTIME_STRING_FIRST;
    if (index < 0 || index >= RUNTIME_STRING_COUNT)
        return;
    // The new text is complete before the slot is overwritten, so id may name the same runtime
    // slot as its own template.
    m_runtimeStrings[index] = replaceFirst(getString(id), a);
}

void TextManager::dynamicString(int slot, int id, midp::String* a, midp::String* b) {
    midp::ReferenceCountedHardReference holdA(a);
    midp::ReferenceCountedHardReference holdB(b);
    int const index = slot - RUNTIME_STRING_FIRST;
    if (index < 0 || index >= RUNTIME_STRING_COUNT)
        return;
    // Placeholder 0 takes a and placeholder 1 takes b. A null argument leaves its placeholder in
    // the text.
    Texts args(2);
    args[0] = a;
    args[1] = b;
    m_runtimeStrings[index] = replace(getString(id), args);
}

// Copies the template character by character into the next ring buffer, with one flag for an open
// escape. The template "\0 of \1" with "3" and "5" gives "3 of 5". A null template gives an empty
// text, and a single backslash at the very end is dropped. That ring buffer stays current
// afterwards, so later appends to the current buffer land behind this result.
midp::String* TextManager::replace(midp::String* text, Texts const& args) {
    midp::ReferenceCountedHardReference hold(text);
    midp::StringBuffer* const out = clearStringBuffer();
    if (!text)
        return out->toString();
    bool escaped = false;
    for (char16_t const c : text->view()) {
        if (escaped && c >= u'0' && c <= u'9') {
            int const arg = c - u'0';
            // Covers both a digit beyond the array and an entry that is null.
            if (arg < args.length && args[arg]) {
                out->append(args[arg].get());
            } else {
                // No argument for it: the placeholder stays readable in the text.
                out->append(static_cast<unsigned short>(u'\\'));
                out->append(static_cast<unsigned short>(c));
            }
            escaped = false;
        } else if (escaped && c == u'\\') {
            out->append(static_cast<unsigned short>(u'\\'));
            escaped = false;
        } else if (c == u'\\') {
            escaped = true;
        } else {
            // The flag is not reset here, so "\a0" writes "a" and then argument 0.
            out->append(static_cast<unsigned short>(c));
        }
    }
    return out->toString();
}

midp::String* TextManager::replaceFirst(midp::String* text, midp::String* a) {
    midp::ReferenceCountedHardReference holdText(text);
    midp::ReferenceCountedHardReference holdA(a);
    // The shared array spares an allocation per call and keeps a alive until the next call
    // replaces it. Entries 1 and 2 stay null, so "\1" and "\2" remain visible in the result.
    m_replaceArgs[0] = a;
    return replace(text, m_replaceArgs);
}

void TextManager::initStringBuffers() {
    m_stringBuffers =
        midp::array<midp::ReferenceCountedPointer<midp::StringBuffer>>(STRING_BUFFER_COUNT);
    for (int i = 0; i < m_stringBuffers.length; ++i)
        m_stringBuffers[i] = new midp::StringBuffer(STRING_BUFFER_CAPACITY);
    // The current buffer is a plain pointer into the ring just replaced, so it must be cleared
    // with it.
    m_currentBuffer = nullptr;
    m_bufferIndex = 0;
}

midp::StringBuffer* TextManager::clearStringBuffer() {
    // Makes the ring on first use, so composing works even before init has run.
    if (m_stringBuffers.length == 0)
        initStringBuffers();
    // Steps before use: a fresh ring starts at buffer 1 and reaches buffer 0 on the 25th call. A
    // pointer from an earlier call sees its buffer emptied and reused once the ring comes round.
    m_bufferIndex = (m_bufferIndex + 1) % STRING_BUFFER_COUNT;
    m_currentBuffer = m_stringBuffers[m_bufferIndex];
    m_currentBuffer->setLength(0);
    return m_currentBuffer;
}

// Without a current buffer the text is dropped; clearStringBuffer has to come first.
void TextManager::appendStringToBuffer(midp::String* text) {
    midp::ReferenceCountedHardReference hold(text);
    if (m_currentBuffer && text)
        m_currentBuffer->append(text);
}

void TextManager::appendStringToBuffer(char const* text) {
    if (m_currentBuffer && text)
        m_currentBuffer->append(text);
}

void TextManager::appendStringIdToBuffer(midp::StringBuffer* sb, int id) {
    // A runtime slot that was not written yet gives null and adds nothing.
    midp::String* const text = getString(id);
    if (sb && text)
        sb->append(text);
}

// Divides by falling powers of ten, starting at the tenth digit because an int has at most ten.
// With the separator, 1234567 writes 1, separator, 234, separator, 567.
void TextManager::appendDigits(midp::StringBuffer* sb, int value, bool thousands) {
    if (!sb)
        return;
    // Zero needs its own case, since the loop skips leading zeros and would write nothing.
    if (value == 0) {
        sb->append("0");
        return;
    }
    // 64 bits: the lowest int has no int negation.
    int64_t rest = value;
    if (rest < 0) {
        sb->append("-");
        rest = -rest;
    }
    bool started = false;
    for (int64_t divisor = 1000000000; divisor >= 1; divisor /= 10) {
        int64_t const digit = rest / divisor;
        rest -= digit * divisor;
        if (digit != 0)
            started = true;
        // Skipping here also holds back the separator, so 999 gets none and 1000 gets one after
        // the 1.
        if (!started)
            continue;
        sb->append(static_cast<int>(digit));
        if (thousands && (divisor == 1000 || divisor == 1000000 || divisor == 1000000000))
            appendStringIdToBuffer(sb, SEPARATOR_THOUSANDS);
    }
}

void TextManager::appendIntToBuffer(midp::StringBuffer* sb, int value) {
    appendDigits(sb, value, false);
}

void TextManager::appendIntToBufferWithThousandSep(int value) {
    // Starts a buffer when none is current, unlike appendStringToBuffer, and otherwise continues
    // the text already there.
    if (!m_currentBuffer)
        clearStringBuffer();
    appendDigits(m_currentBuffer, value, true);
}

midp::String* TextManager::convertIntToStringWithThousandSep(int value) {
    // A fresh buffer keeps the result free of whatever was being composed before.
    clearStringBuffer();
    appendIntToBufferWithThousandSep(value);
    return m_currentBuffer->toString();
}

// Works on the absolute value in 64 bits and writes the sign first, so -1 gives a minus before 00
// and 00. For 3725045 with 2 decimals the parts are 01, 02, 05 and 04.
void TextManager::appendMillisTimeToBuffer(midp::StringBuffer* sb, int millis, int decimals) {
    if (!sb)
        return;
    int64_t const a = millis < 0 ? -static_cast<int64_t>(millis) : millis;
    if (millis < 0)
        sb->append("-");
    auto twoDigits = [sb](int64_t value) {
        if (value <= 9)
            sb->append("0");
        sb->append(static_cast<int>(value));
    };
    if (a >= 3600000) {
        // 35999999 is the last millisecond before ten hours, so shorter times get a leading zero.
        // Hours are not wrapped and can take three digits.
        if (a <= 35999999)
            sb->append("0");
        sb->append(static_cast<int>(a / 3600000));
        appendStringIdToBuffer(sb, SEPARATOR_TIME);
    }
    twoDigits((a / 60000) % 60);
    appendStringIdToBuffer(sb, SEPARATOR_TIME);
    twoDigits((a / 1000) % 60);
    if (decimals >= 1) {
        appendStringIdToBuffer(sb, SEPARATOR_DECIMAL);
        // Decimals are cut off, not rounded: 999 milliseconds with one decimal show 9. Splitting
        // into digits keeps leading zeros, so 45 becomes 0, 4, 5.
        int const fraction = static_cast<int>(a % 1000);
        int const digits[3] = {fraction / 100, fraction / 10 % 10, fraction % 10};
        for (int i = 0; i < decimals && i < 3; ++i)
            sb->append(digits[i]);
    }
}

void TextManager::initFonts() {
    midp::ReferenceCountedPointer<midp::InputStream> const table(
        ResourceManager::loadBinaryFile(resources::FONTS_FILE));
    initFonts(table);
}

void TextManager::initFonts(midp::InputStream* in) {
    midp::ReferenceCountedHardReference hold(in);
    // Emptied before the null check, so a missing table leaves no fonts rather than the old ones.
    // A renderer obtained earlier is no longer kept by this list.
    m_renderers.removeAllElements();
    if (!in)
        return;
    midp::ReferenceCountedPointer<midp::DataInputStream> const data(new midp::DataInputStream(in));
    int const count = data->readInt();
    // One TrueType file serves every size asked of it.
    std::map<std::u16string, midp::ReferenceCountedPointer<midp::FontIPhone>> trueTypes;
    for (int i = 0; i < count && !data->eofExceptionThrown(); ++i) {
        // The reads must follow the table's field order: two names, a float size, then nine ints.
        // All are read before the end check, so a cut entry adds no renderer.
        midp::ReferenceCountedPointer<midp::String> const systemName(data->readUTF());
        midp::ReferenceCountedPointer<midp::String> const trueTypeName(data->readUTF());
        float const size = data->readFloat();
        int const style = data->readInt();
        int const dropShadow = data->readInt();
        int const shadowX = data->readInt();
        int const shadowY = data->readInt();
        int const shadowBlur = data->readInt();
        int const color = data->readInt();
        int const outlineColor = data->readInt();
        int const shadowColor = data->readInt();
        int const slots = data->readInt();
        // A table that ends inside an entry ends at the entry before.
        if (data->eofExceptionThrown())
            break;

        midp::ReferenceCountedPointer<midp::Font> primary;
        // A system font name wins; the TrueType name is looked at only when the first is empty.
        if (systemName->length() > 0) {
            primary = midp::Font::getFont(systemName, size);
        } else if (trueTypeName->length() > 0) {
            std::u16string const key(trueTypeName->view());
            auto const known = trueTypes.find(key);
            if (known != trueTypes.end()) {
                if (known->second)
                    primary = known->second->deriveFont(size);
            } else {
                midp::ReferenceCountedPointer<midp::Font> const font(
                    midp::Font::getFont(midp::Class::getResourceAsStream(trueTypeName), size));
                primary = font;
                // Stored even when null, to remember the failure. The first entry naming a file
                // opens it at its own size, and later entries derive theirs from that font.
                trueTypes[key] = static_cast<midp::FontIPhone*>(font.get());
            }
        }
        // No usable font: a platform font that measures 0 and draws nothing keeps the index.
        if (!primary)
            primary = new midp::FontIPhoneUIFont(std::string(), size);
        midp::ReferenceCountedPointer<midp::String> const fallbackName(
            new midp::String(FALLBACK_FONT_NAME));
        midp::ReferenceCountedPointer<midp::Font> const fallback(
            midp::Font::getFont(fallbackName, size));

        midp::ReferenceCountedPointer<SystemStringRendererIPhone> const renderer(
            new SystemStringRendererIPhone(primary, fallback));
        renderer->setIPhoneRenderingStyle(renderingStyleOf(style));
        renderer->setStrokeColor(outlineColor);
        renderer->useIPhoneFontDropShadow(dropShadow != 0);
        renderer->setIPhoneDropShadowParameters(shadowX, shadowY, shadowBlur);
        renderer->setIPhoneDropShadowColor(shadowColor);
        renderer->setColor(color);
        // One renderer is added per whole entry, bad fonts included, so the position here equals
        // the entry's index in the table.
        m_renderers.addElement(new CachedStringRenderer(renderer, slots));
    }
}

// The list keeps ownership. The null for a bad index is what turns the draw and measure methods
// into no-ops and zeros.
StringRenderer* TextManager::getStringRenderer(int font) const {
    if (font < 0 || font >= m_renderers.size())
        return nullptr;
    return m_renderers.elementAt(font);
}

int TextManager::getStringWidth(midp::String* text, int font) const {
    midp::ReferenceCountedHardReference hold(text);
    StringRenderer* const renderer = getStringRenderer(font);
    return renderer ? renderer->stringWidth(text) : 0;
}

int TextManager::getStringWidth(int id, int font) const {
    return getStringWidth(getString(id), font);
}

int TextManager::getBaseline(int font) const {
    StringRenderer* const renderer = getStringRenderer(font);
    return renderer ? renderer->getBaselinePosition() : 0;
}

int TextManager::getLineHeight(int font) const {
    StringRenderer* const renderer = getStringRenderer(font);
    return renderer ? renderer->getHeight() : 0;
}

namespace {

// Tells the layout listener, when there is one, where a line of text is drawn.
void reportDrawn(midp::Graphics* g, StringRenderer& renderer, midp::String* text, int offset,
                 int length, int font, int x, int y, int anchor) {
    // Leaves before any measuring when nobody listens, so normal drawing does not pay for it.
    layout::Listener* const listener = layout::listener();
    if (!listener || !text || offset < 0 || length < 0 || offset > text->length() - length)
        return;
    int const width = renderer.substringWidth(text, offset, length);
    // The box covers the line height without the leading.
    int const height = renderer.getHeight() - renderer.getLeading();
    int64_t left = 0;
    int64_t top = 0;
    // Fills left and top from the anchor, in 64 bits; they are narrowed to int only when the box
    // is stored.
    layout::placeBox(x, y, anchor, width, height, renderer.getBaselinePosition(), left, top);
    midp::ReferenceCountedPointer<midp::String> const line(
        text->substring(offset, offset + length));
    layout::DrawnText drawn;
    drawn.text = line->toUTF8();
    drawn.font = font;
    drawn.box = {static_cast<int>(left), static_cast<int>(top), width, height};
    drawn.baseline = renderer.getBaselinePosition();
    if (g)
        drawn.clip = {g->getClipX(), g->getClipY(), g->getClipWidth(), g->getClipHeight()};
    listener->drawn(drawn);
}

}  // namespace

void TextManager::drawString(midp::Graphics* g, midp::String* text, int font, int x, int y,
                             int anchor) const {
    midp::ReferenceCountedHardReference hold(text);
    if (StringRenderer* const renderer = getStringRenderer(font)) {
        // The null check guards the length call. The report goes out before the draw.
        if (text)
            reportDrawn(g, *renderer, text, 0, text->length(), font, x, y, anchor);
        renderer->drawString(g, text, x, y, anchor);
    }
}

void TextManager::drawString(midp::Graphics* g, midp::StringBuffer* text, int font, int x, int y,
                             int anchor) const {
    if (StringRenderer* const renderer = getStringRenderer(font)) {
        // The buffer is turned into a string only for a listener, which spares an allocation on
        // ordinary draws.
        if (text && layout::listener()) {
            midp::ReferenceCountedPointer<midp::String> const whole(text->toString());
            reportDrawn(g, *renderer, whole, 0, whole->length(), font, x, y, anchor);
        }
        renderer->drawString(g, text, x, y, anchor);
    }
}

void TextManager::drawString(midp::Graphics* g, int id, int font, int x, int y, int anchor) const {
    drawString(g, getString(id), font, x, y, anchor);
}

void TextManager::drawSubString(midp::Graphics* g, midp::String* text, int offset, int length,
                                int font, int x, int y, int anchor) const {
    midp::ReferenceCountedHardReference hold(text);
    if (StringRenderer* const renderer = getStringRenderer(font)) {
        // The range is passed on unchecked, since reportDrawn tests it and reports nothing for a
        // null text or a range outside it.
        reportDrawn(g, *renderer, text, offset, length, font, x, y, anchor);
        renderer->drawSubstring(g, text, offset, length, x, y, anchor);
    }
}
