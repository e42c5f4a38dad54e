#include "platform/media/Ffmpeg.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace platform::media {

namespace {

// The versions the headers describe: another major version would have other structures.
char const* const LIBRARIES[] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

void* findFunction(void* const (&handles)[std::size(LIBRARIES)], char const* name) {
    for (void* handle : handles) {
        if (void* function = dlsym(handle, name))
            return function;
    }
    return nullptr;
}

Ffmpeg const* load(Ffmpeg& f) {
    void* handles[std::size(LIBRARIES)] = {};
    for (size_t i = 0; i < std::size(LIBRARIES); ++i) {
        // Kept open for the life of the process: decoders may run until it ends.
        handles[i] = dlopen(LIBRARIES[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            std::fprintf(stderr, "skyvault: movies cannot play: %s\n", dlerror());
            return nullptr;
        }
    }
    std::string missing;
#define SKYVAULT_FFMPEG_FIND(name)                                             \
    f.name = reinterpret_cast<decltype(f.name)>(findFunction(handles, #name)); \
    if (!f.name)                                                               \
        missing += missing.empty() ? #name : ", " #name;
    SKYVAULT_FFMPEG_FUNCTIONS(SKYVAULT_FFMPEG_FIND)
#undef SKYVAULT_FFMPEG_FIND
    if (!missing.empty()) {
        std::fprintf(stderr, "skyvault: movies cannot play: FFmpeg lacks %s\n", missing.c_str());
        return nullptr;
    }
    // FFmpeg's own lines (probing guesses, complaints about what a damaged file holds) stay
    // out of the program's log: the movie player says in one line that a file cannot play.
    f.av_log_set_level(AV_LOG_QUIET);
    return &f;
}

}  // namespace

Ffmpeg const* ffmpeg() {
    static Ffmpeg functions;
    static Ffmpeg const* const loaded = load(functions);
    return loaded;
}

}  // namespace platform::media
