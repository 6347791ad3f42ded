// The dialog actions: reading, the seen-dialog table, which clicks a line takes, speaker names, zoom and mouth,
// shakes, automatic lines and the branches of presenting evidence.
#include "conversation/DialogActions.h"

#include "conversation/Dialog.h"
#include "conversation/DialogTable.h"
#include "foundation/EasingFunction.h"
#include "shell/PerUserFiles.h"
#include "ui/EvidenceSelector.h"

#include "ConversationFixtures.h"
#include "DialogTestSupport.h"
#include "ScriptedMouse.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using casefakes::ReaderOn;
using conversationtest::ConversationXml;
using conversationtest::Entry;
using conversationtest::SetFlag;

// Builds the elements that the three kinds of dialog action share. The text goes into the XML as
// it is, so it must hold no raw angle bracket or ampersand. Optional elements such as FilePath are
// passed in more and follow the common ones.
std::string ShowDialog(const std::string& id, const std::string& text, const std::string& speaker = "Left",
                       const std::string& more = "")
{
    return "<Id>" + id + "</Id><SpeakerPosition>" + speaker + "</SpeakerPosition><RawDialog>" + text +
           "</RawDialog><LeadInTime>0</LeadInTime><IsInConfrontation>false</IsInConfrontation>" + more;
}

std::string Line(const std::string& id, const std::string& text, const std::string& speaker = "Left")
{
    return Entry("<ShowDialogAction>" + ShowDialog(id, text, speaker) + "</ShowDialogAction>");
}

// The delay element is what sets this apart from Line: with it the line continues by itself, and a
// delay of 0 still counts as one.
std::string AutomaticLine(const std::string& id, const std::string& text, int delay)
{
    return Entry("<ShowDialogAutomaticAction>" + ShowDialog(id, text) + "<DelayBeforeContinuing>" +
                 std::to_string(delay) + "</DelayBeforeContinuing></ShowDialogAutomaticAction>");
}

// The three numbers are zero-based positions in the conversation's action list, so they must be
// worked out from the order in which the test joins its actions. Letter is the one correct id. An
// end index of -1 is accepted, while an index beyond the list makes loading fail.
std::string MustPresent(const std::string& id, const std::string& speaker, int correct, int wrong, int end)
{
    return Entry("<MustPresentEvidenceAction>" + ShowDialog(id, "Show me", speaker) +
                 "<CorrectEvidenceIdList><Entry><CorrectEvidenceId>Letter</CorrectEvidenceId></Entry>"
                 "</CorrectEvidenceIdList><CorrectEvidencePresentedIndex>" +
                 std::to_string(correct) + "</CorrectEvidencePresentedIndex><WrongEvidencePresentedIndex>" +
                 std::to_string(wrong) + "</WrongEvidencePresentedIndex><EndRequestedIndex>" + std::to_string(end) +
                 "</EndRequestedIndex></MustPresentEvidenceAction>");
}

// Drives conversations frame by frame with a scripted mouse. The dialog table, the seen list, the
// skipping switch and the voice volume are globals, so the fixture sets them to known values
// before a test and restores or clears them afterwards.
class DialogActionsTest : public conversationtest::ConversationTest
{
protected:
    void SetUp() override
    {
        ConversationTest::SetUp();
        // Lines are wrapped by measured width, so the font has to be ready before a test reads its
        // first conversation.
        dialogtest::InitializeDialogFont();
        DialogTable::Clear();
        gDialogsSeenList.clear();
        savedSkipping = gEnableSkippingUnseenDialog;
        savedVoiceVolume = gVoiceVolume;
        // With skipping off and an empty seen list, a click cannot complete an unfinished line
        // unless the test changes one of the two.
        gEnableSkippingUnseenDialog = false;
        gVoiceVolume = 1;
    }

    void TearDown() override
    {
        // Destroys the conversations here, before the base fixture is torn down. Left to the
        // member's own destructor, they would go after it.
        conversations.clear();
        DialogTable::Clear();
        gDialogsSeenList.clear();
        gEnableSkippingUnseenDialog = savedSkipping;
        gVoiceVolume = savedVoiceVolume;
        ConversationTest::TearDown();
    }

    // The vector owns the conversation through a pointer, so the returned reference stays valid
    // when a later call makes the vector grow. Conversations from earlier passes of a loop live on
    // until TearDown.
    Conversation& Read(const std::string& actions)
    {
        auto reader = ReaderOn(ConversationXml(actions), "Entry");
        conversations.push_back(Conversation::LoadFromXml(*reader));
        return *conversations.back();
    }

