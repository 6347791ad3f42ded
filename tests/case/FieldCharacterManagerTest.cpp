// The field character manager: prototypes handed out as independent copies, and the kept player character.
#include "case/FieldCharacterManager.h"

#include "foundation/QuillmereException.h"

#include "CaseContentFakes.h"

#include <gtest/gtest.h>

namespace
{

using casefakes::FakeFieldCharacter;
using casefakes::ReaderOn;
using FieldCharacterManagerTest = casefakes::CaseDataTest;

// Wren is listed twice with different names, so the tests can tell that the later prototype,
// "Ashby", replaces the earlier one.
const char* const characterXml =
    "<Case><FieldCharacterManager><CharacterByIdDictionary>"
    "<Entry><Id>Inspector</Id><FieldCharacter><Name>Marlow</Name></FieldCharacter></Entry>"
    "<Entry><Id>Wren</Id><FieldCharacter><Name>First Wren</Name></FieldCharacter></Entry>"
    "<Entry><Id>Wren</Id><FieldCharacter><Name>Ashby</Name></FieldCharacter></Entry>"
    "</CharacterByIdDictionary><PlayerCharacterId>Inspector</PlayerCharacterId></FieldCharacterManager></Case>";

// Reads the given text into the manager, by default the case above with Inspector as the player.
void Load(FieldCharacterManager& characters, const char* xml = characterXml)
{
    auto reader = ReaderOn(xml, "Case");
    characters.LoadFromXml(*reader);
}

// ASSERT_NE cannot be used in a function that returns a value, so a null is reported with
// EXPECT_NE. Pass only characters that are expected to exist.
FakeFieldCharacter& AsFake(CaseFieldCharacter* character)
{
    EXPECT_NE(character, nullptr);
    return *static_cast<FakeFieldCharacter*>(character);
}

// The caller owns each copy. Moving the first to x 250 must show neither in a copy made earlier
// nor in one made afterwards from the prototype.
TEST_F(FieldCharacterManagerTest, EveryRequestGetsACopyIndependentOfThePrototype)
{
    FieldCharacterManager characters;
    Load(characters);
    std::unique_ptr<CaseFieldCharacter> first = characters.GetCharacterFromId("Wren");
    std::unique_ptr<CaseFieldCharacter> second = characters.GetCharacterFromId("Wren");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first.get(), second.get());
    EXPECT_EQ(AsFake(first.get()).name, "Ashby");

    AsFake(first.get()).x = 250;
    EXPECT_EQ(AsFake(second.get()).x, 0);
    // The temporary copy lives until the end of the full expression, long enough to read x through
    // the reference.
    EXPECT_EQ(AsFake(characters.GetCharacterFromId("Wren").get()).x, 0);
    EXPECT_EQ(characters.GetCharacterFromId("Nobody"), nullptr);
}

// Unlike GetCharacterFromId, this returns a pointer to a character the manager keeps, so a change
// to it lasts between calls. It is still a copy: the Inspector prototype stays at x 0.
TEST_F(FieldCharacterManagerTest, ThePlayerCharacterIsOneKeptCopy)
{
    FieldCharacterManager characters;
    Load(characters);
    CaseFieldCharacter* player = characters.GetPlayerCharacter();
    EXPECT_EQ(AsFake(player).name, "Marlow");
    AsFake(player).x = 80;
    EXPECT_EQ(characters.GetPlayerCharacter(), player);
    EXPECT_EQ(AsFake(characters.GetCharacterFromId("Inspector").get()).x, 0);
    EXPECT_EQ(characters.GetPlayerCharacterId(), "Inspector");
}

TEST_F(FieldCharacterManagerTest, APlayerIdWithoutAPrototypeKeepsNothing)
{
    FieldCharacterManager characters;
    Load(characters, "<Case><FieldCharacterManager><CharacterByIdDictionary />"
                     "<PlayerCharacterId>Ghost</PlayerCharacterId></FieldCharacterManager></Case>");
    EXPECT_EQ(characters.GetPlayerCharacter(), nullptr);
    // Asking again after a failed lookup must give null again.
    EXPECT_EQ(characters.GetPlayerCharacter(), nullptr);
}

// An absent player id is an error at load time, whereas an id that matches no prototype loads and
// gives a null player.
TEST_F(FieldCharacterManagerTest, MissingPlayerIdFailsTheLoad)
{
    FieldCharacterManager characters;
    EXPECT_THROW(Load(characters, "<Case><FieldCharacterManager><CharacterByIdDictionary />"
                                  "</FieldCharacterManager></Case>"),
                 QuillmereException);
}

}
