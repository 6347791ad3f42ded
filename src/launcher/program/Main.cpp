// Entry point of QuillmereLauncher.
#include "launcher/Launcher.h"

int main() { return RunLauncher(); }
