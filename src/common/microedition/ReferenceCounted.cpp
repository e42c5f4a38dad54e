#include "microedition/ReferenceCounted.h"

namespace midp {

ReferenceCounted::~ReferenceCounted() { m__refCount.store(-1, std::memory_order_relaxed); }

bool ReferenceCounted::_decRef() {
    // The decision is taken from the value before the subtraction, never from a second read.
    return m__refCount.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

void ReferenceCounted::_incRef() { m__refCount.fetch_add(1, std::memory_order_relaxed); }

}  // namespace midp
