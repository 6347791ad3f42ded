// Field characters: their XML, copies, facing, animation states, depth and interaction slots, height, and the hover
// and click test with its cursor.
#include "field/FieldCharacter.h"

#include "FieldTestSupport.h"
#include "HeadlessDisplay.h"
#include "PictureFixtures.h"
#include "ScriptedMouse.h"
#include "TestSupport.h"
#include "case/Condition.h"
#include "case/FieldCharacterManager.h"
#include "case/SpriteManager.h"
#include "field/HeightMap.h"
#include "field/HitBox.h"
#include "foundation/Animation.h"
#include "foundation/Image.h"
#include "foundation/XmlReader.h"
#include "shell/PerUserFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

using FieldXml::AnimationList;
using FieldXml::gDirectionNames;

// A character standing at (100, 200) with a 40 by 80 click rectangle at (10, 20), feet 90 below its position;
// extra is inserted before "InteractFromAnywhere".
std::string CharacterXml(const std::string& extra = "", const std::string& interactFromAnywhere = "false",
                         const std::string& condition = "")
{
    // The position, click rectangle and anchor fix the numbers used throughout the tests: the
    // anchor point is (100 + 10 + 40 / 2, 200 + 90) = (130, 290). Right and DiagonalDown differ
    // from the Left and Side that a fresh placement has, so a reader that dropped either element
    // would show up in the checks. The order of the elements matters to callers too: extra lands
    // between the click rectangle and the flag, and the condition comes last.
    return "<FieldCharacter><Id>Clerk</Id><Name>The Clerk</Name>" +
           AnimationList("CharacterStandingAnimationIds", "ClerkStand") +
           AnimationList("CharacterWalkingAnimationIds", "ClerkWalk") +
           AnimationList("CharacterRunningAnimationIds", "ClerkRun") + "<Position>" + FieldXml::Vector(100, 200) +
           "</Position>" + FieldXml::HitBoxOf(FieldXml::Entry(FieldXml::RectangleObject(-20, -10, 40, 20))) +
           "<Direction>Right</Direction><SpriteDirection>DiagonalDown</SpriteDirection>"
           "<AnchorPosition>90</AnchorPosition><ClickRect><Rectangle><X>10</X><Y>20</Y><Width>40</Width>"
           "<Height>80</Height></Rectangle></ClickRect>" +
           extra + "<InteractFromAnywhere>" + interactFromAnywhere + "</InteractFromAnywhere>" + condition +
           "</FieldCharacter>";
}

// Runs the XML constructor. The reader goes out of scope when this returns, so a test may use the
// character only because it keeps what it read. A refused document leaves here as the exception
// thrown by the constructor.
std::unique_ptr<FieldCharacter> ReadCharacter(const std::string& xml)
{
    const auto reader = FieldXml::ReaderOf(xml);
    return std::make_unique<FieldCharacter>(*reader);
}

// This condition follows the global gEnableTutorials, so a test can switch a character's condition
// on and off by writing that flag, without reading the character again.
const std::string gTutorialCondition =
    "<Condition><Criterion><TutorialsEnabledCondition/></Criterion></Condition>";

// Adds to the shared field fixture the "Clerk" animations and the care of the global tutorial
// flag, which several tests overwrite.
class FieldCharacterTest : public FieldTest
{
protected:
    void TearDown() override
    {
        // The flag is global and outlives the test, so it is put back even when a test has failed
        // halfway. Without this the result of a later test would depend on the order in which the
        // tests run.
        gEnableTutorials = savedTutorials;
        FieldTest::TearDown();
    }

    // One single-frame animation per state and direction, under the ids the fixture's character uses.
    static void CreateAnimations()
    {
        // Gives fifteen animations, three states by five directions, with ids such as
        // "ClerkStandUp" and "ClerkRunDiagonalDown". They match the ids that AnimationList writes
        // into the character's XML, so a name changed in one place has to change in the other.
        AnimationManager* animations = Case::GetInstance()->GetAnimationManager();
        for (const char* state : {"ClerkStand", "ClerkWalk", "ClerkRun"})
        {
            for (const char* direction : gDirectionNames)
            {
                animations->CreateAnimation(std::string(state) + direction)->AddFrame(100, "");
            }
        }
    }

    // Looks the animation up by id in the same manager the character uses, so that tests can
    // compare pointers: equal pointers mean the character chose exactly that animation, not merely
    // one with the same frames.
    static Animation* AnimationOf(const std::string& id)
    {
        return Case::GetInstance()->GetAnimationManager()->GetAnimationFromId(id);
    }

    // Taken when the fixture object is constructed. GoogleTest builds a new one for each test
    // before SetUp and the test body run, so this holds the value from before the test touched the
    // flag.
    bool savedTutorials = gEnableTutorials;
};

}

