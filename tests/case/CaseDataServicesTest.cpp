// The case data behind the foundation's case services and the shell's case-data hooks.
#include "case/CaseDataServices.h"

#include "case/AnimationManager.h"
#include "case/AudioManager.h"
#include "case/FlagManager.h"
#include "case/PartnerManager.h"
#include "case/SpriteManager.h"
#include "foundation/Animation.h"
#include "foundation/AudioPlayer.h"
#include "foundation/FontManager.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Sprite.h"
#include "shell/MouseHelper.h"
#include "shell/PerUserFiles.h"

#include "ArchiveFixtures.h"
#include "CaseContentFakes.h"
#include "PictureFixtures.h"
#include "TestSupport.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

namespace
{

using casefakes::ReaderOn;
using CaseDataServicesTest = casefakes::CaseDataTest;

TEST_F(CaseDataServicesTest, RegistersInTheThreeInterfaces)
{
    EXPECT_NE(CaseServices::Get(), nullptr);
    // Going down to CaseDataServices and up again to the other interface adjusts the pointer to
    // that base. Equal addresses therefore show that one object answers for both interfaces; the
    // next line does the same for the cursors.
    EXPECT_EQ(static_cast<CaseDataHooks*>(static_cast<CaseDataServices*>(CaseServices::Get())), CaseDataHooks::Get());
    EXPECT_EQ(static_cast<CursorServices*>(static_cast<CaseDataServices*>(CaseServices::Get())), CursorServices::Get());
    // One call has to clear all three registrations, or a caller could still reach the services
    // through an interface that was left behind.
    CaseDataServices::Unregister();
    EXPECT_EQ(CaseServices::Get(), nullptr);
    EXPECT_EQ(CaseDataHooks::Get(), nullptr);
    EXPECT_EQ(CursorServices::Get(), nullptr);
}

TEST_F(CaseDataServicesTest, SpritesResolveInTheManagerSetOfTheirSource)
{
    // Both manager sets get the id "Arrow", with different sheets and rectangles. A lookup that
    // ignored its source would return the same sprite twice and fail one of the two comparisons.
    Case::GetInstance()->GetSpriteManager()->AddSprite("Arrow", "CaseSheet", Rectangle(0, 0, 4, 4));
    CommonCaseResources::GetInstance()->GetSpriteManager()->AddSprite("Arrow", "Cursors", Rectangle(0, 0, 16, 16));
    CaseServices* services = CaseServices::Get();
    EXPECT_EQ(services->GetSprite(ManagerSource::Case, "Arrow"),
              Case::GetInstance()->GetSpriteManager()->GetSpriteFromId("Arrow"));
    EXPECT_EQ(services->GetSprite(ManagerSource::CommonResources, "Arrow"),
              CommonCaseResources::GetInstance()->GetSpriteManager()->GetSpriteFromId("Arrow"));
    // A sprite may name a sheet that has no image loaded. Asking for that image then gives null
    // instead of an error.
    EXPECT_EQ(services->GetSpriteSheetImage(ManagerSource::Case, "CaseSheet"), nullptr);
    EXPECT_FALSE(services->IsLoadingCaseSprites());
}

TEST_F(CaseDataServicesTest, PartnerAndParentListsComeFromTheCase)
{
    auto reader = ReaderOn(
        "<Case><PartnerManager><PartnerByIdHashMap><Entry><Id>Wren</Id><Partner><Id>Wren</Id><Name>Wren</Name>"
        "<PartnerConversations /></Partner></Entry></PartnerByIdHashMap></PartnerManager>"
        "<ParentLocationListsBySpriteSheetId><Entry><SpriteSheetId>S</SpriteSheetId><LocationList><Entry>"
        "<LocationId>Wren</LocationId></Entry></LocationList></Entry></ParentLocationListsBySpriteSheetId>"
        "<ParentLocationListsByVideoId /></Case>",
        "Case");
    // Both loads read from the same Case element, one after the other, so the first must leave the
    // reader where the second can still find its lists.
    Case::GetInstance()->GetPartnerManager()->LoadFromXml(*reader);
    Case::GetInstance()->LoadParentLocationListsFromXml(*reader);
    CaseServices* services = CaseServices::Get();
    // Loading partners selects none of them. The current id is an empty string until
    // SetCurrentPartner names one.
    EXPECT_EQ(services->GetCurrentPartnerId(), "");
    Case::GetInstance()->GetPartnerManager()->SetCurrentPartner("Wren");
    EXPECT_EQ(services->GetCurrentPartnerId(), "Wren");
    EXPECT_EQ(services->GetParentLocationListForSpriteSheetId("S"), std::vector<std::string>{"Wren"});
    // "S" is known only as a sprite sheet id. The lists for sheets and videos are kept apart, and
    // an id without a list gives an empty one.
    EXPECT_TRUE(services->GetParentLocationListForVideoId("S").empty());
}

TEST_F(CaseDataServicesTest, CursorsAreBuiltInTheSharedManagers)
{
    testsupport::TemporaryFolder folder;
    const auto archive = folder.Path() / "common.dat";
    // The picture is 320 by 400 so that the clip checked below lies inside it: 280 + 40 reaches
    // the right edge at 320, and 330 + 40 ends at 370.
    testsupport::WriteZipArchive(archive,
                                 {{"image/CursorSpriteSheet.png", testsupport::SolidPng(320, 400, 255, 0, 0)}});
    // The archive must be open before LoadCursors runs, because the cursor sheet comes out of it.
    ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCommonResources(archive.string()));
    MouseHelper::Init();
    MouseHelper::LoadCursors();

