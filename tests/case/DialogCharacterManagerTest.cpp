// The dialog character manager: its lookups, the clips it unloads with the case, and the portraits' frame with a
// conversation state (the breakdown flash and video, the zoom, the four portraits and the interjection banner).
#include "case/DialogCharacterManager.h"

#include "case/CommonCaseResources.h"
#include "foundation/Image.h"

#include "DialogCharacterFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using dialogfixtures::Black;
using dialogfixtures::Blue;
using dialogfixtures::PortraitHeight;
using dialogfixtures::PortraitWidth;
using dialogfixtures::Red;

// Drives the character manager with a fake conversation state, then checks what Update wrote into
// that state, the flash's opacity and the pixels Draw left on the renderer. Update has to come
// before Draw where an emotion id is still empty, because Update is what fills it in. The flash is
// reached through static methods of DialogCharacter, not through the manager or the state. The
// last test stands on another fixture: it loads the sample case from its built archive and its
// XML, and follows one character's clips from loading to unloading.
class DialogCharacterManagerTest : public dialogfixtures::DialogCharacterTestBase
{
protected:
    // Updates in steps of 10 ms.
    void Run(int ms)
    {
        // A time that is not a multiple of 10 is rounded up to a whole step, so Run(5) would
        // advance 10 ms. The small step matters to the flash tests, which name the very update in
        // which something changes.
        for (int elapsed = 0; elapsed < ms; elapsed += 10)
        {
            Characters()->Update(state, 10);
        }
    }

    static double Opacity() { return DialogCharacter::GetBreakdownFlash().opacity; }

    casefakes::FakeDialogPortraitState state;
};

TEST_F(DialogCharacterManagerTest, EmptyAndUnknownIdsGiveNoCharacterAndNoName)
{
    EXPECT_EQ(Characters()->GetCharacterNameFromId(""), "");
    EXPECT_EQ(Characters()->GetCharacterNameFromId("Nobody"), "");
    EXPECT_EQ(Characters()->GetCharacterFromId("Nobody"), nullptr);
    EXPECT_EQ(Characters()->GetCharacterFromId(""), nullptr);
}

TEST_F(DialogCharacterManagerTest, TheCharactersClipsAreUnloadedWhenTheCaseGoes)
{
    EXPECT_TRUE(audio.unloadedDialogs.empty());
    Case::DeleteInstance();
    // The recording belongs to the fixture, so it can still be read once the case is gone. Sorting
    // keeps the check free of the order in which clips are unloaded.
    std::vector<std::string> unloaded = audio.unloadedDialogs;
    std::sort(unloaded.begin(), unloaded.end());
    // The archive has no "Ada/HoldIt.ogg": that clip never loaded, and there is nothing to unload.
    EXPECT_EQ(unloaded, (std::vector<std::string>{"Ada/Objection"}));
}

TEST_F(DialogCharacterManagerTest, AnUnknownCharacterIsSkippedWithOneLine)
{
    state.leftCharacterId = "Nobody";
    testing::internal::CaptureStdout();
    // Ten updates, one draw and one emotion request all ask for the missing character, and between
    // them they may print its name only once.
    Run(100);
    Characters()->Draw(state);
    Characters()->BeginCharacterEmotion("Nobody", "Calm");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(state.leftCharacterEmotionId, "");
    EXPECT_NE(output.find("\"Nobody\""), std::string::npos) << output;
    // The first and the last occurrence being the same means there is exactly one; the check above
    // rules out that both are npos.
    EXPECT_EQ(output.find("\"Nobody\""), output.rfind("\"Nobody\""));
}

