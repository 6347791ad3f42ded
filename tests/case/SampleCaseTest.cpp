// The sample case's "case.xml" as the case data's managers read it.
#include "case/AnimationManager.h"
#include "case/AudioManager.h"
#include "case/ContentManager.h"
#include "case/EvidenceManager.h"
#include "case/FieldCharacterManager.h"
#include "case/FieldCutsceneManager.h"
#include "case/FlagManager.h"
#include "case/PartnerManager.h"
#include "case/SpriteManager.h"
#include "foundation/Animation.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Sprite.h"
#include "foundation/Video.h"

#include "CaseContentFakes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

using SampleCaseTest = casefakes::CaseDataTest;

TEST_F(SampleCaseTest, EveryManagerReadsItsElement)
{
    XmlReader reader((testsupport::SourceDir() / "content/SampleCase/case.xml").string());
    // The reader has to stand inside Case before the managers are called, because they look for
    // their own elements there. The audio manager is left out here and has a test of its own, as
    // it needs the audio layer open.
    reader.StartElement("Case");
    Case* sample = Case::GetInstance();
    sample->GetAnimationManager()->LoadFromXml(reader);
    sample->GetContentManager()->LoadFromXml(reader);
    sample->GetEvidenceManager()->LoadFromXml(reader);
    sample->GetFieldCharacterManager()->LoadFromXml(reader);
    sample->GetFieldCutsceneManager()->LoadFromXml(reader);
    sample->GetFlagManager()->LoadFromXml(reader);
    sample->GetPartnerManager()->LoadFromXml(reader);
    sample->GetSpriteManager()->LoadFromXml(reader);
    // The parent location lists belong to the Case itself, not to one of its managers. They answer
    // the questions about the sprite sheet and the video further down.
    sample->LoadParentLocationListsFromXml(reader);
    reader.EndElement();

    EXPECT_NE(sample->GetAnimationManager()->GetAnimationFromId("LampFlicker"), nullptr);
    EXPECT_EQ(sample->GetContentManager()->GetInitialAreaId(), "SampleStreet");
    EXPECT_EQ(sample->GetContentManager()->GetInitialLocationId(), "SampleStreetCorner");
    EXPECT_NE(sample->GetAnimationManager()->GetVideoFromId("SampleRain"), nullptr);
    // The ids are not sorted: Letter stands before Key, so code that shows this list can rely on
    // an order other than the alphabetical one.
    EXPECT_EQ(sample->GetEvidenceManager()->GetIdList(),
              (std::vector<std::string>{"Letter", "Key", "LamplighterProfile"}));
    // Only the profile is held at the start: the letter is found in play, and so is the key.
    EXPECT_EQ(sample->GetEvidenceManager()->GetHeldCount(), 1);
    EXPECT_TRUE(sample->GetEvidenceManager()->IsEvidenceProfile("LamplighterProfile"));
    // The letter and the key combine once both are held.
    sample->GetEvidenceManager()->EnableEvidence("Key");
    EXPECT_FALSE(sample->GetEvidenceManager()->IsCombinationAvailable());
    // Key alone gave no combination. With Letter enabled as well, both halves are held and the
    // answer changes without a reload.
    sample->GetEvidenceManager()->EnableEvidence("Letter");
    EXPECT_TRUE(sample->GetEvidenceManager()->IsCombinationAvailable());
    EXPECT_NE(sample->GetEvidenceManager()->GetSmallSpriteForId("Letter"), nullptr);
    EXPECT_EQ(sample->GetFieldCharacterManager()->GetPlayerCharacterId(), "Inspector");
    Partner* wren = sample->GetPartnerManager()->GetPartnerFromId("Wren");
    ASSERT_NE(wren, nullptr);
    // The partner was read before the sprite manager was filled. This still works because a
    // partner looks its pictures up when they are first asked for, not while it is being read.
    EXPECT_NE(wren->GetIconSprite(), nullptr);
    EXPECT_NE(wren->GetProfileImageSprite(), nullptr);
    EXPECT_NE(sample->GetSpriteManager()->GetSpriteFromId("Lamp01"), nullptr);
    EXPECT_EQ(sample->GetParentLocationListForSpriteSheetId("SampleInspectorSheet"),
              std::vector<std::string>{"CommonFiles"});
    EXPECT_EQ(sample->GetParentLocationListForVideoId("SampleRain"),
              (std::vector<std::string>{"SampleStreetCorner", "SampleArrival"}));

    // Every sprite that an animation or an item names is in the sprite manager.
    Animation* flicker = sample->GetAnimationManager()->GetAnimationFromId("LampFlicker");
    // The frames name their sprites by id, so a misspelt id would still load. Asking for the
    // sprite itself finds it, and the id is printed on failure.
    for (const auto& frame : flicker->GetFrames())
    {
        EXPECT_NE(frame->GetSprite(), nullptr) << frame->GetSpriteId();
    }
    for (const std::string& id : sample->GetEvidenceManager()->GetIdList())
    {
        EXPECT_NE(sample->GetEvidenceManager()->GetLargeSpriteForId(id), nullptr) << id;
    }
}

TEST_F(SampleCaseTest, TheContentHoldsConversationsTheTwoLocationsAndTheirArea)
{
    XmlReader reader((testsupport::SourceDir() / "content/SampleCase/case.xml").string());
    reader.StartElement("Case");
    // This manager is separate from the one in the Case, so the test sees just what the file puts
    // into it, with no play in between.
    ContentManager content;
    content.LoadFromXml(reader);
    // The conversations and locations are checked through the text the manager saves, which shows
    // their ids and starting states together.
    const std::string saved = casefakes::SaveText([&](XmlWriter& writer) { content.SaveToSaveFile(writer); });
    EXPECT_NE(saved.find("<Conversation><Id>AskAboutKey</Id><IsEnabled>false</IsEnabled>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Conversation><Id>AskAboutLetter</Id><IsEnabled>true</IsEnabled>"), std::string::npos)
        << saved;
    // Matching across the end of the conversations pins SampleAlley as the first location written,
    // not merely as one that is present.
    EXPECT_NE(saved.find("</Conversations><Locations><Location><Id>SampleAlley</Id>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Location><Id>SampleStreetCorner</Id>"), std::string::npos) << saved;
    EXPECT_TRUE(content.HasArea("SampleStreet"));
    EXPECT_NO_THROW(content.CheckLocationReferences());
}

TEST_F(SampleCaseTest, TheAudioElementReadsWithAudioOn)
{
    AudioPlayer::SetEnabled(true);
    AudioPlayer::Init();
    ASSERT_TRUE(AudioPlayer::IsEnabled());
    {
        XmlReader reader((testsupport::SourceDir() / "content/SampleCase/case.xml").string());
        reader.StartElement("Case");
        // The audio manager lives in this inner block so that it is destroyed before the audio
        // layer is closed below.
        AudioManager audio;
        EXPECT_NO_THROW(audio.LoadFromXml(reader));
    }
    AudioPlayer::Quit();
    // Audio is switched off again because the setting is shared by the whole process, and later
    // tests would otherwise find it on with the mixer closed.
    AudioPlayer::SetEnabled(false);
}

}
