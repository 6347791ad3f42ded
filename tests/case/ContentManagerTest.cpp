// The content manager: reading "Content", lookups, the new-game reset, the save-game element and destruction.
#include "case/ContentManager.h"

#include "foundation/QuillmereException.h"

#include "CaseContentFakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using casefakes::FakeArea;
using casefakes::FakeConversation;
using casefakes::FakeEncounter;
using casefakes::FakeLocation;
using casefakes::ErrorOf;
using casefakes::FakeUnlockCondition;
using casefakes::ReaderOn;
using casefakes::SaveText;

// The shape shared by the four id maps of "Content": an id followed by the element that describes
// the object.
std::string Entry(const std::string& id, const std::string& inside)
{
    return "<Entry><Id>" + id + "</Id>" + inside + "</Entry>";
}

// The kind becomes the element name, and the reader chooses the conversation's type by it. The two
// booleans are the case-file state that a reset later returns to.
std::string ConversationEntry(const std::string& id, const std::string& kind, const std::string& name, bool enabled,
                              bool completed)
{
    return Entry(id, "<" + kind + "><Name>" + name + "</Name><IsEnabled>" + (enabled ? "true" : "false") +
                         "</IsEnabled><HasBeenCompleted>" + (completed ? "true" : "false") + "</HasBeenCompleted></" +
                         kind + ">");
}

// The id doubles as the location's name. Hidden elements keep the given order and may repeat a
// name, which the tests on duplicate names depend on.
std::string LocationEntry(const std::string& id, const std::vector<std::string>& hiddenNames)
{
    std::string hidden;
    for (const std::string& name : hiddenNames)
    {
        hidden += "<Entry><Name>" + name + "</Name></Entry>";
    }
    return Entry(id, "<Location><Name>" + id + "</Name><HiddenForegroundElementList>" + hidden +
                         "</HiddenForegroundElementList></Location>");
}

// The maps stand in an order other than the reader's, and the ids out of order within them.
const std::string gContentXml =
    "<Case><Content>"
    "<AreaByIdHashMap>" + Entry("Town", "<Area><Name>Town</Name></Area>") + "</AreaByIdHashMap>"
    "<LocationByIdHashMap>" + LocationEntry("Street", {"Cat", "Hat", "Cat"}) + LocationEntry("Alley", {}) +
    "</LocationByIdHashMap>"
    "<ConversationByIdHashMap>" + ConversationEntry("Zeta", "Conversation", "Zeta", true, false) +
    ConversationEntry("Dup", "Interrogation", "First", true, true) +
    ConversationEntry("Alpha", "Confrontation", "Alpha", false, true) +
    ConversationEntry("Dup", "Conversation", "Second", false, false) + "</ConversationByIdHashMap>"
    "<EncounterByIdHashMap>" + Entry("Meet", "<Encounter><Name>Meet</Name></Encounter>") + "</EncounterByIdHashMap>"
    "<InitialAreaId>Town</InitialAreaId><InitialLocationId>Street</InitialLocationId>"
    "</Content></Case>";

// The text between the writer's root tags.
std::string Saved(const ContentManager& content)
{
    // Anything the writer puts before the root tag is cut off as well, so the result can be
    // compared with text put together by hand.
    const std::string text = SaveText([&](XmlWriter& writer) { content.SaveToSaveFile(writer); });
    // The 6 is the length of "<Root>". For "<Root>abc</Root>" begin is 6 and the closing tag is
    // found at 12, which leaves the three characters "abc".
    const std::size_t begin = text.find("<Root>") + 6;
    return text.substr(begin, text.rfind("</Root>") - begin);
}

// The text must hold both a "Conversations" and a "Locations" element, as in the callers below,
// where one that is not needed is passed empty.
void LoadSave(ContentManager& content, const std::string& inside)
{
    auto reader = ReaderOn("<Case><ContentManager>" + inside + "</ContentManager></Case>", "Case");
    content.LoadFromSaveFile(*reader);
}

// The elements stand in the order in which the manager writes them, because the result serves both
// as input for loading and as the exact text expected from saving. The conditions are ready-made
// "Entry" elements.
std::string SavedConversation(const std::string& id, bool enabled, const std::string& conditions, bool completed,
                              bool wrongPartner)
{
    auto boolean = [](bool value) { return value ? std::string("true") : std::string("false"); };
    return "<Conversation><Id>" + id + "</Id><IsEnabled>" + boolean(enabled) + "</IsEnabled><UnlockConditions>" +
           conditions + "</UnlockConditions><HasBeenCompleted>" + boolean(completed) +
           "</HasBeenCompleted><WrongPartnerUsed>" + boolean(wrongPartner) + "</WrongPartnerUsed></Conversation>";
}

