// Entry point of QuillmereUpdater.
#include "updater/UpdaterProgram.h"

int main(int argc, char** argv) { return QuillmereUpdater::Run(argc, argv); }
