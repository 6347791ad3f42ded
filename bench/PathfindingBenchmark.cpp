// Path searches on a 1920 by 1080 room of about twenty obstacles (an open diagonal, a U-shaped trap, a goal walled
// in inside a walled room, and the same goal in a room that only its bounds close): the search against the search as
// it stood before and against the list-scanning one, each checked to find the same path first, with their expansions,
// cost per expansion and peak heap use; and the p99 of whole threaded and synchronous requests and of a request's
// work on the calling thread. Each room is searched from where it places the character, on whole pixels, and from a
// fraction of a pixel off them, where a character that has walked stands. The search now keeps its tables for the
// next search (about 260 KB for these rooms), so its peak is what a search takes beyond them; the search before made
// its tables afresh each time.
#include "BaselinePathSearch.h"
#include "ListPathSearch.h"
#include "PathfindingRooms.h"
#include "field/FieldCharacter.h"
#include "field/Pathfinder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace
{

// Heap use counted by replacing the global allocation functions: bytes in use now and the most since the last reset.
std::atomic<long long> gBytesInUse{0};
std::atomic<long long> gPeakBytes{0};

void CountAllocation(void* block)
{
    const long long inUse = gBytesInUse.fetch_add(static_cast<long long>(malloc_usable_size(block))) +
                            static_cast<long long>(malloc_usable_size(block));
    long long peak = gPeakBytes.load();
    while (inUse > peak && !gPeakBytes.compare_exchange_weak(peak, inUse))
    {
    }
}

}

void* operator new(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
    {
        throw std::bad_alloc();
    }
    CountAllocation(block);
    return block;
}

// The compiler cannot see that operator new above is malloc underneath.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept
{
    if (block != nullptr)
    {
        gBytesInUse.fetch_sub(static_cast<long long>(malloc_usable_size(block)));
        std::free(block);
    }
}
#pragma GCC diagnostic pop

void operator delete(void* block, std::size_t) noexcept
{
    operator delete(block);
}

namespace
{

using namespace pathrooms;

enum Room
{
    OpenDiagonalRoom,
    UTrapRoom,
    ClosedRoomRoom,
    OpenRoomRoom,
};

PathfindingRequest MakeRoom(int64_t room)
{
    switch (room)
    {
    case OpenDiagonalRoom:
        return OpenDiagonal();
    case UTrapRoom:
        return UTrap();
    case ClosedRoomRoom:
        return ClosedRoom();
    default:
        return OpenRoom();
    }
}

// The room of the benchmark's first argument, started where its second says: 0 where the room places the character,
// on whole pixels, 1 a fraction of a pixel off them, as a character stands once it has walked.
PathfindingRequest MakeRoom(const benchmark::State& state)
{
    PathfindingRequest request = MakeRoom(state.range(0));
    if (state.range(1) != 0)
    {
        request.start += Vector2(0.3, 0.7);
    }
    return request;
}

const char* RoomName(int64_t room)
{
    static const char* const names[] = {"open diagonal", "U trap", "closed room", "open room"};
    return names[room];
}

std::string RoomLabel(const benchmark::State& state)
{
    return std::string(RoomName(state.range(0))) + (state.range(1) != 0 ? ", walked start" : "");
}

// Heap bytes above what was in use before, at the most, while the call ran.
template <typename Call>
long long PeakBytesOf(Call call)
{
    const long long before = gBytesInUse.load();
    gPeakBytes.store(before);
    call();
    return gPeakBytes.load() - before;
}

double P99Microseconds(std::vector<double>& microseconds)
{
    std::sort(microseconds.begin(), microseconds.end());
    return microseconds[std::min(microseconds.size() - 1, microseconds.size() * 99 / 100)];
}

void BM_HeapSearch(benchmark::State& state)
{
    const PathfindingRequest request = MakeRoom(state);
    PathSearch search(request, PathSearch::gMaxThreadedExpansions);
    const Vector2 destination = search.FindNearestFreePoint(request.destination);
    int listExpansions = 0;
    if (search.FindPath(request.start, destination) !=
        listsearch::FindPath(search, request.bounds, request.start, destination, PathSearch::gMaxThreadedExpansions,
                             &listExpansions) ||
        search.GetExpansionCount() != listExpansions)
    {
        state.SkipWithError("the two searches found different paths");
        return;
    }
    const long long peak = PeakBytesOf([&] { benchmark::DoNotOptimize(search.FindPath(request.start, destination)); });
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(search.FindPath(request.start, destination));
    }
    state.SetLabel(RoomLabel(state));
    state.counters["expansions"] = search.GetExpansionCount();
    state.counters["per_expansion"] = benchmark::Counter(search.GetExpansionCount(),
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
    state.counters["peak_bytes"] = static_cast<double>(peak);
}

// A walk to a goal out of reach now ends at the reachable point nearest to it, where the search before put the goal
// in place of the nearest expanded point: the two paths are the same up to that point.
bool AreTheSamePaths(const Path& before, const Path& now, bool reachedGoal)
{
    if (reachedGoal)
    {
        return before == now;
    }
    if (before.empty())
    {
        return now.size() <= 1;
    }
    return (now.size() == before.size() || now.size() == before.size() + 1) &&
           std::equal(before.begin(), before.end() - 1, now.begin());
}

// The search as it stood before: the same points expanded, the same path.
void BM_BeforeSearch(benchmark::State& state)
{
    const PathfindingRequest request = MakeRoom(state);
    baseline::BaselinePathSearch before(request, PathSearch::gMaxThreadedExpansions);
    PathSearch after(request, PathSearch::gMaxThreadedExpansions);
    const Vector2 destination = after.FindNearestFreePoint(request.destination);
    const Path afterPath = after.FindPath(request.start, destination);
    if (before.FindNearestFreePoint(request.destination) != destination ||
        !AreTheSamePaths(before.FindPath(request.start, destination), afterPath, after.ReachedGoal()) ||
        before.GetExpansionCount() != after.GetExpansionCount())
    {
        state.SkipWithError("the search before and the search now found different paths");
        return;
    }
    const long long peak = PeakBytesOf([&] { benchmark::DoNotOptimize(before.FindPath(request.start, destination)); });
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(before.FindPath(request.start, destination));
    }
    state.SetLabel(RoomLabel(state));
    state.counters["expansions"] = before.GetExpansionCount();
    state.counters["per_expansion"] = benchmark::Counter(before.GetExpansionCount(),
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
    state.counters["peak_bytes"] = static_cast<double>(peak);
}

void BM_ListSearch(benchmark::State& state)
{
    const PathfindingRequest request = MakeRoom(state.range(0));
    PathSearch search(request, PathSearch::gMaxThreadedExpansions);
    const Vector2 destination = search.FindNearestFreePoint(request.destination);
    int expansions = 0;
    const long long peak = PeakBytesOf([&] {
        benchmark::DoNotOptimize(listsearch::FindPath(search, request.bounds, request.start, destination,
                                                      PathSearch::gMaxThreadedExpansions, &expansions));
    });
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(listsearch::FindPath(search, request.bounds, request.start, destination,
                                                      PathSearch::gMaxThreadedExpansions, &expansions));
    }
    state.SetLabel(RoomName(state.range(0)));
    state.counters["expansions"] = expansions;
    state.counters["peak_bytes"] = static_cast<double>(peak);
}

