// Zoomed views: their XML and copy, the EXIT tab, the elements' update and clicks, the encounter an element begins,
// and what is drawn.
#include "field/ZoomedView.h"

#include "FieldTestSupport.h"
#include "HeadlessDisplay.h"
#include "PictureFixtures.h"
#include "ScriptedMouse.h"
#include "case/SpriteManager.h"
#include "conversation/ContentRegistration.h"
#include "conversation/Encounter.h"
#include "field/ForegroundElement.h"
#include "foundation/EventProviders.h"
#include "foundation/Image.h"
#include "ui/Arrow.h"
#include "ui/ButtonArray.h"
#include "ui/EvidenceDescription.h"
#include "ui/EvidenceSelector.h"
#include "ui/Tab.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{

// Builds small XML texts for elements, encounters and views, reads them into a real view and
// drives that view with a scripted mouse on a headless display. The builders nest: element texts,
// some with an encounter inside, go into a view text, which the fixture's ReadView parses. Tests
// with encounters call UseRealEncounters first, then step the view through Frame, and judge the
// result by the view's active element, its exit request and single pixels. Tab and Encounter keep
// their pictures in static state, so the fixture sets them up and takes them back around each
// test.
std::string ElementXml(const std::string& name, const std::string& spriteId, const std::string& condition = "")
{
    // The sprite id and the condition are whole XML elements, not bare values, so an empty string
    // leaves the element out altogether. The click square runs from 100 to 120 on both axes.
    return "<Entry><ForegroundElement><Name>" + name + "</Name>" + spriteId + "<Position>" +
           FieldXml::Vector(100, 100) + "</Position><AnchorPosition>0</AnchorPosition>"
           "<InteractFromAnywhere>false</InteractFromAnywhere><ClickPolygon>" +
           FieldXml::Polygon({{100, 100}, {120, 100}, {120, 120}, {100, 120}}) +
           "</ClickPolygon><Animations/>" + condition + "</ForegroundElement></Entry>";
}

// Both elements get the same click square, so one mouse position hovers both. Letter has a sprite
// and an empty condition; Ink has neither.
const std::string gViewXml =
    "<ZoomedView><Id>DeskCloseUp</Id><BackgroundSpriteId>DeskBackground</BackgroundSpriteId><ForegroundElementList>" +
    ElementXml("Letter", "<SpriteId>LetterSprite</SpriteId>", "<Condition/>") + ElementXml("Ink", "") +
    "</ForegroundElementList></ZoomedView>";

// An element whose click polygon is the square of the side at the corner, with the extra children (an encounter, a
// zoomed view id).
std::string ClickableXml(const std::string& name, double x, double y, double side, const std::string& extra)
{
    // The corners go round the square in order. With x = 110 and side = 40 it spans 110 to 150,
    // and so overlaps one placed at 100 between 110 and 140.
    return "<Entry><ForegroundElement><Name>" + name + "</Name><Position>" + FieldXml::Vector(x, y) +
           "</Position><AnchorPosition>0</AnchorPosition><InteractFromAnywhere>false</InteractFromAnywhere>"
           "<ClickPolygon>" +
           FieldXml::Polygon({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}) + "</ClickPolygon>" +
           extra + "<Animations/></ForegroundElement></Entry>";
}

// An encounter that shows its (empty) topic list until its own EXIT tab is clicked.
std::string WaitingEncounter(const std::string& id)
{
    return FieldXml::EmptyEncounter(id);
}

// An encounter that plays one empty conversation and then closes by itself.
std::string PassingEncounter(const std::string& id)
{
    // The conversation's id and name are derived from the encounter's id: "LetterTalk" gives
    // "LetterTalkTalk". The empty action list leaves nothing to wait for a click.
    return "<Encounter><Id>" + id + "</Id><OneShotConversation><Conversation><Id>" + id + "Talk</Id><Name>" + id +
           "Talk</Name><IsEnabled>true</IsEnabled><HasBeenCompleted>false</HasBeenCompleted><ActionList />"
           "</Conversation></OneShotConversation><ConversationList /><InterrogationList /><ConfrontationList />"
           "<PresentEvidenceConversationDictionary /></Encounter>";
}

std::string ViewOf(const std::vector<std::string>& elements)
{
    // The entries are joined in the order given, and that becomes the view's list order, which
    // decides between two elements clicked at once.
    std::string list;
    for (const std::string& element : elements)
    {
        list += element;
    }
    return "<ZoomedView><Id>Drawer</Id><BackgroundSpriteId>DrawerBackground</BackgroundSpriteId>"
           "<ForegroundElementList>" +
           list + "</ForegroundElementList></ZoomedView>";
}

