// Numbering, threading and applying of a location's path requests.
#include "field/Pathfinder.h"

#include "field/FieldCharacter.h"

#include <utility>

// One threaded search and all that its thread reads. It is held by unique_ptr, so the address
// given to the thread stays the same when the workers list changes; it must not be freed until the
// thread is joined.
struct Pathfinder::Worker
{
    Pathfinder* owner;
    PathfindingRequest request;
    const std::atomic<int32_t>* newestRequestId;
    SDL_Thread* thread = nullptr;
    std::atomic<bool> finished{false};
};

Pathfinder::Pathfinder() = default;

Pathfinder::~Pathfinder()
{
    // Set before the join, so that running searches give up early instead of holding up the
    // destructor until they end.
    stopping.store(true);
    ReapWorkers(true);
}

// Creates the character's number at 0 on first use. Workers keep the address of the atomic, so it
// sits behind its own pointer and ForgetCharacter leaves the entry in place.
std::atomic<int32_t>& Pathfinder::NewestRequestId(FieldCharacter* character)
{
    std::unique_ptr<std::atomic<int32_t>>& number = newestRequestIds[character];
    if (number == nullptr)
    {
        number = std::make_unique<std::atomic<int32_t>>(0);
    }
    return *number;
}

void Pathfinder::StartCharacterOnPath(PathfindingRequest request, bool runOnThread)
{
    ReapWorkers(false);
    FieldCharacter* character = request.character;
    if (character == nullptr)
    {
        return;
    }
    cancelledCharacters.erase(character);
    std::atomic<int32_t>& newest = NewestRequestId(character);
    {
        // Numbering and dropping the old result are one step under the lock PathfindingWorker
        // stores under. An older search that ends now has either stored already, and is erased
        // here, or sees the new number and drops its path.
        std::lock_guard guard(pathfindingLock);
        // Wraps instead of overflowing; only equality with the newest number matters.
        request.requestId = static_cast<int32_t>(static_cast<uint32_t>(newest.load()) + 1u);
        newest.store(request.requestId);
        finishedSearches.erase(character);
    }
    if (runOnThread)
    {
        auto worker = std::make_unique<Worker>();
        worker->owner = this;
        worker->request = std::move(request);
        worker->newestRequestId = &newest;
        worker->thread = SDL_CreateThread(RunWorker, gPathfindingThreadName, worker.get());
        if (worker->thread != nullptr)
        {
            workers.push_back(std::move(worker));
            return;
        }
        // Without a thread the click is still answered, at the cost of this frame.
        PathfindingWorker(worker->request, PathSearch::gMaxThreadedExpansions, &newest);
    }
    else
    {
        PathfindingWorker(request, PathSearch::gMaxSynchronousExpansions, &newest);
    }
    // Reached only when the search ran on this thread, so its path is in place on return. A
    // threaded result waits for a later ApplyFinishedSearches.
    ApplyFinishedSearches();
}

int Pathfinder::RunWorker(void* data)
{
    auto* worker = static_cast<Worker*>(data);
    worker->owner->PathfindingWorker(worker->request, PathSearch::gMaxThreadedExpansions, worker->newestRequestId);
    worker->finished.store(true, std::memory_order_release);
    return 0;
}

Path Pathfinder::SearchPath(const PathfindingRequest& request, int maxExpansions,
                            const std::atomic<int32_t>* newestRequestId, const std::atomic<bool>* stopping)
{
    PathSearch search(request, maxExpansions, newestRequestId, stopping);
    // A character standing inside an obstacle or outside the bounds first steps to the nearest free point inside
    // them; a destination outside the bounds becomes the nearest point inside.
    const Vector2 from = search.FindWalkableStart(request.start);
    const Vector2 destination =
        search.FindNearestFreePoint(PathSearch::ClampToBounds(request.destination, request.bounds));
    Path path = search.FindPath(from, destination);
    // The step to the free point must lead the path, even when FindPath found nothing further.
    // With start (0, 0), from (12, 0) and path [(32, 0)], the result is [(12, 0), (32, 0)]; a path
    // already beginning at from gets no duplicate.
    if (!(from == request.start) && (path.empty() || !(path.front() == from)))
    {
        path.push_front(from);
    }
    // WasStopped needs its own test, since the step just added can make a superseded search's path
    // non-empty.
    if (path.empty() || search.WasStopped())
    {
        return {};
    }
    return search.SmoothPath(request.start, std::move(path));
}

