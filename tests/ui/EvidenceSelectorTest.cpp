// The evidence selector: paging, the kinds, the tabs' enabled states, presenting, combining and cancelling, the
// events in the frame of the click, and no input while sliding, on both input paths.
#include "ui/EvidenceSelector.h"

#include "case/Case.h"
#include "case/EvidenceManager.h"

#include "CaseContentFakes.h"
#include "WidgetTestFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace
{

// Keeps both kinds of event in one list, so a test can check their order against each other as
// well as their number. The sender is stored to tell which selector raised the event.
class EventRecorder : public EvidenceSelectorEventListener
{
public:
    void OnEvidenceSelectorEvidencePresented(EvidenceSelector* sender, std::string evidenceId) override
    {
        events.emplace_back(sender, "presented " + evidenceId);
    }
    void OnEvidenceSelectorClosed(EvidenceSelector* sender) override { events.emplace_back(sender, "closed"); }
    std::vector<std::pair<EvidenceSelector*, std::string>> events;
};

// A plain aggregate, filled by position: {"Wren", true} is an enabled profile, {"Key", false,
// false} is disabled evidence, and {"Only"} alone is enabled evidence. Reordering the fields would
// silently change the meaning of these lists.
struct Item
{
    std::string id;
    bool isProfile = false;
    bool isEnabled = true;
};

// Numbers start at zero, so a count of 3 gives E0, E1 and E2, and an item's number equals its
// position in the list.
std::vector<Item> NumberedItems(int count, const std::string& prefix = "E")
{
    std::vector<Item> items;
    for (int i = 0; i < count; i++)
    {
        items.push_back({prefix + std::to_string(i)});
    }
    return items;
}

// Puts a selector together with its arrows, tabs, cells and description panel, and listens for its
// events. The constructor loads no evidence; each test calls LoadEvidence before it creates a
// selector.
class EvidenceSelectorTest : public WidgetTest
{
protected:
    // The cells, frame corners and description panel get different solid colours, so a single
    // pixel tells which of them was drawn on top.
    EvidenceSelectorTest()
        : arrowHorizontal(SolidImage(16, 24, 255, 255, 255)), arrowVertical(SolidImage(24, 16, 255, 255, 255)),
          tabImage(SolidImage(183, 38, 0, 0, 255)), cellImage(SolidImage(66, 66, 0, 0, 128)),
          cornerImage(SolidImage(20, 20, 255, 255, 0)), descriptionImage(SolidImage(842, 135, 0, 64, 0))
    {
        Case::DeleteInstance();
        CaseDataServices::Register();
        casefakes::RegisterFakeContent(true);
        Arrow::Initialize(arrowHorizontal.get(), arrowVertical.get());
        Tab::Initialize(325, 502, tabImage.get(), tabImage.get(), display.GetFont("TabFont"));
        EvidenceSelector::Initialize(cellImage.get(), cornerImage.get());
        EvidenceDescription::Initialize(descriptionImage.get(), display.GetFont("EvidenceSelectorNameFont"),
                                        display.GetFont("EvidenceSelectorDescriptionFont"));
        // The provider is given the address of a member, which is why the destructor has to take
        // it out again.
        EventProviders::AddListener(EventProviders::EvidenceSelectorEventListeners, &recorder);
        display.FinishTextures();
    }

    // The recorder leaves the listener list before anything else is torn down, since it dies with
    // the fixture and a later event would otherwise reach a dead object.
    ~EvidenceSelectorTest() override
    {
        EventProviders::RemoveListener(EventProviders::EvidenceSelectorEventListeners, &recorder);
        casefakes::RunAllSteps();
        Case::DeleteInstance();
        // The case data's services stay registered, as the shared display set them up for every test.
        casefakes::RegisterFakeContent(false);
    }

    // A fresh case holding the items in list order, and combination pairs named "first+second".
    static void LoadEvidence(const std::vector<Item>& items,
                             const std::vector<std::pair<std::string, std::string>>& pairs = {})
    {
        // A test may load evidence several times, as the paging test does for each count, so the
        // former case is finished and dropped here too and no items carry over.
        casefakes::RunAllSteps();
        Case::DeleteInstance();
        auto text = [](bool value) { return value ? "true" : "false"; };
        std::string entries;
        std::string ids;
        for (const Item& item : items)
        {
            // Each item is written twice: here with its data, and below as an id in the list that
            // gives the order of the cells. The picture ids name sprites that this fixture does
            // not register.
            entries += "<Entry><Id>" + item.id + "</Id><Evidence><SmallSpriteId>" + item.id +
                       "Small</SmallSpriteId><LargeSpriteId>" + item.id + "Large</LargeSpriteId><Name>" + item.id +
                       "</Name><Description>About " + item.id + "</Description><IsProfile>" + text(item.isProfile) +
                       "</IsProfile><IsEnabled>" + text(item.isEnabled) +
                       "</IsEnabled><IsHidden>false</IsHidden></Evidence></Entry>";
            ids += "<Entry><Id>" + item.id + "</Id></Entry>";
        }
        std::string pairEntries;
        for (const auto& [first, second] : pairs)
        {
            // The fake conversation is named after its pair, so asking for E0 with E2 can be
            // recognised by the name "E0+E2".
            pairEntries += "<Entry><EvidenceIdPair><EvidenceId1>" + first + "</EvidenceId1><EvidenceId2>" + second +
                           "</EvidenceId2></EvidenceIdPair><Conversation><Name>" + first + "+" + second +
                           "</Name></Conversation></Entry>";
        }
        const auto reader = casefakes::ReaderOn(
            "<Case><EvidenceManager><IdToItemDictionary>" + entries +
            "</IdToItemDictionary><IdPairToCombinationConversationDictionary>" + pairEntries +
            "</IdPairToCombinationConversationDictionary><IdList>" + ids +
            "</IdList><WrongCombinationConversation><Conversation><Name>Wrong</Name></Conversation>"
            "</WrongCombinationConversation></EvidenceManager></Case>",
            "Case");
        Case::GetInstance()->GetEvidenceManager()->LoadFromXml(*reader);
    }

    // The update comes before the end of the mouse's frame, so a click made just before this call
    // is still there for the selector to see.
    void Frame(EvidenceSelector& selector, int msDelta = 25)
    {
        selector.Update(msDelta);
        mouse.EndFrame();
    }

    // Opens the panel and lets it slide in and its tabs settle.
    void Open(EvidenceSelector& selector)
    {
        selector.Begin();
        selector.Show();
        // Sixteen frames of 25 ms make 400 ms, which leaves room beyond the slide itself.
        for (int t = 0; t < 400; t += 25)
        {
            Frame(selector);
        }
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs a
        // function that returns void.
        ASSERT_TRUE(selector.IsAtRest());
        ASSERT_EQ(selector.GetXOffset(), 0);
    }

    // Clicks the middle of the rectangle and runs the one frame that takes the click; a rectangle
    // at x 100 with width 20 is clicked at 110. Tests that click again soon afterwards call
    // WaitOutDoubleClick in between, so that the two are not taken as a pair.
    void ClickAt(EvidenceSelector& selector, Rectangle rect)
    {
        mouse.Click(Vector2(rect.x + rect.width / 2, rect.y + rect.height / 2));
        Frame(selector);
    }

    void ClickTab(EvidenceSelector& selector, Tab& tab) { ClickAt(selector, tab.GetClickRect()); }
    void ClickCell(EvidenceSelector& selector, int cell) { ClickAt(selector, selector.GetCell(cell).clickRect); }

    // The cast holds only because the registered fake content creates the conversations. A null
    // conversation gets a text of its own, so a failed comparison prints something readable.
    static std::string NameOf(const CaseConversation* conversation)
    {
        return conversation != nullptr ? static_cast<const casefakes::FakeConversation*>(conversation)->name
                                       : "<none>";
    }

    // A cell without an item has an empty evidence id, so counting the others gives the number of
    // items shown on the current page.
    static int FilledCells(EvidenceSelector& selector)
    {
        int count = 0;
        for (int i = 0; i < EvidenceSelector::CellCount; i++)
        {
            count += selector.GetCell(i).evidenceId.empty() ? 0 : 1;
        }
        return count;
    }

    // The widgets' Initialize functions receive bare pointers to these images, so the fixture owns
    // them for as long as its selectors are drawn.
    std::unique_ptr<Image> arrowHorizontal;
    std::unique_ptr<Image> arrowVertical;
    std::unique_ptr<Image> tabImage;
    std::unique_ptr<Image> cellImage;
    std::unique_ptr<Image> cornerImage;
    std::unique_ptr<Image> descriptionImage;
    EventRecorder recorder;
};

// Tests just at and just past a full page. With 20 items there is one page and the arrows stay
// disabled; 21 and 41 items leave a single item on the last page.
TEST_F(EvidenceSelectorTest, PagesHoldTwentyAndTheArrowsWrapOnlyWhenMoreAreHeld)
{
    struct PagingCase
    {
        int count;
        bool arrowsEnabled;
        int filledOnSecondPage;  // after one click of the left arrow from the first page
    };
    // For 20 items the third value is never compared, because that case ends before the arrow is
    // clicked.
    for (const PagingCase& c : {PagingCase{20, false, 20}, PagingCase{21, true, 1}, PagingCase{41, true, 1}})
    {
        SCOPED_TRACE(c.count);
        LoadEvidence(NumberedItems(c.count));
        EvidenceSelector selector(true);
        Open(selector);
        EXPECT_EQ(selector.GetItemCount(), c.count);
        EXPECT_EQ(FilledCells(selector), 20);
        EXPECT_EQ(selector.GetCell(0).evidenceId, "E0");
        EXPECT_EQ(selector.GetLeftArrow().isEnabled, c.arrowsEnabled);
        EXPECT_EQ(selector.GetRightArrow().isEnabled, c.arrowsEnabled);
        if (!c.arrowsEnabled)
        {
            continue;
        }
        // Left from the first page wraps to the last one, right from the last back to the first.
        ClickAt(selector, selector.GetLeftArrow().GetClickRect());
        // The last page's index is (count - 1) / 20: 21 items give page 1 and 41 give page 2, so
        // the click jumps over the middle page.
        EXPECT_EQ(selector.GetPage(), (c.count - 1) / 20);
        EXPECT_EQ(FilledCells(selector), c.filledOnSecondPage);
        // The page's first cell holds item page * 20, which is E20 for 21 items and E40 for 41.
        EXPECT_EQ(selector.GetCell(0).evidenceId, "E" + std::to_string(selector.GetPage() * 20));
        // Paging also moves the selection to the first cell of the new page, so no item out of
        // sight stays selected.
        EXPECT_EQ(selector.GetSelectedEvidenceId(), selector.GetCell(0).evidenceId);
        // The two arrow clicks would otherwise follow each other closely enough to be taken as a
        // double click.
        mouse.WaitOutDoubleClick();
        ClickAt(selector, selector.GetRightArrow().GetClickRect());
        EXPECT_EQ(selector.GetPage(), 0);
        EXPECT_EQ(selector.GetCell(19).evidenceId, "E19");
    }
}

TEST_F(EvidenceSelectorTest, HoldingOnlyProfilesOpensOnThemWithBothKindTabsDisabled)
{
    // The disabled item sits between the two profiles on purpose: it must neither count as
    // evidence to open on nor leave a gap, so Wren and Ada fill cells 0 and 1.
    LoadEvidence({{"Wren", true}, {"Hidden", false, false}, {"Ada", true}});
    EvidenceSelector selector(true);
    Open(selector);
    EXPECT_TRUE(selector.GetIsShowingProfiles());
    EXPECT_EQ(selector.GetCell(0).evidenceId, "Wren");
    EXPECT_EQ(selector.GetCell(1).evidenceId, "Ada");
    EXPECT_EQ(FilledCells(selector), 2);
    // Both tabs are off because there is no evidence to switch to and the profiles are already
    // showing.
    EXPECT_FALSE(selector.GetToProfilesTab().isEnabled);
    EXPECT_FALSE(selector.GetToEvidenceTab().isEnabled);
    EXPECT_TRUE(selector.GetPresentTab().isEnabled);
}

TEST_F(EvidenceSelectorTest, WithNothingHeldNothingIsEnabledAndPresentRaisesNothing)
{
    // The case does know an item, but a disabled one, which does not count as held.
    LoadEvidence({{"Key", false, false}});
    EvidenceSelector selector(true);
    Open(selector);
    EXPECT_EQ(FilledCells(selector), 0);
    EXPECT_EQ(selector.GetSelectedEvidenceId(), "");
    for (Tab* tab : {&selector.GetToProfilesTab(), &selector.GetToEvidenceTab(), &selector.GetPresentTab()})
    {
        EXPECT_FALSE(tab->isEnabled) << tab->text;
    }
    EXPECT_FALSE(selector.GetLeftArrow().isEnabled);
    EXPECT_FALSE(selector.GetRightArrow().isEnabled);
    // The disabled tab is tried on both input paths: this click goes through Update, the next one
    // straight through HandleClick.
    ClickTab(selector, selector.GetPresentTab());
    mouse.WaitOutDoubleClick();
    mouse.Click(Vector2(selector.GetPresentTab().GetClickRect().x + 20, selector.GetPresentTab().GetClickRect().y + 5));
    selector.HandleClick();
    mouse.EndFrame();
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(EvidenceSelectorTest, BeginTakesTheTabsStatesFromTheSelection)
{
    // A panel left with a selection that Reset then empties, shown again without Begin: nothing is selected and
    // nothing can be presented; Begin selects the first item and enables "PRESENT".
    LoadEvidence(NumberedItems(3));
    EvidenceSelector selector(true);
    Open(selector);
    EXPECT_TRUE(selector.GetPresentTab().isEnabled);
    // Reset empties the selection and Show does not choose a new one, so the panel slides in with
    // nothing selected.
    selector.Reset();
    selector.Show();
    for (int t = 0; t < 400; t += 25)
    {
        Frame(selector);
    }
    EXPECT_EQ(selector.GetSelectedEvidenceId(), "");
    EXPECT_FALSE(selector.GetPresentTab().isEnabled);
    // Guards against a tab that still looks enabled from the earlier showing and would raise an
    // event with an empty id.
    ClickTab(selector, selector.GetPresentTab());
    EXPECT_TRUE(recorder.events.empty()) << "an empty id is never presented";

    // Begin is the call that restores a selection, and it updates the tabs at once, without a
    // frame in between.
    selector.Begin();
    EXPECT_EQ(selector.GetSelectedEvidenceId(), "E0");
    EXPECT_TRUE(selector.GetPresentTab().isEnabled);
    EXPECT_TRUE(selector.GetCombineWithTab().isEnabled);
}

TEST_F(EvidenceSelectorTest, SwitchingKindShowsTheFirstPageOnEitherInputPath)
{
    // 25 items of evidence give a second page to leave from, while the three profiles fit on one.
    std::vector<Item> items = NumberedItems(25);
    // The loop changes the temporary list's own elements and then copies them. The range-based for
    // keeps that list alive until the loop ends.
    for (Item& profile : NumberedItems(3, "P"))
    {
        profile.isProfile = true;
        items.push_back(profile);
    }
    LoadEvidence(items);
    // Each path gets its own selector on the same case, so the second run does not start from the
    // page and kind left by the first.
    for (bool throughHandleClick : {false, true})
    {
        SCOPED_TRACE(throughHandleClick);
        EvidenceSelector selector(true);
        Open(selector);
        ClickAt(selector, selector.GetRightArrow().GetClickRect());
        // Without this the later check for page 0 would prove nothing, since the selector opens on
        // page 0 anyway.
        ASSERT_EQ(selector.GetPage(), 1);
        mouse.WaitOutDoubleClick();
        const Rectangle kind = selector.GetToProfilesTab().GetClickRect();
        mouse.Click(Vector2(kind.x + 20, kind.y + 20));
        if (throughHandleClick)
        {
            selector.HandleClick();
            // HandleClick uses up the click, so whatever looks at the mouse later in the same
            // frame no longer sees it.
            EXPECT_FALSE(MouseHelper::IsClickedAnywhere()) << "the tab consumes the frame's click";
            mouse.EndFrame();
        }
        else
        {
            Frame(selector);
        }
        EXPECT_TRUE(selector.GetIsShowingProfiles());
        EXPECT_EQ(selector.GetPage(), 0);
        EXPECT_EQ(selector.GetCell(0).evidenceId, "P0");
        EXPECT_EQ(FilledCells(selector), 3);
        // The arrows follow the kind being shown: three profiles fit on one page, although the 25
        // items of evidence needed two.
        EXPECT_FALSE(selector.GetLeftArrow().isEnabled);
    }
}

TEST_F(EvidenceSelectorTest, PresentingRaisesPresentedThenClosedInTheFrameOfTheClickAndSlidesOut)
{
    LoadEvidence(NumberedItems(3));
    EvidenceSelector selector(true);
    // A second selector exists but is never opened, so the sender stored with each event has to be
    // told apart from another live object.
    EvidenceSelector other(true);
    Open(selector);
    ClickCell(selector, 2);
    EXPECT_EQ(selector.GetSelectedEvidenceId(), "E2");
    // Selecting a cell also hands its id to the description panel, in the same update.
    EXPECT_EQ(selector.GetDescription().GetEvidenceId(), "E2");
    EXPECT_EQ(sounds.Count("ButtonClick2"), 1);
    mouse.WaitOutDoubleClick();
    ClickTab(selector, selector.GetPresentTab());
    // Both events are already there after the single update that took the click; listeners do not
    // wait for the slide-out.
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0], std::make_pair(&selector, std::string("presented E2")));
    EXPECT_EQ(recorder.events[1], std::make_pair(&selector, std::string("closed")));

    // Still showing through the 250 ms of the slide-out, closed by the update that ends it.
    for (int t = 25; t < 250; t += 25)
    {
        Frame(selector);
        EXPECT_TRUE(selector.isShowing) << t;
    }
    // The loop ran nine frames, 225 ms, and this tenth one reaches 250. The update that took the
    // click adds nothing to the slide, or the panel would have closed one frame earlier.
    Frame(selector);
    EXPECT_FALSE(selector.isShowing);
    // The panel leaves to the left, a full 960 pixels, while it comes in from a positive offset on
    // the right.
    EXPECT_EQ(selector.GetXOffset(), -960);
    // The end of the slide raises no second "closed"; that event belongs to the click alone.
    EXPECT_EQ(recorder.events.size(), 2u);
}

