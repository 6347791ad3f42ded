// The partner manager: reading partners, their conversations behind conditions, the current partner with its
// snapshot and save-game element.
#include "case/PartnerManager.h"

#include "case/FlagManager.h"
#include "foundation/Animation.h"
#include "foundation/AudioPlayer.h"
#include "foundation/QuillmereException.h"
#include "shell/MouseHelper.h"

#include "CaseSpriteFixtures.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

namespace
{

using casefakes::FakeConversation;
using casefakes::FakeEncounter;
using casefakes::ReaderOn;
using casefakes::SaveText;
using PartnerManagerTest = casefakes::CaseDataTest;

// Builds a condition that holds once the flag is set in the flag manager of the Case instance. A
// flag nobody has set counts as unset, so the condition starts out false.
std::string FlagCondition(const std::string& flagId)
{
    return "<Condition><Condition><Criterion><FlagSetCondition><FlagId>" + flagId +
           "</FlagId></FlagSetCondition></Criterion></Condition></Condition>";
}

std::string PartnerConversation(const std::string& flagId, const std::string& name)
{
    return "<Entry>" + FlagCondition(flagId) + "<Conversation><Interrogation><Name>" + name +
           "</Name></Interrogation></Conversation></Entry>";
}

// The order of the three conversations matters to the tests: Late stands before the two Early
// ones, so it wins once both flags are set. Their number matters too, as the test of repeated ids
// counts live conversations.
const std::string wren =
    "<Entry><Id>Wren</Id><Partner><Id>Wren</Id><Name>Wren Ashby</Name><IconSpriteId>WrenIcon</IconSpriteId>"
    "<ProfileImageSpriteId>WrenProfile</ProfileImageSpriteId>"
    "<PassiveAbilityDescription>Notices things.</PassiveAbilityDescription>"
    "<ActiveAbilityDescription>Reads ink.</ActiveAbilityDescription><FieldAbilityName>Look closer</FieldAbilityName>"
    "<ConversationAbilityName>Press</ConversationAbilityName>"
    "<ClickPointOffset><Vector2><X>12</X><Y>30</Y></Vector2></ClickPointOffset>"
    "<TurnOnSoundId>WrenOn</TurnOnSoundId><TurnOffSoundId>WrenOff</TurnOffSoundId>"
    "<FieldCursorDefinitions><Entry><State>Low</State><FieldCursorDefinition><AnimationId>WrenLow</AnimationId>"
    "</FieldCursorDefinition></Entry></FieldCursorDefinitions>"
    "<PartnerConversations>" +
    PartnerConversation("Late", "LateTalk") + PartnerConversation("Early", "EarlyTalk") +
    PartnerConversation("Early", "AlsoEarlyTalk") + "</PartnerConversations></Partner></Entry>";

// Without a click point the cursor's sounds and definitions are not read, whatever the file holds.
const std::string ollie =
    "<Entry><Id>Ollie</Id><Partner><Id>Ollie</Id><Name>Ollie</Name><TurnOnSoundId>OllieOn</TurnOnSoundId>"
    "<FieldCursorDefinitions><Broken /></FieldCursorDefinitions><PartnerConversations /></Partner></Entry>";

// Wraps the entries in a whole case file and lets exceptions from the read pass through, which the
// test of broken partners relies on. Without a second argument it loads both Wren and Ollie.
void Load(PartnerManager& partners, const std::string& entries = wren + ollie)
{
    auto reader = ReaderOn("<Case><PartnerManager><PartnerByIdHashMap>" + entries +
                               "</PartnerByIdHashMap></PartnerManager></Case>",
                           "Case");
    partners.LoadFromXml(*reader);
}

std::string Saved(const PartnerManager& partners)
{
    return SaveText([&](XmlWriter& writer) { partners.SaveToSaveFile(writer); });
}

TEST_F(PartnerManagerTest, ReadsEveryTextOfAPartner)
{
    PartnerManager partners;
    Load(partners);
    const Partner* partner = partners.GetPartnerFromId("Wren");
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->GetName(), "Wren Ashby");
    EXPECT_EQ(partner->GetIconSpriteId(), "WrenIcon");
    EXPECT_EQ(partner->GetProfileImageSpriteId(), "WrenProfile");
    EXPECT_EQ(partner->GetPassiveAbilityDescription(), "Notices things.");
    EXPECT_EQ(partner->GetActiveAbilityDescription(), "Reads ink.");
    EXPECT_EQ(partner->GetFieldAbilityName(), "Look closer");
    EXPECT_EQ(partner->GetConversationAbilityName(), "Press");
    EXPECT_EQ(partner->GetTurnOnSoundId(), "WrenOn");
    EXPECT_EQ(partner->GetTurnOffSoundId(), "WrenOff");
    EXPECT_EQ(partner->GetClickPointOffset(), Vector2(12, 30));

