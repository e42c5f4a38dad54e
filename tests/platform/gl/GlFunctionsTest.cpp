// The GL function table: empty before loading, loaded once, replaceable by tests.
#include "platform/gl/GlFunctions.h"
#include "support/RecordingGl.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Counts the clears that reach the loaded table. Nothing sets it back to zero, and both tests that
// read it expect to start from zero, so each needs a process of its own. The loaded table lasts as
// long as the process too.
int s_clears = 0;

void countClear(GLbitfield) {
    ++s_clears;
}

// Differs from the GL_NO_ERROR of the empty table, so the answer tells which of the two was
// called.
GLenum answerError() {
    return GL_OUT_OF_MEMORY;
}

// Knows two entry points only.
void (*twoEntryLoader(char const* name))() {
    // Each function is cast to the general pointer type a loader returns. It has to be cast back
    // to its real signature before it is called.
    if (std::strcmp(name, "glClear") == 0) {
        return reinterpret_cast<void (*)()>(&countClear);
    }
    if (std::strcmp(name, "glGetError") == 0) {
        return reinterpret_cast<void (*)()>(&answerError);
    }
    return nullptr;
}

void (*noEntryLoader(char const*))() {
    return nullptr;
}

// Counts the table's entries by expanding the function list with a macro that adds one for each
// line, so the total follows the list when entries are added or removed.
int entryCount() {
    int count = 0;
#define GL_FUNCTION(R, name, params, args) ++count;
#include "platform/gl/GlFunctionList.inl"
#undef GL_FUNCTION
    return count;
}

}  // namespace

TEST(GlFunctions, BeforeLoadingEveryEntryDoesNothingAndAnswersZero) {
    auto const& gl = platform::gl();
    EXPECT_EQ(&gl, &platform::emptyGl());
    gl.glClear(GL_COLOR_BUFFER_BIT);
    // The sevens show that an empty entry leaves its output arguments alone: a caller keeps
    // whatever it put there, so it cannot rely on the names being zeroed.
    GLuint names[2] = {7, 7};
    gl.glGenTextures(2, names);
    EXPECT_EQ(names[0], 7u);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(gl.glGetString(GL_VERSION), nullptr);
    EXPECT_EQ(gl.glCreateProgram(), 0u);
    EXPECT_EQ(gl.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), 0u);
}

TEST(GlFunctions, LoadingResolvesKnownEntriesOnceAndLeavesTheRestEmpty) {
    // loadGl returns the number of entries it could not resolve, here all but the two the loader
    // knows.
    EXPECT_EQ(platform::loadGl(&twoEntryLoader), entryCount() - 2);
    platform::gl().glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(s_clears, 1);
    EXPECT_EQ(platform::gl().glGetError(), static_cast<GLenum>(GL_OUT_OF_MEMORY));
    EXPECT_EQ(platform::gl().glCreateProgram(), 0u);
    // A second load changes nothing.
    EXPECT_EQ(platform::loadGl(&noEntryLoader), 0);
    // Had the second loader been applied, this clear would have landed in an empty entry and the
    // count would have stayed at 1.
    platform::gl().glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(s_clears, 2);
}

TEST(GlFunctions, AnInstalledTableWinsUntilRemoved) {
    platform::loadGl(&twoEntryLoader);
    {
        // The recorder puts its own table in place for as long as it lives. The clear inside the
        // block is recorded and never reaches countClear, so only the one after the block counts
        // and the total is 1.
        testsupport::RecordingGl recorder;
        EXPECT_EQ(&platform::gl(), &recorder.table());
        platform::gl().glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(recorder.count("glClear"), 1);
    }
    platform::gl().glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(s_clears, 1);
}

TEST(RecordingGl, RecordsArgumentsByKindAndAnswersLikeAFreshContext) {
    testsupport::RecordingGl recorder;
    auto const& gl = platform::gl();
    gl.glUniform4f(3, 0.5f, 1.0f, 0.0f, 0.25f);
    GLuint names[3] = {};
    gl.glGenTextures(3, names);
    // Names are handed out from 1 upwards, so the third texture is 3.
    EXPECT_EQ(names[2], 3u);
    GLuint const program = gl.glCreateProgram();
    // Locations are numbered in the order the names are first asked for, and asking again gives
    // the same number: 0, 1, then 0 again.
    EXPECT_EQ(gl.glGetUniformLocation(program, "g_Colour"), 0);
    EXPECT_EQ(gl.glGetUniformLocation(program, "g_Texture0"), 1);
    EXPECT_EQ(gl.glGetUniformLocation(program, "g_Colour"), 0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 4);
    GLint binding = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    EXPECT_EQ(binding, 4);
    EXPECT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    auto const uniform = recorder.callsTo("glUniform4f");
    ASSERT_EQ(uniform.size(), 1u);
    EXPECT_EQ(uniform[0].ints, (std::vector<long long>{3}));
    EXPECT_EQ(uniform[0].floats, (std::vector<float>{0.5f, 1.0f, 0.0f, 0.25f}));
    EXPECT_EQ(recorder.callsTo("glGetUniformLocation")[1].text, "g_Texture0");
}