TEST_F(DialogCharacterManagerTest, TheBreakdownFlashRisesShowsTheVideoFallsAndThenLetsTheVideoPlay)
{
    std::unique_ptr<Image> flashImage = ResourceLoader::GetInstance()->LoadImage("image/Flash.png");
    ASSERT_NE(flashImage, nullptr);
    while (ResourceLoader::GetInstance()->HasImagesToFinish())
    {
        ResourceLoader::GetInstance()->FinishOneImage();
    }
    DialogCharacter::Initialize(flashImage.get());
    state.rightCharacterId = "Ada";
    state.leftCharacterId = "Bo";
    state.breakdownCharacterPosition = CharacterPosition::Right;
    state.isBreakdownStarting = true;

    // Each update of 10 ms adds 0.01, so 50 of them reach 0.5. The request flag is already taken
    // down by then, while the video is held back until the peak.
    Run(500);
    EXPECT_FALSE(state.isBreakdownStarting);
    EXPECT_DOUBLE_EQ(Opacity(), 0.5);
    EXPECT_EQ(Characters()->GetBreakdownVideo(), nullptr);
    ClearScreen();
    Characters()->Draw(state);
    const uint32_t halfWhite = renderer.PixelAt(2, 2);
    // Half of 255 is about 0x80; the range leaves 16 on either side for rounding.
    EXPECT_GE(halfWhite >> 24, 0x70u);
    EXPECT_LE(halfWhite >> 24, 0x90u);

    // The peak: the video takes the portraits' place and the topic panel goes; the fall starts in the same update.
    Run(500);
    EXPECT_EQ(Characters()->GetBreakdownVideo(), VideoOf("AdaBreakdown"));
    EXPECT_EQ(state.topicPanelHideCount, 1);
    // The hundredth update reaches 1 and at once takes off the first 0.01 of the fall.
    EXPECT_NEAR(Opacity(), 0.99, 1e-9);

    // The video stays on its first picture while the flash falls, and nothing else moves.
    state.leftCharacterEmotionId = "";
    state.interjectionSprite = SpriteOf("Base");
    // 98 more updates bring 0.99 down to about 0.01, one step short of the end. Had the portraits
    // been updated meanwhile, Bo's emptied emotion id would have been filled in and the banner's
    // time would have moved.
    Run(980);
    EXPECT_GT(Opacity(), 0.0);
    EXPECT_FALSE(state.isBreakdownFlashFinished);
    EXPECT_FALSE(VideoOf("AdaBreakdown")->IsFinished());
    EXPECT_EQ(state.leftCharacterEmotionId, "");
    EXPECT_EQ(state.interjectionMs, 0);
    Run(10);
    EXPECT_EQ(Opacity(), 0.0);
    EXPECT_TRUE(state.isBreakdownFlashFinished);
    // These 100 ms are enough to end the video, so its being unfinished after the 980 ms above
    // shows that it stood still during the fall.
    Run(100);
    EXPECT_TRUE(VideoOf("AdaBreakdown")->IsFinished());
    EXPECT_EQ(state.leftCharacterEmotionId, "");

    // The end of the breakdown: another flash, at whose peak the video goes and the portraits move again.
    state.breakdownCharacterPosition = CharacterPosition::None;
    state.isBreakdownStarting = true;
    // With the position None there is no new video to bring in: the peak only takes the old one
    // away, and the topic panel is not hidden a second time.
    Run(1000);
    EXPECT_EQ(Characters()->GetBreakdownVideo(), nullptr);
    EXPECT_EQ(state.topicPanelHideCount, 1);
    EXPECT_EQ(state.leftCharacterEmotionId, "Calm");
    EXPECT_GT(state.interjectionMs, 0);
    // flashImage is destroyed at the end of this test, while the flash is static, so its pointer
    // to the image is cleared first.
    DialogCharacter::Initialize(nullptr);
}

TEST_F(DialogCharacterManagerTest, ARequestDuringAFlashWaitsUntilItHasEnded)
{
    state.isBreakdownStarting = true;
    Run(500);
    state.isBreakdownStarting = true;
    // A flash takes 199 updates, because the one at the peak counts for both the rise and the
    // fall. After 50 + 148 the opacity is 0.01 and the next update ends it; the waiting request is
    // picked up one update later, which gives the new flash its first 0.01.
    Run(1480);
    EXPECT_TRUE(state.isBreakdownStarting);
    EXPECT_FALSE(state.isBreakdownFlashFinished);
    Run(10);
    EXPECT_TRUE(state.isBreakdownFlashFinished);
    Run(10);
    EXPECT_FALSE(state.isBreakdownStarting);
    EXPECT_DOUBLE_EQ(Opacity(), 0.01);
}

TEST_F(DialogCharacterManagerTest, ABreakdownOfACharacterWithoutAVideoLeavesThePortraitsWithALine)
{
    state.leftCharacterId = "Bo";
    state.breakdownCharacterPosition = CharacterPosition::Left;
    state.isBreakdownStarting = true;
    testing::internal::CaptureStdout();
    // The topic panel is hidden at the peak even so, but with no video in their place the
    // portraits go on being updated, which is how Bo gets the default emotion.
    Run(1000);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Characters()->GetBreakdownVideo(), nullptr);
    EXPECT_EQ(state.topicPanelHideCount, 1);
    EXPECT_NE(output.find("breakdown video"), std::string::npos) << output;
    EXPECT_EQ(state.leftCharacterEmotionId, "Calm");
}

