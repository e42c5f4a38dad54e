// One ribbon of the main and pause menus: a strip of quads with a title button that unrolls
// upwards with a quad animation to show its items as rows, a selection bar that slides to the
// row under the finger, a gentle sideways sway while idle and slowly scrolling textures.
// Runs on the frame thread with the menu that owns it.
#pragma once

#include "game/MenuStringChoice.h"
#include "game/SignalFilter.h"
#include "game/world/InterpolationTimed.h"
#include "microedition/m3g/Texture2D.h"

class GameScreen;
class QuadManager;

namespace midp {
class Graphics;
}

class MenuMainSubMenu : public MenuStringChoice {
public:
    enum AnimState { IDLE = 0, OPENING = 1, OPEN = 2, CLOSING = 3 };
    // Rows stand this far apart, the bar's row centre this far above the base.
    static constexpr int ROW_HEIGHT = 90;
    static constexpr int BAR_OFFSET = 180;
    static constexpr int BAR_MS = 500;
    static constexpr int SWAY_MS = 2250;
    static constexpr float SWAY_PIXELS = 8;
    static constexpr float SCROLL_PER_MS = 0.0002f;

    // Sway filter of one-pole low-pass type over 3000 ms, a random first sway wait below
    // 1500 ms (the engine's random numbers), base y the screen height.
    MenuMainSubMenu();

    void init(int baseY, int ribbonGroup, int buttonMesh, int highlightGroup, int animationPlayer);
    // Takes the quad textures and starts both scrolls at a random place.
    void setScollingUVs(int t0, int t1, int t2, int t3);

    void stateTransition(AnimState state);
    void transitionToActive();
    void transitionToIdle();
    bool isAnimating() const { return m_animState == OPENING || m_animState == CLOSING; }
    bool isActive() const { return m_animState == OPEN; }
    // An item (or the itemless ribbon) has been chosen and the bar is at rest.
    bool isSelected() const { return m_chosen && m_barMotion.isFinished(); }
    // Open at once with the item selected.
    void setOpen(int item);

    int getSelectBarIndex() const { return m_barTarget == -1 ? getSelectedIndex() : m_barTarget; }
    void animateToSelection(int row, bool immediate);
    void pointerOn(int x, int y);
    void pointerOff();
    void pointerReleased(int x, int y, GameScreen* screen);

    void update(int dt);
    // Places the quads for drawing.
    void refreshAnim(QuadManager& quads);
    // The rows of an open ribbon, then the title.
    void render2D(midp::Graphics* g, int itemWidth, int x, int height);
    void renderActiveRibbonLabels(midp::Graphics* g, int itemWidth, int height);
    // The bar's y while it slides.
    float getBarY() const { return m_barMotion.getCurrentValue(); }
    bool isBarMoving() const { return !m_barMotion.isFinished(); }

    AnimState getAnimState() const { return m_animState; }
    int getBaseY() const { return m_baseY; }
    int getRibbonGroup() const { return m_ribbonGroup; }
    int getButtonMesh() const { return m_buttonMesh; }
    int getHighlightGroup() const { return m_highlightGroup; }
    int getAnimationPlayer() const { return m_animationPlayer; }
    bool isChosen() const { return m_chosen; }
    int getBarTarget() const { return m_barTarget; }
    int getQueuedRow() const { return m_queuedRow; }
    float getSwayOffset() const { return m_swayFilter.getFilteredValue(); }
    float getSwayTarget() const { return m_swayTarget; }
    int getSwayDirection() const { return m_swayDirection; }
    int getSwayTimer() const { return m_swayTimer; }
    float getScrollA() const { return m_scrollA; }
    float getScrollB() const { return m_scrollB; }

private:
    // The row whose band holds y; -1 when none does.
    int rowAt(int y) const;
    void setSwayTarget(float target);

    int m_baseY = 0;
    bool m_chosen = false;
    AnimState m_animState = IDLE;
    int m_ribbonGroup = 0;
    int m_buttonMesh = 0;
    int m_highlightGroup = 0;
    int m_animationPlayer = 0;
    SignalFilter m_swayFilter;
    float m_swayTarget = 0;
    int m_swayTimer = 0;
    int m_swayDirection = -1;
    float m_scrollA = 0;
    float m_scrollB = 0;
    midp::ReferenceCountedPointer<m3g::Texture2D> m_textures[4];
    int m_barTarget = -1;
    int m_queuedRow = -1;
    InterpolationFloatTimed m_barMotion;
};
