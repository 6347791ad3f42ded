// The values the game's start-up sets.
#include "shell/ProgramEntry.h"

std::string gProductName = "Quillmere";
std::string gWindowTitle;
