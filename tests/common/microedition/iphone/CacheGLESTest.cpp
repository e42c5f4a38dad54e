// The two GL state caches against the recording GL table: what reaches GL and what is dropped.
#include "microedition/iphone/CacheGLES11.h"
#include "microedition/iphone/CacheGLES20.h"
#include "support/RecordingGl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::RecordingGl;

namespace {

// A cache made on a fresh recorder, with the reads of its construction cleared from the log.
template <typename Cache>
struct Fixture {
    // Declared before the cache, so the recorder is in place when the cache's constructor reads
    // GL, and the cache is destroyed first.
    RecordingGl gl;
    std::unique_ptr<Cache> cache;
    Fixture() {
        cache.reset(new Cache());
        gl.clear();
    }
};

using Fixture11 = Fixture<midp::CacheGLES11>;
using Fixture20 = Fixture<midp::CacheGLES20>;

// The cache of ES version 1 (1.1) or 2 (2.0), made on the installed recorder.
std::unique_ptr<midp::GLES> makeCache(int version) {
    // Any version other than 1 yields the ES 2.0 cache, so callers must pass 1 or 2.
    if (version == 1) {
        return std::make_unique<midp::CacheGLES11>();
    }
    return std::make_unique<midp::CacheGLES20>();
}

}  // namespace

TEST(CacheGLES11, ConstructionReadsItsFirstValuesFromGl) {
    RecordingGl gl;
    midp::CacheGLES11 cache;
    // The order is checked as well as the set of calls. Each name here pairs with the enum at the
    // same position in the list below: the fourth call, for instance, is glIsEnabled on
    // GL_NORMAL_ARRAY and the last is glGetFloatv on GL_ALPHA_TEST_REF.
    EXPECT_EQ(gl.names(), (std::vector<std::string>{
                              "glGetIntegerv", "glGetIntegerv", "glGetIntegerv", "glIsEnabled",
                              "glIsEnabled", "glIsEnabled", "glGetIntegerv", "glGetIntegerv",
                              "glIsEnabled", "glIsEnabled", "glGetIntegerv", "glGetFloatv"}));
    std::vector<long long> asked;
    for (auto const& call : gl.calls()) {
        // These query functions all take the queried enum as their first argument, so ints[0] is
        // enough to tell what was asked.
        asked.push_back(call.ints[0]);
    }
    EXPECT_EQ(asked,
              (std::vector<long long>{GL_VIEWPORT, GL_ACTIVE_TEXTURE, GL_CLIENT_ACTIVE_TEXTURE,
                                      GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_VERTEX_ARRAY,
                                      GL_MATRIX_MODE, GL_FRAMEBUFFER_BINDING_OES, GL_BLEND, GL_FOG,
                                      GL_ALPHA_TEST_FUNC, GL_ALPHA_TEST_REF}));
}

