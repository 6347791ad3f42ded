// Shut-down waits for the registered background threads before what they use is deleted.
#include "shell/ShutdownWaiters.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Owns one SDL thread that fills a buffer it does not own, as the case loading thread fills the case.
class WorkingThread : public ShutdownWaiter
{
public:
    // The thread starts in the constructor body, when all members are already initialised, so Run
    // can use them at once.
    explicit WorkingThread(std::vector<int>& buffer) : buffer(buffer)
    {
        thread = SDL_CreateThread(&WorkingThread::Run, "LoadCaseThread", this);
    }
    // Leaves the registry, so that a later WaitForAll cannot call a destroyed object.
    ~WorkingThread() override { ShutdownWaiters::Remove(this); }

    void WaitForThreads() override
    {
        // SDL_WaitThread frees the handle, so it may be waited for only once; clearing the pointer
        // makes a repeated call do nothing.
        if (thread != nullptr)
        {
            SDL_WaitThread(thread, nullptr);
            thread = nullptr;
        }
    }

    bool HasThread() const { return thread != nullptr; }
    std::atomic<bool> finished{false};

private:
    static int Run(void* data)
    {
        auto* self = static_cast<WorkingThread*>(data);
        for (size_t i = 0; i < self->buffer.size(); ++i)
        {
            self->buffer[i] = static_cast<int>(i);
        }
        // Set after the last element is written, so true means that the whole buffer is filled.
        self->finished.store(true);
        return 0;
    }

    std::vector<int>& buffer;
    SDL_Thread* thread = nullptr;
};

TEST(ShutdownWaitersThreadedTest, WaitsForTheRegisteredThreadsBeforeTheirDataIsDeleted)
{
    // About a million elements, all -1 at first, so an element the thread had not reached would
    // stand out. The last one must become 1048575.
    auto buffer = std::make_unique<std::vector<int>>(1 << 20, -1);
    WorkingThread worker(*buffer);
    ASSERT_TRUE(worker.HasThread());
    ShutdownWaiters::Add(&worker);

    ShutdownWaiters::WaitForAll();

    EXPECT_TRUE(worker.finished.load());
    EXPECT_EQ(buffer->back(), (1 << 20) - 1);
    // Allowed only now: before the wait the thread could still be writing here.
    buffer.reset();
}

class RecordingWaiter : public ShutdownWaiter
{
public:
    RecordingWaiter(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void WaitForThreads() override
    {
        log.push_back(name);
        if (removeOnWait != nullptr)
        {
            ShutdownWaiters::Remove(removeOnWait);
        }
    }
    ShutdownWaiter* removeOnWait = nullptr;

private:
    std::string name;
    std::vector<std::string>& log;
};

TEST(ShutdownWaitersTest, WaitersAreCalledInOrderAndMayRemoveThemselvesOrOthers)
{
    std::vector<std::string> log;
    RecordingWaiter first("first", log), second("second", log), third("third", log), fourth("fourth", log);
    first.removeOnWait = &first;
    second.removeOnWait = &third;
    // The second waiter is added twice on purpose.
    for (ShutdownWaiter* waiter : {static_cast<ShutdownWaiter*>(&first), static_cast<ShutdownWaiter*>(&second),
                                   static_cast<ShutdownWaiter*>(&third), static_cast<ShutdownWaiter*>(&fourth),
                                   static_cast<ShutdownWaiter*>(&second)})
    {
        ShutdownWaiters::Add(waiter);
    }

    ShutdownWaiters::WaitForAll();
    // The second runs once despite being added twice, and it removes the third before its turn.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "fourth"}));

    log.clear();
    ShutdownWaiters::WaitForAll();
    // The first removed itself in the previous round. The second again removes the third, which is
    // no longer registered, and that does no harm.
    EXPECT_EQ(log, (std::vector<std::string>{"second", "fourth"}));

    // The registry outlives this test, so the local waiters must leave it. One Remove is enough
    // for the waiter added twice.
    ShutdownWaiters::Remove(&second);
    ShutdownWaiters::Remove(&fourth);
    log.clear();
    ShutdownWaiters::WaitForAll();
    EXPECT_TRUE(log.empty());
}

}
