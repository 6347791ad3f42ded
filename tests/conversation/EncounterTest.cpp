// The encounter: reading and its rejected list ids, the opening and exit timeline, the initial and one-shot
// conversations, the topic list's options and the walk past hidden topics, presenting evidence and the wrong-evidence
// conversations, the location change handed back, clicks dropped while the box slides, and a fresh start each time.
#include "conversation/Encounter.h"

#include "case/AudioManager.h"
#include "conversation/DialogActions.h"
#include "conversation/UnlockConditions.h"
#include "foundation/AudioPlayer.h"

#include "DialogTestSupport.h"
#include "EncounterFixtures.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using conversationtest::Entry;
using conversationtest::Hold;
using conversationtest::SetFlag;
using encountertest::ListOf;

// TEST_F pastes the fixture's name into the names it generates, so it can't take one qualified
// with a namespace. This empty subclass gives the shared fixture a plain name here, and the
// evidence and music fixtures further down derive from it.
class EncounterTest : public encountertest::EncounterTest
{
};

// Appended after other actions, this makes a conversation end the whole encounter. Without it, a
// conversation that runs to its end brings the topic list back.
const std::string gExitEncounter = Entry("<ExitEncounterAction />");

// The value of a fresh ease of the shape after the time, cut to an integer.
template <typename Ease>
int EaseValueAfter(double from, double to, int delayMs, int elapsedMs)
{
    // The fresh ease gets the whole time in one Update, while the encounter's own ease gets it in
    // 25 ms frames. The two agree only while an ease's value depends on total time alone and the
    // time left over from the start delay counts towards the run.
    Ease ease(from, to, Encounter::TransitionMilliseconds);
    ease.SetStartDelay(delayMs);
    ease.Begin();
    ease.Update(elapsedMs);
    // The cast drops the fraction, as the integer getters must do for the comparison to hold. A
    // linear ease from 0 to 255 over 250 ms stands at 25.5 after 25 ms, which gives 25.
    return static_cast<int>(ease.GetCurrentValue());
}

// The conversations must be in the case's content before the encounter is read, since its lists
// hold only ids that are looked up during reading. The expected values are the very pointers
// AddConversation returned, so this also shows that the encounter refers to the case's
// conversations and makes no copies.
TEST_F(EncounterTest, ReadsItsListsInOrderAndMarksTheInitialConversation)
{
    Conversation* first = AddConversation("First", SetFlag("A"));
    Conversation* second = AddConversation("Second", SetFlag("B"));
    Conversation* statement = AddConversation("Statement", SetFlag("C"), ConversationKind::Interrogation);
    Conversation* duel = AddConversation("Duel", SetFlag("D"), ConversationKind::Confrontation);
    auto encounter = ReadEncounter(
        "<Id>Corner</Id><InitialLeftCharacterId>Wren</InitialLeftCharacterId><InitialConversationId>Second"
        "</InitialConversationId><ConversationList>" +
        ListOf("ConversationId", {"First", "Second"}) + "</ConversationList><InterrogationList>" +
        ListOf("InterrogationId", {"Statement"}) + "</InterrogationList><ConfrontationList>" +
        ListOf("ConfrontationId", {"Duel"}) +
        "</ConfrontationList><PresentEvidenceConversationDictionary><Entry><EvidenceId>Letter</EvidenceId>" +
        encountertest::ConversationElement("Old", "") + "</Entry><Entry><EvidenceId>Letter</EvidenceId>" +
        encountertest::ConversationElement("New", "") + "</Entry></PresentEvidenceConversationDictionary>");

    EXPECT_EQ(encounter->GetId(), "Corner");
    EXPECT_EQ(encounter->GetConversations(), (std::vector<Conversation*>{first, second}));
    EXPECT_EQ(encounter->GetInterrogations(), std::vector<Conversation*>{statement});
    EXPECT_EQ(encounter->GetConfrontations(), std::vector<Conversation*>{duel});
    // The combined order is plain conversations, interrogations, then confrontations, each in list
    // order. The topic buttons follow the same order, so a change here moves the options the
    // player sees.
    EXPECT_EQ(encounter->GetAllTopics(), (std::vector<Conversation*>{first, second, statement, duel}));
    // The initial conversation is also an entry of the conversation list, and the same object
    // serves both roles.
    EXPECT_EQ(encounter->GetInitialConversation(), second);
    EXPECT_EQ(encounter->GetOneShotConversation(), nullptr);
    // A later entry for the same evidence replaces the earlier one.
    ASSERT_NE(encounter->GetPresentEvidenceConversation("Letter"), nullptr);
    EXPECT_EQ(encounter->GetPresentEvidenceConversation("Letter")->GetId(), "New");
    EXPECT_EQ(encounter->GetPresentEvidenceConversation("Key"), nullptr);
}

// The case's content as "case.xml" holds it: conversations of the three kinds, then the encounter naming them.
std::string ContentWithEncounter(const std::string& interrogationList, const std::string& confrontationList)
{
    using encountertest::ConversationElement;
    // The key of an entry stands beside the element, and the element carries its own id as well,
    // so each id is written twice and the two must match.
    auto entry = [](const std::string& entryId, const std::string& element)
    { return "<Entry><Id>" + entryId + "</Id>" + element + "</Entry>"; };
    // The conversations come before the encounters because an encounter resolves its list ids
    // while it is being read. With the two maps swapped, the ids would have nothing to refer to
    // yet.
    return "<Case><Content><ConversationByIdHashMap>" + entry("Talk", ConversationElement("Talk", SetFlag("A"))) +
           entry("Testimony",
                 ConversationElement("Testimony", SetFlag("B"), true, false, "", ConversationKind::Interrogation)) +
           entry("Showdown",
                 ConversationElement("Showdown", SetFlag("C"), true, false, "", ConversationKind::Confrontation)) +
           "</ConversationByIdHashMap><EncounterByIdHashMap>" +
           entry("Witness", "<Encounter><Id>Witness</Id><ConversationList>" + ListOf("ConversationId", {"Talk"}) +
                                "</ConversationList><InterrogationList>" + interrogationList +
                                "</InterrogationList><ConfrontationList>" + confrontationList +
                                "</ConfrontationList><PresentEvidenceConversationDictionary /></Encounter>") +
           "</EncounterByIdHashMap><LocationByIdHashMap /><AreaByIdHashMap /><InitialAreaId /><InitialLocationId />"
           "</Content></Case>";
}

