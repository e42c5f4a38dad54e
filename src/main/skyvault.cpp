// The game program: makes the device runtime, sets up the run's folders and the GL view's
// drawable (an SDL window where a display exists, headless otherwise), then runs the
// application loop with RuntimeAppDelegate, which launches the game (LanternApp), until the
// application terminates.
#include "game/AppEngine.h"
#include "game/LanternApp.h"
#include "main/FrameCapture.h"
#include "microedition/Runtime.h"
#include "microedition/iphone/EAGLView.h"
#include "microedition/iphone/RuntimeAppDelegate.h"
#include "microedition/iphone/RuntimeIPhone.h"
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"
#include "platform/app/AddressSanitizer.h"
#include "platform/app/ApplicationLoop.h"
#include "platform/app/CommandLine.h"
#include "platform/app/SanitizerOptions.h"
#include "platform/audio/OutputDevice.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/gl/HeadlessDrawable.h"
#include "platform/gl/PngWriter.h"
#include "platform/gl/Screen.h"
#include "platform/gl/SdlWindowDrawable.h"
#include "platform/media/MusicLibrary.h"
#include "platform/services/FreeSpace.h"
#include "platform/services/Reachability.h"

#include "platform/app/Sdl.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace midp {

namespace {

bool displayAvailable() {
    for (char const* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        char const* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

// A bundle is a folder holding Info.plist; without one every read of the game's data would
// fail quietly, so the run stops with the reason.
bool checkBundle(std::string const& bundle) {
    std::error_code error;
    if (!std::filesystem::is_directory(bundle, error)) {
        std::fprintf(stderr, "skyvault: the bundle folder %s does not exist\n", bundle.c_str());
        return false;
    }
    if (!std::filesystem::is_regular_file(std::filesystem::path(bundle) / "Info.plist", error)) {
        std::fprintf(stderr, "skyvault: %s is not a bundle: it holds no Info.plist\n",
                     bundle.c_str());
        return false;
    }
    return true;
}

// Said before the run rather than after it: the screenshot is written once the frames are over.
bool checkScreenshotFolder(std::string const& screenshot) {
    std::filesystem::path const folder = std::filesystem::path(screenshot).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr,
                     "skyvault: cannot write the screenshot %s: the folder %s does not exist\n",
                     screenshot.c_str(), folder.c_str());
        return false;
    }
    return true;
}

bool setUpFolders(platform::CommandLine const& line) {
    platform::Folders folders = platform::defaultFolders();
    folders.bundle = line.bundle.empty() ? SKYVAULT_DEFAULT_BUNDLE : line.bundle;
    if (!checkBundle(folders.bundle))
        return false;
    if (!line.documents.empty())
        folders.documents = line.documents;
    if (!line.caches.empty())
        folders.caches = line.caches;
    for (std::string const* folder : {&folders.documents, &folders.caches}) {
        if (!platform::makeDirectories(*folder)) {
            std::fprintf(stderr, "skyvault: cannot make the folder %s\n", folder->c_str());
            return false;
        }
    }
    platform::setFolders(folders);
    platform::UserDefaults::setStandardPath(
        line.defaults.empty() ? platform::UserDefaults::defaultPath() : line.defaults);
    platform::media::setMusicFolder(line.music);
    return true;
}

}  // namespace

