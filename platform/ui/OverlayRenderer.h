// Shows the view kit's picture over the game's frame: on the frame thread, with the GL view's
// context current, after the game has painted and before the frame is presented. The kit's
// changed rectangles are uploaded into a texture of the landscape screen, which is drawn
// blended over the portrait framebuffer turned a quarter turn, under OpenGL ES 2.0 or 1.1,
// over the box around what the kit shows only. Every piece of GL state it touches is read
// first and put back, so the engine's state caches stay true. While the overlay shows, the
// game's last frame under that box is kept, so that a frame the game did not repaint (another
// displayable is current) is recomposed from it rather than blended over the previous overlay.
// Limits: one texture of the whole screen; nothing is drawn for a hidden overlay.
#pragma once

#include "platform/gl/GlFunctions.h"
#include "platform/ui/OverlayBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::ui {

class OverlayRenderer {
public:
    // A box of framebuffer (portrait GL) pixels, [x0, x1) x [y0, y1).
    struct GlBox {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
        bool operator==(GlBox const&) const = default;
    };

    struct Stats {
        bool shown = false;             // the overlay was drawn over the frame
        bool backdropRestored = false;  // the game's kept frame was drawn back first
        int64_t bytesUploaded = 0;
    };

    explicit OverlayRenderer(GlesApi api) : m_api(api) {}
    // GL names are left to the context, which they die with.
    ~OverlayRenderer() = default;
    OverlayRenderer(OverlayRenderer const&) = delete;
    OverlayRenderer& operator=(OverlayRenderer const&) = delete;

    // Draws the current overlay into the framebuffer (the GL view's, 768x1024 portrait).
    // gamePainted: the game drew a new picture into it since the last call.
    void composite(GLuint framebuffer, bool gamePainted);
    Stats const& lastStats() const { return m_stats; }

private:
    static GlBox toGl(PixelRect const& landscape);
    static GlBox unite(GlBox const& a, GlBox const& b);

    bool prepare();
    void upload(uint8_t const* rgba, std::vector<PixelRect> const& rects);
    // Keeps the framebuffer's pixels in the box as the game's frame.
    void copyBackdrop(GlBox const& box);
    // Puts the kept pixels back.
    void restoreBackdrop();
    // Draws a texture through a quad's corners (x, y, u, v each, as a strip).
    void drawTexture(GLuint texture, float const* corners, bool blend);

    GlesApi m_api;
    bool m_prepared = false;
    bool m_failed = false;
    GLuint m_overlayTexture = 0;
    GLuint m_backdropTexture = 0;
    GLuint m_program = 0;
    std::weak_ptr<OverlayBuffer> m_seen;
    bool m_shownLast = false;
    // Where the game's pixels are kept, and where the overlay was drawn last.
    GlBox m_backdrop;
    GlBox m_drawn;
    std::vector<uint8_t> m_scratch;
    Stats m_stats;
};

}  // namespace platform::ui
