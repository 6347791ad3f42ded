// The evidence manager: reading "case.xml", the held count and the combination flag, combinations, snapshots,
// reset and the save-game element.
#include "case/EvidenceManager.h"

#include "case/SpriteManager.h"
#include "foundation/QuillmereException.h"

#include "CaseContentFakes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using casefakes::FakeConversation;
using casefakes::ReaderOn;
using casefakes::SaveText;
using EvidenceManagerTest = casefakes::CaseDataTest;

// Derives every text from the id: "Letter" gives the sprites "LetterSmall" and "LetterLarge" and
// the name "The Letter". Tests rely on these forms when they add sprites or compare names.
std::string Item(const std::string& id, bool isEnabled, bool isHidden, bool isProfile = false)
{
    // The file format spells flags as words, while std::to_string would turn a bool into 1 or 0.
    auto text = [](bool value) { return value ? "true" : "false"; };
    return "<Entry><Id>" + id + "</Id><Evidence><SmallSpriteId>" + id + "Small</SmallSpriteId><LargeSpriteId>" + id +
           "Large</LargeSpriteId><Name>The " + id + "</Name><Description>About the " + id +
           "</Description><IsProfile>" + text(isProfile) + "</IsProfile><IsEnabled>" + text(isEnabled) +
           "</IsEnabled><IsHidden>" + text(isHidden) + "</IsHidden></Evidence></Entry>";
}

// Keeps the two ids in the order given, which matters where a test lists a pair and its reverse.
// The conversation carries only a name, by which NameOf recognises it.
std::string Pair(const std::string& first, const std::string& second, const std::string& conversationName)
{
    return "<Entry><EvidenceIdPair><EvidenceId1>" + first + "</EvidenceId1><EvidenceId2>" + second +
           "</EvidenceId2></EvidenceIdPair><Conversation><Name>" + conversationName + "</Name></Conversation></Entry>";
}

// Letter held, Key not given, Knife given but taken away in the file, Wren a held profile.
std::string CaseXml(const std::string& items = Item("Letter", true, false) + Item("Key", false, false) +
                                               Item("Knife", true, true) + Item("Wren", true, false, true),
                    const std::string& pairs = Pair("Letter", "Key", "LetterThenKey") +
                                               Pair("Key", "Letter", "KeyThenLetter") + Pair("Knife", "Wren", "KnifeWren"))
{
    // The id list stays the same whatever items are passed in. It repeats Letter and names Ghost,
    // which has no item, and the wrong-combination conversation is an Interrogation, so both
    // conversation elements get read.
    return "<Case><EvidenceManager><IdToItemDictionary>" + items +
           "</IdToItemDictionary><IdPairToCombinationConversationDictionary>" + pairs +
           "</IdPairToCombinationConversationDictionary><IdList><Entry><Id>Wren</Id></Entry><Entry><Id>Letter</Id>"
           "</Entry><Entry><Id>Letter</Id></Entry><Entry><Id>Ghost</Id></Entry></IdList><WrongCombinationConversation>"
           "<Interrogation><Name>Wrong</Name></Interrogation></WrongCombinationConversation></EvidenceManager></Case>";
}

// Loads the given case text into a manager; without a text it is the standard case, with Letter
// and Wren held.
void Load(EvidenceManager& evidence, const std::string& xml = CaseXml())
{
    auto reader = ReaderOn(xml, "Case");
    evidence.LoadFromXml(*reader);
}

std::string NameOf(const CaseConversation* conversation)
{
    return conversation != nullptr ? static_cast<const FakeConversation*>(conversation)->name : "<none>";
}

// The save text holds every item's flags, so comparing two of these strings compares the whole
// saved state at once.
std::string Saved(const EvidenceManager& evidence)
{
    return SaveText([&](XmlWriter& writer) { evidence.SaveToSaveFile(writer); });
}

// An item counts as held when it is enabled and not hidden. Here that is Letter and Wren, while
// Key fails the first condition and Knife the second.
TEST_F(EvidenceManagerTest, ReadsTheItemsAndCountsOnlyThoseHeld)
{
    EvidenceManager evidence;
    Load(evidence);
    // The list comes back exactly as in the file, with the repeated Letter and with Ghost, and is
    // not checked against the items.
    EXPECT_EQ(evidence.GetIdList(), (std::vector<std::string>{"Wren", "Letter", "Letter", "Ghost"}));
    EXPECT_EQ(evidence.GetNameForId("Key"), "The Key");
    EXPECT_EQ(evidence.GetDescriptionForId("Key"), "About the Key");
    EXPECT_TRUE(evidence.IsEvidenceProfile("Wren"));
    EXPECT_FALSE(evidence.IsEvidenceProfile("Letter"));
    // The knife is enabled and hidden in the file: it is not held and not counted.
    EXPECT_TRUE(evidence.IsEvidenceEnabled("Knife"));
    EXPECT_FALSE(evidence.IsEvidencePresent("Knife"));
    EXPECT_EQ(evidence.GetHeldCount(), 2);
    // Two held items are not enough by themselves: Letter with the profile Wren leaves the flag
    // off, while Letter with Key turns it on in the save-game test below.
    EXPECT_FALSE(evidence.IsCombinationAvailable());
}