TEST_F(FieldCharacterTest, ReadsItsXml)
{
    // The optional elements are all present here, and the flag is "true" where the helper's
    // default is "false", so each value below can only come from the XML.
    const auto character =
        ReadCharacter(CharacterXml("<ClickEncounterId>Talk</ClickEncounterId><ClickCutsceneId>Scene</ClickCutsceneId>"
                                   "<InteractionLocation>" + FieldXml::Vector(5, 6) + "</InteractionLocation>",
                                   "true", gTutorialCondition));
    const FieldCharacter::Description& description = character->GetDescription();
    EXPECT_EQ(description.id, "Clerk");
    EXPECT_EQ(description.name, "The Clerk");
    // The id lists are indexed by sprite direction: 0 is Up, 3 is DiagonalDown and 4 is Down.
    // Checking different indexes in the three lists catches both a wrong order and lists that were
    // swapped.
    EXPECT_EQ(description.standingAnimationIds[0], "ClerkStandUp");
    EXPECT_EQ(description.walkingAnimationIds[3], "ClerkWalkDiagonalDown");
    EXPECT_EQ(description.runningAnimationIds[4], "ClerkRunDown");
    // Position, facing and the click ids are read from the character itself and not from its
    // description. They belong to one placement, which is also why a clone does not take them
    // over.
    EXPECT_EQ(character->position, Vector2(100, 200));
    ASSERT_NE(character->GetHitBox(), nullptr);
    EXPECT_EQ(character->GetHitBox()->collidableObjectList.size(), 1u);
    EXPECT_EQ(character->direction, CharacterDirection::Right);
    EXPECT_EQ(character->spriteDirection, FieldCharacterDirection::DiagonalDown);
    EXPECT_EQ(description.anchorPosition, 90);
    EXPECT_EQ(description.clickRect, Rectangle(10, 20, 40, 80));
    EXPECT_EQ(character->clickEncounterId, "Talk");
    EXPECT_EQ(character->clickCutsceneId, "Scene");
    EXPECT_EQ(description.interactionLocation, Vector2(5, 6));
    EXPECT_TRUE(character->GetInteractFromAnywhere());
    EXPECT_NE(character->GetCondition(), nullptr);
}

TEST_F(FieldCharacterTest, OptionalElementsMayBeLeftOut)
{
    const auto character = ReadCharacter(CharacterXml());
    EXPECT_EQ(character->clickEncounterId, "");
    EXPECT_EQ(character->clickCutsceneId, "");
    // A missing location is held as (-1, -1) in the description, and HasInteractionLocation has to
    // see that value as absent.
    EXPECT_FALSE(character->HasInteractionLocation());
    EXPECT_EQ(character->GetDescription().interactionLocation, Vector2(-1, -1));
    EXPECT_EQ(character->GetCondition(), nullptr);
    // A character without a condition counts as allowed: the null condition reads as true.
    EXPECT_TRUE(character->IsConditionTrue());
}

TEST_F(FieldCharacterTest, MalformedCharactersAreRejected)
{
    std::string unknownDirection = CharacterXml();
    unknownDirection.replace(unknownDirection.find("<Direction>Up</Direction>"), 25,
                             "<Direction>Sideways</Direction>");
    std::string withoutHitBox = CharacterXml();
    withoutHitBox.erase(withoutHitBox.find("<HitBox>"),
                        withoutHitBox.find("</HitBox>") + 9 - withoutHitBox.find("<HitBox>"));
    std::string withoutFlag = CharacterXml();
    withoutFlag.erase(withoutFlag.find("<InteractFromAnywhere>"), 49);
    for (const std::string& xml : {unknownDirection, withoutHitBox, withoutFlag})
    {
        SCOPED_TRACE(xml);
        EXPECT_THROW(ReadCharacter(xml), QuillmereException);
    }
    try
    {
        ReadCharacter(unknownDirection);
    }
    catch (const QuillmereException& error)
    {
        EXPECT_STREQ(error.what(), "Unknown field character direction \"Sideways\".");
    }
}

