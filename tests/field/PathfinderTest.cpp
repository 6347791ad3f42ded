// Tests of a location's path requests: numbering per character, threads, results applied on the main thread, facing,
// cancelling, waypoints, and a location that goes while its searches run.
#include "PathfindingRooms.h"
#include "field/FieldCharacter.h"
#include "field/PathSearch.h"
#include "field/Pathfinder.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace pathrooms;

// The id serves as both string arguments, and the three animation sets stay empty: these tests use
// a character only as the key of the pathfinder's maps and for the direction it faces.
std::unique_ptr<FieldCharacter> MakeCharacter(const std::string& id)
{
    return std::make_unique<FieldCharacter>(id, id, FieldCharacter::AnimationIds{}, FieldCharacter::AnimationIds{},
                                            FieldCharacter::AnimationIds{});
}

// Takes the request by value, so a caller's request stays unchanged and can go to WalkEnd
// afterwards. The copy holds a raw pointer, so the character has to outlive the searches; the
// tests therefore declare their characters before the Pathfinder.
PathfindingRequest For(FieldCharacter* character, PathfindingRequest request,
                       FieldCharacterState state = FieldCharacterState::Walking)
{
    request.character = character;
    request.movementState = state;
    return request;
}

// With no obstacles the walk is one straight leg: the destination becomes the waypoint at once and
// the stored path behind it is empty.
PathfindingRequest OpenFloor(Vector2 start, Vector2 destination)
{
    return EmptyRequest(start, destination, Rectangle(0, 0, 1920, 1080));
}

// A search that runs to the threaded cap: the goal is walled in on an open plain, and every test goes through a few
// hundred far-away obstacles.
PathfindingRequest LongSearch()
{
    // The bounds reach 10 million px from the origin each way, so the search does not run out of
    // floor early. The four blocks below form a ring around the goal, leaving x 99920 to 100080
    // and y -80 to 80 free inside: the goal itself is a free point, but no route leads to it.
    PathfindingRequest request = EmptyRequest(Vector2(0, 0), Vector2(100000, 0), Rectangle(-1e7, -1e7, 2e7, 2e7));
    AddBlock(request, 99900, -100, 200, 20);
    AddBlock(request, 99900, 80, 200, 20);
    AddBlock(request, 99900, -100, 20, 200);
    AddBlock(request, 100080, -100, 20, 200);
    for (int i = 0; i < 400; i++)
    {
        // Blocks run from x = -50000 to -89900 at y = 50000, far from the line between start and
        // goal: they make each test dearer without changing the route.
        AddBlock(request, -50000 - i * 100, 50000, 20, 20);
    }
    return request;
}

// Where a walk of the request ends as the search finds it on its own: the destination when it is in reach, else the
// reachable point nearest to it.
Vector2 WalkEnd(const PathfindingRequest& request)
{
    // Works out the expected end independently of Pathfinder. A blocked destination is first moved
    // to the nearest free point, and an empty path means that the walk ends where it starts.
    PathSearch search(request, PathSearch::gMaxThreadedExpansions);
    const Path path = search.FindPath(request.start, search.FindNearestFreePoint(request.destination));
    return path.empty() ? request.start : path.back();
}

std::vector<std::string> ThreadNames()
{
    // Linux lists each thread of the process as a directory under /proc/self/task, with its name
    // in the file comm. If the listing cannot be opened, the result is empty.
    std::vector<std::string> names;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
    {
        return names;
    }
    while (const dirent* entry = readdir(tasks))
    {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        // A thread may end between the listing and the read; its file then gives no line and it is
        // skipped. The entry ".." leads to the process's own comm, so the main thread's name can
        // appear twice, which does not matter to callers that only compare names. getline drops
        // the line break, so names compare exactly.
        if (std::getline(comm, name))
        {
            names.push_back(name);
        }
    }
    closedir(tasks);
    return names;
}

}

