// The engine's statistic lines (labels with counts, pairs and times) and the full-screen
// fade's running mark.
#include "game/AppEngine.h"

#include "microedition/JString.h"

namespace {
constexpr int TEXT_NONE = StringConstants::TEXT_NONE;
constexpr int TEXT_PAIR_SEPARATOR = StringConstants::SEPARATOR_PAIR;
constexpr int TEXT_LABEL_SEPARATOR = StringConstants::SEPARATOR_LABEL;
constexpr int TEXT_TIME_NONE = StringConstants::TIME_NONE;
}  // namespace

// Only raises the mark; the argument has no effect.
void AppEngine::startFadeIn(bool) {
    m_fading = true;
}

// Composes label, separator, space and value in the text manager's buffer, then draws it. With
// TEXT_NONE the value stands alone, and an unknown type draws just the label.
void AppEngine::drawStatString(midp::Graphics* g, int font, int labelId, int type, int value, int x,
                               int y, int anchor) {
    midp::StringBuffer* const buffer = m_textManager.clearStringBuffer();
    if (labelId != TEXT_NONE) {
        m_textManager.appendStringIdToBuffer(buffer, labelId);
        m_textManager.appendStringIdToBuffer(buffer, TEXT_LABEL_SEPARATOR);
        buffer->append(" ");
    }
    switch (type) {
        case STAT_INT:
            m_textManager.appendIntToBuffer(buffer, value);
            break;
        case STAT_PAIR:
            // A negative pair means no result and shows a dash on each side of the separator.
            if (value < 0) {
                buffer->append("-");
                m_textManager.appendStringIdToBuffer(buffer, TEXT_PAIR_SEPARATOR);
                buffer->append("-");
            } else {
                // Bits 16 to 23 hold the first number and bits 0 to 7 the second, so 0x00020005
                // shows 2 and 5.
                m_textManager.appendIntToBuffer(buffer, (value >> 16) & 0xFF);
                m_textManager.appendStringIdToBuffer(buffer, TEXT_PAIR_SEPARATOR);
                m_textManager.appendIntToBuffer(buffer, value & 0xFF);
            }
            break;
        case STAT_TIME_OR_NONE:
            if (value < 0) {
                m_textManager.appendStringIdToBuffer(buffer, TEXT_TIME_NONE);
                break;
            }
            // Only negative times are replaced by the text; zero and above are formatted as in
            // STAT_TIME.
            [[fallthrough]];
        case STAT_TIME:
            m_textManager.appendMillisTimeToBuffer(buffer, value, 2);
            break;
        default:
            break;
    }
    m_textManager.drawString(g, buffer, font, x, y, anchor);
}

void AppEngine::drawOfStatString(midp::Graphics* g, int font, int labelId, int a, int b, int x,
                                 int y, int anchor) {
    // Two counts travel in one int: 2 of 5 becomes 0x00020005. Each should lie within 0 to 255,
    // because drawStatString masks both to eight bits, and a negative one makes the pair show as
    // dashes.
    int const packed =
        static_cast<int>((static_cast<unsigned>(a) << 16) | static_cast<unsigned>(b));
    drawStatString(g, font, labelId, STAT_PAIR, packed, x, y, anchor);
}
