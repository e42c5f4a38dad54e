// Writes the 2D animation tables: "animdata.bin" (animations of frames of drawing primitives),
// "image.bin" (the sub-image regions that image primitives draw) and "color.bin" (the colour
// table). The game's tables have fixed sizes (3 animations, 14 frames, 48 primitive slots, 12
// sub-images, 2 colours); the writers write what they are given, so tests can also break them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace content {

struct Primitive2D {
    uint8_t kind = 0;
    // The values in file order: a colour's one byte, a region's sub-image, x, y, the others'
    // coordinates and sizes.
    std::vector<int16_t> values;

    static Primitive2D region(int16_t subImage, int16_t x, int16_t y) {
        return {0, {subImage, x, y}};
    }
    static Primitive2D mirroredRegion(int16_t subImage, int16_t x, int16_t y) {
        return {11, {subImage, x, y}};
    }
    static Primitive2D clip(int16_t x, int16_t y, int16_t w, int16_t h) {
        return {1, {x, y, w, h}};
    }
    static Primitive2D rect(int16_t x, int16_t y, int16_t w, int16_t h) {
        return {3, {x, y, w, h}};
    }
    static Primitive2D fillRect(int16_t x, int16_t y, int16_t w, int16_t h) {
        return {4, {x, y, w, h}};
    }
    static Primitive2D ellipse(int16_t x, int16_t y, int16_t w, int16_t h) {
        return {5, {x, y, w, h}};
    }
    static Primitive2D fillEllipse(int16_t x, int16_t y, int16_t w, int16_t h) {
        return {6, {x, y, w, h}};
    }
    static Primitive2D line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        return {8, {x1, y1, x2, y2}};
    }
    static Primitive2D colour(uint8_t index) { return {10, {index}}; }
    // Filled triangle (x1, y1), (x2, y2), (x1, y2).
    static Primitive2D triangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        return {12, {x1, y1, x2, y2}};
    }
};

struct Frame2D {
    int16_t duration = 100;  // ms
    std::vector<Primitive2D> primitives;
};

struct Animation2D {
    std::vector<Frame2D> frames;
};

struct SubImage2D {
    uint16_t imageSlot = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

// The animations in order; the game reads exactly three. Values are written as each kind's
// file form says (a colour index as one byte, kinds 9 and above 12 with no values).
std::vector<uint8_t> writeAnimations2D(std::vector<Animation2D> const& animations);
// The records in order; the game reads exactly twelve.
std::vector<uint8_t> writeSubImages2D(std::vector<SubImage2D> const& records);
// Red, green, blue per colour; the game reads the first six bytes.
std::vector<uint8_t> writeColours2D(std::vector<std::array<uint8_t, 3>> const& colours);

}  // namespace content