TEST(PathfinderThreadedTest, OfTwoQuickRequestsOnlyTheNewestIsStored)
{
    // Whichever search ends first, the second request's path is the one walked.
    const auto player = MakeCharacter("Player");
    const PathfindingRequest slow = ClosedRoom();
    const PathfindingRequest quick = OpenDiagonal();
    // Both orders are needed: with the slow search first, its late result must not replace the
    // newer one; with the quick search first, its early result must not be kept.
    for (const bool slowFirst : {true, false})
    {
        SCOPED_TRACE(slowFirst ? "slow search first" : "quick search first");
        Pathfinder pathfinder;
        const PathfindingRequest& first = slowFirst ? slow : quick;
        const PathfindingRequest& second = slowFirst ? quick : slow;
        pathfinder.StartCharacterOnPath(For(player.get(), first), true);
        pathfinder.StartCharacterOnPath(For(player.get(), second), true);
        pathfinder.WaitForSearches();
        pathfinder.ApplyFinishedSearches();
        // Checked with count first, because operator[] on the maps would insert a default entry
        // and hide a missing result.
        ASSERT_EQ(pathfinder.characterWaypoints.count(player.get()), 1u);
        // The waypoint is the point being walked to and the path holds only the points after it.
        // On the last leg the path is empty, so the end of the walk is then the waypoint itself.
        const Path& rest = pathfinder.characterPaths[player.get()];
        const Vector2 last = rest.empty() ? pathfinder.characterWaypoints[player.get()] : rest.back();
        EXPECT_EQ(last, WalkEnd(second));
    }
}

TEST(PathfinderThreadedTest, PartnersSearchNeverDropsThePlayersClick)
{
    const auto player = MakeCharacter("Player");
    const auto partner = MakeCharacter("Partner");
    Pathfinder pathfinder;
    pathfinder.StartCharacterOnPath(For(player.get(), ClosedRoom()), true);
    // The partner follows every frame, at once, while the player's search runs.
    for (int frame = 0; frame < 5; frame++)
    {
        // The destination moves by 1 px a frame, from (700, 520) to (704, 520), so each check sees
        // that frame's own result. Passing false searches inside the call, so the waypoint is
        // there before any results are applied.
        pathfinder.StartCharacterOnPath(For(partner.get(), OpenFloor(Vector2(500, 500), Vector2(700 + frame, 520))),
                                        false);
        EXPECT_EQ(pathfinder.characterWaypoints[partner.get()], Vector2(700 + frame, 520));
    }
    pathfinder.WaitForSearches();
    pathfinder.ApplyFinishedSearches();
    ASSERT_EQ(pathfinder.characterPaths.count(player.get()), 1u);
    ASSERT_FALSE(pathfinder.characterPaths[player.get()].empty());
    EXPECT_EQ(pathfinder.characterPaths[player.get()].back(), WalkEnd(ClosedRoom()));
}

TEST(PathfinderThreadedTest, ResultsWaitForTheMainThreadAndCancellingDropsThem)
{
    const auto player = MakeCharacter("Player");
    Pathfinder pathfinder;
    pathfinder.StartCharacterOnPath(For(player.get(), OpenFloor(Vector2(100, 100), Vector2(400, 100))), true);
    pathfinder.WaitForSearches();
    // The search has ended, yet nothing is stored: waiting for searches does not apply them, and
    // ApplyFinishedSearches has to follow.
    EXPECT_FALSE(pathfinder.HasRunningSearches());
    EXPECT_TRUE(pathfinder.characterWaypoints.empty());
    pathfinder.ApplyFinishedSearches();
    EXPECT_EQ(pathfinder.characterWaypoints[player.get()], Vector2(400, 100));

    // Stopped by steering: the search under way and its result are dropped until the next request.
    pathfinder.StartCharacterOnPath(For(player.get(), OpenFloor(Vector2(400, 100), Vector2(400, 600))), true);
    pathfinder.CancelPath(player.get());
    EXPECT_TRUE(pathfinder.IsPathCancelled(player.get()));
    pathfinder.WaitForSearches();
    pathfinder.ApplyFinishedSearches();
    // The waypoint is still the one from the first request: cancelling drops the pending result
    // but does not clear what was already applied.
    EXPECT_EQ(pathfinder.characterWaypoints[player.get()], Vector2(400, 100));

    pathfinder.StartCharacterOnPath(For(player.get(), OpenFloor(Vector2(400, 100), Vector2(800, 100))), true);
    // The new request lifts the cancellation as it is made, before its search has been waited for
    // or applied.
    EXPECT_FALSE(pathfinder.IsPathCancelled(player.get()));
    pathfinder.WaitForSearches();
    pathfinder.ApplyFinishedSearches();
    EXPECT_EQ(pathfinder.characterWaypoints[player.get()], Vector2(800, 100));
}

