// A dialog character: what it reads, how its ids resolve, and its portrait at play (one-time emotions, blinking,
// the mouth and where it is drawn).
#include "case/DialogCharacter.h"

#include "foundation/Animation.h"

#include "DialogCharacterFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace
{

using dialogfixtures::Black;
using dialogfixtures::Blue;
using dialogfixtures::PortraitHeight;
using dialogfixtures::PortraitWidth;
using dialogfixtures::Red;
using DialogCharacterTest = dialogfixtures::DialogCharacterTestBase;

// Checks single characters: what their XML gives them, how ids turn into sprites, videos and
// animations, and how Update, GetMouthSprite and Draw play the portrait. Update takes the emotion
// id by reference and rewrites it when one emotion hands over to another, so tests keep it in a
// local string and read it back. Eye holds and mouth shuffles draw on randomNumbers, which makes
// them exact; since calls build on the state left by earlier ones, their order matters. The helper
// here builds a character from a minimal document, with the body placed after four empty emotion
// lists.
std::unique_ptr<DialogCharacter> ReadCharacter(const std::string& body)
{
    auto reader = casefakes::ReaderOn("<Root><DialogCharacter><Name>x</Name><DefaultEmotionId>Calm</DefaultEmotionId>"
                                      "<CharacterEmotionBaseSpriteIds /><CharacterEmotionEyeSpriteIds />"
                                      "<CharacterEmotionMouthSpriteIds /><CharacterEmotionForegroundLayerIds />" +
                                      body + "</DialogCharacter></Root>");
    // The reader is destroyed on return, so the character has to take all it needs during
    // construction.
    return std::make_unique<DialogCharacter>(*reader, reader.get());
}

TEST_F(DialogCharacterTest, ACharacterWithoutOptionalElementsHasNoArtAndATransparentBlackBackground)
{
    DialogCharacter* bo = Characters()->GetCharacterFromId("Bo");
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->GetPresentCorrectEvidenceSprite(), nullptr);
    EXPECT_EQ(bo->GetPressStatementSprite(), nullptr);
    EXPECT_EQ(bo->GetInterjectionSprite(), nullptr);
    EXPECT_EQ(bo->GetBreakdownVideo(), nullptr);
    EXPECT_EQ(bo->GetInterjectionSoundId(), "");
    EXPECT_EQ(bo->GetBackgroundColor(), Color());
    EXPECT_TRUE(bo->GetDialogSoundIds().empty());
}

TEST_F(DialogCharacterTest, OnlyAsciiLettersOfTheNameAreUpperCased)
{
    EXPECT_EQ(Characters()->GetCharacterNameFromId("Ada"), "ADA VOSS");
    // The bytes are UTF-8 for an accented e and o. They stay in lower case while the ASCII letters
    // around them are raised, and no byte of a longer sequence is altered.
    EXPECT_EQ(Characters()->GetCharacterNameFromId("Bo"), "\xC3\xA9LAN B\xC3\xB6");
}

TEST_F(DialogCharacterTest, SoundIdsArePreloadedAsDialogClipsWhetherOrNotTheirSpriteIsThere)
{
    // The interjection sound comes without its sprite; only clips present in the archive reach the audio layer.
    EXPECT_EQ(Ada()->GetInterjectionSoundId(), "Ada/Objection");
    EXPECT_EQ(Ada()->GetInterjectionSpriteId(), "");
    // The list of ids names both clips, including "Ada/HoldIt", which the archive lacks; the audio
    // layer's record below holds only the one that was found.
    EXPECT_EQ(Ada()->GetDialogSoundIds(), (std::vector<std::string>{"Ada/HoldIt", "Ada/Objection"}));
    EXPECT_EQ(audio.loadedDialogs, std::vector<std::string>{"Ada/Objection"});
}

