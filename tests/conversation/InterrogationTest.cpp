// Interrogations: reading the statements and their actions, going on by click and by arrow, pressing, presenting
// evidence, using the partner, statements passed over by their flag, and the testimony loop's characters.
#include "conversation/Interrogation.h"

#include "case/DialogCharacterManager.h"
#include "case/FieldCharacterManager.h"
#include "conversation/Dialog.h"
#include "conversation/DialogTable.h"
#include "shell/PerUserFiles.h"

#include "ConversationFixtures.h"
#include "DialogTestSupport.h"
#include "ScriptedMouse.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{

using casefakes::ReaderOn;
using conversationtest::Entry;
using conversationtest::Jump;
using conversationtest::SetFlag;

// Every field is a position in the interrogation's action list. In the first three -1 means that
// there is no such target; the other four default to 0, which is a valid position in any list that
// holds an action. The tests fill the struct by position, as in {-1, 2, -1, 4, 8, 12, 17}, so
// reordering the fields would silently change every testimony below.
struct StatementIndexes
{
    int previous = -1;
    int next = -1;
    int finish = -1;
    int press = 0;
    int wrongEvidence = 0;
    int wrongPartner = 0;
    int end = 0;
};

// The multimap lets a test give the same key twice. Equal keys keep their insertion order, so
// {"Letter", 9}, {"Letter", 6} is written as 9 first and 6 second, which the reading test needs to
// show which entry counts.
std::string IndexEntries(const std::multimap<std::string, int>& indexes, const char* keyName)
{
    std::string entries;
    for (const auto& [key, index] : indexes)
    {
        // The key's element name differs between the two lists, EvidenceId in one and PartnerId in
        // the other, while the Index element is the same in both.
        entries += std::string("<Entry><") + keyName + ">" + key + "</" + keyName + "><Index>" +
                   std::to_string(index) + "</Index></Entry>";
    }
    return entries;
}

// The id is also used for the spoken text, so "S1" says "Statement S1". An empty conditionFlag
// leaves the ConditionFlag element out altogether instead of writing an empty one, which gives a
// statement that depends on no flag.
std::string Statement(const std::string& id, const StatementIndexes& at,
                      const std::multimap<std::string, int>& evidence = {},
                      const std::multimap<std::string, int>& partners = {}, const std::string& conditionFlag = "")
{
    // Writes one number as an element of the given name. All seven indexes are written even when
    // they are -1, so an unset target reaches the reader as an explicit -1 and not as a missing
    // element.
    auto index = [](const char* name, int value)
    { return std::string("<") + name + ">" + std::to_string(value) + "</" + name + ">"; };
    return Entry("<ShowInterrogationAction><Id>" + id +
                 "</Id><SpeakerPosition>Right</SpeakerPosition><RawDialog>Statement " + id +
                 "</RawDialog><LeadInTime>0</LeadInTime><IsInConfrontation>false</IsInConfrontation>"
                 "<EvidencePresentedIndexes>" +
                 IndexEntries(evidence, "EvidenceId") + "</EvidencePresentedIndexes><PartnerUsedIndexes>" +
                 IndexEntries(partners, "PartnerId") + "</PartnerUsedIndexes>" +
                 (conditionFlag.empty() ? "" : "<ConditionFlag>" + conditionFlag + "</ConditionFlag>") +
                 index("PreviousInterrogationIndex", at.previous) + index("NextInterrogationIndex", at.next) +
                 index("InterrogationFinishIndex", at.finish) + index("PressForInfoIndex", at.press) +
                 index("WrongEvidencePresentedIndex", at.wrongEvidence) +
                 index("WrongPartnerUsedIndex", at.wrongPartner) + index("EndRequestedIndex", at.end) +
                 "</ShowInterrogationAction>");
}

// For actions that carry no data of their own: an empty element wrapped as a list entry.
std::string Marker(const std::string& element)
{
    return Entry("<" + element + " />");
}

// The id "Grill" is what the load errors quote, so the messages expected further down depend on
// it.
std::string InterrogationXml(const std::string& actions)
{
    return "<Entry><Interrogation><Id>Grill</Id><IsEnabled>true</IsEnabled><HasBeenCompleted>false"
           "</HasBeenCompleted><ActionList>" +
           actions + "</ActionList></Interrogation></Entry>";
}

