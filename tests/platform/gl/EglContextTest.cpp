// The surfaceless EGL context: each API, the function table it loads, the hand-over between
// threads.
#include "platform/gl/EglContext.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using platform::EglContext;
using platform::GlesApi;

namespace {

// A null answer becomes an empty string, because building a std::string from a null pointer is
// undefined.
std::string glVersion() {
    auto const* text = platform::gl().glGetString(GL_VERSION);
    return text ? reinterpret_cast<char const*>(text) : "";
}

}  // namespace

TEST(EglContext, Es20ContextSpeaksOpenGlEs2OrLater) {
    auto context = EglContext::create(GlesApi::ES2_0);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->majorVersion(), 2);
    EXPECT_EQ(context->minorVersion(), 0);
    ASSERT_TRUE(context->makeCurrent());
    EXPECT_TRUE(context->isCurrent());
    EXPECT_NE(&platform::gl(), &platform::emptyGl()) << "making it current loads the table";
    // rfind with position 0 can match only at the very start, so this is a prefix test. An ES 1.1
    // context answers "OpenGL ES-CM 1.1", which has a hyphen where this prefix has a space.
    EXPECT_EQ(glVersion().rfind("OpenGL ES ", 0), 0u) << glVersion();
    EXPECT_EQ(glVersion().find("CM"), std::string::npos) << glVersion();
}

TEST(EglContext, Es11ContextSpeaksTheFixedFunctionApi) {
    auto context = EglContext::create(GlesApi::ES1_1);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->majorVersion(), 1);
    EXPECT_EQ(context->minorVersion(), 1);
    ASSERT_TRUE(context->makeCurrent());
    EXPECT_EQ(glVersion().rfind("OpenGL ES-CM 1.1", 0), 0u) << glVersion();
}

TEST(EglContext, IsHandedToAnotherThreadAfterRelease) {
    auto context = EglContext::create(GlesApi::ES2_0);
    ASSERT_TRUE(context);
    ASSERT_TRUE(context->makeCurrent());

    // Starts as true so that the expected false can only come from the thread. A context can be
    // current on one thread at a time, and this one is still held here.
    bool takenWhileHeld = true;
    std::thread([&] { takenWhileHeld = context->makeCurrent(); }).join();
    EXPECT_FALSE(takenWhileHeld);

    ASSERT_TRUE(context->release());
    EXPECT_FALSE(context->isCurrent());
    bool taken = false;
    bool currentThere = false;
    bool released = false;
    std::string version;
    // The thread releases the context before it ends; otherwise the last makeCurrent below could
    // not take it back. Joining before the plain variables are read makes the thread's writes
    // visible without a lock.
    std::thread([&] {
        taken = context->makeCurrent();
        currentThere = context->isCurrent();
        version = glVersion();
        released = context->release();
    }).join();
    EXPECT_TRUE(taken);
    EXPECT_TRUE(currentThere);
    EXPECT_FALSE(version.empty());
    EXPECT_TRUE(released);
    EXPECT_TRUE(context->makeCurrent());
}

// Releasing a context that is not current succeeds but must not unbind whichever one is. The same
// holds for destroying it: the second context goes away while the first stays current on this
// thread.
TEST(EglContext, ReleaseWhereItIsNotCurrentChangesNothing) {
    auto first = EglContext::create(GlesApi::ES2_0);
    auto second = EglContext::create(GlesApi::ES2_0);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->makeCurrent());
    EXPECT_TRUE(second->release());
    EXPECT_TRUE(first->isCurrent());
    second.reset();
    EXPECT_TRUE(first->isCurrent());
}
