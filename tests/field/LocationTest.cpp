// Reading a location and its exits, start positions, the depth order, the background without a sprite, exits and
// moves to locations the case lacks, areas, and load failures that name where they are.
#include "field/Location.h"

#include "FieldTestSupport.h"
#include "HeadlessDisplay.h"
#include "case/ContentManager.h"
#include "conversation/ContentRegistration.h"
#include "field/Area.h"
#include "field/FieldCharacter.h"
#include "field/ZoomedView.h"
#include "foundation/QuillmereException.h"
#include "foundation/Rectangle.h"
#include "ui/Tab.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

using FieldXml::Entry;
using FieldXml::Vector;

// The directions go in as plain text, so a test picks the enum value to be read by its name, as
// "DiagonalUp" does for FieldCharacterDirection::DiagonalUp.
std::string StartPositionXml(double x, double y, const std::string& direction, const std::string& fieldDirection)
{
    return "<StartPosition><Position>" + Vector(x, y) + "</Position><Direction>" + direction +
           "</Direction><FieldDirection>" + fieldDirection + "</FieldDirection></StartPosition>";
}

// The target serves as both the id and the name of the location the exit leads to. The caller
// supplies in rest whatever follows InteractFromAnywhere: HideWhenLocked in each test here, and
// for the locked exit also a sound id, a condition and a conversation.
std::string TransitionXml(const std::string& target, const std::string& rest,
                          const std::string& interactionLocation = Vector(5, 6))
{
    return "<Transition><TargetLocationId>" + target + "</TargetLocationId><TargetLocationName>" + target +
           "</TargetLocationName><HitBox>" + FieldXml::HitBoxOf(Entry(FieldXml::RectangleObject(0, 0, 10, 10))) +
           "</HitBox><TransitionDirection>Door</TransitionDirection><InteractionLocation>" + interactionLocation +
           "</InteractionLocation><InteractFromAnywhere>false</InteractFromAnywhere>" + rest + "</Transition>";
}

// Pieces of XML that LocationXml splices into an otherwise fixed location. The zoomed views,
// transitions and start positions are the contents of lists whose tags LocationXml writes, so they
// hold entries only. The other two fields are inserted bare and must bring their own tags. A
// default-constructed value gives a location that reads without error.
struct LocationParts
{
    // Filled by default so that most locations have music and ambiance; a test of the missing
    // elements has to set it to the empty string.
    std::string optional = "<Bgm>Theme</Bgm><AmbianceSfxId>Rain</AmbianceSfxId>";
    std::string zoomedViews;
    std::string transitions;
    std::string startPositions;
    // Left empty, the StartPositionFromMap element is absent altogether, not present and empty.
    // That is what makes the reader fall back to its default start.
    std::string startPositionFromMap;
};

// Builds a complete location. The lists a test does not care about are still written as empty
// elements, because leaving a required one out, such as CrowdList, makes the read throw. The
// background names a sprite that cannot be found, which the background test relies on.
std::string LocationXml(const std::string& id, const LocationParts& parts)
{
    return "<Location><Id>" + id + "</Id><BackgroundSpriteId>NoSuchSprite</BackgroundSpriteId>" + parts.optional +
           FieldXml::HitBoxOf("") +
           "<CutsceneIdList/><ForegroundElementList/><HiddenForegroundElementList/><ZoomedViewList>" +
           parts.zoomedViews + "</ZoomedViewList><CharacterList/><CrowdList/><TransitionList>" + parts.transitions +
           "</TransitionList><PreviousLocationIdToStartPositionDictionary>" + parts.startPositions +
           "</PreviousLocationIdToStartPositionDictionary>" + parts.startPositionFromMap +
           "<PreviousLocationIdToPartnerStartPositionDictionary/><HeightMapList/><LoopingSoundList/></Location>";
}

// The background is a parameter so that two views with the same id can be told apart after
// reading.
std::string ZoomedViewXml(const std::string& id, const std::string& background)
{
    return "<ZoomedView><Id>" + id + "</Id><BackgroundSpriteId>" + background +
           "</BackgroundSpriteId><ForegroundElementList/></ZoomedView>";
}