TEST_F(DialogCharacterTest, LookupsResolveTheirIdsAndTheEntranceWhiteSpriteAddsWhite)
{
    EXPECT_EQ(Ada()->GetBreakdownVideo(), VideoOf("AdaBreakdown"));
    EXPECT_EQ(Ada()->GetEntranceForegroundSprite(), SpriteOf("Base"));
    // The lookup appends "White" to the entrance id, here giving "BaseWhite", and no sprite has
    // that id.
    EXPECT_EQ(Ada()->GetEntranceForegroundWhiteSprite(), nullptr);
    EXPECT_EQ(Ada()->GetBackgroundColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(Ada()->GetOneTimeEmotionLeadInTime("Gasp"), 250);
    // Zero has two sources: Stare is a one-time emotion with no lead-in, and Calm is not a
    // one-time emotion at all.
    EXPECT_EQ(Ada()->GetOneTimeEmotionLeadInTime("Stare"), 0);
    EXPECT_EQ(Ada()->GetOneTimeEmotionLeadInTime("Calm"), 0);
    // An emotion that is both a base entry and a one-time emotion has no base sprite.
    EXPECT_EQ(Ada()->GetBaseSpriteForEmotion("Gasp"), nullptr);
    EXPECT_EQ(Ada()->GetBaseSpriteForEmotion("Calm"), SpriteOf("Base"));
    EXPECT_EQ(Ada()->GetBaseSpriteForEmotion("Unknown"), nullptr);

    // Without an entrance id the white sprite is the one named "White".
    Case::GetInstance()->GetSpriteManager()->AddSprite("White", "OverlaySheet", Rectangle(0, 0, 1, 1));
    // Bo was loaded before this sprite was added, so the id must be resolved at the call and not
    // at loading.
    EXPECT_EQ(Characters()->GetCharacterFromId("Bo")->GetEntranceForegroundWhiteSprite(), SpriteOf("White"));
}

TEST_F(DialogCharacterTest, ARepeatedEyeEntryKeepsOnlyTheLaterList)
{
    auto repeated = ReadCharacter("<CharacterOneTimeEmotions />");
    auto reader = casefakes::ReaderOn(
        "<Root><DialogCharacter><Name>x</Name><DefaultEmotionId>Calm</DefaultEmotionId>"
        "<CharacterEmotionBaseSpriteIds /><CharacterEmotionEyeSpriteIds>" +
        dialogfixtures::EmotionList("Calm", "SpriteIds", "SpriteId", {"EyesOpen", "EyesHalf"}) +
        dialogfixtures::EmotionList("Calm", "SpriteIds", "SpriteId", {"EyesClosed"}) +
        "</CharacterEmotionEyeSpriteIds><CharacterEmotionMouthSpriteIds /><CharacterEmotionForegroundLayerIds />"
        "<CharacterOneTimeEmotions /></DialogCharacter></Root>");
    DialogCharacter twice(*reader, reader.get());
    EXPECT_EQ(twice.GetEyeSprite("Calm"), SpriteOf("EyesClosed"));
    // The durations are empty until they are built, hence the explicit call. One entry shows that
    // the second list replaced the first; appending would have given three.
    twice.BuildEyeFrameDurations("Calm");
    EXPECT_EQ(twice.GetEyeFrameDurations().size(), 1u);
    EXPECT_EQ(repeated->GetEyeSprite("Calm"), nullptr);
}

TEST_F(DialogCharacterTest, AOneTimeEmotionWithoutItsInnerElementFailsToLoad)
{
    // A valid entry nests one OneTimeEmotion inside another. Here VideoId sits directly in the
    // outer one, so the search for the inner element fails and the path in the message ends at the
    // outer.
    EXPECT_EQ(casefakes::ErrorOf([] {
                  ReadCharacter("<CharacterOneTimeEmotions><Entry><EmotionId>Gasp</EmotionId><OneTimeEmotion><VideoId>"
                                "V</VideoId></OneTimeEmotion></Entry></CharacterOneTimeEmotions>");
              }),
              "Element not found. \"OneTimeEmotion\" in Root/DialogCharacter/CharacterOneTimeEmotions/Entry/"
              "OneTimeEmotion.");
}

TEST_F(DialogCharacterTest, AnEmotionWithoutEyesHasNoEyeSpriteAndNoBlink)
{
    EXPECT_EQ(Ada()->GetEyeSprite("Gasp"), nullptr);
    std::string emotion = "Wide";
    Ada()->Update(10000, emotion, false, false);
    // The eye state left by Wide, which does have eyes, now meets an emotion with no eye list, and
    // the lookup still has to give null.
    emotion = "Unlisted";
    Ada()->Update(10000, emotion, false, false);
    EXPECT_EQ(Ada()->GetEyeSprite("Unlisted"), nullptr);
}

TEST_F(DialogCharacterTest, EyesHoldTheirRandomTimeThenBlinkFor75msAndHoldANewRandomTime)
{
    // Holds of 2000 + 500 and then 2000 + 1999 ms.
    randomNumbers = {500, 1999};
    std::string emotion = "Calm";
    // A frame is left only when its time is exceeded, not when it is reached: at exactly 2500 ms
    // the eyes are still open, and the next millisecond closes them.
    Ada()->Update(2500, emotion, false, false);
    EXPECT_EQ(Ada()->GetEyeSprite("Calm"), SpriteOf("EyesOpen"));
    Ada()->Update(1, emotion, false, false);
    EXPECT_EQ(Ada()->GetEyeSprite("Calm"), SpriteOf("EyesClosed"));
    // The millisecond beyond the hold carries over into the blink: 1 + 74 makes 75, which is not
    // yet past the limit, and one more opens the eyes.
    Ada()->Update(74, emotion, false, false);
    EXPECT_EQ(Ada()->GetEyeSprite("Calm"), SpriteOf("EyesClosed"));
    Ada()->Update(1, emotion, false, false);
    EXPECT_EQ(Ada()->GetEyeSprite("Calm"), SpriteOf("EyesOpen"));
    // Returning to the first frame draws the new hold, 2000 + 1999; the blink itself keeps its
    // fixed 75 ms.
    EXPECT_EQ(Ada()->GetEyeFrameDurations(), (std::vector<int>{3999, 75}));
    // Again 1 ms was carried over, so 3998 brings the time to exactly 3999, the last moment with
    // open eyes.
    Ada()->Update(3998, emotion, false, false);
    EXPECT_EQ(Ada()->GetEyeSprite("Calm"), SpriteOf("EyesOpen"));
    Ada()->Update(1, emotion, false, false);
    EXPECT_EQ(Ada()->GetEyeSprite("Calm"), SpriteOf("EyesClosed"));
}

TEST_F(DialogCharacterTest, OneEyeSpriteIsAlwaysShownAndItsHoldIsRenewed)
{
    randomNumbers = {0, 7, 9};
    std::string emotion = "Single";
    // The first hold is 2000 + 0, so 2001 ms passes it. The only frame is followed by itself with
    // a hold of 2000 + 7; one draw too many would show up as 2009.
    Ada()->Update(2001, emotion, false, false);
    EXPECT_EQ(Ada()->GetEyeSprite("Single"), SpriteOf("EyesOpen"));
    EXPECT_EQ(Ada()->GetEyeFrameDurations(), std::vector<int>{2007});
}

TEST_F(DialogCharacterTest, SkippingTheBlinkLeavesTheEyesAlone)
{
    std::string emotion = "Calm";
    // The last argument skips the blink. Even 100 seconds then neither move the eyes nor build the
    // durations.
    Ada()->Update(100000, emotion, false, true);
    EXPECT_EQ(Ada()->GetEyeSprite("Calm"), SpriteOf("EyesOpen"));
    EXPECT_TRUE(Ada()->GetEyeFrameDurations().empty());
}

TEST_F(DialogCharacterTest, AnEyeIndexPastARebuiltListOpensTheEyesWithAFreshHold)
{
    // Into the last frame of a three-frame blink, then over to an emotion with two eye frames.
    randomNumbers = {0, 1000};
    std::string emotion = "Wide";
    // One update can cross several frames: 2077 - 2000 leaves 77, and 77 - 75 leaves 2 ms in the
    // third frame, index 2.
    Ada()->Update(2001 + 76, emotion, false, false);
    ASSERT_EQ(Ada()->GetEyeFrameIndex(), 2);
    emotion = "Calm";
    // Index 2 does not exist in Calm's two frames, so the eyes go back to index 0 with a hold of
    // 2000 + 1000.
    Ada()->Update(10, emotion, false, false);
    EXPECT_EQ(Ada()->GetEyeFrameIndex(), 0);
    EXPECT_EQ(Ada()->GetEyeFrameDurations(), (std::vector<int>{3000, 75}));
    EXPECT_EQ(Ada()->GetEyeSprite("Calm"), SpriteOf("EyesOpen"));
    // The time starts again from zero at the change: 10 + 2990 is exactly 3000, and the eyes stay
    // open. Had the 2 ms left from Wide been kept, they would close here.
    Ada()->Update(2990, emotion, false, false);
    EXPECT_EQ(Ada()->GetEyeFrameIndex(), 0);
    Ada()->Update(1, emotion, false, false);
    EXPECT_EQ(Ada()->GetEyeFrameIndex(), 1);
}

// One request for a mouth and the sprite it must give. The steps of a list depend on one another,
// since an advance changes what later requests see.
struct MouthStep
{
    const char* emotion;
    bool isTalking;
    bool advanceMouth;
    const char* expectedSprite;
};

// Asks for the mouth once per step, in order.
void ExpectMouths(DialogCharacter* character, const std::vector<MouthStep>& steps)
{
    for (size_t step = 0; step < steps.size(); ++step)
    {
        const MouthStep& s = steps[step];
        EXPECT_EQ(character->GetMouthSprite(s.emotion, s.isTalking, s.advanceMouth),
                  Case::GetInstance()->GetSpriteManager()->GetSpriteFromId(s.expectedSprite))
            << "step " << step;
    }
}

TEST_F(DialogCharacterTest, ASilentMouthShowsFrameZeroAndATalkingOneMovesOnlyOnAdvance)
{
    // The shuffle leaves [0, 1, 2] as it is (every swap with itself) and then moves the rest frame off the front.
    randomNumbers = {1, 2};
    // The round is [1, 0, 2]. The first step asks to advance but is silent, and it must not use up
    // a frame, or the first talking advance would show Mouth0 instead of Mouth1.
    ExpectMouths(Ada(), {
                            {"Calm", false, true, "Mouth0"},
                            {"Calm", true, false, "Mouth0"},  // talking before any advance: the current frame
                            {"Calm", true, true, "Mouth1"},
                            {"Calm", true, false, "Mouth1"},
                            {"Calm", true, false, "Mouth1"},
                            {"Calm", true, true, "Mouth0"},
                            {"Calm", true, true, "Mouth2"},
                        });
}

TEST_F(DialogCharacterTest, EveryRoundOfThreeMouthFramesShowsEachOnceAndNeverStartsAtRest)
{
    // A fixed seed, so that a failing round can be repeated; the scripted numbers are switched off
    // by the null source.
    std::srand(20261231);
    DialogCharacter::SetRandomSource(nullptr);
    for (int round = 0; round < 50; ++round)
    {
        // Three requests giving three different sprites means that each frame came once. Each pass
        // takes exactly one round, so the next pass begins with a new shuffle.
        std::set<Sprite*> shown;
        for (int pulse = 0; pulse < 3; ++pulse)
        {
            Sprite* mouth = Ada()->GetMouthSprite("Calm", true, true);
            if (pulse == 0)
            {
                EXPECT_NE(mouth, SpriteOf("Mouth0")) << "round " << round;
            }
            shown.insert(mouth);
        }
        EXPECT_EQ(shown.size(), 3u) << "round " << round;
    }
}

TEST_F(DialogCharacterTest, AMouthOfOneFrameAlwaysShowsIt)
{
    // The rule that the rest frame does not open a round has to give way here, as there is no
    // other frame to put first.
    for (int pulse = 0; pulse < 4; ++pulse)
    {
        EXPECT_EQ(Ada()->GetMouthSprite("Single", true, true), SpriteOf("Mouth0"));
    }
}

TEST_F(DialogCharacterTest, TheMouthRoundOutlivesEmotionChangesAndDropsFramesTheNewEmotionLacks)
{
    // Calm's round is [1, 0, 2]; Single takes the 0 and drops the 2, so Calm starts a new round, [2, 0, 1].
    randomNumbers = {1, 2};
    // By the third step only 2 is left of the round. Single has no such frame, so it is dropped
    // and a round of Single's one frame, 0, is used instead.
    ExpectMouths(Ada(), {
                            {"Calm", true, true, "Mouth1"},
                            {"Single", true, true, "Mouth0"},
                            {"Single", true, true, "Mouth0"},
                            {"Calm", true, true, "Mouth2"},
                            {"Calm", true, true, "Mouth0"},
                        });
}

TEST_F(DialogCharacterTest, AnEmptyEmotionBecomesTheDefaultOne)
{
    std::string emotion;
    Ada()->Update(16, emotion, false, false);
    EXPECT_EQ(emotion, "Calm");
}

TEST_F(DialogCharacterTest, AOneTimeEmotionHandsOverToItsTransitionWhenItsVideoEnds)
{
    Ada()->BeginEmotion("Gasp");
    std::string emotion = "Gasp";
    // Unlike an eye frame, the video ends when its length is reached: 999 + 1 makes 1000, and the
    // emotion changes in that same update.
    Ada()->Update(999, emotion, false, false);
    EXPECT_EQ(emotion, "Gasp");
    Ada()->Update(1, emotion, false, false);
    EXPECT_EQ(emotion, "Wide");
    // Rewound for the next time.
    EXPECT_FALSE(VideoOf("GaspVideo")->IsFinished());
}

TEST_F(DialogCharacterTest, FastForwardingEndsAOneTimeEmotionInOneUpdate)
{
    Ada()->BeginEmotion("Gasp");
    std::string emotion = "Gasp";
    // With the fast-forward argument set, 1 ms does what takes 1000 ms at normal speed.
    Ada()->Update(1, emotion, true, false);
    EXPECT_EQ(emotion, "Wide");
}

TEST_F(DialogCharacterTest, AOneTimeEmotionWithoutTransitionStaysOnItsLastPicture)
{
    Ada()->BeginEmotion("Stare");
    std::string emotion = "Stare";
    // With no emotion to hand over to, the id is kept and the video is not rewound, which leaves
    // its last picture standing.
    Ada()->Update(5000, emotion, false, false);
    EXPECT_EQ(emotion, "Stare");
    EXPECT_TRUE(VideoOf("StareVideo")->IsFinished());
}

TEST_F(DialogCharacterTest, AOneTimeEmotionWhoseVideoIsMissingCountsAsFinished)
{
    testing::internal::CaptureStdout();
    // Beginning, updating and drawing each come upon the missing video. The emotion must still
    // move on, or a conversation waiting for its end would be stuck.
    Ada()->BeginEmotion("Lost");
    std::string emotion = "Lost";
    Ada()->Update(16, emotion, false, false);
    Ada()->Draw("Lost", false, false, true, 0);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(emotion, "Calm");
    EXPECT_NE(output.find("\"NoSuchVideo\""), std::string::npos) << output;
    // Reported once, however often it is asked for.
    EXPECT_EQ(output.find("\"NoSuchVideo\""), output.rfind("\"NoSuchVideo\""));
}

TEST_F(DialogCharacterTest, LayersThatNameNoAnimationAreLeftOutWithALine)
{
    testing::internal::CaptureStdout();
    const std::vector<Animation*>* layers = Ada()->GetForegroundLayerAnimations("Calm");
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_NE(layers, nullptr);
    // The missing animation leaves no null entry behind, so callers can use each pointer in the
    // list directly.
    EXPECT_EQ(*layers, std::vector<Animation*>{Case::GetInstance()->GetAnimationManager()->GetAnimationFromId("Steam")});
    EXPECT_NE(output.find("\"NoSuchAnimation\""), std::string::npos) << output;
    // An emotion with no layers gives a null pointer rather than an empty list, so callers must
    // check before using it.
    EXPECT_EQ(Ada()->GetForegroundLayerAnimations("Wide"), nullptr);

    // Beginning the emotion starts its layers, which updates then advance.
    Animation* steam = layers->front();
    // The empty id stands for the default emotion, Calm, whose layers include this animation.
    Ada()->BeginEmotion("");
    EXPECT_EQ(steam->GetFrameIndex(), 0);
    std::string emotion = "Calm";
    Ada()->Update(100, emotion, false, false);
    EXPECT_EQ(steam->GetFrameIndex(), 1);
}

// A side and an offset, with the column and the two corner colours they must lead to.
struct PlacementCase
{
    bool isOnRight;
    int xOffset;
    int left;  // the portrait's first column
    uint32_t firstColour;
    uint32_t lastColour;
};

TEST_F(DialogCharacterTest, PortraitsStandOnTheDialogAreaAtTheRightAsAuthoredAndMirroredOnTheLeft)
{
    // The offset is added in the same direction on both sides: -100 moves the right portrait left,
    // 30 moves the left one right. Only the picture is mirrored, which is why Red and Blue change
    // places.
    const PlacementCase cases[] = {
        {true, 0, 960 - PortraitWidth, Red, Blue},
        {false, 0, 0, Blue, Red},
        {true, -100, 960 - PortraitWidth - 100, Red, Blue},
        {false, 30, 30, Blue, Red},
    };
    for (const PlacementCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "right " << c.isOnRight << " offset " << c.xOffset);
        ClearScreen();
        Ada()->Draw("Calm", false, false, c.isOnRight, c.xOffset);
        const int top = 360 - PortraitHeight;
        // Opposite corners are compared, and the pixels just outside are checked for Black, so a
        // portrait shifted by a single pixel would be noticed.
        EXPECT_EQ(renderer.PixelAt(c.left, top), c.firstColour);
        EXPECT_EQ(renderer.PixelAt(c.left + PortraitWidth - 1, 359), c.lastColour);
        EXPECT_EQ(renderer.PixelAt(c.left, top - 1), Black);
        EXPECT_EQ(renderer.PixelAt(c.left, 360), Black);
        if (c.left > 0)
        {
            EXPECT_EQ(renderer.PixelAt(c.left - 1, top), Black);
        }
    }
}

TEST_F(DialogCharacterTest, WithoutABaseSpriteNothingIsDrawn)
{
    ClearScreen();
    // Single does have an eye frame and a mouth frame, and both talking and advancing are
    // requested, yet the portrait's first pixel keeps the cleared colour.
    Ada()->Draw("Single", true, true, true, 0);
    EXPECT_EQ(renderer.PixelAt(960 - PortraitWidth, 360 - PortraitHeight), Black);
}

}