    const Partner* withoutCursor = partners.GetPartnerFromId("Ollie");
    ASSERT_NE(withoutCursor, nullptr);
    // An element that the entry leaves out is read as an empty text, not as a failure. The turn-on
    // sound below is empty for another reason: Ollie's entry does hold OllieOn, but it has no
    // click point.
    EXPECT_EQ(withoutCursor->GetIconSpriteId(), "");
    EXPECT_EQ(withoutCursor->GetTurnOnSoundId(), "");
    EXPECT_EQ(withoutCursor->GetClickPointOffset(), Vector2(0, 0));
    EXPECT_EQ(partners.GetPartnerFromId("Nobody"), nullptr);
}

TEST_F(PartnerManagerTest, TheFirstConversationWhoseConditionHoldsIsOffered)
{
    PartnerManager partners;
    Load(partners);
    const Partner* partner = partners.GetPartnerFromId("Wren");
    EXPECT_EQ(partner->GetConversationEncounter(), nullptr);
    // The conditions ask the Case instance's flag manager, not anything owned by the local partner
    // manager, so the flag has to be set there. The choice is made at the time of the call, and no
    // reload is needed.
    Case::GetInstance()->GetFlagManager()->SetFlag("Early");
    auto* encounter = static_cast<FakeEncounter*>(partner->GetConversationEncounter());
    ASSERT_NE(encounter, nullptr);
    // Two entries wait for Early. EarlyTalk comes before AlsoEarlyTalk in the file, so it is the
    // one offered.
    EXPECT_EQ(encounter->ConversationName(), "EarlyTalk");
    Case::GetInstance()->GetFlagManager()->SetFlag("Late");
    EXPECT_EQ(static_cast<FakeEncounter*>(partner->GetConversationEncounter())->ConversationName(), "LateTalk");
}

TEST_F(PartnerManagerTest, CurrentPartnerIsSetOnlyByAKnownId)
{
    PartnerManager partners;
    Load(partners);
    EXPECT_EQ(partners.GetCurrentPartner(), nullptr);
    EXPECT_EQ(partners.GetCurrentPartnerId(), "");
    EXPECT_EQ(partners.GetCursorOffset(), Vector2(0, 0));
    partners.SetCurrentPartner("Wren");
    EXPECT_EQ(partners.GetCurrentPartnerId(), "Wren");
    // The offset is the click point negated: the point (12, 30) inside the picture moves the
    // picture by (-12, -30), which puts that point on the mouse position.
    EXPECT_EQ(partners.GetCursorOffset(), Vector2(-12, -30));
    // An unknown id does not keep the partner chosen before; it leaves no current partner at all.
    partners.SetCurrentPartner("Stranger");
    EXPECT_EQ(partners.GetCurrentPartner(), nullptr);
}

TEST_F(PartnerManagerTest, SnapshotChangeAndRestore)
{
    PartnerManager partners;
    Load(partners);
    partners.SetCurrentPartner("Wren");
    partners.SaveState();
    partners.SetCurrentPartner("Ollie");
    partners.RestoreState();
    EXPECT_EQ(partners.GetCurrentPartnerId(), "Wren");
}