// A case's content whose three conversations hold the actions given: one of the case's own, the one-shot
// conversation of an encounter of the case, and that of an encounter inside an element of a location's zoomed view.
std::string ContentWithConversations(const std::string& introActions, const std::string& encounterActions,
                                     const std::string& elementActions)
{
    // Also used by the encounter lambda below, so all three conversations have the same form and
    // differ only in id and actions.
    const auto conversation = [](const std::string& conversationId, const std::string& actions)
    {
        return "<Conversation><Id>" + conversationId + "</Id><IsEnabled>true</IsEnabled><HasBeenCompleted>false"
               "</HasBeenCompleted><ActionList>" + actions + "</ActionList></Conversation>";
    };
    // The conversation's id is derived from the encounter's: "Box" gives "BoxTalk" and
    // "Lamplighter" gives "LamplighterTalk". The expected messages of the load failure test spell
    // out these ids, so the suffix must change in both places.
    const auto encounter = [&](const std::string& encounterId, const std::string& actions)
    {
        return "<Encounter><Id>" + encounterId + "</Id><OneShotConversation>" +
               conversation(encounterId + "Talk", actions) +
               "</OneShotConversation><ConversationList /><InterrogationList /><ConfrontationList />"
               "<PresentEvidenceConversationDictionary /></Encounter>";
    };
    LocationParts street;
    // Nests the third conversation as deep as it goes: location Street, zoomed view Drawer,
    // foreground element Box, encounter Box. The element's name does not appear in the expected
    // failure path, while the location, the view and the encounter do.
    street.zoomedViews =
        Entry("<ZoomedView><Id>Drawer</Id><BackgroundSpriteId>DrawerBackground</BackgroundSpriteId>"
              "<ForegroundElementList>" +
              Entry("<ForegroundElement><Name>Box</Name><Position>" + Vector(0, 0) +
                    "</Position><AnchorPosition>0</AnchorPosition><InteractFromAnywhere>false"
                    "</InteractFromAnywhere><ClickPolygon>" +
                    FieldXml::Polygon({{0, 0}, {10, 0}, {10, 10}}) + "</ClickPolygon>" +
                    encounter("Box", elementActions) + "<Animations/></ForegroundElement>") +
              "</ForegroundElementList></ZoomedView>");
    // The ids here are the ones the load failure test expects in its messages. Areas and initial
    // ids are present but empty, since those messages concern only conversations, encounters and
    // locations.
    return "<Root><Content><ConversationByIdHashMap><Entry><Id>Intro</Id>" + conversation("Intro", introActions) +
           "</Entry></ConversationByIdHashMap><EncounterByIdHashMap><Entry><Id>Lamplighter</Id>" +
           encounter("Lamplighter", encounterActions) +
           "</Entry></EncounterByIdHashMap><LocationByIdHashMap><Entry><Id>Street</Id>" +
           LocationXml("Street", street) +
           "</Entry></LocationByIdHashMap><AreaByIdHashMap/><InitialAreaId/><InitialLocationId/></Content></Root>";
}

// Adds to the field fixture a headless display and a way to read one location from a string,
// without a whole case around it.
class LocationTest : public FieldTest
{
protected:
    void SetUp() override
    {
        // Fetched before the base fixture sets itself up, so the display already exists for
        // anything done there or in the test body.
        testsupport::HeadlessDisplay::Get();
        FieldTest::SetUp();
    }

    // The reader is destroyed on return, so a location must take all it needs from the XML in its
    // constructor. A failed read throws out of this function, which is what the test of the
    // missing list waits for.
    static std::unique_ptr<Location> Read(const std::string& xml)
    {
        const auto reader = casefakes::ReaderOn("<Root>" + xml + "</Root>");
        return std::make_unique<Location>(*reader);
    }
};