TEST_F(EvidenceSelectorTest, NoInputIsTakenWhileSliding)
{
    LoadEvidence(NumberedItems(3));
    EvidenceSelector selector(true);
    selector.Begin();
    selector.Show();
    // One step of 100 ms leaves the panel in the middle of its slide, which the assertion on its
    // offset confirms.
    Frame(selector, 100);
    ASSERT_GT(selector.GetXOffset(), 0);
    // The cells' click rectangles do not move with the slide.
    mouse.Click(Vector2(selector.GetCell(1).clickRect.x + 5, selector.GetCell(1).clickRect.y + 5));
    // The same click is offered twice: first to HandleClick, then to Update inside Frame. Neither
    // may take it while the panel moves.
    selector.HandleClick();
    Frame(selector);
    mouse.WaitOutDoubleClick();
    ClickTab(selector, selector.GetPresentTab());
    // E0 is the selection made by Begin, so it shows that the click on cell 1 changed nothing.
    EXPECT_EQ(selector.GetSelectedEvidenceId(), "E0");
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(sounds.Count("ButtonClick2"), 0);
    EXPECT_EQ(sounds.Count("ButtonClick3"), 0);

    // Once the slide is over the same selector takes input again, which shows that the clicks
    // above were refused because of the movement. Cancel then starts the slide-out for the last
    // check.
    for (int t = 0; t < 400; t += 25)
    {
        Frame(selector);
    }
    mouse.WaitOutDoubleClick();
    ClickTab(selector, selector.GetCancelTab());
    ASSERT_EQ(recorder.events.size(), 1u);
    mouse.WaitOutDoubleClick();
    mouse.Click(Vector2(selector.GetCell(1).clickRect.x + 5, selector.GetCell(1).clickRect.y + 5));
    selector.HandleClick();
    Frame(selector);
    EXPECT_EQ(selector.GetSelectedEvidenceId(), "E0") << "nor while sliding out";
}

