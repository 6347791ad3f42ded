// QuillmereLauncher with the end-to-end test's settings.
#include "TestPrograms.h"
#include "launcher/Launcher.h"

int main()
{
    testprograms::AnsweringMessageBoxes boxes;
    testprograms::UseTestSettings(boxes);
    return RunLauncher();
}
