/*
 * Draws the panels, buttons, sliders and messages laid over a play screen and turns touches on
 * them into small answer codes. A touch enters through press, drag and release, which pass the
 * pointer's stored points to the pointer methods; a button answers only when the touch both began
 * and ended on it. Drawing is split in two: render3D places quads and render2D puts text at the
 * same screen-local coordinates. The quad meshes and groups are shared, so widgets set them up,
 * render at once and hide them again. The sound settings also share state through the scene, which
 * records the player holding each slider, and the help text needs update called with elapsed time
 * to keep gliding.
 */
#include "game/ui/GameUI.h"

#include "UIWindows/Toolkit.h"
#include "UIWindows/WindowEffects.h"
#include "UIWindows/WindowStore.h"
#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "game/SceneGame.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/ui/GameScreen.h"
#include "game/ui/HudText.h"
#include "game/world/SyloMap.h"
#include "generic/Anchors.h"
#include "generic/FontIds.h"
#include "generic/QuadIds.h"
#include "generic/SoundEvents.h"
#include "generic/SoundManager.h"
#include "microedition/Graphics.h"
#include "microedition/Runtime.h"
#include "support/QuadManager.h"
#include "text/StringConstants.h"
#include "text/TextManager.h"

#include <algorithm>
#include <cstdlib>

