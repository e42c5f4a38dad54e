// Counts the frames the GL view presents and keeps the picture of the frame the run is to
// end on, then tells the host: --frames and --screenshot rest on it.
#pragma once

#include "platform/gl/ViewDrawable.h"

#include <functional>
#include <memory>
#include <mutex>

namespace skyvault {

class FrameCapture : public platform::ViewDrawable {
public:
    // After frame lastFrame (0: never) is presented, its picture is kept and onLastFrame runs
    // on the presenting thread.
    FrameCapture(std::unique_ptr<platform::ViewDrawable> inner, int lastFrame,
                 std::function<void()> onLastFrame);

    bool allocateColorStorage() override { return m_inner->allocateColorStorage(); }
    bool present() override;
    // The kept frame, or the last presented one when the run ended before it.
    std::vector<uint8_t> landscapeFrame() const override;
    // Frames presented so far; any thread.
    int presented() const;

private:
    std::unique_ptr<platform::ViewDrawable> m_inner;
    int const m_lastFrame;
    std::function<void()> m_onLastFrame;
    mutable std::mutex m_lock;
    int m_presented = 0;
    std::vector<uint8_t> m_kept;
};

}  // namespace skyvault
