// The deferred deletion of texture and buffer names, and the renderers' texture hooks into it.
#include "microedition/iphone/CacheGLES20.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "microedition/m3g/renderer/opengles/TextureRemoval.h"
#include "support/RecordingGl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using midp::OpenGLESManager;
using testsupport::RecordingGl;

namespace {

// A recorder with a 2.0 cache registered as the manager's interface.
struct ManagerFixture {
    RecordingGl gl;
    // Declared after the recorder, so it is built while the recorder exists and destroyed before
    // it.
    midp::CacheGLES20 cache;
    ManagerFixture() {
        OpenGLESManager::setGLES(&cache);
        // Anything recorded up to here is dropped, so the expectations of a test cover only the
        // calls it causes itself.
        gl.clear();
    }
    // The manager holds a bare pointer to the cache. The destructor body runs before the members
    // go, so the pointer is cleared while the cache is still alive.
    ~ManagerFixture() { OpenGLESManager::setGLES(nullptr); }

    // The single name of each recorded deletion call, in call order.
    std::vector<long long> deleted(char const* entry) const {
        std::vector<long long> names;
        for (auto const& call : gl.callsTo(entry)) {
            // A recorded deletion carries the count and then the name, such as 1 and 42. A call
            // that deleted several names at once would fail these two checks.
            EXPECT_EQ(call.ints.size(), 2u);
            EXPECT_EQ(call.ints[0], 1);
            names.push_back(call.ints.back());
        }
        return names;
    }
};

}  // namespace

TEST(OpenGLESManager, KeepsTheInterfaceItIsGiven) {
    RecordingGl gl;
    midp::CacheGLES20 cache;
    // Holds only while every other test puts the interface back to null, because the manager's
    // state outlives a single test.
    EXPECT_EQ(OpenGLESManager::getGLES(), nullptr);
    OpenGLESManager::setGLES(&cache);
    EXPECT_EQ(OpenGLESManager::getGLES(), &cache);
    OpenGLESManager::setGLES(nullptr);
}

TEST(OpenGLESManager, FlushWithEmptyQueuesMakesNoGlCall) {
    ManagerFixture f;
    OpenGLESManager::flushDeletedTextures();
    EXPECT_TRUE(f.gl.calls().empty());
}

TEST(OpenGLESManager, FlushDeletesTexturesThenBuffersNewestFirstOneNamePerCall) {
    ManagerFixture f;
    OpenGLESManager::removeBuffer(4);
    OpenGLESManager::removeTexture(1);
    OpenGLESManager::removeTexture(2);
    OpenGLESManager::removeBuffer(5);
    OpenGLESManager::removeTexture(3);
    OpenGLESManager::flushDeletedTextures();
    // Textures and buffers were queued in mixed order, yet all texture names go first. Within each
    // kind the last one queued leads: 3, 2, 1 and then 5, 4.
    EXPECT_EQ(f.gl.names(),
              (std::vector<std::string>{"glDeleteTextures", "glDeleteTextures", "glDeleteTextures",
                                        "glDeleteBuffers", "glDeleteBuffers"}));
    EXPECT_EQ(f.deleted("glDeleteTextures"), (std::vector<long long>{3, 2, 1}));
    EXPECT_EQ(f.deleted("glDeleteBuffers"), (std::vector<long long>{5, 4}));
    // The record is emptied but the queues are not touched, so a second flush that stays silent
    // shows that the first one used up its names.
    f.gl.clear();
    OpenGLESManager::flushDeletedTextures();
    EXPECT_TRUE(f.gl.calls().empty());
}

TEST(OpenGLESManager, ZeroTextureIsClearedWithoutGlCallAndZeroBufferIsNotQueued) {
    ManagerFixture f;
    OpenGLESManager::removeTexture(0);
    OpenGLESManager::removeBuffer(0);
    // An interface is set here, so the silence comes from the zero names and not from a flush that
    // had nowhere to send them.
    OpenGLESManager::flushDeletedTextures();
    EXPECT_TRUE(f.gl.calls().empty());
}

