/*
 * Tracks presses and releases on buttons and draws them by stretching quads that belong to a quad
 * manager. Touch handling only sets flags: a labelled button picks its font from the pressed flag
 * at the next render, and the activation stays set until reset is called. Drawing borrows a quad
 * group, which is shown, given bounds, rendered and hidden again, so one set of quads can serve
 * several buttons. Sizes are taken from the quads at construction, and a long label makes its
 * button wider.
 */
#include "UIWindows/Button.h"

#include "UIWindows/Toolkit.h"
#include "UIWindows/WindowStore.h"
#include "generic/FontIds.h"
#include "generic/QuadIds.h"
#include "support/QuadManager.h"
#include "text/TextManager.h"

#include <algorithm>

namespace UI {

namespace {

// A label leaves this much of the button free.
constexpr int LABEL_PADDING = 40;

// The quad's size as the file gives it.
void meshSize(QuadManager* quads, int mesh, int& width, int& height) {
    // Without a quad manager both sizes are 0, and an arrow button then has no area.
    width = quads ? quads->getMeshWidth(mesh) : 0;
    height = quads ? quads->getMeshHeight(mesh) : 0;
}

// Shows the stretched arrow quad of the button's state.
void renderArrow(QuadManager* quads, midp::Graphics* g, int mesh, int x, int y, int width,
                 int height) {
    if (!quads)
        return;
    quads->setGroupVisible(quadgroups::ARROWS, true);
    quads->setMeshVisible(mesh, true);
    quads->setMeshBounds(mesh, static_cast<float>(x), static_cast<float>(y),
                         static_cast<float>(width), static_cast<float>(height), ANCHOR_LEFT_TOP);
    quads->render(g, WIDGET_SCOPE);
    // The quad is hidden as well as its group, because the enabled and disabled arrows share that
    // group and would otherwise show together after a change of state.
    quads->setMeshVisible(mesh, false);
    quads->setGroupVisible(quadgroups::ARROWS, false);
}

}  // namespace

Button::Button(int stringId)
    : m_stringId(stringId), m_normalFont(fonts::BUTTON_LABEL), m_pressedFont(fonts::LABEL) {}

Button::Button() : m_stringId(NO_TEXT), m_normalFont(-1), m_pressedFont(-1) {}

bool Button::pointerPressed(int, int, int) {
    if (m_enabled)
        m_pressed = true;
    return true;
}

bool Button::pointerReleased(int, int, int) {
    // A release counts even without an earlier press, so the owner has to do its contains test
    // first. A disabled button changes nothing here.
    if (m_enabled) {
        if (WindowStore* store = windowStore())
            store->getButtonEffect()->play(m_x + m_width / 2, m_y + m_height / 2);
        m_activated = true;
        m_pressed = false;
    }
    return true;
}

MajorButton::MajorButton(int stringId) : Button(stringId) {
    int meshWidth = 0;
    int meshHeight = 0;
    meshSize(m_quadManager, quadmeshes::MAJOR_BUTTON, meshWidth, meshHeight);
    m_width = meshWidth;
    m_height = meshHeight;
    if (stringId == -1)
        return;
    fetchLabel();
    // Measured on the text as stored, not the upper-case label.
    TextManager* text = textManager();
    int const labelWidth = text ? text->getStringWidth(stringId, fonts::BUTTON_LABEL) : 0;
    // A label 200 wide needs 240: a quad 180 wide is stretched to 240, while one 300 wide keeps
    // its 300.
    m_width = std::max(meshWidth, labelWidth + LABEL_PADDING);
}

void MajorButton::fetchLabel() {
    TextManager* text = textManager();
    if (!text || m_stringId == -1)
        return;
    // Remembered so that render can tell when the label is out of date.
    m_language = text->getCurrentLanguage();
    midp::String* const stored = text->getString(m_stringId);
    m_label = stored ? stored->toUpperCase() : nullptr;
}

void MajorButton::render(midp::Graphics* g, int top, int left) {
    QuadManager* const quads = m_quadManager;
    int const x = left + m_x;
    int const y = top + m_y;
    int meshWidth = 0;
    int meshHeight = 0;
    meshSize(quads, quadmeshes::MAJOR_BUTTON, meshWidth, meshHeight);
    if (quads) {
        quads->setGroupVisible(quadgroups::MAJOR_BUTTON, true);
        quads->setMeshBounds(quadmeshes::MAJOR_BUTTON, static_cast<float>(x), static_cast<float>(y),
                             static_cast<float>(m_width), static_cast<float>(m_height),
                             ANCHOR_LEFT_TOP);
        quads->render(g, WIDGET_SCOPE);
    }
    // Labels follow a live change of language.
    TextManager* text = textManager();
    if (text && m_stringId != -1 && text->getCurrentLanguage() != m_language)
        fetchLabel();
    if (text && m_label) {
        text->drawString(g, m_label.get(), m_pressed ? m_pressedFont : m_normalFont,
                         x + m_width / 2 - 3, y + m_height / 2 - 1, ANCHOR_CENTRE);
    }
    if (quads) {
        quads->setGroupVisible(quadgroups::MAJOR_BUTTON, false);
        // Bounds belong to the quad, not to this button, so they go back to the quad's own size at
        // 0, 0 and don't carry over to its next user.
        quads->setMeshBounds(quadmeshes::MAJOR_BUTTON, 0, 0, static_cast<float>(meshWidth),
                             static_cast<float>(meshHeight), ANCHOR_LEFT_TOP);
    }
}

LeftArrowButton::LeftArrowButton() {
    meshSize(m_quadManager, quadmeshes::LEFT_ARROW, m_width, m_height);
}

void LeftArrowButton::render(midp::Graphics* g, int top, int left) {
    renderArrow(m_quadManager, g,
                m_enabled ? quadmeshes::LEFT_ARROW : quadmeshes::LEFT_ARROW_DISABLED, left + m_x,
                top + m_y, m_width, m_height);
}

RightArrowButton::RightArrowButton() {
    meshSize(m_quadManager, quadmeshes::RIGHT_ARROW, m_width, m_height);
}

void RightArrowButton::render(midp::Graphics* g, int top, int left) {
    renderArrow(m_quadManager, g,
                m_enabled ? quadmeshes::RIGHT_ARROW : quadmeshes::RIGHT_ARROW_DISABLED, left + m_x,
                top + m_y, m_width, m_height);
}

}  // namespace UI