TEST_F(PartnerManagerTest, SaveTextReadsBack)
{
    PartnerManager played;
    Load(played);
    // With no current partner the word None is written in place of an id. It needs no special case
    // when read back as long as no partner has that id, since an unknown id also ends in no
    // partner.
    EXPECT_NE(Saved(played).find("<PartnerManager><CurrentPartnerId>None</CurrentPartnerId></PartnerManager>"),
              std::string::npos);
    played.SetCurrentPartner("Ollie");
    const std::string text = Saved(played);
    EXPECT_NE(text.find("<PartnerManager><CurrentPartnerId>Ollie</CurrentPartnerId></PartnerManager>"),
              std::string::npos);

    PartnerManager loaded;
    Load(loaded);
    // Wren is made current first so that the load has something to replace; Ollie afterwards can
    // have come only from the saved text.
    loaded.SetCurrentPartner("Wren");
    auto reader = ReaderOn(text);
    loaded.LoadFromSaveFile(*reader);
    EXPECT_EQ(loaded.GetCurrentPartnerId(), "Ollie");

    // Ollie is still current when the loop starts, so None has to clear a partner. The manager by
    // itself accepts an unknown id here, whereas loading a complete save through the Case refuses
    // one.
    for (const char* id : {"None", "Stranger"})
    {
        SCOPED_TRACE(id);
        auto unknown = ReaderOn(std::string("<Root><PartnerManager><CurrentPartnerId>") + id +
                                "</CurrentPartnerId></PartnerManager></Root>");
        loaded.LoadFromSaveFile(*unknown);
        EXPECT_EQ(loaded.GetCurrentPartner(), nullptr);
    }
}

TEST_F(PartnerManagerTest, RepeatedIdKeepsTheLaterPartnerAndReleasesTheEarlier)
{
    {
        PartnerManager partners;
        Load(partners, wren + wren);
        // Wren's entry carries three conversations. Reading it twice creates six, and a count of
        // three shows that the earlier partner was released during the load, not later with the
        // manager.
        EXPECT_EQ(FakeConversation::liveCount.load(), 3);
    }
    // The manager went out of scope with the block above, so anything still counted here would be
    // a conversation that outlived its partner.
    EXPECT_EQ(FakeConversation::liveCount.load(), 0);
}

TEST_F(PartnerManagerTest, BrokenPartnersFailTheLoad)
{
    // In order, the entries lack the name, the list of conversations, the sounds and cursor
    // definitions that go with a click point, and the conversation that belongs to a condition.
    const std::string brokenEntries[] = {
        "<Entry><Id>A</Id><Partner><Id>A</Id><PartnerConversations /></Partner></Entry>",
        "<Entry><Id>A</Id><Partner><Id>A</Id><Name>A</Name></Partner></Entry>",
        "<Entry><Id>A</Id><Partner><Id>A</Id><Name>A</Name><ClickPointOffset><Vector2><X>1</X><Y>2</Y></Vector2>"
        "</ClickPointOffset><PartnerConversations /></Partner></Entry>",
        "<Entry><Id>A</Id><Partner><Id>A</Id><Name>A</Name><PartnerConversations><Entry>" + FlagCondition("f") +
            "</Entry></PartnerConversations></Partner></Entry>",
    };
    for (const std::string& entry : brokenEntries)
    {
        SCOPED_TRACE(entry);
        PartnerManager partners;
        EXPECT_THROW(Load(partners, entry), QuillmereException);
    }
}


TEST_F(PartnerManagerTest, PicturesResolveInTheCasesSpriteManagerOnFirstUse)
{
    PartnerManager partners;
    Load(partners);
    Partner* partner = partners.GetPartnerFromId("Wren");
    // The sprite does not exist yet, and this null must not be remembered: once the sprites are
    // added below, the same partner has to find them.
    EXPECT_EQ(partner->GetIconSprite(), nullptr);
    SpriteManager* sprites = Case::GetInstance()->GetSpriteManager();
    sprites->AddSprite("WrenIcon", "Partners", Rectangle(0, 0, 32, 32));
    sprites->AddSprite("WrenProfile", "Partners", Rectangle(32, 0, 64, 64));
    EXPECT_EQ(partner->GetIconSprite(), sprites->GetSpriteFromId("WrenIcon"));
    EXPECT_EQ(partner->GetProfileImageSprite(), sprites->GetSpriteFromId("WrenProfile"));
    EXPECT_EQ(partners.GetPartnerFromId("Ollie")->GetIconSprite(), nullptr);
}