// Each test starts with the content above already read into the Case's own manager. The accessors
// are public because the edge case table calls them from outside the class.
class ContentManagerTest : public casefakes::CaseDataTest
{
protected:
    void SetUp() override
    {
        CaseDataTest::SetUp();
        casefakes::gDestructionLog.clear();
        // Fetched anew on each call, since the edge case test runs SetUp repeatedly and must not
        // keep a pointer from the round before.
        content = Case::GetInstance()->GetContentManager();
        auto reader = ReaderOn(gContentXml, "Case");
        content->LoadFromXml(*reader);
    }

    void TearDown() override
    {
        // The clearer is static, so it would otherwise stay in place for the tests that follow and
        // write to the log during their loads.
        ContentManager::SetDialogTableClearer(nullptr);
        CaseDataTest::TearDown();
    }

public:
    // The cast is unchecked: it relies on the fixture's content having been read into fakes. An
    // unknown id is reported with its name.
    FakeConversation& Conversation(const std::string& id)
    {
        CaseConversation* conversation = content->GetConversationFromId(id);
        EXPECT_NE(conversation, nullptr) << id;
        return static_cast<FakeConversation&>(*conversation);
    }

    FakeLocation& Location(const std::string& id)
    {
        CaseLocation* location = content->GetLocationFromId(id);
        EXPECT_NE(location, nullptr) << id;
        return static_cast<FakeLocation&>(*location);
    }

    // Unlike the two accessors above, this makes no check, so the id must be one that the content
    // defines.
    FakeArea& Area(const std::string& id) { return static_cast<FakeArea&>(*content->GetAreaFromId(id)); }

    // Belongs to the Case, not to the fixture.
    ContentManager* content = nullptr;
};

TEST_F(ContentManagerTest, ReadsEveryMapByNameWithTheInitialIdsAndTheCaseFileStateOfEachConversation)
{
    EXPECT_EQ(Conversation("Zeta").name, "Zeta");
    EXPECT_EQ(Conversation("Alpha").name, "Alpha");
    EXPECT_EQ(static_cast<FakeEncounter*>(content->GetEncounterFromId("Meet"))->name, "Meet");
    // Both elements named "Cat" are kept, so the count is three and not two.
    EXPECT_EQ(Location("Street").hiddenElements.size(), 3u);
    EXPECT_EQ(Area("Town").name, "Town");
    EXPECT_EQ(content->GetInitialAreaId(), "Town");
    EXPECT_EQ(content->GetInitialLocationId(), "Street");
    // The initial state is asked for by conversation, separately from its current state, which
    // play may have changed.
    EXPECT_TRUE(content->GetInitialIsEnabled(&Conversation("Zeta")));
    EXPECT_FALSE(content->GetInitialHasBeenCompleted(&Conversation("Zeta")));
    EXPECT_FALSE(content->GetInitialIsEnabled(&Conversation("Alpha")));
    EXPECT_TRUE(content->GetInitialHasBeenCompleted(&Conversation("Alpha")));
    // "Dup" occurs twice, first with true and true, then with false and false. The later entry has
    // to replace the recorded state along with the conversation.
    EXPECT_FALSE(content->GetInitialIsEnabled(&Conversation("Dup")));
    EXPECT_FALSE(content->GetInitialHasBeenCompleted(&Conversation("Dup")));
}

struct MalformedContentCase
{
    // Only borrowed: for the generated cases it points into the strings of the local array, which
    // must therefore live unchanged as long as the cases do.
    const char* what;
    std::string content;
    std::string message;
};