void Pathfinder::PathfindingWorker(const PathfindingRequest& request, int maxExpansions,
                                   const std::atomic<int32_t>* newestRequestId)
{
    Path path = SearchPath(request, maxExpansions, newestRequestId, &stopping);
    // Nothing is stored for an empty path, so the character keeps the path and waypoint it had,
    // and Apply can rely on a first waypoint.
    if (path.empty())
    {
        return;
    }
    std::lock_guard guard(pathfindingLock);
    if (newestRequestId->load() != request.requestId)
    {
        return;
    }
    finishedSearches[request.character] =
        FinishedSearch{std::move(path), request.start, request.movementState, request.requestId};
}

void Pathfinder::ApplyFinishedSearches()
{
    std::map<FieldCharacter*, FinishedSearch> finished;
    {
        std::lock_guard guard(pathfindingLock);
        // Swapping keeps the lock short: workers can store new results while these are applied.
        finished.swap(finishedSearches);
    }
    for (auto& [character, search] : finished)
    {
        // A request or a cancel made since the search ended makes its result old.
        if (NewestRequestId(character).load() == search.requestId)
        {
            Apply(character, search);
        }
    }
    ReapWorkers(false);
}

void Pathfinder::Apply(FieldCharacter* character, FinishedSearch& search)
{
    const Vector2 waypoint = search.path.front();
    search.path.pop_front();
    characterPaths[character] = std::move(search.path);
    characterWaypoints[character] = waypoint;
    // A negative x means no waypoint, the same mark TakeNextWaypoint sets at the end of a path.
    if (waypoint.x >= 0)
    {
        // A first waypoint at the start changes neither facing nor movement state. A vertical
        // walk, such as (100, 50) to (100, 90), has dx 0: it keeps the facing but still sets the
        // state.
        if ((waypoint - search.start).Length() > 0.001)
        {
            const double dx = waypoint.x - search.start.x;
            if (dx < 0)
            {
                character->direction = CharacterDirection::Left;
            }
            else if (dx > 0)
            {
                character->direction = CharacterDirection::Right;
            }
            characterMovementStates[character] = search.movementState;
        }
    }
    else
    {
        characterMovementStates[character] = FieldCharacterState::Standing;
    }
}

// Raising the number without starting a search makes a running one give up, or its result be
// refused. The path already being walked is untouched; the cancelled mark stays until the next
// request or ForgetCharacter.
void Pathfinder::CancelPath(FieldCharacter* character)
{
    std::atomic<int32_t>& newest = NewestRequestId(character);
    {
        std::lock_guard guard(pathfindingLock);
        newest.store(static_cast<int32_t>(static_cast<uint32_t>(newest.load()) + 1u));
        finishedSearches.erase(character);
    }
    cancelledCharacters[character] = true;
}

void Pathfinder::ForgetCharacter(FieldCharacter* character)
{
    // Comes first, so that no late result can bring back the entries erased below or reach the
    // character's pointer through Apply.
    CancelPath(character);
    cancelledCharacters.erase(character);
    characterPaths.erase(character);
    characterWaypoints.erase(character);
    characterMovementStates.erase(character);
}

bool Pathfinder::IsPathCancelled(FieldCharacter* character) const
{
    return cancelledCharacters.count(character) != 0;
}

// Returns true while a waypoint was left: a path of two gives true, true, then false with the
// character standing.
bool Pathfinder::TakeNextWaypoint(FieldCharacter* character)
{
    Path& path = characterPaths[character];
    if (!path.empty())
    {
        characterWaypoints[character] = path.front();
        path.pop_front();
        return true;
    }
    characterWaypoints[character] = Vector2(-1, -1);
    characterMovementStates[character] = FieldCharacterState::Standing;
    return false;
}

bool Pathfinder::HasRunningSearches()
{
    for (const auto& worker : workers)
    {
        if (!worker->finished.load(std::memory_order_acquire))
        {
            return true;
        }
    }
    return false;
}

// Does not set stopping, so current searches run to their end; their results still need
// ApplyFinishedSearches.
void Pathfinder::WaitForSearches()
{
    ReapWorkers(true);
}

void Pathfinder::ReapWorkers(bool all)
{
    for (auto it = workers.begin(); it != workers.end();)
    {
        if (all || (*it)->finished.load(std::memory_order_acquire))
        {
            // The join must precede the erase, which frees the Worker the thread uses. Unless all
            // is set, only finished threads get here, so the wait is short.
            SDL_WaitThread((*it)->thread, nullptr);
            it = workers.erase(it);
        }
        else
        {
            ++it;
        }
    }
}
