// The text tables of the enumerations, their fixed values for unknown texts and the round trip of "None".
#include "foundation/Enumerations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One text with the value its parser must return, for whichever enumeration the test names.
template <typename Enum>
struct TextCase
{
    std::string text;
    Enum value;
};

// Runs one parser over a whole table. The checks do not stop at the first mismatch, so one run
// shows every wrong entry.
template <typename Enum>
void ExpectTable(Enum (*parse)(const std::string&), const std::vector<TextCase<Enum>>& cases)
{
    for (const TextCase<Enum>& c : cases)
    {
        // The quotes make an empty text or a stray space visible in the failure message.
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(parse(c.text), c.value);
    }
}
}

TEST(EnumerationsTest, CharacterDirectionTexts)
{
    using D = CharacterDirection;
    // The match is exact: a different case or a space at either end already counts as unknown and
    // gives None.
    ExpectTable<D>(StringToCharacterDirection, {
        {"Left", D::Left}, {"Right", D::Right},
        {"left", D::None}, {"Left ", D::None}, {" Left", D::None}, {"", D::None}, {"None", D::None},
    });
    // The numbers are checked apart from the texts, because a renumbering would leave every text
    // test passing.
    EXPECT_EQ(static_cast<int>(D::None), -1);
    EXPECT_EQ(static_cast<int>(D::Right), 1);
}

TEST(EnumerationsTest, FieldCharacterDirectionTexts)
{
    using D = FieldCharacterDirection;
    ExpectTable<D>(StringToFieldCharacterDirection, {
        {"Up", D::Up}, {"DiagonalUp", D::DiagonalUp}, {"Side", D::Side}, {"DiagonalDown", D::DiagonalDown},
        {"Down", D::Down}, {"down", D::None}, {"", D::None}, {"None", D::None},
    });
    // The round trip further down counts from -1 to 4 and depends on this being the last
    // direction.
    EXPECT_EQ(static_cast<int>(D::Down), 4);
}

TEST(EnumerationsTest, CharacterPositionTextsDefaultToNone)
{
    using P = CharacterPosition;
    // Unknown is a text of its own here and not the fallback; a text outside the table gives None,
    // which is 0 and not -1.
    ExpectTable<P>(StringToCharacterPosition, {
        {"Unknown", P::Unknown}, {"Offscreen", P::Offscreen}, {"Left", P::Left}, {"Right", P::Right},
        {"None", P::None}, {"", P::None}, {"Centre", P::None},
    });
    EXPECT_EQ(static_cast<int>(P::None), 0);
    EXPECT_EQ(static_cast<int>(P::Right), 4);
}

TEST(EnumerationsTest, FieldCharacterStateTexts)
{
    using S = FieldCharacterState;
    // This enumeration falls back to Unknown, so a caller cannot test for None as with the
    // directions.
    ExpectTable<S>(StringToFieldCharacterState, {
        {"Standing", S::Standing}, {"Walking", S::Walking}, {"Running", S::Running},
        {"Jumping", S::Unknown}, {"", S::Unknown},
    });
    EXPECT_EQ(static_cast<int>(S::Unknown), -1);
}

TEST(EnumerationsTest, FieldCursorStateTextsDefaultToFive)
{
    using S = FieldCursorState;
    ExpectTable<S>(StringToFieldCursorState, {
        {"None", S::None}, {"Low", S::Low}, {"Mid", S::Mid}, {"High", S::High},
        {"", S::Unknown}, {"Highest", S::Unknown},
    });
    // None is a regular entry with value 1, distinct from the fallback 5, so a bad text can be
    // told apart from a written "None".
    EXPECT_EQ(static_cast<int>(S::None), 1);
    EXPECT_EQ(static_cast<int>(S::Unknown), 5);
}

TEST(EnumerationsTest, UnknownTransitionDirectionBehavesAsNorth)
{
    using T = TransitionDirection;
    // There is no neutral value: a misspelt or empty text gives North, and the caller cannot tell
    // it from a real "North".
    ExpectTable<T>(StringToTransitionDirection, {
        {"North", T::North}, {"NorthEast", T::NorthEast}, {"East", T::East}, {"SouthEast", T::SouthEast},
        {"South", T::South}, {"SouthWest", T::SouthWest}, {"West", T::West}, {"NorthWest", T::NorthWest},
        {"Door", T::Door}, {"Up", T::North}, {"", T::North}, {"north", T::North},
    });
    EXPECT_EQ(static_cast<int>(T::NorthWest), 7);
    // Door follows directly after NorthWest, so code that treats the value as a compass point has
    // to handle 8 separately.
    EXPECT_EQ(static_cast<int>(T::Door), 8);
}

TEST(EnumerationsTest, DirectionsToTextAndBack)
{
    // None survives the trip as well, since its text "None" parses to None.
    for (CharacterDirection d : {CharacterDirection::Left, CharacterDirection::Right, CharacterDirection::None})
    {
        EXPECT_EQ(StringToCharacterDirection(CharacterDirectionToString(d)), d);
    }
    // The casts cover None at -1 and the five directions from 0 to 4.
    for (int i = -1; i <= 4; i++)
    {
        const auto d = static_cast<FieldCharacterDirection>(i);
        EXPECT_EQ(StringToFieldCharacterDirection(FieldCharacterDirectionToString(d)), d);
    }
    // Two directions with swapped texts in both tables would still pass the round trip, so some
    // texts are also checked literally.
    EXPECT_EQ(CharacterDirectionToString(CharacterDirection::Left), "Left");
    EXPECT_EQ(CharacterDirectionToString(CharacterDirection::Right), "Right");
    EXPECT_EQ(FieldCharacterDirectionToString(FieldCharacterDirection::DiagonalDown), "DiagonalDown");
}

TEST(EnumerationsTest, ValuesOutsideTheTablesBecomeNone)
{
    EXPECT_EQ(CharacterDirectionToString(CharacterDirection::None), "None");
    // The value 2 lies one past Right, as 5 below lies one past Down; both must give a text and
    // not fail.
    EXPECT_EQ(CharacterDirectionToString(static_cast<CharacterDirection>(2)), "None");
    EXPECT_EQ(FieldCharacterDirectionToString(static_cast<FieldCharacterDirection>(5)), "None");
    EXPECT_EQ(FieldCharacterDirectionToString(FieldCharacterDirection::None), "None");
}