TEST(ContentManagerReadingTest, AMalformedContentElementFailsWithWhatIsWrong)
{
    // One well-formed piece for each required child. Leaving out one at a time gives six cases, in
    // which the missing piece is the only thing wrong.
    const std::string maps[] = {"<ConversationByIdHashMap/>", "<EncounterByIdHashMap/>", "<LocationByIdHashMap/>",
                                "<AreaByIdHashMap/>", "<InitialAreaId>A</InitialAreaId>",
                                "<InitialLocationId>L</InitialLocationId>"};
    std::vector<MalformedContentCase> cases;
    for (std::size_t missing = 0; missing < std::size(maps); ++missing)
    {
        std::string inside;
        for (std::size_t i = 0; i < std::size(maps); ++i)
        {
            inside += i == missing ? "" : maps[i];
        }
        // Takes the element name out of its tag. In "<InitialAreaId>A" the first of the two
        // characters is at index 14, so 13 characters from index 1 are taken. The self-closing
        // tags stop at the slash in the same way.
        const std::string name = maps[missing].substr(1, maps[missing].find_first_of("/>") - 1);
        cases.push_back({maps[missing].c_str(), "<Content>" + inside + "</Content>",
                         "Element not found. \"" + name + "\" in Case/Content."});
    }
    cases.push_back({"no Content", "<Contents/>", "Element not found. \"Content\" in Case."});
    // This case and the next leave out the other maps too. The conversations are read first, so
    // their error is the one reported and the absent maps do not matter.
    cases.push_back({"entry without an id",
                     "<Content><ConversationByIdHashMap><Entry><Conversation/></Entry></ConversationByIdHashMap>"
                     "</Content>",
                     "Element not found. \"Id\" in Case/Content/ConversationByIdHashMap/Entry."});
    cases.push_back({"conversation of no known kind",
                     "<Content><ConversationByIdHashMap>" + Entry("A", "<Chat/>") + "</ConversationByIdHashMap></Content>",
                     "Invalid conversation type."});
    // This test has no fixture, so it switches the fake content on itself and has to switch it off
    // again after the loop.
    casefakes::RegisterFakeContent(true);
    for (const MalformedContentCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new manager for each case, so that nothing read before an earlier error carries over.
        ContentManager content;
        auto reader = ReaderOn("<Case>" + c.content + "</Case>", "Case");
        EXPECT_EQ(ErrorOf([&] { content.LoadFromXml(*reader); }), c.message);
    }
    casefakes::RegisterFakeContent(false);
}

// Reading is not rolled back. Conversations come before encounters, so "Kept" is already stored
// when the bad encounter throws, while the entry that failed yields nothing.
TEST_F(ContentManagerTest, WhatWasReadBeforeAnErrorStays)
{
    ContentManager partial;
    auto reader = ReaderOn("<Case><Content><ConversationByIdHashMap>" +
                               ConversationEntry("Kept", "Conversation", "Kept", true, false) +
                               "</ConversationByIdHashMap><EncounterByIdHashMap>" + Entry("Bad", "<NoEncounter/>") +
                               "</EncounterByIdHashMap></Content></Case>",
                           "Case");
    EXPECT_THROW(partial.LoadFromXml(*reader), QuillmereException);
    ASSERT_NE(partial.GetConversationFromId("Kept"), nullptr);
    EXPECT_EQ(partial.GetEncounterFromId("Bad"), nullptr);
}

// The check receives the fixture for its typed accessors and the manager under test. The label is
// what a failure prints through SCOPED_TRACE.
struct EdgeCase
{
    const char* what;
    std::function<void(ContentManagerTest&, ContentManager&)> check;
};

// "Street" has no element called "Unknown", so the first entry must be passed over without
// stopping the second, which marks a "Cat" as discovered. "Street" has two of those, at indexes 0
// and 2.
const std::string gStreetCatSaved =
    "<Location><Id>Street</Id><HiddenForegroundElementList>"
    "<Entry><Name>Unknown</Name></Entry>"
    "<Entry><Name>Cat</Name><IsDiscovered>true</IsDiscovered></Entry>"
    "</HiddenForegroundElementList></Location>";

