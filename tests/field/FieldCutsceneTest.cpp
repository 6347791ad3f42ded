// Field cutscenes: their XML and what the reader refuses, binding the player and partner, the phases frame by frame,
// the characters' step sounds, the backgrounds over the scene, reset, and ending the case.
#include "field/FieldCutscene.h"

#include "CaseFileFixtures.h"
#include "FieldTestSupport.h"
#include "HeadlessDisplay.h"
#include "MediaFixtures.h"
#include "PictureFixtures.h"
#include "ScriptedMouse.h"
#include "TestSupport.h"
#include "case/FieldCharacterManager.h"
#include "case/FieldCutsceneManager.h"
#include "case/PartnerManager.h"
#include "case/SpriteManager.h"
#include "conversation/ContentRegistration.h"
#include "conversation/Encounter.h"
#include "field/CutsceneEncounter.h"
#include "field/FieldCharacter.h"
#include "field/HeightMap.h"
#include "foundation/Animation.h"
#include "foundation/AnimationSound.h"
#include "foundation/AudioPlayer.h"
#include "foundation/ContentNesting.h"
#include "foundation/EventProviders.h"
#include "foundation/Image.h"
#include "shell/FileFunctions.h"
#include "shell/PerUserFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

namespace
{

using Cutscene = FieldCutscene;

using FieldXml::AnimationList;
using FieldXml::gDirectionNames;

// A character whose animations are "<id>Stand<direction>" and so on, with a 20 by 40 click rectangle at its
// position (so its centre is 10 right of and 20 below the position) and its feet 40 below.
std::string CharacterXml(const std::string& id, double x, double y, const std::string& direction = "Left",
                         const std::string& spriteDirection = "Side")
{
    // The animation ids are built from the character's id, so a test that wants animations has to
    // create them under the same names, as the fixture's CreateAnimations does. Tests that look at
    // positions alone can leave them out. In a cutscene the position and the two directions given
    // here are the placement the character takes at the beginning and gets back on a reset.
    return "<FieldCharacter><Id>" + id + "</Id><Name>" + id + "</Name>" +
           AnimationList("CharacterStandingAnimationIds", id + "Stand") +
           AnimationList("CharacterWalkingAnimationIds", id + "Walk") +
           AnimationList("CharacterRunningAnimationIds", id + "Run") + "<Position>" + FieldXml::Vector(x, y) +
           "</Position>" + FieldXml::HitBoxOf(FieldXml::Entry(FieldXml::RectangleObject(-10, -5, 20, 10))) +
           "<Direction>" + direction + "</Direction><SpriteDirection>" + spriteDirection +
           "</SpriteDirection><AnchorPosition>40</AnchorPosition><ClickRect><Rectangle><X>0</X><Y>0</Y>"
           "<Width>20</Width><Height>40</Height></Rectangle></ClickRect>"
           "<InteractFromAnywhere>false</InteractFromAnywhere></FieldCharacter>";
}

std::string CharacterEntry(const std::string& id, double x, double y, const std::string& direction = "Left",
                           const std::string& spriteDirection = "Side")
{
    // The dictionary key and the character's own id are written from the same value. For the
    // reserved ids "PlayerCharacter" and "PartnerCharacter" the entry serves as a placement, and
    // the character that plays the part is bound when the cutscene begins.
    return "<Entry><Id>" + id + "</Id>" + CharacterXml(id, x, y, direction, spriteDirection) + "</Entry>";
}

std::string Movement(const std::string& characterId, double x, double y, const std::string& state = "Walking",
                     int delay = 0)
{
    // Times are in milliseconds, and the target is a position in the same coordinates as the
    // character's own. The state chooses the speed: 0.3 pixels per millisecond when walking and
    // 0.6 when running, as the walk test below works out.
    return "<FieldCutsceneMovement><MillisecondDelayBeforeBegin>" + std::to_string(delay) +
           "</MillisecondDelayBeforeBegin><CharacterId>" + characterId + "</CharacterId><TargetPosition>" +
           FieldXml::Vector(x, y) + "</TargetPosition><MovementState>" + state +
           "</MovementState></FieldCutsceneMovement>";
}

std::string Orient(const std::string& characterId, const std::string& direction, const std::string& spriteDirection)
{
    return "<FieldCutsceneOrient><MillisecondDelayBeforeBegin>0</MillisecondDelayBeforeBegin><CharacterId>" +
           characterId + "</CharacterId><Direction>" + direction + "</Direction><SpriteDirection>" +
           spriteDirection + "</SpriteDirection></FieldCutsceneOrient>";
}

std::string Pause(int ms)
{
    return "<FieldCutscenePause><MsPauseDuration>" + std::to_string(ms) + "</MsPauseDuration></FieldCutscenePause>";
}

// Without a sprite id, the background fades out.
std::string SetBackground(const std::string& spriteId, int ms)
{
    // The sprite element is left out entirely when there is no id, because its absence is what
    // asks for a fade out. The duration is written in both cases.
    return "<FieldCutsceneSetBackground>" +
           (spriteId.empty() ? std::string() : "<BackgroundSpriteId>" + spriteId + "</BackgroundSpriteId>") +
           "<MsFadeDuration>" + std::to_string(ms) + "</MsFadeDuration></FieldCutsceneSetBackground>";
}

std::string CenterCameraOn(const std::string& characterId)
{
    // Names a character and gives no position. The sibling below does the opposite, so the reader
    // has to accept either element as the goal of the pan.
    return "<FieldCutsceneCenterCamera><MillisecondDelayBeforeBegin>0</MillisecondDelayBeforeBegin><CharacterId>" +
           characterId + "</CharacterId></FieldCutsceneCenterCamera>";
}

std::string CenterCameraAt(double x, double y)
{
    return "<FieldCutsceneCenterCamera><MillisecondDelayBeforeBegin>0</MillisecondDelayBeforeBegin>"
           "<CameraCenterPosition>" +
           FieldXml::Vector(x, y) + "</CameraCenterPosition></FieldCutsceneCenterCamera>";
}

std::string Concurrent(const std::string& members, int delay = 0)
{
    // The members have to be wrapped in "Entry" elements by the caller, since they come in as one
    // string. The delay belongs to the group and is separate from the delays of its members.
    return "<FieldCutsceneConcurrentMovements><MillisecondDelayBeforeBegin>" + std::to_string(delay) +
           "</MillisecondDelayBeforeBegin><MovementList>" + members +
           "</MovementList></FieldCutsceneConcurrentMovements>";
}

std::string EndCase(bool completes)
{
    return std::string("<FieldCutsceneEndCase><CompletesCase>") + (completes ? "true" : "false") +
           "</CompletesCase></FieldCutsceneEndCase>";
}

// Each phase element in its own "Entry".
std::string Entries(std::initializer_list<std::string> phases)
{
    std::string text;
    for (const std::string& phase : phases)
    {
        // FieldXml::Entry wraps one phase, and the order of the list becomes the order in which
        // the cutscene plays its phases.
        text += FieldXml::Entry(phase);
    }
    return text;
}

// The camera starts at the centre of the screen; extra comes after the flags, in their place.
std::string CutsceneXml(const std::string& phases, const std::string& characters,
                        const std::string& flags = "<IsEnabled>true</IsEnabled>"
                                                   "<PreventInitialBgm>false</PreventInitialBgm>"
                                                   "<PreventInitialAmbiance>false</PreventInitialAmbiance>")
{
    // The phases come before the dictionary, so they name characters that are read after them. The
    // camera starts at (480, 270), which the camera and sound tests use in their arithmetic.
    return "<FieldCutscene><Id>Arrival</Id><PhaseList>" + phases + "</PhaseList><IdToCharacterDictionary>" +
           characters + "</IdToCharacterDictionary>" + flags + "<InitialCameraPosition>" + FieldXml::Vector(480, 270) +
           "</InitialCameraPosition></FieldCutscene>";
}

std::unique_ptr<FieldCutscene> ReadCutscene(const std::string& xml)
{
    // Throws when the cutscene is refused, which the rejection tests rely on. The reader goes out
    // of scope on return, so the finished cutscene has to hold all it needs.
    const auto reader = FieldXml::ReaderOf(xml);
    return std::make_unique<FieldCutscene>(*reader);
}

// A step sound that remembers the volumes it was played at.
class RecordingSound : public AnimationSound
{
public:
    // The vector belongs to the test and is not owned here. It has to exist for as long as the
    // sound can be played.
    explicit RecordingSound(std::vector<double>* volumes) : volumes(volumes) {}
    void Play(double volume) override { volumes->push_back(volume); }
    // A copy writes to the same vector, so plays are still counted when an animation is copied
    // together with the sounds on its frames.
    std::unique_ptr<AnimationSound> Clone() const override { return std::make_unique<RecordingSound>(volumes); }

private:
    std::vector<double>* volumes;
};

// An encounter that ends after a given number of updates and hands back the request its element names: "Updates",
// and an optional "AreaId" (a move to that area's "Hall") or "ZoomedViewId".
class ScriptedEncounter : public CaseEncounter, public CutsceneEncounter
{
public:
    void Begin() override
    {
        // beginCount goes on counting over several runs, while the updates start from zero.
        // Without that reset a second run of the cutscene would find the encounter finished before
        // it had done anything.
        ++beginCount;
        updateCount = 0;
    }
    void Update(int) override { ++updateCount; }
    void Draw() override { ++drawCount; }
    // The update that a conversation phase makes as it begins counts too: an encounter with three
    // updates ends after the beginning and two frames.
    bool GetIsFinished() const override { return updateCount >= updatesToFinish; }
    LocationChangeRequest GetLocationChangeRequest() const override { return request; }

    // Matches the reader that CaseEncounter::SetReader takes. A test registers it before reading a
    // cutscene, and each "Encounter" element in the XML then becomes one of these.
    static std::unique_ptr<CaseEncounter> Read(XmlReader& reader)
    {
        reader.StartElement("Encounter");
        auto encounter = std::make_unique<ScriptedEncounter>();
        encounter->updatesToFinish = reader.ReadIntElement("Updates");
        if (reader.ElementExists("AreaId"))
        {
            const std::string area = reader.ReadTextElement("AreaId");
            // The form with three arguments asks for a move to a location, and the form with one
            // asks for a zoomed view. The area's name is built into the other two ids so that a
            // test can check all three from one word.
            encounter->request = LocationChangeRequest(area, area + "Hall", area + "Door");
        }
        if (reader.ElementExists("ZoomedViewId"))
        {
            // Read after the area, so when both elements are given the zoomed view replaces the
            // move.
            encounter->request = LocationChangeRequest(reader.ReadTextElement("ZoomedViewId"));
        }
        reader.EndElement();
        return encounter;
    }

