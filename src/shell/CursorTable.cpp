// The rows of the cursor sheet: one per kind, with the frame size and the frame durations of each.
#include "shell/CursorTable.h"

#include <cstdio>

namespace
{

// Expands a compact table, one row per cursor kind, into the frame list each animation needs. A
// row gives the name the ids are built from, the vertical position and square frame size on the
// sheet, and one duration per frame, so the number of durations is the number of frames. The list
// is built at the first request and shared by later ones.
struct CursorRow
{
    CursorType type;
    const char* name;
    double rowY;
    double frameSize;
    std::vector<int> durations;
};

// The exits hold their last frame (the door its first) longest.
const std::vector<int> ExitDurations = {126, 126, 126, 126, 126, 126, 126, 630};

std::vector<CursorAnimationDefinition> BuildDefinitions()
{
    // Each row starts where the one above ends: the door's frames are 40 high, so the row after
    // 330 is at 370.
    const CursorRow rows[] = {
        {CursorType::Normal, "Normal", 0, 30, {5000}},
        {CursorType::Look, "Look", 30, 30, {1932, 84, 84, 84, 84}},
        {CursorType::Talk, "Talk", 60, 30, {210, 210, 210, 500}},
        {CursorType::ExitNorth, "ExitNorth", 90, 30, ExitDurations},
        {CursorType::ExitNorthEast, "ExitNorthEast", 120, 30, ExitDurations},
        {CursorType::ExitEast, "ExitEast", 150, 30, ExitDurations},
        {CursorType::ExitSouthEast, "ExitSouthEast", 180, 30, ExitDurations},
        {CursorType::ExitSouth, "ExitSouth", 210, 30, ExitDurations},
        {CursorType::ExitSouthWest, "ExitSouthWest", 240, 30, ExitDurations},
        {CursorType::ExitWest, "ExitWest", 270, 30, ExitDurations},
        {CursorType::ExitNorthWest, "ExitNorthWest", 300, 30, ExitDurations},
        {CursorType::ExitDoor, "ExitDoor", 330, 40, {630, 126, 126, 126, 126, 126, 126, 126}},
        {CursorType::NoExit, "NoExit", 370, 30, {630}},
    };
    std::vector<CursorAnimationDefinition> definitions;
    for (const CursorRow& row : rows)
    {
        CursorAnimationDefinition definition{row.type, std::string("__") + row.name + "CursorAnimation", {}};
        for (size_t i = 0; i < row.durations.size(); ++i)
        {
            char number[24];
            std::snprintf(number, sizeof(number), "%02zu", i + 1);
            // For "Look" with i = 1 this gives "__LookCursor02", a 30 by 30 clip at x = 30, y =
            // 30, and 84 ms.
            definition.frames.push_back({std::string("__") + row.name + "Cursor" + number,
                                         Rectangle(static_cast<double>(i) * row.frameSize, row.rowY, row.frameSize,
                                                   row.frameSize),
                                         row.durations[i]});
        }
        definitions.push_back(std::move(definition));
    }
    return definitions;
}

}

const std::vector<CursorAnimationDefinition>& GetCursorAnimationDefinitions()
{
    // The returned reference stays valid because the static vector is never rebuilt.
    static const std::vector<CursorAnimationDefinition> definitions = BuildDefinitions();
    return definitions;
}
