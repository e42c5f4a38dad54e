/*
 * Runs one ribbon through IDLE, OPENING, OPEN and CLOSING, turning touches into a chosen row and
 * feeding its state to the quads and text. Touches only set targets: the bar target, one queued
 * row and the chosen flag; update then moves the bar, sway, scrolls and roll animation on by the
 * frame time. refreshAnim copies the sway and scrolls to the shared quads, and render2D draws the
 * text over them. init must supply the quad ids before any of this addresses the right meshes.
 */
#include "game/MenuMainSubMenu.h"

#include "game/AppEngine.h"
#include "game/Menu.h"
#include "generic/Anchors.h"
#include "generic/FontIds.h"

namespace {

// Row i's band: from base y - 227 - 90 i to base y - 133 - 90 i, both ends included.
constexpr int BAND_TOP = 227;
// Bands are 94 high but rows stand 90 apart, so neighbours overlap: with base 800, row 0 takes 573
// to 667 and row 1 takes 483 to 577.
constexpr int BAND_BOTTOM = 133;
// The button flash of a chosen row plays this far below the band's top.
constexpr int FLASH_OFFSET = 47;

QuadManager* quads() {
    AppEngine* engine = AppEngine::getCanvas();
    return engine ? engine->getQuadManager() : nullptr;
}

}  // namespace

// The random first wait keeps ribbons side by side from swaying in step.
MenuMainSubMenu::MenuMainSubMenu() : m_swayFilter(SignalFilter::ONE_POLE_LOW_PASS, 3000, 0) {
    AppEngine* engine = AppEngine::getCanvas();
    m_swayTimer = engine ? engine->rand(1500) : 0;
    m_baseY = engine ? engine->getHeight() : 0;
}

// Leaves the animation state, bar and selection as they are, so it suits a freshly made ribbon.
void MenuMainSubMenu::init(int baseY, int ribbonGroup, int buttonMesh, int highlightGroup,
                           int animationPlayer) {
    m_baseY = baseY;
    m_ribbonGroup = ribbonGroup;
    m_buttonMesh = buttonMesh;
    m_highlightGroup = highlightGroup;
    m_animationPlayer = animationPlayer;
    m_chosen = false;
}

void MenuMainSubMenu::setScollingUVs(int t0, int t1, int t2, int t3) {
    QuadManager* q = quads();
    if (!q)
        return;
    int const ids[4] = {t0, t1, t2, t3};
    for (int i = 0; i < 4; ++i) {
        QuadTexture* texture = q->getTexture(ids[i]);
        m_textures[i] = texture ? texture->texture.get() : nullptr;
    }
    // Needs no null check, since quads() returns a manager only when the engine exists.
    AppEngine* engine = AppEngine::getCanvas();
    m_scrollA = engine->randPercentile();
    m_scrollB = engine->randPercentile();
    // Even slots follow scroll A and odd slots scroll B; both advance at the same rate, so the
    // random gap between them lasts.
    for (int i = 0; i < 4; ++i) {
        if (m_textures[i])
            m_textures[i]->setTranslation(0, i % 2 == 0 ? m_scrollA : m_scrollB, 0);
    }
}

void MenuMainSubMenu::stateTransition(AnimState state) {
    QuadManager* q = quads();
    // Recorded before the manager check, so the state still advances without quads.
    m_animState = state;
    if (!q)
        return;
    switch (state) {
        case IDLE:
            q->setAnimFrame(m_animationPlayer, 0);
            break;
        case OPENING:
            q->setAnimFrame(m_animationPlayer, 0);
            q->playAnim(m_animationPlayer, AnimPlayerQuad::FLAG_RESTART);
            setSwayTarget(0);
            m_chosen = false;
            break;
        case OPEN:
            q->setAnimFrame(m_animationPlayer, 1);
            break;
        case CLOSING:
            q->playAnimReverse(m_animationPlayer, AnimPlayerQuad::FLAG_RESTART);
            break;
    }
}

void MenuMainSubMenu::transitionToActive() {
    if (m_animState == IDLE)
        stateTransition(OPENING);
}