    int updatesToFinish = 0;
    int beginCount = 0;
    int updateCount = 0;
    int drawCount = 0;
    // Stays the same over all runs, so a phase that plays again hands back the same request again.
    LocationChangeRequest request;
};

std::string ConversationPhase(int updates, const std::string& request = "")
{
    // The request is inserted as XML after the update count, which is the order in which
    // ScriptedEncounter::Read asks for the elements.
    return "<FieldCutsceneConversation><MillisecondDelayBeforeBegin>0</MillisecondDelayBeforeBegin><Encounter>"
           "<Updates>" + std::to_string(updates) + "</Updates>" + request + "</Encounter></FieldCutsceneConversation>";
}

ScriptedEncounter* EncounterOf(const FieldCutscene& cutscene, std::size_t phaseIndex)
{
    // An index past the end throws from at, while a phase of another kind, or an encounter that is
    // not a scripted one, gives null. The phase keeps ownership, so the pointer is good for as
    // long as the cutscene lives.
    const auto* phase =
        dynamic_cast<const FieldCutscene::FieldCutsceneConversation*>(cutscene.GetPhases().at(phaseIndex).get());
    return phase != nullptr ? dynamic_cast<ScriptedEncounter*>(phase->GetEncounter()) : nullptr;
}

// A location object that notes its name and the offset it was drawn with.
class NotedObject : public ZOrderableObject
{
public:
    // The log is borrowed from the test and shared by all the objects in it, so the order of its
    // lines is the order of drawing.
    NotedObject(std::string name, int zOrder, std::vector<std::string>* log)
        : name(std::move(name)), zOrder(zOrder), log(log)
    {
    }
    bool IsVisible() const override { return true; }
    int GetZOrder() const override { return zOrder; }
    // With no line to compare against, the plain number from GetZOrder decides the depth.
    const Line* GetZOrderLine() const override { return nullptr; }
    Vector2 GetZOrderPoint() const override { return Vector2(0, 0); }
    void Draw() override { Draw(Vector2(0, 0)); }
    void Draw(Vector2 offset) override
    {
        // Writes entries such as "Crate@7,9". The cast cuts off fractions, which does not matter
        // for the whole offsets the test uses.
        log->push_back(name + "@" + std::to_string(static_cast<int>(offset.x)) + "," +
                       std::to_string(static_cast<int>(offset.y)));
    }

private:
    std::string name;
    int zOrder;
    std::vector<std::string>* log;
};

template <typename PhaseClass>
bool Is(const FieldCutscene::FieldCutscenePhase& phase)
{
    // Also true for a class derived from PhaseClass, so when classes build on one another the
    // result says "is at least this kind".
    return dynamic_cast<const PhaseClass*>(&phase) != nullptr;
}

// The phase's class name without its "FieldCutscene" prefix.
std::string KindOf(const FieldCutscene::FieldCutscenePhase& phase)
{
    const std::pair<bool, const char*> kinds[] = {
        {Is<Cutscene::FieldCutsceneConversation>(phase), "Conversation"},
        {Is<Cutscene::FieldCutsceneConcurrentMovements>(phase), "ConcurrentMovements"},
        {Is<Cutscene::FieldCutsceneMovement>(phase), "Movement"},
        {Is<Cutscene::FieldCutsceneOrient>(phase), "Orient"},
        {Is<Cutscene::FieldCutsceneSetBackground>(phase), "SetBackground"},
        {Is<Cutscene::FieldCutsceneCenterCamera>(phase), "CenterCamera"},
        {Is<Cutscene::FieldCutscenePause>(phase), "Pause"},
        {Is<Cutscene::FieldCutscenePlayBgm>(phase), "PlayBgm"},
        {Is<Cutscene::FieldCutsceneStopBgm>(phase), "StopBgm"},
        {Is<Cutscene::FieldCutscenePlayAmbiance>(phase), "PlayAmbiance"},
        {Is<Cutscene::FieldCutsceneStopAmbiance>(phase), "StopAmbiance"},
        {Is<Cutscene::FieldCutsceneEndCase>(phase), "EndCase"},
    };
    // The first match wins. If one phase class ever derives from another in the table, the derived
    // one has to stand before its base or it will be reported under the wrong name.
    for (const auto& [matches, name] : kinds)
    {
        if (matches)
        {
            return name;
        }
    }
    return "?";
}

// Plays cutscenes without a location around them: the tests step time by hand and can set up a
// player character and animations as they need them.
class FieldCutsceneTest : public FieldTest
{
protected:
    // One location frame: the characters' step, then the phases.
    void Frame(FieldCutscene& cutscene, int ms)
    {
        // The order is visible in the tests: the characters advance under the phase that was
        // current at the start of the frame, and the phase may change after that. So in the frame
        // that leaves a conversation the characters still stand still.
        cutscene.UpdateCharacters(ms, heightMaps);
        cutscene.Update(ms);
    }

    // Frames until the cutscene finishes; how many it took, or nullopt when it has not finished after the limit.
    std::optional<int> FramesUntilFinished(FieldCutscene& cutscene, int ms, int limit = 1000)
    {
        // Steps first and tests afterwards, so the smallest answer is 1, even for a cutscene that
        // had finished before the call. The limit turns a cutscene that hangs into a failed check
        // instead of an endless loop.
        for (int frame = 1; frame <= limit; frame++)
        {
            Frame(cutscene, ms);
            if (cutscene.GetIsFinished())
            {
                return frame;
            }
        }
        return std::nullopt;
    }

    // One single-frame animation per state and direction of the character.
    static void CreateAnimations(const std::string& characterId)
    {
        AnimationManager* animations = Case::GetInstance()->GetAnimationManager();
        for (const char* state : {"Stand", "Walk", "Run"})
        {
            for (const char* direction : gDirectionNames)
            {
                // The same fifteen names that CharacterXml writes for this id. With a single frame
                // in each, the animations have a state and a direction to show but no visible
                // progress.
                animations->CreateAnimation(characterId + state + direction)->AddFrame(100, "");
            }
        }
    }

    // The player character's prototype "Inspector", at (0, 0) in the case file.
    static void LoadPlayer()
    {
        // The manager is filled through its own XML reader. The prototype's (0, 0) differs from
        // the placements in the cutscenes, so a test can see that the cutscene's entry and not the
        // case file decides where the player stands.
        const auto reader = casefakes::ReaderOn("<Root><FieldCharacterManager><CharacterByIdDictionary>" +
                                                CharacterEntry("Inspector", 0, 0) +
                                                "</CharacterByIdDictionary><PlayerCharacterId>Inspector"
                                                "</PlayerCharacterId></FieldCharacterManager></Root>");
        Case::GetInstance()->GetFieldCharacterManager()->LoadFromXml(*reader);
    }

    static FieldCharacter* Player()
    {
        // Null when no player has been loaded or when the manager holds another type, so tests
        // assert on it before use.
        return dynamic_cast<FieldCharacter*>(Case::GetInstance()->GetFieldCharacterManager()->GetPlayerCharacter());
    }

    // Empty in these tests, so the characters walk on flat ground and their height adds nothing to
    // the positions and centres.
    std::vector<std::unique_ptr<HeightMap>> heightMaps;
};

}

