// Foreground elements, plain and hidden: their XML, interface slots, hover and click, and discovery.
#include "field/ForegroundElement.h"

#include "conversation/ContentRegistration.h"
#include "conversation/Encounter.h"

#include "FieldTestSupport.h"
#include "HeadlessDisplay.h"
#include "PictureFixtures.h"
#include "ScriptedMouse.h"
#include "case/SpriteManager.h"
#include "field/HitBox.h"
#include "foundation/Animation.h"
#include "foundation/Image.h"
#include "shell/PerUserFiles.h"

#include <gtest/gtest.h>

namespace
{

// Each member holds a whole XML element or an empty string, so a test drops an element by clearing
// its member and adds one by assigning it. The defaults make up a valid plain element with no
// encounter, hit box, zoomed view, condition or interaction location.
struct ElementXml
{
    std::string name = "<Name>Lamp</Name>";
    std::string spriteId = "<SpriteId>LampSprite</SpriteId>";
    // The fractional y matters to the depth test, which expects it cut to 100 rather than rounded
    // to 101.
    std::string position = "<Position>" + FieldXml::Vector(100, 100.9) + "</Position>";
    std::string anchor = "<AnchorPosition>10</AnchorPosition>";
    std::string interactionLocation;
    std::string interactFromAnywhere = "<InteractFromAnywhere>false</InteractFromAnywhere>";
    std::string hitBox;
    // Spans (100, 50) to (140, 130).
    std::string clickPolygon =
        "<ClickPolygon>" + FieldXml::Polygon({{100, 50}, {140, 50}, {140, 130}, {100, 130}}) + "</ClickPolygon>";
    std::string encounter;
    std::string zoomedViewId;
    std::string animations = "<Animations><Entry><ForegroundElementAnimation><AnimationId>Flicker</AnimationId>"
                             "<Position>" + FieldXml::Vector(3, 4) + "</Position></ForegroundElementAnimation>"
                             "</Entry></Animations>";
    std::string zOrderLine;
    std::string condition;
    std::string hidden;

    // Joins the members in one fixed order; empty ones leave no trace in the text. The argument
    // changes only the enclosing tag, so the same members serve the plain and the hidden kind.
    std::string Text(const std::string& element = "ForegroundElement") const
    {
        return "<" + element + ">" + name + spriteId + position + anchor + interactionLocation +
               interactFromAnywhere + hitBox + clickPolygon + encounter + zoomedViewId + animations + zOrderLine +
               condition + hidden + "</" + element + ">";
    }
};

// The reader lives only for this call, so whatever the tests check later must have been taken from
// the XML during construction.
std::unique_ptr<ForegroundElement> ReadElement(const ElementXml& xml)
{
    const auto reader = FieldXml::ReaderOf(xml.Text());
    return std::make_unique<ForegroundElement>(*reader);
}

// Takes the XML by value, so filling in the two elements of the hidden kind leaves the caller's
// copy usable for a plain element.
std::unique_ptr<HiddenForegroundElement> ReadHidden(ElementXml xml)
{
    xml.hidden = "<RequiredPartnerId>Wren</RequiredPartnerId><IsRequired>true</IsRequired>";
    const auto reader = FieldXml::ReaderOf(xml.Text("HiddenForegroundElement"));
    return std::make_unique<HiddenForegroundElement>(*reader);
}

// Some tests flip the global tutorial switch to drive a condition, so the fixture puts it back
// after each test and no value leaks into the next one.
class ForegroundElementTest : public FieldTest
{
protected:
    void TearDown() override
    {
        gEnableTutorials = savedTutorials;
        FieldTest::TearDown();
    }

    // Initialised when the fixture is constructed, before SetUp and the test body can change the
    // global.
    bool savedTutorials = gEnableTutorials;
};

}

TEST_F(ForegroundElementTest, WithTheConversationReadersItsEncounterIsTheConversationSubsystemsOwn)
{
    RegisterConversationContent();
    ElementXml xml;
    xml.encounter = FieldXml::EmptyEncounter("LampTalk");
    const auto element = ReadElement(xml);
    Encounter* encounter = Encounter::From(element->GetEncounter());
    ASSERT_NE(encounter, nullptr);
    EXPECT_EQ(encounter->GetId(), "LampTalk");
    EXPECT_TRUE(element->HasClickAction());
}

