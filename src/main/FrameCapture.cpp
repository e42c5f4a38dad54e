/*
 * Wraps another drawable: a present goes to the inner one first, and successes are counted under
 * the lock that also guards the kept picture. Once a picture is kept, landscapeFrame() copies it
 * instead of asking the inner drawable.
 */
#include "main/FrameCapture.h"

namespace skyvault {

FrameCapture::FrameCapture(std::unique_ptr<platform::ViewDrawable> inner, int lastFrame,
                           std::function<void()> onLastFrame)
    : m_inner(std::move(inner)), m_lastFrame(lastFrame), m_onLastFrame(std::move(onLastFrame)) {}

bool FrameCapture::present() {
    if (!m_inner->present())
        return false;
    bool reached = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_presented;
        if (m_presented == m_lastFrame) {
            m_kept = m_inner->landscapeFrame();
            reached = true;
        }
    }
    // Runs after the lock is released, so the callback can call presented() or landscapeFrame().
    if (reached && m_onLastFrame)
        m_onLastFrame();
    return true;
}

std::vector<uint8_t> FrameCapture::landscapeFrame() const {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_kept.empty())
            return m_kept;
    }
    return m_inner->landscapeFrame();
}

int FrameCapture::presented() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_presented;
}

}  // namespace skyvault
