/*
 * A carousel with one item per language drives the game's language: each update copies the
 * selected item's id to the text manager when the two differ. The arrows and drags just turn the
 * carousel and set no language themselves. An update that finds the window closed sets the
 * language again and passes the locale on to the tally manager.
 */
#include "UIWindows/LanguageWindow.h"

#include "UIWindows/Toolkit.h"
#include "generic/FontIds.h"
#include "qk_sdk/QKTallyManager.h"
#include "text/TextManager.h"

#include <algorithm>

namespace UI {

namespace {
constexpr int PANEL_X = 110;
constexpr int PANEL_Y = 290;
constexpr int PANEL_WIDTH = 804;
constexpr int PANEL_HEIGHT = 180;
constexpr int ARROW_INSET = 36;
constexpr int CAROUSEL_WIDTH = 330;
constexpr int CAROUSEL_HEIGHT = 80;
// Each language's own name is text 0 of its header pool.
constexpr int LANGUAGE_NAME = 0;
}  // namespace

LanguageItem::LanguageItem(int langId, midp::String* name) : m_langId(langId), m_name(name) {
    TextManager* text = textManager();
    // An item is one text line high, or has no height when there is no text manager.
    setDimensions(WIDTH, text ? text->getLineHeight(fonts::LIST_ITEM) : 0);
}

void LanguageItem::render(midp::Graphics* g, int top, int left) {
    TextManager* text = textManager();
    if (text && m_name)
        text->drawString(g, m_name.get(), fonts::LIST_ITEM, left + m_x + m_width / 2,
                         top + m_y + m_height / 2, ANCHOR_CENTRE);
}

LanguageWindow::LanguageWindow()
    : TitledWindow(StringConstants::MENU_LANGUAGE, StringConstants::MENU_OPTIONS) {
    m_panel.setPosition(PANEL_X, PANEL_Y);
    m_panel.setDimensions(PANEL_WIDTH, PANEL_HEIGHT);
    int const arrowY = PANEL_Y + (PANEL_HEIGHT - m_leftArrow.getHeight()) / 2;
    m_leftArrow.setPosition(PANEL_X + ARROW_INSET, arrowY);
    m_rightArrow.setPosition(PANEL_X + PANEL_WIDTH - ARROW_INSET - m_rightArrow.getWidth(), arrowY);
    m_languagePanel.setPosition((SCREEN_WIDTH - CAROUSEL_WIDTH) / 2,
                                PANEL_Y + (PANEL_HEIGHT - CAROUSEL_HEIGHT) / 2);
    m_languagePanel.setDimensions(CAROUSEL_WIDTH, CAROUSEL_HEIGHT);
    m_languagePanel.setLooped(true);
    m_languagePanel.setRenderExtra(2);
    TextManager* text = textManager();
    // Without a text manager the carousel stays empty and the selected language stays at -1.
    if (!text)
        return;
    m_selectedLanguage = text->getCurrentLanguage();
    int notchWidth = 0;
    for (int i = 0; i < text->getLanguageCount(); ++i) {
        auto* item = new LanguageItem(i, text->getLangString(LANGUAGE_NAME, i));
        notchWidth = std::max(notchWidth, item->getWidth());
        m_languagePanel.addItem(item);
    }
    // Notches are as wide as the widest item, and the start position is the centre of the current
    // one: with items 270 wide, language 2 opens at 135 + 2 * 270 = 675. A negative current
    // language opens on the first item.
    m_languagePanel.setNotchWidth(notchWidth);
    // The carousel opens on the current language.
    m_languagePanel.setSliderPosition(static_cast<float>(
        notchWidth / 2 + notchWidth * std::max(0, static_cast<int>(m_selectedLanguage))));
}

void LanguageWindow::update(int ms) {
    TitledWindow::update(ms);
    m_languagePanel.update(ms);
    // With nothing selected the cast gives null and the last language is kept.
    if (auto const* item = dynamic_cast<LanguageItem const*>(m_languagePanel.getSelectedItem()))
        m_selectedLanguage = item->getLangId();
    TextManager* text = textManager();
    if (!text)
        return;
    if (isClosed() || m_selectedLanguage != text->getCurrentLanguage()) {
        text->setCurrentLanguage(m_selectedLanguage);
        // The titles are set again after the language has changed, so that they are taken from the
        // new one.
        setTitles(StringConstants::MENU_LANGUAGE, StringConstants::MENU_OPTIONS);
    }
    if (isClosed()) {
        // Read after setCurrentLanguage above, so this is the locale of the final choice. The
        // tally manager gets it before its tickers are retried.
        midp::ReferenceCountedPointer<midp::String> const locale = text->getCurrentLocale();
        qk::QKTallyManager* tally = qk::QKTallyManager::getInstance();
        tally->logLanguageChange(locale.get());
        tally->setLanguage(locale.get());
        tally->retryTickers();
    }
}

void LanguageWindow::render(midp::Graphics* g, int top, int left) {
    TitledWindow::render(g, top, left);
    m_languagePanel.render(g, 0, 0);
    m_rightArrow.render(g, 0, 0);
    m_leftArrow.render(g, 0, 0);
}

bool LanguageWindow::pointerPressed(int x, int y, int pointerId) {
    TitledWindow::pointerPressed(x, y, pointerId);
    // The press is passed on wherever it lands, in the carousel's own coordinates.
    m_languagePanel.pointerPressed(m_languagePanel.toRelativeX(x), m_languagePanel.toRelativeY(y),
                                   pointerId);
    return true;
}

bool LanguageWindow::pointerDragged(int x, int y, int pointerId) {
    TitledWindow::pointerDragged(x, y, pointerId);
    m_languagePanel.dragWithin(x, y, pointerId);
    return true;
}

bool LanguageWindow::pointerReleased(int x, int y, int pointerId) {
    TitledWindow::pointerReleased(x, y, pointerId);
    // A release goes to one widget at most. An arrow just turns the carousel; the language follows
    // in a later update.
    if (m_languagePanel.contains(x, y)) {
        m_languagePanel.pointerReleased(m_languagePanel.toRelativeX(x),
                                        m_languagePanel.toRelativeY(y), pointerId);
    } else if (m_rightArrow.contains(x, y)) {
        m_languagePanel.next();
        m_rightArrow.pointerReleased(x, y, pointerId);
    } else if (m_leftArrow.contains(x, y)) {
        m_languagePanel.prev();
        m_leftArrow.pointerReleased(x, y, pointerId);
    }
    return true;
}

}  // namespace UI