// Wren's field cursor over the sprite fixture's sheets: "Low" shows the red street lamp with the looping "LowHum",
// "High" the street door with "HighHum", "Mid" names no animation; the overlay shows the green portrait for 50 ms
// and then holds. Sounds are played on the dummy audio driver; a one-shot sound is only heard when it is loaded.
class PartnerCursorTest : public casefakes::CaseSpritesTest
{
protected:
    // The fixture's own set-up comes first, then the audio layer, since sounds can be loaded only
    // when it is open. The animations name sprites by id, and the images are loaded last so that
    // drawing has pixels to show.
    void SetUp() override
    {
        CaseSpritesTest::SetUp();
        AudioPlayer::SetEnabled(true);
        AudioPlayer::Init();
        ASSERT_TRUE(AudioPlayer::IsEnabled());
        AudioPlayer::SetSoundVolume(1.0);
        // Just the two looping sounds are loaded here. WrenOn, WrenOff and OverlayChime stay
        // unloaded, so a test decides for itself which one-shot sound can be heard.
        for (const char* loop : {"LowHum", "HighHum"})
        {
            ASSERT_TRUE(AudioPlayer::LoadSound(loop, SDL_RWFromFile(mediafixtures::Path("long.ogg").c_str(), "rb")));
        }
        AnimationManager* animations = Case::GetInstance()->GetAnimationManager();
        Animation* low = animations->CreateAnimation("WrenLow");
        // Two frames of 100 ms let a test tell a running animation from a restarted one: after 100
        // ms the index is 1, and a restart would put it back to 0.
        low->AddFrame(100, "StreetLamp");
        low->AddFrame(100, "StreetDoor");
        animations->CreateAnimation("WrenHigh")->AddFrame(100, "StreetDoor");
        Animation* overlay = animations->CreateAnimation("WrenOverlay");
        overlay->AddFrame(50, "Portrait");
        // The last frame has the duration 0 and is the one that holds. Reaching it ends the
        // overlay, so AlleyCat is not what the tests expect to see on the screen.
        overlay->AddFrame(0, "AlleyCat");
        Case::GetInstance()->GetSpriteManager()->LoadImagesForLocation("StreetCorner");
        RunStepsAndTextures();
        MouseHelper::Init();
    }

    // The audio managers go before the audio layer, as at shut-down.
    void TearDown() override
    {
        casefakes::RunAllSteps();
        Case::DeleteInstance();
        CommonCaseResources::DeleteInstance();
        AudioPlayer::Quit();
        // A closed mixer must not be touched by the next test's Case.
        AudioPlayer::SetEnabled(false);
        CaseSpritesTest::TearDown();
    }

    // Returns a manager with Wren current and the cursor still off. The state Mid names an
    // animation that SetUp does not create, which gives the tests a state without a picture.
    static std::unique_ptr<PartnerManager> LoadWren()
    {
        auto partners = std::make_unique<PartnerManager>();
        auto reader = ReaderOn(
            "<Case><PartnerManager><PartnerByIdHashMap><Entry><Id>Wren</Id><Partner><Id>Wren</Id><Name>Wren</Name>"
            "<ClickPointOffset><Vector2><X>12</X><Y>30</Y></Vector2></ClickPointOffset>"
            "<TurnOnSoundId>WrenOn</TurnOnSoundId><TurnOffSoundId>WrenOff</TurnOffSoundId><FieldCursorDefinitions>"
            "<Entry><State>Low</State><FieldCursorDefinition><AnimationId>WrenLow</AnimationId><SfxId>LowHum</SfxId>"
            "</FieldCursorDefinition></Entry>"
            "<Entry><State>High</State><FieldCursorDefinition><AnimationId>WrenHigh</AnimationId><SfxId>HighHum"
            "</SfxId></FieldCursorDefinition></Entry>"
            "<Entry><State>Mid</State><FieldCursorDefinition><AnimationId>Nothing</AnimationId>"
            "</FieldCursorDefinition></Entry>"
            "<Entry><State>Overlay</State><FieldCursorDefinition><AnimationId>WrenOverlay</AnimationId><SfxId>"
            "OverlayChime</SfxId></FieldCursorDefinition></Entry>"
            "</FieldCursorDefinitions><PartnerConversations /></Partner></Entry></PartnerByIdHashMap>"
            "</PartnerManager></Case>",
            "Case");
        partners->LoadFromXml(*reader);
        partners->SetCurrentPartner("Wren");
        return partners;
    }

