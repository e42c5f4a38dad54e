/*
 * Runs the ribbon menus of the main menu and the pause menu: columns with a button each, which
 * open a list of rows or act at once. A create method lays out and fills the ribbons, update moves
 * them, and drawing goes 3D quads first, then text on top. A touch is mapped to a column by its x,
 * and a button fires only when press and release hit the same one. m_pressedRibbon carries that
 * between calls, while m_activeRibbon names the ribbon that later touches and selection queries
 * refer to. MenuMain adds the more-games button with its sliding banner, and MenuPause adds titles
 * and a layout for split screen.
 */
#include "game/Menu.h"

#include "game/AppEngine.h"
#include "game/SceneMenu.h"
#include "game/TallyManager.h"
#include "game/ui/GameScreen.h"
#include "generic/Anchors.h"
#include "generic/FontIds.h"
#include "generic/QuadIds.h"
#include "microedition/Runtime.h"
#include "microedition/iphone/RuntimeIPhone.h"
#include "microedition/m3g/Graphics3D.h"
#include "qk_sdk/QKTallyManager.h"
#include "qk_sdk/ads/ADManager.h"
#include "text/StringConstants.h"

#include <algorithm>

namespace {

using S = StringConstants;

// The selection bar: 95 pixels tall around its row's centre.
constexpr int BAR_HALF = 47;
// The centre line with BAR_HALF lines on either side: 47 + 1 + 47.
constexpr int BAR_HEIGHT = 95;
constexpr int MORE_GAMES_SCOPE = 512;
// The banner slides toward its target this fast, in pixels per ms.
constexpr float BANNER_SPEED = 0.22f;
// Negative because the offset is added to the image's y, so the banner moves up. The full way
// takes about 163 / 0.22 = 741 ms.
constexpr float BANNER_OPEN_TARGET = -163;
// The banner's tap area lies between these distances below the more-games button.
constexpr int BANNER_TOP = 30;
constexpr int BANNER_BOTTOM = 240;
constexpr int PAUSE_TITLE_X = 55;
constexpr int PAUSE_TITLE_Y = 43;

// The quad ids one ribbon needs, gathered so that layOut can serve full and split screen alike.
// firstTexture is the first of four consecutive textures.
struct RibbonLayout {
    int ribbonGroup;
    int buttonMesh;
    int highlightGroup;
    int animationPlayer;
    int firstTexture;
};

// Ribbon i of the full-screen menus, and of the split-screen pause menu of either player.
RibbonLayout fullRibbon(int i) {
    // The ids of neighbouring ribbons follow each other, with textures in blocks of four: ribbon 2
    // uses RIBBON + 8 to RIBBON + 11.
    return {quadgroups::RIBBON + i, quadmeshes::RIBBON_BUTTON + i, quadgroups::RIBBON_HIGHLIGHT + i,
            quadanims::RIBBON + i, quadtextures::RIBBON + 4 * i};
}

RibbonLayout splitRibbon(int i, bool firstPlayer) {
    // Both players share the groups, meshes and textures. Only the animation player differs, so
    // each player's ribbon can move by itself.
    return {quadgroups::SPLIT_RIBBON + i, quadmeshes::SPLIT_RIBBON_BUTTON + i,
            quadgroups::SPLIT_RIBBON_HIGHLIGHT + i,
            (firstPlayer ? quadanims::SPLIT_RIBBON : quadanims::SPLIT_RIBBON_SECOND) + i,
            quadtextures::RIBBON + 4 * i};
}

void layOut(MenuMainSubMenu& ribbon, int baseY, RibbonLayout const& l) {
    ribbon.init(baseY, l.ribbonGroup, l.buttonMesh, l.highlightGroup, l.animationPlayer);
    ribbon.setScollingUVs(l.firstTexture, l.firstTexture + 1, l.firstTexture + 2,
                          l.firstTexture + 3);
}

void fill(MenuMainSubMenu& ribbon, int capacity, int title, std::initializer_list<int> items) {
    // The capacity is set before any row is appended. A capacity of 0 with no items makes a plain
    // button, which activateSubMenu treats differently from a ribbon with rows.
    ribbon.create(capacity, title);
    for (int item : items)
        ribbon.append(item);
}

int columnOf(int x, int width) {
    int const columnWidth = width / Menu::RIBBON_COUNT;
    // A width smaller than the number of ribbons gives a column width of 0, which must not reach
    // the division.
    if (columnWidth <= 0)
        return 0;
    // With columns 120 pixels wide, x = 250 gives column 2. Clamping keeps touches outside the
    // area, or in the remainder at the right edge, on a valid index, so callers can use the result
    // unchecked.
    return std::clamp(x / columnWidth, 0, Menu::RIBBON_COUNT - 1);
}

}  // namespace

