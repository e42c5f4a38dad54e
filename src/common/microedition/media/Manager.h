// The media manager: makes every player and runs their periodic update.
#pragma once

namespace midp {

class Manager {
public:
    // Runs every 100 ms on the main thread from the host's media timer task.
    static void update();
};

}  // namespace midp