    // Automatic and must-present actions also derive from ShowDialogAction, so the default type
    // serves for them too. The cast is to a reference: an index that points at another kind of
    // action throws std::bad_cast instead of giving a null pointer.
    template <typename ActionClass = Conversation::ShowDialogAction>
    ActionClass& ActionAt(Conversation& conversation, int index)
    {
        return dynamic_cast<ActionClass&>(*conversation.GetActionAt(index));
    }

    // One frame of the main loop: the mouth's click (if any), the update, the end of the frame.
    void Frame(Conversation& conversation, bool click, int ms = 16)
    {
        // The click has to come before the update that is to see it, and the frame ends after that
        // update, so one click belongs to one frame.
        if (click)
        {
            mouse.Click(Vector2(480, 450));
        }
        conversation.Update(ms);
        mouse.EndFrame();
        // Moves the mouse's time on by the same amount as the conversation's, which keeps the two
        // in step when a test uses longer frames.
        mouse.Advance(ms);
    }

    testsupport::ScriptedMouse mouse;
    std::vector<std::unique_ptr<Conversation>> conversations;
    bool savedSkipping = false;
    double savedVoiceVolume = 1;
};

TEST_F(DialogActionsTest, ReadsTheLineAndRejectsBadMarkupWhenTheCaseLoads)
{
    // The three actions stand at indexes 0, 1 and 2, so the branch targets 0 and 1 are in range.
    Conversation& conversation =
        Read(Entry("<ShowDialogAction>" +
                   ShowDialog("Hello1", "Hi{fullstop}", "Offscreen",
                              "<FilePath>Voice/Hello1</FilePath><CharacterId>Gran</CharacterId>") +
                   "</ShowDialogAction>") +
             AutomaticLine("Auto", "Later", 250) + MustPresent("Show", "Right", 0, 1, -1));
    auto& line = ActionAt(conversation, 0);
    EXPECT_EQ(line.GetId(), "Hello1");
    EXPECT_EQ(line.GetSpeakerPosition(), CharacterPosition::Offscreen);
    // The raw dialog keeps its tags; they are turned into letters and events when a Dialog is
    // built from it.
    EXPECT_EQ(line.GetRawDialog(), "Hi{fullstop}");
    EXPECT_EQ(line.GetFilePath(), "Voice/Hello1");
    // A line without a delay element reports -1, which means that it waits for a click. Zero could
    // not serve as that mark, because it is a valid delay.
    EXPECT_EQ(line.GetDelayBeforeContinuing(), -1);
    EXPECT_EQ(ActionAt(conversation, 1).GetDelayBeforeContinuing(), 250);
    auto& must = ActionAt<Conversation::MustPresentEvidenceAction>(conversation, 2);
    EXPECT_TRUE(must.GetMustPresentEvidence());
    EXPECT_FALSE(must.GetCanCancelEvidenceSelection());
    EXPECT_EQ(must.GetCorrectEvidenceIds(), (std::vector<std::string>{"Letter"}));
    // Reading alone enters the action in the table under its id; nothing has been begun yet.
    EXPECT_EQ(DialogTable::GetActions("Hello1").size(), 1u);

    // A bad tag names the conversation, the action and the tag.
    EXPECT_EQ(conversationtest::LoadError(Line("Bad", "Oh {wave} no")),
              "Conversation \"Talk\": action 0: Unknown event. The tag is \"{wave}\".");
    // This markup lacks the LeadInTime element that ShowDialog writes, so reading fails on the
    // missing element and the error still says which action it was.
    EXPECT_THAT(conversationtest::LoadError(Entry("<ShowDialogAction><Id>A</Id><SpeakerPosition>Left</SpeakerPosition>"
                                                  "<RawDialog /><IsInConfrontation>true</IsInConfrontation>"
                                                  "</ShowDialogAction>")),
                conversationtest::NamesPlace("Conversation \"Talk\": action 0", "Element not found."));
    // The conversation has one action, so an end index of 7 is out of range, while the other two
    // indexes, both 0, are fine.
    EXPECT_EQ(conversationtest::LoadError(MustPresent("M", "Left", 0, 0, 7)).find("action index 7") !=
                  std::string::npos,
              true);
}