TEST(CacheGLES11, ValuesReadAtConstructionDropMatchingCalls) {
    RecordingGl gl;
    // The recorder must be primed before the cache is made, because the constructor reads these
    // values. Later changes in GL would go unnoticed by the cache.
    gl.setInteger(GL_VIEWPORT, {1, 2, 300, 400});
    gl.setInteger(GL_ACTIVE_TEXTURE, {GL_TEXTURE1});
    gl.setInteger(GL_CLIENT_ACTIVE_TEXTURE, {GL_TEXTURE1});
    gl.setInteger(GL_MATRIX_MODE, {GL_PROJECTION});
    gl.setInteger(GL_FRAMEBUFFER_BINDING_OES, {7});
    gl.setInteger(GL_ALPHA_TEST_FUNC, {GL_GEQUAL});
    gl.setFloat(GL_ALPHA_TEST_REF, {0.5f});
    gl.setEnabled(GL_VERTEX_ARRAY, true);
    gl.setEnabled(GL_BLEND, true);
    gl.setEnabled(GL_FOG, true);
    midp::CacheGLES11 cache;
    // Removes the twelve reads of the constructor, so that an empty log at the end means that not
    // one of the calls below got through.
    gl.clear();

    cache.glViewport(1, 2, 300, 400);
    cache.glActiveTexture(GL_TEXTURE1);
    cache.glClientActiveTexture(GL_TEXTURE1);
    cache.glMatrixMode(GL_PROJECTION);
    cache.glBindFramebuffer(GL_FRAMEBUFFER_OES, 7);
    cache.glAlphaFunc(GL_GEQUAL, 0.5f);
    cache.glEnableClientState(GL_VERTEX_ARRAY);
    // The normal and colour arrays were not switched on above, unlike the vertex array, so the
    // cache read them as off and a disable changes nothing.
    cache.glDisableClientState(GL_NORMAL_ARRAY);
    cache.glDisableClientState(GL_COLOR_ARRAY);
    cache.glEnable(GL_BLEND);
    cache.glEnable(GL_FOG);
    // Never read from GL: these start off, at (GL_ONE, GL_ZERO), with writes on and smooth.
    cache.glDisable(GL_DEPTH_TEST);
    cache.glDisable(GL_CULL_FACE);
    cache.glDisable(GL_POLYGON_OFFSET_FILL);
    cache.glDisable(GL_ALPHA_TEST);
    cache.glBlendFunc(GL_ONE, GL_ZERO);
    cache.glDepthMask(1);
    cache.glColorMask(1, 1, 1, 1);
    cache.glShadeModel(GL_SMOOTH);
    cache.glPolygonOffset(0.0f, 0.0f);
    // The streamed message is evaluated only when the check fails, so names()[0] is never taken
    // from an empty list. On failure it names the first call that slipped through.
    EXPECT_TRUE(gl.calls().empty()) << gl.names()[0];
}

TEST(CacheGLES20, ConstructionReadsOnlyViewportAndFramebuffer) {
    RecordingGl gl;
    gl.setInteger(GL_VIEWPORT, {0, 0, 768, 1024});
    gl.setInteger(GL_FRAMEBUFFER_BINDING, {3});
    midp::CacheGLES20 cache;
    auto const calls = gl.calls();
    ASSERT_EQ(calls.size(), 2u);
    // The order is fixed too: viewport first, then framebuffer. Other state, such as blending, is
    // not asked for, so the ES 2.0 cache has to start from values of its own.
    EXPECT_EQ(calls[0].ints[0], GL_VIEWPORT);
    EXPECT_EQ(calls[1].ints[0], GL_FRAMEBUFFER_BINDING);
    gl.clear();
    cache.glViewport(0, 0, 768, 1024);
    cache.glBindFramebuffer(GL_FRAMEBUFFER, 3);
    EXPECT_TRUE(gl.calls().empty());
    // The texture unit starts at 0, not a unit enum, so the first selection reaches GL.
    cache.glActiveTexture(GL_TEXTURE0);
    // The first selection was stored, so this repeat is dropped and the count stays at 1.
    cache.glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(gl.count("glActiveTexture"), 1);
}

// The cache compares all four numbers and stores them together. Of the two calls with height 200
// one reaches GL; changing the height alone to 300 sends the full set 0, 0, 100, 300; repeating
// that is dropped, which shows that the new height was stored. The helper returns void because the
// ASSERT macros leave a function with a plain return.
template <typename Cache>
void expectViewportSkipRule() {
    Fixture<Cache> f;
    f.cache->glViewport(0, 0, 100, 200);
    f.cache->glViewport(0, 0, 100, 200);
    ASSERT_EQ(f.gl.count("glViewport"), 1);
    f.cache->glViewport(0, 0, 100, 300);
    auto const calls = f.gl.callsTo("glViewport");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].ints, (std::vector<long long>{0, 0, 100, 300}));
    f.cache->glViewport(0, 0, 100, 300);
    EXPECT_EQ(f.gl.count("glViewport"), 2);
}

