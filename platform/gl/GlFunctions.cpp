/*
 * Chooses which table of GL entry points the program calls through. setGl and loadGl change the
 * choice under one lock, and publish stores the result in an atomic pointer that gl() reads
 * without locking.
 */
#include "platform/gl/GlFunctions.h"

#include <atomic>
#include <mutex>
#include <type_traits>

namespace platform {

namespace {

// An entry that does nothing and answers the zero of its return type.
template <typename F>
struct Empty;
// Taking the pointer type apart gives call the exact signature of the entry it fills, so no cast
// is needed.
template <typename R, typename... A>
struct Empty<R (*)(A...)> {
    static R call(A...) {
        if constexpr (!std::is_void_v<R>) {
            return R{};
        }
    }
};

constexpr GlFunctions makeEmpty() {
    GlFunctions table{};
#define GL_FUNCTION(R, name, params, args) table.name = &Empty<decltype(table.name)>::call;
#include "platform/gl/GlFunctionList.inl"
#undef GL_FUNCTION
    return table;
}

// Built at compile time, so gl() already has a usable table while other static objects are being
// constructed.
constexpr GlFunctions s_empty = makeEmpty();

// Written once, under s_lock, before it is published through s_active.
GlFunctions s_loaded;
bool s_isLoaded = false;
GlFunctions const* s_installed = nullptr;
std::mutex s_lock;

std::atomic<GlFunctions const*> s_active{&s_empty};

// Call with s_lock held. An installed table wins over the loaded one, even when loading happens
// after the installation.
void publish() {
    s_active.store(s_installed ? s_installed : s_isLoaded ? &s_loaded : &s_empty);
}

}  // namespace

GlFunctions const& gl() {
    return *s_active.load(std::memory_order_acquire);
}

GlFunctions const& emptyGl() {
    return s_empty;
}

void setGl(GlFunctions const* table) {
    std::lock_guard<std::mutex> guard(s_lock);
    s_installed = table;
    publish();
}

int loadGl(GlLoader loader) {
    std::lock_guard<std::mutex> guard(s_lock);
    if (s_isLoaded || !loader) {
        return 0;
    }
    int missing = 0;
    // Starting from the empty table keeps an entry callable when the loader does not know its
    // name.
    s_loaded = s_empty;
#define GL_FUNCTION(R, name, params, args)                                \
    if (auto entry = loader(#name)) {                                     \
        s_loaded.name = reinterpret_cast<decltype(s_loaded.name)>(entry); \
    } else {                                                              \
        ++missing;                                                        \
    }
#include "platform/gl/GlFunctionList.inl"
#undef GL_FUNCTION
    s_isLoaded = true;
    publish();
    return missing;
}

}  // namespace platform