TEST_F(DialogActionsTest, FinishingALineMarksEveryActionOfItsIdAsSeenOnce)
{
    // Filled before reading, so that the fourth line counts as seen without ever having been
    // played.
    gDialogsSeenList = {"Known"};
    Conversation& conversation = Read(Line("Same", "One") + Line("Other", "Two") + Line("Same", "Three") +
                                      Line("Known", "Four"));
    EXPECT_FALSE(ActionAt(conversation, 0).GetHasBeenSeen());
    EXPECT_TRUE(ActionAt(conversation, 3).GetHasBeenSeen());

    auto& first = ActionAt(conversation, 0);
    // The action is driven directly, without the conversation, to show that finishing it is what
    // marks the id as seen.
    first.Begin(&state);
    first.SetIsFinished(true);
    // Indexes 0 and 2 share the id Same, so finishing the first marks both, and the line Other
    // between them stays unseen.
    EXPECT_TRUE(ActionAt(conversation, 0).GetHasBeenSeen());
    EXPECT_TRUE(ActionAt(conversation, 2).GetHasBeenSeen());
    EXPECT_FALSE(ActionAt(conversation, 1).GetHasBeenSeen());
    first.Reset();
    auto& third = ActionAt(conversation, 2);
    // Playing the second line of an id that is already listed must not add the id again: the list
    // ends as Known, Same and not Known, Same, Same.
    third.Begin(&state);
    third.SetIsFinished(true);
    third.Reset();
    EXPECT_EQ(gDialogsSeenList, (std::vector<std::string>{"Known", "Same"}));
}

TEST_F(DialogActionsTest, AnUnseenLineTakesNoClickUntilItIsCompleteUnlessSkippingIsAllowed)
{
    // At 33 ms a letter these 47 letters take about 1.5 seconds, so the line is far from complete
    // when the click comes in the second frame.
    const std::string text = "A fairly long line that takes a while to reveal";
    struct ClickCase
    {
        bool seen;
        bool skipping;
        bool clickCompletes;
    };
    // Either permission is enough on its own: having seen the line, or the switch that allows
    // skipping unseen ones. With neither, the click is ignored.
    const ClickCase cases[] = {{false, false, false}, {false, true, true}, {true, false, true}};
    for (const ClickCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.seen) + std::to_string(c.skipping));
        // The conversation of the previous pass still exists and used the same id, so its entries
        // are dropped before the next one is read.
        DialogTable::Clear();
        gDialogsSeenList = c.seen ? std::vector<std::string>{"Long"} : std::vector<std::string>{};
        gEnableSkippingUnseenDialog = c.skipping;
        Conversation& conversation = Read(Line("Long", text) + SetFlag("After"));
        conversation.Begin(&state);
        Frame(conversation, false);
        Frame(conversation, true);
        Dialog* dialog = ActionAt(conversation, 0).GetDialog();
        ASSERT_NE(dialog, nullptr);
        // Read straight after the click and before the loop below, which would complete the line
        // in any case.
        EXPECT_EQ(dialog->IsReadyToContinue(), c.clickCompletes);
        EXPECT_EQ(state.canFastForwardCurrentDialog, c.seen || c.skipping);
        // Once complete, the next click continues.
        for (int i = 0; i < 200 && !dialog->IsReadyToContinue(); ++i)
        {
            Frame(conversation, false);
        }
        // Being complete is not the same as being finished: the conversation stays on the line and
        // the flag after it is not set until another click.
        EXPECT_FALSE(Flags()->IsFlagSet("After"));
        // This click ends the line; the frame after it gives the flag action its turn.
        Frame(conversation, true);
        Frame(conversation, false);
        EXPECT_TRUE(Flags()->IsFlagSet("After"));
        // Flags and state belong to the fixture and not to the pass, so a flag left set would make
        // the next pass succeed without doing anything.
        Flags()->ClearFlag("After");
        conversation.Reset();
        state.Reset();
    }
}

TEST_F(DialogActionsTest, TheSpeakerNameComesFromThePosition)
{
    struct NameCase
    {
        const char* position;
        const char* name;
    };
    // Of these positions Unknown alone gives a visible name, the four question marks; the others
    // leave the name empty.
    const NameCase cases[] = {{"Unknown", "????"}, {"Offscreen", ""}, {"Left", ""}, {"Backstage", ""}};
    for (const NameCase& c : cases)
    {
        SCOPED_TRACE(c.position);
        Conversation& conversation = Read(Line("N", "Who?", c.position));
        conversation.Begin(&state);
        conversation.Update(16);
        EXPECT_EQ(state.speakerName, c.name);
        // One frame of 16 ms is shorter than a letter's 33 ms, so this is the whole text of the
        // line and not the part revealed so far.
        EXPECT_EQ(state.lastDialogText, "Who?");
        conversation.Reset();
    }
}

