// skyvault-scene: writes an engine scene file from a readable JSON description, and lists any
// scene file as text through the engine's loader.
//
//   skyvault-scene write [--gzip] [--gzip-name NAME] DESCRIPTION.json OUTPUT.m3g
//   skyvault-scene dump SCENE.m3g
//
// The description lists the file's records in order, by name, with their fields and the names
// of the records they refer to; the schema is in SceneJson.h and in --help. Each subcommand is
// one entry of the table below.
#include "content/SceneDump.h"
#include "content/SceneJson.h"
#include "content/SceneWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Kept apart from EXIT_FAILURE, so a script can tell a wrong command line from a file that could
// not be handled.
constexpr int EXIT_USAGE = 2;

// A name to match, the help text and the handler. run gets the arguments after the subcommand's
// name and returns the exit status of the program.
struct Subcommand {
    std::string_view name;
    std::string_view usage;
    int (*run)(std::vector<std::string_view> const& args);
};

// Declared ahead because the table below needs their addresses, while their bodies call
// printUsage, which reads the table.
int writeScene(std::vector<std::string_view> const& args);
int dumpScene(std::vector<std::string_view> const& args);

constexpr Subcommand SUBCOMMANDS[] = {
    {"write",
     "write [--gzip] [--gzip-name NAME] DESCRIPTION.json OUTPUT.m3g\n"
     "    Writes the scene file the description gives; --gzip wraps it whole in gzip,\n"
     "    --gzip-name also stores NAME as the file name in the gzip header.",
     writeScene},
    {"dump",
     "dump SCENE.m3g\n"
     "    Lists the file's records as the engine loads them, plain or gzip-wrapped: each\n"
     "    object's class, fields and the objects it refers to (#number in the file), the\n"
     "    records the engine passes over, then the roots.",
     dumpScene},
};

void printUsage(std::ostream& out) {
    out << "usage: skyvault-scene SUBCOMMAND ...\n       skyvault-scene --help\n\n";
    for (Subcommand const& command : SUBCOMMANDS)
        out << "  " << command.usage << "\n";
}

// Reads in binary mode so the bytes arrive unchanged. An empty file counts as read and gives an
// empty text.
bool readText(std::string_view path, std::string& text) {
    std::ifstream in{std::string(path), std::ios::binary};
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return !in.bad();
}

bool writeBytes(std::string_view path, std::vector<uint8_t> const& bytes) {
    std::ofstream out{std::string(path), std::ios::binary | std::ios::trunc};
    out.write(reinterpret_cast<char const*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails late, as on a full disk, still shows in
    // the state tested next. A file that did not open fails the same test.
    out.close();
    return static_cast<bool>(out);
}

// Works in the order arguments, description, encoding, output. The output file is opened last, so
// a bad description or a failed encoding leaves an existing file as it was.
int writeScene(std::vector<std::string_view> const& args) {
    bool gzip = false;
    content::GzipHeader gzipHeader;
    std::vector<std::string_view> paths;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--gzip") {
            gzip = true;
        } else if (args[i] == "--gzip-name" && i + 1 < args.size()) {
            // Giving a name turns on the gzip wrapping by itself, without --gzip.
            gzip = true;
            // Stepping i takes the next argument as the name whatever it looks like, even when it
            // starts with two dashes. With no argument after it, --gzip-name drops to the branch
            // below and is reported as unknown.
            gzipHeader.fileName = args[++i];
        } else if (args[i].starts_with("--")) {
            std::cerr << "skyvault-scene: unknown option " << args[i] << "\n";
            return EXIT_USAGE;
        } else {
            // Options and paths may be mixed; the first path is the description and the second the
            // output.
            paths.push_back(args[i]);
        }
    }
    if (paths.size() != 2) {
        printUsage(std::cerr);
        return EXIT_USAGE;
    }
    std::string description;
    if (!readText(paths[0], description)) {
        std::cerr << "skyvault-scene: cannot read " << paths[0] << "\n";
        return EXIT_FAILURE;
    }
    content::SceneWriter writer;
    std::string error;
    if (!content::sceneFromJson(description, writer, error)) {
        std::cerr << "skyvault-scene: " << paths[0] << ": " << error << "\n";
        return EXIT_FAILURE;
    }
    // Both calls return the same Output type, so one check covers the plain and the wrapped file.
    content::SceneWriter::Output const output =
        gzip ? writer.writeGzip(gzipHeader) : writer.write();
    if (!output) {
        std::cerr << "skyvault-scene: " << paths[0] << ": " << output.error << "\n";
        return EXIT_FAILURE;
    }
    if (!writeBytes(paths[1], output.bytes)) {
        std::cerr << "skyvault-scene: cannot write " << paths[1] << "\n";
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

int dumpScene(std::vector<std::string_view> const& args) {
    // There are no options here, so an argument with two leading dashes is answered with the usage
    // text rather than opened as a file.
    if (args.size() != 1 || args[0].starts_with("--")) {
        printUsage(std::cerr);
        return EXIT_USAGE;
    }
    std::string error;
    if (!content::dumpSceneFile(std::string(args[0]), std::cout, error)) {
        std::cerr << "skyvault-scene: " << error << "\n";
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    // The views point into argv, which lasts as long as the program, so they can be handed on
    // freely.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    // Help that was asked for goes to standard output with success; the usage text after a mistake
    // goes to standard error with EXIT_USAGE.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        printUsage(std::cout);
        std::cout << "\n" << content::SCENE_JSON_SCHEMA;
        return EXIT_SUCCESS;
    }
    for (Subcommand const& command : SUBCOMMANDS) {
        if (!args.empty() && args[0] == command.name) {
            // For "write a.json b.m3g" the handler sees a.json and b.m3g.
            return command.run(std::vector<std::string_view>(args.begin() + 1, args.end()));
        }
    }
    printUsage(std::cerr);
    return EXIT_USAGE;
}