TEST_F(FieldCutsceneTest, ReadsItsXml)
{
    // One phase of nearly every kind, with values that differ from one another, so that a field
    // read into the wrong member is noticed. The conversation is absent because it needs a
    // registered encounter reader.
    const auto cutscene = ReadCutscene(CutsceneXml(
        Entries({Concurrent(FieldXml::Entry(Movement("Clerk", 10, 20)) + FieldXml::Entry(CenterCameraOn("Clerk")),
                            250),
                 Movement("Clerk", 5, 6, "Running", 100), Orient("Clerk", "Right", "Up"), SetBackground("Curtain", 300),
                 CenterCameraAt(1, 2), Pause(50),
                 "<FieldCutscenePlayBgm><BgmId>Theme</BgmId></FieldCutscenePlayBgm>",
                 "<FieldCutsceneStopBgm><IsInstant>true</IsInstant></FieldCutsceneStopBgm>",
                 "<FieldCutscenePlayAmbiance><AmbianceSfxId>Rain</AmbianceSfxId></FieldCutscenePlayAmbiance>",
                 "<FieldCutsceneStopAmbiance><IsInstant>false</IsInstant></FieldCutsceneStopAmbiance>",
                 EndCase(true)}),
        CharacterEntry("Clerk", 100, 200, "Right", "Down"),
        "<IsEnabled>false</IsEnabled><PreventInitialBgm>true</PreventInitialBgm>"
        "<InitialBgmReplacement>Hush</InitialBgmReplacement><PreventInitialAmbiance>true</PreventInitialAmbiance>"
        "<InitialAmbianceReplacement>Wind</InitialAmbianceReplacement>"));

    EXPECT_EQ(cutscene->GetId(), "Arrival");
    EXPECT_FALSE(cutscene->GetIsEnabled());
    EXPECT_TRUE(cutscene->GetPreventInitialBgm());
    EXPECT_EQ(cutscene->GetInitialBgmReplacement(), "Hush");
    EXPECT_TRUE(cutscene->GetPreventInitialAmbiance());
    EXPECT_EQ(cutscene->GetInitialAmbianceReplacement(), "Wind");
    EXPECT_EQ(cutscene->GetInitialCameraPosition(), Vector2(480, 270));
    // A cutscene that has been read but not begun is neither started nor finished, and it has no
    // current phase. A finished or completed state here would make it look as if it had already
    // played.
    EXPECT_FALSE(cutscene->GetIsFinished());
    EXPECT_FALSE(cutscene->GetIsStarted());
    EXPECT_FALSE(cutscene->GetHasCompleted());
    EXPECT_EQ(cutscene->GetCurrentPhase(), nullptr);

    const auto& phases = cutscene->GetPhases();
    ASSERT_EQ(phases.size(), 11u);
    const auto* group = dynamic_cast<const Cutscene::FieldCutsceneConcurrentMovements*>(phases[0].get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetMillisecondDelayBeforeBegin(), 250);
    ASSERT_EQ(group->GetMovements().size(), 2u);
    // The group keeps its members in the order of the XML, so the camera is the second one.
    EXPECT_NE(dynamic_cast<const Cutscene::FieldCutsceneCenterCamera*>(group->GetMovements()[1].get()), nullptr);

    const auto* movement = dynamic_cast<const Cutscene::FieldCutsceneMovement*>(phases[1].get());
    ASSERT_NE(movement, nullptr);
    EXPECT_EQ(movement->GetCharacterId(), "Clerk");
    EXPECT_EQ(movement->GetTargetPosition(), Vector2(5, 6));
    EXPECT_EQ(movement->GetMovementState(), FieldCharacterState::Running);
    EXPECT_EQ(movement->GetMillisecondDelayBeforeBegin(), 100);
    const auto* orient = dynamic_cast<const Cutscene::FieldCutsceneOrient*>(phases[2].get());
    ASSERT_NE(orient, nullptr);
    EXPECT_EQ(orient->GetDirection(), CharacterDirection::Right);
    EXPECT_EQ(orient->GetSpriteDirection(), FieldCharacterDirection::Up);
    const auto* background = dynamic_cast<const Cutscene::FieldCutsceneSetBackground*>(phases[3].get());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetBackgroundSpriteId(), "Curtain");
    EXPECT_EQ(background->GetMsFadeDuration(), 300);
    const auto* camera = dynamic_cast<const Cutscene::FieldCutsceneCenterCamera*>(phases[4].get());
    ASSERT_NE(camera, nullptr);
    // This camera was given a point and no character. The empty id is how the phase tells the two
    // forms apart.
    EXPECT_EQ(camera->GetCharacterId(), "");
    EXPECT_EQ(camera->GetCameraCenterPosition(), Vector2(1, 2));
    const auto* pause = dynamic_cast<const Cutscene::FieldCutscenePause*>(phases[5].get());
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->GetMsPauseDuration(), 50);
    // A pause has no delay element, so the delay falls back to 0 and the time to wait is held in
    // its own duration.
    EXPECT_EQ(pause->GetMillisecondDelayBeforeBegin(), 0);
    const auto* playBgm = dynamic_cast<const Cutscene::FieldCutscenePlayBgm*>(phases[6].get());
    ASSERT_NE(playBgm, nullptr);
    EXPECT_EQ(playBgm->GetBgmId(), "Theme");
    const auto* stopBgm = dynamic_cast<const Cutscene::FieldCutsceneStopBgm*>(phases[7].get());
    ASSERT_NE(stopBgm, nullptr);
    EXPECT_TRUE(stopBgm->GetIsInstant());
    const auto* playAmbiance = dynamic_cast<const Cutscene::FieldCutscenePlayAmbiance*>(phases[8].get());
    ASSERT_NE(playAmbiance, nullptr);
    EXPECT_EQ(playAmbiance->GetAmbianceSfxId(), "Rain");
    const auto* stopAmbiance = dynamic_cast<const Cutscene::FieldCutsceneStopAmbiance*>(phases[9].get());
    ASSERT_NE(stopAmbiance, nullptr);
    EXPECT_FALSE(stopAmbiance->GetIsInstant());
    const auto* endCase = dynamic_cast<const Cutscene::FieldCutsceneEndCase*>(phases[10].get());
    ASSERT_NE(endCase, nullptr);
    EXPECT_TRUE(endCase->GetCompletesCase());

    const FieldCharacter* clerk = cutscene->GetCharacter("Clerk");
    ASSERT_NE(clerk, nullptr);
    EXPECT_EQ(clerk->position, Vector2(100, 200));
    EXPECT_EQ(clerk->direction, CharacterDirection::Right);
    EXPECT_EQ(clerk->spriteDirection, FieldCharacterDirection::Down);
    // An unknown id answers null and does not throw. HasCharacterEntry exists beside it because an
    // entry can also be present with nobody bound to it.
    EXPECT_EQ(cutscene->GetCharacter("Nobody"), nullptr);
    EXPECT_FALSE(cutscene->HasCharacterEntry("Nobody"));
}

TEST_F(FieldCutsceneTest, MusicReplacementsMayBeLeftOut)
{
    const auto cutscene = ReadCutscene(CutsceneXml("", ""));
    EXPECT_TRUE(cutscene->GetIsEnabled());
    EXPECT_EQ(cutscene->GetInitialBgmReplacement(), "");
    EXPECT_EQ(cutscene->GetInitialAmbianceReplacement(), "");
    EXPECT_TRUE(cutscene->GetPhases().empty());
}

// One broken cutscene: a label for the trace, the phases to read, and the exact message expected.
struct RejectedCase
{
    const char* what;
    std::string phases;
    std::string message;
};

TEST_F(FieldCutsceneTest, MalformedCutscenesAreRejectedWithAMessage)
{
    const std::string clerk = CharacterEntry("Clerk", 0, 0);
    // Several cases share this message. It names the cutscene as well as the character, so an
    // author can find the place in a large case file.
    const std::string ghost =
        "Field cutscene \"Arrival\" names the character \"Ghost\", which its IdToCharacterDictionary does not hold.";
    // The first group of cases limits what may stand in a phase list and in a group: pauses, music
    // and the end of the case are phases but may not be members, at any depth. The second checks
    // the ids of characters, and the third the values and elements of single phases.
    const RejectedCase cases[] = {
        {"an unknown phase", Entries({"<FieldCutsceneDance/>"}), "Unknown phase type."},
        {"an empty entry", FieldXml::Entry(""), "Unknown phase type."},
        {"a pause in a group", Entries({Concurrent(Entries({Pause(10)}))}), "Unknown phase type."},
        {"music in a group",
         Entries({Concurrent(Entries({"<FieldCutscenePlayBgm><BgmId>X</BgmId></FieldCutscenePlayBgm>"}))}),
         "Unknown phase type."},
        {"an end in a nested group", Entries({Concurrent(Entries({Concurrent(Entries({EndCase(false)}))}))}),
         "Unknown phase type."},
        {"a walk of an unknown character", Entries({Movement("Ghost", 1, 1)}), ghost},
        {"a turn of an unknown character", Entries({Orient("Ghost", "Left", "Up")}), ghost},
        {"a camera on an unknown character", Entries({CenterCameraOn("Ghost")}), ghost},
        // The reserved ids need their entries too: without one the walk would move nobody.
        {"a walk of the player without an entry", Entries({Movement("PlayerCharacter", 1, 1)}),
         "Field cutscene \"Arrival\" names the character \"PlayerCharacter\", which its IdToCharacterDictionary "
         "does not hold."},
        {"an unknown character in a nested group",
         Entries({Concurrent(Entries({Concurrent(Entries({Movement("Clerk", 1, 1), Movement("Ghost", 1, 1)}))}))}),
         ghost},
        {"an unknown movement state", Entries({Movement("Clerk", 1, 1, "Crawling")}),
         "Unknown movement state \"Crawling\"."},
        {"an unknown direction", Entries({Orient("Clerk", "Back", "Up")}), "Unknown character direction \"Back\"."},
        {"an unknown sprite direction", Entries({Orient("Clerk", "Left", "Sideways")}),
         "Unknown field character direction \"Sideways\"."},
        {"a movement without its target",
         Entries({"<FieldCutsceneMovement><MillisecondDelayBeforeBegin>0</MillisecondDelayBeforeBegin>"
                  "<CharacterId>Clerk</CharacterId><MovementState>Walking</MovementState></FieldCutsceneMovement>"}),
         "Element not found. \"TargetPosition\" in FieldCutscene/PhaseList/Entry/FieldCutsceneMovement."},
    };
    for (const RejectedCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case has the "Clerk" entry, so a complaint about a character can only concern the
        // other name. Comparing the whole text also makes sure that the refusal has the intended
        // reason and not just any.
        EXPECT_EQ(casefakes::ErrorOf([&] { ReadCutscene(CutsceneXml(c.phases, clerk)); }), c.message);
    }
}

TEST_F(FieldCutsceneTest, GroupsNestAtMostTheContentNestingBoundDeep)
{
    // Builds depth groups inside one another: it starts with one empty group and wraps it depth -
    // 1 times, so nested(1) is a single group and nested(3) has two around the innermost.
    const auto nested = [](int depth) {
        std::string group = Concurrent("");
        for (int level = 1; level < depth; level++)
        {
            group = Concurrent(FieldXml::Entry(group));
        }
        return CutsceneXml(FieldXml::Entry(group), "");
    };
    // The bound itself is still allowed and one more is refused, which fixes the comparison on
    // both sides. The message shows the bound to be 256.
    EXPECT_EQ(casefakes::ErrorOf([&] { ReadCutscene(nested(MaximumContentNesting)); }), "(no error)");
    EXPECT_EQ(casefakes::ErrorOf([&] { ReadCutscene(nested(MaximumContentNesting + 1)); }),
              "The element \"FieldCutsceneConcurrentMovements\" is nested more than 256 levels deep.");
    // A refused cutscene leaves the count as it was.
    EXPECT_EQ(casefakes::ErrorOf([&] { ReadCutscene(nested(MaximumContentNesting)); }), "(no error)");
}

TEST_F(FieldCutsceneTest, GroupsMayHoldTheSixMovementKinds)
{
    // Needed before the cutscene is read, since the conversation's encounter is built by whichever
    // reader is registered at that moment.
    CaseEncounter::SetReader(&ScriptedEncounter::Read);
    const auto cutscene = ReadCutscene(CutsceneXml(
        Entries({Concurrent(Entries({ConversationPhase(1), Movement("Clerk", 1, 1), Orient("Clerk", "Left", "Up"),
                                     SetBackground("", 0), CenterCameraAt(0, 0), Concurrent("")}))}),
        CharacterEntry("Clerk", 0, 0)));
    const auto* group = dynamic_cast<const Cutscene::FieldCutsceneConcurrentMovements*>(cutscene->GetPhases()[0].get());
    ASSERT_NE(group, nullptr);
    // The empty group counts as a member like the others, so a group inside a group is kept even
    // when it holds nothing.
    EXPECT_EQ(group->GetMovements().size(), 6u);
    EXPECT_NE(dynamic_cast<const Cutscene::FieldCutsceneConversation*>(group->GetMovements()[0].get()), nullptr);
}

