/*
 * Converts committed picture rows to RGBA bytes and keeps a short list of the rectangles touched
 * since the last drain. commit writes pixels and extends that list, setShownBounds stores the
 * visible box, and drain hands all of it to a callback and then empties the list. These share
 * m_lock, while the current buffer has a lock of its own, so swapping it does not wait for a
 * commit or an upload.
 */
#include "platform/ui/OverlayBuffer.h"

#include "platform/graphics/Bitmap.h"

#include <algorithm>

namespace platform::ui {

namespace {

// Beyond this many separate rectangles, one covering them all is cheaper to track.
constexpr size_t MAX_CHANGED_RECTS = 16;

std::mutex s_currentLock;
std::shared_ptr<OverlayBuffer> s_current;

PixelRect unite(PixelRect const& a, PixelRect const& b) {
    int const left = std::min(a.x, b.x);
    int const top = std::min(a.y, b.y);
    int const right = std::max(a.x + a.width, b.x + b.width);
    int const bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

// The comparisons are strict, so a shared edge is no overlap: {0,0,10,10} and {10,0,5,5} stay
// apart.
bool overlaps(PixelRect const& a, PixelRect const& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

}  // namespace

OverlayBuffer::OverlayBuffer() : m_rgba(size_t{WIDTH} * HEIGHT * 4, 0) {}

std::shared_ptr<OverlayBuffer> OverlayBuffer::current() {
    std::lock_guard<std::mutex> guard(s_currentLock);
    return s_current;
}

void OverlayBuffer::setCurrent(std::shared_ptr<OverlayBuffer> buffer) {
    std::lock_guard<std::mutex> guard(s_currentLock);
    s_current = std::move(buffer);
}

void OverlayBuffer::commit(uint32_t const* argb, int stride, PixelRect rect) {
    int const left = std::max(rect.x, 0);
    int const top = std::max(rect.y, 0);
    int const right = std::min(rect.x + rect.width, WIDTH);
    int const bottom = std::min(rect.y + rect.height, HEIGHT);
    if (!argb || right <= left || bottom <= top)
        return;
    PixelRect const clipped{left, top, right - left, bottom - top};
    std::lock_guard<std::mutex> guard(m_lock);
    for (int y = top; y < bottom; ++y) {
        // argb points at the picture's first row, not the rectangle's, and stride counts bytes,
        // hence the byte pointer.
        auto const* row = reinterpret_cast<uint32_t const*>(reinterpret_cast<uint8_t const*>(argb) +
                                                            static_cast<size_t>(y) * stride);
        toRgbaBytes(row + left, static_cast<size_t>(clipped.width),
                    m_rgba.data() + (static_cast<size_t>(y) * WIDTH + left) * 4);
    }
    // Rectangles that touch merge, so a scrolled area stays one upload.
    PixelRect merged = clipped;
    // A grown rectangle may reach one already passed, so the search restarts after each union,
    // which also avoids the iterator that erase invalidated. The listed rectangles therefore never
    // overlap.
    for (bool again = true; again;) {
        again = false;
        for (auto it = m_changed.begin(); it != m_changed.end(); ++it) {
            if (overlaps(*it, merged)) {
                merged = unite(*it, merged);
                m_changed.erase(it);
                again = true;
                break;
            }
        }
    }
    m_changed.push_back(merged);
    if (m_changed.size() > MAX_CHANGED_RECTS) {
        PixelRect all = m_changed.front();
        for (PixelRect const& r : m_changed)
            all = unite(all, r);
        m_changed.assign(1, all);
    }
}

void OverlayBuffer::setShownBounds(PixelRect bounds) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_shown = bounds;
}

PixelRect OverlayBuffer::shownBounds() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_shown;
}

// The callback runs with m_lock held, so it must not call back into this buffer.
void OverlayBuffer::drain(bool everything, Drain const& use) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (everything)
        m_changed.assign(1, PixelRect{0, 0, WIDTH, HEIGHT});
    if (use)
        use(m_rgba.data(), m_changed, m_shown);
    m_changed.clear();
}

}  // namespace platform::ui
