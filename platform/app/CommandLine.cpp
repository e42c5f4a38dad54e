/*
 * Turns the arguments into a CommandLine in one pass from left to right, where an option that
 * takes a value also uses up the argument after it. The first bad argument ends the pass with
 * nullopt and a message in error, which stays untouched on success. A repeated option keeps its
 * last value, while --push adds to the pairs it already has.
 */
#include "platform/app/CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

constexpr long kMaxFrames = 1'000'000;

}  // namespace

std::optional<CommandLine> parseCommandLine(std::vector<std::string> const& arguments,
                                            std::string& error) {
    CommandLine line;
    // Starts at index 0, so the program's own name must not be in the list.
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string const& option = arguments[i];
        // Moves i onto the value, so that the loop's increment then steps past it. The value may
        // look like an option: "--frames --headless" takes "--headless" as the count, which the
        // number check then refuses.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                error = option + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        if (option == "--headless") {
            line.headless = true;
        } else if (option == "--help" || option == "-h") {
            line.help = true;
        } else if (option == "--frames") {
            std::string text;
            if (!value(text))
                return std::nullopt;
            char* end = nullptr;
            errno = 0;
            long const frames = std::strtol(text.c_str(), &end, 10);
            // The text is not empty here, so *end catches both "abc" and "12x", where reading
            // stops at the first odd character. An overflow shows only in errno, which is why it
            // is cleared before the call.
            if (errno != 0 || *end != '\0' || frames < 1 || frames > kMaxFrames) {
                error = "--frames needs a count from 1 to " + std::to_string(kMaxFrames);
                return std::nullopt;
            }
            line.frames = static_cast<int>(frames);
        } else if (option == "--screenshot") {
            if (!value(line.screenshot))
                return std::nullopt;
        } else if (option == "--script") {
            if (!value(line.script))
                return std::nullopt;
        } else if (option == "--bundle") {
            if (!value(line.bundle))
                return std::nullopt;
        } else if (option == "--documents") {
            if (!value(line.documents))
                return std::nullopt;
        } else if (option == "--caches") {
            if (!value(line.caches))
                return std::nullopt;
        } else if (option == "--defaults") {
            if (!value(line.defaults))
                return std::nullopt;
        } else if (option == "--music") {
            if (!value(line.music))
                return std::nullopt;
        } else if (option == "--free-space") {
            std::string text;
            if (!value(text))
                return std::nullopt;
            char* end = nullptr;
            errno = 0;
            unsigned long long const bytes = std::strtoull(text.c_str(), &end, 10);
            // strtoull takes "-1" without an error and wraps it to the largest value, so the minus
            // sign needs its own test. Zero is accepted.
            if (errno != 0 || *end != '\0' || text[0] == '-') {
                error = "--free-space needs a byte count";
                return std::nullopt;
            }
            line.freeSpace = static_cast<uint64_t>(bytes);
        } else if (option == "--reachability") {
            std::string kind;
            if (!value(kind))
                return std::nullopt;
            if (kind != "W" && kind != "N") {
                error = "--reachability needs W or N";
                return std::nullopt;
            }
            line.reachability = kind;
        } else if (option == "--push") {
            // Pairs run up to the next argument that begins with "--": "--push a=1 b=2 --headless"
            // takes two. Their form is not checked here.
            while (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0) {
                line.push.push_back(arguments[++i]);
            }
            if (line.push.empty()) {
                error = "--push needs key=value pairs";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + option + "\"";
            return std::nullopt;
        }
    }
    return line;
}

std::string usage(std::string const& program) {
    return "usage: " + program +
           " [--headless] [--frames N] [--screenshot FILE.png] [--script FILE]\n"
           "       [--bundle DIR] [--documents DIR] [--caches DIR] [--defaults FILE]\n"
           "       [--music DIR] [--free-space BYTES] [--reachability W|N] [--push key=value ...]\n"
           "Windowed when a display exists, headless otherwise or with --headless.\n";
}

}  // namespace platform