// Unlike the tests that use AddConversation, this one loads the content in one pass through the
// content manager. The class of each conversation therefore comes from its element name, and the
// encounter's lists are checked against what that same load has just produced.
TEST_F(EncounterTest, ListsTakeTheInterrogationsAndConfrontationsTheCaseDefines)
{
    ContentManager* content = Case::GetInstance()->GetContentManager();
    auto reader = casefakes::ReaderOn(
        ContentWithEncounter(ListOf("InterrogationId", {"Testimony"}), ListOf("ConfrontationId", {"Showdown"})),
        "Case");
    content->LoadFromXml(*reader);

    auto* talk = dynamic_cast<Conversation*>(content->GetConversationFromId("Talk"));
    auto* testimony = dynamic_cast<Conversation*>(content->GetConversationFromId("Testimony"));
    auto* showdown = dynamic_cast<Conversation*>(content->GetConversationFromId("Showdown"));
    ASSERT_NE(talk, nullptr);
    ASSERT_NE(testimony, nullptr);
    ASSERT_NE(showdown, nullptr);
    EXPECT_EQ(talk->GetKind(), ConversationKind::Plain);
    EXPECT_EQ(testimony->GetKind(), ConversationKind::Interrogation);
    EXPECT_EQ(showdown->GetKind(), ConversationKind::Confrontation);
    // The two questions are not symmetrical: a confrontation also answers yes to being an
    // interrogation, but an interrogation is no confrontation. Code that has to tell the two apart
    // must therefore compare the kind.
    EXPECT_TRUE(showdown->IsInterrogation());
    EXPECT_FALSE(testimony->IsConfrontation());

    Encounter* encounter = Encounter::From(content->GetEncounterFromId("Witness"));
    ASSERT_NE(encounter, nullptr);
    EXPECT_EQ(encounter->GetConversations(), std::vector<Conversation*>{talk});
    EXPECT_EQ(encounter->GetInterrogations(), std::vector<Conversation*>{testimony});
    EXPECT_EQ(encounter->GetConfrontations(), std::vector<Conversation*>{showdown});
}

// Since a confrontation answers yes to IsInterrogation, a list check built on that question would
// let "Showdown" through. The expected error holds the check to the exact kind, and shows that one
// bad id stops the load of the case's content.
TEST_F(EncounterTest, AConfrontationNamedAsAnInterrogationFailsTheCaseLoad)
{
    auto reader = casefakes::ReaderOn(ContentWithEncounter(ListOf("InterrogationId", {"Showdown"}), ""), "Case");
    EXPECT_EQ(casefakes::ErrorOf([&] { Case::GetInstance()->GetContentManager()->LoadFromXml(*reader); }),
              "Encounter \"Witness\": its \"InterrogationList\" names \"Showdown\", which is not an interrogation.");
}

// The first three rows name an existing conversation of the wrong kind, the fourth an id that no
// conversation has, which gets a message of its own. Each message must name the encounter, the
// list and the id, so that the faulty entry can be found in the case's data.
TEST_F(EncounterTest, AListIdOfTheWrongKindOrOfNoConversationFailsTheLoadNamingTheEncounter)
{
    AddConversation("Plain", "");
    AddConversation("Statement", "", ConversationKind::Interrogation);
    AddConversation("Duel", "", ConversationKind::Confrontation);
    struct Row
    {
        const char* children;
        const char* expected;
    };
    const Row cases[] = {
        {"<ConversationList><Entry><ConversationId>Statement</ConversationId></Entry></ConversationList>",
         "Encounter \"Corner\": its \"ConversationList\" names \"Statement\", which is not a plain conversation."},
        {"<InterrogationList><Entry><InterrogationId>Plain</InterrogationId></Entry></InterrogationList>",
         "Encounter \"Corner\": its \"InterrogationList\" names \"Plain\", which is not an interrogation."},
        {"<ConfrontationList><Entry><ConfrontationId>Statement</ConfrontationId></Entry></ConfrontationList>",
         "Encounter \"Corner\": its \"ConfrontationList\" names \"Statement\", which is not a confrontation."},
        {"<ConversationList><Entry><ConversationId>Nobody</ConversationId></Entry></ConversationList>",
         "Encounter \"Corner\": its \"ConversationList\" names \"Nobody\", which is no conversation of the case."},
    };
    for (const Row& c : cases)
    {
        SCOPED_TRACE(c.children);
        // Each row gives just one list, and ReadEncounter appends the others empty. That keeps the
        // "Element not found." error away, so the message compared is the one about the id.
        EXPECT_EQ(casefakes::ErrorOf([&] { ReadEncounter(std::string("<Id>Corner</Id>") + c.children); }), c.expected);
    }
    // A required list left out is the reader's own error, named by the encounter.
    auto reader = casefakes::ReaderOn("<Entry><Encounter><ConversationList /></Encounter></Entry>", "Entry");
    // The constructor is called directly because ReadEncounter would fill in the missing lists.
    // The snippet has no id either, so the error has to describe the encounter without one.
    EXPECT_THAT(casefakes::ErrorOf([&] { Encounter encounter(*reader); }),
                conversationtest::NamesPlace("An encounter without an id", "Element not found."));
}