TEST_F(FieldCutsceneTest, CutsceneWithoutPhasesCompletesWhenItBegins)
{
    const auto cutscene = ReadCutscene(CutsceneXml("", CharacterEntry("Clerk", 0, 0)));
    // With no phase to wait for, Begin itself does the finishing, and no frame is needed. The
    // checks below show that a cutscene can be started and finished at the same time.
    cutscene->Begin(nullptr);
    EXPECT_TRUE(cutscene->GetIsStarted());
    EXPECT_TRUE(cutscene->GetIsFinished());
    EXPECT_TRUE(cutscene->GetHasCompleted());
    // Begin also sets the camera to its initial position, even when no phase will move it.
    EXPECT_EQ(cutscene->GetCameraCentre(), Vector2(480, 270));
    EXPECT_EQ(cutscene->GetLocationChangeRequest().type, LocationChangeRequest::None);
}

TEST_F(FieldCutsceneTest, PhasesBeginInTheFrameAfterTheirPredecessorFinished)
{
    // A pause of 0 ms finishes as it begins; the cutscene finishes in the next frame.
    const auto instant = ReadCutscene(CutsceneXml(Entries({Pause(0)}), ""));
    instant->Begin(nullptr);
    ASSERT_NE(instant->GetCurrentPhase(), nullptr);
    // The phase is finished but the cutscene is not: the end of a phase is noticed in the next
    // frame's update, which then either begins the next phase or ends the cutscene.
    EXPECT_TRUE(instant->GetCurrentPhase()->GetIsFinished());
    EXPECT_FALSE(instant->GetIsFinished());
    Frame(*instant, 16);
    EXPECT_TRUE(instant->GetIsFinished());
    EXPECT_TRUE(instant->GetHasCompleted());

    // Two pauses of 32 ms at 16 ms a frame: two frames each, a frame to change phases between them, one to end.
    const auto twoPauses = ReadCutscene(CutsceneXml(Entries({Pause(32), Pause(32)}), ""));
    // At 16 ms a frame the first pause takes frames 1 and 2. Frame 3 begins the second pause and
    // already counts towards it, frame 4 completes its 32 ms, and frame 5 ends the cutscene.
    twoPauses->Begin(nullptr);
    const Cutscene::FieldCutscenePhase* first = twoPauses->GetCurrentPhase();
    Frame(*twoPauses, 16);
    Frame(*twoPauses, 16);
    EXPECT_TRUE(first->GetIsFinished());
    Frame(*twoPauses, 16);
    EXPECT_NE(twoPauses->GetCurrentPhase(), first);
    // The new phase has 16 of its 32 ms behind it here. The frame in which a phase begins is not
    // lost to it.
    EXPECT_FALSE(twoPauses->GetCurrentPhase()->GetIsFinished());
    Frame(*twoPauses, 16);
    EXPECT_TRUE(twoPauses->GetCurrentPhase()->GetIsFinished());
    EXPECT_FALSE(twoPauses->GetIsFinished());
    Frame(*twoPauses, 16);
    EXPECT_TRUE(twoPauses->GetIsFinished());
}

// A speed to check: the movement state, the length of a frame, and the distance that should be
// covered in one.
struct WalkCase
{
    const char* state;
    int frameMs;
    double pixelsPerFrame;
};

TEST_F(FieldCutsceneTest, StraightWalkAdvancesAtItsSpeedAndLandsExactlyOnItsTarget)
{
    CreateAnimations("Clerk");
    // Both walking rows come to 0.3 pixels per millisecond, 4.8 / 16 and 5.1 / 17, so the distance
    // follows the elapsed time and not the number of frames. Running is twice as fast.
    const WalkCase cases[] = {{"Walking", 16, 4.8}, {"Walking", 17, 5.1}, {"Running", 16, 9.6}};
    for (const WalkCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.frameMs));
        // 30 pixels right and 40 down: 50 pixels in all.
        const auto cutscene =
            ReadCutscene(CutsceneXml(Entries({Movement("Clerk", 130, 240, c.state)}),
                                     CharacterEntry("Clerk", 100, 200)));
        FieldCharacter* clerk = cutscene->GetCharacter("Clerk");
        cutscene->Begin(nullptr);
        // Beginning the phase notes the start but does not move the character. The first step is
        // made in the first frame.
        EXPECT_EQ(clerk->position, Vector2(100, 200));

        Frame(*cutscene, c.frameMs);
        // The way of 30 by 40 is 50 pixels long, so each frame's distance splits into 30 / 50 =
        // 0.6 of it on X and 40 / 50 = 0.8 on Y.
        EXPECT_NEAR(clerk->position.x, 100 + 0.6 * c.pixelsPerFrame, 1e-9);
        EXPECT_NEAR(clerk->position.y, 200 + 0.8 * c.pixelsPerFrame, 1e-9);
        EXPECT_EQ(clerk->GetState(), StringToFieldCharacterState(c.state));
        // Down and to the right, between the diagonal and straight down.
        EXPECT_EQ(clerk->spriteDirection, FieldCharacterDirection::DiagonalDown);
        EXPECT_EQ(clerk->direction, CharacterDirection::Right);

        // The last step is shorter than the others. At 4.8 pixels a frame, 50 / 4.8 = 10.4 needs
        // 11 frames: ten cover 48 pixels and the eleventh has 2 left.
        const int framesNeeded = static_cast<int>(std::ceil(50 / c.pixelsPerFrame));
        for (int frame = 2; frame < framesNeeded; frame++)
        {
            Frame(*cutscene, c.frameMs);
        }
        EXPECT_FALSE(cutscene->GetCurrentPhase()->GetIsFinished());
        Frame(*cutscene, c.frameMs);
        EXPECT_TRUE(cutscene->GetCurrentPhase()->GetIsFinished());
        // Compared exactly and not within a tolerance: the last step would overshoot to 52.8
        // pixels, so the phase has to set the target itself. Otherwise rounding errors would add
        // up over several walks.
        EXPECT_EQ(clerk->position, Vector2(130, 240));
        EXPECT_EQ(clerk->GetState(), FieldCharacterState::Standing);
    }
}

TEST_F(FieldCutsceneTest, MovementWithNowhereToGoFinishesInItsFirstFrame)
{
    CreateAnimations("Clerk");
    struct NearCase
    {
        const char* what;
        Vector2 target;
    };
    // With the target on the start the distance is 0, so a direction found by dividing by it would
    // not be a number. One pixel is less than a frame's 4.8, so that walk has to stop at its
    // target in its first step.
    for (const NearCase& c : {NearCase{"on the start", Vector2(100, 200)}, NearCase{"a pixel away", Vector2(101, 200)}})
    {
        SCOPED_TRACE(c.what);
        const auto cutscene = ReadCutscene(
            CutsceneXml(Entries({Movement("Clerk", c.target.x, c.target.y)}), CharacterEntry("Clerk", 100, 200)));
        FieldCharacter* clerk = cutscene->GetCharacter("Clerk");
        cutscene->Begin(nullptr);
        Frame(*cutscene, 16);
        EXPECT_TRUE(cutscene->GetCurrentPhase()->GetIsFinished());
        // An invalid division would show here as a position that equals nothing, not even itself.
        EXPECT_EQ(clerk->position, c.target);
        EXPECT_EQ(clerk->GetState(), FieldCharacterState::Standing);
        Frame(*cutscene, 16);
        EXPECT_TRUE(cutscene->GetIsFinished());
    }
}

TEST_F(FieldCutsceneTest, GroupMembersRunAfterTheirDelaysAndTheGroupEndsWithTheLast)
{
    CreateAnimations("Clerk");
    CreateAnimations("Porter");
    // Both walk 40 pixels (nine frames of 4.8 pixels); the porter only once 1000 ms have passed, which at 16 ms a
    // frame is in frame 63.
    const auto cutscene = ReadCutscene(
        CutsceneXml(Entries({Concurrent(FieldXml::Entry(Movement("Clerk", 40, 0)) +
                                        FieldXml::Entry(Movement("Porter", 40, 100, "Walking", 1000)))}),
                    CharacterEntry("Clerk", 0, 0) + CharacterEntry("Porter", 0, 100)));
    FieldCharacter* clerk = cutscene->GetCharacter("Clerk");
    FieldCharacter* porter = cutscene->GetCharacter("Porter");
    cutscene->Begin(nullptr);
    const auto* group = cutscene->GetCurrentPhase();

    // After 62 frames 62 * 16 = 992 ms have passed, just short of the porter's 1000. The clerk has
    // long arrived, at 40 / 4.8 = 8.3, so in frame 9, and has to stay on his target while the
    // group goes on.
    for (int frame = 1; frame <= 62; frame++)
    {
        Frame(*cutscene, 16);
    }
    EXPECT_EQ(clerk->position, Vector2(40, 0));
    EXPECT_EQ(porter->position, Vector2(0, 100));
    EXPECT_FALSE(group->GetIsFinished());

    // The delayed member gets the whole frame in its first frame.
    Frame(*cutscene, 16);
    // In frame 63 the time reaches 1008 ms. The porter moves for the full 16 ms and not just for
    // the 8 ms beyond his delay.
    EXPECT_NEAR(porter->position.x, 4.8, 1e-9);
    // Frames 64 to 70 bring the porter to eight steps, or 38.4 of 40 pixels. His ninth, in frame
    // 71, takes him to the target, and with him the group is finished.
    for (int frame = 64; frame < 71; frame++)
    {
        Frame(*cutscene, 16);
    }
    EXPECT_FALSE(group->GetIsFinished());
    Frame(*cutscene, 16);
    EXPECT_TRUE(group->GetIsFinished());
    EXPECT_EQ(porter->position, Vector2(40, 100));
    EXPECT_FALSE(cutscene->GetIsFinished());
    Frame(*cutscene, 16);
    EXPECT_TRUE(cutscene->GetIsFinished());
}

TEST_F(FieldCutsceneTest, DelayedMemberStartsFromWhereItsCharacterStoodWhenTheGroupBegan)
{
    CreateAnimations("Clerk");
    // The second walk of the same character begins with the group, so it sets out from the first walk's start.
    const auto cutscene =
        ReadCutscene(CutsceneXml(Entries({Concurrent(FieldXml::Entry(Movement("Clerk", 48, 0)) +
                                                     FieldXml::Entry(Movement("Clerk", 0, 96, "Walking", 160)))}),
                                 CharacterEntry("Clerk", 0, 0)));
    FieldCharacter* clerk = cutscene->GetCharacter("Clerk");
    cutscene->Begin(nullptr);
    // Nine frames are 144 ms, still below the second walk's delay of 160, so just the first walk
    // moves the clerk: 9 * 4.8 = 43.2.
    for (int frame = 1; frame <= 9; frame++)
    {
        Frame(*cutscene, 16);
    }
    EXPECT_NEAR(clerk->position.x, 43.2, 1e-9);
    // In frame 10 the delay of 160 ms is reached exactly, which is enough to start. The first walk
    // makes its last step to X 48 in the same frame, but the second member runs after it and
    // writes its own position, counted from the start it had stored at (0, 0).
    Frame(*cutscene, 16);
    EXPECT_NEAR(clerk->position.x, 0, 1e-9);
    EXPECT_NEAR(clerk->position.y, 4.8, 1e-9);
}

