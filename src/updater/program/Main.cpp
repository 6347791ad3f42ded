// Entry point of QuillmereUpdater.
#include "updater/UpdaterProgram.h"

int main(int argc, char** argv) { return RunUpdater(argc, argv); }