void Menu::toScreenCoordinates(GameScreen* screen, int& x, int& y) {
    if (!screen)
        return;
    // Without a screen the coordinates are left as they are. Otherwise the results go through
    // locals, so x and y stay intact as inputs during the call.
    int gx = 0;
    int gy = 0;
    screen->calcGlobalCoordinates(x, y, gx, gy);
    x = gx;
    y = gy;
}

void Menu::makeRibbons() {
    // Starts over with fresh ribbons and no pressed or active one. It has to run before layOut and
    // fill, whose work it would discard.
    for (MenuMainSubMenu& ribbon : m_ribbons)
        ribbon = MenuMainSubMenu();
    m_pressedRibbon = -1;
    m_activeRibbon = -1;
}

void Menu::reset() {
    m_activeRibbon = -1;
    for (MenuMainSubMenu& ribbon : m_ribbons)
        ribbon.stateTransition(MenuMainSubMenu::IDLE);
}

void Menu::setSubMenuOpen(int ribbon, int item) {
    if (ribbon < 0 || ribbon >= RIBBON_COUNT)
        return;
    // Opens the ribbon directly at a given item. Unlike activateSubMenu it closes no other ribbon
    // and leaves the ad banner alone.
    m_activeRibbon = ribbon;
    m_ribbons[static_cast<size_t>(ribbon)].setOpen(item);
}

MenuMainSubMenu* Menu::getSubMenu(int i) {
    // Null for an index outside the range. getSelectedSubMenu relies on this when m_activeRibbon
    // is -1.
    return i >= 0 && i < RIBBON_COUNT ? &m_ribbons[static_cast<size_t>(i)] : nullptr;
}

MenuMainSubMenu* Menu::getSelectedSubMenu() {
    return getSubMenu(m_activeRibbon);
}

bool Menu::isItemSelected() const {
    return m_activeRibbon >= 0 && m_activeRibbon < RIBBON_COUNT &&
           m_ribbons[static_cast<size_t>(m_activeRibbon)].isSelected();
}

bool Menu::isAnySubMenuAnimating() const {
    return std::any_of(m_ribbons.begin(), m_ribbons.end(),
                       [](MenuMainSubMenu const& r) { return r.isAnimating(); });
}

void Menu::update(int dt) {
    for (MenuMainSubMenu& ribbon : m_ribbons)
        ribbon.update(dt);
}

void Menu::wrapStrings(bool capitals) {
    for (MenuMainSubMenu& ribbon : m_ribbons)
        ribbon.wrapStrings(fonts::LABEL, m_itemWidth, capitals);
}

bool Menu::hitButton(int column, int x, int y) const {
    AppEngine* engine = AppEngine::getCanvas();
    if (!engine)
        return false;
    QuadManager* quads = engine->getQuadManager();
    int const mesh = m_ribbons[static_cast<size_t>(column)].getButtonMesh();
    // The button is tested as if visible whatever its present state, and that state is put back so
    // a hit test changes nothing on screen. column is not checked here and has to come from
    // columnOf.
    bool const visible = quads->getMeshVisible(mesh);
    quads->setMeshVisible(mesh, true);
    bool const hit = quads->isPointWithinMesh(mesh, x, y);
    quads->setMeshVisible(mesh, visible);
    return hit;
}

void Menu::pointerPressed(int x, int y, int width) {
    int const column = columnOf(x, width);
    // A press only remembers the button; opening waits for the release. A press in the active
    // ribbon's column also moves that ribbon's pointer to the touched row.
    if (hitButton(column, x, y))
        m_pressedRibbon = column;
    if (column == m_activeRibbon)
        m_ribbons[static_cast<size_t>(column)].pointerOn(0, y);
}

