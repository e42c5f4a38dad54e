/*
 * Keeps a fixed number of slots for text ids, filled from the front, and a selected index into
 * them. After create, append fills the slots, and wrapStrings then builds one wrapped text per
 * appended item, looking the ids up through the engine's text manager. create drops the wrapped
 * texts and the cached title, so wrapStrings has to run again after it.
 */
#include "game/MenuStringChoice.h"

#include "game/AppEngine.h"

void MenuStringChoice::create(int slots, int ownId, int titleId) {
    slots = std::max(slots, 0);
    if (slots != getCapacity())
        m_items.assign(static_cast<size_t>(slots), 0);
    m_wrappedItems.clear();
    m_titleAllCaps = nullptr;
    m_length = 0;
    m_selectedIndex = 0;
    m_ownStringId = ownId;
    m_titleId = titleId;
}

void MenuStringChoice::append(int id) {
    if (m_length >= getCapacity())
        return;
    // Ids are stored as short, so an id has to fit in 16 bits to come back unchanged from getItem.
    m_items[static_cast<size_t>(m_length++)] = static_cast<short>(id);
}

int MenuStringChoice::getSelectedItem() const {
    if (m_items.empty())
        return m_titleId;
    return getItem(m_selectedIndex);
}

void MenuStringChoice::setSelectedItem(int id) {
    for (int i = 0; i < getCapacity(); ++i) {
        if (m_items[static_cast<size_t>(i)] == id) {
            m_selectedIndex = i;
            return;
        }
    }
}

int MenuStringChoice::getItem(int i) const {
    return i >= 0 && i < getCapacity() ? m_items[static_cast<size_t>(i)] : 0;
}

void MenuStringChoice::wrapStrings(int font, int width, bool capitals) {
    AppEngine* engine = AppEngine::getCanvas();
    TextManager* texts = engine ? engine->getTextManager() : nullptr;
    // One entry per appended item, even where no text is found, so that index i means the same
    // item here and in m_items.
    m_wrappedItems.assign(static_cast<size_t>(m_length), WrappedString(texts));
    if (!texts)
        return;
    for (int i = 0; i < m_length; ++i) {
        midp::ReferenceCountedPointer<midp::String> text(texts->getString(getItem(i)));
        if (text && capitals)
            text = text->toUpperCase();
        if (text)
            m_wrappedItems[static_cast<size_t>(i)].wrapString(text, font, width);
    }
}

WrappedString const* MenuStringChoice::getMenuItemWrappedString(int i) const {
    if (i < 0 || i >= static_cast<int>(m_wrappedItems.size()))
        return nullptr;
    return &m_wrappedItems[static_cast<size_t>(i)];
}

midp::String* MenuStringChoice::getThisTitleAllCapsString() {
    // Null without an engine or a title text; nothing is cached then, so the next call tries
    // again.
    if (!m_titleAllCaps) {
        AppEngine* engine = AppEngine::getCanvas();
        if (!engine)
            return nullptr;
        midp::ReferenceCountedPointer<midp::String> const title(
            engine->getTextManager()->getString(m_titleId));
        if (title)
            m_titleAllCaps = title->toUpperCase();
    }
    return m_titleAllCaps;
}
