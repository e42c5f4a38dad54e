#include "game/ui/HudText.h"

#include "UIWindows/Toolkit.h"
#include "microedition/JString.h"
#include "text/StringConstants.h"
#include "text/TextManager.h"

namespace GameUI {

namespace {

// Race times show hundredths.
constexpr int TIME_DECIMALS = 2;

}  // namespace

void drawStatString(midp::Graphics* g, int font, int labelId, StatType type, int value, int x,
                    int y, int anchor) {
    TextManager* text = UI::textManager();
    if (!text || !g)
        return;
    midp::StringBuffer* sb = text->clearStringBuffer();
    if (!sb)
        return;
    if (labelId != StringConstants::TEXT_NONE) {
        text->appendStringIdToBuffer(sb, labelId);
        text->appendStringIdToBuffer(sb, StringConstants::SEPARATOR_LABEL);
        text->appendStringToBuffer(" ");
    }
    switch (type) {
        case STAT_INT:
            text->appendIntToBuffer(sb, value);
            break;
        case STAT_OF:
            if (value < 0) {
                text->appendStringToBuffer("-");
                text->appendStringIdToBuffer(sb, StringConstants::SEPARATOR_PAIR);
                text->appendStringToBuffer("-");
            } else {
                text->appendIntToBuffer(sb, (value >> 16) & 0xFF);
                text->appendStringIdToBuffer(sb, StringConstants::SEPARATOR_PAIR);
                text->appendIntToBuffer(sb, value & 0xFF);
            }
            break;
        case STAT_TIME:
            text->appendMillisTimeToBuffer(sb, value, TIME_DECIMALS);
            break;
        case STAT_TIME_OR_NONE:
            if (value < 0)
                text->appendStringIdToBuffer(sb, StringConstants::TIME_NONE);
            else
                text->appendMillisTimeToBuffer(sb, value, TIME_DECIMALS);
            break;
    }
    text->drawString(g, sb, font, x, y, anchor);
}

void drawOfStatString(midp::Graphics* g, int font, int labelId, int first, int second, int x, int y,
                      int anchor) {
    int const packed = first < 0 || second < 0 ? -1 : ((first & 0xFF) << 16) | (second & 0xFF);
    drawStatString(g, font, labelId, STAT_OF, packed, x, y, anchor);
}

}  // namespace GameUI