// Follows a whole combination: the first pick, the refused click on that pick, the second pick and
// the question to the evidence manager. The only pair loaded is E0 with E2.
TEST_F(EvidenceSelectorTest, CombiningPicksAFirstItemThenAsksForThePair)
{
    LoadEvidence(NumberedItems(3), {{"E0", "E2"}});
    EvidenceSelector selector(true, true);
    Open(selector);
    EXPECT_TRUE(selector.GetCombineWithTab().isEnabled);
    ClickTab(selector, selector.GetCombineWithTab());
    // The current selection becomes the first pick, and the selection moves on to the next item,
    // so the two are never the same.
    EXPECT_EQ(selector.GetCombinationFirstEvidenceId(), "E0");
    EXPECT_EQ(selector.GetSelectedEvidenceId(), "E1");
    // Compares addresses: the first pick is the very cell object in the grid, not a copy.
    EXPECT_EQ(selector.GetCombinationFirstItem(), &selector.GetCell(0));

    // The first item's cell takes no click and plays no sound.
    sounds.Clear();
    mouse.WaitOutDoubleClick();
    ClickCell(selector, 0);
    EXPECT_EQ(selector.GetSelectedEvidenceId(), "E1");
    EXPECT_EQ(sounds.Count("ButtonClick2"), 0);

    mouse.WaitOutDoubleClick();
    // Replaces the automatic selection E1 with E2, so that the pair matches the one that was
    // loaded.
    ClickCell(selector, 2);
    mouse.WaitOutDoubleClick();
    ClickTab(selector, selector.GetCombineTab());
    EXPECT_EQ(NameOf(selector.combinationConversation), "E0+E2");
    // Combining raises "closed" and no "presented"; the result is read from
    // combinationConversation.
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].second, "closed");
    // Ten frames of 25 ms are exactly the 250 ms of the slide-out.
    for (int t = 0; t < 250; t += 25)
    {
        Frame(selector);
    }
    EXPECT_FALSE(selector.isShowing);
    EXPECT_EQ(NameOf(selector.combinationConversation), "E0+E2") << "kept until the next Begin";
    selector.Begin();
    EXPECT_EQ(selector.combinationConversation, nullptr);
}

