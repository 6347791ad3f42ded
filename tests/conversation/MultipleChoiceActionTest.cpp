// The multiple choice: reading its options, the darkening, the question shown again, and the jump to the chosen
// option's index once the buttons have gone.
#include "conversation/MultipleChoiceAction.h"

#include "conversation/Dialog.h"
#include "conversation/DialogTable.h"
#include "shell/PerUserFiles.h"
#include "foundation/EasingFunction.h"
#include "ui/ButtonArray.h"

#include "ConversationFixtures.h"
#include "DialogTestSupport.h"
#include "ScriptedMouse.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using casefakes::ReaderOn;
using conversationtest::ConversationXml;
using conversationtest::Entry;
using conversationtest::SetFlag;

// Texts and target indexes are separate lists in the XML, matched by position. They are separate
// parameters here too, so that a test can make their lengths differ.
std::string Choice(const std::vector<std::string>& texts, const std::vector<int>& indexes)
{
    std::string xml = "<BeginMultipleChoiceAction><OptionTexts>";
    for (const std::string& text : texts)
    {
        xml += "<Entry><Text>" + text + "</Text></Entry>";
    }
    xml += "</OptionTexts><OptionIndexes>";
    for (const int index : indexes)
    {
        xml += "<Entry><Index>" + std::to_string(index) + "</Index></Entry>";
    }
    return Entry(xml + "</OptionIndexes></BeginMultipleChoiceAction>");
}

// The choice at 0, then each option's branch: a flag and a jump to the end (7).
std::string ChoiceWithBranches()
{
    // The choice is at 0, "Ran" at 1, "Hid" at 3 and "Stayed" at 5, each followed by its jump to
    // 7, one past the last action. The options point to 5, 1 and 3, out of order on purpose of the
    // check: taking an option's position for its target would set the wrong flag.
    return Choice({"Stay", "Run", "Hide"}, {5, 1, 3}) + SetFlag("Ran") +
           conversationtest::Jump("ExitMultipleChoiceAction", "ExitIndex", 7) + SetFlag("Hid") +
           conversationtest::Jump("ExitMultipleChoiceAction", "ExitIndex", 7) + SetFlag("Stayed") +
           conversationtest::Jump("ExitMultipleChoiceAction", "ExitIndex", 7);
}

// Drives choices without a mouse: most tests report the button click themselves and then run
// updates until a flag shows which branch was taken.
class MultipleChoiceActionTest : public conversationtest::ConversationTest
{
protected:
    void SetUp() override
    {
        ConversationTest::SetUp();
        dialogtest::InitializeDialogFont();
        // The choice asks again the question that was spoken last. No line comes before it in
        // these conversations, so the last text and speaker are filled in by hand.
        state.lastDialogText = "Which way?";
        state.lastSpeakerName = "Ada";
    }

    void TearDown() override
    {
        // The conversations go before the tables they may have used and before the base fixture is
        // torn down.
        conversations.clear();
        DialogTable::Clear();
        gDialogsSeenList.clear();
        ConversationTest::TearDown();
    }

    Conversation& Read(const std::string& actions)
    {
        auto reader = ReaderOn(ConversationXml(actions), "Entry");
        conversations.push_back(Conversation::LoadFromXml(*reader));
        return *conversations.back();
    }

    // Throws std::bad_cast when the action at the index is not a choice, so a wrong index fails
    // the test at once.
    static Conversation::BeginMultipleChoiceAction& ChoiceAt(Conversation& conversation, int index)
    {
        return dynamic_cast<Conversation::BeginMultipleChoiceAction&>(*conversation.GetActionAt(index));
    }

    // As a click on the option's button does: the array reports it to its listeners.
    static void Choose(Conversation::BeginMultipleChoiceAction& choice, int id)
    {
        ButtonArray& array = choice.GetButtonArray();
        // An option's id is also its place among the buttons, so the button and the id passed here
        // belong together.
        array.OnButtonClicked(array.GetButtons()[id].get(), id);
    }

    std::vector<std::unique_ptr<Conversation>> conversations;
};

