// An ordered list of listeners of one interface (not owned), safe to change while an event is being delivered.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

// Delivery walks the list front to back. A raise reaches the entries that were in the list when it began and are
// still there when their turn comes: a listener removed during delivery (itself or another) is not called again,
// and one added during delivery hears the next event, not this one. Entries removed during a walk are only marked,
// and the list is compacted when the outermost walk ends, so a walk never skips a listener that stays.
// No lock: the lists are used on the main thread, except the case-parsing list, whose only listener registers
// long before the loading thread that raises it starts.
template <typename Listener>
class ListenerList
{
public:
    // Appends the listener, then cuts each run of equal neighbouring entries to its first: a listener added twice
    // in a row is held once, but added again after another it is held twice and hears each event twice.
    void Add(Listener* listener)
    {
        entries.push_back(listener);
        RemoveAdjacentRepeats();
    }

    // Removes every entry of the listener; one that is not there is ignored.
    void Remove(Listener* listener)
    {
        for (Listener*& entry : entries)
        {
            if (entry == listener)
            {
                entry = nullptr;
            }
        }
        Compact();
    }

    // Calls call(listener) for each listener, in list order.
    template <typename Call>
    void Raise(Call&& call)
    {
        WalkGuard guard(*this);
        const std::size_t end = entries.size();
        for (std::size_t i = 0; i < end; i++)
        {
            if (Listener* listener = entries[i])
            {
                call(*listener);
            }
        }
    }

    // The listeners in list order, each repeat included.
    std::vector<Listener*> GetListeners() const
    {
        std::vector<Listener*> listeners;
        std::copy_if(entries.begin(), entries.end(), std::back_inserter(listeners),
                     [](Listener* entry) { return entry != nullptr; });
        return listeners;
    }

    void Clear()
    {
        std::fill(entries.begin(), entries.end(), nullptr);
        Compact();
    }

private:
    struct WalkGuard
    {
        explicit WalkGuard(ListenerList& list) : list(list) { list.walkDepth++; }
        ~WalkGuard()
        {
            list.walkDepth--;
            list.Compact();
        }
        ListenerList& list;
    };

    void RemoveAdjacentRepeats()
    {
        Listener* previous = nullptr;
        for (Listener*& entry : entries)
        {
            if (entry == nullptr)
            {
                continue;
            }
            if (entry == previous)
            {
                entry = nullptr;
            }
            else
            {
                previous = entry;
            }
        }
        Compact();
    }

    // Erases marked entries unless a walk is under way (it indexes the entries).
    void Compact()
    {
        if (walkDepth == 0)
        {
            entries.erase(std::remove(entries.begin(), entries.end(), nullptr), entries.end());
        }
    }

    std::vector<Listener*> entries;  // nullptr marks an entry removed during a walk
    int walkDepth = 0;
};
