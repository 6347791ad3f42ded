// Animations: the frame clock (one frame per update, surplus carried, holds, wrap), frame sounds once per showing,
// skipping to the next stop frame, readiness and sprites resolved through the case services.
#include "foundation/Animation.h"
#include "foundation/Image.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Sprite.h"
#include "foundation/XmlReader.h"

#include "FakeCaseServices.h"
#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// Drives animations by hand-picked millisecond steps and checks the frame index, the time carried
// into the shown frame, the sounds handed out and the sprites found. Make builds frames from
// durations alone, and Read builds them from XML. Both leave the animation without a current frame
// until Begin. The fake case services stand in for the sprite tables and record lookups and
// footsteps; they are global, so SetUp installs them and TearDown removes them.
class AnimationTest : public testing::Test
{
protected:
    void SetUp() override { CaseServices::Set(&services); }
    void TearDown() override
    {
        CaseServices::Set(nullptr);
        // The loader is a singleton, so pictures still waiting in it would otherwise carry over
        // into the next test.
        ResourceLoader::DestroyInstance();
    }

    std::unique_ptr<Animation> Make(std::initializer_list<int> durations)
    {
        auto animation = std::make_unique<Animation>(ManagerSource::Case);
        int index = 0;
        for (const int duration : durations)
        {
            // The ids count up from "Sprite0". The fake knows none of them, which does not matter
            // to the tests of the frame clock.
            animation->AddFrame(duration, "Sprite" + std::to_string(index++));
        }
        return animation;
    }

    std::unique_ptr<Animation> Read(const std::string& xml, ManagerSource source = ManagerSource::Case)
    {
        XmlReader reader;
        reader.ParseXmlContent(xml);
        // The reader is passed on at the root, since the constructor enters the Animation element
        // itself.
        return std::make_unique<Animation>(reader, source);
    }

    FakeCaseServices services;
};

TEST_F(AnimationTest, AdvancesOneFramePerUpdateCarryingTheSurplusUntilAHoldingFrame)
{
    struct Step
    {
        // Time since Begin, not the length of one update.
        int totalMs;
        int frameIndex;
        double elapsed;
        bool finished;
    };
    // Frames of 100, 100 and 0 ms updated in steps of 60 ms.
    const Step steps[] = {{60, 0, 60, false},   {120, 1, 20, false}, {180, 1, 80, false},
                          {240, 2, 40, true},   {300, 2, 100, true}, {10000, 2, 9800, true}};
    auto animation = Make({100, 100, 0});
    animation->Begin();
    int total = 0;
    for (const Step& step : steps)
    {
        while (total < step.totalMs)
        {
            // The last step is cut to what is left: from 300 to 10000 there are 161 updates of 60
            // ms and one of 40.
            const int delta = std::min(60, step.totalMs - total);
            animation->Update(delta);
            total += delta;
        }
        SCOPED_TRACE(total);
        EXPECT_EQ(animation->GetFrameIndex(), step.frameIndex);
        EXPECT_DOUBLE_EQ(animation->GetFrames()[step.frameIndex]->GetElapsed(), step.elapsed);
        EXPECT_EQ(animation->IsFinished(), step.finished);
    }
}

TEST_F(AnimationTest, LongUpdateAdvancesOnlyOneFrameAndCarriesTheRest)
{
    auto animation = Make({100, 100});
    animation->Begin();
    // Frame 0 uses 100 of the 250 ms and the other 150 go to frame 1, though that is more than
    // frame 1 lasts.
    animation->Update(250);
    EXPECT_EQ(animation->GetFrameIndex(), 1);
    EXPECT_DOUBLE_EQ(animation->GetFrames()[1]->GetElapsed(), 150);
    // No new time is needed to move on: the 150 ms carried already exceed 100, so the index wraps
    // and 50 ms are left.
    animation->Update(0);
    EXPECT_EQ(animation->GetFrameIndex(), 0) << "after the last frame comes the first";
    EXPECT_DOUBLE_EQ(animation->GetFrames()[0]->GetElapsed(), 50);
}

TEST_F(AnimationTest, NegativeDurationHoldsWithoutFinishing)
{
    // A negative duration stops the clock just as 0 does, but only a 0 ms frame makes the
    // animation finished.
    auto animation = Make({-5, 100});
    animation->Begin();
    animation->Update(100000);
    EXPECT_EQ(animation->GetFrameIndex(), 0);
    EXPECT_FALSE(animation->IsFinished());
}

