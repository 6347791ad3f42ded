// The default initialisation shared by every screen.
#include "shell/Screen.h"

void Screen::Init()
{
    isFinished = false;
    nextScreenId.clear();
}