void Menu::pointerDragged(int x, int y, int width) {
    int const column = columnOf(x, width);
    if (column == m_activeRibbon) {
        m_ribbons[static_cast<size_t>(column)].pointerOn(0, y);
        return;
    }
    // The finger has left the active column, so both the ribbon under it and the active one drop
    // their pointer.
    m_ribbons[static_cast<size_t>(column)].pointerOff();
    if (MenuMainSubMenu* active = getSelectedSubMenu())
        active->pointerOff();
}

bool Menu::pointerReleased(int x, int y, int width, GameScreen* screen) {
    // Releases are ignored while a ribbon moves, so no second ribbon can be started halfway
    // through an animation.
    if (isAnySubMenuAnimating())
        return false;
    int const column = columnOf(x, width);
    // Pressing on column 1 and releasing on the button of column 2 opens nothing. A release away
    // from the buttons goes to the active ribbon as a row choice, and the result stays false
    // because no button fired.
    if (!hitButton(column, x, y) || column != m_pressedRibbon) {
        if (column == m_activeRibbon)
            m_ribbons[static_cast<size_t>(column)].pointerReleased(0, y, screen);
        m_pressedRibbon = -1;
        return false;
    }
    m_pressedRibbon = -1;
    activateSubMenu(column, screen, -1);
    if (AppEngine* engine = AppEngine::getCanvas()) {
        QuadManager* quads = engine->getQuadManager();
        int const mesh = m_ribbons[static_cast<size_t>(column)].getButtonMesh();
        int fx = quads->getMeshX(mesh);
        int fy = quads->getMeshY(mesh);
        // The mesh position is local to the screen in a split layout, while the effect is played
        // in whole-screen coordinates.
        toScreenCoordinates(screen, fx, fy);
        engine->getWindowStore()->getButtonEffect()->play(fx, fy);
    }
    return true;
}

// Opens one ribbon and sends the others to idle, so at most one is told to open. A ribbon of -1
// matches no column and closes them all. A null screen marks the main menu, where the ad banner
// and the corvid may come back.
void Menu::activateSubMenu(int ribbon, GameScreen* screen, int item) {
    m_activeRibbon = ribbon;
    bool opening = false;
    ADManager* ads = ADManager::GetInstance();
    for (int i = 0; i < RIBBON_COUNT; ++i) {
        MenuMainSubMenu& r = m_ribbons[static_cast<size_t>(i)];
        // Only a ribbon with rows that is at rest and closed opens. An open one falls into the
        // other branch, so the same button opens and closes it.
        if (i == ribbon && r.getLength() > 0 && !r.isActive() && !r.isAnimating()) {
            r.transitionToActive();
            ads->HideADBanner();
            opening = true;
        } else {
            // Read before transitionToIdle, which changes the state being asked about.
            bool const wasOpen = r.isActive();
            r.transitionToIdle();
            // Touching an open ribbon's button closes it and brings the banner back.
            if (i == ribbon && wasOpen && !screen)
                ads->ShowADBanner();
        }
    }
    if (MenuMainSubMenu* active = getSelectedSubMenu()) {
        // A plain button such as Resume has no rows to open, so its pointer is put on it at once.
        // Otherwise item preselects a row, and -1 leaves the selection alone.
        if (active->getCapacity() == 0)
            active->pointerOn(0, 0);
        else if (item >= 0)
            active->setSelectedItem(item);
    }
    qk::QKTallyManager* corvid = qk::QKTallyManager::getInstance();
    // The flag remembers that this menu hid the corvid, so it is shown again once, on the next
    // activation that does not open the hiding ribbon. Closing that same ribbon counts, because
    // opening is then false.
    if (ribbon == LOGO_HIDING_RIBBON && opening) {
        corvid->hideCorvid();
        m_corvidHidden = true;
    } else if (m_corvidHidden && !screen) {
        corvid->showCorvid(qk::QKTallyManager::CORVID_MAIN_MENU);
        m_corvidHidden = false;
    }
}

