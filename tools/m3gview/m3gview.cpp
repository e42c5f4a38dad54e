// The scene viewer for developers: loads a scene file, draws it through the game's GL view and
// OpenGL ES 2.0 renderer on the 768x1024 surface, and writes the landscape picture the player
// would see to a PNG (one per animation time asked for) or shows it, animated, in a window.
#include "m3gview/SceneFraming.h"
#include "m3gview/ViewTarget.h"
#include "microedition/iphone/EAGLView.h"
#include "microedition/iphone/FileInputStreamIPhone.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/Loader.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/World.h"
#include "platform/app/SanitizerOptions.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/PngWriter.h"
#include "platform/gl/Screen.h"
#include "platform/gl/SdlWindowDrawable.h"

#include "platform/app/Sdl.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Alpha in the top byte, then red, green and blue: the layout parse() builds for --background.
constexpr int DEFAULT_BACKGROUND = 0xFF303848;

// Each initial value is what holds when its option is not given. Once parse() has succeeded, times
// has at least one entry, which run() relies on when it calls times.front().
struct Options {
    std::string scene;
    std::string png = "m3gview.png";
    std::vector<int> times;
    bool window = false;
    int frames = 0;  // window: stop after this many frames; 0 runs until closed
    bool fit = false;
    bool white = false;
    bool help = false;
    std::string bundle = M3GVIEW_DEFAULT_BUNDLE;
    int background = DEFAULT_BACKGROUND;
};

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: m3gview SCENE.m3g [--png FILE.png] [--time MS]... [--fit]\n"
                 "               [--background RRGGBB] [--white] [--window [--frames N]]\n"
                 "               [--bundle DIR]\n"
                 "  Draws the scene's world through its active camera (--fit, or a scene\n"
                 "  without one: a camera that frames everything) as the game shows it, in\n"
                 "  landscape. Headless, each --time (default 0) writes a PNG; with several\n"
                 "  times FILE-<time>.png. --window shows it animated until closed.\n"
                 "  --white draws every mesh with a white default colour: files made for\n"
                 "  lighting (which the engine does not do) often carry black ones.\n"
                 "  --help prints this.\n");
}

// Takes the text only if strtol consumes all of it: "12x" stops at the x and fails. Empty text
// needs its own test, since strtol then stops at the terminator with value 0 and would pass for a
// zero. On failure out keeps its old value.
bool parseNumber(char const* text, int base, int& out) {
    char* end = nullptr;
    long const value = std::strtol(text, &end, base);
    if (!text[0] || *end || value < 0 || value > 0x7FFFFFFF)
        return false;
    out = static_cast<int>(value);
    return true;
}

// An option that needs a value but comes last matches no branch and ends in the final else, as
// does a second scene name. A value is taken as it stands, so "--png --window" names a file
// "--window". --help does not stop the loop: a bad argument after it still fails.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string const arg = argv[i];
        bool const hasValue = i + 1 < argc;
        if (arg == "--png" && hasValue) {
            options.png = argv[++i];
        } else if (arg == "--time" && hasValue) {
            int time = 0;
            if (!parseNumber(argv[++i], 10, time))
                return false;
            options.times.push_back(time);
        } else if (arg == "--frames" && hasValue) {
            if (!parseNumber(argv[++i], 10, options.frames))
                return false;
        } else if (arg == "--background" && hasValue) {
            int rgb = 0;
            if (!parseNumber(argv[++i], 16, rgb) || rgb > 0xFFFFFF)
                return false;
            // Adds full alpha, as the option gives only RRGGBB: "FF8000" becomes 0xFFFF8000. The
            // OR is done unsigned because the result does not fit a positive int.
            options.background = static_cast<int>(0xFF000000u | static_cast<unsigned>(rgb));
        } else if (arg == "--bundle" && hasValue) {
            options.bundle = argv[++i];
        } else if (arg == "--window") {
            options.window = true;
        } else if (arg == "--fit") {
            options.fit = true;
        } else if (arg == "--white") {
            options.white = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (!arg.empty() && arg[0] != '-' && options.scene.empty()) {
            options.scene = arg;
        } else {
            return false;
        }
    }
    if (options.times.empty())
        options.times.push_back(0);
    return options.help || !options.scene.empty();
}