TEST(CacheGLES11, ViewportReachesGlOnlyWhenAPartChanges) {
    expectViewportSkipRule<midp::CacheGLES11>();
}

TEST(CacheGLES20, ViewportReachesGlOnlyWhenAPartChanges) {
    expectViewportSkipRule<midp::CacheGLES20>();
}

// GL_BACK and GL_CCW are GL's own defaults, yet the first call for each must get through: the
// cache starts with a stored value that matches neither. A cache that assumed the defaults would
// give a count of 0 here. After that the usual rule holds, so the repeats are dropped and the
// change to GL_FRONT and GL_CW brings each count to 2.
template <typename Cache>
void expectFirstCullAndWindingReachGl() {
    Fixture<Cache> f;
    f.cache->glCullFace(GL_BACK);
    f.cache->glFrontFace(GL_CCW);
    f.cache->glCullFace(GL_BACK);
    f.cache->glFrontFace(GL_CCW);
    EXPECT_EQ(f.gl.count("glCullFace"), 1);
    EXPECT_EQ(f.gl.count("glFrontFace"), 1);
    f.cache->glCullFace(GL_FRONT);
    f.cache->glFrontFace(GL_CW);
    EXPECT_EQ(f.gl.count("glCullFace"), 2);
    EXPECT_EQ(f.gl.count("glFrontFace"), 2);
}

TEST(CacheGLES11, FirstCullFaceAndFrontFaceAlwaysReachGl) {
    expectFirstCullAndWindingReachGl<midp::CacheGLES11>();
}

TEST(CacheGLES20, FirstCullFaceAndFrontFaceAlwaysReachGl) {
    expectFirstCullAndWindingReachGl<midp::CacheGLES20>();
}

// Enabling a capability twice: cached ones reach GL once, the others every time.
struct CapabilityCase {
    int cap;
    // The glEnable calls expected to reach GL from two in a row on the ES 1.1 cache, and likewise
    // the glDisable calls from two in a row: 1 if the capability is cached, 2 if it is passed on.
    int calls11;
    // The same count for the ES 2.0 cache.
    int calls20;
};

class CapabilityTest : public testing::TestWithParam<CapabilityCase> {};

// Enabling comes before disabling because the cached flags start off on a fresh recorder.
// Disabling first would match the stored state, and a cached capability would then count 0 instead
// of 1. Each version has its own block, so the first recorder is gone before the second is made.
TEST_P(CapabilityTest, EnableTwiceReachesGlOnceOnlyWhenCached) {
    auto const& c = GetParam();
    {
        Fixture11 f;
        f.cache->glEnable(c.cap);
        f.cache->glEnable(c.cap);
        EXPECT_EQ(f.gl.count("glEnable"), c.calls11) << "ES 1.1";
        f.cache->glDisable(c.cap);
        f.cache->glDisable(c.cap);
        EXPECT_EQ(f.gl.count("glDisable"), c.calls11) << "ES 1.1";
    }
    {
        Fixture20 f;
        f.cache->glEnable(c.cap);
        f.cache->glEnable(c.cap);
        EXPECT_EQ(f.gl.count("glEnable"), c.calls20) << "ES 2.0";
        f.cache->glDisable(c.cap);
        f.cache->glDisable(c.cap);
        EXPECT_EQ(f.gl.count("glDisable"), c.calls20) << "ES 2.0";
    }
}

// GL_FOG and GL_ALPHA_TEST are the rows where the versions differ: the ES 1.1 cache keeps a flag
// for them, while the ES 2.0 cache hands every call on. The last four rows are uncached in both.
INSTANTIATE_TEST_SUITE_P(
    Capabilities, CapabilityTest,
    testing::Values(CapabilityCase{GL_BLEND, 1, 1}, CapabilityCase{GL_DEPTH_TEST, 1, 1},
                    CapabilityCase{GL_CULL_FACE, 1, 1},
                    CapabilityCase{GL_POLYGON_OFFSET_FILL, 1, 1}, CapabilityCase{GL_FOG, 1, 2},
                    CapabilityCase{GL_ALPHA_TEST, 1, 2}, CapabilityCase{GL_TEXTURE_2D, 2, 2},
                    CapabilityCase{GL_SCISSOR_TEST, 2, 2}, CapabilityCase{GL_NORMALIZE, 2, 2},
                    CapabilityCase{GL_MATRIX_PALETTE_OES, 2, 2}));