TEST_F(ForegroundElementTest, ReadsEveryElement)
{
    ElementXml xml;
    xml.interactionLocation = "<InteractionLocation>" + FieldXml::Vector(7, 8) + "</InteractionLocation>";
    // The outer HitBox is the element's own slot and the inner one, from HitBoxOf, is the object
    // stored in it. The condition and the z-order line are nested in a similar way.
    xml.hitBox = "<HitBox>" + FieldXml::HitBoxOf(FieldXml::Entry(FieldXml::RectangleObject(0, 0, 5, 5))) + "</HitBox>";
    xml.encounter = "<Encounter><Name>LampTalk</Name></Encounter>";
    xml.zoomedViewId = "<ZoomedViewId>LampCloseUp</ZoomedViewId>";
    xml.zOrderLine = "<ZOrderLine><Line><PointInLine>" + FieldXml::Vector(1, 2) + "</PointInLine><DirectionVector>" +
                     FieldXml::Vector(3, 0) + "</DirectionVector></Line></ZOrderLine>";
    xml.condition = "<Condition><Criterion><TutorialsEnabledCondition/></Criterion></Condition>";
    const auto element = ReadElement(xml);

    EXPECT_EQ(element->GetName(), "Lamp");
    EXPECT_EQ(element->GetSpriteId(), "LampSprite");
    EXPECT_EQ(element->position, Vector2(100, 100.9));
    EXPECT_EQ(element->anchorPosition, 10);
    EXPECT_EQ(element->interactionLocation, Vector2(7, 8));
    EXPECT_FALSE(element->GetInteractFromAnywhere());
    ASSERT_NE(element->GetHitBox(), nullptr);
    EXPECT_EQ(element->GetHitBox()->collidableObjectList.size(), 1u);
    EXPECT_EQ(element->GetClickPolygon().GetVertices().size(), 4u);
    const auto* encounter = dynamic_cast<const casefakes::FakeEncounter*>(element->GetEncounter());
    ASSERT_NE(encounter, nullptr);
    EXPECT_EQ(encounter->name, "LampTalk");
    EXPECT_EQ(element->GetZoomedViewId(), "LampCloseUp");
    ASSERT_EQ(element->GetAnimations().size(), 1u);
    EXPECT_EQ(element->GetAnimations()[0].animationId, "Flicker");
    EXPECT_EQ(element->GetAnimations()[0].position, Vector2(3, 4));
    ASSERT_NE(element->GetZOrderLine(), nullptr);
    EXPECT_EQ(element->GetZOrderLine()->directionVector, Vector2(3, 0));
    EXPECT_NE(element->GetCondition(), nullptr);
    EXPECT_TRUE(element->HasClickAction());
}

TEST_F(ForegroundElementTest, OptionalElementsMayBeLeftOut)
{
    ElementXml xml;
    xml.name.clear();
    xml.spriteId.clear();
    const auto element = ReadElement(xml);
    EXPECT_EQ(element->GetName(), "");
    EXPECT_EQ(element->GetHitBox(), nullptr);
    EXPECT_EQ(element->GetEncounter(), nullptr);
    EXPECT_EQ(element->GetZOrderLine(), nullptr);
    EXPECT_EQ(element->GetCondition(), nullptr);
    EXPECT_FALSE(element->HasInteractionLocation());
    EXPECT_FALSE(element->HasClickAction());
    // Without a sprite the element is never visible.
    EXPECT_FALSE(element->IsVisible());
}

TEST_F(ForegroundElementTest, MissingRequiredElementsAreRejected)
{
    // Each copy lacks exactly one element, so a copy that fails to throw points at the one
    // requirement that is not enforced. The trace adds its XML to the failure message.
    std::vector<ElementXml> broken(5);
    broken[0].position.clear();
    broken[1].anchor.clear();
    broken[2].interactFromAnywhere.clear();
    broken[3].clickPolygon.clear();
    broken[4].animations.clear();
    for (const ElementXml& xml : broken)
    {
        SCOPED_TRACE(xml.Text());
        EXPECT_THROW(ReadElement(xml), QuillmereException);
    }
    // The default members hold neither the required partner nor the required flag, so a text that
    // would do for a plain element is rejected for the hidden kind.
    const auto reader = FieldXml::ReaderOf(ElementXml().Text("HiddenForegroundElement"));
    EXPECT_THROW(HiddenForegroundElement element(*reader), QuillmereException);
}

