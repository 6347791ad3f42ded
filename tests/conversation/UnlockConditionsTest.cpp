// Unlock conditions: the factory's kinds and message, the optional handled flag, what counts as equal, clones and
// what makes each kind met.
#include "conversation/UnlockConditions.h"

#include "case/Condition.h"
#include "foundation/XmlWriter.h"

#include "ConversationFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using casefakes::ErrorOf;
using casefakes::ReaderOn;
using UnlockConditionsTest = conversationtest::ConversationTest;

// Reads unlock conditions from XML fragments, writes them back and asks whether they are met as
// the game state changes. Read and Written are the two ends of that round trip: one wraps a
// fragment in an Entry element for the factory, the other saves a condition inside a Root element
// and returns the text. Partners and flags come from the fixture, and a condition sees changes
// made to them after it was built. The last test follows a flag through to a case condition that
// looks at a conversation's locks.
std::unique_ptr<Conversation::UnlockCondition> Read(const std::string& inside)
{
    auto reader = ReaderOn("<Entry>" + inside + "</Entry>", "Entry");
    return Conversation::UnlockCondition::LoadFromXml(*reader);
}

std::string Written(const Conversation::UnlockCondition& condition)
{
    const std::string text = casefakes::SaveText([&](XmlWriter& writer) { condition.SaveToXml(writer); });
    // Text ahead of the Root element is cut off, so expected strings start there. Without a Root,
    // find gives npos and substr throws, which fails the test.
    return text.substr(text.find("<Root>"));
}

TEST_F(UnlockConditionsTest, ReadsEachKindAndAlwaysWritesTheHandledFlag)
{
    // This fragment has no HasHandledMetCondition and loads as false; saving still writes the
    // element, ahead of the id.
    const auto flag = Read("<FlagSetUnlockCondition><FlagId>Door</FlagId></FlagSetUnlockCondition>");
    EXPECT_FALSE(flag->GetHasHandledMetCondition());
    EXPECT_EQ(Written(*flag), "<Root><FlagSetUnlockCondition><HasHandledMetCondition>false</HasHandledMetCondition>"
                              "<FlagId>Door</FlagId></FlagSetUnlockCondition></Root>");

    const auto partner = Read("<PartnerPresentUnlockCondition><HasHandledMetCondition>true</HasHandledMetCondition>"
                              "<PartnerId>Ash</PartnerId></PartnerPresentUnlockCondition>");
    EXPECT_TRUE(partner->GetHasHandledMetCondition());
    EXPECT_EQ(Written(*partner),
              "<Root><PartnerPresentUnlockCondition><HasHandledMetCondition>true</HasHandledMetCondition>"
              "<PartnerId>Ash</PartnerId></PartnerPresentUnlockCondition></Root>");
}

TEST_F(UnlockConditionsTest, AnUnknownKindOrAMissingIdFailsWithItsMessage)
{
    EXPECT_EQ(ErrorOf([] { Read("<EvidenceUnlockCondition><Id>A</Id></EvidenceUnlockCondition>"); }),
              "Unknown unlock condition type.");
    // PartnerId belongs to the other kind and does not stand in for FlagId. The message gives the
    // path from Entry to the element being read.
    EXPECT_EQ(ErrorOf([] { Read("<FlagSetUnlockCondition><PartnerId>A</PartnerId></FlagSetUnlockCondition>"); }),
              "Element not found. \"FlagId\" in Entry/FlagSetUnlockCondition.");
    // The lock action reads its condition the same way.
    EXPECT_EQ(conversationtest::LoadError(conversationtest::Entry(
                  "<LockConversationAction><UnlockCondition><Other /></UnlockCondition></LockConversationAction>")),
              "Conversation \"Talk\": action 0: Unknown unlock condition type.");
}

TEST_F(UnlockConditionsTest, EqualityComparesKindAndIdButNotTheHandledFlag)
{
    const Conversation::FlagSetUnlockCondition flag(std::string("Wren"));
    Conversation::FlagSetUnlockCondition handledFlag(std::string("Wren"));
    handledFlag.SetHasHandledMetCondition(true);
    const Conversation::FlagSetUnlockCondition otherFlag(std::string("Ash"));
    // Shares its id with flag, so only the kind can make the two unequal, whichever side is asked.
    const Conversation::PartnerPresentUnlockCondition partner(std::string("Wren"));
    EXPECT_TRUE(flag.Equals(&handledFlag));
    EXPECT_FALSE(flag.Equals(&otherFlag));
    EXPECT_FALSE(flag.Equals(&partner));
    EXPECT_FALSE(partner.Equals(&flag));
    EXPECT_FALSE(flag.Equals(nullptr));
}

TEST_F(UnlockConditionsTest, AClonedConditionStartsUnhandled)
{
    Conversation::PartnerPresentUnlockCondition partner(std::string("Ash"));
    partner.SetHasHandledMetCondition(true);
    const std::unique_ptr<Conversation::UnlockCondition> clone = partner.Clone();
    // Equals ignores the handled flag, so it holds between a handled original and its unhandled
    // clone; the flag needs the separate check below.
    EXPECT_TRUE(clone->Equals(&partner));
    EXPECT_FALSE(clone->GetHasHandledMetCondition());
}

TEST_F(UnlockConditionsTest, APartnerConditionHoldsOnlyWhileThatPartnerIsCurrent)
{
    Conversation::PartnerPresentUnlockCondition condition(std::string("Ash"));
    EXPECT_FALSE(condition.IsConditionMet());
    Partners()->SetCurrentPartner("Ash");
    EXPECT_TRUE(condition.IsConditionMet());
    // Handled is kept apart from met: once Wren is the current partner the condition no longer
    // holds, yet this mark stays.
    condition.SetHasHandledMetCondition(true);
    Partners()->SetCurrentPartner("Wren");
    EXPECT_FALSE(condition.IsConditionMet());
    EXPECT_TRUE(condition.GetHasHandledMetCondition());

    const Conversation::FlagSetUnlockCondition flag(std::string("Door"));
    EXPECT_FALSE(flag.IsConditionMet());
    Flags()->SetFlag("Door");
    EXPECT_TRUE(flag.IsConditionMet());
}

TEST_F(UnlockConditionsTest, TheCaseConditionCallsAConversationLockedOnlyWhileItsLocksAreUnmet)
{
    ContentManager* content = Case::GetInstance()->GetContentManager();
    content->AddConversation("Talk", conversationtest::ReadScripted(""));
    auto* talk = static_cast<Conversation*>(content->GetConversationFromId("Talk"));
    const Condition locked(std::make_unique<Condition::ConversationLockedCondition>("Talk"));
    // A conversation without unlock conditions is not locked. Adding one whose flag is unset locks
    // it, and setting Door unlocks it with no further call on the conversation.
    EXPECT_FALSE(locked.IsTrue());
    talk->AddUnlockCondition(std::make_unique<Conversation::FlagSetUnlockCondition>(std::string("Door")));
    EXPECT_TRUE(locked.IsTrue());
    Flags()->SetFlag("Door");
    EXPECT_FALSE(locked.IsTrue());
}

}