TEST(CacheGLES11, VertexNormalAndColourArraysAreCachedOtherArraysPassed) {
    Fixture11 f;
    for (int array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY,
                      GL_MATRIX_INDEX_ARRAY_OES, GL_WEIGHT_ARRAY_OES}) {
        f.cache->glEnableClientState(array);
        f.cache->glEnableClientState(array);
        f.cache->glDisableClientState(array);
        f.cache->glDisableClientState(array);
    }
    // The three cached arrays add one call each and the three others two each, so 3 + 6 = 9 calls
    // reach GL.
    EXPECT_EQ(f.gl.count("glEnableClientState"), 3 + 3 * 2);
    EXPECT_EQ(f.gl.count("glDisableClientState"), 3 + 3 * 2);
}

TEST(CacheGLES11, ClientActiveTextureIsCached) {
    Fixture11 f;
    // This gets through because the unit read from the recorder at construction is not
    // GL_TEXTURE1. Had the recorder been primed with that unit, the count would be 0.
    f.cache->glClientActiveTexture(GL_TEXTURE1);
    f.cache->glClientActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(f.gl.count("glClientActiveTexture"), 1);
}

// Client state belongs to the fixed-function pipeline, which ES 2.0 lacks. The calls are part of
// the shared GLES interface, so this cache accepts them and sends nothing, not even the first
// time.
TEST(CacheGLES20, ClientStateCallsDoNothing) {
    Fixture20 f;
    f.cache->glEnableClientState(GL_VERTEX_ARRAY);
    f.cache->glDisableClientState(GL_VERTEX_ARRAY);
    f.cache->glClientActiveTexture(GL_TEXTURE1);
    EXPECT_TRUE(f.gl.calls().empty());
}

TEST(CacheGLES20, FirstUseProgramReachesGlEvenForZero) {
    Fixture20 f;
    // Program 0 is a real request to unbind, so the stored starting value must be something other
    // than 0 or this call would be lost. Of the four calls, the first 0 and the first 5 get
    // through.
    f.cache->glUseProgram(0);
    f.cache->glUseProgram(0);
    f.cache->glUseProgram(5);
    f.cache->glUseProgram(5);
    auto const calls = f.gl.callsTo("glUseProgram");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].ints[0], 0);
    EXPECT_EQ(calls[1].ints[0], 5);
}

TEST(CacheGLES20, AttributeArraysAreCachedPerIndex) {
    Fixture20 f;
    // Index 0 and index 5 have separate flags, so each contributes one enable, 2 in all. The first
    // disable of 5 gets through and its repeat does not.
    f.cache->glEnableVertexAttribArray(0);
    f.cache->glEnableVertexAttribArray(0);
    f.cache->glEnableVertexAttribArray(5);
    f.cache->glDisableVertexAttribArray(5);
    f.cache->glDisableVertexAttribArray(5);
    // Index 15 was never enabled and its flag starts off, so this is dropped and the disable count
    // stays at 1.
    f.cache->glDisableVertexAttribArray(15);
    EXPECT_EQ(f.gl.count("glEnableVertexAttribArray"), 2);
    EXPECT_EQ(f.gl.count("glDisableVertexAttribArray"), 1);
}