TEST_F(LocationTest, ReadsItsElementsWithTheirDefaultsAndStartsBlackWithEveryTabHidden)
{
    LocationParts parts;
    // Removes both Bgm and AmbianceSfxId, so the empty strings checked below come from the
    // reader's defaults.
    parts.optional = "";
    // Two entries for the same previous location with every value different, so the checks show
    // which one was kept: x is 1 in the first and 3 in the second.
    parts.startPositions = Entry("<LocationId>Hall</LocationId>" + StartPositionXml(1, 2, "Left", "Up")) +
                           Entry("<LocationId>Hall</LocationId>" + StartPositionXml(3, 4, "Right", "Down"));
    // The same duplicate check for zoomed views, told apart by their backgrounds.
    parts.zoomedViews = Entry(ZoomedViewXml("Desk", "First")) + Entry(ZoomedViewXml("Desk", "Second"));
    const auto location = Read(LocationXml("Study", parts));

    EXPECT_EQ(location->GetId(), "Study");
    EXPECT_EQ(location->GetBgm(), "");
    EXPECT_EQ(location->GetAmbianceSfxId(), "");
    // Without "StartPositionFromMap": at (0, 0) facing left, side view.
    const StartPosition fromMap = location->GetStartPosition("");
    EXPECT_EQ(fromMap.position.x, 0);
    EXPECT_EQ(fromMap.position.y, 0);
    EXPECT_EQ(fromMap.direction, CharacterDirection::Left);
    EXPECT_EQ(fromMap.fieldDirection, FieldCharacterDirection::Side);
    // The later entry of a repeated id wins.
    const StartPosition fromHall = location->GetStartPosition("Hall");
    EXPECT_EQ(fromHall.position.x, 3);
    EXPECT_EQ(fromHall.direction, CharacterDirection::Right);
    EXPECT_EQ(fromHall.fieldDirection, FieldCharacterDirection::Down);
    // An assertion and not an expectation, because the next line dereferences the pointer.
    ASSERT_NE(location->GetZoomedView("Desk"), nullptr);
    EXPECT_EQ(location->GetZoomedView("Desk")->GetBackgroundSpriteId(), "Second");

    // Full opacity of the fade means that a new location is covered in black until something fades
    // it in.
    EXPECT_EQ(location->GetFadeOpacity(), 1);
    for (const Tab* tab : {&location->GetEvidenceTab(), &location->GetPartnerTab(), &location->GetPartnerAbilityTab(),
                           &location->GetOkTab(), &location->GetSaveTab(), &location->GetLoadTab(),
                           &location->GetOptionsTab(), &location->GetQuitTab()})
    {
        // The tab's text is added to a failure to tell which of the tabs was visible. The partner
        // ability tab has an empty text, so a failure without one points to it.
        EXPECT_TRUE(tab->GetIsHidden()) << tab->text;
    }
    EXPECT_EQ(location->GetQuitTab().text, "QUIT");
    EXPECT_EQ(location->GetPartnerAbilityTab().text, "");

    // "No" to the quit prompt changes nothing.
    location->OnPromptOverlayValueReturned(&location->GetQuitPrompt(), Location::QuitPromptNoText);
    // Both are checked because quitting could show as the flag or as a fade-out already under way.
    EXPECT_FALSE(location->GetIsQuitting());
    EXPECT_FALSE(location->GetFadeOutEase().GetIsStarted());
}