TEST_F(FieldCutsceneTest, BackgroundFadesInToOpaqueAndOutAgain)
{
    SpriteManager* sprites = Case::GetInstance()->GetSpriteManager();
    // The test compares the sprite pointer and the opacities and does not draw, so the sheet named
    // here needs no image behind it.
    sprites->AddSprite("Curtain", "CurtainSheet", Rectangle(0, 0, 960, 540));
    Sprite* curtain = sprites->GetSpriteFromId("Curtain");
    ASSERT_NE(curtain, nullptr);
    const auto cutscene =
        ReadCutscene(CutsceneXml(Entries({SetBackground("Curtain", 100), SetBackground("", 100)}), ""));
    cutscene->Begin(nullptr);
    // During the fade the new sprite is held apart as the incoming background, beside the one
    // already shown. Here there is none to show, so the scene stays visible until the fade is
    // complete.
    EXPECT_EQ(cutscene->GetIncomingBackground(), curtain);
    EXPECT_EQ(cutscene->GetIncomingBackgroundOpacity(), 0.0);
    EXPECT_EQ(cutscene->GetBackground(), nullptr);

    // Linear in time: 25 of 100 ms for each frame.
    for (const double opacity : {0.25, 0.5, 0.75})
    {
        Frame(*cutscene, 25);
        EXPECT_DOUBLE_EQ(cutscene->GetIncomingBackgroundOpacity(), opacity);
        EXPECT_EQ(cutscene->GetBackground(), nullptr);
    }
    Frame(*cutscene, 25);
    // At the end the incoming sprite becomes the background and its own slot is emptied. If it
    // stayed in both places it would be drawn twice.
    EXPECT_EQ(cutscene->GetBackground(), curtain);
    EXPECT_EQ(cutscene->GetBackgroundOpacity(), 1.0);
    EXPECT_EQ(cutscene->GetIncomingBackground(), nullptr);
    EXPECT_EQ(cutscene->GetIncomingBackgroundOpacity(), 0.0);

    // The second phase begins in the next frame and fades the curtain out.
    Frame(*cutscene, 25);
    // A fade out works on the current background's opacity, and the frame that begins the phase
    // already takes off a quarter.
    EXPECT_DOUBLE_EQ(cutscene->GetBackgroundOpacity(), 0.75);
    EXPECT_EQ(cutscene->GetBackground(), curtain);
    Frame(*cutscene, 25);
    Frame(*cutscene, 25);
    Frame(*cutscene, 25);
    // At zero opacity the sprite itself is let go as well, so the scene is drawn with no
    // background, not with an invisible one.
    EXPECT_EQ(cutscene->GetBackground(), nullptr);
    EXPECT_EQ(cutscene->GetBackgroundOpacity(), 0.0);
}

TEST_F(FieldCutsceneTest, BackgroundWithoutFadeIsShownWhenItsPhaseBegins)
{
    SpriteManager* sprites = Case::GetInstance()->GetSpriteManager();
    sprites->AddSprite("Curtain", "CurtainSheet", Rectangle(0, 0, 960, 540));
    // A duration of zero or less has to be caught before it is used as a divisor. The background
    // is then complete when the phase begins, without waiting for a frame.
    for (const int fadeMs : {0, -5})
    {
        SCOPED_TRACE(fadeMs);
        const auto cutscene = ReadCutscene(CutsceneXml(Entries({SetBackground("Curtain", fadeMs)}), ""));
        cutscene->Begin(nullptr);
        EXPECT_EQ(cutscene->GetBackground(), sprites->GetSpriteFromId("Curtain"));
        EXPECT_EQ(cutscene->GetBackgroundOpacity(), 1.0);
        EXPECT_EQ(cutscene->GetIncomingBackground(), nullptr);
    }
}

TEST_F(FieldCutsceneTest, OpaqueBackgroundHidesTheSceneAndAHalfOneShowsItBeneath)
{
    testsupport::HeadlessDisplay& display = testsupport::HeadlessDisplay::Get();
    SpriteManager* sprites = Case::GetInstance()->GetSpriteManager();
    sprites->AddImage("RedSheet", Image::CreateFromSurface(testsupport::MakeSolidSurface(20, 40, 255, 0, 0), true));
    sprites->AddSprite("RedFrame", "RedSheet", Rectangle(0, 0, 20, 40));
    sprites->AddImage("BlueSheet", Image::CreateFromSurface(testsupport::MakeSolidSurface(100, 100, 0, 0, 255), true));
    sprites->AddSprite("Blue", "BlueSheet", Rectangle(0, 0, 100, 100));
    Case::GetInstance()->GetAnimationManager()->CreateAnimation("ClerkStandSide")->AddFrame(100, "RedFrame");
    display.FinishTextures();

    const auto cutscene = ReadCutscene(CutsceneXml(Entries({Pause(1000)}), CharacterEntry("Clerk", 60, 70)));
    // Begin puts the characters into their standing state, so they can be drawn at once, before
    // any frame has passed.
    cutscene->Begin(nullptr);
    std::list<ZOrderableObject*> noObjects;
    struct DrawCase
    {
        double opacity;
        uint32_t atCharacter;
        uint32_t beside;
    };
    // The camera at (50, 50): the character's frame covers (10, 20) to (30, 60) of the screen.
    for (const DrawCase& c : {DrawCase{0.0, 0xFF0000FFu, 0x000000FFu}, DrawCase{1.0, 0x0000FFFFu, 0x0000FFFFu}})
    {
        SCOPED_TRACE(c.opacity);
        display.Clear();
        // Sets the background directly, which replaces waiting for a fade and lets the test choose
        // the opacity.
        cutscene->SetBackground(sprites->GetSpriteFromId("Blue"), c.opacity);
        cutscene->Draw(Vector2(50, 50), noObjects);
        EXPECT_EQ(display.PixelAt(15, 30), c.atCharacter);
        EXPECT_EQ(display.PixelAt(50, 30), c.beside);
    }
    display.Clear();
    cutscene->SetBackground(sprites->GetSpriteFromId("Blue"), 0.5);
    cutscene->Draw(Vector2(50, 50), noObjects);
    const uint32_t blended = display.PixelAt(15, 30);
    // Red is the highest byte of a pixel and blue the second lowest. Half opacity leaves half of
    // the red and adds half of the blue, with some room for the rounding of the blend.
    EXPECT_NEAR(static_cast<int>(blended >> 24), 128, 2);
    EXPECT_NEAR(static_cast<int>((blended >> 8) & 0xFF), 128, 2);
}

TEST_F(FieldCutsceneTest, CameraPansToAPointOrToWhereACharacterStoodWhenThePhaseBegan)
{
    CreateAnimations("Clerk");
    // The camera centres on the clerk while he walks away: it goes to his centre at the start, (110, 220).
    const auto cutscene = ReadCutscene(
        CutsceneXml(Entries({Concurrent(FieldXml::Entry(CenterCameraOn("Clerk")) +
                                        FieldXml::Entry(Movement("Clerk", 400, 200))),
                             CenterCameraAt(700, 300)}),
                    CharacterEntry("Clerk", 100, 200)));
    cutscene->Begin(nullptr);
    // The pan takes 500 ms. It eases in and out along a symmetric curve, so at half the time it is
    // at exactly half the way, which makes this the one inner point that is easy to predict.
    Frame(*cutscene, 250);
    // Halfway through the S-curve, halfway there.
    EXPECT_NEAR(cutscene->GetCameraCentre().x, (480 + 110) / 2.0, 1e-6);
    EXPECT_NEAR(cutscene->GetCameraCentre().y, (270 + 220) / 2.0, 1e-6);
    Frame(*cutscene, 250);
    // The clerk has walked 150 pixels to X 250 by now. The camera is nevertheless at the centre he
    // had when the phase began, so the goal is taken once and not followed.
    EXPECT_EQ(cutscene->GetCameraCentre(), Vector2(110, 220));

    // The walk of 300 pixels takes 1000 ms and outlasts the pan, so the group is still running.
    // The loop stops in the frame that changes to the second pan, and that frame has already
    // advanced it by 250 ms.
    while (cutscene->GetCurrentPhase() == cutscene->GetPhases()[0].get())
    {
        Frame(*cutscene, 250);
    }
    Frame(*cutscene, 250);
    Frame(*cutscene, 250);
    EXPECT_EQ(cutscene->GetCameraCentre(), Vector2(700, 300));
    EXPECT_TRUE(cutscene->GetCurrentPhase()->GetIsFinished());
}

TEST_F(FieldCutsceneTest, OrientTurnsTheCharacter)
{
    CreateAnimations("Clerk");
    const auto cutscene =
        ReadCutscene(CutsceneXml(Entries({Orient("Clerk", "Right", "Up")}), CharacterEntry("Clerk", 0, 0)));
    FieldCharacter* clerk = cutscene->GetCharacter("Clerk");
    cutscene->Begin(nullptr);
    // Like a walk, a turn does nothing at its beginning. It is carried out in its first frame and
    // finishes there.
    EXPECT_EQ(clerk->direction, CharacterDirection::Left);
    Frame(*cutscene, 16);
    EXPECT_EQ(clerk->direction, CharacterDirection::Right);
    EXPECT_EQ(clerk->spriteDirection, FieldCharacterDirection::Up);
    // The sprite direction has to reach the animation as well, or the character would go on
    // showing the side view after turning.
    EXPECT_EQ(clerk->GetCurrentAnimation(), clerk->GetStandingAnimation(FieldCharacterDirection::Up));
    EXPECT_TRUE(cutscene->GetCurrentPhase()->GetIsFinished());
}