TEST_F(DialogCharacterManagerTest, TheFourPortraitsAreDrawnEachOnItsSideWithTheirOffsets)
{
    state.leftCharacterId = "Ada";
    state.rightCharacterId = "Bo";
    state.rightReplacementCharacterId = "Ada";
    // An offset of -50.7 pixels is drawn 50 pixels left.
    LinearEase slide(-50.7, -50.7, 0);
    state.rightReplacementEase = &slide;
    // One update gives each character present its default emotion. The left replacement has no
    // character id, so its emotion id stays empty.
    Characters()->Update(state, 16);
    EXPECT_EQ(state.leftCharacterEmotionId, "Calm");
    EXPECT_EQ(state.rightCharacterEmotionId, "Calm");
    EXPECT_EQ(state.rightReplacementEmotionId, "Calm");
    EXPECT_EQ(state.leftReplacementEmotionId, "");

    ClearScreen();
    Characters()->Draw(state);
    const int top = 360 - PortraitHeight;
    EXPECT_EQ(renderer.PixelAt(0, top), Blue);
    EXPECT_EQ(renderer.PixelAt(960 - PortraitWidth, top), Red);
    EXPECT_EQ(renderer.PixelAt(960 - PortraitWidth - 50, top), Red);
    // Rounding -50.7 to -51, instead of cutting off the fraction, would put the portrait's first
    // column here.
    EXPECT_EQ(renderer.PixelAt(960 - PortraitWidth - 51, top), Black);
}

TEST_F(DialogCharacterManagerTest, AZoomedSideShowsOnlyItsCharacterInTheZoomEmotionOverRestartedSpeedLines)
{
    Video* speedLines = CommonCaseResources::GetInstance()->GetAnimationManager()->CreateVideo("SpeedLines", true);
    speedLines->SetVideoAttributes("video/SpeedLines.mov", 3, 100, 960, 360);
    state.leftCharacterId = "Ada";
    state.leftCharacterEmotionId = "Gasp";
    state.rightCharacterId = "Bo";
    state.leftCharacterIsZoomed = true;
    Characters()->BeginCharacterEmotion("Ada", "Gasp");
    // Neither creating the video nor beginning the emotion makes it ready, so the change seen
    // after Run comes from the zoomed updates.
    EXPECT_FALSE(speedLines->IsReady());

    // The first zoomed update restarts the speed lines; the real emotion's video keeps running under the zoom.
    Run(1000);
    EXPECT_TRUE(speedLines->IsReady());
    // Gasp's video lasts 1000 ms, exactly the time run, and hands over to Wide at its end even
    // though the zoom emotion is the one on screen.
    EXPECT_EQ(state.leftCharacterEmotionId, "Wide");
    // The blink runs for the zoom emotion's two eye frames.
    EXPECT_EQ(Ada()->GetEyeFrameDurations().size(), 2u);

    ClearScreen();
    Characters()->Draw(state);
    EXPECT_EQ(renderer.PixelAt(0, 360 - PortraitHeight), Blue);
    // Bo's portrait on the right would end in Blue at this corner.
    EXPECT_EQ(renderer.PixelAt(959, 359), Black);
}

struct BannerCase
{
    const char* name;
    bool slideInStarted;
    bool slideOutStarted;
    bool slideOutFinished;
    int expectedX;
};

TEST_F(DialogCharacterManagerTest, TheInterjectionBannerFollowsTheSlideInThenTheSlideOut)
{
    // Halfway through their 1000 ms the slide-in stands at 100 and the slide-out at 300. In the
    // second case the slide-in is still only half done, yet the slide-out decides the position as
    // soon as it has begun. Once it has finished the banner is drawn at 0, not at the ease's end
    // value of 400.
    const BannerCase cases[] = {
        {"sliding in", true, false, false, 100},
        {"sliding out", true, true, false, 300},
        {"slid out", true, true, true, 0},
        {"not begun", false, false, false, 0},
    };
    for (const BannerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The state is shared by all the cases, so each needs new eases; otherwise the progress of
        // the case before would carry over.
        state.interjectionSprite = SpriteOf("Base");
        state.interjectionSlideInEase = std::make_unique<LinearEase>(0.0, 200.0, 1000);
        state.interjectionSlideOutEase = std::make_unique<LinearEase>(200.0, 400.0, 1000);
        if (c.slideInStarted)
        {
            state.interjectionSlideInEase->Begin();
            state.interjectionSlideInEase->Update(500);
        }
        if (c.slideOutStarted)
        {
            state.interjectionSlideOutEase->Begin();
            state.interjectionSlideOutEase->Update(c.slideOutFinished ? 1000 : 500);
        }
        ClearScreen();
        DialogCharacterManager::DrawInterjection(state);
        EXPECT_EQ(renderer.PixelAt(c.expectedX, 0), Red);
        // The untouched column before the banner pins down its left edge. At 0 there is no such
        // column.
        if (c.expectedX > 0)
        {
            EXPECT_EQ(renderer.PixelAt(c.expectedX - 1, 0), Black);
        }
    }
}