// The testimony of two statements with every branch; the end of the list (17) ends the interrogation.
std::string Testimony()
{
    // S1 stands at 1: nothing before it, S2 at 2 after it, and no finish index. Pressing leads to
    // 4, wrong evidence to 8, a wrong partner to 12 and the end tab to 17.
    StatementIndexes first{-1, 2, -1, 4, 8, 12, 17};
    // S2 stands at 2: it goes back to 1 and has no next statement, so it leaves by its finish
    // index 3, the end of the loop, which jumps to 0. Its branches are the same as those of S1.
    StatementIndexes second{1, -1, 3, 4, 8, 12, 17};
    // The indexes in the two statements and in the jumps are plain positions in this list, so an
    // action added or removed shifts every number after it, including the 17 that the tests
    // expect. Traced by branch: pressing runs 4 and 5 and goes to 2; the letter runs 6 and 7 and
    // leaves to 17; Wren runs 15 and 16 and goes to 1.
    return Marker("BeginInterrogationRepeatAction") +                                      // 0
           Statement("S1", first, {{"Letter", 9}, {"Letter", 6}}, {{"Wren", 15}}) +       // 1
           Statement("S2", second, {{"Letter", 6}}, {{"Wren", 15}}) +                      // 2
           Jump("EndInterrogationRepeatAction", "BeginInterrogationRepeatIndex", 0) +      // 3
           SetFlag("Pressed") +                                                            // 4
           Jump("EndPressForInfoAction", "NextDialogIndex", 2) +                           // 5
           SetFlag("Contradicted") +                                                       // 6
           Jump("ExitInterrogationRepeatAction", "AfterEndInterrogationRepeatIndex", 17) + // 7
           Marker("BeginWrongEvidencePresentedAction") +                                   // 8
           SetFlag("WrongEvidence") +                                                      // 9
           Marker("EndWrongEvidencePresentedAction") +                                     // 10
           Jump("SkipWrongPartnerUsedAction", "AfterWrongPartnerUsedIndex", 15) +          // 11
           Marker("BeginWrongPartnerUsedAction") +                                         // 12
           SetFlag("WrongPartner") +                                                       // 13
           Marker("EndWrongPartnerUsedAction") +                                           // 14
           SetFlag("PartnerHelped") +                                                      // 15
           Jump("EndUsePartnerAction", "NextDialogIndex", 1);                              // 16
}

// The smallest character the reader is given here: the name equals the id, the default emotion is
// Calm, and the sprite, layer and emotion lists are empty, so no pictures are named.
std::string Character(const std::string& id)
{
    return "<Entry><Id>" + id + "</Id><DialogCharacter><Name>" + id +
           "</Name><DefaultEmotionId>Calm</DefaultEmotionId><CharacterEmotionBaseSpriteIds />"
           "<CharacterEmotionEyeSpriteIds />"
           "<CharacterEmotionMouthSpriteIds /><CharacterEmotionForegroundLayerIds /><CharacterOneTimeEmotions />"
           "</DialogCharacter></Entry>";
}

