// The 100 ms media tick: the host schedules it at launch so the media manager updates its
// players on the main thread.
#pragma once

#include "util/TimerTask.h"

namespace midp {

class RuntimeTimerTask : public util::TimerTask {
public:
    void run() override;
};

}  // namespace midp
