// Lets an object go once the current pass of the main loop is over: views, windows and
// composers are often let go from inside their own calls. Without a main loop it goes at once.
#pragma once

#include "platform/app/RunLoop.h"

#include <memory>

namespace platform {

template <typename T>
void releaseLater(std::shared_ptr<T> object) {
    if (RunLoop* const loop = RunLoop::main(); loop && object)
        loop->post([object = std::move(object)]() mutable { object.reset(); });
}

}  // namespace platform
