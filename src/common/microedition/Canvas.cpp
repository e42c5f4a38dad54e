/*
 * Translates between key codes and game actions, and hands repaint requests to the display,
 * dropping them when there is none.
 */
#include "microedition/Canvas.h"

#include "microedition/Display.h"

namespace midp {

Class* Canvas::getClass() const {
    return new CanvasClass();
}

int Canvas::getGameAction(int keyCode) const {
    // Values that are already actions pass through unchanged. They can't clash with the digit
    // keys, which are character codes: '2' is 50, while LEFT is 2.
    switch (keyCode) {
        case UP:
        case LEFT:
        case RIGHT:
        case DOWN:
        case FIRE:
        case GAME_A:
        case GAME_B:
        case GAME_C:
        case GAME_D:
            return keyCode;
        case '2':
            return UP;
        case '4':
            return LEFT;
        case '5':
            return FIRE;
        case '6':
            return RIGHT;
        case '8':
            return DOWN;
        default:
            return 0;
    }
}

int Canvas::getKeyCode(int gameAction) const {
    switch (gameAction) {
        case UP:
            return '2';
        case LEFT:
            return '4';
        case RIGHT:
            return '6';
        case DOWN:
            return '8';
        // These five share one key, so the mapping doesn't round-trip: GAME_B gives '5', which
        // getGameAction turns into FIRE.
        case FIRE:
        case GAME_A:
        case GAME_B:
        case GAME_C:
        case GAME_D:
            return '5';
        default:
            break;
    }
    // A keypad character passed in place of an action comes back as itself: '7' stays '7', but the
    // number 7 gives 0.
    bool const isKey =
        gameAction == '#' || gameAction == '*' || (gameAction >= '0' && gameAction <= '9');
    return isKey ? gameAction : 0;
}

void Canvas::repaint() {
    // Goes through the virtual overload, so a subclass that overrides the four-argument form also
    // receives full repaints.
    repaint(0, 0, getWidth(), getHeight());
}

void Canvas::repaint(int x, int y, int w, int h) {
    if (Display* display = getDisplay())
        display->repaint(x, y, w, h);
}

void Canvas::serviceRepaints() {
    if (Display* display = getDisplay())
        display->serviceRepaints();
}

}  // namespace midp
