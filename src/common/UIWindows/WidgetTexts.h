// Text drawing the result, leaderboard and challenge windows share, through the store's text
// manager at the moment of use; without one nothing is drawn and sizes are 0.
#pragma once

#include "UIWindows/SceneLinks.h"
#include "UIWindows/Toolkit.h"
#include "microedition/JString.h"
#include "text/TextManager.h"

namespace UI::texts {

inline int lineHeight(int font) {
    TextManager* const text = textManager();
    return text ? text->getLineHeight(font) : 0;
}

inline int width(midp::String* s, int font) {
    TextManager* const text = textManager();
    return text && s ? text->getStringWidth(s, font) : 0;
}

inline void draw(midp::Graphics* g, midp::String* s, int font, int x, int y, int anchor) {
    TextManager* const text = textManager();
    if (text && s)
        text->drawString(g, s, font, x, y, anchor);
}

inline void draw(midp::Graphics* g, int id, int font, int x, int y, int anchor) {
    TextManager* const text = textManager();
    if (text)
        text->drawString(g, id, font, x, y, anchor);
}

// The upper case of a text, for the caller to hold.
inline midp::String* upper(int id) {
    TextManager* const text = textManager();
    midp::String* const s = text ? text->getString(id) : nullptr;
    return s ? s->toUpperCase() : new midp::String();
}

// The game scene as the windows reach it; null while none is playing.
inline GameSceneLink* gameScene() {
    ApplicationLink* const app = application();
    return app ? app->getGameSceneLink() : nullptr;
}

}  // namespace UI::texts
