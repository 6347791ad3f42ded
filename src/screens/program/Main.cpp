// Entry point of the game program Quillmere.
#include "screens/GameInitialization.h"
#include "shell/ProgramEntry.h"

int main(int argc, char* argv[])
{
    return RunGame(argc, argv, InitializeGame);
}