// Said before any GL work: the loader alone cannot tell a file it cannot open from one it
// refuses.
bool checkReadable(std::string const& path) {
    // The folder test comes first because on some systems fopen can open a folder for reading.
    // Passing an error code keeps is_directory from throwing; a path that does not exist falls
    // through to fopen, whose errno gives the reason.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        std::fprintf(stderr, "m3gview: %s is a folder, not a scene file\n", path.c_str());
        return false;
    }
    std::FILE* const file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "m3gview: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::fclose(file);
    return true;
}

// The loaded roots, each released when the viewer ends.
struct Roots {
    midp::array<m3g::Object3D*> objects;
    ~Roots() {
        for (int i = 0; i < objects.length; ++i)
            midp::DECREF(objects[i]);
    }
};

// The world to draw: the file's first world, else a new world holding the file's nodes.
m3g::World* worldOf(Roots const& roots) {
    // The class ID test is what makes the static_cast valid. Roots that are not nodes are left out
    // of a new world, so a file without any nodes gives an empty one, which addFramingCamera()
    // turns down.
    for (int i = 0; i < roots.objects.length; ++i) {
        if (roots.objects[i]->getM3GUniqueClassID() == m3g::ClassID::WORLD)
            return static_cast<m3g::World*>(roots.objects[i]);
    }
    auto* world = new m3g::World();
    for (int i = 0; i < roots.objects.length; ++i) {
        if (auto* node = m3g::m3g_cast<m3g::Node>(roots.objects[i]))
            world->addChild(node);
    }
    return world;
}

// Gives every mesh below the node an opaque white default colour.
void whiten(m3g::Node* node) {
    // A mesh is not a group, so a skinned mesh's skeleton has to be entered separately to reach
    // meshes hung on its bones. The colour -1 is 0xFFFFFFFF, every channel full.
    if (m3g::Group* group = m3g::m3g_cast<m3g::Group>(node)) {
        for (int i = 0; i < group->getChildCount(); ++i)
            whiten(group->getChild(i));
    } else if (m3g::Mesh* mesh = m3g::m3g_cast<m3g::Mesh>(node)) {
        if (m3g::VertexBuffer* vertices = mesh->getVertexBuffer())
            vertices->setDefaultColor(-1);
        if (m3g::SkinnedMesh* skinned = m3g::m3g_cast<m3g::SkinnedMesh>(mesh))
            whiten(skinned->getSkeleton());
    }
}

// With times 0 and 500, "out.png" gives "out-0.png" and "out-500.png". A dot followed by a slash
// belongs to a folder: "shots.d/out" gives "shots.d/out-500.png". A single time keeps the name
// exactly as given, and a time asked for twice gives the same name twice.
std::string pngName(Options const& options, int time) {
    if (options.times.size() == 1)
        return options.png;
    std::string const& png = options.png;
    size_t const dot = png.rfind('.');
    bool const hasExtension = dot != std::string::npos && png.find('/', dot) == std::string::npos;
    std::string const stem = hasExtension ? png.substr(0, dot) : png;
    return stem + "-" + std::to_string(time) + (hasExtension ? png.substr(dot) : ".png");
}

// Animates before rendering so the picture shows the world at the given time. The viewport is the
// whole portrait surface, as the quarter turn is already in the camera's projection. Target
// binding and release must stay paired around the render, and the flush comes last to finish the
// frame its callers then show or write.
void drawFrame(midp::EAGLView& view, m3g::World* world, midp::Graphics* target, int time) {
    view.bind();
    world->animate(time);
    m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
    g3d->bindTarget(target);
    g3d->setViewport(0, 0, view.getWidth(), view.getHeight());
    g3d->render(world);
    g3d->releaseTarget();
    view.flush();
}

