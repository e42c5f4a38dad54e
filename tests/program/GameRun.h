// The game program run headless on the demo bundle for the program's tests: its exit
// status, what it printed and its landscape screenshot. Each run has folders of its own
// under the test's temporary folder.
#pragma once

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "support/BuildPaths.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <png.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace programtest {

// A screenshot's colours without its alpha: what the framebuffer's alpha channel holds is no
// part of the picture the player sees.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

inline Picture readPicture(std::string const& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba = std::move(rgba);
    return picture;
}

// How many colours the picture shows, alpha aside: one for a flat picture.
inline size_t colourCount(Picture const& picture) {
    std::set<uint32_t> colours;
    for (size_t at = 0; at + 4 <= picture.rgba.size(); at += 4) {
        colours.insert(uint32_t{picture.rgba[at]} << 16 | uint32_t{picture.rgba[at + 1]} << 8 |
                       picture.rgba[at + 2]);
    }
    return colours.size();
}

struct GameRun {
    int status = -1;
    std::string output;
    std::string errors;
    Picture shot;
};

// A bundle of the demo's resources whose property list asks for the GL version.
inline void makeBundle(testsupport::TempDir const& dir, char const* api) {
    std::filesystem::create_directories(dir.file("bundle"));
    platform::Value info = platform::Value::dictionary();
    info.set("CFBundleVersion", std::string("1.0.0"));
    info.set("EAGLRenderingAPI", std::string(api));
    info.set("EAGLColorFormat", std::string("RGBA8"));
    platform::writePropertyList(dir.file("bundle/Info.plist"), info,
                                platform::PropertyListFormat::Xml);
    std::filesystem::create_directory_symlink(std::string(testsupport::demoBundleFolder()) + "/res",
                                              dir.file("bundle/res"));
}

// `unset` names environment variables the run does without (the tests' headless defaults).
inline GameRun runGame(testsupport::TempDir const& dir, char const* api, int frames,
                       std::vector<std::string> const& extra = {},
                       std::vector<std::string> const& unset = {}) {
    makeBundle(dir, api);
    std::vector<std::string> arguments = {"--headless",
                                          "--frames",
                                          std::to_string(frames),
                                          "--screenshot",
                                          dir.file("shot.png"),
                                          "--bundle",
                                          dir.file("bundle"),
                                          "--documents",
                                          dir.file("Documents"),
                                          "--caches",
                                          dir.file("Caches"),
                                          "--defaults",
                                          dir.file("UserDefaults.plist")};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::string program = testsupport::skyvaultProgram();
    if (!unset.empty()) {
        std::vector<std::string> command;
        for (std::string const& name : unset)
            command.insert(command.end(), {"-u", name});
        command.push_back(program);
        arguments.insert(arguments.begin(), command.begin(), command.end());
        program = "/usr/bin/env";
    }
    GameRun run;
    run.status =
        testsupport::runProgram(program, arguments, dir.file("out.txt"), dir.file("errors.txt"));
    run.output = testsupport::readFile(dir.file("out.txt"));
    run.errors = testsupport::readFile(dir.file("errors.txt"));
    run.shot = readPicture(dir.file("shot.png"));
    return run;
}

}  // namespace programtest