// Gives each test the characters Ada and Bo, a scripted mouse and a place that owns the
// interrogations it reads. Tests either let frames run with clicks or call a statement's dialog
// handlers directly, then look at the shared state and the flags.
class InterrogationTest : public conversationtest::ConversationTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so everything built here lives
        // within what it provides.
        ConversationTest::SetUp();
        dialogtest::InitializeDialogFont();
        DialogTable::Clear();
        gDialogsSeenList.clear();
        // The setting is a global that outlives the test, so its value is kept here and put back
        // in TearDown.
        savedSkipping = gEnableSkippingUnseenDialog;
        gEnableSkippingUnseenDialog = true;
        // Both characters have to be known to the case, because restoring a snapshot passes over
        // ids that are unknown. Without Bo the loop test could not see the right side return to
        // Calm.
        auto characters = ReaderOn("<Case><DialogCharacterManager><CharacterByIdHashMap>" + Character("Ada") +
                                       Character("Bo") + "</CharacterByIdHashMap></DialogCharacterManager></Case>",
                                   "Case");
        Case::GetInstance()->GetDialogCharacterManager()->LoadFromXml(*characters);
        // Ada on the left and Bo on the right, both Calm, are the characters that the loop is
        // expected to bring back on its second round.
        state.leftCharacterId = "Ada";
        state.leftCharacterEmotionId = "Calm";
        state.rightCharacterId = "Bo";
        state.rightCharacterEmotionId = "Calm";
    }

    void TearDown() override
    {
        // The interrogations are destroyed before the dialog table is cleared and before the base
        // fixture takes down its part.
        conversations.clear();
        DialogTable::Clear();
        gDialogsSeenList.clear();
        gEnableSkippingUnseenDialog = savedSkipping;
        ConversationTest::TearDown();
    }

    // Parses the actions as one interrogation and keeps it until TearDown. The returned reference
    // stays good when a later call makes the vector grow, since the vector moves the owning
    // pointers and not the conversations.
    Conversation& Read(const std::string& actions)
    {
        auto reader = ReaderOn(InterrogationXml(actions), "Entry");
        conversations.push_back(Conversation::LoadFromXml(*reader));
        return *conversations.back();
    }

    // Loads the interrogation only for its error and throws the result away. A load that succeeds
    // comes back as the text "(no error)", which the first test compares against.
    static std::string LoadError(const std::string& actions)
    {
        return casefakes::ErrorOf(
            [&]
            {
                auto reader = ReaderOn(InterrogationXml(actions), "Entry");
                Conversation::LoadFromXml(*reader);
            });
    }

    // The cast is to a reference, so an index that holds some other kind of action throws
    // std::bad_cast and fails the test at once instead of handing back a wrong object.
    static Interrogation::ShowInterrogationAction& StatementAt(Conversation& conversation, int index)
    {
        return dynamic_cast<Interrogation::ShowInterrogationAction&>(*conversation.GetActionAt(index));
    }

    // One frame of 16 ms. The click is scripted before the update that is meant to see it; the
    // mouse's frame is closed and its clock moved only afterwards, by the same 16 ms that the
    // conversation was given.
    void Frame(Conversation& conversation, bool click)
    {
        if (click)
        {
            // On the text box, away from the tabs and arrows.
            mouse.Click(Vector2(100, 450));
        }
        conversation.Update(16);
        mouse.EndFrame();
        mouse.Advance(16);
    }

    // Runs frames until the driver stands on the index; false when it never gets there.
    bool RunUntilAt(Conversation& conversation, int index, bool click)
    {
        // At most 120 frames, or 1920 ms of play, so an interrogation that gets stuck fails the
        // test instead of hanging it.
        for (int frame = 0; frame < 120; ++frame)
        {
            // The index is looked at before the frame is run, so a call that starts on its target
            // runs no frame and sends no click.
            if (state.currentActionIndex == index)
            {
                return true;
            }
            // Clicks fall on the odd frames only (1, 3, 5 and so on), which leaves a frame without
            // a click between any two of them.
            Frame(conversation, click && frame % 2 == 1);
        }
        // Covers the last frame, whose outcome the loop itself no longer looks at.
        return state.currentActionIndex == index;
    }

    // The statement's dialog once it has begun.
    Dialog* Shown(Conversation& conversation, int index)
    {
        // Fails the test on a null dialog but still returns it, because a fatal assertion can only
        // be used in a function returning void. Callers have to stop on null themselves before
        // using the pointer.
        Dialog* dialog = StatementAt(conversation, index).GetDialog();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    testsupport::ScriptedMouse mouse;
    // Sole owner of what Read loads; the references that Read hands out are good until TearDown
    // clears it.
    std::vector<std::unique_ptr<Conversation>> conversations;
    bool savedSkipping = false;
};

