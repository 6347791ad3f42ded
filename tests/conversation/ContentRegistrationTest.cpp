// The conversation subsystem's registration with the case data: the case reads real conversations, the content
// manager empties the dialog table, a case whose conversations are at fault fails to load, and the sample case's
// conversations play as their comments say.
#include "conversation/ContentRegistration.h"

#include "case/Condition.h"
#include "conversation/DialogTable.h"

#include "CaseFileFixtures.h"
#include "ConversationFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

using ContentRegistrationTest = conversationtest::ConversationTest;

// SetFlag("A") expands to a single action entry, which is where the expected count of 1 comes
// from.
TEST_F(ContentRegistrationTest, TheCaseReadsConversationsThroughTheRegisteredReader)
{
    auto reader = casefakes::ReaderOn(conversationtest::ConversationXml(conversationtest::SetFlag("A")), "Entry");
    const std::unique_ptr<CaseConversation> read = CaseConversation::LoadFromXml(*reader);
    // LoadFromXml returns the base type, so the cast proves that the reader registered by the
    // fixture's SetUp built a real Conversation. The ASSERT stops the test before a null pointer
    // is used.
    const auto* conversation = dynamic_cast<const Conversation*>(read.get());
    ASSERT_NE(conversation, nullptr);
    EXPECT_EQ(conversation->GetActionCount(), 1u);
}

TEST_F(ContentRegistrationTest, TheContentManagerEmptiesTheDialogTableWhenItReadsAndWhenItGoes)
{
    // The table is static and outlives any ContentManager. A null action is enough here because
    // only the length of the list under "Line" is looked at.
    DialogTable::Add("Line", nullptr);
    ASSERT_EQ(DialogTable::GetActions("Line").size(), 1u);
    {
        // The inner scope ends the manager's life before the last check, so reading and
        // destruction are tested separately.
        ContentManager content;
        auto reader = casefakes::ReaderOn("<Case><Content><ConversationByIdHashMap /><EncounterByIdHashMap />"
                                          "<LocationByIdHashMap /><AreaByIdHashMap /><InitialAreaId />"
                                          "<InitialLocationId /></Content></Case>",
                                          "Case");
        content.LoadFromXml(*reader);
        EXPECT_TRUE(DialogTable::GetActions("Line").empty());
        // The read has just emptied the table, so it is filled again; otherwise the check after
        // the scope would pass even if the destructor cleared nothing.
        DialogTable::Add("Line", nullptr);
    }
    EXPECT_TRUE(DialogTable::GetActions("Line").empty());
}

