// The game's entry: the product name and the window title that start-up sets (the version is gVersion of
// FileFunctions).
#pragma once

#include <string>

// "Quillmere"; the first part of the window title.
extern std::string gProductName;
// gProductName + " v" + the version: the window's title and the key of the single-instance check.
extern std::string gWindowTitle;