// A whole click: numbering, the thread, the free point, the search, the smoothing, and the result applied on the
// calling thread. Each iteration is timed on its own for the p99.
void BM_ThreadedRequest(benchmark::State& state)
{
    const PathfindingRequest room = MakeRoom(state);
    FieldCharacter player("Player", "Player", {}, {}, {});
    Pathfinder pathfinder;
    std::vector<double> microseconds;
    for (auto _ : state)
    {
        PathfindingRequest request = room;
        request.character = &player;
        const auto begin = std::chrono::steady_clock::now();
        pathfinder.StartCharacterOnPath(std::move(request), true);
        pathfinder.WaitForSearches();
        pathfinder.ApplyFinishedSearches();
        microseconds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    state.SetLabel(RoomLabel(state));
    state.counters["p99_us"] = P99Microseconds(microseconds);
}

// The work of a whole request without the thread around it (which a loaded machine makes wait for a processor): the
// walk's start and destination, the search and the smoothing, each iteration timed on its own for the p99.
void BM_RequestWork(benchmark::State& state)
{
    const PathfindingRequest room = MakeRoom(state);
    std::vector<double> microseconds;
    for (auto _ : state)
    {
        const auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Pathfinder::SearchPath(room, PathSearch::gMaxThreadedExpansions));
        microseconds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    state.SetLabel(RoomLabel(state));
    state.counters["p99_us"] = P99Microseconds(microseconds);
}

// The partner following the player, searched on the calling thread with the smaller cap: from the player's side
// around a pillar, and out of the U.
void BM_SynchronousRequest(benchmark::State& state)
{
    PathfindingRequest room = OpenDiagonal();
    if (state.range(0) == 0)
    {
        // Round the first pillar of the room to the player 200 px away on its other side.
        const Rectangle pillar = room.obstacles.back().hitBox->GetBoundingBox();
        const Vector2 centre = room.obstacles.back().hitBox->collidableObjectList.front()->position;
        room.start = centre - Vector2(pillar.width / 2 + 60, 0);
        room.destination = centre + Vector2(pillar.width / 2 + 60, 0);
        state.SetLabel("partner round a pillar");
    }
    else
    {
        room = UTrap();
        state.SetLabel("partner out of the U");
    }
    FieldCharacter partner("Partner", "Partner", {}, {}, {});
    Pathfinder pathfinder;
    std::vector<double> microseconds;
    for (auto _ : state)
    {
        PathfindingRequest request = room;
        request.character = &partner;
        const auto begin = std::chrono::steady_clock::now();
        pathfinder.StartCharacterOnPath(std::move(request), false);
        microseconds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    state.counters["p99_us"] = P99Microseconds(microseconds);
}

}

BENCHMARK(BM_BeforeSearch)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeapSearch)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListSearch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreadedRequest)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_RequestWork)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_SynchronousRequest)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->Iterations(2000);
