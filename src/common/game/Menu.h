// The game's ribbon menus: four ribbons side by side across the screen, each opened by its
// title button to show its items, or acting as a plain button when it has none. MenuMain is
// the main menu of the menu scene (with the more-games button and the banner under it);
// MenuPause is the pause menu of a play screen, alone or in split screen. Frame thread only.
#pragma once

#include "game/MenuMainSubMenu.h"
#include "game/ui/GameScreenOverlay.h"
#include "generic/FontIds.h"
#include "generic/QuadIds.h"
#include "microedition/Image.h"

#include <array>

class GameScreen;

namespace m3g {
class Graphics3D;
}

class Menu {
public:
    static constexpr int RIBBON_COUNT = 4;
    // Opening the last ribbon (the main menu's info ribbon) hides the player platform's logo.
    static constexpr int LOGO_HIDING_RIBBON = RIBBON_COUNT - 1;
    // Camera scopes of the ribbons and of the highlight drawn inside the selection bar.
    static constexpr int RIBBON_SCOPE = 1;
    static constexpr int HIGHLIGHT_SCOPE = 64;

    Menu() = default;
    virtual ~Menu() = default;
    Menu(Menu const&) = delete;
    Menu& operator=(Menu const&) = delete;

    virtual void render3D(midp::Graphics* g, m3g::Graphics3D* g3d, int width, int height);
    virtual void render2D(midp::Graphics* g, int width, int height);
    // Points in the frame of the screen the ribbons are drawn on, width that screen's.
    void pointerPressed(int x, int y, int width);
    void pointerDragged(int x, int y, int width);
    // True when the release activated a ribbon; the play screen passes itself (the ribbon acts
    // on it), the main menu no screen.
    virtual bool pointerReleased(int x, int y, int width, GameScreen* screen = nullptr);

    // No ribbon open, every ribbon idle.
    void reset();
    void setSubMenuOpen(int ribbon, int item);
    MenuMainSubMenu* getSubMenu(int i);
    MenuMainSubMenu* getSelectedSubMenu();
    int getSelectionIndex() const { return m_activeRibbon; }
    void setSelectionIndex(int ribbon) { m_activeRibbon = ribbon; }
    bool isItemSelected() const;
    bool isAnySubMenuAnimating() const;
    void update(int dt);
    void wrapStrings(bool capitals);
    void activateSubMenu(int ribbon, GameScreen* screen, int item);

    int getItemWidth() const { return m_itemWidth; }
    int getPressedRibbon() const { return m_pressedRibbon; }
    bool isCorvidHidden() const { return m_corvidHidden; }

    // A play screen's point to the whole screen's; left as it is without a screen (the main
    // menu's points are the whole screen's already).
    static void toScreenCoordinates(GameScreen* screen, int& x, int& y);

protected:
    // Fresh ribbons, as the menus make them before laying them out.
    void makeRibbons();
    // The column's button hit by the point; the button is shown for the test and put back.
    bool hitButton(int column, int x, int y) const;

    int m_itemWidth = 160;
    int m_pressedRibbon = -1;
    bool m_corvidHidden = false;
    std::array<MenuMainSubMenu, RIBBON_COUNT> m_ribbons;
    int m_activeRibbon = -1;
};

class MenuMain : public Menu {
public:
    static constexpr int TICKER_TAP_HEIGHT = 14;
    // The main menu's ribbons in order; the menu scene fills the play ribbon.
    enum Ribbon { PLAY_RIBBON = 0, OPTIONS_RIBBON = 1, EXTRAS_RIBBON = 2, INFO_RIBBON = 3 };

    // Four new ribbons laid out for the main menu; the play ribbon is left empty for the menu
    // scene.
    void create();
    void update(int dt);
    void render(midp::Graphics* g);
    bool pointerReleased(int x, int y, int width, GameScreen* screen = nullptr) override;
    // Opens a ribbon as a touch would and moves the banner out of its way (nothing calls it).
    void activateSubMenu(int ribbon, int item);

    float getBannerOffset() const { return m_bannerOffset; }

private:
    float m_bannerOffset = 0;
    float m_bannerTarget = 0;
    int m_bannerDelay = 0;
    midp::ReferenceCountedPointer<midp::Image> m_bannerImage;
};

class MenuPause : public Menu, public GameScreenOverlay {
public:
    void createSingle();
    void createSplit(bool firstPlayer, int height);
    void render3D(midp::Graphics* g, m3g::Graphics3D* g3d, int width, int height) override;
    void render2D(midp::Graphics* g, int width, int height) override;
    // GameScreenOverlay: the ribbons in the screen's local frame; a release answers 1 when it
    // activated a ribbon (the chosen item is read on the next update).
    void press(GameScreen& screen, GameScreenPointer const& pointer) override;
    void drag(GameScreen& screen, GameScreenPointer const& pointer, int x, int y) override;
    int release(GameScreen& screen, GameScreenPointer const& pointer) override;

    int getQuadGroup() const { return m_quadGroup; }
    midp::String* getTitle(int i) const { return i == 0 ? m_title0.get() : m_title1.get(); }

private:
    void makeTitles();

    midp::ReferenceCountedPointer<midp::String> m_title0;
    midp::ReferenceCountedPointer<midp::String> m_title1;
    int m_quadGroup = quadgroups::MENU_RIBBONS;
};
