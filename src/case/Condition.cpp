// The criteria of conditions: reading them from "case.xml", asking them and copying them.
#include "case/Condition.h"

#include "case/Case.h"
#include "case/ContentManager.h"
#include "case/EvidenceManager.h"
#include "case/FlagManager.h"
#include "case/PartnerManager.h"
#include "foundation/ContentNesting.h"
#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"
#include "shell/PerUserFiles.h"

#include <utility>

namespace
{

// Turns condition elements into a tree of criteria and evaluates it against the current state of
// the game. Reading starts in the constructor of Condition and goes through CreateCriterion, which
// picks a class by the element present; the and, or and not criteria come back to it through
// ReadNestedCriterion for their operands. The leaves hold at most an id and look the state up on
// each IsTrue call, so the answer can change during play. Clone copies the tree node by node. On
// success, each reading function closes the elements it opened, so its caller continues where it
// was.
std::string ReadIdOfCriterion(XmlReader& reader, const char* elementName, const char* idName)
{
    reader.StartElement(elementName);
    std::string id = reader.ReadTextElement(idName);
    reader.EndElement();
    return id;
}

// Opens the wrapper first, so that the factory looks only at what lies inside it. This lets both
// operands of an "AndCondition" be of the same kind without being mixed up.
std::unique_ptr<Condition::ConditionCriterion> ReadNestedCriterion(XmlReader& reader, const char* elementName)
{
    reader.StartElement(elementName);
    std::unique_ptr<Condition::ConditionCriterion> criterion = Condition::CreateCriterion(reader);
    reader.EndElement();
    return criterion;
}

// And, or and not read their criteria through the factory again: each level counts against the nesting bound, so
// that evaluation, copies and destructors recurse no deeper than reading did.
template <typename Criterion>
std::unique_ptr<Condition::ConditionCriterion> ReadCombiningCriterion(XmlReader& reader, const char* elementName)
{
    // The guard has to stay alive while the constructor below reads the operands, because those
    // may come back here. For a not around an and around a flag, two guards are alive while the
    // flag is read; the flag itself adds none.
    const ContentNestingGuard nesting(elementName);
    return std::make_unique<Criterion>(reader);
}

}

Condition::FlagSetCondition::FlagSetCondition(XmlReader& reader)
    : flagId(ReadIdOfCriterion(reader, "FlagSetCondition", "FlagId"))
{
}

bool Condition::FlagSetCondition::IsTrue() const
{
    return Case::GetInstance()->GetFlagManager()->IsFlagSet(flagId);
}

std::unique_ptr<Condition::ConditionCriterion> Condition::FlagSetCondition::Clone() const
{
    // Built from the id alone, so copying needs neither a reader nor a Case. The other leaves with
    // an id do the same.
    return std::make_unique<FlagSetCondition>(flagId);
}

Condition::EvidencePresentCondition::EvidencePresentCondition(XmlReader& reader)
    : evidenceId(ReadIdOfCriterion(reader, "EvidencePresentCondition", "EvidenceId"))
{
}

bool Condition::EvidencePresentCondition::IsTrue() const
{
    return Case::GetInstance()->GetEvidenceManager()->IsEvidencePresent(evidenceId);
}

std::unique_ptr<Condition::ConditionCriterion> Condition::EvidencePresentCondition::Clone() const
{
    return std::make_unique<EvidencePresentCondition>(evidenceId);
}

Condition::PartnerPresentCondition::PartnerPresentCondition(XmlReader& reader)
    : partnerId(ReadIdOfCriterion(reader, "PartnerPresentCondition", "PartnerId"))
{
}

bool Condition::PartnerPresentCondition::IsTrue() const
{
    // Compares with the partner at the time of the call, not the one present when the condition
    // was read.
    return Case::GetInstance()->GetPartnerManager()->GetCurrentPartnerId() == partnerId;
}

std::unique_ptr<Condition::ConditionCriterion> Condition::PartnerPresentCondition::Clone() const
{
    return std::make_unique<PartnerPresentCondition>(partnerId);
}

Condition::ConversationLockedCondition::ConversationLockedCondition(XmlReader& reader)
    : conversationId(ReadIdOfCriterion(reader, "ConversationLockedCondition", "ConversationId"))
{
}

bool Condition::ConversationLockedCondition::IsTrue() const
{
    const CaseConversation* conversation =
        Case::GetInstance()->GetContentManager()->GetConversationFromId(conversationId);
    // The order matters: an id that names no conversation gives null and counts as not locked. The
    // middle test is needed because AreUnlockConditionsMet is also false when there are no unlock
    // conditions, so without it a conversation that was never locked would count as locked. With
    // two conditions of which one is met, the tests give true, true and true: locked.
    return conversation != nullptr && conversation->HasUnlockConditions() && !conversation->AreUnlockConditionsMet();
}

std::unique_ptr<Condition::ConditionCriterion> Condition::ConversationLockedCondition::Clone() const
{
    return std::make_unique<ConversationLockedCondition>(conversationId);
}

Condition::TutorialsEnabledCondition::TutorialsEnabledCondition(XmlReader& reader)
{
    // There is nothing to read inside, but the element is still opened and closed like that of any
    // other criterion.
    reader.StartElement("TutorialsEnabledCondition");
    reader.EndElement();
}

bool Condition::TutorialsEnabledCondition::IsTrue() const
{
    // A program-wide setting, so unlike the other leaves this one does not ask the Case.
    return gEnableTutorials;
}

std::unique_ptr<Condition::ConditionCriterion> Condition::TutorialsEnabledCondition::Clone() const
{
    return std::make_unique<TutorialsEnabledCondition>();
}