// The cases change the content freely, because each one runs on a freshly read case.
const EdgeCase gEdgeCases[] = {
    {"two entries with one id leave the later conversation, and the earlier is destroyed",
     [](ContentManagerTest& test, ContentManager&) {
         EXPECT_EQ(test.Conversation("Dup").name, "Second");
         // The content lists four conversations. Three remain alive: "Zeta", "Alpha" and the
         // second "Dup".
         EXPECT_EQ(FakeConversation::liveCount.load(), 3);
     }},
    {"a lookup of an unknown id returns none and leaves an entry that saving, resetting and loading pass over",
     [](ContentManagerTest&, ContentManager& content) {
         // Taken before the lookups, so that a trace they leave in the saved text would show.
         const std::string before = Saved(content);
         EXPECT_EQ(content.GetAreaFromId("Nowhere"), nullptr);
         EXPECT_EQ(content.GetLocationFromId("Nowhere"), nullptr);
         EXPECT_EQ(content.GetEncounterFromId("Nowhere"), nullptr);
         EXPECT_EQ(content.GetConversationFromId("Nowhere"), nullptr);
         // The second lookup meets the entry that the first one left behind, and it must still
         // return none.
         EXPECT_EQ(content.GetConversationFromId("Nowhere"), nullptr);
         content.Reset();
         EXPECT_EQ(Saved(content), before);
         // The save names the very id whose entry now exists without a conversation. Finding the
         // entry is therefore not enough for the loader; it also has to check what the entry
         // holds.
         EXPECT_NO_THROW(LoadSave(content, "<Conversations>" + SavedConversation("Nowhere", true, "", true, true) +
                                               "</Conversations><Locations>" + gStreetCatSaved + "</Locations>"));
         EXPECT_EQ(content.GetConversationFromId("Nowhere"), nullptr);
     }},
    {"a reset gives every conversation its case-file state and clears the locations and areas",
     [](ContentManagerTest& test, ContentManager& content) {
         // Both booleans are inverted instead of set to fixed values, so each conversation is
         // moved away from its own initial state. "Zeta", for example, goes from true and false to
         // false and true, and the reset has to bring it back.
         for (const char* id : {"Zeta", "Alpha", "Dup"})
         {
             FakeConversation& conversation = test.Conversation(id);
             conversation.SetIsEnabled(!conversation.GetIsEnabled());
             conversation.SetHasBeenCompleted(!conversation.GetHasBeenCompleted());
             conversation.SetWrongPartnerUsed(true);
             conversation.SetUnlockConditions(2, 1);
         }
         test.Area("Town").SetCurrentLocationById("Street", false);
         content.Reset();
         // The first value is enabled, the second completed. "Dup" returns to the state of its
         // second entry.
         const std::pair<const char*, std::pair<bool, bool>> expected[] = {
             {"Zeta", {true, false}}, {"Alpha", {false, true}}, {"Dup", {false, false}}};
         for (const auto& [id, state] : expected)
         {
             SCOPED_TRACE(id);
             const FakeConversation& conversation = test.Conversation(id);
             EXPECT_EQ(conversation.GetIsEnabled(), state.first);
             EXPECT_EQ(conversation.GetHasBeenCompleted(), state.second);
             EXPECT_FALSE(conversation.GetWrongPartnerUsed());
             EXPECT_FALSE(conversation.HasUnlockConditions());
             EXPECT_EQ(conversation.restoreCount, 1);
         }
         // A count of one means the reset reached each location once, and also that reading the
         // case file had not already counted.
         EXPECT_EQ(test.Location("Street").resetCount, 1);
         EXPECT_EQ(test.Location("Alley").resetCount, 1);
         EXPECT_EQ(test.Area("Town").currentLocation, nullptr);
     }},
    {"a save naming a conversation and a location the case lacks loads and sets the others",
     [](ContentManagerTest& test, ContentManager& content) {
         // The loader reports an unknown conversation on standard output, and the capture makes
         // that text available to the check. It has to be ended by fetching the text before
         // another capture can start.
         testing::internal::CaptureStdout();
         // The entry for "Ghost" contains a condition kind that would fail the load for a known
         // conversation. That it loads here shows that an unknown conversation's conditions are
         // not read at all.
         LoadSave(content, "<Conversations>" +
                               SavedConversation("Ghost", true, "<Entry><NoSuchCondition/></Entry>", true, true) +
                               SavedConversation("Alpha", true, "", false, true) +
                               "</Conversations><Locations><Location><Id>Ghost</Id><HiddenForegroundElementList>"
                               "<Entry><Name>Cat</Name><IsDiscovered>true</IsDiscovered></Entry>"
                               "</HiddenForegroundElementList></Location>" +
                               gStreetCatSaved + "</Locations>");
         const std::string printed = testing::internal::GetCapturedStdout();
         EXPECT_NE(printed.find("\"Ghost\""), std::string::npos) << printed;
         EXPECT_TRUE(test.Conversation("Alpha").GetIsEnabled());
         EXPECT_FALSE(test.Conversation("Alpha").GetHasBeenCompleted());
         EXPECT_TRUE(test.Conversation("Alpha").GetWrongPartnerUsed());
         // The unknown id must not have been added to the manager, or it would be written out with
         // the next save.
         EXPECT_EQ(Saved(content).find("Ghost"), std::string::npos);
         EXPECT_TRUE(test.Location("Street").hiddenElements[2].isDiscovered);
     }},
    {"a conversation the save does not list keeps its state; a listed one has its conditions replaced",
     [](ContentManagerTest& test, ContentManager& content) {
         // "Zeta" is missing from the save below, so the changes made here have to survive the
         // load, with its single condition still in place.
         FakeConversation& zeta = test.Conversation("Zeta");
         zeta.SetWrongPartnerUsed(true);
         zeta.SetUnlockConditions(1, 1);
         FakeConversation& alpha = test.Conversation("Alpha");
         // Three conditions before the load and one afterwards, which distinguishes replacing the
         // list from appending to it.
         alpha.SetUnlockConditions(3, 0);
         LoadSave(content, "<Conversations>" +
                               SavedConversation("Alpha", false, "<Entry><PartnerPresentUnlockCondition>"
                                                                 "<PartnerId>Wren</PartnerId>"
                                                                 "</PartnerPresentUnlockCondition></Entry>",
                                                 true, false) +
                               "</Conversations><Locations/>");
         EXPECT_TRUE(zeta.GetIsEnabled());
         EXPECT_TRUE(zeta.GetWrongPartnerUsed());
         EXPECT_EQ(zeta.unlockConditions.size(), 1u);
         EXPECT_EQ(zeta.restoreCount, 0);
         // The saved condition has no HasHandledMetCondition element, and the third field is
         // accordingly false.
         EXPECT_EQ(alpha.unlockConditions,
                   (std::vector<FakeUnlockCondition>{{"PartnerPresent", "Wren", false, false}}));
         EXPECT_EQ(alpha.restoreCount, 1);
     }},
    {"of two hidden elements with one name only the later gets the saved state",
     [](ContentManagerTest& test, ContentManager& content) {
         LoadSave(content, "<Conversations/><Locations>" + gStreetCatSaved + "</Locations>");
         // The indexes follow the case file: 0 is the first "Cat", 1 is "Hat" and 2 is the second
         // "Cat". The saved state is matched by name, and the name leads to the last element that
         // bears it.
         const std::vector<CaseLocation::HiddenElementState> elements = test.Location("Street").hiddenElements;
         EXPECT_FALSE(elements[0].isDiscovered);
         EXPECT_FALSE(elements[1].isDiscovered);
         EXPECT_TRUE(elements[2].isDiscovered);
     }},
    {"loading a save clears the locations' interaction state and the areas' current location",
     [](ContentManagerTest& test, ContentManager& content) {
         test.Area("Town").SetCurrentLocationById("Street", false);
         // The save lists nothing, so the clearing must come from the load itself and not from an
         // entry for "Alley" or "Street".
         LoadSave(content, "<Conversations/><Locations/>");
         EXPECT_EQ(test.Area("Town").currentLocation, nullptr);
         EXPECT_EQ(test.Location("Alley").resetCount, 1);
     }},
    {"saving writes conversations and locations in ascending id order, conditions in list order",
     [](ContentManagerTest& test, ContentManager& content) {
         // The list is deliberately not in alphabetical order, so sorting the conditions would
         // change the expected text.
         test.Conversation("Zeta").unlockConditions = {{"PartnerPresent", "Wren", true, false},
                                                       {"FlagSet", "DoorOpen", false, false}};
         test.Conversation("Alpha").SetWrongPartnerUsed(true);
         test.Location("Street").SetHiddenElementDiscovered(1, true);
         // The case file has "Zeta" before "Alpha" and "Street" before "Alley", so the order here
         // comes from sorting by id. Hidden elements keep their own order, and undiscovered or
         // repeated ones are written too. A location without any still gets an empty list.
         EXPECT_EQ(Saved(content),
                   "<ContentManager><Conversations>" + SavedConversation("Alpha", false, "", true, true) +
                       SavedConversation("Dup", false, "", false, false) +
                       SavedConversation("Zeta", true,
                                         "<Entry><PartnerPresentUnlockCondition><HasHandledMetCondition>true"
                                         "</HasHandledMetCondition><PartnerId>Wren</PartnerId>"
                                         "</PartnerPresentUnlockCondition></Entry>"
                                         "<Entry><FlagSetUnlockCondition><HasHandledMetCondition>false"
                                         "</HasHandledMetCondition><FlagId>DoorOpen</FlagId>"
                                         "</FlagSetUnlockCondition></Entry>",
                                         false, false) +
                       "</Conversations><Locations>"
                       "<Location><Id>Alley</Id><HiddenForegroundElementList></HiddenForegroundElementList></Location>"
                       "<Location><Id>Street</Id><HiddenForegroundElementList>"
                       "<Entry><Name>Cat</Name><IsDiscovered>false</IsDiscovered></Entry>"
                       "<Entry><Name>Hat</Name><IsDiscovered>true</IsDiscovered></Entry>"
                       "<Entry><Name>Cat</Name><IsDiscovered>false</IsDiscovered></Entry>"
                       "</HiddenForegroundElementList></Location></Locations></ContentManager>");
     }},
};

