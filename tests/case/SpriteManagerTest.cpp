// The sprite manager: sprites by id, sheet images loaded and deleted through the resource loader's steps per
// location, and sprites that never draw from a freed sheet.
#include "case/SpriteManager.h"

#include "CaseSpriteFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

using casefakes::Black;
using casefakes::Red;
using SpriteManagerTest = casefakes::CaseSpritesTest;
using SpriteManagerThreadedTest = casefakes::CaseSpritesTest;

SpriteManager* Sprites()
{
    return Case::GetInstance()->GetSpriteManager();
}

TEST_F(SpriteManagerTest, StepsFollowTheLocationCommonFilesAndPartnerRulesWithoutDuplicates)
{
    // The street's two sprites share one sheet: one load step for it, one for the portraits needed everywhere.
    Sprites()->LoadImagesForLocation("StreetCorner");
    EXPECT_EQ(RunStepsAndTextures(), 2);
    EXPECT_TRUE(IsSheetReady("Street"));
    EXPECT_TRUE(IsSheetReady("Portraits"));
    EXPECT_FALSE(IsSheetReady("WrenSheet"));
    EXPECT_FALSE(IsSheetReady("Alley"));

    // With Wren as partner, the alley: the alley's and Wren's sheets are loaded and the street's deleted.
    Case::GetInstance()->GetPartnerManager()->SetCurrentPartner("Wren");
    Sprites()->LoadImagesForLocation("Alley");
    EXPECT_EQ(RunStepsAndTextures(), 3);
    EXPECT_EQ(Sprites()->GetImageFromSpriteSheetId("Street"), nullptr);
    EXPECT_TRUE(IsSheetReady("Portraits"));
    EXPECT_TRUE(IsSheetReady("WrenSheet"));
    EXPECT_TRUE(IsSheetReady("Alley"));

    // Everything needed is there already.
    Sprites()->LoadImagesForLocation("Alley");
    EXPECT_EQ(RunStepsAndTextures(), 0);

    // Wren leaves: her sheet goes.
    Case::GetInstance()->GetPartnerManager()->SetCurrentPartner("");
    Sprites()->LoadImagesForLocation("Alley");
    EXPECT_EQ(RunStepsAndTextures(), 1);
    EXPECT_EQ(Sprites()->GetImageFromSpriteSheetId("WrenSheet"), nullptr);
}

TEST_F(SpriteManagerTest, DeleteAllImagesLeavesNothingDrawnFromTheFreedSheets)
{
    Sprites()->LoadImagesForLocation("StreetCorner");
    RunStepsAndTextures();
    Sprite* lamp = Sprites()->GetSpriteFromId("StreetLamp");
    ASSERT_NE(lamp, nullptr);
    lamp->Draw(Vector2(100, 100));
    EXPECT_EQ(renderer.PixelAt(104, 104), Red);
    ASSERT_NE(lamp->GetSpriteSheetImage(), nullptr);

    Case::GetInstance()->UnloadResources();
    EXPECT_TRUE(Case::GetInstance()->AreResourcesUnloaded());
    // The images go only when the steps run: two sheets and the two videos.
    EXPECT_NE(Sprites()->GetImageFromSpriteSheetId("Street"), nullptr);
    EXPECT_EQ(RunStepsAndTextures(), 4);
    EXPECT_EQ(Sprites()->GetImageFromSpriteSheetId("Street"), nullptr);
    EXPECT_EQ(lamp->GetSpriteSheetImage(), nullptr);
    ClearScreen();
    lamp->Draw(Vector2(100, 100));
    EXPECT_EQ(renderer.PixelAt(104, 104), Black);
}

// Steps act on the case that queued them: those of another case's sprite manager (a case replaced and not yet
// deleted) load nothing into the current one, and those of a case deleted before they ran are gone with it.
TEST_F(SpriteManagerTest, StepsActOnlyOnTheCaseThatQueuedThemAndGoWithIt)
{
    Case replaced;
    replaced.GetSpriteManager()->AddSprite("OldLamp", "Street", Rectangle(0, 0, 8, 8));
    replaced.GetSpriteManager()->LoadImagesForLocation("StreetCorner");
    EXPECT_EQ(RunStepsAndTextures(), 1);
    EXPECT_FALSE(IsSheetReady("Street"));
    EXPECT_EQ(replaced.GetSpriteManager()->GetImageFromSpriteSheetId("Street"), nullptr);

    Sprites()->LoadImagesForLocation("StreetCorner");
    Case::GetInstance()->GetAnimationManager()->LoadVideosForLocation("StreetCorner");
    Case::DeleteInstance();
    ResourceLoader::GetInstance()->FlushSteps();
    EXPECT_FALSE(ResourceLoader::GetInstance()->HasReadySteps());
}