// Cancel works in two stages. While a first item is picked it only undoes that pick; with none
// picked it closes the panel.
TEST_F(EvidenceSelectorTest, CancelDropsTheFirstItemThenCloses)
{
    LoadEvidence(NumberedItems(3), {{"E0", "E2"}});
    EvidenceSelector selector(true, true);
    Open(selector);
    // E1 is picked instead of E0, so that restoring the selection can be told from simply
    // selecting the first cell.
    ClickCell(selector, 1);
    mouse.WaitOutDoubleClick();
    ClickTab(selector, selector.GetCombineWithTab());
    ASSERT_EQ(selector.GetCombinationFirstEvidenceId(), "E1");
    // The selection goes to the first item that is not the pick, which here lies before it in the
    // grid.
    EXPECT_EQ(selector.GetSelectedEvidenceId(), "E0");

    mouse.WaitOutDoubleClick();
    ClickTab(selector, selector.GetCancelTab());
    EXPECT_EQ(selector.GetCombinationFirstEvidenceId(), "");
    EXPECT_EQ(selector.GetSelectedEvidenceId(), "E1") << "the first item becomes the selection again";
    EXPECT_TRUE(recorder.events.empty());
    // The first cancel starts no slide, so the panel can take the next click at once.
    EXPECT_TRUE(selector.IsAtRest());

    mouse.WaitOutDoubleClick();
    ClickTab(selector, selector.GetCancelTab());
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].second, "closed");
    // Closing without combining leaves no conversation for the caller to play.
    EXPECT_EQ(selector.combinationConversation, nullptr);
}

