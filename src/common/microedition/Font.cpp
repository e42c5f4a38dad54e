/*
 * Holds one process-wide factory pointer, atomic so that it can be installed on one thread and
 * called on another.
 */
#include "microedition/Font.h"

#include <atomic>

namespace midp {

namespace {

std::atomic<Font::DefaultFontFactory> g_defaultFontFactory{nullptr};

}  // namespace

Class* Font::getClass() const {
    return new FontClass();
}

Font* Font::getDefaultFont() {
    DefaultFontFactory const factory = g_defaultFontFactory.load(std::memory_order_acquire);
    return factory ? factory() : nullptr;
}

void Font::setDefaultFontFactory(DefaultFontFactory factory) {
    g_defaultFontFactory.store(factory, std::memory_order_release);
}

bool Font::setDefaultFontFactoryIfUnset(DefaultFontFactory factory) {
    DefaultFontFactory expected = nullptr;
    // The exchange tests and stores in one step, so of two threads racing to install a factory
    // just one gets true.
    return g_defaultFontFactory.compare_exchange_strong(expected, factory,
                                                        std::memory_order_acq_rel);
}

}  // namespace midp
