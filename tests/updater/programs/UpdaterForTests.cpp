// QuillmereUpdater with the end-to-end test's settings; QUILLMERE_TEST_KILL_AT_APPLY_STEP=N makes it kill itself
// (SIGKILL, as a crash or a power cut would end it) right after the N-th change of its apply.
#include "TestPrograms.h"
#include "updater/ApplyJournal.h"
#include "updater/UpdaterProgram.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace
{

int gKillAtStep = 0;
std::atomic<int> gStepsPassed{0};

void CountStep()
{
    if (++gStepsPassed == gKillAtStep)
    {
        std::raise(SIGKILL);
    }
}

}

int main(int argc, char** argv)
{
    testprograms::AnsweringMessageBoxes boxes;
    testprograms::UseTestSettings(boxes);
    if (const char* step = std::getenv("QUILLMERE_TEST_KILL_AT_APPLY_STEP"))
    {
        gKillAtStep = std::atoi(step);
        SetApplyStepHook(CountStep);
    }
    return QuillmereUpdater::Run(argc, argv);
}