TEST_F(ForegroundElementTest, DepthAndInteractionSlots)
{
    auto element = ReadElement(ElementXml());
    // The y of 100.9 is cut to 100 before the anchor of 10 is added.
    EXPECT_EQ(element->GetZOrder(), 110);
    // Cutting goes towards zero and happens before the addition: -0.5 becomes 0, giving 10.
    // Rounding down, or cutting the sum 9.5, would give 9.
    element->position.y = -0.5;
    EXPECT_EQ(element->GetZOrder(), 10);
    // Without an interaction location: the click polygon's box and its centre.
    EXPECT_EQ(element->GetInteractionRect(), Rectangle(100, 50, 40, 80));
    // The centre is 100 + 40 / 2 = 120 and 50 + 80 / 2 = 90.
    EXPECT_EQ(element->GetInteractionLocation(), Vector2(120, 90));
    // The origin counts as a location that is set, not as a missing one, so it replaces the
    // polygon's box with a 1 by 1 rectangle at that point.
    element->interactionLocation = Vector2(0, 0);
    EXPECT_EQ(element->GetInteractionRect(), Rectangle(0, 0, 1, 1));
    EXPECT_EQ(element->GetInteractionLocation(), Vector2(0, 0));

    Case::GetInstance()->GetSpriteManager()->AddSprite("LampSprite", "Sheet", Rectangle(0, 0, 30, 60));
    element->position = Vector2(100, 100);
    // Half the sprite's width gives x = 100 + 30 / 2 = 115, and the anchor gives y = 100 + 10 =
    // 110. The sprite has to be registered for its width to be known.
    EXPECT_EQ(element->GetZOrderPoint(), Vector2(115, 110));

    // An anchor of -1 is not added to y, which would give 99. It selects a fixed depth of -1, or
    // -2 when the element can be used from anywhere.
    element->anchorPosition = -1;
    EXPECT_EQ(element->GetZOrder(), -1);
    EXPECT_EQ(element->GetZOrderPoint(), Vector2(0, -1));
    element->interactFromAnywhere = true;
    EXPECT_EQ(element->GetZOrder(), -2);
}

TEST_F(ForegroundElementTest, VisibleWithASpriteWhoseConditionHolds)
{
    ElementXml xml;
    xml.condition = "<Condition><Criterion><TutorialsEnabledCondition/></Criterion></Condition>";
    const auto element = ReadElement(xml);
    gEnableTutorials = true;
    EXPECT_TRUE(element->IsVisible());
    // The same element changes its answer, so the condition is evaluated on each call and not
    // remembered from reading.
    gEnableTutorials = false;
    EXPECT_FALSE(element->IsVisible());
    // A condition element with nothing in it counts as not holding, so it hides the element.
    xml.condition = "<Condition/>";
    EXPECT_FALSE(ReadElement(xml)->IsVisible());
}

TEST_F(ForegroundElementTest, HoverShowsTheLookCursorEvenWithoutAClickAction)
{
    testsupport::ScriptedMouse mouse;
    const auto element = ReadElement(ElementXml());
    ASSERT_FALSE(element->HasClickAction());
    mouse.MoveTo(Vector2(110, 60));
    element->Update(16);
    EXPECT_TRUE(element->IsMouseOver());
    EXPECT_EQ(MouseHelper::GetCursorType(), CursorType::Look);
    EXPECT_EQ(gMouseOverText, "Lamp");

    // The polygon moves with the camera.
    MouseHelper::SetCursorType(CursorType::Normal);
    // With the camera at x = 50 the polygon spans 50 to 90 on screen, which leaves the mouse at
    // 110 outside. The cursor was reset first so that a Look left from the earlier update can't be
    // mistaken for a new one.
    element->Update(16, Vector2(50, 0));
    EXPECT_FALSE(element->IsMouseOver());
    EXPECT_EQ(MouseHelper::GetCursorType(), CursorType::Normal);

    // Screen x 60 plus the camera's 50 is 110, inside the polygon again.
    mouse.Click(Vector2(60, 60));
    element->Update(16, Vector2(50, 0));
    EXPECT_TRUE(element->IsClicked());
    // The click lasts for one frame; the next update must clear the element's clicked state.
    mouse.EndFrame();
    element->Update(16, Vector2(50, 0));
    EXPECT_FALSE(element->IsClicked());
}

TEST_F(ForegroundElementTest, DraggingOverTheElementDoesNotHoverIt)
{
    testsupport::ScriptedMouse mouse;
    const auto element = ReadElement(ElementXml());
    // This is the point that hovers in the test above, so the held button is the only thing that
    // prevents it here.
    mouse.PressAndHold(Vector2(110, 60));
    element->Update(16);
    EXPECT_FALSE(element->IsMouseOver());
    EXPECT_EQ(MouseHelper::GetCursorType(), CursorType::Normal);
    EXPECT_EQ(gMouseOverText, "");
}

