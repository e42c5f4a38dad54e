#include "microedition/Thread.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <cstddef>

using midp::ReferenceCountedPointer;

namespace {

class CountingRunnable : public midp::Runnable {
public:
    midp::Class* getClass() const override { return nullptr; }
    void run() override { runs.fetch_add(1); }
    std::atomic<int> runs{0};
};

// A thread that records that it ran and that it was deleted.
class FlagThread : public midp::Thread {
public:
    FlagThread(std::atomic<bool>* ran, std::atomic<bool>* deleted) : m_ran(ran), m_deleted(deleted) {}
    ~FlagThread() override { m_deleted->store(true); }
    void run() override { m_ran->store(true); }

private:
    std::atomic<bool>* m_ran;
    std::atomic<bool>* m_deleted;
};

// While it lives, every new POSIX thread asks for more stack than any address space holds,
// so the system refuses to create it.
class ThreadCreationRefused {
public:
    ThreadCreationRefused() {
        pthread_getattr_default_np(&m_saved);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, size_t{1} << 60);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    ~ThreadCreationRefused() {
        pthread_setattr_default_np(&m_saved);
        pthread_attr_destroy(&m_saved);
    }

private:
    pthread_attr_t m_saved;
};

}  // namespace

TEST(Thread, RunsTargetOnceAndJoinWaitsForIt) {
    ReferenceCountedPointer<CountingRunnable> target(new CountingRunnable());
    {
        ReferenceCountedPointer<midp::Thread> thread(new midp::Thread(target));
        EXPECT_EQ(target->getRefCount(), 2);
        thread->start();
        thread->join();
        EXPECT_FALSE(thread->isAlive());
        EXPECT_EQ(target->runs.load(), 1);
    }
    // The thread's own hold may outlive join by a moment; wait for it to let go.
    while (target->getRefCount() != 1) midp::Thread::yield();
}

TEST(Thread, JoinOnUnstartedThreadReturnsAtOnce) {
    ReferenceCountedPointer<midp::Thread> thread(new midp::Thread());
    EXPECT_FALSE(thread->isAlive());
    thread->join();
    thread->run();  // no target: nothing happens
}

TEST(Thread, DroppedThreadRunsToEndAndDeletesItself) {
    std::atomic<bool> ran{false};
    std::atomic<bool> deleted{false};
    {
        ReferenceCountedPointer<FlagThread> thread(new FlagThread(&ran, &deleted));
        thread->start();
    }
    while (!deleted.load()) midp::Thread::yield();
    EXPECT_TRUE(ran.load());
}

TEST(Thread, DescriptorName) {
    ReferenceCountedPointer<midp::Thread> thread(new midp::Thread());
    ReferenceCountedPointer<midp::Class> descriptor(thread->getClass());
    ReferenceCountedPointer<midp::String> name(descriptor->getName());
    EXPECT_EQ(name->toUTF8(), "java.util.Thread");
}

TEST(Thread, RefusedStartSaysNotAliveAndJoinReturns) {
    std::atomic<bool> ran{false};
    std::atomic<bool> deleted{false};
    {
        ReferenceCountedPointer<FlagThread> thread(new FlagThread(&ran, &deleted));
        {
            ThreadCreationRefused refused;
            thread->start();
        }
        // Checked before join, so a regression fails here instead of hanging in join.
        ASSERT_FALSE(thread->isAlive());
        thread->join();
        // The count taken for the POSIX thread that never ran is given back.
        EXPECT_EQ(thread->getRefCount(), 1);
    }
    EXPECT_TRUE(deleted.load());
    EXPECT_FALSE(ran.load());
}
