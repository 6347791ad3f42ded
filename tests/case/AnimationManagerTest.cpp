// The animation manager: animations and videos by id, video steps per location, and videos that outlive the
// deletion of every video until their steps have closed them.
#include "case/AnimationManager.h"

#include "foundation/Animation.h"
#include "foundation/Video.h"

#include "CaseSpriteFixtures.h"

#include <gtest/gtest.h>

namespace
{

using casefakes::Black;
using casefakes::ReaderOn;
using AnimationManagerTest = casefakes::CaseSpritesTest;

// Asks the Case singleton on every call instead of keeping a pointer, so a test uses the manager
// of whichever Case is current.
AnimationManager* Animations()
{
    return Case::GetInstance()->GetAnimationManager();
}

TEST_F(AnimationManagerTest, ReadsAnimationsAndVideosByTheirEntryIds)
{
    Animation* flicker = Animations()->GetAnimationFromId("Flicker");
    ASSERT_NE(flicker, nullptr);
    EXPECT_EQ(flicker->GetFrames().size(), 2u);
    flicker->Begin();
    // Compared by pointer: the animation's frame must show the very sprite the sprite manager
    // holds under that id.
    EXPECT_EQ(flicker->GetCurrentSprite(), Case::GetInstance()->GetSpriteManager()->GetSpriteFromId("StreetLamp"));
    EXPECT_NE(Animations()->GetVideoFromId("Rain"), nullptr);
    EXPECT_EQ(Animations()->GetVideoFromId("Weather"), nullptr);
    // Animations and videos are looked up separately: "Rain" was just found as a video, yet it
    // yields no animation.
    EXPECT_EQ(Animations()->GetAnimationFromId("Rain"), nullptr);

    // A later entry of an id is the one found.
    AnimationManager repeated(ManagerSource::Case);
    // Both entries carry the id "A"; the first has one frame and the second has none, so an empty
    // frame list shows which entry won.
    auto reader = ReaderOn("<Case><AnimationManager><AnimationByIdHashMap>"
                           "<Entry><Id>A</Id><Animation><Frame><MsDuration>5</MsDuration><SpriteId>x</SpriteId></Frame>"
                           "</Animation></Entry><Entry><Id>A</Id><Animation /></Entry></AnimationByIdHashMap>"
                           "<VideoByIdHashMap /></AnimationManager></Case>",
                           "Case");
    repeated.LoadFromXml(*reader);
    EXPECT_TRUE(repeated.GetAnimationFromId("A")->GetFrames().empty());
}

TEST_F(AnimationManagerTest, CreatedAnimationsStartEmptyAndDeletedOnesAreGone)
{
    Animation* created = Animations()->CreateAnimation("Blink");
    ASSERT_EQ(Animations()->GetAnimationFromId("Blink"), created);
    EXPECT_TRUE(created->GetFrames().empty());
    EXPECT_FALSE(created->HasCurrentFrame());
    // Until it has a current frame, an animation reports index -1, not 0.
    EXPECT_EQ(created->GetFrameIndex(), -1);
    Animations()->DeleteAnimation("Blink");
    EXPECT_EQ(Animations()->GetAnimationFromId("Blink"), nullptr);

    Video* speedLines = Animations()->CreateVideo("SpeedLines", true);
    EXPECT_EQ(Animations()->GetVideoFromId("SpeedLines"), speedLines);
    // Deleting an id that does not exist must neither fail nor disturb the videos that do.
    Animations()->DeleteVideo("Unknown");
    EXPECT_EQ(Animations()->GetVideoFromId("SpeedLines"), speedLines);
    Animations()->DeleteVideo("SpeedLines");
    EXPECT_EQ(Animations()->GetVideoFromId("SpeedLines"), nullptr);
}

TEST_F(AnimationManagerTest, VideoStepsFollowTheLocation)
{
    Video* rain = Animations()->GetVideoFromId("Rain");
    Video* snow = Animations()->GetVideoFromId("Snow");
    Animations()->LoadVideosForLocation("StreetCorner");
    // The load request only queues work; the video is checked after the queued steps have run. One
    // step is enough here, as nothing was loaded before.
    EXPECT_EQ(RunStepsAndTextures(), 1);
    EXPECT_TRUE(rain->IsLoaded());
    EXPECT_FALSE(snow->IsLoaded());

    Animations()->LoadVideosForLocation("Alley");
    // Two steps this time: one closes Rain, which the new location does not use, and one loads
    // Snow.
    EXPECT_EQ(RunStepsAndTextures(), 2);
    EXPECT_FALSE(rain->IsLoaded());
    EXPECT_TRUE(snow->IsLoaded());

    // A manager that has read no videos has nothing to queue for any location.
    AnimationManager empty(ManagerSource::Case);
    empty.LoadVideosForLocation("Alley");
    EXPECT_EQ(RunStepsAndTextures(), 0);
}

TEST_F(AnimationManagerTest, DeletedVideosStayValidDrawingNothingOnceTheirStepsRan)
{
    Animations()->LoadVideosForLocation("StreetCorner");
    RunStepsAndTextures();
    Video* rain = Animations()->GetVideoFromId("Rain");
    rain->Draw(Vector2(0, 0));
    // Shows that Rain really paints this pixel, without which the black pixel at the end would
    // prove nothing.
    EXPECT_NE(renderer.PixelAt(10, 10), Black);

    Animations()->DeleteAllVideos();
    EXPECT_EQ(Animations()->GetVideoFromId("Rain"), nullptr);
    EXPECT_EQ(Animations()->GetVideoFromId("Snow"), nullptr);
    EXPECT_NE(Animations()->GetAnimationFromId("Flicker"), nullptr);
    // The pointer taken before the deletion is still used here: the manager no longer finds the
    // video, but the object stays alive and loaded until its step runs.
    EXPECT_TRUE(rain->IsLoaded());
    EXPECT_EQ(RunStepsAndTextures(), 2);
    EXPECT_FALSE(rain->IsLoaded());
    // Clears what the earlier draw left behind, so that the pixel shows only what the closed video
    // draws.
    ClearScreen();
    rain->Draw(Vector2(0, 0));
    EXPECT_EQ(renderer.PixelAt(10, 10), Black);
}

}