// The process entry: the device runtime, held for the whole loop, and the application loop
// with the delegate.
int _main(int argc, char** argv) {
    std::vector<std::string> const arguments(argv + 1, argv + argc);
    std::string error;
    std::optional<platform::CommandLine> const line = platform::parseCommandLine(arguments, error);
    if (!line) {
        std::fprintf(stderr, "skyvault: %s\n%s", error.c_str(),
                     platform::usage("skyvault").c_str());
        return 2;
    }
    if (line->help) {
        std::fputs(platform::usage("skyvault").c_str(), stdout);
        return 0;
    }
    if (!line->screenshot.empty() && !checkScreenshotFolder(line->screenshot))
        return 1;
    if (!setUpFolders(*line))
        return 1;
    // Before any thread starts and before OpenAL Soft reads its settings.
    platform::audio::chooseOutputDriver();

    platform::ApplicationLoop::Options options;
    if (!line->script.empty()) {
        std::optional<std::vector<platform::ScriptEvent>> script =
            platform::loadScript(line->script, error);
        if (!script) {
            std::fprintf(stderr, "skyvault: %s\n", error.c_str());
            return 2;
        }
        options.script = std::move(*script);
    }
    if (!line->push.empty()) {
        std::optional<platform::Value> payload = platform::payloadFromPairs(line->push, error);
        if (!payload) {
            std::fprintf(stderr, "skyvault: %s\n", error.c_str());
            return 2;
        }
        options.launch.remoteNotification = std::move(*payload);
    }
    options.windowed = !line->headless && displayAvailable();
    if (line->freeSpace)
        platform::setFreeSpaceOverride(*line->freeSpace);
    if (line->reachability)
        platform::setReachabilityOverride(*line->reachability);

    platform::RunLoop loop;
    platform::RunLoop::setMain(&loop);
    ReferenceCountedPointer<Runtime> const runtime(Runtime::getRuntime());
    setMIDletFactory(&LanternApp::create);

    RuntimeAppDelegate delegate;
    platform::ApplicationLoop application(
        loop, delegate,
        [&delegate](platform::TouchPhase phase, std::vector<platform::Touch> const& t) {
            if (EAGLView* view = delegate.getGLView())
                view->handleTouches(phase, t);
        });

    // Made on the thread that makes the GL view, read by the script's shots on the loop's.
    std::atomic<skyvault::FrameCapture*> capture{nullptr};
    options.landscapeFrame = [&capture] {
        skyvault::FrameCapture const* const shown = capture.load();
        return shown ? shown->landscapeFrame() : std::vector<uint8_t>();
    };
    options.framesDrawn = [&capture]() -> int64_t {
        skyvault::FrameCapture const* const shown = capture.load();
        return shown ? shown->presented() : 0;
    };
    bool const windowed = options.windowed;
    EAGLView::setDrawableFactory(
        [&](platform::GlesApi api,
            platform::ColorFormat format) -> std::unique_ptr<platform::ViewDrawable> {
            std::unique_ptr<platform::ViewDrawable> drawable;
            if (windowed) {
                std::unique_ptr<platform::SdlWindowDrawable> window =
                    platform::SdlWindowDrawable::create(api, format, "Skyvault");
                if (window) {
                    platform::SdlWindowDrawable* shown = window.get();
                    window->setPresentListener(
                        [&loop, shown] { loop.post([shown] { shown->showLatestFrame(); }); });
                    drawable = std::move(window);
                } else {
                    std::fprintf(stderr, "skyvault: no window, rendering headless\n");
                }
            }
            if (!drawable)
                drawable = std::make_unique<platform::HeadlessDrawable>(api, format);
            auto captured = std::make_unique<skyvault::FrameCapture>(
                std::move(drawable), line->frames.value_or(0), [&loop, &application] {
                    loop.post([&application] { application.driver().terminate(); });
                });
            capture.store(captured.get());
            return captured;
        });

    // A script timed by frames plays the same on a machine of any speed: each of its events
    // reaches the game before its frame, and the game's frames and random numbers repeat.
    // Headless, nobody watches: the frames run as fast as they are done.
    if (platform::hasFrameEvents(options.script)) {
        AppEngine::setRepeatableRun(
            [&application](AppEngine& engine, int64_t frames) {
                application.beforeFrame(frames, [&engine] { return engine.isRunning(); });
            },
            options.windowed);
    }
    application.run(options);
    AppEngine::setRepeatableRun(nullptr);

    // Nothing samples or posts once the loop has gone, and no sound plays once the game has.
    platform::Accelerometer::shared().setDelegate(nullptr);
    PlayerIPhoneOpenAL::destroyShared();
    loop.close();
    // A script that could not go on has said why; the run fails.
    int status = application.scriptFailure().empty() ? 0 : 1;
    if (!line->screenshot.empty()) {
        std::vector<uint8_t> const frame = options.landscapeFrame();
        if (frame.empty()) {
            std::fprintf(stderr, "skyvault: no frame was drawn, so no screenshot for %s\n",
                         line->screenshot.c_str());
            status = 1;
        } else if (!platform::writePng(line->screenshot, platform::LANDSCAPE_WIDTH,
                                       platform::LANDSCAPE_HEIGHT, frame)) {
            std::fprintf(stderr, "skyvault: cannot write the screenshot %s\n",
                         line->screenshot.c_str());
            status = 1;
        } else {
            std::printf("skyvault: screenshot written to %s\n", line->screenshot.c_str());
        }
    }
    EAGLView::setDrawableFactory(nullptr);
    platform::RunLoop::setMain(nullptr);
    return status;
}

}  // namespace midp

#if SKYVAULT_ADDRESS_SANITIZER
// The desktop bus library SDL talks to keeps a buffer for the life of the process, and
// fontconfig loses a block while it parses its configuration (text drawn into images); neither
// is ours to free.
extern "C" char const* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}
extern "C" char const* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

int main(int argc, char** argv) {
    int const status = midp::_main(argc, argv);
    // Last: SDL's own helpers (the desktop bus among them) shut down with it.
    if (platform::Sdl const* sdl = platform::sdlIfOpened())
        sdl->SDL_Quit();
    return status;
}
