// The two effects every window shares, owned by the window store: the flash played where a
// button is released, and the spinner shown while the game waits for the network. Neither
// draws anything itself: each shows, places and animates a quad group that the quad
// manager's pass after the windows draws. Frame thread only.
#pragma once

class QuadManager;

namespace UI {

class ButtonEffect {
public:
    // Restarts the flash at (x, y), screen pixels.
    void play(int x, int y);
    void update(int ms);
    bool isAnimating() const { return m_animating; }

private:
    bool m_animating = false;
};

class NetworkWaitEffect {
public:
    // `flash` is the button flash stop plays where the spinner stood.
    explicit NetworkWaitEffect(ButtonEffect& flash) : m_flash(flash) {}

    // Shows the spinner at (x, y) and starts it looping.
    void play(int x, int y);
    // The spinner turns every frame, shown or not.
    void update(int ms);
    // Hides the spinner and plays the button flash where it stood.
    void stop();
    // Hides the spinner without the flash.
    void hardStop();
    bool isAnimating() const { return m_animating; }
    int getX() const { return m_x; }
    int getY() const { return m_y; }

private:
    ButtonEffect& m_flash;
    int m_x = 0;
    int m_y = 0;
    bool m_animating = false;
};

}  // namespace UI