// The faults are caught while loading, so the message has to lead the writer of a case to the
// spot: it names the interrogation by id and then the statement or the pair of statements.
TEST_F(InterrogationTest, AStatementThatWouldFailInPlayFailsTheLoadNamingTheInterrogationAndTheStatement)
{
    struct LoadCase
    {
        const char* what;
        std::string actions;
        // Empty: loads.
        std::string message;
    };
    // Closes each list and serves as the target for the branches: it stands at 2 behind two
    // statements and at 3 behind three, so those indexes are valid and only the fault under test
    // can be reported.
    const std::string end = Marker("EndShowInterrogationBranchesAction");
    // What matters is whether going back can end on a statement that shows. In the second case S2
    // goes back to 0, which may be hidden and has nothing before it, so the load fails. In the
    // third, S3 goes back to the hidden 1, which has 0 before it, and 0 shows without a condition,
    // so the load passes.
    const LoadCase cases[] = {
        {"a statement with neither a next statement nor a finish index",
         Statement("S1", {-1, 1, -1, 2, 2, 2, 2}) + Statement("Last", {0, -1, -1, 2, 2, 2, 2}) + end,
         "Interrogation \"Grill\": statement \"Last\": At least one of NextInterrogationIndex and "
         "InterrogationFinishIndex must be set."},
        {"going back onto a first statement that may be passed over",
         Statement("Hidden", {-1, 1, -1, 2, 2, 2, 2}, {}, {}, "Pressed") + Statement("S2", {0, -1, 2, 2, 2, 2, 2}) +
             end,
         "Interrogation \"Grill\": statement \"S2\" goes back onto statement \"Hidden\", which may be passed "
         "over and has no statement before it: Cannot navigate back when there is nowhere to navigate back to."},
        {"going back over a hidden statement onto one that always shows",
         Statement("S1", {-1, 1, -1, 3, 3, 3, 3}) + Statement("Hidden", {0, 2, -1, 3, 3, 3, 3}, {}, {}, "Pressed") +
             Statement("S3", {1, -1, 3, 3, 3, 3, 3}) + end,
         ""},
        {"a hidden first statement that nothing goes back onto",
         Statement("Hidden", {-1, 1, -1, 2, 2, 2, 2}, {}, {}, "Pressed") + Statement("S2", {-1, -1, 2, 2, 2, 2, 2}) +
             end,
         ""},
    };
    for (const LoadCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The whole message is compared, not a part of it. An empty expectation stands for a load
        // that must succeed and is turned into the text that LoadError gives for that.
        EXPECT_EQ(LoadError(c.actions), c.message.empty() ? "(no error)" : c.message);
    }
}

TEST_F(InterrogationTest, ReadsTheStatementsAndTheirActions)
{
    Conversation& interrogation = Read(Testimony());
    EXPECT_TRUE(interrogation.IsInterrogation());
    // The actions take the positions 0 to 16, so the 17 used as a target lies one past the last
    // action. The reader accepts that as the way to the end.
    ASSERT_EQ(interrogation.GetActionCount(), 17u);
    auto& first = StatementAt(interrogation, 1);
    // The later entry of the same evidence wins.
    EXPECT_EQ(first.GetEvidencePresentedIndexes(), (std::map<std::string, int>{{"Letter", 6}}));
    EXPECT_EQ(first.GetPartnerUsedIndexes(), (std::map<std::string, int>{{"Wren", 15}}));
    // Whether an arrow can be used follows from the previous and next indexes alone: S2 has a
    // finish index of 3, yet it cannot be navigated forward, because its next index is -1.
    EXPECT_FALSE(first.GetCanNavigateBack());
    EXPECT_TRUE(first.GetCanNavigateForward());
    EXPECT_TRUE(StatementAt(interrogation, 2).GetCanNavigateBack());
    EXPECT_FALSE(StatementAt(interrogation, 2).GetCanNavigateForward());
    // A pointer cast gives null for the wrong type, so these two lines check that the element
    // names were turned into the matching action classes.
    EXPECT_NE(dynamic_cast<Interrogation::BeginInterrogationRepeatAction*>(interrogation.GetActionAt(0)), nullptr);
    EXPECT_NE(dynamic_cast<Interrogation::EndWrongPartnerUsedAction*>(interrogation.GetActionAt(14)), nullptr);

    struct LoadCase
    {
        std::string actions;
        std::string message;
    };
    // In order: an action that interrogations do not know, a jump without its target, a statement
    // with nothing but an id, and a target beyond the list. The last list holds one action, so 0
    // is a valid target and 5 is reported.
    const LoadCase cases[] = {
        {Marker("BeginConfrontationTopicAction"), "Unknown action type."},
        {Entry("<EndPressForInfoAction />"), "Element not found."},
        {Entry("<ShowInterrogationAction><Id>X</Id></ShowInterrogationAction>"), "Element not found."},
        {Statement("S", {-1, -1, 0, 0, 0, 0, 5}), "action index 5"},
    };
    for (const LoadCase& c : cases)
    {
        SCOPED_TRACE(c.message);
        // Only a part of the message is looked for, since the rest may carry more detail; the full
        // text is printed when the check fails.
        EXPECT_NE(LoadError(c.actions).find(c.message), std::string::npos) << LoadError(c.actions);
    }
}

