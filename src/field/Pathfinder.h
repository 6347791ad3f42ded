// A location's path requests: numbered per character, searched on worker threads (or at once for the partner),
// and their results kept until the main thread applies them to the path tables that the frame update walks.
// Threads: every public operation is for the main thread. Workers touch only their own request and, under the
// lock, the finished results; the path tables and the characters are changed on the main thread alone.
#pragma once

#include "field/PathSearch.h"
#include "foundation/Enumerations.h"
#include "foundation/Vector2.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class FieldCharacter;

class Pathfinder
{
public:
    // The name the worker threads carry. Linux keeps 15 characters of a thread's name, so the full
    // "PathfindingThread" is cut to its first 15 here rather than left to whoever sets the name.
    static constexpr const char* gPathfindingThreadName = "PathfindingThre";

    Pathfinder();
    // Tells every running search to stop and waits for all of them: no worker outlives its location.
    ~Pathfinder();
    Pathfinder(const Pathfinder&) = delete;
    Pathfinder& operator=(const Pathfinder&) = delete;

    // Numbers the request for its character (an older unfinished request of the same character is superseded;
    // other characters' requests are not), then searches it on a worker thread, or at once with the smaller cap
    // and applies its result before returning. The request must name a character.
    void StartCharacterOnPath(PathfindingRequest request, bool runOnThread);
    // Moves the results of the searches that have finished and are still the newest of their characters into the
    // path tables, and turns the characters. Called once a frame before the tables are walked.
    void ApplyFinishedSearches();
    // The frame update stops the character (the player, steered by a held button): its running searches are
    // dropped, and so are their results, until its next request.
    void CancelPath(FieldCharacter* character);
    bool IsPathCancelled(FieldCharacter* character) const;

    // For a character about to be destroyed: its searches are dropped and its tables forgotten.
    void ForgetCharacter(FieldCharacter* character);

    // What a worker does with one request, on the calling thread: the walk's start and destination, the search and
    // the smoothing. Empty when there is nothing to walk or the search was superseded or stopped.
    static Path SearchPath(const PathfindingRequest& request, int maxExpansions,
                           const std::atomic<int32_t>* newestRequestId = nullptr,
                           const std::atomic<bool>* stopping = nullptr);

    // Whether a worker of this location has not yet ended.
    bool HasRunningSearches();
    // Waits until every worker has ended; their results wait for ApplyFinishedSearches.
    void WaitForSearches();

    // A character within 1 px of its waypoint or past it: takes the next waypoint of its path, or, when none is left,
    // has no waypoint ((-1, -1)) and is Standing. Returns whether it walks on.
    bool TakeNextWaypoint(FieldCharacter* character);

    // The waypoints after the current one, the one being walked to ((-1, -1) for none) and how each character moves.
    // The frame update reads and changes them; main thread only.
    std::map<FieldCharacter*, Path> characterPaths;
    std::map<FieldCharacter*, Vector2> characterWaypoints;
    std::map<FieldCharacter*, FieldCharacterState> characterMovementStates;

private:
    struct Worker;
    struct FinishedSearch
    {
        Path path;
        Vector2 start;
        FieldCharacterState movementState;
        int32_t requestId;
    };

    static int RunWorker(void* data);
    // Runs one search and keeps its result when it is still the newest of its character.
    void PathfindingWorker(const PathfindingRequest& request, int maxExpansions,
                           const std::atomic<int32_t>* newestRequestId);
    void Apply(FieldCharacter* character, FinishedSearch& search);
    // Waits for the workers that have ended, releasing their threads.
    void ReapWorkers(bool all);
    // The character's newest request number; made on first use and kept while the location lives, so that workers
    // can watch it without a lock.
    std::atomic<int32_t>& NewestRequestId(FieldCharacter* character);

    // Guards finishedSearches, which the workers fill.
    std::mutex pathfindingLock;
    std::map<FieldCharacter*, FinishedSearch> finishedSearches;
    // Made and looked up on the main thread; workers hold a pointer to their own character's number.
    std::map<FieldCharacter*, std::unique_ptr<std::atomic<int32_t>>> newestRequestIds;
    std::map<FieldCharacter*, bool> cancelledCharacters;
    // Set by the destructor: every running search stops at its next point.
    std::atomic<bool> stopping{false};
    // Every worker started and not yet waited for; main thread only.
    std::vector<std::unique_ptr<Worker>> workers;
};