TEST_F(FieldCharacterTest, CloneCopiesTheDescriptionAndStartsAFreshPlacement)
{
    // Set before the copy is made, so that the copied condition is true at first and can then be
    // seen to turn false.
    gEnableTutorials = true;
    const auto original =
        ReadCharacter(CharacterXml("<ClickEncounterId>Talk</ClickEncounterId><InteractionLocation>" +
                                   FieldXml::Vector(5, 6) + "</InteractionLocation>",
                                   "true", gTutorialCondition));
    const std::unique_ptr<CaseFieldCharacter> copied = original->Clone();
    // Clone returns the case layer's base type, so the cast also checks that the copy is still a
    // full FieldCharacter.
    const auto* copy = dynamic_cast<const FieldCharacter*>(copied.get());
    ASSERT_NE(copy, nullptr);

    // Every field of the description, compared at once, so that a field added to it is checked too.
    EXPECT_EQ(copy->GetDescription(), original->GetDescription());
    EXPECT_TRUE(copy->GetInteractFromAnywhere());
    ASSERT_NE(copy->GetHitBox(), nullptr);
    // The hit box has to be a copy of its own with the same vertices. With a shared pointer the
    // two characters would depend on each other's lifetime.
    EXPECT_NE(copy->GetHitBox(), original->GetHitBox());
    EXPECT_EQ(copy->GetHitBox()->collidableObjectList[0]->vertices,
              original->GetHitBox()->collidableObjectList[0]->vertices);
    ASSERT_NE(copy->GetCondition(), nullptr);
    EXPECT_NE(copy->GetCondition(), original->GetCondition());
    EXPECT_TRUE(copy->IsConditionTrue());
    // Switching the flag after copying shows that the cloned condition is evaluated afresh at each
    // call and did not freeze the result it had when it was copied.
    gEnableTutorials = false;
    EXPECT_FALSE(copy->IsConditionTrue());

    // From here on the checks cover what a clone leaves behind: it starts at the origin, facing
    // Left and Side, without click ids, although the original stood at (100, 200) facing Right and
    // DiagonalDown with the encounter "Talk".
    EXPECT_EQ(copy->position, Vector2(0, 0));
    EXPECT_EQ(copy->direction, CharacterDirection::Left);
    EXPECT_EQ(copy->spriteDirection, FieldCharacterDirection::Side);
    EXPECT_EQ(copy->clickEncounterId, "");
    EXPECT_EQ(copy->clickCutsceneId, "");
}

TEST_F(FieldCharacterTest, CloneOfACharacterWithoutHitBoxOrConditionHasNone)
{
    // Built from values instead of XML, which leaves both the hit box and the condition null.
    // Copying has to pass over null members instead of cloning through them.
    const FieldCharacter plain("Id", "Name", {}, {}, {});
    const auto copy = plain.CloneCharacter();
    EXPECT_EQ(copy->GetHitBox(), nullptr);
    EXPECT_EQ(copy->GetCondition(), nullptr);
    EXPECT_FALSE(copy->GetInteractFromAnywhere());
    EXPECT_EQ(copy->GetDescription(), plain.GetDescription());
}

TEST_F(FieldCharacterTest, FacingFollowsTheVectorBySectors)
{
    // One vector to face, with the sprite direction and the left or right facing expected after
    // it.
    struct FaceCase
    {
        Vector2 vector;
        FieldCharacterDirection spriteDirection;
        CharacterDirection direction;
    };
    using enum FieldCharacterDirection;
    // The character starts facing Right, DiagonalDown; screen Y grows downwards.
    const FaceCase cases[] = {
        {{1, 0}, Side, CharacterDirection::Right},
        {{0, -1}, Up, CharacterDirection::Right},
        {{-1, 1}, DiagonalDown, CharacterDirection::Left},
        {{1, -1}, DiagonalUp, CharacterDirection::Right},
        {{-1, -1}, DiagonalUp, CharacterDirection::Left},
        {{-1, 0}, Side, CharacterDirection::Left},
        {{0, 1}, Down, CharacterDirection::Right},
        {{1, 1}, DiagonalDown, CharacterDirection::Right},
        {{0, 0}, DiagonalDown, CharacterDirection::Right},
        {{std::nan(""), 1}, DiagonalDown, CharacterDirection::Right},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vector.x << ", " << c.vector.y);
        // A new character for each case, because some vectors leave part of the facing as it was:
        // straight up and down keep Right, and the zero and NaN vectors keep both values. A reused
        // character would carry the result of the case before.
        const auto character = ReadCharacter(CharacterXml());
        character->FaceVector(c.vector);
        EXPECT_EQ(character->spriteDirection, c.spriteDirection);
        EXPECT_EQ(character->direction, c.direction);
    }
}