// Two rounds of the testimony. The characters may change freely within a round, but the start of
// the next round puts back those that stood there when the first one began.
TEST_F(InterrogationTest, ClicksGoThroughTheTestimonyAndRoundTheLoopWithTheFirstCharacters)
{
    Conversation& interrogation = Read(Testimony());
    interrogation.Begin(&state);
    // A single frame is enough to run through the loop's opening action at 0 and come to stand on
    // S1 at 1.
    Frame(interrogation, false);
    ASSERT_EQ(state.currentActionIndex, 1);
    EXPECT_FALSE(state.canFastForwardCurrentDialog);
    // A branch of the first pass changes what stands on screen.
    state.rightCharacterEmotionId = "Angry";
    ASSERT_TRUE(RunUntilAt(interrogation, 2, true));
    // Moving on from one statement to the next restores nothing, so the changed emotion is still
    // there at S2.
    EXPECT_EQ(state.rightCharacterEmotionId, "Angry");
    state.rightCharacterEmotionId = "Sweat";
    ASSERT_TRUE(RunUntilAt(interrogation, 3, true));
    // The last statement goes to its finish index, the loop back to the first statement.
    ASSERT_TRUE(RunUntilAt(interrogation, 1, false));
    // One more frame at the first statement, after which the emotion is Calm again; neither Angry
    // nor the later Sweat survives the loop.
    Frame(interrogation, false);
    EXPECT_EQ(state.rightCharacterEmotionId, "Calm");
    // Statements are recorded by id, in the order they were shown. S1 has come up twice by now but
    // is listed once.
    EXPECT_EQ(gDialogsSeenList, (std::vector<std::string>{"S1", "S2"}));
    EXPECT_FALSE(interrogation.GetIsFinished());
}

// The handler is called directly, as the dialog would do it, so the test needs no position of the
// press tab on screen.
TEST_F(InterrogationTest, PressingJumpsToThePressBranchAfterTheBanner)
{
    // Made before the interrogation begins, so that it is listening when the interjection sounds.
    testsupport::SoundLog sounds;
    Conversation& interrogation = Read(Testimony());
    interrogation.Begin(&state);
    Frame(interrogation, false);
    auto& first = StatementAt(interrogation, 1);
    first.OnDialogPressForInfoClicked(first.GetDialog());
    EXPECT_EQ(sounds.Count("Interjection"), 1);
    // The press branch is not entered yet. Its index, 4, waits in the state while the banner is
    // active, and -1 there means that no jump is waiting.
    EXPECT_EQ(state.pendingJumpIndex, 4);
    EXPECT_TRUE(state.isInterjectionActive);
    // The press branch runs and goes back to the second statement.
    ASSERT_TRUE(RunUntilAt(interrogation, 2, false));
    // The flag comes from action 4 and the landing on 2 from the jump at 5, so together they show
    // that the branch was run and not just passed by.
    EXPECT_TRUE(Flags()->IsFlagSet("Pressed"));
    EXPECT_EQ(state.pendingJumpIndex, -1);
}