TEST(CacheGLES20, AttributeIndexBeyondTheFlagTableIsPassedUncached) {
    Fixture20 f;
    // Index 15 still has a flag, as the test above shows, but 16 does not. With nothing to compare
    // against, both enables get through, and so does the disable of 1000 although it was never
    // enabled. The range check also keeps such an index from touching memory outside the table.
    f.cache->glEnableVertexAttribArray(16);
    f.cache->glEnableVertexAttribArray(16);
    f.cache->glDisableVertexAttribArray(1000);
    EXPECT_EQ(f.gl.count("glEnableVertexAttribArray"), 2);
    EXPECT_EQ(f.gl.count("glDisableVertexAttribArray"), 1);
}

// Only the framebuffer name is compared. Binding 4 to target gets through, binding 4 to
// otherTarget is dropped because 4 is already stored, and binding 0 gets through because the name
// changed. So the log holds two calls, both with the first target.
template <typename Cache>
void expectBindOfBoundNameUnderAnotherTargetDropped(char const* entry, int target,
                                                    int otherTarget) {
    Fixture<Cache> f;
    f.cache->glBindFramebuffer(target, 4);
    f.cache->glBindFramebuffer(otherTarget, 4);
    f.cache->glBindFramebuffer(target, 0);
    auto const calls = f.gl.callsTo(entry);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].ints, (std::vector<long long>{target, 4}));
    EXPECT_EQ(calls[1].ints, (std::vector<long long>{target, 0}));
}

TEST(CacheGLES11, BindFramebufferIsCachedOnTheNameAlone) {
    // The ES 1.1 cache reaches framebuffer functions through the OES extension, hence the suffix
    // on the entry point and the enums.
    expectBindOfBoundNameUnderAnotherTargetDropped<midp::CacheGLES11>(
        "glBindFramebufferOES", GL_FRAMEBUFFER_OES, GL_RENDERBUFFER_OES);
}

TEST(CacheGLES20, BindFramebufferIsCachedOnTheNameAlone) {
    expectBindOfBoundNameUnderAnotherTargetDropped<midp::CacheGLES20>(
        "glBindFramebuffer", GL_FRAMEBUFFER, GL_RENDERBUFFER);
}

TEST(CacheGLES11, FramebufferBindingIsAnsweredFromTheCache) {
    Fixture11 f;
    f.cache->glBindFramebuffer(GL_FRAMEBUFFER_OES, 9);
    // GL is made to disagree with the cache, so the 9 read below can only be the name stored by
    // the bind.
    f.gl.setInteger(GL_FRAMEBUFFER_BINDING_OES, {1});
    f.gl.clear();
    int binding = -1;
    f.cache->glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &binding);
    EXPECT_EQ(binding, 9);
    EXPECT_TRUE(f.gl.calls().empty());
    int viewport[4] = {};
    // Other queries are still forwarded. The log was cleared after the bind, so this is the one
    // glGetIntegerv in it.
    f.cache->glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(f.gl.count("glGetIntegerv"), 1);
}

TEST(CacheGLES20, FramebufferBindingIsAskedOfGl) {
    Fixture20 f;
    f.gl.setInteger(GL_FRAMEBUFFER_BINDING, {6});
    int binding = -1;
    f.cache->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    // The 6 was set after the cache was made, so it must come from a fresh query. This differs
    // from the ES 1.1 cache, which answers from its stored name.
    EXPECT_EQ(binding, 6);
    EXPECT_EQ(f.gl.count("glGetIntegerv"), 1);
}

// Calls with several cached parts: every part is compared and stored.
struct MultiPartCase {
    // One name serves both versions, so only functions whose entry point is spelled the same in ES
    // 1.1 and ES 2.0 fit this table.
    char const* entry;
    std::function<void(midp::GLES&)> first;
    std::function<void(midp::GLES&)> again;
    // Differs from first in a single argument, so a cache that skipped that argument in its
    // comparison would wrongly drop the call.
    std::function<void(midp::GLES&)> changeOnePart;
};

class MultiPartTest : public testing::TestWithParam<MultiPartCase> {};