TEST_F(EvidenceManagerTest, EnablingAndHidingKeepTheCountAndTheCombinationFlagWithTheItems)
{
    EvidenceManager evidence;
    Load(evidence);
    evidence.EnableEvidence("Key");
    EXPECT_EQ(evidence.GetHeldCount(), 3);
    EXPECT_TRUE(evidence.IsCombinationAvailable());

    // Disabling hides the item and leaves its enabled flag set, so code that asks whether the
    // player has something must use IsEvidencePresent and not IsEvidenceEnabled.
    evidence.DisableEvidence("Key");
    EXPECT_TRUE(evidence.IsEvidenceEnabled("Key"));
    EXPECT_FALSE(evidence.IsEvidencePresent("Key"));
    EXPECT_EQ(evidence.GetHeldCount(), 2);
    EXPECT_FALSE(evidence.IsCombinationAvailable());

    // Giving a hidden item again does not make it held, and the count stays with the items.
    evidence.EnableEvidence("Key");
    // Letter is already held, so enabling it again must not count it twice. Key stays hidden, and
    // the count remains 2.
    evidence.EnableEvidence("Letter");
    EXPECT_EQ(evidence.GetHeldCount(), 2);
}

// The manager keeps sprite ids at load and looks the pictures up when first asked, which is why
// the sprites can be added after Load here.
TEST_F(EvidenceManagerTest, PicturesResolveInTheCasesSpriteManagerOnFirstUse)
{
    EvidenceManager evidence;
    Load(evidence);
    SpriteManager* sprites = Case::GetInstance()->GetSpriteManager();
    sprites->AddSprite("LetterSmall", "Evidence", Rectangle(0, 0, 60, 60));
    sprites->AddSprite("LetterLarge", "Evidence", Rectangle(0, 60, 128, 128));
    Sprite* small = evidence.GetSmallSpriteForId("Letter");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small, sprites->GetSpriteFromId("LetterSmall"));
    EXPECT_EQ(evidence.GetLargeSpriteForId("Letter"), sprites->GetSpriteFromId("LetterLarge"));
    // The kept picture is not looked up again.
    sprites->AddSprite("LetterSmall", "Evidence", Rectangle(60, 0, 60, 60));
    EXPECT_EQ(evidence.GetSmallSpriteForId("Letter"), small);

    // A missing picture is looked up again next time.
    EXPECT_EQ(evidence.GetSmallSpriteForId("Key"), nullptr);
    sprites->AddSprite("KeySmall", "Evidence", Rectangle(0, 0, 60, 60));
    EXPECT_EQ(evidence.GetSmallSpriteForId("Key"), sprites->GetSpriteFromId("KeySmall"));
    EXPECT_EQ(evidence.GetSmallSpriteForId("Ghost"), nullptr);
    EXPECT_EQ(evidence.GetLargeSpriteForId("Ghost"), nullptr);
}

// Ghost is in the id list but has no item, so it tests the item lookups and not the list.
TEST_F(EvidenceManagerTest, UnknownIdsGiveNeutralAnswersAndChangeNothing)
{
    EvidenceManager evidence;
    Load(evidence);
    evidence.EnableEvidence("Ghost");
    evidence.DisableEvidence("Ghost");
    EXPECT_EQ(evidence.GetHeldCount(), 2);
    EXPECT_FALSE(evidence.IsEvidenceEnabled("Ghost"));
    EXPECT_FALSE(evidence.IsEvidencePresent("Ghost"));
    EXPECT_FALSE(evidence.IsEvidenceProfile("Ghost"));
    EXPECT_EQ(evidence.GetNameForId("Ghost"), "");
    EXPECT_EQ(evidence.GetDescriptionForId("Ghost"), "");
    // Enabling Ghost must not create an item for it: a new entry would show up in the save text.
    EXPECT_EQ(Saved(evidence).find("Ghost"), std::string::npos);
}

