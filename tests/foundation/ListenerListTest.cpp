// Registration rules of the listener lists and delivery while listeners come and go during an event.
#include "foundation/ListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Writes its name into a list shared by all listeners, so one sequence shows who was called and in
// what order.
class Listener
{
public:
    explicit Listener(std::string name, std::vector<std::string>& heard) : name(std::move(name)), heard(heard) {}

    void OnEvent()
    {
        // The name goes in before the action runs. A nested event or an exception raised by the
        // action therefore shows up after this listener's own entry.
        heard.push_back(name);
        if (action)
        {
            action();
        }
    }

    std::string name;
    std::vector<std::string>& heard;
    std::function<void()> action;  // what the listener does while it hears the event
};

class ListenerListTest : public ::testing::Test
{
protected:
    // Starts from an empty record and returns a copy, so each call shows the deliveries of one
    // event, nested ones included.
    std::vector<std::string> Raise()
    {
        heard.clear();
        list.Raise([](Listener& listener) { listener.OnEvent(); });
        return heard;
    }

    // Declared before the listeners because they hold a reference to it.
    std::vector<std::string> heard;
    Listener a{"A", heard};
    Listener b{"B", heard};
    Listener c{"C", heard};
    ListenerList<Listener> list;
};

using Names = std::vector<std::string>;

}

TEST_F(ListenerListTest, AListenerOfAnEmptyListHearsAnEventOnce)
{
    EXPECT_EQ(Raise(), Names{});
    list.Add(&a);
    EXPECT_EQ(Raise(), Names{"A"});
}

TEST_F(ListenerListTest, ListenersHearEventsInTheOrderTheyRegistered)
{
    list.Add(&b);
    list.Add(&a);
    list.Add(&c);
    EXPECT_EQ(Raise(), (Names{"B", "A", "C"}));
}

// Only neighbouring repeats are merged; the next test shows that a repeat with another listener in
// between stays and is called twice.
TEST_F(ListenerListTest, AddingTwiceInARowKeepsOneEntry)
{
    list.Add(&a);
    list.Add(&a);
    EXPECT_EQ(list.GetListeners(), std::vector<Listener*>{&a});
    EXPECT_EQ(Raise(), Names{"A"});
}

TEST_F(ListenerListTest, AddingAgainAfterAnotherHearsTwice)
{
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    EXPECT_EQ(Raise(), (Names{"A", "B", "A"}));
}

TEST_F(ListenerListTest, RemovingTakesOutEveryEntry)
{
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    list.Remove(&a);
    EXPECT_EQ(Raise(), Names{"B"});
    // Removing a listener that isn't registered changes nothing.
    list.Remove(&c);
    EXPECT_EQ(Raise(), Names{"B"});
}

// Taking B out of A, B, A leaves two As side by side, and both are called. Repeats are cut by Add,
// which goes over the whole list, so adding C turns A, A into A, C.
TEST_F(ListenerListTest, RepeatsLeftByARemovalStayUntilTheNextAdd)
{
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    list.Remove(&b);
    EXPECT_EQ(Raise(), (Names{"A", "A"}));
    list.Add(&c);
    EXPECT_EQ(Raise(), (Names{"A", "C"}));
}

// Removal moves the later entries forward during the walk. If the position weren't corrected, B
// would slip into A's place and be passed over.
TEST_F(ListenerListTest, AListenerRemovingItselfDuringDeliveryDoesNotSkipTheNext)
{
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    a.action = [&] { list.Remove(&a); };
    EXPECT_EQ(Raise(), (Names{"A", "B", "C"}));
    EXPECT_EQ(Raise(), (Names{"B", "C"}));
}

TEST_F(ListenerListTest, AListenerRemovedBeforeItsTurnIsNotCalled)
{
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    a.action = [&] { list.Remove(&b); };
    EXPECT_EQ(Raise(), (Names{"A", "C"}));
    EXPECT_EQ(list.GetListeners(), (std::vector<Listener*>{&a, &c}));
}

// Here the removed entry lies before the one being called; C must still get its turn, and nobody
// is called twice.
TEST_F(ListenerListTest, RemovingAnEarlierListenerDuringDeliveryKeepsTheWalkGoing)
{
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    b.action = [&] { list.Remove(&a); };
    EXPECT_EQ(Raise(), (Names{"A", "B", "C"}));
    EXPECT_EQ(Raise(), (Names{"B", "C"}));
}

// The second entry of A is still ahead when the first call removes both, so the walk goes on to B
// and ends there.
TEST_F(ListenerListTest, RemovingARepeatedListenerDuringItsFirstCallCancelsItsSecond)
{
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    a.action = [&] { list.Remove(&a); };
    EXPECT_EQ(Raise(), (Names{"A", "B"}));
}

// A walk covers the entries present when it began, so B waits for the next event.
TEST_F(ListenerListTest, AListenerAddedDuringDeliveryHearsTheNextEvent)
{
    list.Add(&a);
    a.action = [&] {
        list.Add(&b);
        a.action = nullptr;
    };
    EXPECT_EQ(Raise(), Names{"A"});
    EXPECT_EQ(Raise(), (Names{"A", "B"}));
}

// The new entry counts as an addition and is left for the next event. Otherwise A would be put
// behind the walk's position again and again, without end.
TEST_F(ListenerListTest, AListenerReaddingItselfDuringDeliveryDoesNotLoop)
{
    list.Add(&a);
    list.Add(&b);
    a.action = [&] {
        list.Remove(&a);
        list.Add(&a);
    };
    EXPECT_EQ(Raise(), (Names{"A", "B"}));
    EXPECT_EQ(list.GetListeners(), (std::vector<Listener*>{&b, &a}));
}

// B is already last, so adding it again makes a neighbouring repeat that is cut at once, even in
// the middle of a walk, and B is called once.
TEST_F(ListenerListTest, AddingDuringDeliveryStillCutsAdjacentRepeats)
{
    list.Add(&a);
    list.Add(&b);
    a.action = [&] { list.Add(&b); };
    EXPECT_EQ(Raise(), (Names{"A", "B"}));
    EXPECT_EQ(list.GetListeners(), (std::vector<Listener*>{&a, &b}));
}

TEST_F(ListenerListTest, AnEventRaisedDuringDeliveryReachesEveryListener)
{
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    // B also hears the event it raises, so without this flag it would raise events without end.
    bool nested = false;
    b.action = [&] {
        if (!nested)
        {
            nested = true;
            list.Remove(&c);
            list.Raise([](Listener& listener) { listener.OnEvent(); });
        }
    };
    // The outer walk calls A and B, the nested one calls A and B again, and the outer one then
    // finds C gone.
    EXPECT_EQ(Raise(), (Names{"A", "B", "A", "B"}));
    EXPECT_EQ(list.GetListeners(), (std::vector<Listener*>{&a, &b}));
}

TEST_F(ListenerListTest, AListenerThatThrowsLeavesTheListUsable)
{
    list.Add(&a);
    list.Add(&b);
    a.action = [&] {
        list.Remove(&a);
        throw std::runtime_error("failed");
    };
    // The exception leaves Raise and ends the delivery before B. The removal made before the throw
    // still holds, and the next event is delivered as usual.
    EXPECT_THROW(Raise(), std::runtime_error);
    EXPECT_EQ(list.GetListeners(), std::vector<Listener*>{&b});
    EXPECT_EQ(Raise(), Names{"B"});
}

TEST_F(ListenerListTest, ClearEmptiesTheList)
{
    list.Add(&a);
    list.Add(&b);
    list.Clear();
    EXPECT_EQ(Raise(), Names{});
}
