// Text tables of the enumerations.
#include "foundation/Enumerations.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace
{

// Converts enumeration values to and from text through one constant table per enumeration. Each
// table is an array of name and value pairs; FromText searches it by name and ToText by value, and
// the public functions only choose the table and, for reading, the fallback. Count must equal the
// number of rows: too small does not compile, and too large leaves value-initialised rows that
// both searches would walk as well.
template <typename Enum, std::size_t Count>
using Names = std::pair<std::string_view, Enum>[Count];

constexpr Names<CharacterDirection, 2> gCharacterDirectionNames = {
    {"Left", CharacterDirection::Left},
    {"Right", CharacterDirection::Right},
};

constexpr Names<FieldCharacterDirection, 5> gFieldCharacterDirectionNames = {
    {"Up", FieldCharacterDirection::Up},
    {"DiagonalUp", FieldCharacterDirection::DiagonalUp},
    {"Side", FieldCharacterDirection::Side},
    {"DiagonalDown", FieldCharacterDirection::DiagonalDown},
    {"Down", FieldCharacterDirection::Down},
};

// Unknown is a listed name here, so that text reads as CharacterPosition::Unknown, while a text
// without a row reads as None.
constexpr Names<CharacterPosition, 4> gCharacterPositionNames = {
    {"Unknown", CharacterPosition::Unknown},
    {"Offscreen", CharacterPosition::Offscreen},
    {"Left", CharacterPosition::Left},
    {"Right", CharacterPosition::Right},
};

constexpr Names<FieldCharacterState, 3> gFieldCharacterStateNames = {
    {"Standing", FieldCharacterState::Standing},
    {"Walking", FieldCharacterState::Walking},
    {"Running", FieldCharacterState::Running},
};

// None is a real state with its own row, which is why the reader's fallback is Unknown instead.
constexpr Names<FieldCursorState, 4> gFieldCursorStateNames = {
    {"None", FieldCursorState::None},
    {"Low", FieldCursorState::Low},
    {"Mid", FieldCursorState::Mid},
    {"High", FieldCursorState::High},
};

constexpr Names<TransitionDirection, 9> gTransitionDirectionNames = {
    {"North", TransitionDirection::North},
    {"NorthEast", TransitionDirection::NorthEast},
    {"East", TransitionDirection::East},
    {"SouthEast", TransitionDirection::SouthEast},
    {"South", TransitionDirection::South},
    {"SouthWest", TransitionDirection::SouthWest},
    {"West", TransitionDirection::West},
    {"NorthWest", TransitionDirection::NorthWest},
    {"Door", TransitionDirection::Door},
};

// Walks the rows in order and returns the first match, so a name listed twice would read as its
// earlier value. Enum and Count are deduced from the table, which makes a fallback of another
// enumeration a compile error.
template <typename Enum, std::size_t Count>
Enum FromText(const Names<Enum, Count>& names, const std::string& text, Enum unknown)
{
    for (const auto& [name, value] : names)
    {
        if (text == name)
        {
            return value;
        }
    }
    return unknown;
}

// The fallback text suits the two direction tables, whose None has no row: None is written as
// "None", which again matches no row and reads back as None. With the cursor table, Unknown would
// be written as "None" too and read back as a different state.
template <typename Enum, std::size_t Count>
std::string ToText(const Names<Enum, Count>& names, Enum value)
{
    for (const auto& [name, named] : names)
    {
        if (value == named)
        {
            return std::string(name);
        }
    }
    return "None";
}

}

CharacterDirection StringToCharacterDirection(const std::string& text)
{
    return FromText(gCharacterDirectionNames, text, CharacterDirection::None);
}

FieldCharacterDirection StringToFieldCharacterDirection(const std::string& text)
{
    return FromText(gFieldCharacterDirectionNames, text, FieldCharacterDirection::None);
}

CharacterPosition StringToCharacterPosition(const std::string& text)
{
    return FromText(gCharacterPositionNames, text, CharacterPosition::None);
}

FieldCharacterState StringToFieldCharacterState(const std::string& text)
{
    return FromText(gFieldCharacterStateNames, text, FieldCharacterState::Unknown);
}

FieldCursorState StringToFieldCursorState(const std::string& text)
{
    return FromText(gFieldCursorStateNames, text, FieldCursorState::Unknown);
}

TransitionDirection StringToTransitionDirection(const std::string& text)
{
    // The fallback is also a listed value, so a caller cannot tell an unknown text from "North".
    return FromText(gTransitionDirectionNames, text, TransitionDirection::North);
}

std::string CharacterDirectionToString(CharacterDirection direction)
{
    return ToText(gCharacterDirectionNames, direction);
}

std::string FieldCharacterDirectionToString(FieldCharacterDirection direction)
{
    return ToText(gFieldCharacterDirectionNames, direction);
}
