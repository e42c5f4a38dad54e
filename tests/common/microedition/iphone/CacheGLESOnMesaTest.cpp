// The caches' first reads on real contexts: they raise no GL error and take GL's own values.
#include "microedition/iphone/CacheGLES11.h"
#include "microedition/iphone/CacheGLES20.h"
#include "support/MesaGl.h"

#include <gtest/gtest.h>

using platform::GlesApi;

namespace {

// A framebuffer GL can bind (completeness does not matter for a binding).
GLuint makeFramebuffer(GlesApi api) {
    auto const& fbo = platform::framebufferEntryPoints(api);
    GLuint name = 0;
    (platform::gl().*fbo.genFramebuffers)(1, &name);
    (platform::gl().*fbo.bindFramebuffer)(GL_FRAMEBUFFER, name);
    return name;
}

GLint glInteger(GLenum pname) {
    GLint values[4] = {};
    platform::gl().glGetIntegerv(pname, values);
    return values[0];
}

}  // namespace

TEST(CacheGLES20OnMesa, StartsFromTheContextsViewportAndFramebuffer) {
    auto context = testsupport::makeCurrentContext(GlesApi::ES2_0);
    ASSERT_TRUE(context);
    auto const& gl = platform::gl();
    gl.glViewport(1, 2, 30, 40);
    GLuint const framebuffer = makeFramebuffer(GlesApi::ES2_0);
    midp::CacheGLES20 cache;
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Changed behind the cache's back: the cache, still holding what it read, drops these.
    gl.glViewport(0, 0, 5, 5);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    cache.glViewport(1, 2, 30, 40);
    cache.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<int>(framebuffer));
    GLint viewport[4] = {};
    gl.glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 5);
    EXPECT_EQ(glInteger(GL_FRAMEBUFFER_BINDING), 0);
}

TEST(CacheGLES11OnMesa, StartsFromTheContextsFixedFunctionState) {
    auto context = testsupport::makeCurrentContext(GlesApi::ES1_1);
    ASSERT_TRUE(context);
    auto const& gl = platform::gl();
    gl.glViewport(1, 2, 30, 40);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glClientActiveTexture(GL_TEXTURE1);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glEnable(GL_BLEND);
    gl.glAlphaFunc(GL_GEQUAL, 0.5f);
    GLuint const framebuffer = makeFramebuffer(GlesApi::ES1_1);
    midp::CacheGLES11 cache;
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    int binding = -1;
    cache.glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &binding);
    EXPECT_EQ(binding, static_cast<int>(framebuffer));

    // Changed behind the cache's back: the cache, still holding what it read, drops these.
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glClientActiveTexture(GL_TEXTURE0);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glDisableClientState(GL_VERTEX_ARRAY);
    gl.glDisable(GL_BLEND);
    gl.glAlphaFunc(GL_ALWAYS, 0.0f);
    cache.glActiveTexture(GL_TEXTURE1);
    cache.glClientActiveTexture(GL_TEXTURE1);
    cache.glMatrixMode(GL_PROJECTION);
    cache.glEnableClientState(GL_VERTEX_ARRAY);
    cache.glEnable(GL_BLEND);
    cache.glAlphaFunc(GL_GEQUAL, 0.5f);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(glInteger(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(glInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_FALSE(gl.glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(gl.glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInteger(GL_ALPHA_TEST_FUNC), GL_ALWAYS);
}
