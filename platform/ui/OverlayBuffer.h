// The hand-over between the view kit and the frame thread: the kit's landscape picture as
// RGBA bytes (premultiplied, rows top to bottom) with the rectangles changed since the frame
// thread last uploaded, and the part of the screen anything is shown in (empty: nothing). The kit
// commits on the main thread; the overlay renderer drains on the frame thread; one lock guards
// both.
#pragma once

#include "platform/ui/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::ui {

// A rectangle of whole pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(PixelRect const&) const = default;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    int64_t area() const { return isEmpty() ? 0 : int64_t{width} * height; }
};

class OverlayBuffer {
public:
    static constexpr int WIDTH = SCREEN_WIDTH;
    static constexpr int HEIGHT = SCREEN_HEIGHT;

    OverlayBuffer();

    // The buffer the frame thread shows: the key window's; null when there is none.
    static std::shared_ptr<OverlayBuffer> current();
    static void setCurrent(std::shared_ptr<OverlayBuffer> buffer);

    // Kit thread: copies a rectangle of a cairo ARGB32 picture of the screen's size (stride in
    // bytes) and marks it for upload.
    void commit(uint32_t const* argb, int stride, PixelRect rect);
    // The box around everything shown; empty when nothing is.
    void setShownBounds(PixelRect bounds);

    // Frame thread, under the lock: the bytes, the rectangles to upload (every one of them
    // after a call with everything = true) and the shown box. The rectangles are forgotten
    // afterwards.
    using Drain = std::function<void(uint8_t const* rgba, std::vector<PixelRect> const& changed,
                                     PixelRect shown)>;
    void drain(bool everything, Drain const& use);

    bool isVisible() const { return !shownBounds().isEmpty(); }
    PixelRect shownBounds() const;

private:
    mutable std::mutex m_lock;
    std::vector<uint8_t> m_rgba;
    std::vector<PixelRect> m_changed;
    PixelRect m_shown;
};

}  // namespace platform::ui
