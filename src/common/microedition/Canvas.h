// A displayable that paints itself through midp::Graphics: the application engine is one.
// Repaint requests go to the display, which decides when the frame is drawn.
#pragma once

#include "microedition/Displayable.h"
#include "microedition/Graphics.h"

namespace midp {

class Canvas : public Displayable {
public:
    // Game actions of the keypad.
    static int const UP = 1;
    static int const LEFT = 2;
    static int const RIGHT = 5;
    static int const DOWN = 6;
    static int const FIRE = 8;
    static int const GAME_A = 9;
    static int const GAME_B = 10;
    static int const GAME_C = 11;
    static int const GAME_D = 12;

    Canvas() = default;
    ~Canvas() override = default;

    void showNotify() override {}
    void hideNotify() override {}
    Class* getClass() const override;
    bool isCanvas() override { return true; }

    virtual int getGameAction(int keyCode) const;
    virtual int getKeyCode(int gameAction) const;
    virtual bool hasPointerEvents() { return false; }
    virtual bool hasPointerMotionEvents() { return false; }
    virtual bool hasRepeatEvents() { return false; }
    virtual bool isDoubleBuffered() const { return true; }
    virtual void paint(Graphics* g) = 0;
    virtual void repaint();
    virtual void repaint(int x, int y, int w, int h);
    virtual void serviceRepaints();
    virtual void setFullScreenMode(bool /*mode*/) {}
};

MIDP_CLASS_COMPANION(CanvasClass, "javax.microedition.lcdui.Canvas");

}  // namespace midp
