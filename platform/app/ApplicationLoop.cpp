#include "platform/app/ApplicationLoop.h"

#include "platform/app/Sdl.h"
#include "platform/app/WindowEvents.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/PngWriter.h"
#include "platform/gl/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/Window.h"

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

namespace platform {

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int) {
    g_stopSignal = 1;
}

// Touches go to the top-most view of the top-most window under the finger; the game's view
// gets the ones that land on no view.
TouchInput::Handler throughViews(TouchInput::Handler game) {
    return [game = std::move(game)](TouchPhase phase, std::vector<Touch> const& touches) {
        std::vector<Touch> left;
        for (Touch const& touch : touches) {
            if (!ui::Window::routeScreenTouch(phase, touch))
                left.push_back(touch);
        }
        if (!left.empty() && game)
            game(phase, left);
    };
}

// The driver of the top-most window with a shown view showing the text, or none. The script
// plays inside one of the loop's passes, so the windows are laid out and displayed without
// running the loop (a screen that just opened has its views in place).
std::optional<ui::UiDriver> driverShowing(std::string const& text) {
    std::vector<ui::Window*> const windows = ui::Window::stack();
    if (windows.empty())
        return std::nullopt;
    ui::UiDriver(*windows.front(), ui::UiDriver::Settling::DisplayOnly).settle();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        ui::UiDriver driver(**it, ui::UiDriver::Settling::DisplayOnly);
        if (driver.find(text))
            return driver;
    }
    return std::nullopt;
}

// A script's shot: the picture into a file under the documents folder (the parser let through
// only names that stay inside it).
std::string writeShot(std::function<std::vector<uint8_t>()> const& landscapeFrame,
                      std::string const& file) {
    std::vector<uint8_t> const frame = landscapeFrame ? landscapeFrame() : std::vector<uint8_t>();
    if (frame.empty())
        return "no frame has been drawn yet";
    std::string const documents = folders().documents;
    if (documents.empty() || !isSafeRelativePath(file))
        return "no documents folder to write it in";
    std::string const path = joinPath(documents, file);
    std::string const folder = std::filesystem::path(path).parent_path().string();
    if (!makeDirectories(folder))
        return "cannot make the folder " + folder;
    if (!writePng(path, LANDSCAPE_WIDTH, LANDSCAPE_HEIGHT, frame))
        return "cannot write " + path;
    return {};
}

}  // namespace

ApplicationLoop::ApplicationLoop(RunLoop& loop, AppDelegate& delegate, TouchInput::Handler touches,
                                 Accelerometer& accelerometer)
    : m_loop(loop),
      m_driver(loop, delegate),
      m_touches(throughViews(std::move(touches)), loop.clock()),
      m_accelerometer(accelerometer) {}

bool ApplicationLoop::handleEvent(SDL_Event const& event) {
    if (applyWindowEvent(m_driver, event))
        return true;
    if (ui::handleTextInputEvent(event))
        return true;
    int width = LANDSCAPE_WIDTH;
    int height = LANDSCAPE_HEIGHT;
    Uint32 windowId = 0;
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        windowId = event.button.windowID;
    } else if (event.type == SDL_MOUSEMOTION) {
        windowId = event.motion.windowID;
    }
    // Events come only from SDL, so it is open.
    Sdl const* sdl = sdlIfOpened();
    if (SDL_Window* window = sdl && windowId ? sdl->SDL_GetWindowFromID(windowId) : nullptr) {
        sdl->SDL_GetWindowSize(window, &width, &height);
    }
    if (m_touches.handleEvent(event, width, height))
        return true;
    return m_accelerometer.handleEvent(event);
}

void ApplicationLoop::playScriptTouch(ScriptEvent const& event) {
    auto const x = static_cast<float>(event.x);
    auto const y = static_cast<float>(event.y);
    switch (event.kind) {
        case ScriptEvent::Kind::TouchDown:
            m_touches.pointerDown(event.finger, x, y);
            break;
        case ScriptEvent::Kind::TouchMove:
            m_touches.pointerMove(event.finger, x, y);
            break;
        case ScriptEvent::Kind::TouchUp:
            m_touches.pointerUp(event.finger, x, y);
            break;
        default:
            break;
    }
}