TEST_F(ContentManagerTest, EdgeCasesOfLookupsResetsAndSaves)
{
    for (const EdgeCase& c : gEdgeCases)
    {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once and will run TearDown once more at the end.
        // Calling them in this order for each case keeps the two paired.
        TearDown();
        SetUp();
        // The member is read after SetUp has renewed it.
        c.check(*this, *content);
    }
}

TEST_F(ContentManagerTest, ASaveReadBackIntoAFreshCaseWritesTheSameText)
{
    FakeConversation& zeta = Conversation("Zeta");
    // The changes touch each kind of saved state that differs from the case file, so a field lost
    // on the way back would alter the second text.
    zeta.SetIsEnabled(false);
    zeta.SetWrongPartnerUsed(true);
    zeta.unlockConditions = {{"FlagSet", "DoorOpen", true, false}, {"PartnerPresent", "Wren", false, false}};
    // Not a "Cat": of two elements with one name only the later reads its state back.
    Location("Street").SetHiddenElementDiscovered(1, true);
    const std::string saved = Saved(*content);

    // The second manager reads the case file first, because a save holds only state and needs
    // existing conversations and locations to apply it to.
    ContentManager fresh;
    auto reader = ReaderOn(gContentXml, "Case");
    fresh.LoadFromXml(*reader);
    // Saved() has cut off the root tags, and the reader needs a single root again.
    auto saveReader = ReaderOn("<Root>" + saved + "</Root>");
    fresh.LoadFromSaveFile(*saveReader);
    EXPECT_EQ(Saved(fresh), saved);
}