TEST_F(MultipleChoiceActionTest, ReadsTheOptionsAndRejectsListsThatCannotBeChosenFrom)
{
    Conversation& conversation = Read(ChoiceWithBranches());
    auto& choice = ChoiceAt(conversation, 0);
    EXPECT_EQ(choice.GetOptionTexts(), (std::vector<std::string>{"Stay", "Run", "Hide"}));
    EXPECT_EQ(choice.GetOptionIndexes(), (std::vector<int>{5, 1, 3}));
    EXPECT_EQ(choice.GetDarkeningFadeInEase().GetDuration(), 375);
    EXPECT_EQ(choice.GetDarkeningFadeOutEase().GetDuration(), 375);

    struct LoadCase
    {
        std::string actions;
        std::string message;
    };
    // In order: two texts but one index; two empty lists, which agree in size and so need a rule
    // of their own; a missing index list; and a target of 4 in a list of one action.
    const LoadCase cases[] = {
        {Choice({"A", "B"}, {0}), "optionTexts and optionIndexes must be the same size."},
        {Choice({}, {}), "A multiple choice must have at least one option."},
        {Entry("<BeginMultipleChoiceAction><OptionTexts /></BeginMultipleChoiceAction>"), "Element not found."},
        {Choice({"A"}, {4}), "names the action index 4"},
    };
    for (const LoadCase& c : cases)
    {
        SCOPED_TRACE(c.message);
        const std::string error = conversationtest::LoadError(c.actions);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(MultipleChoiceActionTest, TheChosenOptionsIndexIsWhereTheConversationGoesOn)
{
    struct ChooseCase
    {
        int id;
        const char* flag;
    };
    // The ids follow the option texts: 0 is "Stay" with target 5, 1 is "Run" with target 1, and 2
    // is "Hide" with target 3.
    const ChooseCase cases[] = {{0, "Stayed"}, {1, "Ran"}, {2, "Hid"}};
    for (const ChooseCase& c : cases)
    {
        SCOPED_TRACE(c.flag);
        Conversation& conversation = Read(ChoiceWithBranches());
        conversation.Begin(&state);
        conversation.Update(16);
        auto& choice = ChoiceAt(conversation, 0);
        ASSERT_NE(choice.GetDialog(), nullptr);
        EXPECT_EQ(choice.GetDialog()->GetText(), "Which way?");
        EXPECT_EQ(state.speakerName, "Ada");
        EXPECT_FALSE(state.canFastForwardCurrentDialog);
        // Fully darkened after 3 x 125 ms.
        for (int ms = 16; ms < 400; ms += 16)
        {
            conversation.Update(16);
        }
        EXPECT_DOUBLE_EQ(choice.GetDarkeningAlpha(), 1.0);
        // Time alone chooses nothing; the conversation stays on the choice until a button is
        // reported.
        EXPECT_FALSE(Flags()->IsFlagSet(c.flag));
        Choose(choice, c.id);
        int frames = 0;
        // The branch is not entered at once, since the buttons have to go first, so updates run
        // until the flag appears, up to 200 of them.
        for (; frames < 200 && !Flags()->IsFlagSet(c.flag); ++frames)
        {
            conversation.Update(16);
        }
        EXPECT_TRUE(Flags()->IsFlagSet(c.flag));
        EXPECT_TRUE(choice.GetDarkeningFadeOutEase().GetIsStarted());
        // Checked right after the update that set the flag: the jump to 7 was taken in that same
        // update.
        EXPECT_TRUE(conversation.GetIsFinished());
        for (const char* other : {"Stayed", "Ran", "Hid"})
        {
            EXPECT_EQ(Flags()->IsFlagSet(other), std::string(other) == c.flag) << other;
        }
        // Only the flag and the conversation are put back. The state is kept, because the question
        // that SetUp wrote into it has to serve all three passes.
        Flags()->ClearFlag(c.flag);
        conversation.Reset();
    }
}

TEST_F(MultipleChoiceActionTest, AChoiceBeforeTheDarkeningHasFadedInClosesWithoutAFadeOut)
{
    Conversation& conversation = Read(ChoiceWithBranches());
    conversation.Begin(&state);
    conversation.Update(16);
    auto& choice = ChoiceAt(conversation, 0);
    conversation.Update(16);
    // Two updates make 32 ms of the 375, so the choice is made while the screen is still getting
    // darker.
    ASSERT_LT(choice.GetDarkeningAlpha(), 1.0);
    Choose(choice, 1);
    double lastAlpha = choice.GetDarkeningAlpha();
    for (int frames = 0; frames < 200 && !Flags()->IsFlagSet("Ran"); ++frames)
    {
        conversation.Update(16);
        // The darkening may go on or stand still while the choice closes, but it must not drop,
        // which would show as a flicker.
        EXPECT_GE(choice.GetDarkeningAlpha(), lastAlpha);
        lastAlpha = choice.GetDarkeningAlpha();
    }
    EXPECT_TRUE(Flags()->IsFlagSet("Ran"));
    EXPECT_FALSE(choice.GetDarkeningFadeOutEase().GetIsStarted());
}

TEST_F(MultipleChoiceActionTest, ABranchThatLeadsBackAsksAgain)
{
    // The option "Again" goes back to the choice, "Done" past it.
    Conversation& conversation = Read(Choice({"Again", "Done"}, {1, 3}) + SetFlag("Asked") +
                                      conversationtest::Jump("EndMultipleChoiceOptionAction", "StartIndex", 0) +
                                      SetFlag("Finished"));
    conversation.Begin(&state);
    conversation.Update(16);
    auto& choice = ChoiceAt(conversation, 0);
    // The list is the choice at 0, "Asked" at 1, the jump back at 2 and "Finished" at 3. Option 0
    // leads to 1 and from there back to 0.
    Choose(choice, 0);
    for (int frames = 0; frames < 200 && !Flags()->IsFlagSet("Asked"); ++frames)
    {
        conversation.Update(16);
    }
    ASSERT_TRUE(Flags()->IsFlagSet("Asked"));
    // One more update lets the choice be begun again before its dialog is looked at.
    conversation.Update(16);
    ASSERT_EQ(state.currentActionIndex, 0);
    ASSERT_NE(choice.GetDialog(), nullptr);
    // The same action object is answered a second time, with the other option, so nothing of the
    // first answer may be left in it.
    Choose(choice, 1);
    for (int frames = 0; frames < 200 && !Flags()->IsFlagSet("Finished"); ++frames)
    {
        conversation.Update(16);
    }
    EXPECT_TRUE(Flags()->IsFlagSet("Finished"));
}

}

namespace
{

// The sample case's choice: the last option leaves it.
TEST_F(MultipleChoiceActionTest, TheSampleChoiceLeavesByItsLastOption)
{
    Case* sample = conversationtest::ReadSampleCase(false);
    auto* decide = dynamic_cast<Conversation*>(sample->GetContentManager()->GetConversationFromId("DecideNextStep"));
    ASSERT_NE(decide, nullptr);
    // The choice stands at 1, behind the line that asks the question, so that line has to be
    // played first.
    auto& choice = ChoiceAt(*decide, 1);
    EXPECT_EQ(choice.GetOptionTexts().size(), 3u);

    gEnableSkippingUnseenDialog = true;
    testsupport::ScriptedMouse mouse;
    decide->Begin(&state);
    // Clicks on every second frame take the line at 0 to its end; the limit is 60 frames.
    for (int frame = 0; frame < 60 && state.currentActionIndex != 1; ++frame)
    {
        if (frame % 2 == 1)
        {
            mouse.Click(Vector2(100, 450));
        }
        decide->Update(16);
        mouse.EndFrame();
        mouse.Advance(16);
    }
    ASSERT_EQ(state.currentActionIndex, 1);
    ASSERT_NE(choice.GetDialog(), nullptr);
    // SetUp left "Which way?" as the last text, so this shows that the line just played has
    // replaced it and that the choice repeats what was really said.
    EXPECT_EQ(choice.GetDialog()->GetText(), "Where should we look next?");
    // The sample offers three options, so id 2 is the last one.
    Choose(choice, 2);
    for (int frame = 0; frame < 200 && !decide->GetIsFinished(); ++frame)
    {
        decide->Update(16);
    }
    EXPECT_TRUE(decide->GetIsFinished());
    EXPECT_TRUE(sample->GetFlagManager()->IsFlagSet("DecidedNextStep"));
    decide->Reset();
    gEnableSkippingUnseenDialog = false;
}

}