// The expected timeline has two stages: the box and the background move from 0 to 250 ms, and the
// portrait waits out that time as a start delay and slides from 250 to 500 ms. Each frame is
// compared with a freshly computed ease, so a late start or a step counted twice shows up at the
// exact frame.
TEST_F(EncounterTest, OpensOverAQuarterSecondAndThePortraitsFollow)
{
    auto encounter = ReadEncounter("<InitialLeftCharacterId>Wren</InitialLeftCharacterId>"
                                   "<InitialLeftCharacterEmotionId>Calm</InitialLeftCharacterEmotionId>");
    encounter->Begin();
    // Before the first update the box stands 195 down and the background is clear.
    EXPECT_EQ(encounter->GetPanelYOffset(), Encounter::InitialPanelYOffset);
    EXPECT_EQ(encounter->GetBackgroundAlpha(), 0);
    ConversationState& state = encounter->GetState();
    EXPECT_EQ(state.leftCharacterId, "Wren");
    EXPECT_EQ(state.leftCharacterEmotionId, "Calm");
    ASSERT_NE(state.leftCharacterOffsetEase, nullptr);
    ASSERT_NE(state.rightCharacterOffsetEase, nullptr);
    // The side without a character has no slide.
    EXPECT_TRUE(state.rightCharacterOffsetEase->GetIsFinished());
    // With no initial conversation to run, Begin makes the topics the current list at once,
    // although the box has still to rise.
    EXPECT_EQ(encounter->GetCurrentButtonArray(), &encounter->GetTopicButtonArray());

    // The loop runs two frames beyond the 500 ms at which the portrait arrives, so it also checks
    // that the portrait stays at 0 afterwards.
    for (int elapsed = 25; elapsed <= 550; elapsed += 25)
    {
        SCOPED_TRACE(elapsed);
        Frame(*encounter);
        // From 250 ms on, the box must stand at exactly 0 and the background at exactly 255, so
        // these are written as constants and not taken from an ease.
        const int box = elapsed < 250 ? EaseValueAfter<QuadraticEase>(215, 0, 0, elapsed) : 0;
        const int alpha = elapsed < 250 ? EaseValueAfter<LinearEase>(0, 255, 0, elapsed) : 255;
        EXPECT_EQ(encounter->GetPanelYOffset(), box);
        EXPECT_EQ(encounter->GetBackgroundAlpha(), alpha);
        // Until 250 ms have passed, the delay holds the portrait at -480, fully out to the left.
        // At 375 ms it is halfway through the time of its slide.
        EXPECT_EQ(static_cast<int>(state.leftCharacterOffsetEase->GetCurrentValue()),
                  EaseValueAfter<QuadraticEase>(-480, 0, 250, elapsed));
    }
    EXPECT_FALSE(encounter->GetIsFinished());
}

// Leaving reverses the order of the opening: the portrait goes first and the box waits 250 ms
// before it sinks and the background clears. The 600 ms before the click let the 500 ms opening
// finish, because clicks made while the box is moving are dropped.
TEST_F(EncounterTest, TheExitTabSlidesThePortraitsOutThenTheBoxAndFinishes)
{
    auto encounter = ReadEncounter("<InitialLeftCharacterId>Wren</InitialLeftCharacterId>");
    encounter->Begin();
    Run(*encounter, 600);
    ClickTab(*encounter, encounter->GetExitTab());
    ConversationState& state = encounter->GetState();
    ASSERT_NE(state.leftCharacterOffsetEase, nullptr);
    // The portraits go first, over 250 ms; the box follows over the next 250 ms.
    for (int elapsed = 25; elapsed <= 500; elapsed += 25)
    {
        SCOPED_TRACE(elapsed);
        // The frame inside ClickTab only hears the click and starts the eases, without advancing
        // them. The first frame of this loop is therefore their first 25 ms.
        Frame(*encounter);
        EXPECT_EQ(static_cast<int>(state.leftCharacterOffsetEase->GetCurrentValue()),
                  EaseValueAfter<QuadraticEase>(0, -480, 0, elapsed));
        EXPECT_EQ(encounter->GetPanelYOffset(), EaseValueAfter<QuadraticEase>(0, 215, 250, elapsed));
        EXPECT_EQ(encounter->GetBackgroundAlpha(), EaseValueAfter<LinearEase>(255, 0, 250, elapsed));
        EXPECT_FALSE(encounter->GetIsFinished());
    }
    // At 500 ms the box has reached 215 but the encounter still counts as running. It takes one
    // more frame to notice that the ease is over, so an exit needs 21 frames, or 525 ms, after the
    // click. Other tests here run exactly that long.
    Frame(*encounter);
    EXPECT_TRUE(encounter->GetIsFinished());
    EXPECT_EQ(encounter->GetLocationChangeRequest().type, LocationChangeRequest::None);
    // The topics were still on screen; the reset takes them and the encounter out of every list.
    EXPECT_FALSE(EventProviders::ButtonEventListeners.GetListeners().empty());
    // Being finished does not unregister anything. The listener lists are shared through static
    // members, so an encounter dropped without Reset would leave its entries behind for whatever
    // runs next.
    encounter->Reset();
    EXPECT_TRUE(EventProviders::ButtonEventListeners.GetListeners().empty());
    EXPECT_TRUE(EventProviders::ButtonArrayEventListeners.GetListeners().empty());
    EXPECT_TRUE(EventProviders::EvidenceSelectorEventListeners.GetListeners().empty());
}

// An encounter built this way has no lists and no initial portraits. Begin makes the one-shot
// conversation current straight away, and the end of that conversation leads into the exit, since
// there are no topics to go back to.
TEST_F(EncounterTest, AOneShotConversationReplacesTheTopicsAndItsEndExitsTheEncounter)
{
    auto encounter = std::make_unique<Encounter>();
    auto reader = casefakes::ReaderOn("<Entry>" + encountertest::ConversationElement("Once", SetFlag("Heard")) +
                                          "</Entry>",
                                      "Entry");
    // The encounter takes ownership of the conversation, which is not added to the case's content.
    // The test reaches it afterwards through the encounter only.
    encounter->SetOneShotConversation(std::make_unique<conversationtest::ScriptedConversation>(*reader));
    encounter->Begin();
    EXPECT_EQ(encounter->GetCurrentButtonArray(), nullptr);
    EXPECT_EQ(encounter->GetState().leftCharacterOffsetEase, nullptr);
    EXPECT_EQ(encounter->GetCurrentConversation(), encounter->GetOneShotConversation());

    // The conversation runs once the box is up; its end is handled on the next frame, when the box stands still.
    Run(*encounter, 225);
    EXPECT_FALSE(Flags()->IsFlagSet("Heard"));
    // Nine frames have brought the opening to 225 ms. This tenth one completes the 250 ms, and the
    // conversation sets its flag and finishes within the same frame.
    Frame(*encounter);
    EXPECT_TRUE(Flags()->IsFlagSet("Heard"));
    ASSERT_TRUE(encounter->GetCurrentConversation()->GetIsFinished());
    Frame(*encounter);
    ConversationState& state = encounter->GetState();
    // There was no portrait ease during the conversation. Handling its end creates one even though
    // no character is shown, and the exit timeline starts from here.
    ASSERT_NE(state.leftCharacterOffsetEase, nullptr);
    // The conversation branch advances the portraits' slide-out as well: they are gone in half the time.
    Run(*encounter, 125);
    EXPECT_TRUE(state.leftCharacterOffsetEase->GetIsFinished());
    EXPECT_EQ(encounter->GetCurrentButtonArray(), nullptr);
    // Together with the 125 ms above this makes 500 ms: 250 of delay and 250 for the box to sink.
    // As with the exit tab, the encounter is finished one frame later.
    Run(*encounter, 375);
    EXPECT_FALSE(encounter->GetIsFinished());
    Frame(*encounter);
    EXPECT_TRUE(encounter->GetIsFinished());
    EXPECT_EQ(encounter->GetLocationChangeRequest().type, LocationChangeRequest::None);
}