TEST_P(MultiPartTest, RepeatIsDroppedAndOnePartChangeReachesGl) {
    auto const& c = GetParam();
    for (int version : {1, 2}) {
        RecordingGl gl;
        auto cache = makeCache(version);
        gl.clear();
        c.first(*cache);
        c.again(*cache);
        EXPECT_EQ(gl.count(c.entry), 1) << "ES " << version;
        // Called twice on purpose: the first must get through, and the second must be dropped,
        // which it is only if the changed part was stored. The count therefore goes from 1 to 2,
        // not 3.
        c.changeOnePart(*cache);
        c.changeOnePart(*cache);
        EXPECT_EQ(gl.count(c.entry), 2) << "ES " << version;
    }
}

// Each first call must differ from the state a new cache starts in, or it would be dropped and
// count 0. That is why glColorMask begins with 1, 1, 1, 0 rather than all ones, and glDepthMask
// with 0.
INSTANTIATE_TEST_SUITE_P(
    Parts, MultiPartTest,
    testing::Values(
        MultiPartCase{"glBlendFunc",
                      [](midp::GLES& g) { g.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); },
                      [](midp::GLES& g) { g.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); },
                      [](midp::GLES& g) { g.glBlendFunc(GL_SRC_ALPHA, GL_ONE); }},
        MultiPartCase{"glColorMask", [](midp::GLES& g) { g.glColorMask(1, 1, 1, 0); },
                      [](midp::GLES& g) { g.glColorMask(1, 1, 1, 0); },
                      [](midp::GLES& g) { g.glColorMask(0, 1, 1, 0); }},
        MultiPartCase{"glPolygonOffset", [](midp::GLES& g) { g.glPolygonOffset(1.0f, 2.0f); },
                      [](midp::GLES& g) { g.glPolygonOffset(1.0f, 2.0f); },
                      [](midp::GLES& g) { g.glPolygonOffset(1.0f, 3.0f); }},
        // Compared as whole ints: 2 differs from 1 though GL sees both as true.
        MultiPartCase{"glDepthMask", [](midp::GLES& g) { g.glDepthMask(0); },
                      [](midp::GLES& g) { g.glDepthMask(0); },
                      [](midp::GLES& g) { g.glDepthMask(2); }}));

TEST(CacheGLES11, AlphaFunctionAndShadeModelAndMatrixModeAreCached) {
    Fixture11 f;
    f.cache->glAlphaFunc(GL_GEQUAL, 0.25f);
    f.cache->glAlphaFunc(GL_GEQUAL, 0.25f);
    // The function is unchanged and only the reference value moves from 0.25 to 0.5, so this
    // second glAlphaFunc in the log shows that both parts are compared.
    f.cache->glAlphaFunc(GL_GEQUAL, 0.5f);
    f.cache->glShadeModel(GL_FLAT);
    f.cache->glShadeModel(GL_FLAT);
    f.cache->glMatrixMode(GL_PROJECTION);
    f.cache->glMatrixMode(GL_PROJECTION);
    EXPECT_EQ(f.gl.count("glAlphaFunc"), 2);
    EXPECT_EQ(f.gl.count("glShadeModel"), 1);
    EXPECT_EQ(f.gl.count("glMatrixMode"), 1);
}

// Passed calls reach the GL entry point every time, with the arguments unchanged.
struct PassedCase {
    std::function<void(midp::GLES&)> call;
    // Entry point expected from the ES 1.1 cache; the framebuffer and renderbuffer functions carry
    // the OES suffix there.
    char const* entry11;
    char const* entry20;
    // The integer arguments in call order. An array of names is written out after its count, so
    // deleting framebuffers 7 and 8 is expected as 2, 7, 8.
    std::vector<long long> ints;
};

class PassedTest : public testing::TestWithParam<PassedCase> {};

