// The partner manager: reading partners, their conversations behind conditions, the current partner with its
// snapshot and save-game element.
#include "case/PartnerManager.h"

#include "case/FlagManager.h"
#include "foundation/QuillmereException.h"

#include "CaseContentFakes.h"

#include <gtest/gtest.h>

namespace
{

using casefakes::FakeConversation;
using casefakes::FakeEncounter;
using casefakes::ReaderOn;
using casefakes::SaveText;
using PartnerManagerTest = casefakes::CaseDataTest;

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
    Case::GetInstance()->GetFlagManager()->SetFlag("Early");
    auto* encounter = static_cast<FakeEncounter*>(partner->GetConversationEncounter());
    ASSERT_NE(encounter, nullptr);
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
    EXPECT_EQ(partners.GetCursorOffset(), Vector2(-12, -30));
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
    EXPECT_NE(Saved(played).find("<PartnerManager><CurrentPartnerId>None</CurrentPartnerId></PartnerManager>"),
              std::string::npos);
    played.SetCurrentPartner("Ollie");
    const std::string text = Saved(played);
    EXPECT_NE(text.find("<PartnerManager><CurrentPartnerId>Ollie</CurrentPartnerId></PartnerManager>"),
              std::string::npos);

    PartnerManager loaded;
    Load(loaded);
    loaded.SetCurrentPartner("Wren");
    auto reader = ReaderOn(text);
    loaded.LoadFromSaveFile(*reader);
    EXPECT_EQ(loaded.GetCurrentPartnerId(), "Ollie");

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
        EXPECT_EQ(FakeConversation::liveCount, 3);
    }
    EXPECT_EQ(FakeConversation::liveCount, 0);
}

TEST_F(PartnerManagerTest, BrokenPartnersFailTheLoad)
{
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

}