// Looking up a start position changes the location: an id that is not in the dictionary is
// inserted with default values. The partner's lookup differs and returns null for an unknown id.
TEST_F(LocationTest, AStartPositionForAnUnknownIdIsAddedAsTheDefaultAndAGivenMapStartIsKept)
{
    LocationParts parts;
    // The whole element is given here, tags included, since LocationXml inserts this part bare.
    parts.startPositionFromMap = "<StartPositionFromMap>" + StartPositionXml(7, 8, "Right", "DiagonalUp") +
                                 "</StartPositionFromMap>";
    const auto location = Read(LocationXml("Study", parts));
    EXPECT_EQ(location->GetBgm(), "Theme");
    EXPECT_EQ(location->GetAmbianceSfxId(), "Rain");
    EXPECT_EQ(location->GetStartPosition("").position.x, 7);
    EXPECT_EQ(location->GetStartPosition("").fieldDirection, FieldCharacterDirection::DiagonalUp);

    // Must come before the lookup below, which adds the entry; the count then goes from 0 to 1.
    EXPECT_EQ(location->GetStartPositions().count("Cellar"), 0u);
    const StartPosition unknown = location->GetStartPosition("Cellar");
    EXPECT_EQ(unknown.position.x, 0);
    // The default for an unknown id has None for both directions, unlike the default for a missing
    // map start, which faces Left in side view.
    EXPECT_EQ(unknown.direction, CharacterDirection::None);
    EXPECT_EQ(unknown.fieldDirection, FieldCharacterDirection::None);
    EXPECT_EQ(location->GetStartPositions().count("Cellar"), 1u);
    // The partner dictionary in LocationXml is always empty, so both the unknown id and the empty
    // id of the map start give null.
    EXPECT_EQ(location->GetPartnerStartPosition("Cellar"), nullptr);
    EXPECT_EQ(location->GetPartnerStartPosition(""), nullptr);
}

TEST_F(LocationTest, TransitionsReadTheirInteractionLocationConditionAndLockedConversation)
{
    // One exit and what is expected of it. The three flags vary independently of the properties
    // checked with fixed values in the loop, which hold for every case.
    struct TransitionCase
    {
        const char* what;
        std::string xml;
        bool hasInteractionLocation;
        bool isOpen;
        bool hasEncounter;
    };
    // The exit is open only while the flag DoorOpen is set. Nothing in this test sets it, so an
    // exit with this condition is locked.
    const std::string lockedCondition =
        "<Condition><Criterion><FlagSetCondition><FlagId>DoorOpen</FlagId></FlagSetCondition></Criterion></Condition>";
    // The second case has x at -1 and y at 5: one negative coordinate is enough for the exit to
    // count as having no interaction location. The third adds a condition that fails and a
    // conversation, from which the exit gets its encounter.
    const TransitionCase cases[] = {
        {"plain", TransitionXml("Hall", "<HideWhenLocked>false</HideWhenLocked>"), true, true, false},
        {"negative interaction location",
         TransitionXml("Hall", "<HideWhenLocked>false</HideWhenLocked>", Vector(-1, 5)), false, true, false},
        {"locked with a conversation",
         TransitionXml("Hall", "<TransitionStartSfxId>Creak</TransitionStartSfxId><HideWhenLocked>true"
                               "</HideWhenLocked>" + lockedCondition +
                               "<Conversation><Conversation><Id>Locked</Id><Name>Locked</Name><IsEnabled>true</IsEnabled>"
                               "<HasBeenCompleted>false</HasBeenCompleted><ActionList/></Conversation></Conversation>"),
         true, false, true},
    };
    for (const TransitionCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        LocationParts parts;
        parts.transitions = Entry(c.xml);
        const auto location = Read(LocationXml("Study", parts));
        // Stops the test here if the exit was not read, since the next line takes element 0.
        ASSERT_EQ(location->GetTransitionList().size(), 1u);
        const Location::Transition& exit = *location->GetTransitionList()[0];
        EXPECT_EQ(exit.HasInteractionLocation(), c.hasInteractionLocation);
        // The rectangle is 1 by 1 at the interaction location even when that location counts as
        // absent; in the second case its x is then -1. Callers have to ask HasInteractionLocation
        // first.
        const Rectangle rect = exit.GetInteractionRect();
        EXPECT_EQ(rect.width, 1);
        EXPECT_EQ(rect.height, 1);
        EXPECT_EQ(rect.x, exit.GetInteractionLocation().x);
        EXPECT_EQ(exit.IsOpen(), c.isOpen);
        EXPECT_EQ(exit.GetEncounter() != nullptr, c.hasEncounter);
        EXPECT_EQ(exit.GetTransitionDirection(), TransitionDirection::Door);
        // The exit has a fixed depth key of -1 and no depth line, whatever its state.
        EXPECT_EQ(exit.GetZOrder(), -1);
        EXPECT_EQ(exit.GetZOrderLine(), nullptr);
        EXPECT_EQ(exit.GetZOrderPoint().x, -1);
        // A locked exit still lists its target, so the ids do not depend on whether the exit can
        // be used at the moment.
        EXPECT_EQ(location->GetTargetLocationIds(), std::vector<std::string>{"Hall"});
    }
}