// An initial conversation has to be both uncompleted and unlocked to run. In the other two cases
// Begin falls back to the topic list with its portraits, so the five checks after Begin are two
// sides of one decision, made before any frame has run.
TEST_F(EncounterTest, TheInitialConversationRunsOnlyWhenFreshAndUnlocked)
{
    struct Row
    {
        const char* name;
        bool hasBeenCompleted;
        bool hasUnlockCondition;
        bool runs;
    };
    const Row cases[] = {
        {"fresh", false, false, true},
        {"completed", true, false, false},
        {"locked", false, true, false},
    };
    for (const Row& c : cases)
    {
        SCOPED_TRACE(c.name);
        Conversation* opening = AddConversation("Opening", Hold("Line", 100), ConversationKind::Plain, true,
                                                c.hasBeenCompleted);
        if (c.hasUnlockCondition)
        {
            // Nothing in this test sets the flag "Never", so the condition stays unmet and the
            // conversation stays locked.
            opening->AddUnlockCondition(std::make_unique<Conversation::FlagSetUnlockCondition>("Never"));
        }
        auto encounter = ReadEncounter("<InitialRightCharacterId>Ash</InitialRightCharacterId><InitialConversationId>"
                                       "Opening</InitialConversationId><ConversationList>" +
                                       ListOf("ConversationId", {"Opening"}) + "</ConversationList>");
        encounter->Begin();
        EXPECT_EQ(encounter->GetCurrentConversation() == opening, c.runs);
        EXPECT_EQ(encounter->GetCurrentButtonArray() == nullptr, c.runs);
        // Only the topic list brings the initial portraits.
        EXPECT_EQ(encounter->GetState().rightCharacterId, c.runs ? "" : "Ash");
        EXPECT_EQ(encounter->GetState().rightCharacterOffsetEase == nullptr, c.runs);
        // This takes the encounter out of the shared listener lists before the next row builds
        // another one.
        encounter->Reset();
    }
}

// Ten topics go in and seven options come out. Hidden are the disabled one, the completed
// interrogation and the completed conversation that requires a partner, while a completed plain
// conversation stays with a check mark. RefreshTopicList is called without Begin, so nothing but
// the building of the list is at work.
TEST_F(EncounterTest, TheTopicListShowsLocksCheckMarksAndKindsAndHidesWhatIsDone)
{
    Flags()->SetFlag("Met");
    AddConversation("Plain", "");
    AddConversation("Done", "", ConversationKind::Plain, true, true);
    AddConversation("DoneWithPartner", "", ConversationKind::Plain, true, true,
                    "<RequiredPartnerId>Ash</RequiredPartnerId>");
    AddConversation("Disabled", "", ConversationKind::Plain, false);
    Conversation* locked = AddConversation("Locked", "");
    // One of the two conditions is met and the other is not. The option therefore shows one lock
    // that stays and one that is just opening, which the expected row gives as a lock count of 1
    // and an unlocking count of 1.
    locked->AddUnlockCondition(std::make_unique<Conversation::FlagSetUnlockCondition>("Met"));
    locked->AddUnlockCondition(std::make_unique<Conversation::FlagSetUnlockCondition>("NotYet"));
    Conversation* wrongPartner = AddConversation("WrongPartner", "", ConversationKind::Plain, true, false,
                                                 "<RequiredPartnerId>Ash</RequiredPartnerId>");
    wrongPartner->SetWrongPartnerUsed(true);
    Conversation* unknownPartner = AddConversation("UnknownPartner", "", ConversationKind::Plain, true, false,
                                                   "<RequiredPartnerId>Nobody</RequiredPartnerId>");
    // This flag is set on two plain conversations, but only the one that requires "Ash" gets a
    // lock. Requiring "Nobody" gives a lock count of 0, so the flag alone does not lock a topic.
    unknownPartner->SetWrongPartnerUsed(true);
    AddConversation("Statement", "", ConversationKind::Interrogation);
    AddConversation("OldStatement", "", ConversationKind::Interrogation, true, true);
    AddConversation("Duel", "", ConversationKind::Confrontation, true, false,
                    "<RequiredPartnerId>Ash</RequiredPartnerId>")
        ->SetWrongPartnerUsed(true);

    auto encounter = ReadEncounter(
        "<ConversationList>" +
        ListOf("ConversationId",
               {"Plain", "Done", "DoneWithPartner", "Disabled", "Locked", "WrongPartner", "UnknownPartner"}) +
        "</ConversationList><InterrogationList>" + ListOf("InterrogationId", {"Statement", "OldStatement"}) +
        "</InterrogationList><ConfrontationList>" + ListOf("ConfrontationId", {"Duel"}) + "</ConfrontationList>");
    encounter->RefreshTopicList();

    struct Option
    {
        std::string text;
        bool isCheckMarked;
        int lockCount;
        int unlockingCount;
    };
    // The values are copied out of the buttons, so what is compared does not depend on the button
    // objects surviving a refresh.
    auto optionsOf = [&] {
        std::vector<Option> options;
        for (const auto& button : encounter->GetTopicButtonArray().GetButtons())
        {
            options.push_back({button->text, button->isCheckMarked, button->lockCount, button->unlockingCount});
        }
        return options;
    };
    const std::vector<Option> expected = {
        {"Plain", false, 0, 0},        {"Done", true, 0, 0},           {"Locked", false, 1, 1},
        {"WrongPartner", false, 1, 0}, {"UnknownPartner", false, 0, 0}, {"Statement (Interrogation)", false, 0, 0},
        {"Duel (Confrontation)", false, 1, 0},
    };
    auto expectOptions = [&](const std::vector<Option>& wanted) {
        const std::vector<Option> options = optionsOf();
        // The size check guards the indexing below. A failed ASSERT leaves only this lambda, so
        // the test itself goes on to its next step.
        ASSERT_EQ(options.size(), wanted.size());
        for (size_t i = 0; i < wanted.size(); i++)
        {
            SCOPED_TRACE(wanted[i].text);
            EXPECT_EQ(options[i].text, wanted[i].text);
            EXPECT_EQ(options[i].isCheckMarked, wanted[i].isCheckMarked);
            EXPECT_EQ(options[i].lockCount, wanted[i].lockCount);
            EXPECT_EQ(options[i].unlockingCount, wanted[i].unlockingCount);
        }
    };
    expectOptions(expected);
    // The met condition's lock animates away once.
    std::vector<Option> again = expected;
    // Only the unlocking count drops on the second refresh. The unmet condition keeps its lock, so
    // the lock count of this option remains 1.
    again[2].unlockingCount = 0;
    encounter->RefreshTopicList();
    expectOptions(again);
    EXPECT_TRUE(encounter->GetPresentEvidenceTab().isEnabled);
}

