#include "microedition/ReferenceCounted.h"

namespace midp {

namespace {

std::atomic<int64_t> s_liveCount{0};

}  // namespace

ReferenceCounted::ReferenceCounted() { s_liveCount.fetch_add(1, std::memory_order_relaxed); }

ReferenceCounted::ReferenceCounted(ReferenceCounted const&) : m__refCount(0) {
    s_liveCount.fetch_add(1, std::memory_order_relaxed);
}

ReferenceCounted::~ReferenceCounted() {
    m__refCount.store(-1, std::memory_order_relaxed);
    s_liveCount.fetch_sub(1, std::memory_order_relaxed);
}

int64_t ReferenceCounted::getLiveCount() { return s_liveCount.load(std::memory_order_relaxed); }

bool ReferenceCounted::_decRef() {
    // The decision is taken from the value before the subtraction, never from a second read.
    return m__refCount.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

void ReferenceCounted::_incRef() { m__refCount.fetch_add(1, std::memory_order_relaxed); }

}  // namespace midp