TEST_F(SpriteManagerTest, AReplacedSheetImageIsForgottenByItsSprites)
{
    Sprites()->LoadImageFromFilePath("Street");
    RunStepsAndTextures();
    Sprite* door = Sprites()->GetSpriteFromId("StreetDoor");
    Image* first = door->GetSpriteSheetImage();
    ASSERT_NE(first, nullptr);

    Sprites()->LoadImageFromFilePath("Street");
    RunStepsAndTextures();
    Image* second = Sprites()->GetImageFromSpriteSheetId("Street");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(door->GetSpriteSheetImage(), second);

    auto added = Image::CreateFromSurface(testsupport::MakeSolidSurface(64, 32, 0, 0, 255), true);
    Image* third = added.get();
    Sprites()->AddImage("Street", std::move(added));
    EXPECT_EQ(Sprites()->GetImageFromSpriteSheetId("Street"), third);
    EXPECT_EQ(door->GetSpriteSheetImage(), third);
}

TEST_F(SpriteManagerTest, LookupsOfMissingSpritesAndSheetsGiveNothingAndChangeNothing)
{
    EXPECT_EQ(Sprites()->GetSpriteFromId(""), nullptr);
    EXPECT_EQ(Sprites()->GetSpriteFromId("Nobody"), nullptr);
    EXPECT_EQ(Sprites()->GetImageFromSpriteSheetId("Nothing"), nullptr);
    Sprites()->DeleteImage("Nothing");
    Sprites()->DeleteAllImages();
    EXPECT_EQ(RunStepsAndTextures(), 0);

    // A sheet without a path is there without an image, and is deleted with the others.
    Sprites()->LoadImageFromFilePath("NoPath");
    EXPECT_EQ(Sprites()->GetImageFromSpriteSheetId("NoPath"), nullptr);
    Sprites()->DeleteAllImages();
    EXPECT_EQ(RunStepsAndTextures(), 1);
}

TEST_F(SpriteManagerTest, ALaterSpriteOfAnIdIsFoundAndTheEarlierStaysValid)
{
    Sprite* earlier = Sprites()->GetSpriteFromId("StreetLamp");
    Sprites()->AddSprite("StreetLamp", "Alley", Rectangle(1, 2, 3, 4));
    Sprite* later = Sprites()->GetSpriteFromId("StreetLamp");
    ASSERT_NE(later, earlier);
    EXPECT_EQ(later->GetSpriteSheetImageId(), "Alley");
    EXPECT_EQ(later->GetClipRect().height, 4);
    EXPECT_EQ(later->GetManagerSource(), ManagerSource::Case);
    EXPECT_EQ(earlier->GetSpriteSheetImageId(), "Street");

    // A sheet replaced or deleted is forgotten by the earlier sprite too.
    Sprites()->LoadImageFromFilePath("Street");
    RunStepsAndTextures();
    ASSERT_NE(earlier->GetSpriteSheetImage(), nullptr);
    Sprites()->DeleteImage("Street");
    EXPECT_EQ(earlier->GetSpriteSheetImage(), nullptr);
}

TEST_F(SpriteManagerTest, SharedSpritesResolveInTheSharedManager)
{
    SpriteManager* shared = CommonCaseResources::GetInstance()->GetSpriteManager();
    EXPECT_EQ(shared->GetSource(), ManagerSource::CommonResources);
    shared->AddImage("Cursors", Image::CreateFromSurface(testsupport::MakeSolidSurface(16, 16, 255, 0, 0), true));
    shared->AddSprite("Arrow", "Cursors", Rectangle(0, 0, 16, 16));
    Sprite* arrow = shared->GetSpriteFromId("Arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetManagerSource(), ManagerSource::CommonResources);
    EXPECT_EQ(arrow->GetSpriteSheetImage(), shared->GetImageFromSpriteSheetId("Cursors"));
    EXPECT_EQ(Sprites()->GetSpriteFromId("Arrow"), nullptr);
    arrow->Draw(Vector2(10, 10));
    EXPECT_EQ(renderer.PixelAt(12, 12), Red);
}

TEST_F(SpriteManagerThreadedTest, SheetsAreReplacedAndDeletedWhileAnotherThreadAsksForThem)
{
    Sprite* lamp = Sprites()->GetSpriteFromId("StreetLamp");
    std::atomic<bool> done{false};
    std::thread asker([&] {
        while (!done.load())
        {
            lamp->IsReady();
            Sprites()->GetImageFromSpriteSheetId("Street");
        }
    });
    for (int round = 0; round < 50; ++round)
    {
        Sprites()->LoadImageFromFilePath("Street");
        RunStepsAndTextures();
        lamp->GetSpriteSheetImage();
        Sprites()->DeleteImage("Street");
    }
    done.store(true);
    asker.join();
    EXPECT_EQ(lamp->GetSpriteSheetImage(), nullptr);
}

}