// A lookup accepts the two ids in either order, and pairs without an entry fall back to the
// wrong-combination conversation, also when an item is paired with itself.
TEST_F(EvidenceManagerTest, APairAndItsReverseGiveOneConversationAndOtherPairsTheWrongOne)
{
    EvidenceManager evidence;
    Load(evidence);
    // Both orders are in the file: the pair that sorts first answers for both.
    EXPECT_EQ(NameOf(evidence.GetCombinationConversation("Letter", "Key")), "KeyThenLetter");
    EXPECT_EQ(NameOf(evidence.GetCombinationConversation("Key", "Letter")), "KeyThenLetter");
    EXPECT_EQ(NameOf(evidence.GetCombinationConversation("Wren", "Knife")), "KnifeWren");
    EXPECT_EQ(NameOf(evidence.GetCombinationConversation("Knife", "Wren")), "KnifeWren");
    EXPECT_EQ(NameOf(evidence.GetCombinationConversation("Letter", "Wren")), "Wrong");
    EXPECT_EQ(NameOf(evidence.GetCombinationConversation("Letter", "Letter")), "Wrong");
}

// "AB" + "C" and "A" + "BC" both join to "ABC". Keying the conversations by joined text would make
// one pair overwrite the other, so the ids must be compared separately.
TEST_F(EvidenceManagerTest, PairsThatJoinToTheSameTextStayApart)
{
    EvidenceManager evidence;
    Load(evidence, CaseXml(Item("AB", true, false) + Item("C", true, false) + Item("A", true, false) +
                               Item("BC", true, false),
                           Pair("AB", "C", "First") + Pair("A", "BC", "Second")));
    EXPECT_EQ(NameOf(evidence.GetCombinationConversation("C", "AB")), "First");
    EXPECT_EQ(NameOf(evidence.GetCombinationConversation("A", "BC")), "Second");
    EXPECT_TRUE(evidence.IsCombinationAvailable());
}

// The inner scope destroys the manager before the last check, so the live count also proves that
// it releases the conversations it still holds.
TEST_F(EvidenceManagerTest, RepeatedIdsAndPairsKeepTheLaterAndReleaseTheEarlier)
{
    {
        EvidenceManager evidence;
        Load(evidence, CaseXml(Item("Letter", false, false) + Item("Letter", true, false),
                               Pair("Letter", "Key", "Earlier") + Pair("Letter", "Key", "Later")));
        EXPECT_TRUE(evidence.IsEvidencePresent("Letter"));
        // The first Letter is not enabled and the second is. The count is 1 because the repeated
        // id leaves one item, judged by its later entry.
        EXPECT_EQ(evidence.GetHeldCount(), 1);
        EXPECT_EQ(NameOf(evidence.GetCombinationConversation("Key", "Letter")), "Later");
        // The later pair's conversation and the wrong-combination conversation.
        EXPECT_EQ(FakeConversation::liveCount.load(), 2);
    }
    EXPECT_EQ(FakeConversation::liveCount.load(), 0);
}

// Reset takes the enabled flags from the case file but clears every hidden flag. The result is not
// the same as a fresh load: Knife is now held, giving 3 where loading gave 2.
TEST_F(EvidenceManagerTest, ResetGoesBackToTheCaseFileWithNothingHidden)
{
    EvidenceManager evidence;
    Load(evidence);
    evidence.EnableEvidence("Key");
    evidence.DisableEvidence("Letter");
    evidence.Reset();
    EXPECT_FALSE(evidence.IsEvidenceEnabled("Key"));
    EXPECT_TRUE(evidence.IsEvidencePresent("Letter"));
    // Hidden in the file, enabled there: held after a reset.
    EXPECT_TRUE(evidence.IsEvidencePresent("Knife"));
    EXPECT_EQ(evidence.GetHeldCount(), 3);
    EXPECT_TRUE(evidence.IsCombinationAvailable());
}

TEST_F(EvidenceManagerTest, SnapshotChangeAndRestore)
{
    EvidenceManager evidence;
    Load(evidence);
    evidence.SaveState();
    evidence.EnableEvidence("Key");
    evidence.DisableEvidence("Wren");
    // Key adds one and Wren takes one away, so the count is 2 both before and after the restore.
    // The checks on single items are what show that the state really went back.
    EXPECT_EQ(evidence.GetHeldCount(), 2);
    evidence.RestoreState();
    EXPECT_FALSE(evidence.IsEvidenceEnabled("Key"));
    EXPECT_TRUE(evidence.IsEvidencePresent("Wren"));
    // The snapshot includes the hidden flag, so Knife stays hidden here, unlike after Reset.
    EXPECT_FALSE(evidence.IsEvidencePresent("Knife"));
    EXPECT_EQ(evidence.GetHeldCount(), 2);

    // A second restore of the same snapshot gives the same state.
    evidence.EnableEvidence("Key");
    evidence.RestoreState();
    EXPECT_FALSE(evidence.IsEvidenceEnabled("Key"));
}