TEST_F(InterrogationTest, PresentedEvidenceTakesItsBranchOrTheWrongEvidenceBranch)
{
    struct PresentCase
    {
        const char* evidenceId;
        int interjections;
        int pendingJump;
        const char* flag;
        int landsAt;
    };
    // Wrong evidence runs its branch and comes back to the statement.
    const PresentCase cases[] = {{"Letter", 1, 6, "Contradicted", 17}, {"Map", 0, 8, "WrongEvidence", 1}};
    for (const PresentCase& c : cases)
    {
        SCOPED_TRACE(c.evidenceId);
        testsupport::SoundLog sounds;
        Conversation& interrogation = Read(Testimony());
        interrogation.Begin(&state);
        Frame(interrogation, false);
        auto& first = StatementAt(interrogation, 1);
        first.OnDialogEvidencePresented(first.GetDialog(), c.evidenceId);
        EXPECT_EQ(sounds.Count("Interjection"), c.interjections);
        EXPECT_EQ(state.pendingJumpIndex, c.pendingJump);
        // Stops at the first frame in which the flag is set, and gives up after 10 frames, or 160
        // ms.
        for (int frame = 0; frame < 10 && !Flags()->IsFlagSet(c.flag); ++frame)
        {
            Frame(interrogation, false);
        }
        EXPECT_TRUE(Flags()->IsFlagSet(c.flag));
        // Since the loop stops in the very frame that set the flag, this also checks that the rest
        // of the branch ran in that same update: the landing place is reached without another
        // frame.
        EXPECT_EQ(state.currentActionIndex, c.landsAt);
        if (c.landsAt == 17)
        {
            EXPECT_TRUE(interrogation.GetIsFinished());
        }
        // Both cases work on the same flags and the same state, so these are put back before the
        // next interrogation is read.
        Flags()->ClearFlag(c.flag);
        interrogation.Reset();
        state.Reset();
    }
}

TEST_F(InterrogationTest, UsingThePartnerJumpsAtOnceAndTheWrongPartnerReturnsToTheStatement)
{
    struct PartnerCase
    {
        const char* partnerId;
        const char* flag;
        int landsAt;
    };
    // Wren is listed for S2 with index 15, which sets its flag, and 16 then goes to 1. Ash is not
    // listed, and the empty id means that there is no partner; both take the wrong partner index
    // 12 and return to S2 at 2.
    const PartnerCase cases[] = {{"Wren", "PartnerHelped", 1}, {"Ash", "WrongPartner", 2}, {"", "WrongPartner", 2}};
    for (const PartnerCase& c : cases)
    {
        SCOPED_TRACE(c.partnerId);
        testsupport::SoundLog sounds;
        Partners()->SetCurrentPartner(c.partnerId);
        Conversation& interrogation = Read(Testimony());
        interrogation.Begin(&state);
        Frame(interrogation, false);
        // The partner is used on the second statement, so that returning to it (2) can be told
        // apart from the helpful branch, which lands on 1.
        ASSERT_TRUE(RunUntilAt(interrogation, 2, true));
        Frame(interrogation, false);
        auto& second = StatementAt(interrogation, 2);
        second.OnDialogUsePartner(second.GetDialog());
        // Unlike pressing or presenting evidence, using the partner leaves no waiting jump behind:
        // the statement is finished as soon as the handler returns, and the next frame already
        // runs the branch.
        EXPECT_TRUE(second.GetIsFinished());
        EXPECT_EQ(state.pendingJumpIndex, -1);
        Frame(interrogation, false);
        EXPECT_TRUE(Flags()->IsFlagSet(c.flag));
        EXPECT_EQ(state.currentActionIndex, c.landsAt);
        EXPECT_EQ(sounds.Count("Interjection"), 0);
        Flags()->ClearFlag(c.flag);
        interrogation.Reset();
        state.Reset();
    }
}

