// The cursor table: sprite ids, clip rectangles on the sheet and the cycle time of each kind.
#include "shell/CursorTable.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <string>

namespace
{

// Compares the cursor definitions with a hand-written table and then looks up single frames by
// sprite id. The first test walks both lists by index, so the order of the kinds is checked as
// well as ids, frame counts and summed durations. The second gathers the frames of all kinds into
// maps keyed by sprite id, which shows up duplicates and lets chosen cells be checked by name.
struct CursorCase
{
    CursorType type;
    const char* animationId;
    size_t frameCount;
    int cycleMilliseconds;
};

// The rows must stand in the order of the definitions. A cycle is the sum of a kind's frame times:
// an exit's 1512 ms is one frame of 630 plus 882 for the other seven, or 126 each on average.
const CursorCase cursorCases[] = {
    {CursorType::Normal, "__NormalCursorAnimation", 1, 5000},
    {CursorType::Look, "__LookCursorAnimation", 5, 2268},
    {CursorType::Talk, "__TalkCursorAnimation", 4, 1130},
    {CursorType::ExitNorth, "__ExitNorthCursorAnimation", 8, 1512},
    {CursorType::ExitNorthEast, "__ExitNorthEastCursorAnimation", 8, 1512},
    {CursorType::ExitEast, "__ExitEastCursorAnimation", 8, 1512},
    {CursorType::ExitSouthEast, "__ExitSouthEastCursorAnimation", 8, 1512},
    {CursorType::ExitSouth, "__ExitSouthCursorAnimation", 8, 1512},
    {CursorType::ExitSouthWest, "__ExitSouthWestCursorAnimation", 8, 1512},
    {CursorType::ExitWest, "__ExitWestCursorAnimation", 8, 1512},
    {CursorType::ExitNorthWest, "__ExitNorthWestCursorAnimation", 8, 1512},
    {CursorType::ExitDoor, "__ExitDoorCursorAnimation", 8, 1512},
    {CursorType::NoExit, "__NoExitCursorAnimation", 1, 630},
};

TEST(CursorTableTest, EveryKindUpToNoExitHasItsAnimationAndCycleTime)
{
    const auto& definitions = GetCursorAnimationDefinitions();
    // Has to stop the test on a mismatch, because the loop indexes cursorCases by the position in
    // definitions and would run past its end if there were more definitions than rows.
    ASSERT_EQ(definitions.size(), std::size(cursorCases));
    for (size_t i = 0; i < definitions.size(); ++i)
    {
        const CursorCase& c = cursorCases[i];
        SCOPED_TRACE(c.animationId);
        EXPECT_EQ(definitions[i].type, c.type);
        EXPECT_EQ(definitions[i].animationId, c.animationId);
        ASSERT_EQ(definitions[i].frames.size(), c.frameCount);
        int cycle = 0;
        for (const CursorFrame& frame : definitions[i].frames)
        {
            cycle += frame.durationMilliseconds;
        }
        EXPECT_EQ(cycle, c.cycleMilliseconds);
    }
}

TEST(CursorTableTest, FramesAreCellsOfTheirKindsRow)
{
    std::map<std::string, Rectangle> clips;
    std::map<std::string, int> durations;
    for (const CursorAnimationDefinition& definition : GetCursorAnimationDefinitions())
    {
        for (const CursorFrame& frame : definition.frames)
        {
            // emplace reports false in second when the key is already there, so a sprite id shared
            // by two frames, even of different kinds, fails here.
            EXPECT_TRUE(clips.emplace(frame.spriteId, frame.clip).second) << frame.spriteId << " twice";
            durations[frame.spriteId] = frame.durationMilliseconds;
        }
    }
    EXPECT_EQ(clips.at("__NormalCursor01"), Rectangle(0, 0, 30, 30));
    EXPECT_EQ(clips.at("__LookCursor03"), Rectangle(60, 30, 30, 30));
    EXPECT_EQ(clips.at("__TalkCursor04"), Rectangle(90, 60, 30, 30));
    EXPECT_EQ(clips.at("__ExitNorthCursor01"), Rectangle(0, 90, 30, 30));
    // Eighth cell of the eighth exit row: x is 7 * 30 = 210, and y is 90 for the first exit row
    // plus 7 * 30 = 300.
    EXPECT_EQ(clips.at("__ExitNorthWestCursor08"), Rectangle(210, 300, 30, 30));
    // The door's cells are 40 pixels wide and high, so the eighth starts at 7 * 40 = 280 and the
    // next row at 330 + 40 = 370.
    EXPECT_EQ(clips.at("__ExitDoorCursor08"), Rectangle(280, 330, 40, 40));
    EXPECT_EQ(clips.at("__NoExitCursor01"), Rectangle(0, 370, 30, 30));
    // The exits hold their last frame longest, the door its first.
    EXPECT_EQ(durations.at("__ExitEastCursor08"), 630);
    EXPECT_EQ(durations.at("__ExitEastCursor01"), 126);
    EXPECT_EQ(durations.at("__ExitDoorCursor01"), 630);
    EXPECT_EQ(durations.at("__ExitDoorCursor08"), 126);
    EXPECT_EQ(durations.at("__LookCursor01"), 1932);
    // One normal, five look, four talk, eight for each of the eight directions, eight door and one
    // no-exit frame: 83 different ids.
    EXPECT_EQ(clips.size(), 1u + 5 + 4 + 8 * 8 + 8 + 1);
}

}
