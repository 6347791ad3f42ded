// The launcher's one flow: read the installed version, check for an update and ask, then start the elevated
// updater with the verified list, or the game. It has no window: only message boxes.
#pragma once

// Runs the whole flow on the calling thread and returns the exit code, which is 0 on every road. The program's
// folder comes from its own path, so the command line is not needed.
int RunLauncher();