TEST_F(InterrogationTest, ArrowsMoveBetweenStatementsShownWholeAndPassOverThoseWhoseFlagIsUnset)
{
    // The middle statement shows only once "Told" is set.
    Conversation& interrogation = Read(Statement("A", {-1, 1, -1, 0, 0, 0, 3}) +
                                       Statement("B", {0, 2, -1, 0, 0, 0, 3}, {}, {}, "Told") +
                                       Statement("C", {1, -1, 3, 0, 0, 0, 3}));
    // A, B and C stand at 0, 1 and 2, and 3 is the end of the list. B needs the flag "Told", which
    // is not set at first.
    interrogation.Begin(&state);
    Frame(interrogation, false);
    auto& a = StatementAt(interrogation, 0);
    // Reached in sequence: revealed letter by letter.
    EXPECT_FALSE(a.GetDialog()->IsReadyToContinue());
    // In these calls 1 asks to go back and 2 to go on. A has no previous statement, so going back
    // is refused with an error and A stays where it is.
    EXPECT_EQ(casefakes::ErrorOf([&] { a.OnDialogDirectlyNavigated(a.GetDialog(), 1); }),
              "Cannot navigate back when there is nowhere to navigate back to.");
    // A's next index is 1, but B is hidden, so its own next index is followed to 2, where C
    // stands.
    a.OnDialogDirectlyNavigated(a.GetDialog(), 2);
    Frame(interrogation, false);
    EXPECT_EQ(state.currentActionIndex, 2);
    // B has no dialog because it was passed over without being begun, not shown briefly and left
    // again.
    EXPECT_EQ(StatementAt(interrogation, 1).GetDialog(), nullptr);
    // Reached by an arrow: the whole statement at once.
    Dialog* c = Shown(interrogation, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsReadyToContinue());
    // The request for a whole statement is used up by the statement it was made for, so a later
    // one reached in sequence is revealed letter by letter again.
    EXPECT_EQ(state.directNavigation, 0);
    // Going back follows the same rule as going on: C's previous index is 1, B is still hidden,
    // and B's previous index leads to 0.
    StatementAt(interrogation, 2).OnDialogDirectlyNavigated(c, 1);
    Frame(interrogation, false);
    EXPECT_EQ(state.currentActionIndex, 0);

    // With the flag the middle statement shows in both directions.
    Flags()->SetFlag("Told");
    // A has been reached a second time, so its dialog is asked for anew instead of being kept from
    // the first visit.
    a.OnDialogDirectlyNavigated(a.GetDialog(), 2);
    Frame(interrogation, false);
    EXPECT_EQ(state.currentActionIndex, 1);
    auto& b = StatementAt(interrogation, 1);
    EXPECT_NE(b.GetDialog(), nullptr);
}

TEST_F(InterrogationTest, TheEndTabEndsTheInterrogation)
{
    Conversation& interrogation = Read(Testimony());
    interrogation.Begin(&state);
    Frame(interrogation, false);
    auto& first = StatementAt(interrogation, 1);
    // S1's end index is 17, one past the last action, so the next frame finds nothing left to run
    // and the interrogation is finished.
    first.OnDialogEndRequested(first.GetDialog());
    Frame(interrogation, false);
    EXPECT_TRUE(interrogation.GetIsFinished());
}

TEST_F(InterrogationTest, WithoutAPlayerCharacterOrBannerTheJumpIsTakenOnTheNextUpdate)
{
    // Bo is the player here, and has no banner pictures.
    for (const char* player : {"", "Bo"})
    {
        SCOPED_TRACE(player);
        // An empty id stands for having no player character at all; the two passes thus cover both
        // ways of ending up without a banner.
        const std::string playerXml = std::string("<PlayerCharacterId>") + player + "</PlayerCharacterId>";
        auto field = ReaderOn("<Case><FieldCharacterManager><CharacterByIdDictionary />" + playerXml +
                                  "</FieldCharacterManager></Case>",
                              "Case");
        // The player is set on the current case before the interrogation begins, so the press
        // handler finds it there.
        Case::GetInstance()->GetFieldCharacterManager()->LoadFromXml(*field);
        Conversation& interrogation = Read(Testimony());
        interrogation.Begin(&state);
        Frame(interrogation, false);
        auto& first = StatementAt(interrogation, 1);
        first.OnDialogPressForInfoClicked(first.GetDialog());
        // With no banner to show, no sprite is made, and the waiting jump has no banner to wait
        // for.
        EXPECT_EQ(state.interjectionSprite, nullptr);
        // The steps are spread over two frames: this one takes the jump, which clears the waiting
        // index and finishes the statement, and the next one runs the press branch and sets its
        // flag.
        Frame(interrogation, false);
        EXPECT_EQ(state.pendingJumpIndex, -1);
        EXPECT_TRUE(first.GetIsFinished());
        Frame(interrogation, false);
        EXPECT_TRUE(Flags()->IsFlagSet("Pressed"));
        Flags()->ClearFlag("Pressed");
        interrogation.Reset();
        state.Reset();
    }
}