TEST(PathfinderThreadedTest, ForgottenCharacterGetsNoResult)
{
    const auto walker = MakeCharacter("Walker");
    Pathfinder pathfinder;
    pathfinder.StartCharacterOnPath(For(walker.get(), OpenFloor(Vector2(100, 100), Vector2(400, 100))), false);
    // The synchronous request stores entries first, so forgetting has something to erase as well
    // as a running search whose result must not bring them back.
    ASSERT_EQ(pathfinder.characterWaypoints.count(walker.get()), 1u);
    pathfinder.StartCharacterOnPath(For(walker.get(), ClosedRoom()), true);
    pathfinder.ForgetCharacter(walker.get());
    pathfinder.WaitForSearches();
    pathfinder.ApplyFinishedSearches();
    EXPECT_EQ(pathfinder.characterWaypoints.count(walker.get()), 0u);
    EXPECT_EQ(pathfinder.characterPaths.count(walker.get()), 0u);
    EXPECT_EQ(pathfinder.characterMovementStates.count(walker.get()), 0u);
}

TEST(PathfinderThreadedTest, LocationGoneWhileSearchesRunLeavesNoThreadBehind)
{
    // Kept outside the rounds, so the characters outlive each pathfinder whose searches point to
    // them.
    std::vector<std::unique_ptr<FieldCharacter>> characters;
    for (int round = 0; round < 3; round++)
    {
        auto pathfinder = std::make_unique<Pathfinder>();
        for (int i = 0; i < 6; i++)
        {
            characters.push_back(MakeCharacter("Walker" + std::to_string(i)));
            pathfinder->StartCharacterOnPath(For(characters.back().get(), i % 2 == 0 ? LongSearch() : ClosedRoom()),
                                             true);
        }
        // Superseded ones too: the same character asks again at once.
        pathfinder->StartCharacterOnPath(For(characters.back().get(), LongSearch()), true);
        // Destroyed without waiting, while long searches may still run: the destructor itself has
        // to see its threads ended, since the names are read right after the last round.
        pathfinder.reset();
    }
    for (const std::string& name : ThreadNames())
    {
        EXPECT_NE(name, Pathfinder::gPathfindingThreadName);
    }
}

TEST(PathfinderThreadedTest, WorkersCarryTheThreadNameCutToFifteenCharacters)
{
    // Linux thread names hold at most 15 characters and a terminating null. The full name has 17,
    // so the constant must be "PathfindingThre" to match what the system reports.
    EXPECT_EQ(std::string("PathfindingThread").substr(0, 15), Pathfinder::gPathfindingThreadName);
    const auto player = MakeCharacter("Player");
    Pathfinder pathfinder;
    pathfinder.StartCharacterOnPath(For(player.get(), LongSearch()), true);
    bool seen = false;
    // The long search keeps a worker alive while the names are polled. The loop also stops once no
    // search is running, so a name that never shows up fails the test instead of hanging it.
    while (!seen && pathfinder.HasRunningSearches())
    {
        for (const std::string& name : ThreadNames())
        {
            seen = seen || name == Pathfinder::gPathfindingThreadName;
        }
    }
    EXPECT_TRUE(seen);
}

TEST(PathfinderTest, SynchronousRequestIsAppliedAtOnceAndTurnsTheCharacter)
{
    struct FacingCase
    {
        Vector2 destination;
        CharacterDirection before;
        CharacterDirection after;
        FieldCharacterState state;
    };
    const Vector2 start(500, 500);
    // Only the horizontal offset from the start at (500, 500) decides the facing: x 300 turns left
    // and x 800 turns right, even with a vertical part of 150. The first two cases begin facing
    // the other way, so the turn is visible.
    const FacingCase cases[] = {
        {{300, 500}, CharacterDirection::Right, CharacterDirection::Left, FieldCharacterState::Walking},
        {{800, 650}, CharacterDirection::Left, CharacterDirection::Right, FieldCharacterState::Running},
        // Straight above: the facing stays, the movement state is still set.
        {{500, 200}, CharacterDirection::Left, CharacterDirection::Left, FieldCharacterState::Walking},
        {{500, 900}, CharacterDirection::Right, CharacterDirection::Right, FieldCharacterState::Running},
    };
    for (const FacingCase& c : cases)
    {
        const auto partner = MakeCharacter("Partner");
        partner->direction = c.before;
        Pathfinder pathfinder;
        pathfinder.StartCharacterOnPath(For(partner.get(), OpenFloor(start, c.destination), c.state), false);
        EXPECT_FALSE(pathfinder.HasRunningSearches());
        EXPECT_EQ(pathfinder.characterWaypoints[partner.get()], c.destination);
        EXPECT_TRUE(pathfinder.characterPaths[partner.get()].empty());
        EXPECT_EQ(partner->direction, c.after);
        EXPECT_EQ(pathfinder.characterMovementStates[partner.get()], c.state);
    }
}