TEST_F(AnimationTest, FrameSoundIsHandedOutOncePerShowing)
{
    auto animation = Make({100, 100});
    animation->SetLastFrameSound("Knock");
    animation->GetFrames()[0]->SetSound(std::make_unique<SpecifiedSound>("Tick"));
    EXPECT_EQ(animation->TakeCurrentFrameSound(), nullptr) << "no current frame before Begin";
    animation->Begin();

    // The pointer is only lent. The frame keeps the sound, which is why the same pointer comes
    // back after the wrap and after Begin.
    AnimationSound* tick = animation->TakeCurrentFrameSound();
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(dynamic_cast<SpecifiedSound*>(tick)->GetSfxId(), "Tick");
    EXPECT_EQ(animation->TakeCurrentFrameSound(), nullptr);

    animation->Update(100);
    AnimationSound* knock = animation->TakeCurrentFrameSound();
    ASSERT_NE(knock, nullptr);
    EXPECT_EQ(dynamic_cast<SpecifiedSound*>(knock)->GetSfxId(), "Knock");

    animation->Update(100);
    EXPECT_EQ(animation->TakeCurrentFrameSound(), tick) << "wrapping shows frame 0 again";
    EXPECT_EQ(animation->TakeCurrentFrameSound(), nullptr);

    // Begin, and not Reset, makes the sound of frame 0 available again.
    animation->Reset();
    EXPECT_EQ(animation->TakeCurrentFrameSound(), nullptr) << "a reset keeps the sound taken";
    animation->Begin();
    EXPECT_EQ(animation->TakeCurrentFrameSound(), tick);
}

TEST_F(AnimationTest, SkipToNextStopFrameMovesOnlyTheIndex)
{
    auto animation = Make({50, 50, 0, 50});
    animation->Begin();
    // The search finds index 2, the 0 ms frame. The frame being shown does not change, so the next
    // 50 ms complete frame 0 and the index steps from 2 to 3 with nothing left over.
    animation->SkipToNextStopFrame();
    EXPECT_EQ(animation->GetFrameIndex(), 2);
    EXPECT_FALSE(animation->IsFinished()) << "frame 0 is still shown";
    animation->Update(50);
    EXPECT_EQ(animation->GetFrameIndex(), 3);
    EXPECT_DOUBLE_EQ(animation->GetFrames()[3]->GetElapsed(), 0);

    auto noStop = Make({50, 50});
    noStop->Begin();
    noStop->SkipToNextStopFrame();
    // Without a stop frame the index ends one past the last frame, so it must not be used to read
    // the frame list. The next completed frame brings it back to 0.
    EXPECT_EQ(noStop->GetFrameIndex(), 2);
    noStop->Update(50);
    EXPECT_EQ(noStop->GetFrameIndex(), 0);
}

TEST_F(AnimationTest, ResetKeepsTheFirstFramesTimeAndBeginRestartsIt)
{
    auto animation = Make({100, 100});
    animation->Begin();
    animation->Update(40);
    animation->Reset();
    EXPECT_DOUBLE_EQ(animation->GetFrames()[0]->GetElapsed(), 40);
    // The 40 ms kept by the reset and these 60 make up the 100 of frame 0.
    animation->Update(60);
    EXPECT_EQ(animation->GetFrameIndex(), 1);
    animation->Begin();
    EXPECT_EQ(animation->GetFrameIndex(), 0);
    EXPECT_DOUBLE_EQ(animation->GetFrames()[0]->GetElapsed(), 0);
}