// Works on two plain states without any interrogation, since the restoring is a static function
// that takes the state to change and the snapshot to read from.
TEST_F(InterrogationTest, RestoringASnapshotSkipsAnEmptySideAndUnknownCharacters)
{
    struct SnapshotCase
    {
        const char* left;
        const char* right;
        const char* expectedLeft;
        const char* expectedRight;
    };
    // Each side is decided by itself. In the second row the empty left side keeps Ada while the
    // right side takes Ada from the snapshot. In the third, Ghost is not among the loaded
    // characters and the right side is empty, so both sides stay as they were.
    const SnapshotCase cases[] = {
        {"Bo", "Ada", "Bo", "Ada"},
        {"", "Ada", "Ada", "Ada"},
        {"Ghost", "", "Ada", "Bo"},
    };
    for (const SnapshotCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.left) + "/" + c.right);
        ConversationState snapshot;
        snapshot.leftCharacterId = c.left;
        snapshot.leftCharacterEmotionId = "Sad";
        snapshot.rightCharacterId = c.right;
        ConversationState now;
        now.leftCharacterId = "Ada";
        now.leftCharacterEmotionId = "Calm";
        now.rightCharacterId = "Bo";
        Interrogation::RestoreKnownCharacters(&now, &snapshot);
        EXPECT_EQ(now.leftCharacterId, c.expectedLeft);
        EXPECT_EQ(now.rightCharacterId, c.expectedRight);
        // The emotion goes with its character: Sad arrives only when the snapshot's left character
        // was taken, as with Bo. Where Ada stayed in place of Ghost, her own Calm stays too.
        EXPECT_EQ(now.leftCharacterEmotionId, std::string(c.expectedLeft) == c.left ? "Sad" : "Calm");
    }
}

}

namespace
{

// The sample case's interrogation: clicked through to its last statement (the hidden one between is passed over
// until a press reveals it), which the letter contradicts.
TEST_F(InterrogationTest, TheSampleTestimonyIsContradictedByTheLetter)
{
    Case* sample = conversationtest::ReadSampleCase(true);
    // The content manager hands out the base type of all conversations, so the cast is needed to
    // drive this one. It gives null for a missing id or another kind, which the assertion below
    // catches.
    auto* testimony =
        dynamic_cast<Conversation*>(sample->GetContentManager()->GetConversationFromId("CrossExamineWitness"));
    ASSERT_NE(testimony, nullptr);
    EXPECT_TRUE(testimony->IsInterrogation());
    // Pins the length of the sample's list, because the statement indexes 1 and 3 used below are
    // only right for that layout.
    ASSERT_EQ(testimony->GetActionCount(), 32u);
    sample->GetEvidenceManager()->EnableEvidence("Letter");

    testimony->Begin(&state);
    Frame(*testimony, false);
    ASSERT_EQ(state.currentActionIndex, 1);
    // Clicking goes from the statement at 1 straight to the one at 3; the one at 2 is the hidden
    // statement.
    ASSERT_TRUE(RunUntilAt(*testimony, 3, true));
    Frame(*testimony, false);
    auto& second = StatementAt(*testimony, 3);
    ASSERT_NE(second.GetDialog(), nullptr);
    second.OnDialogEvidencePresented(second.GetDialog(), "Letter");
    // The contradiction has dialog of its own to get through, hence the clicks on every second
    // frame, with a limit of 200 frames, or 3200 ms.
    for (int frame = 0; frame < 200 && !testimony->GetIsFinished(); ++frame)
    {
        Frame(*testimony, frame % 2 == 1);
    }
    EXPECT_TRUE(testimony->GetIsFinished());
    EXPECT_TRUE(sample->GetFlagManager()->IsFlagSet("ContradictedTheWitness"));
    // This interrogation belongs to the sample case and is not in the fixture's list, so
    // TearDown's clearing does not reach it; it is reset here.
    testimony->Reset();
}

}