// A button's slot is not the topic's index, because hidden topics get no button. The topics here
// are Disabled, First, OldStatement and Statement, of which the first and third are hidden. Slot 0
// therefore means index 1, and slot 1 means index 3.
TEST_F(EncounterTest, AClickedOptionBeginsItsConversationPastHiddenTopics)
{
    AddConversation("Disabled", "", ConversationKind::Plain, false);
    // The line is held for 1000 ms, longer than the 600 ms run after the choice, so the
    // conversation is still the current one when the test looks at it.
    AddConversation("First", Hold("First", 1000));
    AddConversation("OldStatement", "", ConversationKind::Interrogation, true, true);
    AddConversation("Statement", Hold("Statement", 1000), ConversationKind::Interrogation);
    struct Row
    {
        unsigned slot;
        const char* expected;
    };
    for (const Row& c : {Row{0, "First"}, Row{1, "Statement"}})
    {
        SCOPED_TRACE(c.expected);
        auto encounter = ReadEncounter("<ConversationList>" + ListOf("ConversationId", {"Disabled", "First"}) +
                                       "</ConversationList><InterrogationList>" +
                                       ListOf("InterrogationId", {"OldStatement", "Statement"}) +
                                       "</InterrogationList>");
        encounter->Begin();
        Run(*encounter, 600);
        // The button reports its click directly and no frame is run, so the pending conversation
        // can be examined before the next Update acts on it.
        ChooseTopic(*encounter, c.slot);
        ASSERT_NE(encounter->GetPendingConversation(), nullptr);
        EXPECT_EQ(encounter->GetPendingConversation()->GetId(), c.expected);
        // The topics slide away first; the conversation begins when they are gone.
        EXPECT_EQ(encounter->GetCurrentConversation(), nullptr);
        Run(*encounter, 600);
        ASSERT_NE(encounter->GetCurrentConversation(), nullptr);
        EXPECT_EQ(encounter->GetCurrentConversation()->GetId(), c.expected);
        EXPECT_EQ(encounter->GetPendingConversation(), nullptr);
        encounter->Reset();
    }
}

// A conversation that ends by itself returns to the topics, and the list is rebuilt at that point.
// "Later" is enabled while the old list is still showing one option, and it appears only after
// "First" has ended, next to the new check mark.
TEST_F(EncounterTest, TheTopicsReturnRefreshedWhenAConversationEnds)
{
    AddConversation("First", SetFlag("Talked"));
    Conversation* later = AddConversation("Later", "", ConversationKind::Plain, false);
    auto encounter =
        ReadEncounter("<ConversationList>" + ListOf("ConversationId", {"First", "Later"}) + "</ConversationList>");
    encounter->Begin();
    Run(*encounter, 600);
    ASSERT_EQ(encounter->GetTopicButtonArray().GetButtons().size(), 1u);
    later->SetIsEnabled(true);
    ChooseTopic(*encounter, 0);
    Run(*encounter, 600);
    EXPECT_TRUE(Flags()->IsFlagSet("Talked"));
    EXPECT_EQ(encounter->GetCurrentConversation(), nullptr);
    EXPECT_EQ(encounter->GetCurrentButtonArray(), &encounter->GetTopicButtonArray());
    const auto& buttons = encounter->GetTopicButtonArray().GetButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_TRUE(buttons[0]->isCheckMarked);
    EXPECT_EQ(buttons[1]->text, "Later");
    EXPECT_FALSE(encounter->GetIsFinished());
}

// Presents the evidence through the selector's own tabs: "PRESENT EVIDENCE", then the cell, then "PRESENT".
class EncounterEvidenceTest : public EncounterTest
{
protected:
    // The selector takes the place of the topic list, which is why no button array is current
    // afterwards. Call this with the topics shown and the box at rest, since a click during the
    // opening would be dropped.
    void OpenSelector(Encounter& encounter)
    {
        ClickTab(encounter, encounter.GetPresentEvidenceTab());
        // The topics leave, then the selector and its tabs arrive (300 ms).
        Run(encounter, 650);
        ASSERT_TRUE(encounter.GetEvidenceSelector().isShowing);
        ASSERT_TRUE(encounter.GetEvidenceSelector().IsAtRest());
        ASSERT_EQ(encounter.GetCurrentButtonArray(), nullptr);
    }

    // Only the first cell of a page can be presented this way. That is enough for the evidence of
    // the fixture, where "Letter" is the only held item that is no profile and "Ash" the only held
    // profile.
    void Present(Encounter& encounter, const std::string& evidenceId)
    {
        EvidenceSelector& selector = encounter.GetEvidenceSelector();
        // The profiles are a page of their own.
        if (Case::GetInstance()->GetEvidenceManager()->IsEvidenceProfile(evidenceId) !=
            selector.GetIsShowingProfiles())
        {
            // Which of the two tabs to click depends on the page now shown, as each leads to the
            // other page. The test above has already established that the page has to change.
            ClickTab(encounter, selector.GetIsShowingProfiles() ? selector.GetToEvidenceTab()
                                                                : selector.GetToProfilesTab());
            Run(encounter, 100);
        }
        ASSERT_EQ(selector.GetCell(0).evidenceId, evidenceId);
        // Time is let pass so that this click is not taken together with the one before it as a
        // double click.
        mouse.WaitOutDoubleClick();
        const Rectangle cell = selector.GetCell(0).clickRect;
        mouse.Click(Vector2(cell.x + cell.width / 2, cell.y + cell.height / 2));
        Frame(encounter);
        ASSERT_EQ(selector.GetSelectedEvidenceId(), evidenceId);
        // Only the one frame inside ClickTab follows, so the caller sees the moment just after
        // presenting, with the selector still sliding away.
        ClickTab(encounter, selector.GetPresentTab());
    }
};