TEST_F(DialogActionsTest, ZoomAndMouthFollowTheSpeakerAndAClickEndingTheLineResetsTheMouth)
{
    // Both sides start zoomed, so that the checks can tell a side that is left alone from one that
    // is cleared: a line on the left keeps the left zoom and ends the right one.
    state.leftCharacterIsZoomed = true;
    state.rightCharacterIsZoomed = true;
    Conversation& conversation = Read(Line("Z", "Ab{fullstop} {zoom}cd") + Line("R", "Ef", "Right"));
    conversation.Begin(&state);
    Frame(conversation, false);
    EXPECT_TRUE(state.leftCharacterIsZoomed);
    EXPECT_FALSE(state.rightCharacterIsZoomed);
    // The first talking frame steps the mouth.
    EXPECT_TRUE(state.leftCharacterIsTalking);
    EXPECT_TRUE(state.leftCharacterMouthStep);
    // Two letters stand before the full stop, about 66 ms at 33 ms each. The frames add up to 16,
    // 56 and then 96 ms, so the mouth still moves after this one and the next one passes the stop.
    Frame(conversation, false, 40);
    EXPECT_TRUE(state.leftCharacterIsTalking);
    EXPECT_FALSE(state.leftCharacterMouthStep);
    // The full stop shuts the mouth.
    Frame(conversation, false, 40);
    EXPECT_EQ(state.leftCharacterMouthCount, 1);
    EXPECT_FALSE(state.leftCharacterIsTalking);
    // The full stop's pause of 500 ms and the remaining letters take roughly 700 ms, well within
    // the 1600 ms of this loop.
    for (int i = 0; i < 100 && !ActionAt(conversation, 0).GetDialog()->IsReadyToContinue(); ++i)
    {
        Frame(conversation, false);
    }
    EXPECT_TRUE(state.leftCharacterIsZoomed);
    Frame(conversation, true);
    // The count was 1 after the full stop, so this shows that the click set it back and not that
    // it had never moved.
    EXPECT_EQ(state.leftCharacterMouthCount, 0);
    EXPECT_EQ(state.rightCharacterMouthCount, 0);
    Frame(conversation, false);
    // The second line begins in the frame after the click, and as it is spoken from the right it
    // ends the left zoom.
    EXPECT_EQ(state.speakerPosition, CharacterPosition::Right);
    EXPECT_FALSE(state.leftCharacterIsZoomed);
}

TEST_F(DialogActionsTest, AScreenShakeMovesTowardsTheTruncatedIntensity)
{
    // The fraction matters: the markup keeps 12.7 in its event, and the whole number is taken when
    // the shake starts.
    Conversation& conversation = Read(Line("S", "{screenshake:12.7}Whoa"));
    conversation.Begin(&state);
    Frame(conversation, false);
    ASSERT_NE(state.screenShakeYEase, nullptr);
    ASSERT_NE(state.leftCharacterOffsetEase, nullptr);
    // Two references with the same length and count, differing in the target alone: -12 is what
    // the line should produce and -12.7 is what it would give without truncation.
    EarthquakeEase truncated(0, -12, 500, 10);
    EarthquakeEase exact(0, -12.7, 500, 10);
    truncated.Begin();
    exact.Begin();
    // The casts give the list one pointer type. All three eases are moved on by the same 130 ms so
    // that their values can be compared.
    for (EasingFunction* ease : {static_cast<EasingFunction*>(&truncated), static_cast<EasingFunction*>(&exact),
                                 state.screenShakeYEase})
    {
        ease->Update(130);
    }
    EXPECT_DOUBLE_EQ(state.screenShakeYEase->GetCurrentValue(), truncated.GetCurrentValue());
    // Guards the check above: at a moment when both references had the same value, equality with
    // the truncated one would prove nothing.
    EXPECT_NE(state.screenShakeYEase->GetCurrentValue(), exact.GetCurrentValue());
}