void ApplicationLoop::beforeFrame(int64_t frames, std::function<bool()> const& keepWaiting) {
    {
        std::lock_guard<std::mutex> lock(m_scriptLock);
        if (!m_script || !m_script->hasFrameEventsDue(frames))
            return;
        if (m_loop.isLoopThread()) {
            m_script->playFrame(frames);
            return;
        }
    }
    struct Handoff {
        std::mutex lock;
        std::condition_variable played;
        bool done = false;
    };
    auto handoff = std::make_shared<Handoff>();
    bool const posted = m_loop.post([this, frames, handoff] {
        {
            std::lock_guard<std::mutex> lock(m_scriptLock);
            if (m_script)
                m_script->playFrame(frames);
        }
        std::lock_guard<std::mutex> lock(handoff->lock);
        handoff->done = true;
        handoff->played.notify_all();
    });
    if (!posted)
        return;
    std::unique_lock<std::mutex> lock(handoff->lock);
    // Woken now and then to ask whether the game still wants its events: one that is ending
    // is waited for by the loop thread, which then plays nothing.
    while (!handoff->done && !m_loop.isClosed() && (!keepWaiting || keepWaiting()))
        handoff->played.wait_for(lock, std::chrono::milliseconds(20));
}

void ApplicationLoop::run(Options const& options) {
    g_stopSignal = 0;
    m_scriptFailure.clear();
    auto const previousInt = std::signal(SIGINT, onStopSignal);
    auto const previousTerm = std::signal(SIGTERM, onStopSignal);
    // Only a window has events to poll; without SDL the run goes on as a headless one would.
    Sdl const* sdl = options.windowed ? platform::sdl() : nullptr;
    if (sdl)
        sdl->SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);

    ScriptPlayer player(
        m_loop,
        {&m_driver, [this](ScriptEvent const& e) { playScriptTouch(e); },
         [this](double x, double y, double z) {
             m_accelerometer.setScriptedSample(Accelerometer::Sample{x, y, z});
         },
         [](ScriptEvent const& e) {
             if (ui::Window* window = ui::Window::key()) {
                 if (e.kind == ScriptEvent::Kind::Type) {
                     window->typeText(e.text);
                 } else {
                     window->pressReturn();
                 }
             }
         },
         [](std::string const& text) {
             std::optional<ui::UiDriver> driver = driverShowing(text);
             return driver && driver->tap(text);
         },
         [](std::string const& text) { return driverShowing(text).has_value(); },
         [&options](std::string const& file) { return writeShot(options.landscapeFrame, file); },
         options.framesDrawn,
         [this](std::string const& reason) {
             m_scriptFailure = reason;
             std::fprintf(stderr, "skyvault: the script stopped at %s\n", reason.c_str());
             m_driver.terminate();
         }});
    // Events timed by frame are in place before the launch starts the game's frames; those
    // timed in milliseconds count from the end of the launch.
    std::vector<ScriptEvent> timed;
    std::vector<ScriptEvent> framed;
    for (ScriptEvent const& event : options.script)
        (event.atFrame >= 0 ? framed : timed).push_back(event);
    player.start(std::move(framed));
    {
        std::lock_guard<std::mutex> lock(m_scriptLock);
        m_script = &player;
    }
    m_driver.launch(options.launch);
    if (options.windowed) {
        if (ui::Window* window = ui::Window::key())
            ui::connectTextInput(*window);
    }
    player.start(std::move(timed));
    if (m_driver.state() != AppDriver::State::Terminated) {
        m_loop.run(
            [&] {
                if (sdl) {
                    SDL_Event event;
                    while (sdl->SDL_PollEvent(&event))
                        handleEvent(event);
                }
                if (g_stopSignal) {
                    g_stopSignal = 0;
                    m_driver.terminate();
                }
            },
            std::chrono::milliseconds(10));
    }
    {
        std::lock_guard<std::mutex> lock(m_scriptLock);
        m_script = nullptr;
    }
    if (sdl)
        sdl->SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
}

}  // namespace platform
