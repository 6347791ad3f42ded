// Conditions: every kind of criterion against the Case's state, the factory's order, short cuts and deep clones.
#include "case/Condition.h"

#include "case/ContentManager.h"
#include "case/EvidenceManager.h"
#include "case/FlagManager.h"
#include "case/PartnerManager.h"
#include "foundation/ContentNesting.h"
#include "shell/PerUserFiles.h"

#include "CaseContentFakes.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using casefakes::FakeConversation;
using casefakes::ReaderOn;
using casefakes::SaveText;

// Criteria are evaluated against the global Case, so the fixture fills it with known state: the
// flag "DoorOpen" is set, "Wren" is the current partner, and evidence and conversations differ
// only in what the criteria ask about. A change to this state changes the expected values in the
// tests below.
class ConditionTest : public casefakes::CaseDataTest
{
protected:
    void SetUp() override
    {
        CaseDataTest::SetUp();
        savedTutorials = gEnableTutorials;
        Case* currentCase = Case::GetInstance();
        currentCase->GetFlagManager()->SetFlag("DoorOpen");

        // "Letter" and "Key" are alike except for IsHidden, so a false result for "Key" can only
        // come from its being hidden.
        auto evidence = ReaderOn(
            "<Case><EvidenceManager><IdToItemDictionary>"
            "<Entry><Id>Letter</Id><Evidence><SmallSpriteId /><LargeSpriteId /><Name /><Description />"
            "<IsProfile>false</IsProfile><IsEnabled>true</IsEnabled><IsHidden>false</IsHidden></Evidence></Entry>"
            "<Entry><Id>Key</Id><Evidence><SmallSpriteId /><LargeSpriteId /><Name /><Description />"
            "<IsProfile>false</IsProfile><IsEnabled>true</IsEnabled><IsHidden>true</IsHidden></Evidence></Entry>"
            "</IdToItemDictionary><IdPairToCombinationConversationDictionary /><IdList /><WrongCombinationConversation>"
            "<Conversation /></WrongCombinationConversation></EvidenceManager></Case>",
            "Case");
        currentCase->GetEvidenceManager()->LoadFromXml(*evidence);

        auto partners = ReaderOn("<Case><PartnerManager><PartnerByIdHashMap><Entry><Id>Wren</Id><Partner><Id>Wren</Id>"
                                 "<Name>Wren</Name><PartnerConversations /></Partner></Entry></PartnerByIdHashMap>"
                                 "</PartnerManager></Case>",
                                 "Case");
        currentCase->GetPartnerManager()->LoadFromXml(*partners);
        currentCase->GetPartnerManager()->SetCurrentPartner("Wren");

        // The numbers are the unlock conditions and how many of them are met. "Open" has none,
        // "Locked" has met 1 of 2 and "Unlocked" 2 of 2, so only "Locked" counts as locked.
        AddConversation("Open", 0, 0);
        AddConversation("Locked", 2, 1);
        AddConversation("Unlocked", 2, 2);
    }

    void TearDown() override
    {
        // The setting is a global that outlives the fixture, so a value left by one test would
        // reach the next.
        gEnableTutorials = savedTutorials;
        CaseDataTest::TearDown();
    }

    // The conditions are set before the move, because the content manager owns the conversation
    // afterwards.
    static void AddConversation(const std::string& id, int unlockConditions, int met)
    {
        auto conversation = std::make_unique<FakeConversation>(id);
        conversation->SetUnlockConditions(unlockConditions, met);
        Case::GetInstance()->GetContentManager()->AddConversation(id, std::move(conversation));
    }

    // The wrapping puts "Root/Condition" at the front of the paths in error messages. The reader
    // is destroyed on return, so a condition has to hold what it needs by the end of its
    // constructor.
    static std::unique_ptr<Condition> Parse(const std::string& inside)
    {
        auto reader = ReaderOn("<Root><Condition>" + inside + "</Condition></Root>");
        return std::make_unique<Condition>(*reader);
    }

    // Serves as a probe for which flags were asked about: a flag that was queried but not set
    // still appears in the saved text.
    static std::string SavedFlags()
    {
        return SaveText([](XmlWriter& writer) { Case::GetInstance()->GetFlagManager()->SaveToSaveFile(writer); });
    }

    bool savedTutorials = true;
};

// The id is pasted in unescaped, here and in the helpers below, so it must not contain XML markup.
std::string Flag(const std::string& id)
{
    return "<FlagSetCondition><FlagId>" + id + "</FlagId></FlagSetCondition>";
}

std::string Evidence(const std::string& id)
{
    return "<EvidencePresentCondition><EvidenceId>" + id + "</EvidenceId></EvidencePresentCondition>";
}

std::string Partner(const std::string& id)
{
    return "<PartnerPresentCondition><PartnerId>" + id + "</PartnerId></PartnerPresentCondition>";
}

