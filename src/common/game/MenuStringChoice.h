// A list of text ids with one selected: the items of a menu ribbon, with their wrapped texts
// for drawing and the ribbon's title. The ribbons of the main and pause menus are made of it.
#pragma once

#include "microedition/JString.h"
#include "microedition/ReferenceCounted.h"
#include "text/WrappedString.h"

#include <vector>

class MenuStringChoice {
public:
    // The text id of no text.
    static constexpr int NO_STRING = 2048;

    MenuStringChoice() = default;
    virtual ~MenuStringChoice() = default;

    // Empties the list and gives it room for slots items.
    void create(int slots, int ownId, int titleId);
    void create(int slots, int titleId) { create(slots, NO_STRING, titleId); }
    // The caller keeps within the capacity; an item past it is dropped.
    void append(int id);

    // The selected item, or the title id for a ribbon without room for items.
    int getSelectedItem() const;
    // Selects the first slot holding the id; nothing when none does.
    void setSelectedItem(int id);
    void setSelectedIndex(int index) { m_selectedIndex = index; }
    int getSelectedIndex() const { return m_selectedIndex; }
    int getLength() const { return m_length; }
    int getCapacity() const { return static_cast<int>(m_items.size()); }
    // 0 for an index outside the items.
    int getItem(int i) const;
    int getTitleId() const { return m_titleId; }
    int getOwnStringId() const { return m_ownStringId; }

    // Wraps every appended item in the font to the width, in capitals when asked.
    void wrapStrings(int font, int width, bool capitals);
    bool isStringsWrapped() const { return !m_wrappedItems.empty(); }
    // Null for an index outside the wrapped items.
    WrappedString const* getMenuItemWrappedString(int i) const;
    // The title in capitals, made on first use.
    midp::String* getThisTitleAllCapsString();

private:
    std::vector<short> m_items;
    std::vector<WrappedString> m_wrappedItems;
    int m_length = 0;
    int m_selectedIndex = 0;
    int m_ownStringId = NO_STRING;
    int m_titleId = NO_STRING;
    midp::ReferenceCountedPointer<midp::String> m_titleAllCaps;
};
