// The direction, position and state enumerations stored in XML as text, with their text forms. Comparisons of
// texts are exact and case-sensitive; an unknown text gives a fixed value per enumeration, never an error.
#pragma once

#include <string>

// The side a character faces.
enum class CharacterDirection
{
    None = -1,  // an unknown text; written back as "None", which reads back as None
    Left = 0,
    Right = 1,
};

// The five sprite directions of a field character.
enum class FieldCharacterDirection
{
    None = -1,  // an unknown text; written back as "None", which reads back as None
    Up = 0,
    DiagonalUp = 1,
    Side = 2,
    DiagonalDown = 3,
    Down = 4,
};

// A character's place in a conversation.
enum class CharacterPosition
{
    None = 0,
    Unknown = 1,
    Offscreen = 2,
    Left = 3,
    Right = 4,
};

// A field character's movement state.
enum class FieldCharacterState
{
    Unknown = -1,
    Standing = 0,
    Walking = 1,
    Running = 2,
};

// The state key of a partner's field cursor.
enum class FieldCursorState
{
    None = 1,
    Low = 2,
    Mid = 3,
    High = 4,
    Unknown = 5,
};

// The compass direction of a location's exit, clockwise from north, or a door.
enum class TransitionDirection
{
    North = 0,
    NorthEast = 1,
    East = 2,
    SouthEast = 3,
    South = 4,
    SouthWest = 5,
    West = 6,
    NorthWest = 7,
    Door = 8,
};

CharacterDirection StringToCharacterDirection(const std::string& text);            // unknown: None (-1)
FieldCharacterDirection StringToFieldCharacterDirection(const std::string& text);  // unknown: None (-1)
CharacterPosition StringToCharacterPosition(const std::string& text);              // unknown: None (0)
FieldCharacterState StringToFieldCharacterState(const std::string& text);          // unknown: Unknown (-1)
FieldCursorState StringToFieldCursorState(const std::string& text);                // unknown: Unknown (5)
// An unknown exit direction behaves as north.
TransitionDirection StringToTransitionDirection(const std::string& text);          // unknown: North (0)

// Any value outside the named ones gives "None".
std::string CharacterDirectionToString(CharacterDirection direction);
std::string FieldCharacterDirectionToString(FieldCharacterDirection direction);