// Takes ownership of both operands. Neither may be null, since IsTrue and Clone use them without a
// test.
Condition::AndCondition::AndCondition(std::unique_ptr<ConditionCriterion> first,
                                      std::unique_ptr<ConditionCriterion> second)
    : first(std::move(first)), second(std::move(second))
{
}

Condition::AndCondition::AndCondition(XmlReader& reader)
{
    reader.StartElement("AndCondition");
    // Read in the body and not in the initializer list, because "AndCondition" has to be opened
    // before its operands can be found.
    first = ReadNestedCriterion(reader, "FirstCriterion");
    second = ReadNestedCriterion(reader, "SecondCriterion");
    reader.EndElement();
}

bool Condition::AndCondition::IsTrue() const
{
    // The second operand is not asked when the first is false.
    return first->IsTrue() && second->IsTrue();
}

std::unique_ptr<Condition::ConditionCriterion> Condition::AndCondition::Clone() const
{
    // Each operand copies its own subtree, so the new tree shares no node with this one and may
    // outlive it.
    auto firstClone = first->Clone();
    auto secondClone = second->Clone();
    return std::make_unique<AndCondition>(std::move(firstClone), std::move(secondClone));
}

Condition::OrCondition::OrCondition(std::unique_ptr<ConditionCriterion> first,
                                    std::unique_ptr<ConditionCriterion> second)
    : first(std::move(first)), second(std::move(second))
{
}

Condition::OrCondition::OrCondition(XmlReader& reader)
{
    reader.StartElement("OrCondition");
    first = ReadNestedCriterion(reader, "FirstCriterion");
    second = ReadNestedCriterion(reader, "SecondCriterion");
    reader.EndElement();
}

bool Condition::OrCondition::IsTrue() const
{
    // An inclusive or: true when both are true. The second operand is asked only when the first is
    // false.
    return first->IsTrue() || second->IsTrue();
}

std::unique_ptr<Condition::ConditionCriterion> Condition::OrCondition::Clone() const
{
    auto firstClone = first->Clone();
    auto secondClone = second->Clone();
    return std::make_unique<OrCondition>(std::move(firstClone), std::move(secondClone));
}

Condition::NotCondition::NotCondition(std::unique_ptr<ConditionCriterion> criterion) : criterion(std::move(criterion))
{
}

Condition::NotCondition::NotCondition(XmlReader& reader)
{
    reader.StartElement("NotCondition");
    // The wrapper has the same name as the one directly under "Condition", but this one is looked
    // up inside "NotCondition".
    criterion = ReadNestedCriterion(reader, "Criterion");
    reader.EndElement();
}

bool Condition::NotCondition::IsTrue() const
{
    // Also inverts the false that a leaf gives for something unknown: not around a locked test
    // whose conversation id names nothing is true.
    return !criterion->IsTrue();
}

std::unique_ptr<Condition::ConditionCriterion> Condition::NotCondition::Clone() const
{
    return std::make_unique<NotCondition>(criterion->Clone());
}

Condition::Condition(XmlReader& reader)
{
    reader.StartElement("Condition");
    // A condition without a criterion is accepted; the pointer then stays null.
    if (reader.ElementExists("Criterion"))
    {
        criterion = ReadNestedCriterion(reader, "Criterion");
    }
    reader.EndElement();
}

bool Condition::IsTrue() const
{
    // An empty condition is false, so whatever depends on it does not happen by default.
    return criterion && criterion->IsTrue();
}

std::unique_ptr<Condition> Condition::Clone() const
{
    // An empty condition is copied as an empty one; the test avoids calling Clone through null.
    return std::make_unique<Condition>(criterion ? criterion->Clone() : nullptr);
}

// Tests for one kind after another without opening anything, because the chosen constructor opens
// its own element. If several kinds were present, the first in this order would be taken, whatever
// their order in the file. A new kind of criterion needs a branch here to be readable.
std::unique_ptr<Condition::ConditionCriterion> Condition::CreateCriterion(XmlReader& reader)
{
    if (reader.ElementExists("FlagSetCondition"))
    {
        return std::make_unique<FlagSetCondition>(reader);
    }
    if (reader.ElementExists("EvidencePresentCondition"))
    {
        return std::make_unique<EvidencePresentCondition>(reader);
    }
    if (reader.ElementExists("PartnerPresentCondition"))
    {
        return std::make_unique<PartnerPresentCondition>(reader);
    }
    if (reader.ElementExists("ConversationLockedCondition"))
    {
        return std::make_unique<ConversationLockedCondition>(reader);
    }
    if (reader.ElementExists("TutorialsEnabledCondition"))
    {
        return std::make_unique<TutorialsEnabledCondition>(reader);
    }
    // From here on the kinds contain further criteria, so they go through the nesting guard; the
    // leaves above cannot recurse and are built directly.
    if (reader.ElementExists("AndCondition"))
    {
        return ReadCombiningCriterion<AndCondition>(reader, "AndCondition");
    }
    if (reader.ElementExists("OrCondition"))
    {
        return ReadCombiningCriterion<OrCondition>(reader, "OrCondition");
    }
    if (reader.ElementExists("NotCondition"))
    {
        return ReadCombiningCriterion<NotCondition>(reader, "NotCondition");
    }
    // Reached for an unknown kind and for an empty wrapper alike. A "Criterion" element with
    // nothing in it therefore fails, while a "Condition" that lacks the element altogether loads
    // as empty.
    throw QuillmereException("Invalid criterion type.");
}