// For a conversation that the case does have, an unreadable condition is an error. Only
// conversations unknown to the case have theirs passed over.
TEST_F(ContentManagerTest, AnUnlockConditionOfAnUnknownKindFailsTheLoad)
{
    EXPECT_EQ(ErrorOf([&] {
                  LoadSave(*content, "<Conversations>" +
                                         SavedConversation("Zeta", true, "<Entry><NoSuchCondition/></Entry>", false,
                                                           false) +
                                         "</Conversations><Locations/>");
              }),
              "Unknown unlock condition type.");
}

// Writes to the same log as the destructors of the fakes, so that the moment the table is cleared
// can be placed among the destructions.
void LogDialogTableCleared()
{
    casefakes::gDestructionLog.push_back("DialogTable");
}

TEST_F(ContentManagerTest, TheDialogTableIsEmptiedBeforeReadingAndAfterTheContentIsDestroyed)
{
    ContentManager::SetDialogTableClearer(&LogDialogTableCleared);
    // The read in SetUp replaced a "Dup" as well and left its destruction in the log, which has to
    // go before the counting starts.
    casefakes::gDestructionLog.clear();
    {
        ContentManager other;
        auto reader = ReaderOn(gContentXml, "Case");
        other.LoadFromXml(*reader);
        // The replaced "Dup" went while reading, after the table was emptied.
        EXPECT_EQ(casefakes::gDestructionLog, (std::vector<std::string>{"DialogTable", "Conversation First"}));
        casefakes::gDestructionLog.clear();
        // These lookups leave entries without an object. The destructor must cope with them, and
        // they must add nothing to the list expected below.
        other.GetAreaFromId("Empty");
        other.GetConversationFromId("Empty");
    }
    // The order within one map is not fixed; the order of the maps is.
    std::vector<std::string> kinds;
    for (const std::string& destroyed : casefakes::gDestructionLog)
    {
        // An entry such as "Conversation First" is cut at its space. "DialogTable" has no space,
        // so the search finds nothing and the whole text is kept.
        kinds.push_back(destroyed.substr(0, destroyed.find(' ')));
    }
    // One area, two locations, one encounter and the three remaining conversations. The table
    // comes last, so it is still filled while the conversations are being destroyed.
    EXPECT_EQ(kinds, (std::vector<std::string>{"Area", "Location", "Location", "Encounter", "Conversation",
                                               "Conversation", "Conversation", "DialogTable"}));
}

}