std::string Locked(const std::string& id)
{
    return "<ConversationLockedCondition><ConversationId>" + id + "</ConversationId></ConversationLockedCondition>";
}

// This criterion has no id to look up. Its result follows gEnableTutorials, which the test table
// sets row by row.
const std::string tutorials = "<TutorialsEnabledCondition />";

std::string Combined(const std::string& kind, const std::string& first, const std::string& second)
{
    return "<" + kind + "><FirstCriterion>" + first + "</FirstCriterion><SecondCriterion>" + second +
           "</SecondCriterion></" + kind + ">";
}

std::string Not(const std::string& inner)
{
    return "<NotCondition><Criterion>" + inner + "</Criterion></NotCondition>";
}

// The same element name wraps the outermost criterion of a condition and the inner one of a
// NotCondition.
std::string Criterion(const std::string& inner)
{
    return "<Criterion>" + inner + "</Criterion>";
}

struct ConditionCase
{
    std::string inside;
    bool tutorialsEnabled;
    bool expected;
};

TEST_F(ConditionTest, SnippetsHaveTheirTruthValues)
{
    // An empty condition is false, ids are case-sensitive, and unknown evidence or conversations
    // give false instead of an error. The negated row works out as follows: "Locked" is locked,
    // its Not is false, the And is false, and the outer Not is true. In the last row the Or alone
    // would be true; false shows that the flag criterion is chosen although it stands second in
    // the text.
    const ConditionCase cases[] = {
        {"", true, false},
        {Criterion(Flag("DoorOpen")), true, true},
        {Criterion(Flag("dooropen")), true, false},
        {Criterion(Evidence("Letter")), true, true},
        {Criterion(Evidence("Key")), true, false},
        {Criterion(Evidence("Ghost")), true, false},
        {Criterion(Partner("Wren")), true, true},
        {Criterion(Partner("")), true, false},
        {Criterion(Partner("wren")), true, false},
        {Criterion(Locked("Locked")), true, true},
        {Criterion(Locked("Open")), true, false},
        {Criterion(Locked("Unlocked")), true, false},
        {Criterion(Locked("NoSuchConversation")), true, false},
        {Criterion(tutorials), true, true},
        {Criterion(tutorials), false, false},
        {Criterion(Not(tutorials)), false, true},
        {Criterion(Not(tutorials)), true, false},
        {Criterion(Combined("AndCondition", Flag("DoorOpen"), Evidence("Letter"))), true, true},
        {Criterion(Combined("AndCondition", Flag("DoorOpen"), Evidence("Key"))), true, false},
        {Criterion(Combined("OrCondition", Evidence("Key"), Partner("Wren"))), true, true},
        {Criterion(Combined("OrCondition", Evidence("Key"), Locked("Open"))), true, false},
        {Criterion(Not(Combined("AndCondition", Flag("DoorOpen"), Not(Locked("Locked"))))), true, true},
        // The first kind in the factory's order wins.
        {Criterion(Combined("OrCondition", Flag("DoorOpen"), Flag("DoorOpen")) + Flag("Unset")), true, false},
    };
    for (const ConditionCase& c : cases)
    {
        SCOPED_TRACE(c.inside);
        gEnableTutorials = c.tutorialsEnabled;
        EXPECT_EQ(Parse(c.inside)->IsTrue(), c.expected);
    }
}

// The id is compared with the current partner's id, and no partner means an empty id. The same
// criterion is false in the table above, where "Wren" is present.
TEST_F(ConditionTest, PartnerConditionWithAnEmptyIdHoldsWithoutAPartner)
{
    Case::GetInstance()->GetPartnerManager()->SetCurrentPartner("");
    EXPECT_TRUE(Parse(Criterion(Partner("")))->IsTrue());
    EXPECT_FALSE(Parse(Criterion(Partner("Wren")))->IsTrue());
}

// Short-circuiting does not show in the truth value, so it is observed through the side effect of
// a flag query.
TEST_F(ConditionTest, AndAndOrStopAtTheirFirstCriterion)
{
    EXPECT_FALSE(Parse(Criterion(Combined("AndCondition", Flag("Unset"), Flag("AskedOnlyIfFirstHolds"))))->IsTrue());
    EXPECT_TRUE(Parse(Criterion(Combined("OrCondition", Flag("DoorOpen"), Flag("AskedOnlyIfFirstFails"))))->IsTrue());
    const std::string flags = SavedFlags();
    // This confirms that the probe works: without it, the next check would also pass if queried
    // flags were never saved.
    EXPECT_NE(flags.find("<Id>Unset</Id>"), std::string::npos);
    EXPECT_EQ(flags.find("AskedOnly"), std::string::npos) << flags;

    // Asked when the first does not decide.
    EXPECT_FALSE(Parse(Criterion(Combined("OrCondition", Flag("Unset"), Flag("AskedNow"))))->IsTrue());
    EXPECT_NE(SavedFlags().find("<Id>AskedNow</Id>"), std::string::npos);
}

