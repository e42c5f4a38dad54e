// The renderers' texture hooks: a dying image's texture name reaches GL only through the
// deferred deletion queue, flushed on the GL thread.
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/renderer/opengles/TextureDestructors.h"
#include "support/Geometry.h"

#include <gtest/gtest.h>

#include <thread>

using testsupport::RecordingGlContext;

// The image is created and dropped on a second thread, so its texture hook runs there. The join
// makes sure the hook has finished before anything is counted.
TEST(TextureDestructors, DyingImageQueuesItsTextureForTheGlThread) {
    for (auto destructor : {m3g::gles20TextureDestructor, m3g::glesTextureDestructor}) {
        RecordingGlContext context(true);
        std::thread([destructor] {
            midp::ReferenceCountedPointer<m3g::Image2D> image(new m3g::Image2D());
            image->getPlatformData()->textureName = 31;
            image->getPlatformData()->destructor = destructor;
        }).join();
        // Still zero, because the hook only queued name 31. The flush on this thread then issues a
        // single delete call, whose last recorded integer is that name.
        EXPECT_EQ(context.gl.count("glDeleteTextures"), 0);
        midp::OpenGLESManager::flushDeletedTextures();
        auto const deletions = context.gl.callsTo("glDeleteTextures");
        ASSERT_EQ(deletions.size(), 1u);
        EXPECT_EQ(deletions[0].ints.back(), 31);
    }
}

// Neither a record whose name is 0 nor a null record queues a deletion. Name 4 does, and the hook
// resets the field to 0.
TEST(TextureDestructors, RecordWithoutATextureQueuesNothing) {
    RecordingGlContext context(true);
    m3g::Image2DPlatformData data;
    m3g::gles20TextureDestructor(&data);
    m3g::gles20TextureDestructor(nullptr);
    data.textureName = 4;
    m3g::glesTextureDestructor(&data);
    EXPECT_EQ(data.textureName, 0);
    midp::OpenGLESManager::flushDeletedTextures();
    EXPECT_EQ(context.gl.count("glDeleteTextures"), 1);
}