int run(Options const& options) {
    // Done before the view is made, because the bundle decides which OpenGL ES version the view
    // asks for.
    platform::Folders folders = platform::defaultFolders();
    folders.bundle = options.bundle;
    platform::setFolders(folders);
    platform::reloadBundleInfo();

    // Not owned: the view gets the drawable, and this pointer only lets the loop below show its
    // frames. It stays null in headless runs.
    platform::SdlWindowDrawable* window = nullptr;
    if (options.window) {
        midp::EAGLView::setDrawableFactory(
            [&window](platform::GlesApi api,
                      platform::ColorFormat format) -> std::unique_ptr<platform::ViewDrawable> {
                std::unique_ptr<platform::SdlWindowDrawable> made =
                    platform::SdlWindowDrawable::create(api, format, "m3gview");
                window = made.get();
                return made;
            });
    }
    midp::EAGLView view;
    // The order matters: the factory runs during initWithFrame, so window can only be tested after
    // it.
    if (!view.initWithFrame({0, 0, platform::SURFACE_WIDTH, platform::SURFACE_HEIGHT}) ||
        (options.window && !window)) {
        std::fprintf(stderr, "m3gview: no GL view\n");
        return 1;
    }
    if (view.getGLESMajorVersion() != 2) {
        std::fprintf(stderr, "m3gview: the bundle %s does not ask for OpenGL ES 2.0\n",
                     options.bundle.c_str());
        return 1;
    }
    view.bind();

    // Declared after the view, so the roots are released while the view still exists.
    Roots roots;
    midp::String* path = midp::String::fromUTF8(options.scene);
    midp::ReferenceCountedHardReference holdPath(path);
    roots.objects = m3g::Loader::load(new midp::FileInputStreamIPhone(path));
    if (roots.objects.length == 0) {
        std::fprintf(stderr, "m3gview: %s is not a scene file the engine reads\n",
                     options.scene.c_str());
        return 1;
    }
    midp::ReferenceCountedPointer<m3g::World> world(worldOf(roots));
    // Either the scene has an active camera or addFramingCamera() makes one active, so the turn
    // below always has a camera to work on. It must follow this step, or the new camera would draw
    // unturned.
    if ((options.fit || !world->getActiveCamera()) && !m3gview::addFramingCamera(world)) {
        std::fprintf(stderr, "m3gview: %s draws nothing to look at\n", options.scene.c_str());
        return 1;
    }
    m3gview::turnForLandscape(world->getActiveCamera());
    if (options.white)
        whiten(world);
    // A background the scene brings wins over --background.
    if (!world->getBackground()) {
        auto* background = new m3g::Background();
        background->setColor(options.background);
        world->setBackground(background);
    }
    midp::ReferenceCountedPointer<m3gview::ViewTarget> target(new m3gview::ViewTarget());

    if (window) {
        // The window opened SDL.
        platform::Sdl const* sdl = platform::sdlIfOpened();
        // Animation starts at the first --time and runs on in real time: with 2000, a frame 300 ms
        // later shows 2300. Later times are not used here. The unsigned subtraction stays right
        // when the tick counter wraps.
        Uint32 const start = sdl->SDL_GetTicks();
        for (int frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
            SDL_Event event;
            bool quit = false;
            // Empties the whole queue before each frame; the leading "quit ||" keeps a quit seen
            // earlier from being undone by a later event.
            while (sdl->SDL_PollEvent(&event)) {
                quit = quit || event.type == SDL_QUIT ||
                       (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE);
            }
            if (quit)
                break;
            drawFrame(view, world, target,
                      options.times.front() + static_cast<int>(sdl->SDL_GetTicks() - start));
            window->showLatestFrame();
            // Gives up the processor between frames, which also holds the loop below about 67
            // frames a second.
            sdl->SDL_Delay(15);
        }
        return 0;
    }
    // Stops at the first picture that cannot be written; those already written stay. The picture
    // has the landscape size, not the view's portrait one, and is fetched after drawFrame() has
    // flushed that time's frame.
    for (int time : options.times) {
        drawFrame(view, world, target, time);
        std::string const name = pngName(options, time);
        if (!platform::writePng(name, platform::LANDSCAPE_WIDTH, platform::LANDSCAPE_HEIGHT,
                                view.getDrawable()->landscapeFrame())) {
            std::fprintf(stderr, "m3gview: cannot write %s\n", name.c_str());
            return 1;
        }
        std::printf("m3gview: %s\n", name.c_str());
    }
    return 0;
}

}  // namespace

// Exits with 2 for a bad command line, 1 when the scene cannot be read, loaded, drawn or written,
// and 0 otherwise, help included.
int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage(stderr);
        return 2;
    }
    if (options.help) {
        usage(stdout);
        return 0;
    }
    if (!checkReadable(options.scene))
        return 1;
    int const status = run(options);
    // The factory set for --window refers to a local variable of run(), which is gone by now.
    // Clearing it here covers each of run()'s returns.
    midp::EAGLView::setDrawableFactory(nullptr);
    return status;
}
