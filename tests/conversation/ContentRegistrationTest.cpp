// The conversation subsystem's registration with the case data: the case reads real conversations, the content
// manager empties the dialog table, and the sample case's conversations play as their comments say.
#include "conversation/ContentRegistration.h"

#include "case/Condition.h"
#include "conversation/DialogTable.h"

#include "ConversationFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

using ContentRegistrationTest = conversationtest::ConversationTest;

TEST_F(ContentRegistrationTest, TheCaseReadsConversationsThroughTheRegisteredReader)
{
    auto reader = casefakes::ReaderOn(conversationtest::ConversationXml(conversationtest::SetFlag("A")), "Entry");
    const std::unique_ptr<CaseConversation> read = CaseConversation::LoadFromXml(*reader);
    const auto* conversation = dynamic_cast<const Conversation*>(read.get());
    ASSERT_NE(conversation, nullptr);
    EXPECT_EQ(conversation->GetActionCount(), 1u);
}

TEST_F(ContentRegistrationTest, TheContentManagerEmptiesTheDialogTableWhenItReadsAndWhenItGoes)
{
    DialogTable::Add("Line", nullptr);
    ASSERT_EQ(DialogTable::GetActions("Line").size(), 1u);
    {
        ContentManager content;
        auto reader = casefakes::ReaderOn("<Case><Content><ConversationByIdHashMap /><EncounterByIdHashMap />"
                                          "<LocationByIdHashMap /><AreaByIdHashMap /><InitialAreaId />"
                                          "<InitialLocationId /></Content></Case>",
                                          "Case");
        content.LoadFromXml(*reader);
        EXPECT_TRUE(DialogTable::GetActions("Line").empty());
        DialogTable::Add("Line", nullptr);
    }
    EXPECT_TRUE(DialogTable::GetActions("Line").empty());
}

TEST_F(ContentRegistrationTest, TheSampleConversationsSetBranchEnablePlayLockAndExit)
{
    Case::DeleteInstance();
    Case* sample = Case::GetInstance();
    XmlReader reader((testsupport::SourceDir() / "content/SampleCase/case.xml").string());
    reader.StartElement("Case");
    sample->GetContentManager()->LoadFromXml(reader);
    sample->GetEvidenceManager()->LoadFromXml(reader);
    sample->GetFlagManager()->LoadFromXml(reader);
    reader.EndElement();

    auto* letter = dynamic_cast<Conversation*>(sample->GetContentManager()->GetConversationFromId("AskAboutLetter"));
    auto* key = dynamic_cast<Conversation*>(sample->GetContentManager()->GetConversationFromId("AskAboutKey"));
    ASSERT_NE(letter, nullptr);
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(key->GetIsEnabled());
    EXPECT_FALSE(sample->GetEvidenceManager()->IsEvidencePresent("Key"));

    BeginAndRun(*letter);
    EXPECT_TRUE(letter->GetIsFinished());
    EXPECT_TRUE(Flags()->IsFlagSet("AskedAboutLetter"));
    EXPECT_TRUE(sample->GetEvidenceManager()->IsEvidencePresent("Key"));
    EXPECT_TRUE(state.preserveBgm);
    EXPECT_TRUE(key->GetIsEnabled());
    EXPECT_TRUE(state.exitEncounter);
    letter->Reset();

    const Condition keyLocked(std::make_unique<Condition::ConversationLockedCondition>("AskAboutKey"));
    EXPECT_FALSE(keyLocked.IsTrue());
    BeginAndRun(*key);
    EXPECT_TRUE(key->GetIsFinished());
    EXPECT_TRUE(state.exitEncounter);
    EXPECT_TRUE(keyLocked.IsTrue());
    Flags()->SetFlag("ShowedKey");
    EXPECT_FALSE(keyLocked.IsTrue());
    key->Reset();
}

}