// Ignored while the ribbon is still OPENING; the caller has to ask again once it is OPEN.
void MenuMainSubMenu::transitionToIdle() {
    if (m_animState == OPEN)
        stateTransition(CLOSING);
}

// Jumps past OPENING, so it repeats that state's resets of sway and choice itself.
void MenuMainSubMenu::setOpen(int item) {
    if (QuadManager* q = quads())
        q->setAnimFrame(m_animationPlayer, 1);
    setSwayTarget(0);
    m_chosen = false;
    m_animState = OPEN;
    animateToSelection(item, true);
}

void MenuMainSubMenu::animateToSelection(int row, bool immediate) {
    if (immediate) {
        m_barMotion.stop();
        m_queuedRow = -1;
        setSelectedIndex(row);
        return;
    }
    // One slide runs at a time and only the latest other row waits: sliding to row 1 while the
    // finger crosses 2 and 3 queues 3, and returning to 1 empties the queue.
    if (!m_barMotion.isFinished()) {
        m_queuedRow = row == m_barTarget ? -1 : row;
        return;
    }
    if (row == m_barTarget)
        return;
    // Read before m_barTarget changes, as getSelectBarIndex depends on it. With base 800, going
    // from row 0 to row 2 slides from 620 to 440.
    float const from = static_cast<float>(m_baseY - getSelectBarIndex() * ROW_HEIGHT - BAR_OFFSET);
    float const to = static_cast<float>(m_baseY - row * ROW_HEIGHT - BAR_OFFSET);
    m_barMotion.start(from, to, BAR_MS, InterpolationTimed::EASE_OUT_CUBIC);
    m_barTarget = row;
}

// The lowest row wins in an overlap: with base 800, y 575 fits rows 0 and 1 and gives 0.
int MenuMainSubMenu::rowAt(int y) const {
    for (int i = 0; i < getLength(); ++i) {
        if (y >= m_baseY - BAND_TOP - ROW_HEIGHT * i && y <= m_baseY - BAND_BOTTOM - ROW_HEIGHT * i)
            return i;
    }
    return -1;
}

void MenuMainSubMenu::pointerOn(int /*x*/, int y) {
    // A ribbon without items acts as a button, chosen on touch in whatever state it is.
    if (getCapacity() == 0) {
        m_chosen = true;
        return;
    }
    if (m_animState != OPEN)
        return;
    int const row = rowAt(y);
    if (row != -1)
        animateToSelection(row, false);
}

void MenuMainSubMenu::pointerOff() {
    animateToSelection(getSelectedIndex(), false);
}

void MenuMainSubMenu::pointerReleased(int /*x*/, int y, GameScreen* screen) {
    if (m_animState == OPEN) {
        int const row = rowAt(y);
        // Only the row the bar rests on or is sliding to can be chosen, not a queued one.
        // isSelected still waits for the slide to end.
        if (row != -1 && row == m_barTarget) {
            setSelectedIndex(row);
            m_chosen = true;
            if (AppEngine* engine = AppEngine::getCanvas()) {
                int fx = engine->getQuadManager()->getMeshX(m_buttonMesh);
                // Lands on the row's centre: base 800, row 0 gives 800 - 227 + 47 = 620, the bar's
                // own y.
                int fy = m_baseY - BAND_TOP - ROW_HEIGHT * row + FLASH_OFFSET;
                Menu::toScreenCoordinates(screen, fx, fy);
                engine->getWindowStore()->getButtonEffect()->play(fx, fy);
            }
        }
    }
    // With no target, getSelectBarIndex falls back to the selected item.
    m_barTarget = -1;
}

void MenuMainSubMenu::setSwayTarget(float target) {
    m_swayTarget = target;
    m_swayFilter.setTargetValue(target);
}