// The save element carries only ids and flags. Names, sprites and conversations come from the case
// file, so the case is loaded first and the save is read over it.
TEST_F(EvidenceManagerTest, SaveTextReadsBackAndASaveNeverLeavesHeldEvidenceUncounted)
{
    EvidenceManager played;
    Load(played);
    played.EnableEvidence("Key");
    played.DisableEvidence("Wren");
    const std::string text = Saved(played);
    // Items are written in id order, with Key and Knife first, although Letter comes first in the
    // case file.
    EXPECT_NE(text.find("<EvidenceManager><EvidenceList><Evidence><Id>Key</Id><IsEnabled>true</IsEnabled>"
                        "<IsHidden>false</IsHidden></Evidence><Evidence><Id>Knife</Id>"),
              std::string::npos)
        << text;

    // A case whose file gives nothing: the save alone makes items held.
    EvidenceManager loaded;
    Load(loaded, CaseXml(Item("Letter", false, false) + Item("Key", false, false) + Item("Knife", false, false) +
                         Item("Wren", false, false, true)));
    EXPECT_EQ(loaded.GetHeldCount(), 0);
    auto reader = ReaderOn(text);
    loaded.LoadFromSaveFile(*reader);
    EXPECT_EQ(Saved(loaded), text);
    // Letter and Key are held, while Knife and Wren are enabled but hidden. The count has to be
    // worked out again after the save is read, because the case file alone gave 0.
    EXPECT_EQ(loaded.GetHeldCount(), 2);
    EXPECT_TRUE(loaded.IsCombinationAvailable());
}

TEST_F(EvidenceManagerTest, SaveWithAnUnknownIdLoadsAndLeavesUnlistedItemsAsTheyWere)
{
    EvidenceManager evidence;
    Load(evidence);
    evidence.EnableEvidence("Key");
    // The Ghost entry has an id and no flags, so the load passes only if flags are not demanded
    // for an unknown id. Key is not listed and keeps the state it had before.
    auto reader = ReaderOn("<Root><EvidenceManager><EvidenceList><Evidence><Id>Ghost</Id></Evidence><Evidence>"
                           "<Id>Letter</Id><IsEnabled>true</IsEnabled><IsHidden>true</IsHidden></Evidence>"
                           "</EvidenceList></EvidenceManager></Root>");
    evidence.LoadFromSaveFile(*reader);
    EXPECT_FALSE(evidence.IsEvidencePresent("Letter"));
    EXPECT_TRUE(evidence.IsEvidencePresent("Key"));
    // Held now are Key and Wren: Letter was hidden by the save, Knife by the case file.
    EXPECT_EQ(evidence.GetHeldCount(), 2);
}

TEST_F(EvidenceManagerTest, BrokenCaseFilesFailWithTheReadersMessages)
{
    struct BrokenCase
    {
        std::string xml;
        std::string message;
    };
    // One case for each kind of failure: a missing section, a conversation element of unknown
    // type, and an item that lacks a field. The message must name the missing element and its full
    // path.
    const BrokenCase cases[] = {
        {"<Case><EvidenceManager><IdToItemDictionary /></EvidenceManager></Case>",
            "Element not found. \"IdPairToCombinationConversationDictionary\" in Case/EvidenceManager."},
        {CaseXml(Item("Letter", true, false),
                 "<Entry><EvidenceIdPair><EvidenceId1>a</EvidenceId1><EvidenceId2>b</EvidenceId2></EvidenceIdPair>"
                 "<Talk /></Entry>"),
         "Invalid conversation type."},
        {CaseXml("<Entry><Id>Letter</Id><Evidence><SmallSpriteId>s</SmallSpriteId></Evidence></Entry>"),
         "Element not found. \"LargeSpriteId\" in Case/EvidenceManager/IdToItemDictionary/Entry/Evidence."},
    };
    for (const BrokenCase& c : cases)
    {
        SCOPED_TRACE(c.xml);
        // A fresh manager for each case keeps a half-finished load from affecting the next one.
        EvidenceManager evidence;
        try
        {
            Load(evidence, c.xml);
            // Reached only if the load succeeds. It reports the failure without stopping, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        }
        catch (const QuillmereException& error)
        {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

}