namespace GameUI {

namespace {

// Looked up on each call and may be null; callers then skip drawing or count mesh sizes as 0.
QuadManager* quadManager() {
    return UI::engineQuadManager();
}

TextManager* text() {
    return UI::textManager();
}

// The upper-cased text of an id; null for "no text".
midp::String* upperText(int id) {
    // The result is also null when there is no text manager or the id yields no string, so a valid
    // id can still leave a widget without text.
    TextManager* t = text();
    if (id == NO_LABEL || !t)
        return nullptr;
    midp::String* s = t->getString(id);
    return s ? s->toUpperCase() : nullptr;
}

// Falls back to 0 without a text manager, so the layout sums built on it still work and just lose
// the font's share.
int baseline(int font) {
    TextManager* t = text();
    return t ? t->getBaseline(font) : 0;
}

int textWidth(midp::String* s, int font) {
    TextManager* t = text();
    return t && s ? t->getStringWidth(s, font) : 0;
}

void drawText(midp::Graphics* g, midp::String* s, int font, int x, int y, int anchor) {
    TextManager* t = text();
    if (t && s)
        t->drawString(g, s, font, x, y, anchor);
}

// Negative ids are dropped here, which lets callers pass a "no text" result such as -1 straight
// through.
void drawTextId(midp::Graphics* g, int id, int font, int x, int y, int anchor) {
    TextManager* t = text();
    if (t && id != NO_LABEL && id >= 0)
        t->drawString(g, id, font, x, y, anchor);
}

// Without an installed runtime the answer is false, and the music slider then stays in use.
bool otherAudioPlaying() {
    midp::Runtime* runtime = midp::Runtime::installedRuntime();
    return runtime && runtime->isOtherAudioPlaying();
}

SoundManager* sounds() {
    AppEngine* engine = AppEngine::getCanvas();
    return engine ? engine->getSoundManager() : nullptr;
}

// Story mode is the fallback when no level data exists, so the results overlay then shows no mode
// title and treats the outcome as a draw.
int gameMode() {
    LevelData* levels = AppEngine::getLevelData();
    return levels ? levels->getGameMode() : LevelData::MODE_STORY;
}

}  // namespace

// --- Button ---

Button::Button(int group, int mesh, int labelId)
    : m_labelId(labelId), m_group(group), m_mesh(mesh) {
    // A button without a label stops here: it gets no text and no measured width, and both render
    // methods return early for it.
    if (labelId == NO_LABEL)
        return;
    m_label = upperText(labelId);
    QuadManager* q = quadManager();
    int const meshWidth = q && mesh >= 0 ? q->getMeshWidth(mesh) : 0;
    // The mesh is stretched when the label needs more room: a 100 px mesh with a 90 px label gives
    // max(100, 130) = 130, leaving 20 px on each side of the centred text. Callers read this width
    // to place the button, so it must be settled before setTopLeft.
    m_width = std::max(meshWidth, textWidth(m_label, fonts::BUTTON_LABEL) + 40);
}

// Height comes straight from the mesh and is never stretched; without a mesh it is 0.
int Button::getHeight() const {
    QuadManager* q = quadManager();
    return q && m_mesh >= 0 ? q->getMeshHeight(m_mesh) : 0;
}

// All four edges count as inside, so a button at x 100 with width 50 accepts 100 to 150.
bool Button::isPointerOnButton(int x, int y) const {
    return x >= m_x && x <= m_x + m_width && y >= m_y && y <= m_y + getHeight();
}

bool Button::pointerPressed(int x, int y) {
    m_pressed = isPointerOnButton(x, y);
    return m_pressed;
}

// The highlight follows the finger off the button and back on, but only for a touch that began on
// it; sliding in from elsewhere leaves the state as it was.
void Button::pointerDragged(int x0, int y0, int x, int y) {
    if (isPointerOnButton(x0, y0))
        m_pressed = isPointerOnButton(x, y);
}

bool Button::pointerReleased(int x0, int y0, int x1, int y1, GameScreen* screen) {
    // The highlight is cleared before the hit test, so it goes away even when the release does not
    // count as a click.
    m_pressed = false;
    if (!isPointerOnButton(x0, y0) || !isPointerOnButton(x1, y1))
        return false;
    // The local centre is kept as the effect's position when there is no screen to convert it to
    // global coordinates.
    int cx = m_x + m_width / 2;
    int cy = m_y + getHeight() / 2;
    if (screen)
        screen->calcGlobalCoordinates(m_x + m_width / 2, m_y + getHeight() / 2, cx, cy);
    if (UI::WindowStore* store = UI::windowStore())
        store->getButtonEffect()->play(cx, cy);
    return true;
}

void Button::render3D(m3g::Graphics3D* g) {
    QuadManager* q = quadManager();
    if (!m_label || !q)
        return;
    // The mesh's own size is read before it is stretched, because the same mesh serves several
    // buttons and is put back to this size after drawing. Without that, the next button would
    // measure and draw from this one's bounds.
    int const meshWidth = q->getMeshWidth(m_mesh);
    int const meshHeight = q->getMeshHeight(m_mesh);
    q->setGroupVisible(m_group, true);
    q->setMeshBounds(m_mesh, static_cast<float>(m_x), static_cast<float>(m_y),
                     static_cast<float>(m_width), static_cast<float>(meshHeight), ANCHOR_LEFT_TOP);
    // Rendering happens while the group is visible and carries this button's bounds; two buttons
    // on one mesh, as in Confirmation, each need their own pass.
    q->render(g, WIDGET_SCOPE);
    q->setGroupVisible(m_group, false);
    q->setMeshBounds(m_mesh, 0, 0, static_cast<float>(meshWidth), static_cast<float>(meshHeight),
                     ANCHOR_LEFT_TOP);
}

void Button::render2D(midp::Graphics* g) {
    if (!m_label)
        return;
    // Pressing changes only the font; the text stays centred on the button.
    drawText(g, m_label, m_pressed ? fonts::LABEL : fonts::BUTTON_LABEL, m_x + m_width / 2,
             m_y + getHeight() / 2, ANCHOR_CENTRE);
}

// --- Panels ---

void WindowBacking::setBounds(int left, int top, int width, int height) {
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

bool WindowBacking::isPointWithin(int x, int y) const {
    return x >= m_left && x <= m_left + m_width && y >= m_top && y <= m_top + m_height;
}

void WindowBacking::render3D(m3g::Graphics3D* g) {
    QuadManager* q = quadManager();
    // A negative width means there is no panel to draw.
    if (!q || m_width < 0)
        return;
    q->setGroupVisible(quadgroups::FRAME, true);
    q->setGroupPosition(quadgroups::FRAME, static_cast<float>(m_left), static_cast<float>(m_top));
    // The frame is sized through two animations whose times are the width and height in pixels,
    // rather than by scaling a mesh, so the group's position and both times have to be set before
    // the render.
    q->setAnimTime(quadanims::FRAME_WIDTH, m_width);
    q->setAnimTime(quadanims::FRAME_HEIGHT, m_height);
    q->render(g, WIDGET_SCOPE);
    q->setGroupVisible(quadgroups::FRAME, false);
}

WindowBackingTitled::WindowBackingTitled(int titleId, int subtitleId)
    : m_title(upperText(titleId)), m_subtitle(upperText(subtitleId)) {
    // Both offsets are counted from the panel's top, upwards. With baselines of 30 for the title
    // font and 14 for the subtitle font they are -46 and -52, and the header is 14 + 52 = 66 high,
    // which reaches the subtitle's ascent.
    m_titleOffset = -baseline(fonts::TITLE) - 16;
    m_subtitleOffset = -baseline(fonts::TITLE) - 22;
    m_headerHeight = baseline(fonts::SUBTITLE) - m_subtitleOffset;
}

void WindowBackingTitled::setBounds(int x, int y, int width, int height, bool includeHeader) {
    // With the header included the given area is shared: y 100 and height 300 with a 66 px header
    // put the panel at 166 with height 234, so the bottom edge stays at 400. Otherwise the header
    // sticks out above y.
    if (includeHeader)
        m_backing.setBounds(x, y + m_headerHeight, width, height - m_headerHeight);
    else
        m_backing.setBounds(x, y, width, height);
}

void WindowBackingTitled::render2D(midp::Graphics* g) {
    int const left = m_backing.getLeft();
    int const top = m_backing.getTop();
    drawText(g, m_subtitle, fonts::SUBTITLE, left + 6, top + m_subtitleOffset,
             ANCHOR_BASELINE_LEFT);
    drawText(g, m_title, fonts::TITLE, left + 6, top + m_titleOffset, ANCHOR_LEFT_TOP);
}

// Placing the rectangle also makes it visible, which render3D requires.
void SolidRect::setBounds(int x, int y, int width, int height) {
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_visible = true;
}

void SolidRect::render3D(m3g::Graphics3D* g) {
    QuadManager* q = quadManager();
    if (!m_visible || !q)
        return;
    // One solid mesh serves every rectangle, so bounds and colour are written again before each
    // draw and the mesh is hidden afterwards.
    q->setMeshBounds(quadmeshes::SOLID, static_cast<float>(m_x), static_cast<float>(m_y),
                     static_cast<float>(m_width), static_cast<float>(m_height), ANCHOR_LEFT_TOP);
    q->setMeshColor(quadmeshes::SOLID, m_colour);
    q->setMeshVisible(quadmeshes::SOLID, true);
    q->render(g, WIDGET_SCOPE);
    q->setMeshVisible(quadmeshes::SOLID, false);
}

void SingleQuad::set(int x, int y, int anchor) {
    m_x = x;
    m_y = y;
    m_anchor = anchor;
    m_visible = true;
}

void SingleQuad::render3D(m3g::Graphics3D* g) {
    QuadManager* q = quadManager();
    if (!m_visible || !q)
        return;
    // The mesh's own size is passed back in, so the picture is moved and anchored without being
    // stretched.
    q->setMeshBounds(m_mesh, static_cast<float>(m_x), static_cast<float>(m_y),
                     static_cast<float>(q->getMeshWidth(m_mesh)),
                     static_cast<float>(q->getMeshHeight(m_mesh)), m_anchor);
    q->setMeshVisible(m_mesh, true);
    q->render(g, WIDGET_SCOPE);
    q->setMeshVisible(m_mesh, false);
}

// --- Bottom buttons ---

BottomButtonSet::BottomButtonSet(int labelId, GameScreen* screen, int localWidth, int localHeight)
    : m_screen(screen),
      m_main(new Button(quadgroups::MAJOR_BUTTON, quadmeshes::MAJOR_BUTTON, labelId)),
      m_second(new Button(-1, -1, NO_LABEL)) {
    // The button sits 30 px in from the right and bottom edges. The second button starts as an
    // unlabelled placeholder with no mesh, so it is neither drawn nor offered touches while it has
    // no label.
    m_main->setTopLeft(localWidth - m_main->getWidth() - 30,
                       localHeight - m_main->getHeight() - 30);
}

void BottomButtonSet::pointerPressed(int x, int y) {
    m_main->pointerPressed(x, y);
    if (m_second->hasLabel())
        m_second->pointerPressed(x, y);
}

void BottomButtonSet::pointerDragged(int x0, int y0, int x, int y) {
    m_main->pointerDragged(x0, y0, x, y);
    if (m_second->hasLabel())
        m_second->pointerDragged(x0, y0, x, y);
}

// Answers 1 for the main button, 2 for the second and 0 for neither; the main one is asked first
// and ends the search.
int BottomButtonSet::pointerReleased(int x0, int y0, int x1, int y1) {
    if (m_main->pointerReleased(x0, y0, x1, y1, m_screen))
        return 1;
    if (m_second->hasLabel() && m_second->pointerReleased(x0, y0, x1, y1, m_screen))
        return 2;
    return 0;
}

void BottomButtonSet::render2D(midp::Graphics* g) {
    m_main->render2D(g);
    m_second->render2D(g);
}

void BottomButtonSet::render3D(m3g::Graphics3D* g) {
    m_main->render3D(g);
    m_second->render3D(g);
}

// --- Confirmation ---

Confirmation::Confirmation(int textId, int localWidth, int localHeight, int yesLabel, int noLabel)
    : m_yes(new Button(quadgroups::MAJOR_BUTTON, quadmeshes::MAJOR_BUTTON, yesLabel)),
      m_no(new Button(quadgroups::MAJOR_BUTTON, quadmeshes::MAJOR_BUTTON, noLabel)) {
    setupWindow(textId, localWidth, localHeight);
}

void Confirmation::setupWindow(int textId, int width, int height) {
    // The wrap width is the panel's width - 240 less 22 px of padding on each side. On a 960 by
    // 640 screen with 100 px of wrapped text, lines wrap at 676 and the panel is 720 by 144 at
    // (120, 248). Wrapping must come first, since the height is read from it.
    m_message.wrapString(textId, 2, width - 284);
    int const d = m_message.getWrappedTextHeight() + 44;
    m_backing.setBounds(120, (height - d) >> 1, width - 240, d);
    m_no->setTopLeft(width - m_no->getWidth() - 30, height - m_no->getHeight() - 30);
    // The yes button stands to the left of the no button with a 16 px gap: 30 px of margin plus 16
    // makes the 46.
    m_yes->setTopLeft(width - m_no->getWidth() - m_yes->getWidth() - 46,
                      height - m_no->getHeight() - 30);
}

void Confirmation::pointerPressed(int x, int y) {
    m_yes->pointerPressed(x, y);
    if (m_no->hasLabel())
        m_no->pointerPressed(x, y);
}

void Confirmation::pointerDragged(int x0, int y0, int x, int y) {
    m_yes->pointerDragged(x0, y0, x, y);
    if (m_no->hasLabel())
        m_no->pointerDragged(x0, y0, x, y);
}

// Yes is asked before no, and a release that clicks neither gives RESULT_NONE, so the question
// stays unanswered.
int Confirmation::pointerReleased(int x0, int y0, int x1, int y1, GameScreen* screen) {
    if (m_yes->pointerReleased(x0, y0, x1, y1, screen))
        return RESULT_YES;
    if (m_no->hasLabel() && m_no->pointerReleased(x0, y0, x1, y1, screen))
        return RESULT_NO;
    return RESULT_NONE;
}

void Confirmation::render3D(m3g::Graphics3D* g) {
    m_backing.render3D(g);
    m_yes->render3D(g);
    m_no->render3D(g);
}

void Confirmation::render2D(midp::Graphics* g) {
    // The 22 px inset matches the padding that setupWindow took off the wrap width and added to
    // the panel height.
    m_message.draw(g, m_backing.getLeft() + 22, m_backing.getTop() + 22, ANCHOR_LEFT_TOP);
    m_yes->render2D(g);
    m_no->render2D(g);
}

// --- Two-player results ---

EndOfLevelResults::EndOfLevelResults(SceneGame* scene, GameScreen* screen)
    : m_scene(scene),
      m_screen(screen),
      m_badge(quadmeshes::RESULTS_BADGE),
      m_continue(new Button(quadgroups::MAJOR_BUTTON, quadmeshes::MAJOR_BUTTON,
                            StringConstants::BUTTON_MENU)) {
    int const w = screen ? screen->getLocalWidth() : 0;
    int const h = screen ? screen->getLocalHeight() : 0;
    m_continue->setTopLeft(w - m_continue->getWidth() - 30, h - m_continue->getHeight() - 30);
    // The badge is placed only in the time-limit mode, the same mode in which render2D hangs the
    // two bag counts on its position.
    if (gameMode() == LevelData::MODE_MULTIPLAYER_TIME_LIMIT)
        m_badge.set(w - 30, 30, 12);
}

void EndOfLevelResults::pointerPressed(int x, int y) {
    m_continue->pointerPressed(x, y);
}

void EndOfLevelResults::pointerDragged(int x0, int y0, int x, int y) {
    m_continue->pointerDragged(x0, y0, x, y);
}

int EndOfLevelResults::pointerReleased(int x0, int y0, int x1, int y1) {
    return m_continue->pointerReleased(x0, y0, x1, y1, m_screen) ? 1 : 0;
}

namespace {

// A missing screen or player counts as 0 collected, so the comparison and the drawing need no
// checks of their own.
int collectablesOf(GameScreen* screen) {
    GameObjectPlayer* p = screen ? screen->getPlayerObject() : nullptr;
    return p ? p->getNumCollectablesCollected() : 0;
}

GameScreen* opponentOf(SceneGame* scene, GameScreen* screen) {
    GameObjectPlayer* p = screen ? screen->getPlayerObject() : nullptr;
    if (!scene || !p)
        return nullptr;
    // Flipping the lowest bit turns player 0 into 1 and 1 into 0, which works only while the
    // indices are 0 and 1.
    return scene->getGameScreen(p->getPlayerIndex() ^ 1);
}

}  // namespace

// The verdict is from the point of view of this overlay's own screen: with 7 against 5 collected,
// this screen reads a win while the rival's overlay reads a loss. It is worked out afresh on each
// call and not stored.
int EndOfLevelResults::getResultId() const {
    int const mode = gameMode();
    if (mode == LevelData::MODE_MULTIPLAYER_TIME_LIMIT) {
        int const a = collectablesOf(m_screen);
        int const b = collectablesOf(opponentOf(m_scene, m_screen));
        return a > b ? StringConstants::RESULT_WIN
                     : (a == b ? StringConstants::RESULT_DRAW : StringConstants::RESULT_LOSE);
    }
    if (mode == LevelData::MODE_MULTIPLAYER_RACE) {
        GameObjectPlayer* p = m_screen ? m_screen->getPlayerObject() : nullptr;
        // A race has no draw: whoever is not victorious has lost, and so has a screen without a
        // player.
        return p && p->isVictorious() ? StringConstants::RESULT_WIN : StringConstants::RESULT_LOSE;
    }
    return StringConstants::RESULT_DRAW;
}

int EndOfLevelResults::getTitleId() const {
    int const mode = gameMode();
    if (mode == LevelData::MODE_MULTIPLAYER_TIME_LIMIT)
        return StringConstants::MODE_BAG_HUNT;
    if (mode == LevelData::MODE_MULTIPLAYER_RACE)
        return StringConstants::MODE_RACE;
    // The -1 tells render2D to leave the title out and to add no width for it.
    return -1;
}

void EndOfLevelResults::render3D(m3g::Graphics3D* g) {
    if (QuadManager* q = quadManager()) {
        // The group is shown only around this render, before the button and badge make their own
        // passes.
        q->setGroupVisible(quadgroups::RESULT_PICTURES, true);
        q->render(g, WIDGET_SCOPE);
        q->setGroupVisible(quadgroups::RESULT_PICTURES, false);
    }
    m_continue->render3D(g);
    m_badge.render3D(g);
}

void EndOfLevelResults::render2D(midp::Graphics* g) {
    int const w = m_screen ? m_screen->getLocalWidth() : 0;
    int const h = m_screen ? m_screen->getLocalHeight() : 0;
    if (gameMode() == LevelData::MODE_MULTIPLAYER_TIME_LIMIT) {
        int const a = collectablesOf(m_screen);
        int const b = collectablesOf(opponentOf(m_scene, m_screen));
        SyloMap* map = m_scene ? m_scene->getMap() : nullptr;
        int const t = map ? map->getNumCollectablesTotal() : 0;
        drawOfStatString(g, fonts::RACE_TEXT, StringConstants::LABEL_PLAYER_BAGS, a, t,
                         m_badge.getX() - 66, m_badge.getY() + 2, ANCHOR_TOP_RIGHT);
        drawOfStatString(g, fonts::RACE_TEXT_RIVAL, StringConstants::LABEL_RIVAL_BAGS, b, t,
                         m_badge.getX() - 66, m_badge.getY() + 22, ANCHOR_TOP_RIGHT);
    }
    int const result = getResultId();
    drawTextId(g, result,
               result == StringConstants::RESULT_WIN ? fonts::RACE_WIN : fonts::RACE_VERDICT,
               w >> 1, h >> 1, ANCHOR_CENTRE);
    int const title = getTitleId();
    // Stays 0 without a title, so the level name then starts at x 55. With a measured width of 120
    // it starts at 175, which is 10 px past 45 + 120.
    int titleWidth = 0;
    if (title >= 0) {
        drawTextId(g, title, fonts::RACE_TEXT_RIVAL, 45, 45, ANCHOR_BOTTOM_LEFT);
        TextManager* t = text();
        titleWidth = t ? t->getStringWidth(title, fonts::RACE_TEXT) : 0;
    }
    LevelData* levels = AppEngine::getLevelData();
    Level* level = levels ? levels->getCurrentLevelObject() : nullptr;
    if (level)
        drawTextId(g, level->getName(), fonts::RACE_TEXT, titleWidth + 55, 45, ANCHOR_BOTTOM_LEFT);
    m_continue->render2D(g);
}

// --- Scrolling help text ---

ScrollingText::ScrollingText(SceneGame* scene, GameScreen* screen, int titleId, int subtitleId,
                             int textId)
    : m_scene(scene),
      m_screen(screen),
      m_width(screen ? screen->getLocalWidth() : 0),
      m_height(screen ? screen->getLocalHeight() : 0),
      m_title(upperText(titleId)),
      m_subtitle(upperText(subtitleId)),
      m_close(new Button(quadgroups::MAJOR_BUTTON, quadmeshes::MAJOR_BUTTON,
                         StringConstants::BUTTON_BACK)) {
    int const W = m_width;
    int const H = m_height;
    m_titleY = baseline(fonts::SUBTITLE) + 22;
    m_subtitleY = baseline(fonts::SUBTITLE) + 16;
    m_close->setTopLeft(W - m_close->getWidth() - 30, H - m_close->getHeight() - 30);
    int const hb = baseline(fonts::SUBTITLE) + 22 + baseline(fonts::TITLE);
    // Height left once the header, the close button and 46 px of gaps are taken off. With a 66 px
    // header, a 50 px button and a height of 640 it is 478; the panel then runs from 82 to 544,
    // which is 16 px above the button.
    int const available = H - 46 - hb - m_close->getHeight();
    m_backing.setBounds(80, hb + 16, W - 160, available - 16);
    m_text.wrapString(textId, 2, W - 206);
    // Equals the panel height less 12 px at top and bottom, the same band render2D clips to; the
    // two must change together or the last lines could not be scrolled into view.
    m_visibleHeight = available - 40;
    m_textHeight = m_text.getWrappedTextHeight();
    // Text that fits gets no track or thumb placed. The thumb's share of the track is the visible
    // share of the text: 438 visible of 876 gives 438 * 438 / 876 = 219.
    if (m_textHeight > m_visibleHeight && m_textHeight > 0) {
        m_track.setBounds(W - 106, hb + 28, 16, m_visibleHeight);
        m_thumb.setBounds(W - 106, hb + 28, 16,
                          static_cast<int>(static_cast<float>(m_visibleHeight) *
                                           static_cast<float>(m_visibleHeight) /
                                           static_cast<float>(m_textHeight)));
    }
}

void ScrollingText::moveScroller(int delta) {
    // The target keeps the unclamped sum while the shown scroll is held in range. With a limit of
    // 438, a move from 430 by 30 gives target 460 and scroll 438; moving back by 10 gives 450 and
    // the text still rests. The inner max keeps the limit from going negative for short text,
    // which std::clamp does not allow.
    m_scrollTarget += delta;
    m_scroll = std::clamp(m_scrollTarget, 0, std::max(0, m_textHeight - m_visibleHeight));
}

void ScrollingText::pointerPressed(int x, int y, int id) {
    // Only text that overflows can be dragged, and only from inside the panel. A later touch there
    // takes the drag over from the earlier one.
    if (m_textHeight > m_visibleHeight && m_backing.isPointWithin(x, y)) {
        m_draggingId = id;
        m_lastDragY = y;
        // Drops any overshoot left in the target, so a new drag moves the text at once.
        m_scrollTarget = m_scroll;
    }
    m_close->pointerPressed(x, y);
}

void ScrollingText::pointerDragged(int x0, int y0, int x, int y, int id) {
    if (id == m_draggingId && m_draggingId != -1) {
        // Moving the finger up by 15 px scrolls forward by 15, so the text follows the finger.
        moveScroller(m_lastDragY - y);
        m_lastDragY = y;
    }
    m_close->pointerDragged(x0, y0, x, y);
}

int ScrollingText::pointerReleased(int x0, int y0, int x1, int y1, int id) {
    // Ending the drag leaves the velocity alone, and update carries the text on from there.
    if (id == m_draggingId)
        m_draggingId = -1;
    return m_close->pointerReleased(x0, y0, x1, y1, m_screen) ? 1 : 0;
}

void ScrollingText::update(int dt) {
    // The elapsed time is a divisor below, so a zero step must not get through.
    if (dt <= 0)
        return;
    float const s = static_cast<float>(dt) * 0.001f;
    float const measured = static_cast<float>(m_scroll - m_lastScroll) / s;
    if (m_draggingId != -1) {
        // Speed is smoothed in pixels per second while the finger holds the text: 8 px in 16 ms
        // measures 500, so from rest the velocity becomes 375, then 468.75 if the next frame is
        // the same.
        m_velocity = 0.25f * m_velocity + 0.75f * measured;
    } else {
        // After release the velocity is eased towards the measured speed by 5 * s of the
        // difference. Moves made here are taken into m_lastScroll below, so a glide with no drag
        // measures 0 and decays: at 16 ms, 500 becomes 460, then 423.2.
        float const e = measured - m_velocity;
        float c = e - 5.0f * s * e;
        // A step longer than 200 ms would overshoot and flip the sign, so the difference is cut to
        // zero and the velocity lands on the measured one.
        if ((c < 0.0f) != (e < 0.0f))
            c = 0.0f;
        m_velocity = measured - c;
        // The cast drops fractions of a pixel, so the glide ends once velocity times s falls below
        // 1.
        moveScroller(static_cast<int>(m_velocity * s));
    }
    // Has to follow the glide's move; otherwise that move would be measured next frame as if a
    // finger had made it.
    m_lastScroll = m_scroll;
}

void ScrollingText::render2D(midp::Graphics* g) {
    int const left = m_backing.getLeft();
    int const top = m_backing.getTop();
    drawText(g, m_subtitle, fonts::SUBTITLE, left + 6, m_subtitleY, ANCHOR_BASELINE_LEFT);
    drawText(g, m_title, fonts::TITLE, left + 6, m_titleY, ANCHOR_LEFT_TOP);
    // Lines scrolled past the band are cut off 12 px inside the panel. The clip is widened to the
    // whole screen area again afterwards, or the close button's label would be cut too.
    g->setClip(0, top + 12, m_width, m_backing.getHeight() - 24);
    m_text.draw(g, left + 10, top + 12 - m_scroll, ANCHOR_LEFT_TOP);
    g->setClip(0, 0, m_width, m_height);
    m_close->render2D(g);
}

void ScrollingText::render3D(m3g::Graphics3D* g) {
    m_backing.render3D(g);
    m_close->render3D(g);
    // The thumb's offset is the scrolled share of the text. At the end of 876 px of text, 438 /
    // 876 * 438 = 219, and with a 219 px thumb its lower edge meets the end of the 438 px track.
    // The check keeps an empty text from dividing by zero.
    if (m_textHeight > 0) {
        m_thumb.setTop(
            m_track.getTop() +
            static_cast<int>(static_cast<float>(m_scroll) / static_cast<float>(m_textHeight) *
                             static_cast<float>(m_track.getHeight())));
    }
    m_track.render3D(g);
    m_thumb.render3D(g);
}

// --- Sound slider ---

SoundSlider::SoundSlider(int labelId, float maximum) : m_maximum(maximum), m_labelId(labelId) {
    TextManager* t = text();
    m_labelWidth = t ? t->getStringWidth(labelId, fonts::LABEL) : 0;
    QuadManager* q = quadManager();
    // The taller of label line and knob, so rows spaced by this height do not overlap.
    m_height = std::max(t ? t->getLineHeight(fonts::LABEL) : 0,
                        q ? q->getMeshHeight(quadmeshes::SLIDER_KNOB) : 0);
}

void SoundSlider::setCoordinates(int labelX, int startBase, int endBase) {
    QuadManager* q = quadManager();
    m_labelX = labelX;
    // Each end of the bar leaves room for an icon and a 40 px gap: bases 200 and 700 with 30 px
    // icons give a bar from 270 to 630.
    m_barStart = startBase + (q ? q->getMeshWidth(quadmeshes::SOUND_OFF_ICON) : 0) + 40;
    m_barEnd = endBase - 40 - (q ? q->getMeshWidth(quadmeshes::SOUND_ON_ICON) : 0);
}

int SoundSlider::getKnobX() const {
    // Without a positive maximum the knob rests at the start and the division is avoided. On a bar
    // from 270 to 630, value 0.25 of 1 puts it at 360.
    if (m_maximum <= 0.0f)
        return m_barStart;
    return static_cast<int>(static_cast<float>(m_barStart) +
                            static_cast<float>(m_barEnd - m_barStart) * m_value / m_maximum);
}

bool SoundSlider::pointerPressed(int x, int y, int id) {
    QuadManager* q = quadManager();
    int const knobW = q ? q->getMeshWidth(quadmeshes::SLIDER_KNOB) : 0;
    int const knobH = q ? q->getMeshHeight(quadmeshes::SLIDER_KNOB) : 0;
    // The knob can be caught up to 5 px outside its edges, so a 40 px wide knob accepts 25 px
    // either side of its centre. Pressing elsewhere on the bar does nothing, and pressing the knob
    // does not yet change the value.
    if (std::abs(x - getKnobX()) <= (knobW >> 1) + 5 && std::abs(y - m_y) <= (knobH >> 1) + 5)
        m_touchId = id;
    return m_touchId == id;
}

bool SoundSlider::pointerDragged(int x, int y, int id) {
    (void)y;
    // Touches that did not catch this knob are refused here, which lets callers offer a drag to
    // several sliders. A bar without length is refused too, as its length is the divisor.
    if (id != m_touchId || m_touchId == -1 || m_barEnd <= m_barStart)
        return false;
    // The value comes from the finger's x alone, so it may wander vertically, and past either end
    // it stays at 0 or the maximum. On a bar from 270 to 630, x 450 gives half.
    float const v = std::clamp(
        static_cast<float>(x - m_barStart) / static_cast<float>(m_barEnd - m_barStart) * m_maximum,
        0.0f, m_maximum);
    // True is returned only for a real change, so callers do not set the volume or play a sound
    // for a drag that leaves it alone.
    if (v == m_value)
        return false;
    m_value = v;
    return true;
}

// True only for the touch that held the knob, which is how SoundSettings knows to give up its
// claim in the scene.
bool SoundSlider::pointerReleased(int id) {
    if (id != m_touchId || m_touchId == -1)
        return false;
    m_touchId = -1;
    return true;
}

void SoundSlider::render3D(m3g::Graphics3D* g, bool enabled) {
    QuadManager* q = quadManager();
    if (!q)
        return;
    // Set again on each draw so the bar follows m_y, which can change while the overlay is open;
    // the 4 px bar is centred on it.
    m_bar.setBounds(m_barStart, m_y - 2, m_barEnd - m_barStart, 4);
    m_bar.render3D(g);
    int const knob = enabled ? quadmeshes::SLIDER_KNOB : quadmeshes::SLIDER_KNOB_DISABLED;
    q->setGroupVisible(quadgroups::SLIDER, true);
    q->setMeshPosition(quadmeshes::SOUND_OFF_ICON, static_cast<float>(m_barStart - 40),
                       static_cast<float>(m_y), 20);
    q->setMeshPosition(quadmeshes::SOUND_ON_ICON, static_cast<float>(m_barEnd + 40),
                       static_cast<float>(m_y), 17);
    q->setMeshPosition(knob, static_cast<float>(getKnobX()), static_cast<float>(m_y),
                       ANCHOR_CENTRE);
    for (int mesh : {quadmeshes::SOUND_OFF_ICON, quadmeshes::SOUND_ON_ICON, knob})
        q->setMeshVisible(mesh, true);
    q->render(g, WIDGET_SCOPE);
    // Both knob pictures are hidden, not just the one drawn, so no mesh is left on for the next
    // slider to use the group.
    for (int mesh : {quadmeshes::SOUND_OFF_ICON, quadmeshes::SOUND_ON_ICON, quadmeshes::SLIDER_KNOB,
                     quadmeshes::SLIDER_KNOB_DISABLED})
        q->setMeshVisible(mesh, false);
    q->setGroupVisible(quadgroups::SLIDER, false);
}

void SoundSlider::render2D(midp::Graphics* g) {
    drawTextId(g, m_labelId, fonts::LABEL, m_labelX, m_y, ANCHOR_CENTRE_LEFT);
}

// --- Sound settings ---

SoundSettings::SoundSettings(SceneGame* scene, GameScreen* screen)
    : m_scene(scene),
      m_screen(screen),
      m_panel(StringConstants::MENU_SOUND, StringConstants::MENU_OPTIONS),
      m_buttons(StringConstants::BUTTON_BACK, screen, screen ? screen->getLocalWidth() : 0,
                screen ? screen->getLocalHeight() : 0),
      m_music(StringConstants::SOUND_MUSIC_VOLUME, 1.0f),
      m_effects(StringConstants::SOUND_EFFECTS_VOLUME, 1.0f) {
    int const W = screen ? screen->getLocalWidth() : 0;
    int const H = screen ? screen->getLocalHeight() : 0;
    // The longer label sets where both bars start, so they line up. On a 960 by 640 screen with
    // 180 px labels and 40 px rows, the panel is 720 by 230 at (120, 205), labels start at 140 and
    // the sliders' bases are 340 and 820.
    int const lw = std::max(m_music.getLabelWidth(), m_effects.getLabelWidth());
    int const h = std::max(m_music.getHeight(), m_effects.getHeight());
    int const P = (W >> 2) * 3;
    int const x0 = (W - P) >> 1;
    m_panel.setBounds(x0, (H - 2 * h - 150) >> 1, P, 2 * h + 150, false);
    for (SoundSlider* s : {&m_music, &m_effects})
        s->setCoordinates(x0 + 20, lw + x0 + 40, P + x0 - 20);
    if (SoundManager* sm = sounds()) {
        m_music.setValue(sm->getVolumeMusic());
        m_effects.setValue(sm->getVolumeSFX());
    }
    placeSliders();
}

int SoundSettings::playerIndex() const {
    GameObjectPlayer* p = m_screen ? m_screen->getPlayerObject() : nullptr;
    // A screen without a player claims sliders as player 0.
    return p ? p->getPlayerIndex() : 0;
}

// The scene holds the index of the player moving this slider, or -1 when it is free. The holder
// itself still passes; without a scene anyone does.
bool SoundSettings::canModifyMusicSlider() const {
    int const owner = m_scene ? m_scene->getSoundMusicModifying() : -1;
    return owner == -1 || owner == playerIndex();
}

bool SoundSettings::canModifyEffectSlider() const {
    int const owner = m_scene ? m_scene->getSoundEffectModifying() : -1;
    return owner == -1 || owner == playerIndex();
}

void SoundSettings::placeSliders() {
    int const mid = m_panel.getTop() + m_panel.getHeight() / 2;
    // When other audio is playing only the effects slider is used, centred in the panel. Otherwise
    // the rows are split about the middle: with 40 px rows they sit 45 px above and below it,
    // leaving 50 px between them.
    if (otherAudioPlaying()) {
        m_effects.setY(mid);
    } else {
        m_music.setY(mid - ((m_music.getHeight() + 50) >> 1));
        m_effects.setY(mid + ((m_effects.getHeight() + 50) >> 1));
    }
}

void SoundSettings::pointerPressed(int x, int y, int id) {
    // Other audio may have started or stopped since the last placement, and the knobs are
    // hit-tested at their current y.
    placeSliders();
    // The claim is checked before the slider sees the touch, because catching the knob is what
    // lets later drags change the volume.
    if (canModifyMusicSlider() && !otherAudioPlaying()) {
        if (m_music.pointerPressed(x, y, id) && m_scene)
            m_scene->setSoundMusicModifying(playerIndex());
    }
    if (canModifyEffectSlider()) {
        if (m_effects.pointerPressed(x, y, id) && m_scene)
            m_scene->setSoundEffectModifying(playerIndex());
    }
    m_buttons.pointerPressed(x, y);
}

void SoundSettings::pointerDragged(int x0, int y0, int x, int y, int id) {
    SoundManager* sm = sounds();
    // No claim is checked here: a slider answers only to the touch it caught in pointerPressed,
    // where the check was made.
    if (m_music.pointerDragged(x, y, id) && sm)
        sm->setVolumeMusic(m_music.getValue());
    if (m_effects.pointerDragged(x, y, id) && sm) {
        // The volume is set before the sound is played, so each change is heard at the new level.
        sm->setVolumeSFX(m_effects.getValue());
        sm->playEvent(soundevents::SELECT, 1.0f);
    }
    m_buttons.pointerDragged(x0, y0, x, y);
}

bool SoundSettings::pointerReleased(int x0, int y0, int x1, int y1, int id) {
    // The claim is cleared only if this overlay's own knob was held by this touch, so lifting
    // another finger does not free a slider that a player is still using.
    if (m_music.isPressed() && m_music.pointerReleased(id) && m_scene)
        m_scene->clearSoundMusicModifying();
    if (m_effects.isPressed() && m_effects.pointerReleased(id) && m_scene)
        m_scene->clearSoundEffectModifying();
    return m_buttons.pointerReleased(x0, y0, x1, y1) == 1;
}

void SoundSettings::render3D(m3g::Graphics3D* g) {
    SoundManager* sm = sounds();
    bool const music = canModifyMusicSlider();
    bool const effects = canModifyEffectSlider();
    // A slider held by the other player follows the sound manager's current volume and is drawn
    // with the disabled knob, so both screens show the same value.
    if (!music && sm)
        m_music.setValue(sm->getVolumeMusic());
    if (!effects && sm)
        m_effects.setValue(sm->getVolumeSFX());
    m_panel.render3D(g);
    m_buttons.render3D(g);
    // Placement comes before the sliders are drawn, so a change in other audio moves the rows in
    // the same frame.
    placeSliders();
    if (!otherAudioPlaying())
        m_music.render3D(g, music);
    m_effects.render3D(g, effects);
}

void SoundSettings::render2D(midp::Graphics* g) {
    m_panel.render2D(g);
    m_buttons.render2D(g);
    if (!otherAudioPlaying())
        m_music.render2D(g);
    m_effects.render2D(g);
}

// --- The overlays' shared touch side ---

void Confirmation::press(GameScreen&, GameScreenPointer const& p) {
    pointerPressed(p.pressX, p.pressY);
}

void Confirmation::drag(GameScreen&, GameScreenPointer const& p, int x, int y) {
    pointerDragged(p.pressX, p.pressY, x, y);
}

int Confirmation::release(GameScreen& screen, GameScreenPointer const& p) {
    // The end point is the pointer's last registered point, not the exact lift point. It equals
    // the press point until a swipe is registered, so a plain tap ends where it began and counts
    // as a click.
    return pointerReleased(p.pressX, p.pressY, p.referenceX, p.referenceY, &screen);
}

void EndOfLevelResults::press(GameScreen&, GameScreenPointer const& p) {
    pointerPressed(p.pressX, p.pressY);
}

void EndOfLevelResults::drag(GameScreen&, GameScreenPointer const& p, int x, int y) {
    pointerDragged(p.pressX, p.pressY, x, y);
}

int EndOfLevelResults::release(GameScreen&, GameScreenPointer const& p) {
    return pointerReleased(p.pressX, p.pressY, p.referenceX, p.referenceY);
}

void ScrollingText::press(GameScreen&, GameScreenPointer const& p) {
    // The touch id goes along because a drag belongs to one finger; the buttons, by contrast, work
    // from the points alone.
    pointerPressed(p.pressX, p.pressY, p.touchId);
}

void ScrollingText::drag(GameScreen&, GameScreenPointer const& p, int x, int y) {
    pointerDragged(p.pressX, p.pressY, x, y, p.touchId);
}

int ScrollingText::release(GameScreen&, GameScreenPointer const& p) {
    return pointerReleased(p.pressX, p.pressY, p.referenceX, p.referenceY, p.touchId);
}

void SoundSettings::press(GameScreen&, GameScreenPointer const& p) {
    pointerPressed(p.pressX, p.pressY, p.touchId);
}

void SoundSettings::drag(GameScreen&, GameScreenPointer const& p, int x, int y) {
    pointerDragged(p.pressX, p.pressY, x, y, p.touchId);
}

int SoundSettings::release(GameScreen&, GameScreenPointer const& p) {
    // The yes-or-no result becomes the overlay's number: 1 when the back button was clicked,
    // otherwise 0, even if a slider was just let go.
    return pointerReleased(p.pressX, p.pressY, p.referenceX, p.referenceY, p.touchId) ? 1 : 0;
}

}  // namespace GameUI
