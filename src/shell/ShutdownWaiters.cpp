// The registered shut-down waiters, called in the order they were added.
#include "shell/ShutdownWaiters.h"

#include <algorithm>
#include <vector>

namespace ShutdownWaiters
{

namespace
{
std::vector<ShutdownWaiter*> gWaiters;
}

void Add(ShutdownWaiter* waiter)
{
    if (std::find(gWaiters.begin(), gWaiters.end(), waiter) == gWaiters.end())
    {
        gWaiters.push_back(waiter);
    }
}

void Remove(ShutdownWaiter* waiter)
{
    gWaiters.erase(std::remove(gWaiters.begin(), gWaiters.end(), waiter), gWaiters.end());
}

void WaitForAll()
{
    // A copy, so that a waiter that removes itself neither breaks the walk nor skips the next one; one removed by an
    // earlier waiter is not called.
    const std::vector<ShutdownWaiter*> waiters = gWaiters;
    for (ShutdownWaiter* waiter : waiters)
    {
        if (std::find(gWaiters.begin(), gWaiters.end(), waiter) != gWaiters.end())
        {
            waiter->WaitForThreads();
        }
    }
}

}