void Menu::render3D(midp::Graphics* g, m3g::Graphics3D* g3d, int width, int height) {
    AppEngine* engine = AppEngine::getCanvas();
    if (!engine || !g3d)
        return;
    QuadManager& quads = *engine->getQuadManager();
    // All ribbons are brought up to date before the shared render call, since that one call draws
    // them together.
    for (MenuMainSubMenu& ribbon : m_ribbons)
        ribbon.refreshAnim(quads);
    quads.render(g3d, RIBBON_SCOPE);
    for (MenuMainSubMenu& ribbon : m_ribbons) {
        if (!ribbon.isActive())
            continue;
        // A moving bar uses its animated position. At rest the position comes from the row index,
        // counted upward from the bottom of the screen.
        int const barY = ribbon.isBarMoving()
                             ? static_cast<int>(ribbon.getBarY())
                             : height - ribbon.getSelectBarIndex() * MenuMainSubMenu::ROW_HEIGHT -
                                   MenuMainSubMenu::BAR_OFFSET;
        g->setClip(0, barY - BAR_HALF, width, BAR_HEIGHT);
        // Visible only for its own pass, so one ribbon's highlight cannot show up in the stripe of
        // another.
        quads.setGroupVisible(ribbon.getHighlightGroup(), true);
        quads.render(g3d, HIGHLIGHT_SCOPE);
        quads.setGroupVisible(ribbon.getHighlightGroup(), false);
        g->setClip(0, 0, width, height);
    }
}

void Menu::render2D(midp::Graphics* g, int /*width*/, int height) {
    for (MenuMainSubMenu& ribbon : m_ribbons)
        ribbon.render2D(g, m_itemWidth, 0, height);
}

// ---------------------------------------------------------------------------------------------
// The main menu

void MenuMain::create() {
    AppEngine* engine = AppEngine::getCanvas();
    if (!engine)
        return;
    m_itemWidth = 160;
    makeRibbons();
    int const baseY = engine->getHeight();
    for (int i = 0; i < RIBBON_COUNT; ++i)
        layOut(m_ribbons[static_cast<size_t>(i)], baseY, fullRibbon(i));
    MenuMainSubMenu& options = m_ribbons[OPTIONS_RIBBON];
    fill(options, 3, S::MENU_OPTIONS, {S::MENU_GAME_OPTIONS, S::MENU_SOUND});
    // The language row is offered only when there is a choice. The capacity of 3 above already
    // leaves room for it.
    if (engine->getTextManager()->getLanguageCount() >= 2)
        options.append(S::MENU_LANGUAGE);
    fill(m_ribbons[EXTRAS_RIBBON], 4, S::MENU_EXTRAS,
         {S::MENU_ACHIEVEMENTS, S::MENU_UNLOCKABLES, S::MENU_LEADERBOARDS});
    fill(m_ribbons[INFO_RIBBON], 2, S::MENU_INFO, {S::MENU_HELP, S::MENU_ABOUT});
    // The pause menu hides this button in makeTitles, so it has to be switched on again here.
    engine->getQuadManager()->setMeshVisible(quadmeshes::MORE_GAMES, true);
}

void MenuMain::update(int dt) {
    Menu::update(dt);
    // The delay runs out before any movement starts, and the frame that uses it up does not move
    // the banner yet.
    if (m_bannerDelay > 0) {
        m_bannerDelay -= dt;
        return;
    }
    float const gap = m_bannerTarget - m_bannerOffset;
    if (std::abs(gap) > 0.01f) {
        float const step = BANNER_SPEED * static_cast<float>(dt);
        // min and max keep a long frame from overshooting: from -162 a step of 3.52 would reach
        // -165.52, and max stops it at -163.
        m_bannerOffset = gap > 0 ? std::min(m_bannerOffset + step, m_bannerTarget)
                                 : std::max(m_bannerOffset - step, m_bannerTarget);
    }
}

void MenuMain::activateSubMenu(int ribbon, int item) {
    Menu::activateSubMenu(ribbon, nullptr, item);
    // Only the target is set here and update slides the offset there. Changing from one ribbon to
    // another leaves a banner already on its way alone.
    if (ribbon >= 0 && m_bannerTarget == 0)
        m_bannerTarget = BANNER_OPEN_TARGET;
    else if (ribbon < 0)
        m_bannerTarget = 0;
}

