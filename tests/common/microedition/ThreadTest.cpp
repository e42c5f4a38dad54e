#include "microedition/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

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