std::unique_ptr<Image> SolidImage(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    // The caller owns the picture: the fixture keeps its tab image, while the sheets of the
    // drawing test are handed on to the sprite manager.
    return Image::CreateFromSurface(testsupport::MakeSolidSurface(width, height, r, g, b), true);
}

// Tab is given raw pointers to tabImage. The destructor's body runs before the members are
// destroyed, so Tab lets go of the picture before it is freed.
class ZoomedViewTest : public FieldTest
{
protected:
    ZoomedViewTest() : display(testsupport::HeadlessDisplay::Get()), tabImage(SolidImage(183, 38, 0, 255, 0))
    {
        // The green picture measures 183 by 38, the size of the EXIT tab's click rectangle, so a
        // green pixel inside that rectangle shows that a tab was drawn. Both picture arguments get
        // the same image, so the colour does not tell which of the two was used.
        Tab::Initialize(325, 502, tabImage.get(), tabImage.get(), nullptr);
        display.FinishTextures();
        // The display is not the fixture's own, so what was drawn on it earlier has to be wiped
        // before pixels are compared.
        display.Clear();
    }
    // The tab picture goes with the test: later tests draw their tabs without it.
    ~ZoomedViewTest() override { Tab::Initialize(325, 502, nullptr, nullptr, nullptr); }

    static std::unique_ptr<ZoomedView> ReadView(const std::string& xml = gViewXml)
    {
        // The reader is gone when this returns, so the view must have taken all it needs from the
        // XML in its constructor.
        const auto reader = FieldXml::ReaderOf(xml);
        return std::make_unique<ZoomedView>(*reader);
    }

    // The elements' encounters are the conversation subsystem's own, drawn with the widgets' stand-in pictures.
    void UseRealEncounters()
    {
        // To be called before ReadView when the XML holds encounters. The null pictures suffice
        // because the tests look only at tab pixels, and the tabs keep the green image set by the
        // constructor.
        RegisterConversationContent();
        EventProviders::Initialize();
        Arrow::Initialize(nullptr, nullptr);
        Button::Initialize(nullptr);
        ButtonArray::Initialize(nullptr, nullptr);
        EvidenceSelector::Initialize(nullptr, nullptr);
        EvidenceDescription::Initialize(nullptr, nullptr, nullptr);
        Encounter::Initialize(nullptr, nullptr);
    }

    // One frame of the view: a plain click at the point when one is given.
    void Frame(ZoomedView& view, std::optional<Vector2> click = std::nullopt)
    {
        if (click)
        {
            // Without the wait, a click soon after the one of an earlier frame could count as the
            // second half of a double click.
            mouse.WaitOutDoubleClick();
            mouse.Click(*click);
        }
        view.Update(16);
        // Ending the mouse's frame after the update lets exactly one update see the click. The
        // clock then moves on by the same 16 ms that the view was given.
        mouse.EndFrame();
        mouse.Advance(16);
    }

    static ForegroundElement* Element(const ZoomedView& view, std::size_t index)
    {
        // The view keeps ownership, so the pointer is good only while the view lives. An index
        // past the end throws instead of reading beyond the list.
        return view.GetForegroundElementList().at(index).get();
    }

    void TearDown() override
    {
        // Runs for tests without encounters too, and before the base class takes down what it set
        // up.
        Encounter::Initialize(nullptr, nullptr);
        FieldTest::TearDown();
    }

    testsupport::HeadlessDisplay& display;
    // Must stay alive for as long as Tab may draw with it.
    std::unique_ptr<Image> tabImage;
    testsupport::ScriptedMouse mouse;
};

}

TEST_F(ZoomedViewTest, ReadsItsXmlAndHasAnExitTab)
{
    const auto view = ReadView();
    EXPECT_EQ(view->GetId(), "DeskCloseUp");
    EXPECT_EQ(view->GetBackgroundSpriteId(), "DeskBackground");
    ASSERT_EQ(view->GetForegroundElementList().size(), 2u);
    EXPECT_EQ(view->GetForegroundElementList()[1]->GetName(), "Ink");
    ASSERT_NE(view->GetExitTab(), nullptr);
    EXPECT_EQ(view->GetExitTab()->text, "EXIT");
    // 777 + 183 = 960 and 502 + 38 = 540, so the tab fills the lower right corner of a 960 by 540
    // screen. Its top, 502, is the value given to Tab::Initialize.
    EXPECT_EQ(view->GetExitTab()->GetClickRect(), Rectangle(777, 502, 183, 38));
    EXPECT_EQ(view->GetExitTab()->GetPosition(), TabPosition::LowerRow);
    EXPECT_EQ(view->GetExitTab()->GetClickSoundId(), "ButtonClick4");
    EXPECT_FALSE(view->IsExitRequested());

    const auto missingList = FieldXml::ReaderOf("<ZoomedView><Id>A</Id><BackgroundSpriteId>B</BackgroundSpriteId>"
                                                "</ZoomedView>");
    // A missing element list is an error; it is not read as an empty list.
    EXPECT_THROW(ZoomedView broken(*missingList), QuillmereException);
}

