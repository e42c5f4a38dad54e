// The pause menu over a play screen: resume, restart and quit, and the options (sound, game
// options on a full screen, help), laid out as two columns of the overlay buttons in the
// screen's local frame; a tap on an item (pressed and released on it) selects it. The play
// screens use it until they take up the ribbon pause menu (MenuPause, game/Menu.h).
#pragma once

#include "game/ui/GameUI.h"
#include "microedition/ReferenceCounted.h"

#include <vector>

class GameScreen;

namespace midp {
class Graphics;
}

namespace m3g {
class Graphics3D;
}

class PauseColumns {
public:
    PauseColumns() = default;
    PauseColumns(PauseColumns const&) = delete;
    PauseColumns& operator=(PauseColumns const&) = delete;

    void createSingle(int localWidth, int localHeight);
    void createSplit(bool leftHalf, int localWidth, int localHeight);
    bool isCreated() const { return !m_items.empty(); }
    void setSelectionIndex(int index) { m_selection = index; }
    // The labels are fetched at creation in the current language; nothing more to wrap.
    void wrapStrings(bool) {}
    // Clears the selection and any half-made press.
    void reset();
    void update(int dt);
    bool isItemSelected() const { return m_selection >= 0; }
    // The text id of the chosen item, or -1.
    int getSelectedItem() const;
    // The options column is a plain column here: it never covers the bag counter.
    bool isOptionsSubMenuShowing() const { return false; }

    void pointerPressed(int devX, int devY, int x, int y, int w, int h, GameScreen* screen);
    void pointerDragged(int devX, int devY, int x, int y, int w, int h, GameScreen* screen);
    // x0, y0: the press point; x, y: the reference point of the release (local).
    void pointerReleased(int x0, int y0, int x, int y, int w, int h, GameScreen* screen);
    void render2D(midp::Graphics* g, int w, int h);
    void render3D(m3g::Graphics3D* g, int w, int h);

    int getItemCount() const { return static_cast<int>(m_items.size()); }
    GameUI::Button& getItem(int i) { return *m_items[static_cast<size_t>(i)]; }
    // The item with that text id, or null.
    GameUI::Button* findItem(int textId);

private:
    void build(std::vector<int> const& options, int localWidth, int localHeight);

    std::vector<midp::ReferenceCountedPointer<GameUI::Button>> m_items;
    int m_optionsTitleX = 0;
    int m_optionsTitleY = 0;
    int m_selection = -1;
};