TEST_F(ConditionTest, AConditionWithoutACriterionAndItsCloneAreFalse)
{
    const std::unique_ptr<Condition> condition = Parse("");
    EXPECT_FALSE(condition->Clone()->IsTrue());
}

// At first "Letter" makes the Or true, but "Locked" has 1 of 2 conditions met, so the Not and with
// it the And are false. Each later step changes one input and must flip the clone's result, which
// shows that the clone reads the live state and has kept both branches of the tree.
TEST_F(ConditionTest, ACloneEvaluatesLikeItsOriginalAfterTheOriginalIsGone)
{
    std::unique_ptr<Condition> original = Parse(Criterion(
        Combined("AndCondition", Combined("OrCondition", Flag("Unset"), Evidence("Letter")), Not(Locked("Locked")))));
    EXPECT_FALSE(original->IsTrue());
    const std::unique_ptr<Condition> clone = original->Clone();
    // Criteria shared with the original instead of copied would be gone from here on.
    original.reset();
    EXPECT_FALSE(clone->IsTrue());
    static_cast<FakeConversation*>(Case::GetInstance()->GetContentManager()->GetConversationFromId("Locked"))
        ->MeetEveryUnlockCondition();
    EXPECT_TRUE(clone->IsTrue());
    Case::GetInstance()->GetEvidenceManager()->DisableEvidence("Letter");
    EXPECT_FALSE(clone->IsTrue());
    Case::GetInstance()->GetFlagManager()->SetFlag("Unset");
    EXPECT_TRUE(clone->IsTrue());
}

// Criteria combined to the given depth around a flag that is set: from the inside out an and, an or and two nots in
// turn, so that a depth divisible by four holds.
std::string NestedCriteria(int depth)
{
    // Depth 4 traced: the And of two set flags is true, the Or is true, the first Not gives false
    // and the second true. At depth 3 the result would be false.
    std::string inner = Flag("DoorOpen");
    for (int level = 1; level <= depth; ++level)
    {
        switch (level % 4)
        {
        case 1:
            inner = Combined("AndCondition", Flag("DoorOpen"), inner);
            break;
        case 2:
            inner = Combined("OrCondition", inner, Flag("Unset"));
            break;
        default:
            inner = Not(inner);
            break;
        }
    }
    return Criterion(inner);
}

TEST_F(ConditionTest, CriteriaNestUpToTheBoundAndOneLevelMoreFailsNamingItsElement)
{
    // The bound is 256, which is divisible by four, so the deepest accepted tree is true. The flag
    // at its centre is not counted as a level.
    const std::unique_ptr<Condition> deepest = Parse(NestedCriteria(MaximumContentNesting));
    EXPECT_TRUE(deepest->IsTrue());
    EXPECT_TRUE(deepest->Clone()->IsTrue());

    try
    {
        Parse(NestedCriteria(MaximumContentNesting + 1));
        // This records a failure without throwing, so the handler below does not catch it.
        ADD_FAILURE() << "no error";
    }
    catch (const QuillmereException& error)
    {
        // The innermost criterion, the one past the bound, is named.
        EXPECT_EQ(std::string(error.what()), "The element \"AndCondition\" is nested more than 256 levels deep.");
    }
    // A refused read leaves the count as it was.
    EXPECT_TRUE(Parse(NestedCriteria(MaximumContentNesting))->IsTrue());
}

TEST_F(ConditionTest, MalformedCriteriaFailWithTheirMessages)
{
    // The expected message includes the element's path, so these cases also pin down where reading
    // stopped. The AndCondition row has a valid first criterion in order to get as far as the
    // missing second one.
    struct BrokenCase
    {
        std::string inside;
        std::string message;
    };
    const BrokenCase cases[] = {
        {Criterion("<SomethingElse />"), "Invalid criterion type."},
        {Criterion(""), "Invalid criterion type."},
        {Criterion("<FlagSetCondition />"),
            "Element not found. \"FlagId\" in Root/Condition/Criterion/FlagSetCondition."},
        {Criterion("<AndCondition><FirstCriterion>" + Flag("a") + "</FirstCriterion></AndCondition>"),
         "Element not found. \"SecondCriterion\" in Root/Condition/Criterion/AndCondition."},
        {Criterion("<NotCondition />"), "Element not found. \"Criterion\" in Root/Condition/Criterion/NotCondition."},
        {Criterion(Not("<Unknown />")), "Invalid criterion type."},
    };
    for (const BrokenCase& c : cases)
    {
        SCOPED_TRACE(c.inside);
        try
        {
            Parse(c.inside);
            ADD_FAILURE() << "no error";
        }
        catch (const QuillmereException& error)
        {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // Here the "Condition" element itself is absent, which the constructor reports by throwing.
    auto missing = ReaderOn("<Root />");
    EXPECT_THROW(Condition condition(*missing), QuillmereException);
}

}