TEST_F(LocationTest, AMissingRequiredListFailsTheRead)
{
    std::string xml = LocationXml("Study", LocationParts());
    const std::string list = "<CrowdList/>";
    // If LocationXml ever stopped writing this list, find would return npos and erase would throw
    // std::out_of_range, so the test would fail here and not pass by accident.
    xml.erase(xml.find(list), list.size());
    // The same XML with the empty list in place reads without error in the other tests, so the
    // exception comes from the missing element alone.
    EXPECT_THROW(Read(xml), QuillmereException);
}

TEST_F(LocationTest, WithoutABackgroundSpriteTheBoundsAreTheScreenAndNothingIsDrawn)
{
    const auto location = Read(LocationXml("Study", LocationParts()));
    // Capturing starts after the location has been read, so the message checked below must come
    // from asking for the sprite.
    testing::internal::CaptureStderr();
    EXPECT_EQ(location->GetBackgroundSprite(), nullptr);
    const std::string printed = testing::internal::GetCapturedStderr();
    // A missing sprite is reported by name on the error stream and gives null; it does not throw.
    EXPECT_NE(printed.find("NoSuchSprite"), std::string::npos);
    const Rectangle bounds = location->GetBounds();
    // With no sprite to take a size from, the bounds fall back to 960 by 540.
    EXPECT_EQ(bounds.width, 960);
    EXPECT_EQ(bounds.height, 540);
    // The camera stays at the origin of a screen-sized background.
    location->SetCameraOffset(Vector2(0, 0));
    testsupport::HeadlessDisplay& display = testsupport::HeadlessDisplay::Get();
    // Wipes what earlier tests may have drawn on the shared display.
    display.Clear();
    location->DrawForScreenshot();
    // Samples the middle of the screen, half of 960 and half of 540.
    EXPECT_EQ(display.PixelAt(480, 270), 0x000000FFu);
}

// Objects with a fixed depth key, to test the order alone.
class Depth : public ZOrderableObject
{
public:
    // The parameter hides the field of the same name; in the initializer the outer name is the
    // field and the inner one the parameter.
    explicit Depth(int order) : order(order) {}
    bool IsVisible() const override { return true; }
    int GetZOrder() const override { return order; }
    // No object of this class has a depth line and all share the point (0, 0), so two of them can
    // differ only in their keys.
    const Line* GetZOrderLine() const override { return nullptr; }
    Vector2 GetZOrderPoint() const override { return Vector2(0, 0); }
    void Draw() override {}
    void Draw(Vector2) override {}

private:
    int order;
};

TEST_F(LocationTest, TheDepthOrderPutsLargerKeysLaterAndThePlayerLastAmongEquals)
{
    // Two different keys and one repeated, to cover both the ordered and the equal case.
    Depth low(10);
    Depth high(20);
    Depth sameAsHigh(20);
    EXPECT_TRUE(Location::IsDrawnBefore(&low, &high));
    EXPECT_FALSE(Location::IsDrawnBefore(&high, &low));
    // Equal keys are drawn before each other in neither direction. A comparison used for sorting
    // must be strict like this; answering true both ways would make std::sort undefined.
    EXPECT_FALSE(Location::IsDrawnBefore(&high, &sameAsHigh));
    EXPECT_FALSE(Location::IsDrawnBefore(&sameAsHigh, &high));
    EXPECT_TRUE(Location::IsDrawnAfter(&high, &low));
    // No tie-break character is set, so nothing decides between the two equal keys above.
    EXPECT_EQ(Location::GetDepthTieBreakCharacter(), nullptr);
}