TEST_F(ContentRegistrationTest, TheSampleConversationsSetBranchEnablePlayLockAndExit)
{
    // This deletes the Case that SetUp filled, so its "Known" flag, evidence and partners are
    // gone, and pointers taken from it earlier would dangle.
    Case* sample = conversationtest::ReadSampleCase(true, true);

    auto* letter = dynamic_cast<Conversation*>(sample->GetContentManager()->GetConversationFromId("AskAboutLetter"));
    auto* key = dynamic_cast<Conversation*>(sample->GetContentManager()->GetConversationFromId("AskAboutKey"));
    ASSERT_NE(letter, nullptr);
    ASSERT_NE(key, nullptr);
    // These starting values matter: they show that the later changes to the key conversation and
    // the "Key" evidence come from playing the letter conversation.
    EXPECT_FALSE(key->GetIsEnabled());
    EXPECT_FALSE(sample->GetEvidenceManager()->IsEvidencePresent("Key"));

    // A single 16 ms frame is enough to finish this conversation, so all its effects can be
    // checked straight afterwards.
    BeginAndRun(*letter);
    EXPECT_TRUE(letter->GetIsFinished());
    EXPECT_TRUE(Flags()->IsFlagSet("AskedAboutLetter"));
    EXPECT_TRUE(sample->GetEvidenceManager()->IsEvidencePresent("Key"));
    EXPECT_TRUE(state.preserveBgm);
    EXPECT_TRUE(key->GetIsEnabled());
    EXPECT_TRUE(state.exitEncounter);
    letter->Reset();

    // One condition object answers false, then true once the key conversation has played, then
    // false again once "ShowedKey" is set. It must therefore follow the current state, not the
    // state at construction.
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

// A whole case read with the real conversations: their errors fail the load at its stage and the program goes on.
class CaseWithConversationsTest : public casefakes::CaseFileTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so nothing it sets up can override the registration of the
        // real conversation content.
        CaseFileTest::SetUp();
        RegisterConversationContent();
    }

    // The small case with one real conversation of the given actions in place of the stand-ins' two.
    static std::string CaseWith(const std::string& actions)
    {
        const std::string conversations =
            "<ConversationByIdHashMap><Entry><Id>Talk</Id><Conversation><Id>Talk</Id><IsEnabled>true</IsEnabled>"
            "<HasBeenCompleted>false</HasBeenCompleted><ActionList>" +
            actions + "</ActionList></Conversation></Entry></ConversationByIdHashMap>";
        std::vector<casefakes::CaseElement> elements = casefakes::SmallCaseElements();
        for (casefakes::CaseElement& element : elements)
        {
            if (element.name == "Content")
            {
                // The cut runs from the opening tag through the end of the closing tag, so the new
                // map replaces the old one whole. The Content body must hold both tags; without
                // the opening one, replace throws std::out_of_range.
                const std::size_t begin = element.body.find("<ConversationByIdHashMap>");
                const std::string close = "</ConversationByIdHashMap>";
                const std::size_t end = element.body.find(close) + close.size();
                element.body.replace(begin, end - begin, conversations);
            }
        }
        // The real reader also reads the evidence manager's conversation, so the bare element is
        // given the two flags and an action list.
        elements = casefakes::Edited(elements, "EvidenceManager", "<Conversation />",
                                     "<Conversation><IsEnabled>false</IsEnabled><HasBeenCompleted>false"
                                     "</HasBeenCompleted><ActionList /></Conversation>");
        return casefakes::CaseXml(elements);
    }

    CaseResult Load(const std::string& caseXml)
    {
        CaseResult result;
        const std::string archive = WriteCaseArchive(caseXml);
        // The lambda writes to a local result by reference, so the thread has to be finished
        // before Load goes on to return it.
        casefakes::RunOnSdlThread("LoadCaseThread", [&] { result = Case::LoadCaseOnLoadingThread(archive); });
        Case::DeleteRetiredInstances();
        return result;
    }
};

TEST_F(CaseWithConversationsTest, ActionIndexesOutsideTheirConversationFailTheCaseLoad)
{
    using conversationtest::Jump;
    using conversationtest::SetFlag;
    struct IndexCase
    {
        const char* what;
        std::string actions;
        std::string message;  // "" when the case loads
    };
    // Indexes count from 0. With SetFlag at 0 and the jump at 1 there are 2 actions, so EndIndex 2
    // means the end of the list and is accepted, while 3 is rejected. In the negative row the jump
    // comes first, so the message names action 0.
    const IndexCase cases[] = {
        {"the end of the list", SetFlag("A") + Jump("BranchIfTrueAction", "EndIndex", 2), ""},
        {"past the end", SetFlag("A") + Jump("BranchIfTrueAction", "EndIndex", 3),
         "Conversation \"Talk\": action 1 names the action index 3, outside its 2 actions."},
        {"negative", Jump("BranchIfFalseAction", "EndIndex", -1) + SetFlag("A"),
         "Conversation \"Talk\": action 0 names the action index -1, outside its 2 actions."},
        {"unknown action", conversationtest::Entry("<TeleportAction />"),
         "Conversation \"Talk\": action 0: Unknown action type."},
    };
    for (const IndexCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CaseResult result = Load(CaseWith(c.actions));
        if (c.message.empty())
        {
            EXPECT_TRUE(result.succeeded) << result.message;
            EXPECT_TRUE(Case::GetInstance()->IsLoaded());
            continue;
        }
        EXPECT_FALSE(result.succeeded);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.stage, "case information");
        // The first row loaded successfully, so this also shows that a failed load does not leave
        // the earlier case counting as loaded.
        EXPECT_FALSE(Case::GetInstance()->IsLoaded());
    }
}

}