void MenuMain::render(midp::Graphics* g) {
    AppEngine* engine = AppEngine::getCanvas();
    if (!engine || !g)
        return;
    int const width = engine->getWidth();
    int const height = engine->getHeight();
    m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
    // The 3D drawing is bracketed by bind and release, and the plain 2D calls on the same graphics
    // object follow only after the release.
    g3d->bindTarget(g);
    render3D(g, g3d, width, height);
    g3d->releaseTarget();
    QuadManager* quads = engine->getQuadManager();
    int const mx = quads->getMeshX(quadmeshes::MORE_GAMES);
    int const my = quads->getMeshY(quadmeshes::MORE_GAMES);
    int const mw = quads->getMeshWidth(quadmeshes::MORE_GAMES);
    if (m_bannerImage) {
        // The clip begins at the button's y, so the part of the banner that has slid above it is
        // cut off. The button is drawn afterwards and covers the edge where the image disappears.
        g->setClip(mx - mw / 2, my, mw, height);
        g->drawImage(m_bannerImage, mx - mw / 2, my + BANNER_TOP + static_cast<int>(m_bannerOffset),
                     ANCHOR_LEFT_TOP);
        g->setClip(0, 0, width, height);
    } else {
        // Asked for again on each frame until the SDK has an image, which is then drawn from the
        // next frame on.
        m_bannerImage = qk::QKTallyManager::getInstance()->getBannerImage();
    }
    quads->render(g, MORE_GAMES_SCOPE);
    render2D(g, width, height);
    engine->getTextManager()->drawString(g, S::MENU_BANNER_CAPTION, fonts::BUTTON_LABEL, mx, my - 5,
                                         ANCHOR_CENTRE);
}

bool MenuMain::pointerReleased(int x, int y, int width, GameScreen* screen) {
    // The ribbons get the release first. Whether something is animating is asked afterwards, so a
    // ribbon set moving by this very touch also blocks the more-games button and the banner.
    bool const activated = Menu::pointerReleased(x, y, width, screen);
    AppEngine* engine = AppEngine::getCanvas();
    if (!engine)
        return activated;
    QuadManager* quads = engine->getQuadManager();
    bool const animating = isAnySubMenuAnimating();
    if (quads->isPointWithinMesh(quadmeshes::MORE_GAMES, x, y) && !animating) {
        TallyManager::getInstance()->trackViewMoreGames();
        if (SceneMenu* scene = engine->getSceneMenu())
            scene->stateTransition(SceneMenu::MORE_GAMES);
        return false;
    }
    // Only a banner at its rest position takes taps, not one that is sliding or tucked away.
    if (m_bannerOffset != 0 || animating)
        return activated;
    int const cx = quads->getMeshX(quadmeshes::MORE_GAMES);
    int const cy = quads->getMeshY(quadmeshes::MORE_GAMES);
    int const w = quads->getMeshWidth(quadmeshes::MORE_GAMES);
    int const bottom = cy + quads->getMeshHeight(quadmeshes::MORE_GAMES) / 2;
    // For a button centred at y = 200 and 60 high, bottom is 230 and the banner takes taps
    // strictly between 260 and 470, within the button's width.
    if (y > bottom + BANNER_TOP && y < bottom + BANNER_BOTTOM && x > cx - w / 2 && x < cx + w / 2) {
        qk::QKTallyManager* sdk = qk::QKTallyManager::getInstance();
        midp::ReferenceCountedPointer<midp::String> const url(sdk->getBannerURL());
        if (url) {
            sdk->logEvent(qk::QKTallyManager::EVENT_BANNER_TAPPED);
            // On a runtime of another type the cast gives null, and the tap is logged without
            // opening a browser.
            if (auto* runtime = dynamic_cast<midp::RuntimeIPhone*>(midp::Runtime::getRuntime()))
                runtime->launchBrowser(url);
        }
    }
    return activated;
}

// ---------------------------------------------------------------------------------------------
// The pause menu

void MenuPause::makeTitles() {
    // Used without a null check: both create methods return early when there is no engine.
    AppEngine* engine = AppEngine::getCanvas();
    TextManager* text = engine->getTextManager();
    // Cleared first so that an earlier level's name does not stay when there is no current level
    // or its name has no text.
    m_title0 = nullptr;
    if (LevelData* levels = AppEngine::getLevelData()) {
        if (Level* level = levels->getCurrentLevelObject()) {
            midp::ReferenceCountedPointer<midp::String> const name(
                text->getString(level->getName()));
            if (name)
                m_title0 = name->toUpperCase();
        }
    }
    midp::ReferenceCountedPointer<midp::String> const pause(text->getString(S::PAUSE_TITLE));
    m_title1 = pause ? pause->toUpperCase() : nullptr;
    engine->getQuadManager()->setMeshVisible(quadmeshes::MORE_GAMES, false);
}