TEST_P(PassedTest, ReachesTheEntryPointEveryTime) {
    auto const& c = GetParam();
    for (int version : {1, 2}) {
        RecordingGl gl;
        auto cache = makeCache(version);
        gl.clear();
        c.call(*cache);
        c.call(*cache);
        // Takes the whole log rather than one entry point's calls, so an extra GL call made by the
        // cache on the side would also fail the size check.
        auto const calls = gl.calls();
        ASSERT_EQ(calls.size(), 2u) << "ES " << version;
        EXPECT_EQ(calls[1].name, version == 1 ? c.entry11 : c.entry20);
        EXPECT_EQ(calls[1].ints, c.ints) << calls[1].name;
    }
}

// The cases use the unsuffixed enums for both versions. This works because GL_FRAMEBUFFER,
// GL_RENDERBUFFER and GL_COLOR_ATTACHMENT0 have the same values as their OES counterparts.
INSTANTIATE_TEST_SUITE_P(
    Calls, PassedTest,
    testing::Values(PassedCase{[](midp::GLES& g) { g.glPixelStorei(GL_UNPACK_ALIGNMENT, 2); },
                               "glPixelStorei",
                               "glPixelStorei",
                               {GL_UNPACK_ALIGNMENT, 2}},
                    PassedCase{[](midp::GLES& g) { g.glBindTexture(GL_TEXTURE_2D, 3); },
                               "glBindTexture",
                               "glBindTexture",
                               {GL_TEXTURE_2D, 3}},
                    PassedCase{[](midp::GLES& g) { g.glBindBuffer(GL_ARRAY_BUFFER, 2); },
                               "glBindBuffer",
                               "glBindBuffer",
                               {GL_ARRAY_BUFFER, 2}},
                    PassedCase{[](midp::GLES& g) { g.glBindRenderbuffer(GL_RENDERBUFFER, 2); },
                               "glBindRenderbufferOES",
                               "glBindRenderbuffer",
                               {GL_RENDERBUFFER, 2}},
                    PassedCase{[](midp::GLES& g) { g.glCheckFramebufferStatus(GL_FRAMEBUFFER); },
                               "glCheckFramebufferStatusOES",
                               "glCheckFramebufferStatus",
                               {GL_FRAMEBUFFER}},
                    PassedCase{[](midp::GLES& g) {
                                   g.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                               GL_RENDERBUFFER, 4);
                               },
                               "glFramebufferRenderbufferOES",
                               "glFramebufferRenderbuffer",
                               {GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 4}},
                    PassedCase{[](midp::GLES& g) {
                                   g.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                            GL_TEXTURE_2D, 5, 0);
                               },
                               "glFramebufferTexture2DOES",
                               "glFramebufferTexture2D",
                               {GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 5, 0}},
                    PassedCase{[](midp::GLES& g) {
                                   g.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16,
                                                           768, 1024);
                               },
                               "glRenderbufferStorageOES",
                               "glRenderbufferStorage",
                               {GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 768, 1024}},
                    PassedCase{[](midp::GLES& g) {
                                   unsigned int const names[] = {7, 8};
                                   g.glDeleteFramebuffers(2, names);
                               },
                               "glDeleteFramebuffersOES",
                               "glDeleteFramebuffers",
                               {2, 7, 8}},
                    PassedCase{[](midp::GLES& g) {
                                   unsigned int const names[] = {9};
                                   g.glDeleteRenderbuffers(1, names);
                               },
                               "glDeleteRenderbuffersOES",
                               "glDeleteRenderbuffers",
                               {1, 9}},
                    PassedCase{[](midp::GLES& g) {
                                   // Buffer names are signed ints in this interface, while
                                   // framebuffer and renderbuffer names are unsigned.
                                   int const names[] = {4, 5};
                                   g.glDeleteBuffers(2, names);
                               },
                               "glDeleteBuffers",
                               "glDeleteBuffers",
                               {2, 4, 5}},
                    PassedCase{[](midp::GLES& g) {
                                   // A null pixel pointer asks GL for storage without uploading an
                                   // image. The pointer is not an integer argument, so the
                                   // expected list ends at GL_UNSIGNED_BYTE.
                                   g.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA,
                                                  GL_UNSIGNED_BYTE, nullptr);
                               },
                               "glTexImage2D",
                               "glTexImage2D",
                               {GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE}},
                    PassedCase{
                        [](midp::GLES& g) { g.glGetError(); }, "glGetError", "glGetError", {}}));