void MenuMainSubMenu::update(int dt) {
    m_scrollA += static_cast<float>(dt) * SCROLL_PER_MS;
    m_scrollB += static_cast<float>(dt) * SCROLL_PER_MS;
    // Loops because a long frame can pass several whole turns: 12000 ms adds 2.4.
    while (m_scrollA >= 1)
        m_scrollA -= 1;
    while (m_scrollB >= 1)
        m_scrollB -= 1;
    m_swayFilter.update(dt);
    if (!m_barMotion.isFinished()) {
        m_barMotion.update(dt);
        if (m_barMotion.isFinished() && m_queuedRow != -1) {
            // Taken out of the queue first, so the row is started just once.
            int const row = m_queuedRow;
            m_queuedRow = -1;
            animateToSelection(row, false);
        }
    }
    switch (m_animState) {
        case IDLE:
            m_swayTimer -= dt;
            if (m_swayTimer <= 0) {
                m_swayTimer = SWAY_MS;
                // Flipped before use, so successive sways go to opposite sides, each at a fresh
                // random strength.
                m_swayDirection = -m_swayDirection;
                AppEngine* engine = AppEngine::getCanvas();
                float const r = engine ? engine->randPercentile() : 0;
                setSwayTarget(r * static_cast<float>(m_swayDirection) * SWAY_PIXELS);
            }
            break;
        case OPENING:
        case CLOSING:
            if (QuadManager* q = quads()) {
                q->updateAnim(m_animationPlayer, dt);
                if (!q->isAnimating(m_animationPlayer))
                    m_animState = m_animState == OPENING ? OPEN : IDLE;
            } else {
                // With no animation to wait for, the roll ends on the next update.
                m_animState = m_animState == OPENING ? OPEN : IDLE;
            }
            break;
        case OPEN:
            break;
    }
}

void MenuMainSubMenu::refreshAnim(QuadManager& quads) {
    float const sway = m_swayFilter.getFilteredValue();
    quads.setGroupPosition(m_ribbonGroup, sway, 0);
    // The highlight gets the same sway, or it would drift off its ribbon.
    quads.setGroupPosition(m_highlightGroup, sway, 0);
    for (int i = 0; i < 4; ++i) {
        if (m_textures[i])
            m_textures[i]->setTranslation(0, i % 2 == 0 ? m_scrollA : m_scrollB, 0);
    }
    if (AnimPlayerQuad* player = quads.getAnimPlayer(m_animationPlayer))
        player->refreshMeshes();
    // Stays hidden from the start of opening until closing has finished.
    quads.setMeshVisible(m_buttonMesh, m_animState == IDLE);
}

void MenuMainSubMenu::render2D(midp::Graphics* g, int itemWidth, int /*x*/, int height) {
    AppEngine* engine = AppEngine::getCanvas();
    if (!engine)
        return;
    if (m_animState == OPEN)
        renderActiveRibbonLabels(g, itemWidth, height);
    QuadManager* q = engine->getQuadManager();
    midp::String* title = getThisTitleAllCapsString();
    // Drawn in every state, even while the button mesh that positions it is hidden.
    if (title) {
        engine->getTextManager()->drawString(
            g, title, m_animState == OPEN ? fonts::RIBBON_TITLE_OPEN : fonts::BUTTON_LABEL,
            q->getMeshX(m_buttonMesh) - 3, q->getMeshY(m_buttonMesh) - 1,
            midp::Graphics::HCENTER | midp::Graphics::VCENTER);
    }
}

void MenuMainSubMenu::renderActiveRibbonLabels(midp::Graphics* g, int itemWidth, int height) {
    AppEngine* engine = AppEngine::getCanvas();
    if (!engine)
        return;
    int const x = engine->getQuadManager()->getMeshX(m_buttonMesh) - itemWidth / 2;
    // Follows the bar's target, so the label changes font as the slide starts, not when it
    // arrives.
    int const bar = getSelectBarIndex();
    TextManager* text = engine->getTextManager();
    for (int i = 0; i < getLength(); ++i) {
        int const font = i == bar ? fonts::LABEL : fonts::BUTTON_LABEL;
        // Measured from height rather than m_baseY; labels match the bar and touch bands only when
        // the two are equal.
        int const y = height - BAR_OFFSET - ROW_HEIGHT * i;
        if (isStringsWrapped()) {
            if (WrappedString const* wrapped = getMenuItemWrappedString(i))
                wrapped->drawWithFont(g, font, x, y, ANCHOR_CENTRE_LEFT);
        } else {
            text->drawString(g, getItem(i), font, x, y, ANCHOR_CENTRE_LEFT);
        }
    }
}
