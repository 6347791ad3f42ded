// The hook by which shut-down waits for background threads (the case loading and unloading threads) before it
// deletes the case and the shared resources that those threads still use.
#pragma once

class ShutdownWaiter
{
public:
    virtual ~ShutdownWaiter() = default;
    // Returns once every thread of the owner has ended. Called on the main thread at shut-down, before anything is
    // deleted; the threads must not wait for the main thread's frame loop, which no longer runs.
    virtual void WaitForThreads() = 0;
};

namespace ShutdownWaiters
{

// Main thread. The caller keeps ownership and removes the waiter before it is deleted; adding one twice keeps one.
void Add(ShutdownWaiter* waiter);
void Remove(ShutdownWaiter* waiter);
// Every waiter in the order added; a waiter may remove itself (or another) while it is called.
void WaitForAll();

}