TEST_F(FieldCutsceneTest, PlayerAndPartnerAreBoundAndPlacedAtEveryBeginning)
{
    LoadPlayer();
    CreateAnimations("Inspector");
    CreateAnimations("Wren");
    CreateAnimations("Ash");
    // The two entries carry the reserved ids. Their positions, not those of the characters bound
    // to them, are the ones the cutscene starts from.
    const auto cutscene = ReadCutscene(CutsceneXml(
        Entries({Movement("PlayerCharacter", 300, 0), Movement("PartnerCharacter", 300, 100)}),
        CharacterEntry("PlayerCharacter", 10, 20, "Right", "Up") + CharacterEntry("PartnerCharacter", 30, 40)));
    FieldCharacter* player = Player();
    ASSERT_NE(player, nullptr);
    // The partner belongs to the caller, and the cutscene merely borrows it. The reader is a
    // temporary that lasts until the end of this statement, long enough for the constructor. The
    // positions 500 and 600 are different from the entry's, so a missing placement would show.
    auto wren = std::make_unique<FieldCharacter>(*FieldXml::ReaderOf(CharacterXml("Wren", 500, 500)));
    auto ash = std::make_unique<FieldCharacter>(*FieldXml::ReaderOf(CharacterXml("Ash", 600, 600)));

    // Binds both reserved ids and places them. The player comes from the case's manager and the
    // partner from the argument.
    cutscene->Begin(wren.get());
    // The entry now leads to the very object that the manager holds, not to a copy, so what the
    // cutscene does to the player stays after it ends.
    EXPECT_EQ(cutscene->GetCharacter("PlayerCharacter"), player);
    EXPECT_EQ(cutscene->GetBoundPlayerCharacter(), player);
    EXPECT_EQ(cutscene->GetCharacter("PartnerCharacter"), wren.get());
    EXPECT_EQ(cutscene->GetBoundPartnerCharacter(), wren.get());
    EXPECT_EQ(player->position, Vector2(10, 20));
    EXPECT_EQ(player->direction, CharacterDirection::Right);
    EXPECT_EQ(player->spriteDirection, FieldCharacterDirection::Up);
    EXPECT_EQ(player->GetState(), FieldCharacterState::Standing);
    EXPECT_EQ(wren->position, Vector2(30, 40));

    // Asserted, because the checks on the targets make no sense if the cutscene stopped at the
    // limit.
    ASSERT_TRUE(FramesUntilFinished(*cutscene, 100).has_value());
    EXPECT_EQ(player->position, Vector2(300, 0));
    EXPECT_EQ(wren->position, Vector2(300, 100));

    // A reset puts the player back and lets go of the partner, whom the location may delete before the next run.
    cutscene->Reset();
    EXPECT_EQ(player->position, Vector2(10, 20));
    // The partner stays where the walk left it: the reset drops the pointer without placing the
    // character. The player is treated differently because it remains bound.
    EXPECT_EQ(wren->position, Vector2(300, 100));
    EXPECT_EQ(cutscene->GetCharacter("PartnerCharacter"), nullptr);
    EXPECT_EQ(cutscene->GetBoundPartnerCharacter(), nullptr);
    EXPECT_EQ(cutscene->GetBoundPlayerCharacter(), player);

    // Again with the same partner: both are put back.
    cutscene->Begin(wren.get());
    EXPECT_EQ(cutscene->GetCharacter("PartnerCharacter"), wren.get());
    EXPECT_EQ(player->position, Vector2(10, 20));
    EXPECT_EQ(wren->position, Vector2(30, 40));

    // Another partner takes the initial placement over; the earlier one is left alone.
    wren->position = Vector2(1, 1);
    // Begun without a reset in between, so Begin itself has to replace the binding.
    cutscene->Begin(ash.get());
    EXPECT_EQ(cutscene->GetCharacter("PartnerCharacter"), ash.get());
    EXPECT_EQ(ash->position, Vector2(30, 40));
    EXPECT_EQ(wren->position, Vector2(1, 1));
    EXPECT_EQ(wren->GetId(), "Wren");
}

TEST_F(FieldCutsceneTest, MissingPartnerLeavesItsEntryEmptyAndItsPhasesDoNothing)
{
    CreateAnimations("Clerk");
    const auto cutscene =
        ReadCutscene(CutsceneXml(Entries({Movement("PartnerCharacter", 300, 100),
                                          Orient("PartnerCharacter", "Right", "Up"),
                                          CenterCameraOn("PartnerCharacter")}),
                                 CharacterEntry("PartnerCharacter", 30, 40) + CharacterEntry("Clerk", 0, 0)));
    // Passing null means there is no partner at present. The entry stays in the dictionary, but
    // looking it up gives nobody.
    cutscene->Begin(nullptr);
    EXPECT_TRUE(cutscene->HasCharacterEntry("PartnerCharacter"));
    EXPECT_EQ(cutscene->GetCharacter("PartnerCharacter"), nullptr);
    std::list<ZOrderableObject*> noObjects;
    // Phases without their character still take their turn. The walk finishes in frame 1 and the
    // turn in frame 2, the pan takes its 500 ms in frames 3 to 7, and frame 8 ends the cutscene.
    EXPECT_EQ(FramesUntilFinished(*cutscene, 100), 8);
    // Drawing and resetting go through the characters too and have to skip the empty entry.
    cutscene->Draw(Vector2(0, 0), noObjects);
    cutscene->Reset();
    // The camera stayed where it was, with no one to centre on.
    EXPECT_EQ(cutscene->GetCameraCentre(), Vector2(480, 270));
}

TEST_F(FieldCutsceneTest, ResetPutsTheCharactersBackAndForgetsTheRunOnly)
{
    CreateAnimations("Clerk");
    const auto cutscene = ReadCutscene(
        CutsceneXml(Entries({Movement("Clerk", 300, 200), Orient("Clerk", "Right", "Up")}),
                    CharacterEntry("Clerk", 100, 200, "Left", "DiagonalDown")));
    FieldCharacter* clerk = cutscene->GetCharacter("Clerk");
    cutscene->Begin(nullptr);
    // The walk and the turn change the position and both directions, so each of the three has
    // something to be put back from.
    ASSERT_TRUE(FramesUntilFinished(*cutscene, 50).has_value());
    EXPECT_EQ(clerk->position, Vector2(300, 200));
    EXPECT_EQ(clerk->direction, CharacterDirection::Right);

    cutscene->Reset();
    EXPECT_EQ(clerk->position, Vector2(100, 200));
    EXPECT_EQ(clerk->direction, CharacterDirection::Left);
    EXPECT_EQ(clerk->spriteDirection, FieldCharacterDirection::DiagonalDown);
    // The reset clears what belongs to the run, the started flag and the current phase. That the
    // cutscene has finished and completed is kept, so it can still be asked after the characters
    // have been put back.
    EXPECT_FALSE(cutscene->GetIsStarted());
    EXPECT_EQ(cutscene->GetCurrentPhase(), nullptr);
    EXPECT_TRUE(cutscene->GetIsFinished());
    EXPECT_TRUE(cutscene->GetHasCompleted());

    // The next run starts from the first phase again.
    cutscene->Begin(nullptr);
    // Begin is what clears the finished flag. Without that a repeated cutscene would count as over
    // before its first frame.
    EXPECT_FALSE(cutscene->GetIsFinished());
    EXPECT_EQ(cutscene->GetCurrentPhase(), cutscene->GetPhases()[0].get());
    Frame(*cutscene, 50);
    // 50 ms of walking are 15 pixels from the restored X of 100, so the second run measures its
    // way from the start again.
    EXPECT_NEAR(clerk->position.x, 115, 1e-9);
}

TEST_F(FieldCutsceneTest, StepSoundsGrowQuieterAwayFromTheCameraAndFallSilentPastTheScreenWidth)
{
    std::vector<double> volumes;
    AnimationManager* animations = Case::GetInstance()->GetAnimationManager();
    // A character at the given X and the volume at which its sound should be heard.
    struct SoundCase
    {
        const char* id;
        double x;
        double expectedVolume;
    };
    // The camera centre is (480, 270); a character's centre is 10 right of and 20 below its position.
    const SoundCase cases[] = {
        {"Near", 470, 1.0}, {"Half", 470 + 480, 0.5}, {"Edge", 470 + 960, 0.0}, {"Far", 470 + 1500, 0.0}};
    std::string characters;
    for (const SoundCase& c : cases)
    {
        Animation* standing = animations->CreateAnimation(std::string(c.id) + "StandSide");
        // The frame lasts a whole second, so the two short steps below stay within it.
        standing->AddFrame(1000, "");
        standing->GetFrames()[0]->SetSound(std::make_unique<RecordingSound>(&volumes));
        characters += CharacterEntry(c.id, c.x, 250);
    }
    const auto cutscene = ReadCutscene(CutsceneXml(Entries({Pause(5000)}), characters));
    cutscene->Begin(nullptr);
    Frame(*cutscene, 16);
    // By id: Edge, Far, Half, Near.
    const std::vector<double> expected = {0.0, 0.0, 0.5, 1.0};
    ASSERT_EQ(volumes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); i++)
    {
        EXPECT_NEAR(volumes[i], expected[i], 1e-9) << i;
    }
    // A frame's sound plays once.
    Frame(*cutscene, 16);
    EXPECT_EQ(volumes.size(), expected.size());
}

TEST_F(FieldCutsceneTest, CharactersKeepAnimatingAfterTheCutsceneHasFinished)
{
    AnimationManager* animations = Case::GetInstance()->GetAnimationManager();
    Animation* standing = animations->CreateAnimation("ClerkStandSide");
    standing->AddFrame(100, "");
    standing->AddFrame(100, "");
    const auto cutscene = ReadCutscene(CutsceneXml("", CharacterEntry("Clerk", 0, 0)));
    cutscene->Begin(nullptr);
    // The cutscene has no phases and is over at once. The characters still have to move on their
    // frames, since the scene can remain on the screen after the end.
    ASSERT_TRUE(cutscene->GetIsFinished());
    Frame(*cutscene, 150);
    // 150 ms are past the first frame's 100 ms and inside the second.
    EXPECT_EQ(standing->GetFrameIndex(), 1);
}