// The conversation becomes current in the frame of the click, but its actions wait until the
// selector is gone. Being current and having begun to act are therefore checked separately.
TEST_F(EncounterEvidenceTest, PresentedEvidenceRunsItsConversationAfterTheSelectorHasGone)
{
    auto encounter = ReadEncounter("<PresentEvidenceConversationDictionary><Entry><EvidenceId>Letter</EvidenceId>" +
                                   encountertest::ConversationElement("AboutLetter", SetFlag("ShowedLetter")) +
                                   "</Entry></PresentEvidenceConversationDictionary>");
    encounter->Begin();
    Run(*encounter, 600);
    OpenSelector(*encounter);
    Present(*encounter, "Letter");
    EXPECT_EQ(encounter->GetPresentedEvidenceId(), "Letter");
    EXPECT_EQ(encounter->GetCurrentConversation(), encounter->GetPresentEvidenceConversation("Letter"));
    // The selector is still sliding away; the conversation waits for it.
    EXPECT_TRUE(encounter->GetEvidenceSelector().isShowing);
    EXPECT_FALSE(Flags()->IsFlagSet("ShowedLetter"));
    Run(*encounter, 600);
    EXPECT_TRUE(Flags()->IsFlagSet("ShowedLetter"));
    EXPECT_FALSE(encounter->GetEvidenceSelector().isShowing);
    EXPECT_EQ(encounter->GetCurrentConversation(), nullptr);
    EXPECT_EQ(encounter->GetCurrentButtonArray(), &encounter->GetTopicButtonArray());
}

// Which conversation answers depends on the evidence and not on how it was reached. "Ash" is a
// profile and leads to the wrong-profile conversation, even when the dictionary's conversation
// asks for it through an action named after wrong evidence.
TEST_F(EncounterEvidenceTest, WrongEvidenceAndWrongProfileEachHaveTheirConversation)
{
    struct Row
    {
        const char* evidenceId;
        // The dictionary's conversation asks for the wrong-evidence conversation instead of being run itself.
        bool throughDictionary;
        const char* expectedFlag;
    };
    const Row cases[] = {
        {"Letter", false, "WrongEvidence"},
        {"Ash", false, "WrongProfile"},
        {"Letter", true, "WrongEvidence"},
        {"Ash", true, "WrongProfile"},
    };
    for (const Row& c : cases)
    {
        SCOPED_TRACE(std::string(c.evidenceId) + (c.throughDictionary ? " through the dictionary" : ""));
        // The flags belong to the case and outlast each row's encounter. Left set, the flag of the
        // first row would let the third pass without its conversation having run.
        Flags()->ClearFlag("WrongEvidence");
        Flags()->ClearFlag("WrongProfile");
        const std::string asksForWrong =
            encountertest::ConversationElement("Asks", Entry("<GoToPresentWrongEvidenceAction />"));
        const std::string dictionary =
            c.throughDictionary ? "<Entry><EvidenceId>" + std::string(c.evidenceId) + "</EvidenceId>" + asksForWrong +
                                      "</Entry>"
                                : "";
        auto encounter = ReadEncounter(
            "<PresentWrongEvidenceConversation>" +
            encountertest::ConversationElement("WrongEvidence", SetFlag("WrongEvidence")) +
            "</PresentWrongEvidenceConversation><PresentWrongProfileConversation>" +
            encountertest::ConversationElement("WrongProfile", SetFlag("WrongProfile")) +
            "</PresentWrongProfileConversation><PresentEvidenceConversationDictionary>" + dictionary +
            "</PresentEvidenceConversationDictionary>");
        encounter->Begin();
        Run(*encounter, 600);
        OpenSelector(*encounter);
        Present(*encounter, c.evidenceId);
        Run(*encounter, 600);
        EXPECT_TRUE(Flags()->IsFlagSet(c.expectedFlag));
        // The expected flag alone would not show that the other conversation stayed silent, so the
        // two must not both be set.
        EXPECT_EQ(Flags()->IsFlagSet("WrongEvidence") && Flags()->IsFlagSet("WrongProfile"), false);
        EXPECT_EQ(encounter->GetCurrentConversation(), nullptr);
        EXPECT_EQ(encounter->GetCurrentButtonArray(), &encounter->GetTopicButtonArray());
        encounter->Reset();
    }
}

// The music as the mixer hears it, with the audio layer open on the dummy driver.
class EncounterMusicTest : public EncounterEvidenceTest
{
protected:
    // The dialog font is needed because the music test shows a real line of dialog. Volume and
    // multiplier are both set to 1.0, so that the fade of the case's music is the one factor left
    // that can change what the mixer reports.
    void SetUp() override
    {
        EncounterEvidenceTest::SetUp();
        dialogtest::InitializeDialogFont();
        AudioPlayer::SetEnabled(true);
        AudioPlayer::Init();
        AudioPlayer::SetMusicVolume(1.0);
        AudioPlayer::SetMusicVolumeMultiplier(1.0);
    }

    // The line's font is held by the Dialog class and not by the fixture, so it is set back to
    // null here, or later tests would find it still in place.
    void TearDown() override
    {
        AudioPlayer::Quit();
        AudioPlayer::SetEnabled(false);
        Dialog::Initialize(3, 370, 954, 167, 30, nullptr);
        EncounterEvidenceTest::TearDown();
    }

    // Frames of the encounter with the main loop's step of the case's music and ambiance fades.
    void RunWithAudio(Encounter& encounter, int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += 25)
        {
            Frame(encounter);
            // The fades are advanced by the audio manager and not by the encounter's Update. Time
            // spent in the plain Run, as in OpenSelector and Present, therefore moves no fade.
            Case::GetInstance()->GetAudioManager()->Update(25);
        }
    }

    // Passing -1 makes SDL_mixer return the current music volume without changing it.
    static int Mixer() { return Mix_VolumeMusic(-1); }
    // The mixer's volume is a whole number, so a factor such as 0.4 can fall between two steps.
    // Converting with the player's own function gives the expected value the same rounding as the
    // real one.
    static int MixerAt(double factor) { return AudioPlayer::ToMixerVolume(AudioPlayer::GetMusicVolume() * factor); }
};