TEST_F(FieldCharacterTest, AngleOnASectorBoundBelongsToTheSectorBelow)
{
    using enum FieldCharacterDirection;
    // The full circle is cut into eight sectors of pi / 4 centred on the axes and diagonals, so
    // the bounds lie at odd multiples of pi / 8. Angles grow from right through up, against the
    // downward Y of the screen.
    constexpr double pi = std::numbers::pi;
    struct AngleCase
    {
        double angle;
        FieldCharacterDirection spriteDirection;
        CharacterDirection direction;
    };
    // An angle exactly on a bound still counts to the sector it closes: pi / 8 is Side, and the
    // next larger double is DiagonalUp. Past 15 * pi / 8 the circle closes and the facing is Side
    // to the right again. The vertical sectors give None, as they say nothing about left or right.
    const AngleCase cases[] = {
        {0, Side, CharacterDirection::Right},
        {pi / 8, Side, CharacterDirection::Right},
        {std::nextafter(pi / 8, 1.0), DiagonalUp, CharacterDirection::Right},
        {3 * pi / 8, DiagonalUp, CharacterDirection::Right},
        {std::nextafter(3 * pi / 8, 2.0), Up, CharacterDirection::None},
        {5 * pi / 8, Up, CharacterDirection::None},
        {7 * pi / 8, DiagonalUp, CharacterDirection::Left},
        {9 * pi / 8, Side, CharacterDirection::Left},
        {11 * pi / 8, DiagonalDown, CharacterDirection::Left},
        {13 * pi / 8, Down, CharacterDirection::None},
        {15 * pi / 8, DiagonalDown, CharacterDirection::Right},
        {std::nextafter(15 * pi / 8, 7.0), Side, CharacterDirection::Right},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        // Called with the angle itself, because a vector would go through an arctangent first and
        // could land beside the bound by a rounding error.
        const FieldCharacter::Facing facing = FieldCharacter::GetFacingForAngle(c.angle);
        EXPECT_EQ(facing.spriteDirection, c.spriteDirection);
        EXPECT_EQ(facing.direction, c.direction);
    }
}

TEST_F(FieldCharacterTest, StatesAndDirectionsPickTheirAnimation)
{
    CreateAnimations();
    const auto character = ReadCharacter(CharacterXml());
    // A character that has just been read has no state and therefore no animation. The first
    // update, even one of 0 ms, moves it on to Standing.
    EXPECT_EQ(character->GetState(), FieldCharacterState::Unknown);
    EXPECT_EQ(character->GetCurrentAnimation(), nullptr);

    character->UpdateAnimations(0);
    EXPECT_EQ(character->GetState(), FieldCharacterState::Standing);
    EXPECT_EQ(character->GetCurrentAnimation(), AnimationOf("ClerkStandDiagonalDown"));

    // Turning and changing state each take effect on the current animation at once, without an
    // update in between. The three steps below change one part at a time: the direction, the
    // state, then the direction again.
    character->FaceVector(Vector2(0, -1));
    EXPECT_EQ(character->GetCurrentAnimation(), AnimationOf("ClerkStandUp"));
    character->SetState(FieldCharacterState::Running);
    EXPECT_EQ(character->GetCurrentAnimation(), AnimationOf("ClerkRunUp"));
    character->SetSpriteDirection(FieldCharacterDirection::Down);
    EXPECT_EQ(character->GetCurrentAnimation(), AnimationOf("ClerkRunDown"));
    EXPECT_EQ(character->GetWalkingAnimation(FieldCharacterDirection::Side), AnimationOf("ClerkWalkSide"));
    // None has no animation of its own, so the lookup has to answer null and not index past the
    // five directions.
    EXPECT_EQ(character->GetWalkingAnimation(FieldCharacterDirection::None), nullptr);

    // A reset drops the animation but keeps the facing: the character ran Down before, and the
    // update that follows gives it the standing animation for Down.
    character->ResetAnimations();
    EXPECT_EQ(character->GetCurrentAnimation(), nullptr);
    // The next update starts standing again, in the direction the character faces.
    character->UpdateAnimations(0);
    EXPECT_EQ(character->GetState(), FieldCharacterState::Standing);
    EXPECT_EQ(character->GetCurrentAnimation(), AnimationOf("ClerkStandDown"));
}

TEST_F(FieldCharacterTest, AllDirectionsOfTheStateAdvanceTogether)
{
    AnimationManager* animations = Case::GetInstance()->GetAnimationManager();
    for (const char* direction : gDirectionNames)
    {
        // Two frames of 100 ms, so the frame index tells whether an animation has received more
        // than 100 ms in all.
        Animation* animation = animations->CreateAnimation(std::string("ClerkWalk") + direction);
        animation->AddFrame(100, "");
        animation->AddFrame(100, "");
    }
    const auto character = ReadCharacter(CharacterXml());
    // Takes the character out of the Unknown state first, so that the change to Walking starts
    // from Standing as it does in play.
    character->UpdateAnimations(0);
    character->SetState(FieldCharacterState::Walking);
    character->UpdateAnimations(60);
    // Turns in the middle of the walk. If just the current animation advanced, Down would have
    // received 60 ms and still be on frame 0, and the legs would jump at each turn.
    character->FaceVector(Vector2(0, 1));
    character->UpdateAnimations(60);
    // 120 ms in, the Down animation, current only for the last 60 ms, is on its second frame like the others.
    EXPECT_EQ(AnimationOf("ClerkWalkDown")->GetFrameIndex(), 1);
    EXPECT_EQ(AnimationOf("ClerkWalkUp")->GetFrameIndex(), 1);
}