TEST_F(DialogActionsTest, AnAutomaticLineGoesOnByItselfAndIgnoresClicks)
{
    Conversation& conversation = Read(AutomaticLine("Auto", "Quick", 100) + SetFlag("After"));
    conversation.Begin(&state);
    int frames = 0;
    while (!Flags()->IsFlagSet("After") && frames < 100)
    {
        // A click in every frame: if the line took clicks, it would end long before its time and
        // fail the lower bound below.
        Frame(conversation, true);
        ++frames;
        // Three frames are 48 ms, enough for about one letter of 33 ms. A click that completed the
        // line would show all five.
        if (frames == 3)
        {
            EXPECT_LT(ActionAt(conversation, 0).GetDialog()->GetRevealedLetterCount(), 5);
        }
    }
    EXPECT_FALSE(state.canFastForwardCurrentDialog);
    // Five letters and the delay of 100 ms at 16 ms a frame.
    EXPECT_GE(frames * 16, 5 * 33 + 100);
    // The line needs 165 + 100 = 265 ms, which is 17 frames at the least. The four spare frames
    // allow for the steps between actions, so 20 frames, 320 ms, still pass.
    EXPECT_LE(frames * 16, 5 * 33 + 100 + 4 * 16);
}

TEST_F(DialogActionsTest, WithoutEvidenceAMustPresentLineGivesUpAtOnce)
{
    // Takes away the evidence the player holds; the assertion makes sure that nothing else is left
    // to present.
    Evidence()->DisableEvidence("Letter");
    ASSERT_EQ(Evidence()->GetHeldCount(), 0);
    // Both presenting branches lead to index 1 and giving up leads to index 2, so the flag that is
    // set tells which way was taken.
    Conversation& conversation = Read(MustPresent("M", "Left", 1, 1, 2) + SetFlag("Shown") + SetFlag("GaveUp"));
    conversation.Begin(&state);
    // A single update must begin the line, give up and run the action at the end index. The id
    // still goes into the seen list.
    conversation.Update(16);
    EXPECT_TRUE(Flags()->IsFlagSet("GaveUp"));
    EXPECT_FALSE(Flags()->IsFlagSet("Shown"));
    EXPECT_EQ(gDialogsSeenList, (std::vector<std::string>{"M"}));
}

TEST_F(DialogActionsTest, AMustPresentLineOffTheSidesStillOffersTheSelector)
{
    for (const char* speaker : {"Left", "Unknown", "Offscreen"})
    {
        SCOPED_TRACE(speaker);
        // All three branches lead to the same flag, because this test is about the selector
        // opening and closing, not about which branch is taken.
        Conversation& conversation = Read(MustPresent("M", speaker, 1, 1, 1) + SetFlag("Done"));
        conversation.Begin(&state);
        Frame(conversation, false);
        Dialog* dialog = ActionAt(conversation, 0).GetDialog();
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < 60 && !dialog->IsEvidenceSelectorShowing(); ++i)
        {
            // Clicks in frames 4, 9, 14 and so on, which leaves frames without a click between
            // them.
            Frame(conversation, i % 5 == 4);
        }
        EXPECT_TRUE(dialog->IsEvidenceSelectorShowing());
        // Closing it without evidence gives up.
        dialog->GetEvidenceSelector()->Hide();
        // The conversation does not go on in the same instant the selector is hidden, hence the
        // allowance of 60 frames.
        for (int i = 0; i < 60 && !Flags()->IsFlagSet("Done"); ++i)
        {
            Frame(conversation, false);
        }
        EXPECT_TRUE(Flags()->IsFlagSet("Done"));
        Flags()->ClearFlag("Done");
        conversation.Reset();
        state.Reset();
    }
}