// Two conversations run back to back here: the dictionary's own, which asks for the wrong-evidence
// one, and then that one. The music has to stay lowered across the handover and rise only when the
// second ends.
TEST_F(EncounterMusicTest, TheMusicIsLoweredWhileTheWrongEvidenceConversationRunsAndComesBackAfter)
{
    ASSERT_TRUE(AudioPlayer::IsEnabled());
    const std::string line = Entry("<ShowDialogAction><Id>WrongLine</Id><SpeakerPosition>Right</SpeakerPosition>"
                                   "<RawDialog>Hm</RawDialog><LeadInTime>0</LeadInTime><IsInConfrontation>false"
                                   "</IsInConfrontation></ShowDialogAction>");
    auto encounter = ReadEncounter(
        "<PresentWrongEvidenceConversation>" + encountertest::ConversationElement("Wrong", line) +
        "</PresentWrongEvidenceConversation><PresentEvidenceConversationDictionary><Entry><EvidenceId>Letter"
        "</EvidenceId>" +
        encountertest::ConversationElement("Asks", Entry("<GoToPresentWrongEvidenceAction />")) +
        "</Entry></PresentEvidenceConversationDictionary>");
    encounter->Begin();
    RunWithAudio(*encounter, 600);
    // This is the level to return to, read before anything has lowered the music.
    EXPECT_EQ(Mixer(), MixerAt(1.0));
    OpenSelector(*encounter);
    Present(*encounter, "Letter");

    // The dictionary's conversation lowers the music and hands over to the wrong-evidence one, whose line waits.
    RunWithAudio(*encounter, 1200);
    Conversation* wrong = encounter->GetPresentWrongEvidenceConversation();
    ASSERT_EQ(encounter->GetCurrentConversation(), wrong);
    auto* wrongLine = dynamic_cast<Conversation::ShowDialogAction*>(wrong->GetActionAt(0));
    ASSERT_NE(wrongLine, nullptr);
    ASSERT_NE(wrongLine->GetDialog(), nullptr);
    ASSERT_TRUE(wrongLine->GetDialog()->IsReadyToContinue());
    // Another second without a click shows two things: the line waits for the player and not for
    // time, and the lowered level holds steady at 0.4 and does not drift back.
    RunWithAudio(*encounter, 1000);
    EXPECT_EQ(encounter->GetCurrentConversation(), wrong);
    EXPECT_EQ(Mixer(), MixerAt(0.4));

    // Its end brings the music back over a second.
    mouse.WaitOutDoubleClick();
    mouse.Click(Vector2(480, 450));
    // The click is still pending here and is heard in the first of these four frames. The
    // conversation is over within 100 ms, which leaves the following second for the fade.
    RunWithAudio(*encounter, 100);
    EXPECT_EQ(encounter->GetCurrentConversation(), nullptr);
    RunWithAudio(*encounter, 1000);
    EXPECT_EQ(Mixer(), MixerAt(1.0));
}

// The encounter has no dictionary entry for the letter and no conversation for wrong evidence.
// Presenting must then still close the selector and bring the topics back, or the player would be
// left with neither.
TEST_F(EncounterEvidenceTest, EvidenceWithoutAnyConversationStartsNothingAndTheTopicsReturn)
{
    auto encounter = ReadEncounter("");
    encounter->Begin();
    Run(*encounter, 600);
    OpenSelector(*encounter);
    Present(*encounter, "Letter");
    EXPECT_EQ(encounter->GetCurrentConversation(), nullptr);
    Run(*encounter, 600);
    EXPECT_FALSE(encounter->GetEvidenceSelector().isShowing);
    EXPECT_EQ(encounter->GetCurrentButtonArray(), &encounter->GetTopicButtonArray());
    EXPECT_FALSE(encounter->GetIsFinished());
}

// The evidence is loaded again with nothing held before the encounter begins, and the tab is
// already disabled right after Begin. The click comes after the opening has finished, so it is the
// disabled tab that ignores it and not the dropping of early clicks.
TEST_F(EncounterTest, WithNoEvidenceHeldThePresentEvidenceTabDoesNotReact)
{
    LoadEvidence(false);
    auto encounter = ReadEncounter("");
    encounter->Begin();
    EXPECT_FALSE(encounter->GetPresentEvidenceTab().isEnabled);
    Run(*encounter, 600);
    ClickTab(*encounter, encounter->GetPresentEvidenceTab());
    Run(*encounter, 600);
    EXPECT_FALSE(encounter->GetEvidenceSelector().isShowing);
    EXPECT_EQ(encounter->GetCurrentButtonArray(), &encounter->GetTopicButtonArray());
}

TEST_F(EncounterTest, AConversationThatEndsTheEncounterHandsBackItsMove)
{
    AddConversation("Leave", Entry("<MoveToLocationAction><NewAreaId>Town</NewAreaId><NewLocationId>Square"
                                   "</NewLocationId><TransitionId>FromCorner</TransitionId></MoveToLocationAction>") +
                                 gExitEncounter);
    auto encounter = ReadEncounter("<ConversationList>" + ListOf("ConversationId", {"Leave"}) + "</ConversationList>");
    encounter->Begin();
    Run(*encounter, 600);
    ChooseTopic(*encounter, 0);
    // In this time the topics leave, both actions run and the end of the conversation is handled,
    // but the exit is still under way. The request therefore has to survive in the encounter until
    // the box has gone.
    Run(*encounter, 400);
    // The state's own copy is reset as soon as the end is handled; the encounter keeps the request.
    EXPECT_EQ(encounter->GetState().locationChangeRequest.type, LocationChangeRequest::None);
    EXPECT_FALSE(encounter->GetState().exitEncounter);
    Run(*encounter, 600);
    ASSERT_TRUE(encounter->GetIsFinished());
    const LocationChangeRequest request = encounter->GetLocationChangeRequest();
    EXPECT_EQ(request.type, LocationChangeRequest::MoveToLocation);
    EXPECT_EQ(request.newAreaId, "Town");
    // The area's id is put in front of the other two: "Town" and "Square" give "TownSquare", and
    // "FromCorner" becomes "TownFromCorner".
    EXPECT_EQ(request.newLocationId, "TownSquare");
    EXPECT_EQ(request.transitionId, "TownFromCorner");
}