TEST_F(AnimationTest, ReadinessResolvesEveryFramesSpriteOnce)
{
    testsupport::ScopedSoftwareRenderer renderer;
    // With no frames there is nothing to wait for.
    EXPECT_TRUE(Animation(ManagerSource::Case).IsReady());

    std::unique_ptr<Image> sheet = Image::CreateFromSurface(testsupport::MakeSolidSurface(8, 8, 0, 255, 0), false);
    Sprite first("Sheet", Rectangle(0, 0, 8, 8), ManagerSource::CommonResources);
    Sprite second("Sheet", Rectangle(0, 0, 4, 6), ManagerSource::CommonResources);
    services.sheetImages[{ManagerSource::CommonResources, "Sheet"}] = sheet.get();
    // Second stays unregistered at first, so that the lookups of a missing sprite can be counted.
    services.sprites[{ManagerSource::CommonResources, "First"}] = &first;

    Animation animation(ManagerSource::CommonResources);
    animation.AddFrame(100, "First");
    animation.AddFrame(100, "Second");
    EXPECT_FALSE(animation.IsReady()) << "the sheet's texture is not made yet";
    // The check stops at the first sprite that is not ready, so Second has not been looked up yet.
    EXPECT_EQ(services.spriteLookups, 1);
    ResourceLoader::GetInstance()->FinishOneImage();
    EXPECT_FALSE(animation.IsReady()) << "the second sprite is unknown";
    EXPECT_EQ(services.spriteLookups, 2);
    EXPECT_FALSE(animation.IsReady());
    EXPECT_EQ(services.spriteLookups, 3) << "a found sprite is kept, an unknown one looked up again";

    services.sprites[{ManagerSource::CommonResources, "Second"}] = &second;
    EXPECT_TRUE(animation.IsReady());
    EXPECT_TRUE(animation.IsReady());
    // The fourth lookup finds Second; the repeated call needs none, as both sprites are now kept.
    EXPECT_EQ(services.spriteLookups, 4);
    // This is the size of First. Second measures 4 by 6.
    EXPECT_EQ(animation.GetSize(), Vector2(8, 8));

    animation.Begin();
    animation.Update(100);
    EXPECT_EQ(animation.GetCurrentSprite(), &second);
    animation.DrawFlipped({10, 20}, false, 2);
    // At scale 2 the 4 by 6 sprite covers 8 by 12 pixels from (10, 20), so (17, 31) is its last
    // pixel and (18, 31) is already background.
    EXPECT_EQ(renderer.PixelAt(17, 31), 0x00FF00FFu);
    EXPECT_EQ(renderer.PixelAt(18, 31), 0x000000FFu);
}

TEST_F(AnimationTest, ReadsFramesWithTheirSounds)
{
    // The second frame names its sprite before its duration, so the order of these two children
    // must not matter.
    auto animation = Read("<Animation><Frame><MsDuration>80</MsDuration><SpriteId>Walk1</SpriteId>"
                          "<Sound><SpecifiedSound><SfxId>Step</SfxId></SpecifiedSound></Sound></Frame>"
                          "<Frame><SpriteId>Walk2</SpriteId><MsDuration>80</MsDuration>"
                          "<Sound><FootstepSound /></Sound></Frame>"
                          "<Frame><MsDuration>0</MsDuration><SpriteId>Stand</SpriteId></Frame></Animation>");
    ASSERT_EQ(animation->GetFrames().size(), 3u);
    EXPECT_EQ(animation->GetFrames()[1]->GetSpriteId(), "Walk2");
    // Reading alone shows no frame; the index is -1 until Begin.
    EXPECT_EQ(animation->GetFrameIndex(), -1);
    EXPECT_FALSE(animation->HasCurrentFrame());

    animation->Begin();
    auto* step = dynamic_cast<SpecifiedSound*>(animation->TakeCurrentFrameSound());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->GetSfxId(), "Step");
    animation->Update(80);
    AnimationSound* footstep = animation->TakeCurrentFrameSound();
    ASSERT_NE(dynamic_cast<FootstepSound*>(footstep), nullptr);
    footstep->Play(0.5);
    ASSERT_EQ(services.footsteps.size(), 1u);
    EXPECT_EQ(services.footsteps[0], std::make_pair(std::string("Gravel"), 0.5));
    animation->Update(80);
    EXPECT_TRUE(animation->IsFinished());

    // An unknown sound type and a duration that is no number both reject the whole animation.
    EXPECT_THROW(Read("<Animation><Frame><MsDuration>80</MsDuration><SpriteId>A</SpriteId>"
                      "<Sound><Whistle /></Sound></Frame></Animation>"),
                 QuillmereException);
    EXPECT_THROW(Read("<Animation><Frame><MsDuration>soon</MsDuration><SpriteId>A</SpriteId></Frame></Animation>"),
                 QuillmereException);
}

}
