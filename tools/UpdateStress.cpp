// Stress program for interrupted updates: the real updater program applies a release of 20 files of 1 to 5 MB
// (12 updates, 4 additions, 4 removals, over two versions) and is killed (SIGKILL) at a random moment of its apply;
// the next start must leave the install exactly old or exactly new with nothing extra, and a following update must
// succeed. Prints how the runs ended. Usage: update-stress [runs, 136] [seed, 1]
#include "InterruptedUpdate.h"
#include "TestSupport.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <thread>

using interruptedupdate::Argument;
using interruptedupdate::Ending;

namespace
{

using Clock = std::chrono::steady_clock;

void Empty(const std::filesystem::path& root)
{
    for (const auto& entry : std::filesystem::directory_iterator(root))
    {
        std::filesystem::remove_all(entry.path());
    }
}

// Starts the apply of the release and waits until its journal is on disk; the time it was seen, or nullopt when the
// program ended first.
std::optional<Clock::time_point> StartApply(const std::filesystem::path& root, const testsupport::HttpTestServer& server,
                                            const interruptedupdate::Release& release, pid_t& pid)
{
    pid = interruptedupdate::StartUpdater(root, server, release, Argument::List);
    const std::filesystem::path journal = root / "machine/update-journal.xml";
    while (!std::filesystem::exists(journal))
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return Clock::now();
}

}

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 136;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    testsupport::TemporaryFolder root;
    testsupport::HttpTestServer server;
    std::printf("Making the release...\n");
    const interruptedupdate::Release release =
        interruptedupdate::MakeRelease({12, 4, 4, 1000000, 5000000, seed}, server);

    // One whole apply, to learn how long its journal stands: the kills fall in that time.
    interruptedupdate::LayOut(root.Path(), release.before);
    pid_t pid = -1;
    const auto started = StartApply(root.Path(), server, release, pid);
    if (!started)
    {
        std::fprintf(stderr, "The updater ended before it began to apply.\n");
        return 1;
    }
    while (std::filesystem::exists(root.Path() / "machine/update-journal.xml"))
    {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto applyTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - *started);
    if (interruptedupdate::WaitForUpdater(pid) ||
        interruptedupdate::Classify(root.Path(), release) != Ending::New)
    {
        std::fprintf(stderr, "The uninterrupted update did not end in the new version.\n");
        return 1;
    }
    std::printf("An uninterrupted apply takes %.0f ms.\n", static_cast<double>(applyTime.count()) / 1000.0);

    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(0, applyTime.count());
    int endedOld = 0;
    int endedNew = 0;
    int mixed = 0;
    // Runs whose kill came after the apply had ended.
    int notInterrupted = 0;
    int followingFailed = 0;
    for (int run = 0; run < runs; run++)
    {
        Empty(root.Path());
        interruptedupdate::LayOut(root.Path(), release.before);
        const auto applying = StartApply(root.Path(), server, release, pid);
        if (!applying)
        {
            notInterrupted++;
            continue;
        }
        std::this_thread::sleep_until(*applying + std::chrono::microseconds(moment(random)));
        kill(pid, SIGKILL);
        if (!interruptedupdate::WaitForUpdater(pid))
        {
            notInterrupted++;
        }

        interruptedupdate::WaitForUpdater(
            interruptedupdate::StartUpdater(root.Path(), server, release, Argument::MissingList));
        std::string difference;
        switch (interruptedupdate::Classify(root.Path(), release, &difference))
        {
        case Ending::Old:
            endedOld++;
            break;
        case Ending::New:
            endedNew++;
            break;
        case Ending::Mixed:
            mixed++;
            std::printf("Run %d left a mixed install:\n%s", run + 1, difference.c_str());
            break;
        }

        interruptedupdate::WaitForUpdater(interruptedupdate::StartUpdater(root.Path(), server, release, Argument::List));
        if (interruptedupdate::Classify(root.Path(), release) != Ending::New)
        {
            followingFailed++;
        }
    }
    std::printf("%d runs: %d ended old, %d ended new, %d mixed, %d finished before the kill; %d following updates "
                "failed.\n",
                runs, endedOld, endedNew, mixed, notInterrupted, followingFailed);
    return mixed == 0 && followingFailed == 0 ? 0 : 1;
}
