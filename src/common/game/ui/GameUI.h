// The play screen's own overlay widgets. They lay themselves out in one play screen's local
// frame (a full screen, or a turned half of the split screen), draw in two passes (render3D:
// quads; render2D: texts) and take touches as explicit points: a press point, a drag's
// current point, and for a release the press point and the pointer's reference point. The
// four the play screen shows as overlays also take the screen's pointer (GameScreenOverlay).
#pragma once

#include "UIWindows/Toolkit.h"
#include "game/ui/GameScreenOverlay.h"
#include "microedition/JString.h"
#include "microedition/ReferenceCounted.h"
#include "text/WrappedString.h"

class GameScreen;
class SceneGame;
class QuadManager;
class TextManager;

namespace midp {
class Graphics;
}

namespace m3g {
class Graphics3D;
}

namespace GameUI {

constexpr int NO_LABEL = 2048;

// Quads of camera scope 2 (the widgets' scope).
constexpr int WIDGET_SCOPE = 2;

class Button : public midp::ReferenceCounted {
public:
    Button(int group, int mesh, int labelId);

    void setTopLeft(int x, int y) {
        m_x = x;
        m_y = y;
    }
    int getX() const { return m_x; }
    int getY() const { return m_y; }
    int getWidth() const { return m_width; }
    int getHeight() const;
    int getLabelId() const { return m_labelId; }
    bool hasLabel() const { return m_label.get() != nullptr; }
    bool isPressed() const { return m_pressed; }
    bool isPointerOnButton(int x, int y) const;
    bool pointerPressed(int x, int y);
    void pointerDragged(int x0, int y0, int x, int y);
    // True when both the press point and the release point are on the button; the button
    // flash plays at its centre, in device pixels through the screen when one is given.
    bool pointerReleased(int x0, int y0, int x1, int y1, GameScreen* screen);
    void render3D(m3g::Graphics3D* g);
    void render2D(midp::Graphics* g);

private:
    int m_x = 0;
    int m_y = 0;
    int m_labelId;
    midp::ReferenceCountedPointer<midp::String> m_label;
    int m_group;
    int m_mesh;
    int m_width = 0;
    bool m_pressed = false;
};

class WindowBacking {
public:
    void setBounds(int left, int top, int width, int height);
    int getLeft() const { return m_left; }
    int getTop() const { return m_top; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isPointWithin(int x, int y) const;
    void render3D(m3g::Graphics3D* g);

private:
    int m_left = -1;
    int m_top = -1;
    int m_width = -1;
    int m_height = -1;
};

class WindowBackingTitled {
public:
    WindowBackingTitled(int titleId, int subtitleId);
    void setBounds(int x, int y, int width, int height, bool includeHeader);
    int getLeft() const { return m_backing.getLeft(); }
    int getTop() const { return m_backing.getTop(); }
    int getWidth() const { return m_backing.getWidth(); }
    int getHeight() const { return m_backing.getHeight(); }
    void render2D(midp::Graphics* g);
    void render3D(m3g::Graphics3D* g) { m_backing.render3D(g); }

private:
    midp::ReferenceCountedPointer<midp::String> m_title;
    midp::ReferenceCountedPointer<midp::String> m_subtitle;
    int m_titleOffset = 0;
    int m_subtitleOffset = 0;
    int m_headerHeight = 0;
    WindowBacking m_backing;
};

class SolidRect {
public:
    explicit SolidRect(unsigned colour) : m_colour(opaque(colour)) {}
    SolidRect(int x, int y, int width, int height, unsigned colour)
        : m_visible(true),
          m_x(x),
          m_y(y),
          m_width(width),
          m_height(height),
          m_colour(opaque(colour)) {}
    void setBounds(int x, int y, int width, int height);
    bool isVisible() const { return m_visible; }
    int getTop() const { return m_y; }
    void setTop(int y) { m_y = y; }
    int getHeight() const { return m_height; }
    unsigned getColour() const { return m_colour; }
    void render3D(m3g::Graphics3D* g);

private:
    static unsigned opaque(unsigned c) { return c < 0x1000000u ? c | 0xFF000000u : c; }