TEST_F(FieldCutsceneTest, EndCaseWritesTheSeenListEndsTheCaseAndRecordsCompletionOnlyWhenItCompletes)
{
    // The files of this test go to this folder, whose path the checks below use, so the object has
    // to live through both passes.
    const casefakes::PerUserFolder folder;

    for (const bool completes : {false, true})
    {
        SCOPED_TRACE(completes);
        // Ending the case leaves its mark on the Case object, so each pass needs a new one. The
        // pair is called in this order because GoogleTest has already run SetUp for the first pass
        // and will run TearDown after the last.
        TearDown();
        SetUp();
        gCompletedCaseUuids.clear();
        // This global list is what gets written. It is filled here, then emptied and loaded below,
        // so that the comparison sees the file and not the memory.
        gDialogsSeenList = {"Greeting"};
        Case::GetInstance()->SetCaseUuid("CASE-UUID");
        const auto cutscene = ReadCutscene(CutsceneXml(Entries({EndCase(completes)}), ""));
        cutscene->Begin(nullptr);
        // The phase does its work as it begins, so the case is over before any frame has passed.
        EXPECT_TRUE(Case::GetInstance()->GetIsFinished());
        Frame(*cutscene, 16);
        EXPECT_TRUE(cutscene->GetCurrentPhase()->GetIsFinished());

        gDialogsSeenList.clear();
        FileFunctions::LoadDialogSeenList("CASE-UUID");
        EXPECT_EQ(gDialogsSeenList, std::vector<std::string>{"Greeting"});
        // Just an ending that completes the case writes the list of completed cases. The seen
        // dialogues are written in both passes.
        EXPECT_EQ(std::filesystem::exists(folder.Path() / "CompletedCases.xml"), completes);
        gCompletedCaseUuids.clear();
        FileFunctions::LoadCompletedCases();
        EXPECT_EQ(FileFunctions::IsCaseCompleted("CASE-UUID"), completes);
        // Otherwise a file left by one pass could be found by another, should the order of the two
        // passes ever change.
        std::filesystem::remove(folder.Path() / "CompletedCases.xml");
    }
}

// Opens the audio player around each test, for the phases whose effect can be seen only in what is
// playing.
class FieldCutsceneAudioTest : public FieldCutsceneTest
{
protected:
    void SetUp() override
    {
        // Audio is enabled and opened before the base fixture sets up, and TearDown closes it
        // after the base has been torn down, so the case lives entirely within the time in which
        // audio is available.
        AudioPlayer::SetEnabled(true);
        AudioPlayer::Init();
        ASSERT_TRUE(AudioPlayer::IsEnabled());
        FieldCutsceneTest::SetUp();
        // Music comes in two parts, an introduction and a loop, under one id. The id is the one
        // the phase names in its XML.
        ASSERT_TRUE(AudioPlayer::AddMusic("Theme", SDL_RWFromFile(mediafixtures::Path("intro.ogg").c_str(), "rb"),
                                          SDL_RWFromFile(mediafixtures::Path("loop.ogg").c_str(), "rb")));
        ASSERT_TRUE(AudioPlayer::LoadSound("Rain", SDL_RWFromFile(mediafixtures::Path("long.ogg").c_str(), "rb")));
    }

    void TearDown() override
    {
        FieldCutsceneTest::TearDown();
        AudioPlayer::Quit();
        AudioPlayer::SetEnabled(false);
    }
};

TEST_F(FieldCutsceneAudioTest, MusicAndAmbiancePhasesGoThroughTheCasesAudio)
{
    const auto cutscene = ReadCutscene(CutsceneXml(
        Entries({"<FieldCutscenePlayBgm><BgmId>Theme</BgmId></FieldCutscenePlayBgm>",
                 "<FieldCutscenePlayAmbiance><AmbianceSfxId>Rain</AmbianceSfxId></FieldCutscenePlayAmbiance>",
                 "<FieldCutsceneStopBgm><IsInstant>true</IsInstant></FieldCutsceneStopBgm>",
                 "<FieldCutsceneStopAmbiance><IsInstant>true</IsInstant></FieldCutsceneStopAmbiance>"}),
        ""));
    cutscene->Begin(nullptr);
    // These phases act and finish as they begin, so the music plays after Begin, and each frame
    // below carries out exactly one more phase.
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "Theme");
    EXPECT_TRUE(cutscene->GetCurrentPhase()->GetIsFinished());
    Frame(*cutscene, 16);
    EXPECT_EQ(AudioPlayer::GetPlayingAmbiance(), "Rain");
    Frame(*cutscene, 16);
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "");
    // Stopping the music leaves the ambiance alone: the two are separate channels with phases of
    // their own.
    EXPECT_EQ(AudioPlayer::GetPlayingAmbiance(), "Rain");
    Frame(*cutscene, 16);
    EXPECT_EQ(AudioPlayer::GetPlayingAmbiance(), "");
    Frame(*cutscene, 16);
    EXPECT_TRUE(cutscene->GetIsFinished());
}

TEST_F(FieldCutsceneTest, ConversationRunsItsEncounterWhileTheCharactersStandStill)
{
    CaseEncounter::SetReader(&ScriptedEncounter::Read);
    std::vector<double> volumes;
    Animation* standing = Case::GetInstance()->GetAnimationManager()->CreateAnimation("ClerkStandSide");
    standing->AddFrame(20, "");
    standing->AddFrame(20, "");
    // A sound on the first frame and a short 20 ms length make it visible whether the characters
    // are being updated at all.
    standing->GetFrames()[0]->SetSound(std::make_unique<RecordingSound>(&volumes));
    const auto cutscene =
        ReadCutscene(CutsceneXml(Entries({ConversationPhase(3), Pause(1000)}), CharacterEntry("Clerk", 470, 250)));
    ScriptedEncounter* encounter = EncounterOf(*cutscene, 0);
    ASSERT_NE(encounter, nullptr);
    std::list<ZOrderableObject*> noObjects;

    // Begun with the cutscene, and given its Update (0) then.
    cutscene->Begin(nullptr);
    // The update made at the beginning uses 0 ms, so no time passes for the encounter, but it is
    // in a valid state when it is first drawn. It is also the first of the three updates.
    EXPECT_EQ(encounter->beginCount, 1);
    EXPECT_EQ(encounter->updateCount, 1);
    Frame(*cutscene, 16);
    Frame(*cutscene, 16);
    // One update at the beginning and one in each of the two frames.
    EXPECT_EQ(encounter->updateCount, 3);
    EXPECT_TRUE(cutscene->GetCurrentPhase()->GetIsFinished());
    cutscene->Draw(Vector2(0, 0), noObjects);
    EXPECT_EQ(encounter->drawCount, 1);
    // 32 ms have gone by, enough to reach the second frame, yet neither the frame nor the sound
    // has moved, since the characters are held while the conversation is current.
    EXPECT_EQ(standing->GetFrameIndex(), 0);
    EXPECT_TRUE(volumes.empty());

    // The frame after the encounter has ended still belongs to it; then the pause lets them move again: the
    // frame's sound plays, the animation goes on.
    Frame(*cutscene, 16);
    cutscene->Draw(Vector2(0, 0), noObjects);
    // The phase has changed to the pause at the end of this frame, so the encounter is no longer
    // drawn and the count stays at 1.
    EXPECT_EQ(encounter->drawCount, 1);
    EXPECT_TRUE(volumes.empty());
    Frame(*cutscene, 16);
    EXPECT_EQ(volumes.size(), 1u);
    // 16 ms of the frame's 20 are used. The next step makes it 32 and goes on to the second frame.
    EXPECT_EQ(standing->GetFrameIndex(), 0);
    Frame(*cutscene, 16);
    EXPECT_EQ(standing->GetFrameIndex(), 1);
}

// A series of conversations by the requests they hand back, with the area that should be left over
// at the end.
struct RequestCase
{
    const char* what;
    std::vector<std::string> requests;
    std::string expectedAreaId;
};

TEST_F(FieldCutsceneTest, ConversationHandsBackOnlyAMoveToALocation)
{
    CaseEncounter::SetReader(&ScriptedEncounter::Read);
    // Just moves are kept. A later phase without a move does not erase an earlier one, and of two
    // moves the later counts.
    const RequestCase cases[] = {
        {"a move", {"<AreaId>Docks</AreaId>"}, "Docks"},
        {"a zoomed view", {"<ZoomedViewId>Drawer</ZoomedViewId>"}, ""},
        {"nothing", {""}, ""},
        {"a move, then nothing", {"<AreaId>Docks</AreaId>", ""}, "Docks"},
        {"a move, then a view", {"<AreaId>Docks</AreaId>", "<ZoomedViewId>Drawer</ZoomedViewId>"}, "Docks"},
        {"two moves", {"<AreaId>Docks</AreaId>", "<AreaId>Mill</AreaId>"}, "Mill"},
    };
    for (const RequestCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string phases;
        for (const std::string& request : c.requests)
        {
            phases += FieldXml::Entry(ConversationPhase(2, request));
        }
        const auto cutscene = ReadCutscene(CutsceneXml(phases, ""));
        // Two runs of the same object, because the request of the first has to be cleared by the
        // second Begin. Otherwise a repeated cutscene would start with a move that is still
        // waiting.
        for (int run = 0; run < 2; run++)
        {
            // In the first pass this resets a cutscene that has never begun, which has to be
            // harmless.
            cutscene->Reset();
            cutscene->Begin(nullptr);
            // Every run begins without a request.
            EXPECT_EQ(cutscene->GetLocationChangeRequest().type, LocationChangeRequest::None);
            ASSERT_TRUE(FramesUntilFinished(*cutscene, 16, 20).has_value());
            const LocationChangeRequest& request = cutscene->GetLocationChangeRequest();
            EXPECT_EQ(request.newAreaId, c.expectedAreaId);
            if (!c.expectedAreaId.empty())
            {
                EXPECT_EQ(request.type, LocationChangeRequest::MoveToLocation);
                EXPECT_EQ(request.newLocationId, c.expectedAreaId + "Hall");
                EXPECT_EQ(request.transitionId, c.expectedAreaId + "Door");
            }
            else
            {
                EXPECT_EQ(request.type, LocationChangeRequest::None);
            }
        }
    }
}