TEST(OpenGLESManager, NamesQueuedDuringAFlushWaitForTheNextFlush) {
    ManagerFixture f;
    bool queuedTexture = false;
    bool queuedBuffer = false;
    // The hook runs inside the flush, at the moment a deletion is recorded. The flags let each
    // kind queue one extra name; without them the deletion of 99 in the second flush would queue
    // 99 again.
    f.gl.onCall([&](testsupport::GlCall const& call) {
        if (call.name == "glDeleteTextures" && !queuedTexture) {
            queuedTexture = true;
            OpenGLESManager::removeTexture(99);
        } else if (call.name == "glDeleteBuffers" && !queuedBuffer) {
            queuedBuffer = true;
            OpenGLESManager::removeBuffer(98);
        }
    });
    OpenGLESManager::removeTexture(1);
    OpenGLESManager::removeBuffer(2);
    OpenGLESManager::flushDeletedTextures();
    // Only the name queued beforehand is deleted. A flush that kept reading the live queue would
    // show 99 here as well.
    EXPECT_EQ(f.deleted("glDeleteTextures"), (std::vector<long long>{1}));
    EXPECT_EQ(f.deleted("glDeleteBuffers"), (std::vector<long long>{2}));
    f.gl.clear();
    OpenGLESManager::flushDeletedTextures();
    EXPECT_EQ(f.deleted("glDeleteTextures"), (std::vector<long long>{99}));
    EXPECT_EQ(f.deleted("glDeleteBuffers"), (std::vector<long long>{98}));
}

TEST(OpenGLESManager, MoreThan128QueuedNamesAreAllDeleted) {
    ManagerFixture f;
    for (int name = 1; name <= 1000; ++name) {
        OpenGLESManager::removeTexture(name);
        OpenGLESManager::removeBuffer(name);
    }
    OpenGLESManager::flushDeletedTextures();
    std::vector<long long> expected;
    // Newest first holds across the whole thousand, so the expected list counts down from 1000 to
    // 1.
    for (int name = 1000; name >= 1; --name) {
        expected.push_back(name);
    }
    EXPECT_EQ(f.deleted("glDeleteTextures"), expected);
    EXPECT_EQ(f.deleted("glDeleteBuffers"), expected);
}

TEST(OpenGLESManager, NamesQueuedFromSeveralThreadsDuringFlushesAreEachDeletedOnce) {
    ManagerFixture f;
    constexpr int THREADS = 6;
    constexpr int PER_THREAD = 700;
    std::atomic<int> running{THREADS};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t, &running] {
            for (int i = 1; i <= PER_THREAD; ++i) {
                // Each thread has its own range: thread 0 queues 1 to 700, thread 5 queues 3501 to
                // 4200. No name is zero and none is shared, so a repeated name can only come from
                // a double deletion.
                OpenGLESManager::removeTexture(t * PER_THREAD + i);
                OpenGLESManager::removeBuffer(t * PER_THREAD + i);
            }
            running.fetch_sub(1);
        });
    }
    // Flushes overlap with the queueing for as long as one worker is still counted. Only this
    // thread flushes, so the recorder gets its deletion calls from one thread.
    while (running.load() > 0) {
        OpenGLESManager::flushDeletedTextures();
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Names queued after the loop's last flush had taken its share are still waiting, and this
    // flush collects them once all workers are joined.
    OpenGLESManager::flushDeletedTextures();
    std::vector<long long> expected;
    for (int name = 1; name <= THREADS * PER_THREAD; ++name) {
        expected.push_back(name);
    }
    for (char const* entry : {"glDeleteTextures", "glDeleteBuffers"}) {
        auto names = f.deleted(entry);
        // The order among threads changes from run to run, so the names are sorted first. Equality
        // with 1 to 4200 then rules out both a lost name and a doubled one.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, expected) << entry;
    }
}

TEST(OpenGLESManager, FlushWithoutAnInterfaceKeepsTheQueuedNames) {
    RecordingGl gl;
    midp::CacheGLES20 cache;
    gl.clear();
    OpenGLESManager::removeTexture(5);
    // No interface is set at this point. The flush must leave name 5 in the queue, or the texture
    // would never be deleted once an interface arrives.
    OpenGLESManager::flushDeletedTextures();
    EXPECT_TRUE(gl.calls().empty());
    OpenGLESManager::setGLES(&cache);
    OpenGLESManager::flushDeletedTextures();
    EXPECT_EQ(gl.count("glDeleteTextures"), 1);
    OpenGLESManager::setGLES(nullptr);
}

TEST(OpenGLESManager, RendererTextureHooksQueueOnlyNonZeroNames) {
    ManagerFixture f;
    m3g::glesRemoveTexture(0);
    m3g::gles20RemoveTexture(0);
    m3g::glesRemoveTexture(11);
    m3g::gles20RemoveTexture(12);
    OpenGLESManager::flushDeletedTextures();
    // Both hooks feed the same queue: 12 was queued last and comes out first, and the two zeros
    // leave no trace.
    EXPECT_EQ(f.deleted("glDeleteTextures"), (std::vector<long long>{12, 11}));
}
