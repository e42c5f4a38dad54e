// Something that can be run on a thread or a timer: the root of threads, timer tasks
// and scenes. midp::Object is a virtual base so mixed roots share one count.
#pragma once

#include "microedition/Object.h"

namespace midp {

class Runnable : public virtual Object {
public:
    virtual void run() {}
};

}  // namespace midp
