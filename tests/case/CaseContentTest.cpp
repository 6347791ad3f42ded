// The registered readers of the content classes: what they say before registration, and what they read after.
#include "CaseContentFakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using casefakes::FakeEncounter;
using casefakes::ReaderOn;

// A row pairs the exact error text with the call expected to raise it. The call always receives a
// reader, even for the maker of encounters, which ignores it, so one loop can run every row.
struct UnregisteredCase
{
    const char* message;
    std::function<void(XmlReader&)> read;
};

TEST(CaseContentTest, EveryReaderNamesWhatIsMissingUntilItIsRegistered)
{
    const UnregisteredCase cases[] = {
        {"No reader of conversations is registered.", [](XmlReader& r) { CaseConversation::LoadFromXml(r); }},
        {"No reader of encounters is registered.", [](XmlReader& r) { CaseEncounter::LoadFromXml(r); }},
        {"No maker of encounters is registered.",
         [](XmlReader&) { CaseEncounter::CreateWithOneShotConversation(nullptr); }},
        {"No reader of locations is registered.", [](XmlReader& r) { CaseLocation::LoadFromXml(r); }},
        {"No reader of areas is registered.", [](XmlReader& r) { CaseArea::LoadFromXml(r); }},
        {"No reader of saved areas is registered.", [](XmlReader& r) { CaseArea::LoadFromSaveFile(r); }},
        {"No reader of field characters is registered.", [](XmlReader& r) { CaseFieldCharacter::LoadFromXml(r); }},
        {"No reader of field cutscenes is registered.", [](XmlReader& r) { CaseFieldCutscene::LoadFromXml(r); }},
    };
    // This has to come before the loop, because a reader still registered at that point would
    // answer its call and the row would get no error text.
    casefakes::RegisterFakeContent(false);
    for (const UnregisteredCase& c : cases)
    {
        SCOPED_TRACE(c.message);
        auto reader = ReaderOn("<Root><Entry/></Root>");
        EXPECT_EQ(casefakes::ErrorOf([&] { c.read(*reader); }), c.message);
    }
}

using CaseContentReaderTest = casefakes::CaseDataTest;

// The Id sibling stands before Encounter, so a reader that took the first child, or looked for
// Name directly under Root, would not arrive at "AtTheDoor".
TEST_F(CaseContentReaderTest, TheEncounterReaderBuildsTheEncounterChildOfTheCurrentElement)
{
    auto reader = ReaderOn("<Root><Id>Ignored</Id><Encounter><Name>AtTheDoor</Name></Encounter></Root>");
    const std::unique_ptr<CaseEncounter> encounter = CaseEncounter::LoadFromXml(*reader);
    // A fatal check, since the next line dereferences the pointer. The static_cast there is
    // unchecked and relies on the fixture's registered reader having made a FakeEncounter.
    ASSERT_NE(encounter, nullptr);
    EXPECT_EQ(static_cast<FakeEncounter&>(*encounter).name, "AtTheDoor");
}

}
