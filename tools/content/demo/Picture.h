// A small RGBA canvas the demo bundle draws its generated pictures on: fills, gradients,
// discs, rings, stars, arrows and block capitals, blended with straight alpha. Top row first.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace content::demo {

struct Colour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
};

// 0xRRGGBB, opaque unless an alpha is given.
constexpr Colour rgb(uint32_t value, uint8_t alpha = 255) {
    return {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value), alpha};
}

// The colour as 0xRRGGBB, without its alpha.
constexpr uint32_t hexOf(Colour c) {
    return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

// The colour a fraction t (0..1) of the way from a to b.
Colour mix(Colour a, Colour b, float t);

class Picture {
public:
    Picture(int width, int height, Colour fill = {0, 0, 0, 0});

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::vector<uint8_t> const& pixels() const { return m_pixels; }
    Colour at(int x, int y) const;

    // Replaces one pixel; outside the picture nothing happens.
    void set(int x, int y, Colour colour);
    // Blends one pixel over what is there; outside the picture nothing happens.
    void blend(int x, int y, Colour colour);
    void fillRect(int x, int y, int w, int h, Colour colour);
    // Top to bottom from one colour to the other, corners cut round to the radius.
    void verticalGradient(int x, int y, int w, int h, Colour top, Colour bottom, int radius = 0);
    // A rectangle with corners of the radius cut round.
    void fillRoundRect(int x, int y, int w, int h, int radius, Colour colour);
    // The rounded rectangle's outline, `thickness` pixels wide inside its edge.
    void strokeRoundRect(int x, int y, int w, int h, int radius, int thickness, Colour colour);
    void fillDisc(float cx, float cy, float radius, Colour colour);
    void ring(float cx, float cy, float outer, float inner, Colour colour);
    // A disc whose alpha falls from the centre's to 0 at the radius.
    void glow(float cx, float cy, float radius, Colour centre);
    // A five-pointed star, point up.
    void fillStar(float cx, float cy, float outer, float inner, Colour colour);
    // Any convex or concave polygon, by the even-odd rule.
    void fillPolygon(std::vector<float> const& xy, Colour colour);
    // Block capitals, digits and a few signs in a 5 x 7 cell per character, each cell pixel
    // `scale` pixels wide, one cell pixel between characters.
    void text(int x, int y, std::string_view text, int scale, Colour colour);
    static int textWidth(std::string_view text, int scale);
    static constexpr int TEXT_HEIGHT = 7;

private:
    // Whether (column, row) of a w x h rectangle lies inside its rounded corners.
    static bool insideRoundRect(int column, int row, int w, int h, int radius);

    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
};

}  // namespace content::demo