TEST_F(FieldCharacterTest, DepthAndInteractionSlots)
{
    auto character = ReadCharacter(CharacterXml());
    // The fractional Y shows that the anchor point keeps its fraction while the depth drops it:
    // 190.9 gives 190.
    character->position = Vector2(100, 100.9);
    // Anchor point: (100 + 10 + 20, 100.9 + 90).
    EXPECT_EQ(character->GetAnchorPoint(), Vector2(130, 190.9));
    EXPECT_EQ(character->GetZOrder(), 190);
    EXPECT_EQ(character->GetZOrderPoint(), character->GetAnchorPoint());
    EXPECT_EQ(character->GetZOrderLine(), nullptr);
    EXPECT_TRUE(character->IsVisible());
    // The anchor's Y is now -80.5 + 90 = 9.5, which gives the depth 9, and its X is 0 + 10 + 20 =
    // 30. The interaction rectangle below is moved by this same point.
    character->position = Vector2(0, -80.5);
    EXPECT_EQ(character->GetZOrder(), 9);

    // Without an interaction location: the anchor point, and the hit box's box moved by it.
    EXPECT_EQ(character->GetInteractionLocation(), character->GetAnchorPoint());
    EXPECT_EQ(character->GetInteractionRect(), Rectangle(-20 + 30, -10 + 9.5, 40, 20));

    // A location at the origin is a valid one, so absence must not be tested by comparing with
    // zero. The rectangle is then a single unit at that point and the hit box no longer plays a
    // part.
    const auto placed = ReadCharacter(CharacterXml("<InteractionLocation>" + FieldXml::Vector(0, 0) +
                                                   "</InteractionLocation>"));
    EXPECT_TRUE(placed->HasInteractionLocation());
    EXPECT_EQ(placed->GetInteractionLocation(), Vector2(0, 0));
    EXPECT_EQ(placed->GetInteractionRect(), Rectangle(0, 0, 1, 1));
    // An X of -1 is enough to make the location absent, even though the Y of 5 differs from the
    // value used for a missing element.
    const auto absent = ReadCharacter(CharacterXml("<InteractionLocation>" + FieldXml::Vector(-1, 5) +
                                                   "</InteractionLocation>"));
    EXPECT_FALSE(absent->HasInteractionLocation());

    // An anchor of -1 replaces the computed depth by a fixed one: -1 for an ordinary character and
    // -2 for one that can be used from anywhere, which puts the latter further back still.
    std::string unanchoredXml = CharacterXml();
    unanchoredXml.replace(unanchoredXml.find("<AnchorPosition>90"), 18, "<AnchorPosition>-1");
    EXPECT_EQ(ReadCharacter(unanchoredXml)->GetZOrder(), -1);
    unanchoredXml.replace(unanchoredXml.find("<InteractFromAnywhere>false"), 27, "<InteractFromAnywhere>true");
    EXPECT_EQ(ReadCharacter(unanchoredXml)->GetZOrder(), -2);
}

TEST_F(FieldCharacterTest, AnchorAndCentrePoints)
{
    auto character = ReadCharacter(CharacterXml());
    // The inverse of GetAnchorPoint: 500 - 10 - 20 = 470 and 400 - 90 = 310. The centre is that of
    // the click rectangle, not of the hit box.
    character->SetAnchorPoint(Vector2(500, 400));
    EXPECT_EQ(character->position, Vector2(470, 310));
    EXPECT_EQ(character->GetCenterPoint(), Vector2(500, 310 + 20 + 40));
}

TEST_F(FieldCharacterTest, HeightsOfEveryMapUnderTheFeetAddUp)
{
    std::vector<std::unique_ptr<HeightMap>> maps;
    // Two maps cover the character's feet and a third does not, so 25 is the sum of 10 and 15.
    // Taking the highest map would give 15, and ignoring the polygon would give 125.
    for (int height : {10, 15, 100})
    {
        auto map = std::make_unique<ParabolicHeightMap>();
        map->directionVector = Vector2(0, 1);
        // The last map lies away from the character.
        const double left = height == 100 ? 1000 : 0;
        map->boundingPolygon = Polygon({{left, 0}, {left + 500, 0}, {left + 500, 500}, {left, 500}});
        map->heightLine1 = Line(Vector2(0, 0), Vector2(1, 0));
        map->heightLine2 = Line(Vector2(0, 250), Vector2(1, 0));
        map->heightLine3 = Line(Vector2(0, 500), Vector2(1, 0));
        // With the same height at all three lines the curve is flat, so the expected height does
        // not depend on where between the lines the feet are.
        map->heightAtLine1 = map->heightAtLine2 = map->heightAtLine3 = height;
        maps.push_back(std::move(map));
    }
    auto character = ReadCharacter(CharacterXml());
    character->UpdateHeight(maps);
    EXPECT_EQ(character->GetHeight(), 25);
    // The height lifts the centre on the screen, so it is subtracted from Y: 260 - 25 = 235.
    EXPECT_EQ(character->GetCenterPoint().y, 200 + 20 + 40 - 25);
    // The feet are now at X 730, between the polygons that end at 500 and the one that starts at
    // 1000. The height has to fall back to 0 and not keep the 25 from before.
    character->position = Vector2(700, 200);
    character->UpdateHeight(maps);
    EXPECT_EQ(character->GetHeight(), 0);
}