TEST_F(DialogCharacterManagerTest, TheBannerAdvancesOnlyWhileItIsSet)
{
    Characters()->Update(state, 16);
    EXPECT_EQ(state.interjectionMs, 0);
    state.interjectionSprite = SpriteOf("Base");
    Characters()->Update(state, 16);
    EXPECT_EQ(state.interjectionMs, 16);
}

}

namespace
{

using DialogSampleCaseTest = casefakes::CaseDataTest;

TEST_F(DialogSampleCaseTest, TheWitnessHasEveryPortraitFeatureAndHerClipsGoWithTheCase)
{
    dialogfixtures::RecordingAudioTarget audio;
    // Set before the characters are read, because reading them is what hands their clips to the
    // audio target.
    ResourceLoader::GetInstance()->SetAudioTarget(&audio);
    // The clips come from the built archive.
    ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCachedCase(QUILLMERE_SAMPLE_CASE));
    XmlReader reader((testsupport::SourceDir() / "content/SampleCase/case.xml").string());
    reader.StartElement("Case");
    Case* sample = Case::GetInstance();
    sample->GetAnimationManager()->LoadFromXml(reader);
    // The characters are read before the sprites, which works because a character keeps sprite ids
    // and looks them up when asked.
    sample->GetDialogCharacterManager()->LoadFromXml(reader);
    sample->GetSpriteManager()->LoadFromXml(reader);
    reader.EndElement();

    EXPECT_NE(sample->GetDialogCharacterManager()->GetCharacterFromId("Inspector"), nullptr);
    DialogCharacter* witness = sample->GetDialogCharacterManager()->GetCharacterFromId("Witness");
    ASSERT_NE(witness, nullptr);
    EXPECT_EQ(witness->GetName(), "EDDA QUILL");
    EXPECT_NE(witness->GetBaseSpriteForEmotion(witness->GetDefaultEmotionId()), nullptr);
    EXPECT_NE(witness->GetEyeSprite("Nervous"), nullptr);
    EXPECT_NE(witness->GetMouthSprite("Nervous", true, true), nullptr);
    EXPECT_NE(witness->GetBaseSpriteForEmotion("Zoom"), nullptr);
    EXPECT_NE(witness->GetEyeSprite("Zoom"), nullptr);
    EXPECT_NE(witness->GetBreakdownVideo(), nullptr);
    EXPECT_EQ(witness->GetOneTimeEmotionLeadInTime("Startled"), 250);
    EXPECT_EQ(witness->GetBaseSpriteForEmotion("Startled"), nullptr);

    // The one-time video plays once and settles into the default emotion.
    witness->BeginEmotion("Startled");
    std::string emotion = "Startled";
    // The third argument fast-forwards, so 1 ms is enough to end the video whatever its length.
    witness->Update(1, emotion, true, false);
    EXPECT_EQ(emotion, "Nervous");

    ASSERT_EQ(witness->GetDialogSoundIds().size(), 2u);
    // Copied now, since the witness is destroyed together with the case.
    const std::vector<std::string> clips = witness->GetDialogSoundIds();
    Case::DeleteInstance();
    for (const std::string& clip : clips)
    {
        EXPECT_NE(std::find(audio.unloadedDialogs.begin(), audio.unloadedDialogs.end(), clip),
                  audio.unloadedDialogs.end())
            << clip;
    }
    // Equality says more than the search above: both clips were found in the archive, and no other
    // character loaded one.
    EXPECT_EQ(audio.loadedDialogs, clips);
    ResourceLoader::GetInstance()->UnloadCase();
    // The audio target is a local of this test, so the loader has to let go of it before it is
    // destroyed.
    ResourceLoader::GetInstance()->SetAudioTarget(nullptr);
}

}