TEST_F(ZoomedViewTest, CopyKeepsTheIdAndBackgroundWithoutElements)
{
    const auto view = ReadView();
    const ZoomedView copy(*view);
    EXPECT_EQ(copy.GetId(), "DeskCloseUp");
    EXPECT_EQ(copy.GetBackgroundSpriteId(), "DeskBackground");
    EXPECT_TRUE(copy.GetForegroundElementList().empty());
    ASSERT_NE(copy.GetExitTab(), nullptr);
    // The copy gets an EXIT tab of its own, so the two views do not share one tab object.
    EXPECT_NE(copy.GetExitTab(), view->GetExitTab());
}

TEST_F(ZoomedViewTest, ExitTabClickRequestsLeaving)
{
    const auto view = ReadView();
    // This point lies in the click squares of both elements. Hovering is not exclusive: both
    // report the mouse.
    mouse.MoveTo(Vector2(110, 110));
    view->Update(16);
    // The elements are hover-tested without a camera offset.
    EXPECT_TRUE(view->GetForegroundElementList()[0]->IsMouseOver());
    EXPECT_TRUE(view->GetForegroundElementList()[1]->IsMouseOver());
    EXPECT_FALSE(view->IsExitRequested());

    // Inside the EXIT rectangle, which spans 777 to 960 across and 502 to 540 down.
    mouse.Click(Vector2(800, 520));
    view->Update(16);
    EXPECT_TRUE(view->IsExitRequested());
    mouse.EndFrame();
    // The view is not updated again after the click, so the request goes away through this call
    // and not through a later frame.
    view->ClearExitRequest();
    EXPECT_FALSE(view->IsExitRequested());
}

TEST_F(ZoomedViewTest, DrawsTheBackgroundEveryElementAndTheTab)
{
    SpriteManager* sprites = Case::GetInstance()->GetSpriteManager();
    // Each sheet is added under the id that its sprite then names, and the textures are finished
    // before anything is drawn.
    sprites->AddImage("BackgroundSheet", SolidImage(960, 540, 0, 0, 255));
    sprites->AddSprite("DeskBackground", "BackgroundSheet", Rectangle(0, 0, 960, 540));
    sprites->AddImage("LetterSheet", SolidImage(20, 20, 255, 0, 0));
    sprites->AddSprite("LetterSprite", "LetterSheet", Rectangle(0, 0, 20, 20));
    display.FinishTextures();

    const auto view = ReadView();
    // The letter's condition does not hold, so a location would not draw it; the view does.
    ASSERT_FALSE(view->GetForegroundElementList()[0]->IsVisible());
    view->Draw();
    // Pixels read as red, green, blue, alpha. Blue is the background, red the 20 by 20 letter
    // placed at (100, 100), green the tab, which must therefore be drawn over the background. Ink
    // has no sprite and leaves the red pixel as it is.
    EXPECT_EQ(display.PixelAt(5, 5), 0x0000FFFFu);
    EXPECT_EQ(display.PixelAt(110, 110), 0xFF0000FFu);
    EXPECT_EQ(display.PixelAt(800, 520), 0x00FF00FFu);
}

TEST_F(ZoomedViewTest, AClickBeginsTheFirstClickedElementWithAClickActionElseNothingOrTheExitTab)
{
    UseRealEncounters();
    struct Row
    {
        const char* what;
        std::vector<std::string> elements;
        Vector2 click;
        // Empty: no element becomes active.
        std::string active;
        bool exitRequested;
    };
    const std::string plainInk = ClickableXml("Ink", 100, 100, 40, "");
    // The squares at 100 and 110 with side 40 both contain (120, 120), which makes two elements
    // clicked in one frame. (110, 110) lies in the square at 100, and (800, 520) only in the EXIT
    // tab.
    const Row cases[] = {
        {"an element without an encounter or zoomed view id does nothing", {plainInk}, Vector2(110, 110), "", false},
        {"two clicked in one frame: only the first in list order starts",
         {ClickableXml("Letter", 100, 100, 40, WaitingEncounter("LetterTalk")),
          ClickableXml("Stamp", 110, 110, 40, WaitingEncounter("StampTalk"))},
         Vector2(120, 120), "Letter", false},
        {"a clicked element without a click action gives way to the next clicked one",
         {plainInk, ClickableXml("Stamp", 110, 110, 40, WaitingEncounter("StampTalk"))}, Vector2(120, 120), "Stamp",
         false},
        {"an element with only a zoomed view id is a click action",
         {ClickableXml("Lock", 100, 100, 40, "<ZoomedViewId>Keyhole</ZoomedViewId>")}, Vector2(110, 110), "Lock",
         false},
        {"a click beside every element reaches the EXIT tab",
         {ClickableXml("Letter", 100, 100, 40, WaitingEncounter("LetterTalk"))}, Vector2(800, 520), "", true},
    };
    for (const Row& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh view for each row keeps an active element or an exit request from reaching the
        // next one.
        const auto view = ReadView(ViewOf(c.elements));
        Frame(*view, c.click);
        ForegroundElement* active = view->GetActiveElement();
        EXPECT_EQ(active == nullptr ? std::string() : active->GetName(), c.active);
        EXPECT_EQ(view->IsExitRequested(), c.exitRequested);
        // Lock becomes active with a zoomed view id alone, so an active element need not have an
        // encounter to look at.
        if (active != nullptr && active->GetEncounter() != nullptr)
        {
            EXPECT_FALSE(Encounter::From(active->GetEncounter())->GetIsFinished());
        }
    }
}