TEST_F(FieldCharacterTest, CollisionsGoThroughTheHitBoxes)
{
    const auto first = ReadCharacter(CharacterXml());
    auto second = ReadCharacter(CharacterXml());
    // The first box spans X 80 to 120 and the second 110 to 150, both on the same Y.
    second->position = Vector2(130, 200);
    Vector2 pushOut;
    // 40 wide boxes 30 apart overlap by 10 on X and 20 on Y.
    ASSERT_TRUE(first->IsCollision(second.get(), &pushOut));
    // The push goes along the axis with the smaller overlap and moves the first character away
    // from the second, here 10 to the left.
    EXPECT_EQ(pushOut, Vector2(-10, 0));
    // The overload with a position tests the character as if it stood there, without moving it: at
    // X 60 its box ends at 80, short of 110.
    EXPECT_FALSE(first->IsCollision(Vector2(60, 200), second.get(), &pushOut));

    HitBox wall;
    wall.collidableObjectList.push_back(CollidableObject::CreateRectangle(Vector2(115, 195), Vector2(10, 10)));
    EXPECT_TRUE(first->IsCollision(&wall, &pushOut));
    EXPECT_FALSE(first->IsCollision(Vector2(0, 0), &wall, &pushOut));
    // The cast picks the hit box overload, since a plain nullptr would fit more than one. A
    // missing hit box on either side means no collision, as the character without one shows below.
    EXPECT_FALSE(first->IsCollision(static_cast<const HitBox*>(nullptr), &pushOut));
    const FieldCharacter withoutHitBox("Id", "Name", {}, {}, {});
    EXPECT_FALSE(withoutHitBox.IsCollision(&wall, &pushOut));
}