    // Mix_Playing gives 1 or 0 for a single channel, so the sum is the number of one-shot sounds.
    // Starting after the reserved channels keeps the looping hum out of the count.
    static int OneShotsPlaying()
    {
        int playing = 0;
        for (int channel = AudioPlayer::ReservedChannelCount; channel < AudioPlayer::ChannelCount; ++channel)
        {
            playing += Mix_Playing(channel);
        }
        return playing;
    }

    static bool LoopingSoundPlaying() { return Mix_Playing(AudioPlayer::LoopingSoundChannel) == 1; }
};

// One row of the table. For example, Low to High with OverlayChime loaded expects one one-shot
// sound and the hum running; the same step with WrenOn loaded expects none, since the turn-on
// sound belongs to leaving Off.
struct CursorTransition
{
    int from;
    int to;
    const char* loadedSound;  // the only one-shot sound that can be heard
    int oneShotsHeard;
    bool loopingAfterwards;
};

// Cursor states are passed as plain numbers, and 0 stands for no cursor beside the named states.
constexpr int Off = 0;
constexpr int Low = static_cast<int>(FieldCursorState::Low);
constexpr int High = static_cast<int>(FieldCursorState::High);

// Leaving Off plays the turn-on sound and not the chime, a change between two visible states plays
// the chime, and going to Off plays the turn-off sound and ends the hum. Staying in a state plays
// no one-shot sound.
const CursorTransition cursorTransitions[] = {
    {Off, Low, "WrenOn", 1, true},        {Off, Low, "OverlayChime", 0, true}, {Low, High, "OverlayChime", 1, true},
    {Low, High, "WrenOn", 0, true},       {Low, Off, "WrenOff", 1, false},     {Low, Off, "OverlayChime", 0, false},
    {Low, Low, "OverlayChime", 0, true},  {Low, Low, "WrenOn", 0, true},       {Off, Off, "WrenOff", 0, false},
};

TEST_F(PartnerCursorTest, TransitionsPlayTheirSounds)
{
    for (const CursorTransition& transition : cursorTransitions)
    {
        SCOPED_TRACE(std::to_string(transition.from) + " to " + std::to_string(transition.to) + " with " +
                     transition.loadedSound);
        std::unique_ptr<PartnerManager> partners = LoadWren();
        // The starting state is entered before the row's sound is loaded, so this step is silent
        // and whatever is counted later belongs to the transition under test.
        partners->SetCurrentPartnerCursorState(transition.from);
        ASSERT_EQ(OneShotsPlaying(), 0);
        ASSERT_TRUE(
            AudioPlayer::LoadSound(transition.loadedSound, SDL_RWFromFile(mediafixtures::Path("long.ogg").c_str(), "rb")));
        MouseHelper::Init();

        partners->SetCurrentPartnerCursorState(transition.to);
        EXPECT_EQ(OneShotsPlaying(), transition.oneShotsHeard);
        EXPECT_EQ(LoopingSoundPlaying(), transition.loopingAfterwards);
        EXPECT_EQ(partners->GetCurrentPartner()->GetCursorState(), transition.to);
        EXPECT_EQ(MouseHelper::GetCursorType(), transition.to != Off ? CursorType::FieldAbility : CursorType::Normal);

        // Each row must start in silence. A sound left loaded could be heard while the next row
        // enters its starting state, and one left playing would fail the check for zero; channel
        // -1 halts all channels.
        AudioPlayer::UnloadSound(transition.loadedSound);
        AudioPlayer::StopLoopingSound();
        Mix_HaltChannel(-1);
    }
}