// The same encounter object is begun twice. The first engagement leaves behind a finished
// conversation, a finished exit and hidden tabs, and each of these could end or block the second
// one if Begin did not put it back.
TEST_F(EncounterTest, BeginStartsAfreshAfterAConversationEndedTheEncounter)
{
    AddConversation("Leave", SetFlag("Left") + gExitEncounter);
    auto encounter = ReadEncounter("<ConversationList>" + ListOf("ConversationId", {"Leave"}) + "</ConversationList>");
    encounter->Begin();
    Run(*encounter, 600);
    ChooseTopic(*encounter, 0);
    Run(*encounter, 1200);
    ASSERT_TRUE(encounter->GetIsFinished());
    encounter->Reset();

    encounter->Begin();
    EXPECT_EQ(encounter->GetCurrentConversation(), nullptr);
    EXPECT_EQ(encounter->GetLocationChangeRequest().type, LocationChangeRequest::None);
    EXPECT_FALSE(encounter->GetIsFinished());
    // The conversation that ended the last engagement is not taken for one that has just ended.
    Run(*encounter, 250);
    ASSERT_EQ(encounter->GetCurrentButtonArray(), &encounter->GetTopicButtonArray());
    Button* shown = encounter->GetTopicButtonArray().GetVisibleButton(0);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isHidden);
    // The option has been sliding in since Begin, for ten frames of 25 ms. A leftover conversation
    // treated as just ended would refresh the topics along the way, and the elapsed time would no
    // longer match the 250 ms since Begin.
    EXPECT_EQ(shown->GetShowEase().GetElapsed(), 250);
    Run(*encounter, 600);
    EXPECT_FALSE(encounter->GetIsFinished());
    EXPECT_EQ(encounter->GetCurrentConversation(), nullptr);
    // The tabs, hidden when the topic was chosen, stand with the topics again and answer.
    EXPECT_FALSE(encounter->GetExitTab().GetIsHidden());
    EXPECT_FALSE(encounter->GetPresentEvidenceTab().GetIsHidden());
    ClickTab(*encounter, encounter->GetExitTab());
    // The exit takes 500 ms plus the frame that notices its end.
    Run(*encounter, 525);
    EXPECT_TRUE(encounter->GetIsFinished());
}

// Update is called by itself where a click is examined, because Frame would also end the mouse's
// frame. That leaves a moment to see that the encounter has used up the click, for the widgets and
// for anything else that asks.
TEST_F(EncounterTest, ClicksDuringTheOpeningAndTheExitAreDropped)
{
    auto encounter = ReadEncounter("");
    encounter->Begin();
    const Rectangle exit = encounter->GetExitTab().GetClickRect();
    const Vector2 onExit(exit.x + exit.width / 2, exit.y + exit.height / 2);

    // A click during the opening, and a press during it released afterwards.
    Frame(*encounter);
    mouse.Click(onExit);
    encounter->Update(25);
    EXPECT_FALSE(MouseHelper::IsClickedAnywhere());
    mouse.EndFrame();
    mouse.WaitOutDoubleClick();
    Run(*encounter, 150);
    // The button goes down 200 ms into the opening and comes up after 325 ms, when the box has
    // been standing since 250 ms. The release alone would count as a click, so the press must be
    // remembered as belonging to the opening.
    mouse.Press(onExit);
    Frame(*encounter);
    Run(*encounter, 100);
    mouse.Release();
    ASSERT_TRUE(MouseHelper::IsClickedAnywhere());
    encounter->Update(25);
    EXPECT_FALSE(MouseHelper::IsClickedAnywhere());
    mouse.EndFrame();
    Run(*encounter, 400);
    EXPECT_EQ(encounter->GetPanelYOffset(), 0);
    EXPECT_FALSE(encounter->GetState().leftCharacterOffsetEase == nullptr);
    Run(*encounter, 600);
    // An exit started by either click would have ended within 525 ms, well inside the 1000 ms run
    // since, so neither reached the tab.
    EXPECT_FALSE(encounter->GetIsFinished());

    // A click once the box stands still is heard; those of the exit are not.
    ClickTab(*encounter, encounter->GetExitTab());
    Run(*encounter, 100);
    mouse.WaitOutDoubleClick();
    mouse.Click(onExit);
    encounter->Update(25);
    EXPECT_FALSE(MouseHelper::IsClickedAnywhere());
    mouse.EndFrame();
    Run(*encounter, 600);
    EXPECT_TRUE(encounter->GetIsFinished());
}

// The case's code handles encounters as CaseEncounter and builds them through registered
// functions. Both ways of building are tried, from an element and around a single conversation,
// and From has to recover the full type from each. For a null pointer it returns null, so callers
// can pass on a failed lookup and check once.
TEST_F(EncounterTest, TheRegisteredReaderAndMakerBuildEncounters)
{
    AddConversation("First", "");
    auto reader = casefakes::ReaderOn("<Entry><Encounter><ConversationList>" + ListOf("ConversationId", {"First"}) +
                                          "</ConversationList><InterrogationList /><ConfrontationList />"
                                          "<PresentEvidenceConversationDictionary /></Encounter></Entry>",
                                      "Entry");
    const std::unique_ptr<CaseEncounter> read = CaseEncounter::LoadFromXml(*reader);
    ASSERT_NE(Encounter::From(read.get()), nullptr);
    EXPECT_EQ(Encounter::From(read.get())->GetConversations().size(), 1u);

    auto oneShotReader =
        casefakes::ReaderOn("<Entry>" + encountertest::ConversationElement("Once", "") + "</Entry>", "Entry");
    const std::unique_ptr<CaseEncounter> made =
        CaseEncounter::CreateWithOneShotConversation(CaseConversation::LoadFromXml(*oneShotReader));
    Encounter* oneShot = Encounter::From(made.get());
    ASSERT_NE(oneShot, nullptr);
    ASSERT_NE(oneShot->GetOneShotConversation(), nullptr);
    EXPECT_EQ(oneShot->GetOneShotConversation()->GetId(), "Once");
    EXPECT_EQ(Encounter::From(nullptr), nullptr);
}

}