TEST_F(FieldCharacterTest, HoverShowsTheTalkCursorAndNameOnlyWithAClickAction)
{
    // The hover needs an encounter or cutscene that really exists, so both ids are registered
    // before the cases run. The last case names one that was not.
    AddEncounter("Talk");
    AddCutscene("Scene");
    struct HoverCase
    {
        const char* what;
        std::string extra;
        bool hovered;
    };
    const HoverCase cases[] = {
        {"with an encounter", "<ClickEncounterId>Talk</ClickEncounterId>", true},
        {"with a cutscene", "<ClickCutsceneId>Scene</ClickCutsceneId>", true},
        {"with neither", "", false},
        {"with an id that names nothing", "<ClickEncounterId>Nobody</ClickEncounterId>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        testsupport::ScriptedMouse mouse;
        // The hover text is a global that a hovered character fills in. It is emptied for each
        // case so that a name left by an earlier one cannot pass for this one.
        gMouseOverText.clear();
        const auto character = ReadCharacter(CharacterXml(c.extra));
        // The click rectangle spans (110, 220) to (150, 300) on the screen.
        mouse.MoveTo(Vector2(120, 250));
        character->Update(16);
        EXPECT_EQ(character->IsMouseOver(), c.hovered);
        EXPECT_EQ(MouseHelper::GetCursorType(), c.hovered ? CursorType::Talk : CursorType::Normal);
        EXPECT_EQ(gMouseOverText, c.hovered ? "The Clerk" : "");
        EXPECT_FALSE(character->IsClicked());

        // A click is reported whether or not the character can be used.
        mouse.Click(Vector2(120, 250));
        character->Update(16);
        EXPECT_TRUE(character->IsClicked());
        mouse.EndFrame();
        // The cursor type is shared state as well. Put back here, it lets the next case expect
        // Normal when its character cannot be used.
        MouseHelper::SetCursorType(CursorType::Normal);
    }
}

TEST_F(FieldCharacterTest, HoverTestFollowsTheCameraAndTheHeight)
{
    AddEncounter("Talk");
    testsupport::ScriptedMouse mouse;
    const auto character = ReadCharacter(CharacterXml("<ClickEncounterId>Talk</ClickEncounterId>"));
    // With the camera at X 100 the click rectangle moves from 110 to 150 down to 10 to 50 on the
    // screen. So 20 hits it, and 120, which would hit without the camera, misses.
    mouse.MoveTo(Vector2(20, 250));
    character->UpdateHoverAndClick(Vector2(100, 0));
    EXPECT_TRUE(character->IsMouseOver());
    mouse.MoveTo(Vector2(120, 250));
    character->UpdateHoverAndClick(Vector2(100, 0));
    EXPECT_FALSE(character->IsMouseOver());
}

TEST_F(FieldCharacterTest, HeldPressDoesNotHover)
{
    AddEncounter("Talk");
    testsupport::ScriptedMouse mouse;
    const auto character = ReadCharacter(CharacterXml("<ClickEncounterId>Talk</ClickEncounterId>"));
    // In the frame in which the button goes down the character still counts as hovered. Once the
    // button is held from an earlier frame it does not.
    mouse.Press(Vector2(120, 250));
    character->Update(16);
    EXPECT_TRUE(character->IsMouseOver());
    mouse.PressAndHold(Vector2(120, 250));
    // The first update has set the cursor and the text. Both are cleared here so that the checks
    // below show whether the second update writes them again.
    MouseHelper::SetCursorType(CursorType::Normal);
    gMouseOverText.clear();
    character->Update(16);
    EXPECT_FALSE(character->IsMouseOver());
    EXPECT_EQ(MouseHelper::GetCursorType(), CursorType::Normal);
    EXPECT_EQ(gMouseOverText, "");
}

TEST_F(FieldCharacterTest, PartnersCharacterUsesThePartnersConversation)
{
    AddEncounter("Talk");
    // The character's own id is "Clerk", which makes it the partner. Its click encounter "Talk"
    // exists as well, so the test can tell which of the two is chosen.
    SetPartner("Clerk");
    const auto character = ReadCharacter(CharacterXml("<ClickEncounterId>Talk</ClickEncounterId>"));
    // The partner's conversation is offered while tutorials are enabled in this setup, so the flag
    // decides between the encounter here and the null further down.
    gEnableTutorials = true;
    CaseEncounter* partnerEncounter = character->GetClickEncounter();
    ASSERT_NE(partnerEncounter, nullptr);
    EXPECT_EQ(partnerEncounter, Case::GetInstance()->GetPartnerManager()->GetCurrentPartner()->GetConversationEncounter());
    EXPECT_NE(partnerEncounter, Case::GetInstance()->GetContentManager()->GetEncounterFromId("Talk"));
    // No partner conversation is offered: no encounter at all, the click encounter id notwithstanding.
    gEnableTutorials = false;
    EXPECT_EQ(character->GetClickEncounter(), nullptr);
}

TEST_F(FieldCharacterTest, SampleCaseCharactersReadBackWithEveryAnimation)
{
    // Reads the content shipped with the project, so this fails when the data and the reader drift
    // apart, and not just when the code changes. The three managers read in turn from the one
    // reader, inside the opened "Case" element.
    XmlReader reader((testsupport::SourceDir() / "content/SampleCase/case.xml").string());
    reader.StartElement("Case");
    Case* sample = Case::GetInstance();
    sample->GetAnimationManager()->LoadFromXml(reader);
    sample->GetFieldCharacterManager()->LoadFromXml(reader);
    sample->GetSpriteManager()->LoadFromXml(reader);
    reader.EndElement();

    auto* player = dynamic_cast<FieldCharacter*>(sample->GetFieldCharacterManager()->GetPlayerCharacter());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetId(), "Inspector");
    // The manager hands out characters by id as objects the caller owns, so partner and
    // lamplighter live until the end of the test. The player is a plain pointer into the manager.
    const auto partner = sample->GetFieldCharacterManager()->GetCharacterFromId("Wren");
    const auto lamplighter = sample->GetFieldCharacterManager()->GetCharacterFromId("Lamplighter");
    ASSERT_NE(partner, nullptr);
    ASSERT_NE(lamplighter, nullptr);

    // The player and the partner stand, walk and run in all five sprite directions.
    for (FieldCharacter* character : {player, dynamic_cast<FieldCharacter*>(partner.get())})
    {
        ASSERT_NE(character, nullptr);
        SCOPED_TRACE(character->GetId());
        for (int d = 0; d < 5; d++)
        {
            // Relies on the five drawable directions having the values 0 to 4, the same numbers
            // that index the id lists.
            const auto direction = static_cast<FieldCharacterDirection>(d);
            for (Animation* animation : {character->GetStandingAnimation(direction),
                                         character->GetWalkingAnimation(direction),
                                         character->GetRunningAnimation(direction)})
            {
                ASSERT_NE(animation, nullptr);
                ASSERT_FALSE(animation->GetFrames().empty());
                for (const auto& frame : animation->GetFrames())
                {
                    // Checks that the sprite ids in the frames resolve too. The id is added to the
                    // failure message because the loops alone would not tell which frame is
                    // broken.
                    EXPECT_NE(frame->GetSprite(), nullptr) << frame->GetSpriteId();
                }
            }
        }
        ASSERT_NE(character->GetHitBox(), nullptr);
        EXPECT_EQ(character->GetAnchorPoint(), Vector2(40, 150));
    }

    // The lamplighter can be spoken to: a click rectangle, a hit box and an encounter.
    const auto& description = static_cast<const FieldCharacter&>(*lamplighter).GetDescription();
    EXPECT_EQ(description.clickRect, Rectangle(10, 0, 60, 160));
    EXPECT_NE(static_cast<const FieldCharacter&>(*lamplighter).GetHitBox(), nullptr);
    EXPECT_NE(static_cast<FieldCharacter&>(*lamplighter).GetStandingAnimation(FieldCharacterDirection::Down), nullptr);
}