// Loading accepts an exit to a location that does not exist; the references are checked in a
// separate step, once all locations are known. Otherwise an exit could not name a location that
// comes later in the XML, as Study does with Hall.
TEST_F(LocationTest, AnExitOrAMoveToALocationTheCaseLacksIsRefusedOnceTheContentIsRead)
{
    struct ReferenceCase
    {
        const char* what;
        std::string target;
        // Without a value no move is requested, and only the exits are checked.
        std::optional<std::string> requested;
        bool refused;
    };
    // Only Study and Hall exist. Each refused case has a single unknown id, Cellar as an exit's
    // target or Attic as a requested move, so the error can only be about that one.
    const ReferenceCase cases[] = {
        {"exits to known locations", "Hall", std::nullopt, false},
        {"an exit to an unknown location", "Cellar", std::nullopt, true},
        {"a move to an unknown location", "Hall", "Attic", true},
        {"a move to a known location", "Hall", "Study", false},
    };
    for (const ReferenceCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        LocationParts study;
        study.transitions = Entry(TransitionXml(c.target, "<HideWhenLocked>false</HideWhenLocked>"));
        const auto reader = casefakes::ReaderOn(
            "<Root><Content><ConversationByIdHashMap/><EncounterByIdHashMap/><LocationByIdHashMap>"
            "<Entry><Id>Study</Id>" + LocationXml("Study", study) + "</Entry><Entry><Id>Hall</Id>" +
            LocationXml("Hall", LocationParts()) +
            "</Entry></LocationByIdHashMap><AreaByIdHashMap/><InitialAreaId/><InitialLocationId/></Content></Root>");
        // A new manager for each case, so that a location requested in one does not carry over to
        // the next.
        ContentManager content;
        content.LoadFromXml(*reader);
        if (c.requested)
        {
            // Requested after loading and before the check, which covers these ids together with
            // the targets of the exits.
            content.AddRequestedLocationId(*c.requested);
        }
        if (c.refused)
        {
            try
            {
                content.CheckLocationReferences();
                // Reached only when the check did not throw.
                ADD_FAILURE() << "not refused";
            }
            catch (const QuillmereException& error)
            {
                // In the refused case with a request the exit leads to Hall, which exists, so the
                // id to blame is the requested one. The quotes in the search keep a longer id
                // containing this one from matching.
                const std::string& missing = c.requested ? *c.requested : c.target;
                EXPECT_NE(std::string(error.what()).find("\"" + missing + "\""), std::string::npos) << error.what();
            }
        }
        else
        {
            EXPECT_NO_THROW(content.CheckLocationReferences());
        }
    }
}

TEST_F(LocationTest, AnAreaReadsItsIdsAndIgnoresReportsOfOtherLocations)
{
    const auto reader = casefakes::ReaderOn(
        "<Root><Area><Id>Town</Id><Name>The town</Name><StartLocationId>Square</StartLocationId></Area></Root>");
    Area area(*reader);
    EXPECT_EQ(area.GetId(), "Town");
    EXPECT_EQ(area.GetName(), "The town");
    EXPECT_EQ(area.GetStartLocationId(), "Square");
    // Reading an area stores the id of its start location but does not enter it.
    EXPECT_EQ(area.GetCurrentLocation(), nullptr);

    const auto other = Read(LocationXml("Study", LocationParts()));
    // The area has no current location, so a report from Study is not from its own and must not
    // leave a change pending.
    area.OnLocationChanged(other.get(), other.get(), "Somewhere");
    EXPECT_FALSE(area.GetIsLocationChangePending());
    // Without a current location nothing is updated, drawn or entered.
    area.Update(16);
    area.Draw();
    // An id that cannot be found leaves the area without a current location and does not throw.
    area.SetCurrentLocationById("NoSuchLocation", false);
    EXPECT_EQ(area.GetCurrentLocation(), nullptr);

    const auto missingName =
        casefakes::ReaderOn("<Root><Area><Id>Town</Id><StartLocationId>Square</StartLocationId></Area></Root>");
    // The only difference from the area read above is the missing Name, so that element is
    // required.
    EXPECT_THROW({ Area broken(*missingName); }, QuillmereException);
}

}

