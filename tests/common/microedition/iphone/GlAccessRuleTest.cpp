// The rule of GLES.h: the entry points of the GL interface are reachable only through the state
// cache, every other one through the uncached view, and engine code never opens the GL
// function table itself.
#include "microedition/iphone/UncachedGL.h"
#include "support/BuildPaths.h"
#include "support/RecordingGl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Whether the uncached view offers the call: asked inside a template, so a call it lacks
// answers false instead of failing to compile.
#define UNCACHED_GL_OFFERS(call)              \
    ([]<typename View = midp::UncachedGL>() { \
        return requires(View const& gl) {     \
            gl.call;                          \
        };                                    \
    }())

// The requires-expression turns a missing member into false, so giving UncachedGL one of these
// state-changing calls breaks the build here rather than failing at run time.
static_assert(!UNCACHED_GL_OFFERS(glEnable(0)));
static_assert(!UNCACHED_GL_OFFERS(glBlendFunc(0, 0)));
static_assert(!UNCACHED_GL_OFFERS(glViewport(0, 0, 0, 0)));
// glUseProgram belongs to ES 2.0 and glMatrixMode to ES 1.1, so the list covers state calls of
// both APIs.
static_assert(!UNCACHED_GL_OFFERS(glUseProgram(0)));
static_assert(!UNCACHED_GL_OFFERS(glMatrixMode(0)));
static_assert(!UNCACHED_GL_OFFERS(glBindFramebufferOES(0, 0)));
// The positive check guards the macro itself: if it answered false for everything, the negative
// checks above would pass without proving anything.
static_assert(UNCACHED_GL_OFFERS(glDrawArrays(0, 0, 0)));

// Returns the bytes unchanged. A file that cannot be opened gives an empty string, which matches
// none of the searches below.
std::string readAll(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(GlAccessRule, TheUncachedViewCallsTheCurrentTable) {
    testsupport::RecordingGl gl;
    // The recording table is installed before this call; a view still holding an earlier table
    // would leave the count at zero.
    midp::uncachedGL().glDrawArrays(GL_TRIANGLES, 3, 6);
    ASSERT_EQ(gl.count("glDrawArrays"), 1);
    EXPECT_EQ(gl.callsTo("glDrawArrays")[0].ints, (std::vector<long long>{GL_TRIANGLES, 3, 6}));
}

TEST(GlAccessRule, OnlyTheCachesAndTheUncachedViewOpenTheFunctionTable) {
    std::filesystem::path const root = testsupport::sourceFolder();
    // Checking a known file first makes a wrong root stop here with its path printed, before the
    // directory walk throws.
    ASSERT_TRUE(std::filesystem::exists(root / "src/common/microedition/iphone/GLES.h")) << root;
    // Entries are compared as exact paths relative to the root, so moving or renaming one of these
    // files means changing its entry.
    std::set<std::string> const tableAllowed = {
        "src/common/microedition/iphone/CacheGLESCommon.h",
        "src/common/microedition/iphone/CacheGLES11.cpp",
        "src/common/microedition/iphone/CacheGLES20.cpp",
        "src/common/microedition/iphone/UncachedGL.cpp",
    };
    std::set<std::string> const cacheHeadersAllowed = {
        "src/common/microedition/iphone/GLES.cpp",
        "src/common/microedition/iphone/CacheGLES11.h",
        "src/common/microedition/iphone/CacheGLES11.cpp",
        "src/common/microedition/iphone/CacheGLES20.h",
        "src/common/microedition/iphone/CacheGLES20.cpp",
    };
    std::vector<std::string> offenders;
    // The tests folder is not walked, which matters because this file contains the searched text
    // itself.
    for (char const* folder : {"src", "sdk"}) {
        for (auto const& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            std::string const extension = entry.path().extension().string();
            if (!entry.is_regular_file() ||
                (extension != ".h" && extension != ".cpp" && extension != ".inl"))
                continue;
            // generic_string gives forward slashes on every platform, as the allow lists are
            // written.
            std::string const relative =
                std::filesystem::relative(entry.path(), root).generic_string();
            std::string const text = readAll(entry.path());
            // The search runs on raw text, so a mention in a comment counts as well.
            bool const opensTable =
                text.find("#include \"platform/gl/GlFunctions.h\"") != std::string::npos ||
                text.find("platform::gl()") != std::string::npos;
            if (opensTable && !tableAllowed.count(relative))
                offenders.push_back(relative + " opens the GL function table");
            // The pattern leaves out the start of the path and ends at the closing quote, so it
            // matches an include whatever folders precede iphone/.
            bool const includesCache = text.find("iphone/CacheGLES11.h\"") != std::string::npos ||
                                       text.find("iphone/CacheGLES20.h\"") != std::string::npos;
            if (includesCache && !cacheHeadersAllowed.count(relative))
                offenders.push_back(relative + " includes a cache class");
        }
    }
    // Offenders are gathered first so that one run lists them all.
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}