void MenuPause::press(GameScreen& screen, GameScreenPointer const& p) {
    // The width is that of the menu's own screen, so in split screen the columns divide one
    // player's part and not the whole display.
    pointerPressed(p.pressX, p.pressY, screen.getLocalWidth());
}

void MenuPause::drag(GameScreen& screen, GameScreenPointer const&, int x, int y) {
    pointerDragged(x, y, screen.getLocalWidth());
}

int MenuPause::release(GameScreen& screen, GameScreenPointer const& p) {
    // The result is 1 only when a ribbon button fired; choosing a row in an open ribbon gives 0.
    return pointerReleased(p.referenceX, p.referenceY, screen.getLocalWidth(), &screen) ? 1 : 0;
}

void MenuPause::createSingle() {
    AppEngine* engine = AppEngine::getCanvas();
    if (!engine)
        return;
    m_itemWidth = 160;
    m_quadGroup = quadgroups::MENU_RIBBONS;
    makeRibbons();
    int const baseY = engine->getHeight();
    int const buttons[3] = {S::PAUSE_RESUME, S::PAUSE_RESTART, S::PAUSE_QUIT};
    for (int i = 0; i < 3; ++i) {
        layOut(m_ribbons[static_cast<size_t>(i)], baseY, fullRibbon(i));
        // Capacity 0 makes these three plain buttons that act when touched. The fourth ribbon
        // below is the one that opens a list.
        fill(m_ribbons[static_cast<size_t>(i)], 0, buttons[i], {});
    }
    layOut(m_ribbons[3], baseY, fullRibbon(3));
    fill(m_ribbons[3], 4, S::MENU_OPTIONS, {S::MENU_SOUND, S::MENU_GAME_OPTIONS, S::MENU_HELP});
    makeTitles();
}

void MenuPause::createSplit(bool firstPlayer, int height) {
    if (!AppEngine::getCanvas())
        return;
    m_itemWidth = 120;
    m_quadGroup = quadgroups::SPLIT_PAUSE_MENU;
    makeRibbons();
    int const buttons[3] = {S::PAUSE_RESUME, S::PAUSE_RESTART, S::PAUSE_QUIT};
    for (int i = 0; i < RIBBON_COUNT; ++i) {
        // Every ribbon is laid out in this loop, but only the first three become plain buttons.
        // The base line is the height passed in, not the engine's.
        layOut(m_ribbons[static_cast<size_t>(i)], height, splitRibbon(i, firstPlayer));
        if (i < 3)
            fill(m_ribbons[static_cast<size_t>(i)], 0, buttons[i], {});
    }
    fill(m_ribbons[3], 4, S::MENU_OPTIONS, {S::MENU_SOUND, S::MENU_HELP});
    makeTitles();
}

void MenuPause::render3D(midp::Graphics* g, m3g::Graphics3D* g3d, int width, int height) {
    AppEngine* engine = AppEngine::getCanvas();
    if (!engine)
        return;
    // The menu's quad group is shown only around its own drawing and hidden again, so it does not
    // appear in later passes.
    engine->getQuadManager()->setGroupVisible(m_quadGroup, true);
    Menu::render3D(g, g3d, width, height);
    engine->getQuadManager()->setGroupVisible(m_quadGroup, false);
}

void MenuPause::render2D(midp::Graphics* g, int width, int height) {
    Menu::render2D(g, width, height);
    AppEngine* engine = AppEngine::getCanvas();
    if (!engine)
        return;
    TextManager* text = engine->getTextManager();
    if (m_title0)
        text->drawString(g, m_title0, fonts::SUBTITLE, PAUSE_TITLE_X, PAUSE_TITLE_Y,
                         ANCHOR_LEFT_TOP);
    // Placed one spacing line below the level name's position, even when there is no level name: a
    // line height of 30 puts it at y = 73.
    if (m_title1)
        text->drawString(g, m_title1, fonts::TITLE, PAUSE_TITLE_X,
                         PAUSE_TITLE_Y + text->getLineHeight(fonts::PAUSE_SPACING),
                         ANCHOR_LEFT_TOP);
}