TEST_F(PartnerCursorTest, TheSameStateRestartsNothingButStillAsksForTheCursor)
{
    std::unique_ptr<PartnerManager> partners = LoadWren();
    partners->SetCurrentPartnerCursorState(Low);
    Animation* low = Case::GetInstance()->GetAnimationManager()->GetAnimationFromId("WrenLow");
    partners->UpdateCursor(100);
    ASSERT_EQ(low->GetFrameIndex(), 1);
    // The mouse helper is initialised again so that the cursor type checked below has to come from
    // the second call with the same state.
    MouseHelper::Init();
    partners->SetCurrentPartnerCursorState(Low);
    EXPECT_EQ(low->GetFrameIndex(), 1);
    EXPECT_EQ(MouseHelper::GetCursorType(), CursorType::FieldAbility);
}

TEST_F(PartnerCursorTest, TheOverlayShowsOnceOverTheStatesAnimation)
{
    std::unique_ptr<PartnerManager> partners = LoadWren();
    partners->SetCurrentPartnerCursorState(Low);
    Partner* wren = partners->GetCurrentPartner();
    EXPECT_TRUE(wren->IsCursorOverlayShowing());
    partners->DrawCursor(Vector2(200, 100));
    // The cursor is drawn with its top-left corner at (200, 100), so (204, 104) lies in the middle
    // of an 8 by 8 picture. No click point offset is applied by DrawCursor itself.
    EXPECT_EQ(renderer.PixelAt(204, 104), casefakes::Green);

    // These 50 ms use up the overlay's first frame, while the state's own animation is still
    // within its first 100 ms. That is why the red lamp, not the door, is expected next.
    partners->UpdateCursor(50);
    EXPECT_FALSE(wren->IsCursorOverlayShowing());
    ClearScreen();
    partners->DrawCursor(Vector2(200, 100));
    EXPECT_EQ(renderer.PixelAt(204, 104), casefakes::Red);

    // Every change of state shows it again.
    partners->SetCurrentPartnerCursorState(High);
    EXPECT_TRUE(wren->IsCursorOverlayShowing());
}

TEST_F(PartnerCursorTest, CursorSizeAndOffsetComeFromTheCurrentPartner)
{
    std::unique_ptr<PartnerManager> partners = LoadWren();
    EXPECT_EQ(partners->GetCursorSize(), Vector2(0, 0));
    partners->SetCurrentPartnerCursorState(Low);
    EXPECT_EQ(partners->GetCursorSize(), Vector2(8, 8));
    EXPECT_EQ(partners->GetCursorOffset(), Vector2(-12, -30));
    // A state whose animation does not exist has no cursor animation.
    partners->SetCurrentPartnerCursorState(static_cast<int>(FieldCursorState::Mid));
    EXPECT_EQ(partners->GetCursorSize(), Vector2(0, 0));

    // No partner has an empty id, so nobody is current from here on. The calls that follow must
    // then do nothing, and size and offset fall back to zero.
    partners->SetCurrentPartner("");
    EXPECT_EQ(partners->GetCursorSize(), Vector2(0, 0));
    EXPECT_EQ(partners->GetCursorOffset(), Vector2(0, 0));
    partners->SetCurrentPartnerCursorState(Low);
    partners->UpdateCursor(10);
    partners->DrawCursor(Vector2(0, 0));
}

TEST_F(PartnerCursorTest, SwitchingTheFieldAbilityOffSwitchesTheCursorOff)
{
    std::unique_ptr<PartnerManager> partners = LoadWren();
    Partner* wren = partners->GetCurrentPartner();
    // The first toggle only makes the ability active. The cursor stays off until a state is set.
    wren->ToggleFieldAbility();
    EXPECT_TRUE(wren->IsFieldAbilityActive());
    EXPECT_EQ(wren->GetCursorState(), Off);
    wren->SetCursorState(High);
    EXPECT_TRUE(LoopingSoundPlaying());
    // Loaded after the cursor was switched on, WrenOff is the only one-shot sound available, so
    // the single sound counted at the end must be the turn-off sound.
    ASSERT_TRUE(AudioPlayer::LoadSound("WrenOff", SDL_RWFromFile(mediafixtures::Path("long.ogg").c_str(), "rb")));
    wren->ToggleFieldAbility();
    EXPECT_FALSE(wren->IsFieldAbilityActive());
    EXPECT_EQ(wren->GetCursorState(), Off);
    EXPECT_FALSE(LoopingSoundPlaying());
    EXPECT_EQ(OneShotsPlaying(), 1);
}

}