    bool m_visible = false;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    unsigned m_colour;
};

class SingleQuad {
public:
    explicit SingleQuad(int mesh) : m_mesh(mesh) {}
    void set(int x, int y, int anchor);
    bool isVisible() const { return m_visible; }
    int getX() const { return m_x; }
    int getY() const { return m_y; }
    void render3D(m3g::Graphics3D* g);

private:
    bool m_visible = false;
    int m_mesh;
    int m_x = 0;
    int m_y = 0;
    int m_anchor = 9;
};

// A main button in the lower right corner and an empty second one that is never drawn or hit.
class BottomButtonSet {
public:
    BottomButtonSet(int labelId, GameScreen* screen, int localWidth, int localHeight);
    void pointerPressed(int x, int y);
    void pointerDragged(int x0, int y0, int x, int y);
    // 0 nothing, 1 the main button, 2 the second.
    int pointerReleased(int x0, int y0, int x1, int y1);
    void render2D(midp::Graphics* g);
    void render3D(m3g::Graphics3D* g);
    Button& getMainButton() { return *m_main; }

private:
    GameScreen* m_screen;
    midp::ReferenceCountedPointer<Button> m_main;
    midp::ReferenceCountedPointer<Button> m_second;
};

// A yes/no question over the play screen.
class Confirmation : public midp::ReferenceCounted, public GameScreenOverlay {
public:
    static constexpr int RESULT_NONE = 0;
    static constexpr int RESULT_YES = 1;
    static constexpr int RESULT_NO = 2;

    Confirmation(int textId, int localWidth, int localHeight, int yesLabel, int noLabel);
    void setupWindow(int textId, int width, int height);
    void pointerPressed(int x, int y);
    void pointerDragged(int x0, int y0, int x, int y);
    int pointerReleased(int x0, int y0, int x1, int y1, GameScreen* screen);
    // GameScreenOverlay: the calls above with the screen pointer's points.
    void press(GameScreen& screen, GameScreenPointer const& pointer) override;
    void drag(GameScreen& screen, GameScreenPointer const& pointer, int x, int y) override;
    int release(GameScreen& screen, GameScreenPointer const& pointer) override;
    void render2D(midp::Graphics* g);
    void render3D(m3g::Graphics3D* g);
    WindowBacking const& getBacking() const { return m_backing; }
    Button& getYesButton() { return *m_yes; }
    Button& getNoButton() { return *m_no; }

private:
    WindowBacking m_backing;
    WrappedString m_message{UI::textManager()};
    midp::ReferenceCountedPointer<Button> m_yes;
    midp::ReferenceCountedPointer<Button> m_no;
};

// The results of a split-screen level on one player's half.
class EndOfLevelResults : public midp::ReferenceCounted, public GameScreenOverlay {
public:
    EndOfLevelResults(SceneGame* scene, GameScreen* screen);
    void pointerPressed(int x, int y);
    void pointerDragged(int x0, int y0, int x, int y);
    // 1 when the continue button was released, else 0.
    int pointerReleased(int x0, int y0, int x1, int y1);
    // GameScreenOverlay: the calls above with the screen pointer's points.
    void press(GameScreen& screen, GameScreenPointer const& pointer) override;
    void drag(GameScreen& screen, GameScreenPointer const& pointer, int x, int y) override;
    int release(GameScreen& screen, GameScreenPointer const& pointer) override;
    void render2D(midp::Graphics* g);
    void render3D(m3g::Graphics3D* g);
    // The result text id the panel shows, and its title (-1 none).
    int getResultId() const;
    int getTitleId() const;
    Button& getContinueButton() { return *m_continue; }

private:
    SceneGame* m_scene;
    GameScreen* m_screen;
    SingleQuad m_badge;
    midp::ReferenceCountedPointer<Button> m_continue;
};

// A help page that scrolls under a finger and coasts after it lets go.
class ScrollingText : public midp::ReferenceCounted, public GameScreenOverlay {
public:
    ScrollingText(SceneGame* scene, GameScreen* screen, int titleId, int subtitleId, int textId);
    void pointerPressed(int x, int y, int id);
    void pointerDragged(int x0, int y0, int x, int y, int id);
    // 1 when the close button was released, else 0.
    int pointerReleased(int x0, int y0, int x1, int y1, int id);
    // GameScreenOverlay: the calls above with the screen pointer's points.
    void press(GameScreen& screen, GameScreenPointer const& pointer) override;
    void drag(GameScreen& screen, GameScreenPointer const& pointer, int x, int y) override;
    int release(GameScreen& screen, GameScreenPointer const& pointer) override;
    void update(int dt);
    void moveScroller(int delta);
    void render2D(midp::Graphics* g);
    void render3D(m3g::Graphics3D* g);

