// QuillmereUpdater with the end-to-end test's settings.
#include "TestPrograms.h"
#include "updater/UpdaterProgram.h"

int main(int argc, char** argv)
{
    testprograms::AnsweringMessageBoxes boxes;
    testprograms::UseTestSettings(boxes);
    return QuillmereUpdater::Run(argc, argv);
}