TEST_F(ZoomedViewTest, WhileAnElementsEncounterRunsTheRestOfTheViewIsHeldAndTheEncounterIsDrawnForTheTab)
{
    UseRealEncounters();
    const auto view = ReadView(ViewOf({ClickableXml("Letter", 100, 100, 40, WaitingEncounter("LetterTalk")),
                                       ClickableXml("Ink", 300, 100, 40, "")}));
    // This click makes Letter active. Its encounter waits for its own EXIT tab, so it stays active
    // through all the frames below.
    Frame(*view, Vector2(110, 110));
    ASSERT_EQ(view->GetActiveElement(), Element(*view, 0));

    // Neither the other element's hover test nor the EXIT tab sees the mouse while the encounter runs.
    mouse.MoveTo(Vector2(310, 110));
    Frame(*view);
    EXPECT_FALSE(Element(*view, 1)->IsMouseOver());
    Frame(*view, Vector2(800, 520));
    EXPECT_FALSE(view->IsExitRequested());
    EXPECT_EQ(view->GetActiveElement(), Element(*view, 0));

    // Once the encounter's own tabs have slid up to their row, nothing is drawn where the view's EXIT tab stands.
    for (int frame = 0; frame < 60; ++frame)
    {
        Frame(*view);
    }
    display.Clear();
    view->Draw();
    // Black is the cleared display. The green at (800, 340) is the encounter's own tab, drawn with
    // the same static tab picture.
    EXPECT_EQ(display.PixelAt(800, 520), 0x000000FFu);
    EXPECT_EQ(display.PixelAt(800, 340), 0x00FF00FFu);
}

TEST_F(ZoomedViewTest, AnEndedEncounterFreesTheViewAndItsRequestStaysWithTheElement)
{
    UseRealEncounters();
    const auto view = ReadView(ViewOf(
        {ClickableXml("Letter", 100, 100, 40, PassingEncounter("LetterTalk") + "<ZoomedViewId>Keyhole</ZoomedViewId>"),
         ClickableXml("Ink", 300, 100, 40, "")}));
    Frame(*view, Vector2(110, 110));
    ForegroundElement* letter = Element(*view, 0);
    ASSERT_EQ(view->GetActiveElement(), letter);
    // The limit of 600 frames, 9.6 seconds of game time, makes an encounter that never ends fail
    // the check below instead of hanging the test.
    for (int frame = 0; frame < 600 && view->GetActiveElement() != nullptr; ++frame)
    {
        Frame(*view);
    }
    ASSERT_EQ(view->GetActiveElement(), nullptr);
    // The finished encounter stays with its element and can still be asked for its state.
    EXPECT_TRUE(Encounter::From(letter->GetEncounter())->GetIsFinished());
    // The element asks for its zoomed view; the view itself does not act on the request.
    EXPECT_EQ(letter->GetRequestedLocationChange().type, LocationChangeRequest::OpenZoomedView);
    EXPECT_EQ(letter->GetRequestedLocationChange().zoomedViewId, "Keyhole");
    EXPECT_FALSE(view->IsExitRequested());

    // The other elements and the tab take the mouse again.
    mouse.MoveTo(Vector2(310, 110));
    Frame(*view);
    EXPECT_TRUE(Element(*view, 1)->IsMouseOver());
    display.Clear();
    view->Draw();
    // With no active element the view draws its own tab again, at the point that was black while
    // an encounter ran.
    EXPECT_EQ(display.PixelAt(800, 520), 0x00FF00FFu);
    Frame(*view, Vector2(800, 520));
    EXPECT_TRUE(view->IsExitRequested());
}