    int getScroll() const { return m_scroll; }
    int getVisibleHeight() const { return m_visibleHeight; }
    int getTextHeight() const { return m_textHeight; }
    bool hasScrollBar() const { return m_track.isVisible(); }
    WindowBacking const& getBacking() const { return m_backing; }
    Button& getCloseButton() { return *m_close; }

private:
    [[maybe_unused]] SceneGame* m_scene;
    GameScreen* m_screen;
    int m_width;
    int m_height;
    midp::ReferenceCountedPointer<midp::String> m_title;
    midp::ReferenceCountedPointer<midp::String> m_subtitle;
    int m_titleY = 0;
    int m_subtitleY = 0;
    WindowBacking m_backing;
    WrappedString m_text{UI::textManager()};
    SolidRect m_thumb{0xFFFE0000u};
    SolidRect m_track{0xFF8794A4u};
    midp::ReferenceCountedPointer<Button> m_close;
    int m_visibleHeight = 0;
    int m_textHeight = 0;
    int m_lastScroll = 0;
    int m_scroll = 0;
    int m_scrollTarget = 0;
    int m_draggingId = -1;
    int m_lastDragY = 0;
    float m_velocity = 0.0f;
};

class SoundSlider {
public:
    SoundSlider(int labelId, float maximum);
    void setCoordinates(int labelX, int startBase, int endBase);
    void setY(int y) { m_y = y; }
    int getY() const { return m_y; }
    float getValue() const { return m_value; }
    void setValue(float v) { m_value = v; }
    int getLabelWidth() const { return m_labelWidth; }
    int getHeight() const { return m_height; }
    int getKnobX() const;
    bool isPressed() const { return m_touchId != -1; }
    bool pointerPressed(int x, int y, int id);
    bool pointerDragged(int x, int y, int id);
    bool pointerReleased(int id);
    void render2D(midp::Graphics* g);
    void render3D(m3g::Graphics3D* g, bool enabled);

private:
    int m_labelX = 0;
    int m_barStart = 0;
    int m_barEnd = 0;
    int m_y = 0;
    float m_value = 0.0f;
    float m_maximum;
    int m_labelId;
    SolidRect m_bar{0x7398B3u};
    int m_touchId = -1;
    int m_labelWidth = 0;
    int m_height = 0;
};

// The music and effects volumes over play. In split screen the two players share the
// volumes: the slider one player holds is drawn disabled on the other's half.
class SoundSettings : public midp::ReferenceCounted, public GameScreenOverlay {
public:
    SoundSettings(SceneGame* scene, GameScreen* screen);
    void pointerPressed(int x, int y, int id);
    void pointerDragged(int x0, int y0, int x, int y, int id);
    // True when the main button was released.
    bool pointerReleased(int x0, int y0, int x1, int y1, int id);
    // GameScreenOverlay: the calls above with the screen pointer's points.
    void press(GameScreen& screen, GameScreenPointer const& pointer) override;
    void drag(GameScreen& screen, GameScreenPointer const& pointer, int x, int y) override;
    int release(GameScreen& screen, GameScreenPointer const& pointer) override;
    bool canModifyMusicSlider() const;
    bool canModifyEffectSlider() const;
    void render2D(midp::Graphics* g);
    void render3D(m3g::Graphics3D* g);
    SoundSlider& getMusicSlider() { return m_music; }
    SoundSlider& getEffectsSlider() { return m_effects; }
    BottomButtonSet& getButtons() { return m_buttons; }

private:
    int playerIndex() const;
    void placeSliders();

    SceneGame* m_scene;
    GameScreen* m_screen;
    WindowBackingTitled m_panel;
    BottomButtonSet m_buttons;
    SoundSlider m_music;
    SoundSlider m_effects;
};

}  // namespace GameUI
