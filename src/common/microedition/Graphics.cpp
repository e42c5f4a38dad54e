/*
 * Keeps the colour, translation and font shared by the back ends.
 */
#include "microedition/Graphics.h"

namespace midp {

Graphics::Graphics() { setFont(nullptr); }

Graphics::~Graphics() { DECREF(m_font); }

Class* Graphics::getClass() const { return new GraphicsClass(); }

int Graphics::getColor() const {
    // Packed as 0xAARRGGBB; after setColor(0x123456) this gives 0xFF123456, since that path forces
    // alpha to 255.
    return static_cast<int>((static_cast<uint32_t>(m_alpha) << 24) |
                            (static_cast<uint32_t>(m_red) << 16) |
                            (static_cast<uint32_t>(m_green) << 8) | static_cast<uint32_t>(m_blue));
}

void Graphics::setColor(int rgb) { setColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }

void Graphics::setColor(int red, int green, int blue) { setColor(red, green, blue, 255); }

void Graphics::setGrayScale(int value) { setColor(value, value, value, 255); }

void Graphics::setColor(int red, int green, int blue, int alpha) {
    // Components wrap rather than clamp: 256 becomes 0 and -1 becomes 255.
    m_red = red & 255;
    m_green = green & 255;
    m_blue = blue & 255;
    m_alpha = alpha & 255;
}

void Graphics::translate(int dx, int dy) {
    m_translateX += dx;
    m_translateY += dy;
}

void Graphics::setFont(Font* font) {
    if (!font) font = Font::getDefaultFont();
    // Taken before the old font is released, so passing the current font again is harmless; m_font
    // stays null while no default factory is installed.
    INCREF(font);
    DECREF(m_font);
    m_font = font;
}

}  // namespace midp
