/*
 * Forwards each run of the timer task to the media manager.
 */
#include "microedition/iphone/RuntimeTimerTask.h"

#include "microedition/media/Manager.h"

namespace midp {

void RuntimeTimerTask::run() {
    Manager::update();
}

}  // namespace midp
