// The case data behind the foundation's case services and the shell's case-data hooks.
#include "case/CaseDataServices.h"

#include "case/AudioManager.h"
#include "case/FlagManager.h"
#include "case/PartnerManager.h"
#include "case/SpriteManager.h"
#include "foundation/AudioPlayer.h"
#include "shell/PerUserFiles.h"

#include "CaseContentFakes.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

namespace
{

using casefakes::ReaderOn;
using CaseDataServicesTest = casefakes::CaseDataTest;

TEST_F(CaseDataServicesTest, RegistersInBothInterfaces)
{
    EXPECT_NE(CaseServices::Get(), nullptr);
    EXPECT_EQ(static_cast<CaseDataHooks*>(static_cast<CaseDataServices*>(CaseServices::Get())), CaseDataHooks::Get());
    CaseDataServices::Unregister();
    EXPECT_EQ(CaseServices::Get(), nullptr);
    EXPECT_EQ(CaseDataHooks::Get(), nullptr);
}

TEST_F(CaseDataServicesTest, SpritesResolveInTheManagerSetOfTheirSource)
{
    Case::GetInstance()->GetSpriteManager()->AddSprite("Arrow", "CaseSheet", Rectangle(0, 0, 4, 4));
    CommonCaseResources::GetInstance()->GetSpriteManager()->AddSprite("Arrow", "Cursors", Rectangle(0, 0, 16, 16));
    CaseServices* services = CaseServices::Get();
    EXPECT_EQ(services->GetSprite(ManagerSource::Case, "Arrow"),
              Case::GetInstance()->GetSpriteManager()->GetSpriteFromId("Arrow"));
    EXPECT_EQ(services->GetSprite(ManagerSource::CommonResources, "Arrow"),
              CommonCaseResources::GetInstance()->GetSpriteManager()->GetSpriteFromId("Arrow"));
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
    Case::GetInstance()->GetPartnerManager()->LoadFromXml(*reader);
    Case::GetInstance()->LoadParentLocationListsFromXml(*reader);
    CaseServices* services = CaseServices::Get();
    EXPECT_EQ(services->GetCurrentPartnerId(), "");
    Case::GetInstance()->GetPartnerManager()->SetCurrentPartner("Wren");
    EXPECT_EQ(services->GetCurrentPartnerId(), "Wren");
    EXPECT_EQ(services->GetParentLocationListForSpriteSheetId("S"), std::vector<std::string>{"Wren"});
    EXPECT_TRUE(services->GetParentLocationListForVideoId("S").empty());
}

TEST_F(CaseDataServicesTest, HooksDeleteTheCaseAndTheSharedResources)
{
    Case::GetInstance()->GetFlagManager()->SetFlag("Set");
    CommonCaseResources::GetInstance()->GetSpriteManager()->AddSprite("Arrow", "Cursors", Rectangle(0, 0, 1, 1));
    CaseDataHooks::Get()->DeleteCase();
    CaseDataHooks::Get()->DeleteSharedResources();
    EXPECT_FALSE(Case::GetInstance()->GetFlagManager()->IsFlagSet("Set"));
    EXPECT_EQ(CommonCaseResources::GetInstance()->GetSpriteManager()->GetSpriteFromId("Arrow"), nullptr);
}

TEST_F(CaseDataServicesTest, TheFrameHookAdvancesTheSharedAudio)
{
    const double savedVolume = gBackgroundMusicVolume;
    gBackgroundMusicVolume = 1.0;
    AudioPlayer::SetEnabled(true);
    AudioPlayer::Init();
    ASSERT_TRUE(AudioPlayer::IsEnabled());
    AudioPlayer::SetMusicVolumeMultiplier(1.0);
    CommonCaseResources::GetInstance()->GetAudioManager()->DuckBgm();
    CaseDataHooks::Get()->UpdateSharedAudio(1000);
    EXPECT_EQ(Mix_VolumeMusic(-1), AudioPlayer::ToMixerVolume(0.4));

    CommonCaseResources::DeleteInstance();
    AudioPlayer::Quit();
    AudioPlayer::SetEnabled(false);
    gBackgroundMusicVolume = savedVolume;
}

}