    CommonCaseResources* shared = CommonCaseResources::GetInstance();
    EXPECT_NE(shared->GetSpriteManager()->GetImageFromSpriteSheetId("__CursorSpriteSheet"), nullptr);
    Sprite* door = shared->GetSpriteManager()->GetSpriteFromId("__ExitDoorCursor08");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetClipRect(), Rectangle(280, 330, 40, 40));
    Animation* look = shared->GetAnimationManager()->GetAnimationFromId("__LookCursorAnimation");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->GetFrames().size(), 5u);
    EXPECT_EQ(look->GetSize(), Vector2(30, 30));
    EXPECT_EQ(MouseHelper::GetCursorSize(), Vector2(30, 30));

    // Without a partner the field-ability cursor has no size and no offset.
    MouseHelper::SetCursorType(CursorType::FieldAbility);
    MouseHelper::UpdateCursor();
    MouseHelper::UpdateMouseOverTexts(16);
    EXPECT_EQ(MouseHelper::GetCursorSize(), Vector2(0, 0));
    EXPECT_EQ(CursorServices::Get()->GetPartnerCursorOffset(), Vector2(0, 0));
    EXPECT_EQ(CursorServices::Get()->GetSharedFont("MouseOverFont"), nullptr);

    // The cursors point into the shared managers, which the fixture deletes.
    MouseHelper::Init();
    // The loader goes while the temporary folder holding its archive still exists; the folder is a
    // local and is removed only when the test returns.
    ResourceLoader::DestroyInstance();
}

TEST_F(CaseDataServicesTest, HooksDeleteTheCaseAndTheSharedResources)
{
    // The flag and the sprite are markers. GetInstance makes an empty instance once the old one is
    // gone, so their absence below shows that the instances were really deleted and not merely
    // asked for again.
    Case::GetInstance()->GetFlagManager()->SetFlag("Set");
    CommonCaseResources::GetInstance()->GetSpriteManager()->AddSprite("Arrow", "Cursors", Rectangle(0, 0, 1, 1));
    CaseDataHooks::Get()->DeleteCase();
    CaseDataHooks::Get()->DeleteSharedResources();
    EXPECT_FALSE(Case::GetInstance()->GetFlagManager()->IsFlagSet("Set"));
    EXPECT_EQ(CommonCaseResources::GetInstance()->GetSpriteManager()->GetSpriteFromId("Arrow"), nullptr);
}

TEST_F(CaseDataServicesTest, TheFrameHookAdvancesTheSharedAudio)
{
    // The music volume is a global shared with other tests, so it is saved here and put back at
    // the end. With it and the multiplier both at 1.0, ducking is the only thing left that lowers
    // the volume.
    const double savedVolume = gBackgroundMusicVolume;
    gBackgroundMusicVolume = 1.0;
    AudioPlayer::SetEnabled(true);
    AudioPlayer::Init();
    ASSERT_TRUE(AudioPlayer::IsEnabled());
    AudioPlayer::SetMusicVolumeMultiplier(1.0);
    CommonCaseResources::GetInstance()->GetAudioManager()->DuckBgm();
    // One step of 1000 ms is enough for the duck to arrive at its target, 0.4 of full volume.
    // Mix_VolumeMusic(-1) only asks for the volume and changes nothing.
    CaseDataHooks::Get()->UpdateSharedAudio(1000);
    EXPECT_EQ(Mix_VolumeMusic(-1), AudioPlayer::ToMixerVolume(0.4));

    // The shared resources, their audio manager included, are deleted while the audio player is
    // still running, and only then is it shut down.
    CommonCaseResources::DeleteInstance();
    AudioPlayer::Quit();
    AudioPlayer::SetEnabled(false);
    gBackgroundMusicVolume = savedVolume;
}

}