TEST_F(DialogActionsTest, PresentedEvidenceJumpsToItsBranchOnceTheBannerHasGone)
{
    struct PresentCase
    {
        const char* evidenceId;
        int interjections;
        const char* flag;
    };
    // The actions are 0 the question, 1 Correct, 2 a jump, 3 Wrong and 4 a jump. Both jumps go to
    // 5, one past the last action, so the correct branch does not run on into the wrong one.
    const PresentCase cases[] = {{"Letter", 1, "Correct"}, {"Map", 0, "Wrong"}};
    for (const PresentCase& c : cases)
    {
        SCOPED_TRACE(c.evidenceId);
        // Made anew in each pass, so that the sound of the first case is not counted in the
        // second.
        testsupport::SoundLog sounds;
        Conversation& conversation = Read(MustPresent("M", "Left", 1, 3, 5) + SetFlag("Correct") +
                                          conversationtest::Jump("BranchIfTrueAction", "EndIndex", 5) +
                                          SetFlag("Wrong") +
                                          conversationtest::Jump("BranchIfTrueAction", "EndIndex", 5));
        conversation.Begin(&state);
        Frame(conversation, false);
        Dialog* dialog = ActionAt(conversation, 0).GetDialog();
        ASSERT_NE(dialog, nullptr);
        // Completes the line without a click, and the following frame opens the selector.
        dialog->FinishRevealing(true);
        Frame(conversation, false);
        ASSERT_TRUE(dialog->IsEvidenceSelectorShowing());
        // As the selector's "PRESENT" tab does; the case has no player character, so no banner shows.
        dialog->GetEvidenceSelector()->RaiseEvidencePresented(c.evidenceId);
        // Must come after the evidence is raised, since hiding the selector with nothing presented
        // counts as giving up.
        dialog->GetEvidenceSelector()->Hide();
        // The correct evidence plays one interjection sound and the wrong one none, but both make
        // the interjection active and set a pending jump.
        EXPECT_EQ(sounds.Count("Interjection"), c.interjections);
        EXPECT_TRUE(state.isInterjectionActive);
        EXPECT_EQ(state.pendingJumpIndex, std::string(c.flag) == "Correct" ? 1 : 3);
        // The jump waits for the selector to have slid away.
        Frame(conversation, false);
        EXPECT_FALSE(Flags()->IsFlagSet(c.flag));
        for (int i = 0; i < 60 && !Flags()->IsFlagSet(c.flag); ++i)
        {
            Frame(conversation, false);
        }
        EXPECT_TRUE(Flags()->IsFlagSet(c.flag));
        // Also checks the other flag, which would be set if the branch had run on past its jump.
        EXPECT_FALSE(Flags()->IsFlagSet(std::string(c.flag) == "Correct" ? "Wrong" : "Correct"));
        Flags()->ClearFlag(c.flag);
        conversation.Reset();
        state.Reset();
    }
}

}

namespace
{

// The sample case's witness conversation: its lines read and run as its comment says.
TEST_F(DialogActionsTest, TheSampleWitnessLinesRunToTheirEvidenceBranch)
{
    Case* sample = conversationtest::ReadSampleCase(true);
    // The cast gives null if the id leads to content of another kind, and the assertion then stops
    // the test before it is used.
    auto* witness = dynamic_cast<Conversation*>(sample->GetContentManager()->GetConversationFromId("HearTheWitness"));
    ASSERT_NE(witness, nullptr);
    ASSERT_EQ(witness->GetActionCount(), 7u);
    EXPECT_EQ(ActionAt(*witness, 0).GetFilePath(), "Voice/SampleCase/WitnessKnock");
    ASSERT_NE(dynamic_cast<Conversation::MustPresentEvidenceAction*>(witness->GetActionAt(2)), nullptr);

    // The sample lines have not been seen, so without this the single click per line below would
    // not complete them.
    gEnableSkippingUnseenDialog = true;
    witness->Begin(&state);
    for (int line = 0; line < 2; ++line)
    {
        // One click completes the line, the next continues.
        Frame(*witness, false);
        Frame(*witness, true);
        Frame(*witness, true);
    }
    // The second line ended with the last click, so it takes one more frame for the question at
    // index 2 to get its dialog.
    Frame(*witness, false);
    Dialog* dialog = ActionAt(*witness, 2).GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetText(), "She is hiding something. What did we find under the lamp?");
    EXPECT_EQ(dialog->GetColorRanges().front().style, Dialog::NormalStyle);
    dialog->FinishRevealing(true);
    Frame(*witness, false);
    ASSERT_TRUE(dialog->IsEvidenceSelectorShowing());
    dialog->GetEvidenceSelector()->RaiseEvidencePresented("Letter");
    dialog->GetEvidenceSelector()->Hide();
    for (int i = 0; i < 60 && !witness->GetIsFinished(); ++i)
    {
        Frame(*witness, false);
    }
    EXPECT_TRUE(witness->GetIsFinished());
    EXPECT_TRUE(Flags()->IsFlagSet("ShowedLetterToWitness"));
    EXPECT_FALSE(Flags()->IsFlagSet("ShowedWitnessWrongEvidence"));
    // The three spoken lines are listed once each in the order they were played.
    EXPECT_EQ(gDialogsSeenList, (std::vector<std::string>{"HearTheWitness1", "HearTheWitness2", "HearTheWitness3"}));
    // This conversation comes from the sample case and not from Read, so TearDown does not clear
    // it and it is reset here.
    witness->Reset();
}

}