TEST_F(FieldCharacterTest, DrawsTheCurrentFrameRaisedAndMirroredWhenFacingRight)
{
    testsupport::HeadlessDisplay& display = testsupport::HeadlessDisplay::Get();
    // A 20 by 10 frame, red on its left half and blue on its right.
    SurfacePointer surface = testsupport::MakeSolidSurface(20, 10, 255, 0, 0);
    // The two halves differ in colour so that a mirrored frame can be told from a plain one by one
    // pixel on each side.
    SDL_Rect right{10, 0, 10, 10};
    SDL_FillRect(surface.get(), &right, SDL_MapRGBA(surface->format, 0, 0, 255, 255));
    SpriteManager* sprites = Case::GetInstance()->GetSpriteManager();
    sprites->AddImage("ClerkSheet", Image::CreateFromSurface(std::move(surface), true));
    sprites->AddSprite("ClerkFrame", "ClerkSheet", Rectangle(0, 0, 20, 10));
    Case::GetInstance()->GetAnimationManager()->CreateAnimation("ClerkStandSide")->AddFrame(100, "ClerkFrame");
    display.FinishTextures();

    std::string xml = CharacterXml();
    xml.replace(xml.find("<SpriteDirection>DiagonalDown"), 29, "<SpriteDirection>Side");
    const auto character = ReadCharacter(xml);
    // Without a first update the character has no current animation, and there would be no frame
    // to draw.
    character->UpdateAnimations(0);

    struct DrawCase
    {
        CharacterDirection direction;
        uint32_t left;
        uint32_t right;
    };
    // The artwork faces left: Left draws it as it is, red then blue, and Right mirrors it. Pixels
    // are given as red, green, blue, alpha from the highest byte down.
    for (const DrawCase& c : {DrawCase{CharacterDirection::Left, 0xFF0000FFu, 0x0000FFFFu},
                              DrawCase{CharacterDirection::Right, 0x0000FFFFu, 0xFF0000FFu}})
    {
        display.Clear();
        character->direction = c.direction;
        // At (100, 200) minus the camera (50, 150): the frame's top-left at (50, 50).
        character->Draw(Vector2(50, 150));
        EXPECT_EQ(display.PixelAt(52, 55), c.left);
        EXPECT_EQ(display.PixelAt(67, 55), c.right);
    }

    // Standing on a raised floor 25 pixels high, the frame is drawn 25 pixels higher.
    std::vector<std::unique_ptr<HeightMap>> maps;
    auto map = std::make_unique<ParabolicHeightMap>();
    map->directionVector = Vector2(0, 1);
    map->boundingPolygon = Polygon({{0, 0}, {500, 0}, {500, 500}, {0, 500}});
    map->heightLine1 = Line(Vector2(0, 0), Vector2(1, 0));
    map->heightLine2 = Line(Vector2(0, 250), Vector2(1, 0));
    map->heightLine3 = Line(Vector2(0, 500), Vector2(1, 0));
    map->heightAtLine1 = map->heightAtLine2 = map->heightAtLine3 = 25;
    maps.push_back(std::move(map));
    character->UpdateHeight(maps);
    display.Clear();
    character->Draw(Vector2(50, 150));
    // The last case left the character facing Right, so the left side is blue. The frame now
    // starts at Y 25, which puts 30 inside it, and 55, inside it before, shows the cleared
    // background.
    EXPECT_EQ(display.PixelAt(52, 30), 0x0000FFFFu);
    EXPECT_EQ(display.PixelAt(52, 55), 0x000000FFu);
}