TEST_F(ForegroundElementTest, AnimationsAdvanceAndRestart)
{
    Animation* flicker = Case::GetInstance()->GetAnimationManager()->CreateAnimation("Flicker");
    flicker->AddFrame(100, "");
    flicker->AddFrame(100, "");
    const auto element = ReadElement(ElementXml());
    element->ResetAnimations();
    // The first frame covers 0 to 100, so 150 falls within the second. The index is read from the
    // manager's animation, which shows that the element drives that shared object and not a copy.
    element->Update(150);
    EXPECT_EQ(flicker->GetFrameIndex(), 1);
    element->ResetAnimations();
    EXPECT_EQ(flicker->GetFrameIndex(), 0);
}

TEST_F(ForegroundElementTest, HiddenElementIsDiscoveredByAnyClick)
{
    testsupport::ScriptedMouse mouse;
    const auto hidden = ReadHidden(ElementXml());
    EXPECT_EQ(hidden->GetRequiredPartnerId(), "Wren");
    EXPECT_TRUE(hidden->GetIsRequired());
    EXPECT_FALSE(hidden->isDiscovered);

    // Over its polygon, undiscovered: no Look cursor, the name is "?".
    mouse.MoveTo(Vector2(110, 60));
    hidden->Update(16, Vector2(0, 0));
    EXPECT_EQ(gMouseOverText, "?");
    EXPECT_EQ(MouseHelper::GetCursorType(), CursorType::Normal);
    EXPECT_FALSE(hidden->IsClicked());
    EXPECT_FALSE(hidden->isDiscovered);

    // A click far outside its polygon still discovers it.
    mouse.Click(Vector2(900, 500));
    hidden->Update(16, Vector2(0, 0));
    EXPECT_TRUE(hidden->IsClicked());
    EXPECT_TRUE(hidden->isDiscovered);
    // Ends the click, so the update below sees plain hovering.
    mouse.EndFrame();

    // Discovered, it behaves as a plain element.
    gMouseOverText.clear();
    mouse.MoveTo(Vector2(110, 60));
    hidden->Update(16, Vector2(0, 0));
    EXPECT_EQ(gMouseOverText, "Lamp");
    EXPECT_EQ(MouseHelper::GetCursorType(), CursorType::Look);
}

TEST_F(ForegroundElementTest, DrawsItsSpriteAndAnimationsShiftedAndTheHiddenKindOnlyOnceDiscovered)
{
    testsupport::HeadlessDisplay& display = testsupport::HeadlessDisplay::Get();
    SpriteManager* sprites = Case::GetInstance()->GetSpriteManager();
    sprites->AddImage("LampSheet", Image::CreateFromSurface(testsupport::MakeSolidSurface(10, 10, 255, 0, 0), true));
    sprites->AddSprite("LampSprite", "LampSheet", Rectangle(0, 0, 10, 10));
    sprites->AddImage("FlickerSheet", Image::CreateFromSurface(testsupport::MakeSolidSurface(4, 4, 0, 255, 0), true));
    sprites->AddSprite("FlickerFrame", "FlickerSheet", Rectangle(0, 0, 4, 4));
    Case::GetInstance()->GetAnimationManager()->CreateAnimation("Flicker")->AddFrame(100, "FlickerFrame");
    display.FinishTextures();

    ElementXml xml;
    // Replaces the default y of 100.9 with a whole number, so the pixel positions below are exact.
    xml.position = "<Position>" + FieldXml::Vector(100, 100) + "</Position>";
    const auto element = ReadElement(xml);
    element->ResetAnimations();
    display.Clear();
    // The sprite's top-left at (100, 100) - (40, 20); the animation 3 right and 4 down of it.
    element->Draw(Vector2(40, 20));
    // The sprite covers x 60 to 69 and y 80 to 89. This pixel lies left of and above the
    // animation, which starts at (63, 84), so it shows the sprite's red.
    EXPECT_EQ(display.PixelAt(61, 81), 0xFF0000FFu);
    // Sprite and animation overlap here, so green also proves that the animation is drawn on top.
    EXPECT_EQ(display.PixelAt(64, 85), 0x00FF00FFu);

    const auto hidden = ReadHidden(xml);
    hidden->ResetAnimations();
    // Wipes the plain element's picture, which would otherwise leave red at the pixel checked
    // next.
    display.Clear();
    hidden->Draw(Vector2(40, 20));
    hidden->Draw();
    // Opaque black is the cleared screen. The two pixels match the two draws, one shifted and one
    // not, so neither may have painted anything.
    EXPECT_EQ(display.PixelAt(61, 81), 0x000000FFu);
    EXPECT_EQ(display.PixelAt(101, 101), 0x000000FFu);
    hidden->isDiscovered = true;
    hidden->Draw(Vector2(40, 20));
    EXPECT_EQ(display.PixelAt(61, 81), 0xFF0000FFu);
}
