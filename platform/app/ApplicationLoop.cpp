#include "platform/app/ApplicationLoop.h"

#include <SDL.h>
#include "platform/app/WindowEvents.h"
#include "platform/gl/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int) {
    g_stopSignal = 1;
}

// Touches go to the top-most view of the key window under the finger; the game's view gets
// the ones that land on no view.
TouchInput::Handler throughViews(TouchInput::Handler game) {
    return [game = std::move(game)](TouchPhase phase, std::vector<Touch> const& touches) {
        std::vector<Touch> left;
        ui::Window* const window = ui::Window::key();
        for (Touch const& touch : touches) {
            if (!window || !window->routeTouch(phase, touch))
                left.push_back(touch);
        }
        if (!left.empty() && game)
            game(phase, left);
    };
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
    if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        SDL_GetWindowSize(window, &width, &height);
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

void ApplicationLoop::run(Options const& options) {
    g_stopSignal = 0;
    auto const previousInt = std::signal(SIGINT, onStopSignal);
    auto const previousTerm = std::signal(SIGTERM, onStopSignal);
    if (options.windowed)
        SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);

    ScriptPlayer player(m_loop,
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
                         }});
    m_driver.launch(options.launch);
    if (options.windowed) {
        if (ui::Window* window = ui::Window::key())
            ui::connectTextInput(*window);
    }
    player.start(options.script);
    if (m_driver.state() != AppDriver::State::Terminated) {
        m_loop.run(
            [&] {
                if (options.windowed) {
                    SDL_Event event;
                    while (SDL_PollEvent(&event))
                        handleEvent(event);
                }
                if (g_stopSignal) {
                    g_stopSignal = 0;
                    m_driver.terminate();
                }
            },
            std::chrono::milliseconds(10));
    }
    if (options.windowed)
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
}

}  // namespace platform
