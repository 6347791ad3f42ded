// A release across two versions and the real updater program run against it, for the test and the stress program
// that interrupt an apply: the install before and after, the served files and list, and starting, killing and
// checking the program.
#pragma once

#include "HttpTestServer.h"

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace interruptedupdate
{

// Files by their path under the root ("programs/...", "machine/..."): contents and permission bits.
using Tree = std::map<std::string, std::pair<std::string, unsigned>>;

struct ReleaseShape
{
    // Updated files (the first by both versions), added files (into a new folder, and the last replacing a file
    // that is there) and removed files, split between the versions 1.1.0 and 1.2.0.
    int updates = 0;
    int additions = 0;
    int removals = 0;
    size_t minimumSize = 0;
    size_t maximumSize = 0;
    unsigned seed = 1;
};

struct Release
{
    Tree before;
    Tree after;
    // The versions list, newest first, served with its signature.
    std::string list;
};

// Makes the release's files and deltas and serves them, the list and its signature on the server.
Release MakeRelease(const ReleaseShape& shape, testsupport::HttpTestServer& server);

// Makes programs/, machine/, user/ and tmp/ under the root, the tree's files, the updater program under test
// (programs/QuillmereUpdater) and the delta tool.
void LayOut(const std::filesystem::path& root, const Tree& tree);

// Every file and folder under the root as the update tests snapshot them; equal for two roots laid out alike.
std::map<std::string, std::string> SnapshotOf(const std::filesystem::path& root);

enum class Ending
{
    Old,
    New,
    // Neither: the description says what differs.
    Mixed,
};
// Compares the root with the release before and after.
Ending Classify(const std::filesystem::path& root, const Release& release, std::string* difference = nullptr);

// What the program is given as its argument: nothing (it checks the server itself), the list written to
// tmp/qmr-versions.xml as the launcher hands it over, or that path with no file (nothing to update: the program only
// starts up, finishing any interrupted apply, and ends).
enum class Argument
{
    None,
    List,
    MissingList,
};
// Starts root/programs/QuillmereUpdater with the folders under the root and the server's list. killAtStep > 0: the
// program kills itself (SIGKILL) right after that numbered change of its apply.
pid_t StartUpdater(const std::filesystem::path& root, const testsupport::HttpTestServer& server, const Release& release,
                   Argument argument, int killAtStep = 0);
// Waits for the program; true when it was killed, false when it exited.
bool WaitForUpdater(pid_t pid);

// gListPath and its signature's path on the server.
extern const char* const gListPath;

}
