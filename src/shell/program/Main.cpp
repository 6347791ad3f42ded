// Entry point of the game program Quillmere.
#include "shell/ProgramEntry.h"

int main(int argc, char* argv[])
{
    return RunGame(argc, argv, nullptr);
}