TEST_F(EvidenceSelectorTest, CombineWithNeedsTwoItemsHeldAndASelection)
{
    // Only the first item counts as held. The second is in the case but disabled, so there is
    // nothing to pair with yet.
    LoadEvidence({{"Only"}, {"Later", false, false}});
    EvidenceSelector selector(true, true);
    Open(selector);
    EXPECT_EQ(selector.GetSelectedEvidenceId(), "Only");
    EXPECT_FALSE(selector.GetCombineWithTab().isEnabled);
    Case::GetInstance()->GetEvidenceManager()->EnableEvidence("Later");
    // The tab's state is worked out when the panel begins, so Begin is called again after the item
    // has been enabled.
    selector.Begin();
    EXPECT_TRUE(selector.GetCombineWithTab().isEnabled);
}

TEST_F(EvidenceSelectorTest, TheSelectedCellIsFramedAndTheFirstPickGreyed)
{
    LoadEvidence(NumberedItems(3), {{"E0", "E1"}});
    EvidenceSelector selector(true, true);
    Open(selector);
    ClickTab(selector, selector.GetCombineWithTab());
    // Opening and clicking come first and the display is cleared afterwards, so the pixels below
    // come from this one Draw.
    display.Clear();
    selector.Draw();
    const uint32_t yellow = Rgb(255, 255, 0);
    const uint32_t cell = Rgb(0, 0, 128);
    // Cell 0 (at 128, 47) is the first pick: its frame corners sit on its own corners.
    EXPECT_EQ(display.PixelAt(128, 47), yellow);
    // A cell is 66 pixels wide and high, so offset 65 is its last pixel. The opposite corner is
    // probed to show that the frame spans the whole cell.
    EXPECT_EQ(display.PixelAt(128 + 65, 47 + 65), yellow);
    // The corner pictures are 20 pixels square and cover offsets 0 to 19 and 46 to 65, so offset
    // 30 shows the cell between them.
    EXPECT_EQ(display.PixelAt(128 + 30, 47 + 30), cell);
    // Cell 1 (at 199, 47) is selected: its frame starts 10 pixels outside it before the bounce moves it.
    const int bounce = static_cast<int>(selector.GetCell(1).bounceOffset);
    // The bounce changes with time, so the probe follows the cell's own value. At a bounce of 0
    // the corner would start at (189, 37).
    EXPECT_EQ(display.PixelAt(199 - 10 + bounce, 47 - 10 + bounce), yellow);
    EXPECT_EQ(display.PixelAt(199 + 30, 47 + 30), cell);
    // The description panel below the grid.
    EXPECT_EQ(display.PixelAt(59 + 400, 187 + 130), Rgb(0, 64, 0));
}

}