// Each failure message starts with the path of objects from the outermost inwards, then the index
// of the action, then the cause. The cases put one faulty action among good ones at different
// depths.
TEST_F(LocationTest, ALoadFailureNamesTheContentObjectsAroundItAndTheActionItIsIn)
{
    // Done before any load in this test, since the conversations are read from here on with their
    // actions.
    RegisterConversationContent();
    const std::string good = FieldXml::Entry("<SetFlagAction><FlagId>A</FlagId></SetFlagAction>");
    // A known action without its FlagId element, so the failure lies inside the action and not in
    // its tag.
    const std::string missing = FieldXml::Entry("<SetFlagAction />");
    // The three action lists go to ContentWithConversations in this order; place is the expected
    // path without its closing colon, and message is part of the expected cause.
    struct LoadCase
    {
        const char* what;
        std::string intro;
        std::string encounter;
        std::string element;
        std::string place;
        std::string message;
    };
    // Actions are counted from 0. In the first case one good action precedes the faulty one,
    // giving action 1; in the third two precede it, giving action 2. The conversations without a
    // fault hold only good actions, so each load has a single cause of failure.
    const LoadCase cases[] = {
        {"a missing element in a conversation of the case", good + missing, good, good,
         "Conversation \"Intro\": action 1", "Element not found."},
        {"a missing element in an encounter's conversation", good, missing, good,
         "Encounter \"Lamplighter\": Conversation \"LamplighterTalk\": action 0", "Element not found."},
        {"a missing element in the encounter of a location's zoomed view", good, good, good + good + missing,
         "Location \"Street\": Zoomed view \"Drawer\": Encounter \"Box\": Conversation \"BoxTalk\": action 2",
         "Element not found."},
        {"a number that does not convert", FieldXml::Entry("<BranchIfTrueAction><EndIndex>x</EndIndex>"
                                                           "</BranchIfTrueAction>"),
         good, good, "Conversation \"Intro\": action 0", "Could not convert \"x\""},
        {"an unknown tag in a line", good,
         good + FieldXml::Entry("<ShowDialogAction><Id>Wave</Id><SpeakerPosition>Left</SpeakerPosition><RawDialog>"
                                "Oh {wave} no</RawDialog><LeadInTime>0</LeadInTime><IsInConfrontation>false"
                                "</IsInConfrontation></ShowDialogAction>"),
         good, "Encounter \"Lamplighter\": Conversation \"LamplighterTalk\": action 1",
         "Unknown event. The tag is \"{wave}\"."},
    };
    for (const LoadCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto reader = casefakes::ReaderOn(ContentWithConversations(c.intro, c.encounter, c.element));
        ContentManager content;
        // Gives the text of the exception, or "(no error)" when none was thrown, so a load that
        // wrongly succeeds fails the match below.
        const std::string message = casefakes::ErrorOf([&] { content.LoadFromXml(*reader); });
        // The path must open the message, so an extra or missing outer level is noticed, while the
        // cause may stand anywhere in the text.
        EXPECT_THAT(message, testing::AllOf(testing::StartsWith(c.place + ": "), testing::HasSubstr(c.message)));
    }
    // With every action sound the same content loads.
    const auto reader = casefakes::ReaderOn(ContentWithConversations(good, good, good));
    ContentManager content;
    // Shows that the surrounding XML is valid in itself, and so that the failures above came from
    // the faulty actions.
    EXPECT_EQ(casefakes::ErrorOf([&] { content.LoadFromXml(*reader); }), "(no error)");
}
