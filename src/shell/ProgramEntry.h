// The game's entry: the fixed start-up order that decides whether the process refuses to start, installs a case
// file, hands over to a running game, or initialises the game and runs it until the player quits.
#pragma once

#include <functional>
#include <string>

// "Quillmere"; the first part of the window title.
extern std::string gProductName;
// gProductName + " v" + the version: the window's title and the key of the single-instance check.
extern std::string gWindowTitle;

// Game initialisation: true when the game is ready for the main loop.
using GameInitializer = std::function<bool()>;

// The whole life of the game process on the main thread; returns the exit code. The first argument is the program's
// own path (the program folder is taken from the running program instead); a second one names a case file to
// install, and any after it are ignored. Without an initialiser the game cannot start: after the checks that come
// before initialisation the process says so on the standard error stream and exits with 1.
int RunGame(int argumentCount, char* arguments[], const GameInitializer& initializeGame);