TEST(CacheGLES, GenerateCallsHandBackTheNamesGlGives) {
    for (int version : {1, 2}) {
        RecordingGl gl;
        auto cache = makeCache(version);
        // The arrays start at zero, so the names checked below can only have been written by the
        // generate calls.
        unsigned int framebuffers[2] = {};
        unsigned int renderbuffers[2] = {};
        unsigned int textures[1] = {};
        int buffers[1] = {};
        cache->glGenFramebuffers(2, framebuffers);
        cache->glGenRenderbuffers(2, renderbuffers);
        cache->glGenTextures(1, textures);
        cache->glGenBuffers(1, buffers);
        // The recorder numbers each kind of object from 1 on its own. Two framebuffers get 1 and
        // 2, and two renderbuffers get 1 and 2 again; one shared counter would make
        // renderbuffers[1] 4.
        EXPECT_EQ(framebuffers[1], 2u);
        EXPECT_EQ(renderbuffers[1], 2u);
        EXPECT_EQ(textures[0], 1u);
        EXPECT_EQ(buffers[0], 1);
        EXPECT_EQ(gl.count(version == 1 ? "glGenFramebuffersOES" : "glGenFramebuffers"), 1);
    }
}

TEST(CacheGLES, ResultsOfGlAreReturnedUnchanged) {
    RecordingGl gl;
    midp::CacheGLES20 cache;
    gl.pushError(GL_INVALID_ENUM);
    gl.setFramebufferStatus(GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT);
    EXPECT_EQ(cache.glGetError(), GL_INVALID_ENUM);
    // One error was queued and the call above consumed it. Getting GL_NO_ERROR now shows that the
    // cache does not hold on to an error it has reported.
    EXPECT_EQ(cache.glGetError(), GL_NO_ERROR);
    EXPECT_EQ(cache.glCheckFramebufferStatus(GL_FRAMEBUFFER), GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT);
}

TEST(CacheGLES20, UniformsArePassedWithTheirValues) {
    Fixture20 f;
    float const matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    f.cache->glUniformMatrix4fv(3, 1, 0, matrix);
    // Uniforms are not compared with earlier values, so the identical matrix is sent again and the
    // log holds four calls: two matrices, the vector and the integer.
    f.cache->glUniformMatrix4fv(3, 1, 0, matrix);
    f.cache->glUniform4f(2, 0.1f, 0.2f, 0.3f, 0.4f);
    f.cache->glUniform1i(1, 7);
    auto const calls = f.gl.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].name, "glUniformMatrix4fv");
    // Location 3, one matrix, no transpose. The sixteen floats are logged apart from the integers.
    EXPECT_EQ(calls[1].ints, (std::vector<long long>{3, 1, 0}));
    EXPECT_EQ(calls[1].floats, std::vector<float>(matrix, matrix + 16));
    EXPECT_EQ(calls[2].floats, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(calls[3].ints, (std::vector<long long>{1, 7}));
}

TEST(GLES, FactoriesMakeTheCacheOfEachVersion) {
    RecordingGl gl;
    // The recorder has to exist first, since making a cache reads GL state. The factories hand
    // over ownership, which the unique_ptr takes.
    std::unique_ptr<midp::GLES> es11(midp::GLES::InstanceCachedGLES11());
    std::unique_ptr<midp::GLES> es20(midp::GLES::InstanceCachedGLES20());
    // The version is the major number alone, 1 for ES 1.1 and 2 for ES 2.0, the same numbering
    // that makeCache takes.
    EXPECT_EQ(es11->getGLESVersion(), 1);
    EXPECT_EQ(es20->getGLESVersion(), 2);
}