TEST(PathfinderTest, DestinationBesideTheStartKeepsThePathAlreadyWalked)
{
    const auto partner = MakeCharacter("Partner");
    Pathfinder pathfinder;
    pathfinder.StartCharacterOnPath(For(partner.get(), UTrap()), false);
    // A copy, not a reference into the map, so that the comparison below would notice the second
    // request changing the stored path. The trap gives a path with turns, since the goal lies
    // behind the U's closed side.
    const Path path = pathfinder.characterPaths[partner.get()];
    const Vector2 waypoint = pathfinder.characterWaypoints[partner.get()];
    ASSERT_FALSE(path.empty());
    // Start and destination are only about 7 px apart (5 across, 5 up).
    pathfinder.StartCharacterOnPath(For(partner.get(), OpenFloor(Vector2(200, 200), Vector2(205, 195))), false);
    EXPECT_EQ(pathfinder.characterPaths[partner.get()], path);
    EXPECT_EQ(pathfinder.characterWaypoints[partner.get()], waypoint);
}

TEST(PathfinderTest, BlockedDestinationEndsAtTheNearestFreePoint)
{
    const auto player = MakeCharacter("Player");
    Pathfinder pathfinder;
    // Inside the U's right wall, nearer its inner face.
    PathfindingRequest request = UTrap();
    // The wall spans x 1580 to 1600, so 1585 is 5 px from its inner face and 15 px from its outer
    // one. The hit box reaches 20 px to each side of the feet, so the nearest free point is (1560,
    // 260), inside the U.
    request.destination = Vector2(gTrapBox.x + gTrapBox.width - 15, 260);
    pathfinder.StartCharacterOnPath(For(player.get(), request), false);
    const Path& rest = pathfinder.characterPaths[player.get()];
    const Vector2 last = rest.empty() ? pathfinder.characterWaypoints[player.get()] : rest.back();
    EXPECT_EQ(last, Vector2(gTrapBox.x + gTrapBox.width - 20 - gCharacterWidth / 2, 260));
}

TEST(PathfinderTest, WaypointReachedTakesTheNextUntilNoneIsLeft)
{
    const auto player = MakeCharacter("Player");
    Pathfinder pathfinder;
    // The maps are filled by hand, with no search, so only the stepping from waypoint to waypoint
    // is tested.
    pathfinder.characterPaths[player.get()] = Path{{10, 0}, {20, 5}};
    pathfinder.characterWaypoints[player.get()] = Vector2(0, 0);
    pathfinder.characterMovementStates[player.get()] = FieldCharacterState::Running;
    const Vector2 expected[] = {{10, 0}, {20, 5}};
    for (const Vector2& waypoint : expected)
    {
        EXPECT_TRUE(pathfinder.TakeNextWaypoint(player.get()));
        EXPECT_EQ(pathfinder.characterWaypoints[player.get()], waypoint);
        EXPECT_EQ(pathfinder.characterMovementStates[player.get()], FieldCharacterState::Running);
    }
    // With the path used up, the third call returns false, sets the waypoint to (-1, -1), which
    // stands for no waypoint, and ends the running state that the earlier calls left alone.
    EXPECT_FALSE(pathfinder.TakeNextWaypoint(player.get()));
    EXPECT_EQ(pathfinder.characterWaypoints[player.get()], Vector2(-1, -1));
    EXPECT_EQ(pathfinder.characterMovementStates[player.get()], FieldCharacterState::Standing);
}
