// The global listener lists: a listener of several interfaces registers in each list and hears its events.
#include "foundation/EventProviders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Shaped like a screen that listens to its buttons and its selector.
class Screen : public ImageButtonEventListener, public SelectorEventListener
{
public:
    // The sender is only compared with myButton by address and never dereferenced, so a test can
    // pass the address of any object as a button.
    void OnImageButtonClicked(ImageButton* sender) override { heard.push_back(sender == myButton ? "mine" : "other"); }
    // Items are kept as bare pointers for comparison, so they need not point at real selector
    // items.
    void OnSelectorSelectionChanged(Selector*, SelectorItem* item) override { selected.push_back(item); }

    ImageButton* myButton = nullptr;
    std::vector<std::string> heard;
    std::vector<SelectorItem*> selected;
};

class CaseParsingRecorder : public CaseParsingEventListener
{
public:
    void OnCaseParsingComplete(std::string fileName) override { fileNames.push_back(fileName); }
    std::vector<std::string> fileNames;
};

class EventProvidersTest : public ::testing::Test
{
protected:
    // The lists are global and outlive a test, so each test starts from empty ones.
    void SetUp() override { EventProviders::Initialize(); }
    // The listeners are locals of the test body and are gone by now. Emptying the lists drops the
    // pointers to them before anything else can raise an event.
    void TearDown() override { EventProviders::Initialize(); }
};

}

TEST_F(EventProvidersTest, AListenerOfTwoInterfacesHearsEachThroughItsList)
{
    Screen screen;
    int buttonA = 0;
    int buttonB = 0;
    // The address of an int serves as a button: it is unique, and neither the test nor the
    // listener reads through it.
    screen.myButton = reinterpret_cast<ImageButton*>(&buttonA);
    // The same object goes into two lists, each taking it as the interface that its events are
    // declared in.
    EventProviders::AddListener(EventProviders::ImageButtonEventListeners, &screen);
    EventProviders::AddListener(EventProviders::SelectorEventListeners, &screen);

    // Raises one click per sender: buttonA is the screen's own button and is heard as "mine",
    // buttonB as "other". The order of the entries is the order of the raises.
    for (int* sender : {&buttonA, &buttonB})
    {
        EventProviders::ImageButtonEventListeners.Raise([&](ImageButtonEventListener& listener) {
            listener.OnImageButtonClicked(reinterpret_cast<ImageButton*>(sender));
        });
    }
    EXPECT_EQ(screen.heard, (std::vector<std::string>{"mine", "other"}));

    int item = 0;
    EventProviders::SelectorEventListeners.Raise([&](SelectorEventListener& listener) {
        listener.OnSelectorSelectionChanged(nullptr, reinterpret_cast<SelectorItem*>(&item));
    });
    EXPECT_EQ(screen.selected, std::vector<SelectorItem*>{reinterpret_cast<SelectorItem*>(&item)});

    // Leaving one list must not touch the other: the button list becomes empty, while the selector
    // list still holds its one entry.
    EventProviders::RemoveListener(EventProviders::ImageButtonEventListeners, &screen);
    EXPECT_TRUE(EventProviders::ImageButtonEventListeners.GetListeners().empty());
    EXPECT_EQ(EventProviders::SelectorEventListeners.GetListeners().size(), 1u);
}

TEST_F(EventProvidersTest, EachListenerGetsItsOwnCopyOfATextArgument)
{
    CaseParsingRecorder first;
    CaseParsingRecorder second;
    EventProviders::AddListener(EventProviders::CaseParsingEventListeners, &first);
    EventProviders::AddListener(EventProviders::CaseParsingEventListeners, &second);
    const std::string fileName = "case.xml";
    // The handler takes its text by value and the lambda passes a const string, so each call makes
    // a fresh copy. A listener that changed or moved from its copy could not spoil the text for
    // the next one.
    EventProviders::CaseParsingEventListeners.Raise(
        [&](CaseParsingEventListener& listener) { listener.OnCaseParsingComplete(fileName); });
    EXPECT_EQ(first.fileNames, std::vector<std::string>{"case.xml"});
    EXPECT_EQ(second.fileNames, std::vector<std::string>{"case.xml"});
}

TEST_F(EventProvidersTest, InitializeEmptiesEveryList)
{
    Screen screen;
    CaseParsingRecorder recorder;
    EventProviders::AddListener(EventProviders::ImageButtonEventListeners, &screen);
    EventProviders::AddListener(EventProviders::SelectorEventListeners, &screen);
    EventProviders::AddListener(EventProviders::CaseParsingEventListeners, &recorder);
    EventProviders::Initialize();
    EXPECT_TRUE(EventProviders::ImageButtonEventListeners.GetListeners().empty());
    EXPECT_TRUE(EventProviders::SelectorEventListeners.GetListeners().empty());
    EXPECT_TRUE(EventProviders::CaseParsingEventListeners.GetListeners().empty());
}