TEST_F(FieldCutsceneTest, ConversationRunsTheConversationSubsystemsEncounterAndTakesItsMove)
{
    // Registers the real reader of encounters, so that this test runs the two subsystems together
    // instead of the scripted encounter.
    RegisterConversationContent();
    const std::string moveAndExit =
        "<Entry><MoveToLocationAction><NewAreaId>Docks</NewAreaId><NewLocationId>Pier</NewLocationId><TransitionId>"
        "Gate</TransitionId></MoveToLocationAction></Entry><Entry><ExitEncounterAction /></Entry>";
    const std::string phase =
        "<FieldCutsceneConversation><MillisecondDelayBeforeBegin>0</MillisecondDelayBeforeBegin><Encounter>"
        "<OneShotConversation><Conversation><IsEnabled>true</IsEnabled><HasBeenCompleted>false</HasBeenCompleted>"
        "<ActionList>" + moveAndExit + "</ActionList></Conversation></OneShotConversation><ConversationList />"
        "<InterrogationList /><ConfrontationList /><PresentEvidenceConversationDictionary /></Encounter>"
        "</FieldCutsceneConversation>";
    const auto cutscene = ReadCutscene(CutsceneXml(FieldXml::Entry(phase), ""));
    const auto* conversation =
        dynamic_cast<const Cutscene::FieldCutsceneConversation*>(cutscene->GetPhases()[0].get());
    ASSERT_NE(conversation, nullptr);
    // Makes sure that the phase holds an encounter of the conversation subsystem before its
    // effects are examined.
    Encounter* encounter = Encounter::From(conversation->GetEncounter());
    ASSERT_NE(encounter, nullptr);

    cutscene->Begin(nullptr);
    // The encounter signs up as a listener while it runs. The count is taken here so that the
    // empty list at the end means that it signed off, and not that it never signed up.
    EXPECT_EQ(EventProviders::ButtonArrayEventListeners.GetListeners().size(), 1u);
    // The box slides up, the conversation runs, the portraits and the box slide out: about 750 ms.
    const std::optional<int> frames = FramesUntilFinished(*cutscene, 16, 100);
    ASSERT_TRUE(frames.has_value());
    // A lower bound, so that an encounter which skipped its slides and ended at once would be
    // noticed. The limit of 100 frames bounds it from above.
    EXPECT_GT(*frames * 16, 700);
    const LocationChangeRequest& request = cutscene->GetLocationChangeRequest();
    EXPECT_EQ(request.type, LocationChangeRequest::MoveToLocation);
    // The area's id is put in front of the location's and of the transition's: "Docks" and "Pier"
    // become "DocksPier".
    EXPECT_EQ(request.newLocationId, "DocksPier");
    EXPECT_EQ(request.transitionId, "DocksGate");
    // The phase reset the encounter once it had read the move.
    EXPECT_TRUE(EventProviders::ButtonArrayEventListeners.GetListeners().empty());
    EXPECT_TRUE(EventProviders::EvidenceSelectorEventListeners.GetListeners().empty());
}

TEST_F(FieldCutsceneTest, EncounterThatACutsceneCannotRunIsRefused)
{
    // The case data's stand-in encounter offers nothing to run.
    EXPECT_EQ(casefakes::ErrorOf([] { ReadCutscene(CutsceneXml(Entries({ConversationPhase(1)}), "")); }),
              "The encounter of a field cutscene's conversation cannot be run by the cutscene.");
    // A missing reader has a message of its own, since the cause then lies in the setup and not in
    // the content.
    CaseEncounter::SetReader(nullptr);
    EXPECT_EQ(casefakes::ErrorOf([] { ReadCutscene(CutsceneXml(Entries({ConversationPhase(1)}), "")); }),
              "No reader of encounters is registered.");
}

TEST_F(FieldCutsceneTest, SampleCaseArrivalPlaysToItsEndWhereTheInspectorCallsWrenToBeHisPartner)
{
    // The case's conversation uses the real encounter, so its reader has to be registered before
    // the cutscenes are read below.
    RegisterConversationContent();
    XmlReader reader((testsupport::SourceDir() / "content/SampleCase/case.xml").string());
    reader.StartElement("Case");
    Case* sample = Case::GetInstance();
    sample->GetAnimationManager()->LoadFromXml(reader);
    sample->GetFieldCharacterManager()->LoadFromXml(reader);
    sample->GetFieldCutsceneManager()->LoadFromXml(reader);
    sample->GetPartnerManager()->LoadFromXml(reader);
    sample->GetSpriteManager()->LoadFromXml(reader);
    reader.EndElement();

    // Both the id and the class have to fit. The cutscene belongs to the manager, so this pointer
    // is not deleted here.
    auto* arrival = dynamic_cast<FieldCutscene*>(sample->GetFieldCutsceneManager()->GetCutsceneFromId("SampleArrival"));
    ASSERT_NE(arrival, nullptr);
    EXPECT_TRUE(arrival->GetIsEnabled());
    EXPECT_TRUE(arrival->GetPreventInitialBgm());
    std::vector<std::string> kinds;
    for (const auto& phase : arrival->GetPhases())
    {
        kinds.push_back(KindOf(*phase));
    }
    // Fixes the outline of the shipped scene. When the content is changed on purpose, this list
    // has to follow, and the positions expected further down as well.
    const std::vector<std::string> expectedKinds = {"PlayBgm",       "Movement",      "Orient",
                                                    "Pause",         "SetBackground", "SetBackground",
                                                    "SetBackground", "CenterCamera",  "Conversation",
                                                    "StopBgm"};
    EXPECT_EQ(kinds, expectedKinds);

    // The character found by id is owned here and has to live as long as the cutscene plays with
    // it.
    const auto partnerCopy = sample->GetFieldCharacterManager()->GetCharacterFromId("Wren");
    auto* partner = dynamic_cast<FieldCharacter*>(partnerCopy.get());
    ASSERT_NE(partner, nullptr);
    FieldCharacter* player = Player();
    ASSERT_NE(player, nullptr);
    arrival->Begin(partner);
    EXPECT_EQ(player->position, Vector2(300, 250));
    EXPECT_EQ(partner->position, Vector2(180, 250));

    // The conversation waits on its line for clicks: the first reveals it whole, the next goes on.
    testsupport::ScriptedMouse mouse;
    bool sawNight = false;
    bool sawMorning = false;
    int quietFrames = 0;
    // The limit of 1000 frames is 16 seconds of play. It keeps the test from running on for ever
    // if the conversation stays on a line, and the assertion after the loop reports it.
    for (int frame = 0; frame < 1000 && !arrival->GetIsFinished(); frame++)
    {
        mouse.Advance(16);
        const bool talking =
            arrival->GetCurrentPhase() != nullptr && KindOf(*arrival->GetCurrentPhase()) == "Conversation";
        // quietFrames counts the frames spent talking, as the second operand is evaluated only
        // then. The first click comes at 240 and others follow every 40 frames, or 640 ms.
        if (talking && ++quietFrames > 200 && quietFrames % 40 == 0)
        {
            // Keeps two clicks in a row from being taken together as a double click.
            mouse.WaitOutDoubleClick();
            mouse.Click(Vector2(480, 480));
        }
        // Some 3.2 seconds into the conversation and before the first click, the partner has not
        // been called yet. This shows that the line does not go on by itself.
        if (talking && quietFrames == 200)
        {
            EXPECT_EQ(sample->GetPartnerManager()->GetCurrentPartnerId(), "") << "the line waits for a click";
        }
        Frame(*arrival, 16);
        mouse.EndFrame();
        // The backgrounds are visible for part of the scene, so they are collected while it plays.
        // After the end there is none left to check.
        sawNight = sawNight || arrival->GetBackground() == sample->GetSpriteManager()->GetSpriteFromId("ArrivalNight");
        sawMorning =
            sawMorning || arrival->GetBackground() == sample->GetSpriteManager()->GetSpriteFromId("ArrivalMorning");
    }
    ASSERT_TRUE(arrival->GetIsFinished());
    EXPECT_TRUE(arrival->GetHasCompleted());
    EXPECT_TRUE(sawNight);
    EXPECT_TRUE(sawMorning);
    // Confirms that the check at 200 frames was really reached. A conversation that ended sooner
    // would have passed over it silently.
    EXPECT_GT(quietFrames, 200);
    EXPECT_EQ(arrival->GetBackground(), nullptr);
    EXPECT_EQ(player->position, Vector2(560, 250));
    EXPECT_EQ(player->GetState(), FieldCharacterState::Standing);
    EXPECT_EQ(partner->direction, CharacterDirection::Right);
    // The two agree because the camera was centred on the player after his walk, and he has not
    // moved since.
    EXPECT_EQ(arrival->GetCameraCentre(), player->GetCenterPoint());
    EXPECT_EQ(sample->GetPartnerManager()->GetCurrentPartnerId(), "Wren");
}

TEST_F(FieldCutsceneTest, LocationObjectsAreDrawnInDepthOrderKeepingTheirOrderOnEqualDepths)
{
    std::vector<std::string> log;
    NotedObject lampA("LampA", 5, &log);
    NotedObject crate("Crate", 3, &log);
    NotedObject lampB("LampB", 5, &log);
    NotedObject sign("Sign", -1, &log);
    // Given in an order that differs from the order of depth, with two lamps on the same depth of
    // 5 to show what happens on a tie.
    std::list<ZOrderableObject*> objects = {&lampA, &crate, &lampB, &sign};
    const auto cutscene = ReadCutscene(CutsceneXml(Entries({Pause(1000)}), ""));
    cutscene->Begin(nullptr);
    cutscene->Draw(Vector2(7, 9), objects);
    // Lowest depth first, so that nearer objects cover those behind. The lamps keep the order of
    // the list, which takes a stable sort: an unstable one could swap them from frame to frame and
    // make them flicker.
    EXPECT_EQ(log, (std::vector<std::string>{"Sign@7,9", "Crate@7,9", "LampA@7,9", "LampB@7,9"}));
    // The location's own list is left as it was.
    EXPECT_EQ(objects.front(), &lampA);

    // Behind an opaque background nothing of the scene is drawn.
    log.clear();
    SpriteManager* sprites = Case::GetInstance()->GetSpriteManager();
    sprites->AddSprite("Curtain", "CurtainSheet", Rectangle(0, 0, 960, 540));
    cutscene->SetBackground(sprites->GetSpriteFromId("Curtain"), 1.0);
    cutscene->Draw(Vector2(7, 9), objects);
    EXPECT_TRUE(log.empty());
}

TEST_F(FieldCutsceneTest, LaterDictionaryEntryOfAnIdReplacesTheEarlier)
{
    const auto cutscene =
        ReadCutscene(CutsceneXml(Entries({Movement("Clerk", 0, 0)}),
                                 CharacterEntry("Clerk", 10, 10) + CharacterEntry("Clerk", 20, 20, "Right", "Up")));
    // The pointer is used again after the reset, which puts the same character back in place and
    // does not build a new one.
    const FieldCharacter* clerk = cutscene->GetCharacter("Clerk");
    ASSERT_NE(clerk, nullptr);
    EXPECT_EQ(clerk->position, Vector2(20, 20));
    cutscene->Reset();
    // The initial placement comes from the later entry too. If the earlier one had left its
    // placement behind, the reset would move the clerk to (10, 10).
    EXPECT_EQ(clerk->position, Vector2(20, 20));
    EXPECT_EQ(clerk->spriteDirection, FieldCharacterDirection::Up);
}
