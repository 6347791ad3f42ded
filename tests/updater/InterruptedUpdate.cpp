// The interrupted-update release, its layout and the updater program started against it.
#include "InterruptedUpdate.h"

#include "TestSupport.h"
#include "UpdateTestSupport.h"
#include "VersionsListTestSupport.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

// Builds a made-up release from a seed, puts its deltas, files and signed list on a test server,
// and runs the real updater against a folder holding the state before it. MakeRelease returns the
// trees before and after; LayOut turns either into files on disk. StartUpdater launches the
// program there, optionally set to kill itself at a numbered step, and WaitForUpdater tells a kill
// from an exit. Classify then lays out both trees afresh and compares whole snapshots. The server
// has to stay up from MakeRelease until the updater has ended, since the list holds its addresses.
extern char** environ;

namespace interruptedupdate
{

const char* const gListPath = "/updates/quillmere/qmr-versions.xml";

namespace
{

std::string VersionXml(int minor)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Version><Major>1</Major><Minor>" + std::to_string(minor) +
           "</Minor><Revision>0</Revision></Version>";
}

// One file of the list: its location and its name there.
std::pair<std::string, std::string> LocationAndName(const std::string& path)
{
    // The prefix is cut off by its length: "programs/data/file0.bin" gives ExecutionPath and
    // "data/file0.bin". A path without this prefix is taken to start with "machine/", whose 8
    // characters are cut below.
    if (path.rfind("programs/", 0) == 0)
    {
        return {"ExecutionPath", path.substr(9)};
    }
    return {"CommonAppDataPath", path.substr(8)};
}

// The bytes with a run of other bytes put in at the fraction of their length: what a new build of a file changes.
std::string Changed(const std::string& bytes, double at, unsigned seed)
{
    // The fraction must lie between 0 and 1, or substr would throw. For 1000 bytes at 0.3, 1000 /
    // 50 + 16 = 36 bytes go in at position 300, giving 1036. The added 16 makes even an empty file
    // change.
    const size_t position = static_cast<size_t>(static_cast<double>(bytes.size()) * at);
    return bytes.substr(0, position) + updatetest::Noise(bytes.size() / 50 + 16, seed) + bytes.substr(position);
}

// Collects one release while serving it. Serve appends each file's entry to the text of its
// version, and Build wraps those texts into the list at the end, so a builder is good for one
// Build.
class ReleaseBuilder
{
public:
    ReleaseBuilder(const ReleaseShape& shape, testsupport::HttpTestServer& server)
        : shape(shape), server(server), state(shape.seed)
    {
    }

    // Steps a linear congruential generator, so a seed gives the same sizes in each run as long as
    // the calls keep their order. The maximum must not be below the minimum; when they are equal
    // the span is 1 and the minimum comes back.
    size_t NextSize()
    {
        state = state * 1103515245u + 12345u;
        const size_t span = shape.maximumSize - shape.minimumSize + 1;
        // The low bits of such a generator repeat quickly, so they are shifted out. With seed 1
        // the first state is 1103527590, shifted 4310654; for sizes 100 to 199 the span is 100 and
        // the result 100 + 54 = 154.
        return shape.minimumSize + (state >> 8) % span;
    }

    void Serve(int minor, const std::string& path, const std::string& action, const std::string& bytes)
    {
        const auto [location, name] = LocationAndName(path);
        std::string served;
        if (action != "Remove")
        {
            // The length of the version's entries so far ends the address, so two entries of one
            // version get different ones; the first ends in ".0". It has to be read before the
            // entry is appended below.
            served = "/files/1." + std::to_string(minor) + ".0/" + name + "." + std::to_string(files[minor].size());
            server.Serve(served, testsupport::HttpTestServer::Response::Ok(bytes));
        }
        // A removal comes here with no bytes, so its entry has size 0, no address and no
        // signature. For an update the bytes are the delta, so size and signature are those of the
        // delta and not of the rebuilt file.
        files[minor] += updatetest::FileEntry(name, location, action, bytes.size(),
                                              served.empty() ? std::string() : server.Url(served),
                                              bytes.empty() ? std::string() : testsupport::SignWithDevelopmentKey(bytes));
    }

    // Fills the trees and the served files side by side: updates, additions, removals, then what
    // stays the same. The list comes last because it needs the finished entries of both versions.
    Release Build()
    {
        Release release;
        release.before["programs/Quillmere"] = {"#!/bin/sh\nexit 0\n", 0755};
        release.before["machine/version.xml"] = {VersionXml(0), 0644};
        for (int i = 0; i < shape.updates; i++)
        {
            const std::string path = "programs/data/file" + std::to_string(i) + ".bin";
            // Two different modes, so that an update losing the mode of its file shows up in the
            // comparison.
            const unsigned mode = i % 3 == 0 ? 0755 : 0640;
            const std::string old = updatetest::Noise(NextSize(), shape.seed * 1000 + static_cast<unsigned>(i));
            const std::string middle = Changed(old, 0.3, shape.seed + static_cast<unsigned>(i));
            const std::string newest = Changed(middle, 0.7, shape.seed * 7 + static_cast<unsigned>(i));
            release.before[path] = {old, mode};
            release.after[path] = {newest, mode};
            // File 0 takes two deltas that work only in order: 1.1.0 turns old into middle, 1.2.0
            // turns middle into newest. The other files go from old to newest in one step, file 1
            // in 1.1.0, file 2 in 1.2.0 and so on.
            if (i == 0)
            {
                Serve(1, path, "Update", updatetest::MakeDelta(old, middle));
                Serve(2, path, "Update", updatetest::MakeDelta(middle, newest));
            }
            else
            {
                Serve(i % 2 == 1 ? 1 : 2, path, "Update", updatetest::MakeDelta(old, newest));
            }
        }
        for (int j = 0; j < shape.additions; j++)
        {
            const std::string bytes = updatetest::Noise(NextSize(), shape.seed * 2000 + static_cast<unsigned>(j));
            std::string path = j % 2 == 0 ? "programs/data/added/file" + std::to_string(j) + ".bin"
                                          : "programs/data/added/more/file" + std::to_string(j) + ".bin";
            unsigned mode = 0644;
            // The last addition lands on a file that is already installed, unless it is the sole
            // one. Its mode is the same before and after because an add that replaces a file keeps
            // that file's mode.
            if (j == shape.additions - 1 && j > 0)
            {
                path = "machine/Cases/Replaced.qmrcase";
                mode = 0640;
                release.before[path] = {"the case as it was", mode};
            }
            release.after[path] = {bytes, mode};
            Serve(j % 2 == 0 ? 1 : 2, path, "Add", bytes);
        }
        for (int k = 0; k < shape.removals; k++)
        {
            const std::string path = "machine/Cases/Retired" + std::to_string(k) + ".qmrcase";
            release.before[path] = {updatetest::Noise(NextSize() / 4 + 1, shape.seed * 3000 + static_cast<unsigned>(k)),
                                    0644};
            Serve(k % 2 == 0 ? 1 : 2, path, "Remove", std::string());
        }
        // Carries over what no version touches, such as programs/Quillmere. Updated and replaced
        // files are already in the tree after and keep their new contents; the retired ones are
        // left out by their name.
        for (const auto& [path, file] : release.before)
        {
            const bool removed = path.rfind("machine/Cases/Retired", 0) == 0;
            if (!removed && release.after.count(path) == 0)
            {
                release.after[path] = file;
            }
        }
        // Replaces the 1.0.0 version file that the loop above has just copied.
        release.after["machine/version.xml"] = {VersionXml(2), 0644};
        release.list = versionslisttest::List(
            {versionslisttest::Entry(1, 2, 0, files[2]), versionslisttest::Entry(1, 1, 0, files[1])});
        // The signature is made over exactly the bytes served as the list, so the list must not
        // change after this point.
        server.Serve(gListPath, testsupport::HttpTestServer::Response::Ok(release.list));
        server.Serve(std::string(gListPath) + ".signature",
                     testsupport::HttpTestServer::Response::Ok(testsupport::SignWithDevelopmentKey(release.list)));
        return release;
    }

private:
    ReleaseShape shape;
    testsupport::HttpTestServer& server;
    unsigned state;
    std::map<int, std::string> files;
};

// Writes a line for each path that tells the two states apart. With file1 updated and file2 not,
// it says "new" for the first and "old" for the second, which shows how far an apply got.
std::string Describe(const std::map<std::string, std::string>& actual, const std::map<std::string, std::string>& old,
                     const std::map<std::string, std::string>& newest)
{
    std::string text;
    for (const auto& [path, entry] : actual)
    {
        const auto inOld = old.find(path);
        const auto inNew = newest.find(path);
        const bool asOld = inOld != old.end() && inOld->second == entry;
        const bool asNew = inNew != newest.end() && inNew->second == entry;
        // An entry equal in both trees says nothing about progress and is skipped.
        if (!asOld || !asNew)
        {
            text += path + (asOld ? " old" : asNew ? " new" : " neither") + "\n";
        }
    }
    // A path absent from the root is listed once for each tree that has it, so a retired file
    // already gone reads "missing (old)".
    for (const auto* tree : {&old, &newest})
    {
        for (const auto& [path, entry] : *tree)
        {
            if (actual.count(path) == 0)
            {
                text += path + " missing (" + (tree == &old ? "old" : "new") + ")\n";
            }
        }
    }
    return text;
}

}

Release MakeRelease(const ReleaseShape& shape, testsupport::HttpTestServer& server)
{
    return ReleaseBuilder(shape, server).Build();
}

// Classify uses this for its reference roots too, so whatever is installed here besides the tree
// is on both sides of the comparison.
void LayOut(const std::filesystem::path& root, const Tree& tree)
{
    for (const char* folder : {"programs", "machine", "user", "tmp"})
    {
        std::filesystem::create_directories(root / folder);
    }
    for (const auto& [path, file] : tree)
    {
        updatetest::WriteFile(root / path, file.first, file.second);
    }
    std::filesystem::copy_file(QUILLMERE_TEST_UPDATER, root / "programs/QuillmereUpdater",
                               std::filesystem::copy_options::overwrite_existing);
    updatetest::InstallDeltaTool(root / "programs", updatetest::DeltaTool::Real);
}

std::map<std::string, std::string> SnapshotOf(const std::filesystem::path& root) { return updatetest::Snapshot(root); }

// The snapshots must match whole: one entry more, less or different makes the ending Mixed. The
// difference is written only then and is otherwise left as the caller passed it.
Ending Classify(const std::filesystem::path& root, const Release& release, std::string* difference)
{
    testsupport::TemporaryFolder oldRoot;
    testsupport::TemporaryFolder newRoot;
    LayOut(oldRoot.Path(), release.before);
    LayOut(newRoot.Path(), release.after);
    const auto actual = SnapshotOf(root);
    const auto old = SnapshotOf(oldRoot.Path());
    const auto newest = SnapshotOf(newRoot.Path());
    if (actual == old)
    {
        return Ending::Old;
    }
    if (actual == newest)
    {
        return Ending::New;
    }
    if (difference != nullptr)
    {
        *difference = Describe(actual, old, newest);
    }
    return Ending::Mixed;
}

pid_t StartUpdater(const std::filesystem::path& root, const testsupport::HttpTestServer& server, const Release& release,
                   Argument argument, int killAtStep)
{
    const std::string base = root.string();
    const std::string listPath = base + "/tmp/qmr-versions.xml";
    if (argument == Argument::List)
    {
        testsupport::WriteWholeFile(listPath, release.list);
    }
    const std::map<std::string, std::string> settings = {
        {"QUILLMERE_MACHINE_DIR", base + "/machine/"},
        {"XDG_DATA_HOME", base + "/user"},
        {"TMPDIR", base + "/tmp/"},
        {"QUILLMERE_TEST_VERSIONS_LIST_URL", server.Url(gListPath)},
        {"QUILLMERE_TEST_KILL_AT_APPLY_STEP", std::to_string(killAtStep)},
    };
    std::vector<std::string> environment;
    // Inherited variables that are set below are dropped first, so the program doesn't find a name
    // twice. The two named here are dropped without a replacement.
    for (char** variable = environ; *variable != nullptr; variable++)
    {
        const std::string text = *variable;
        const std::string name = text.substr(0, text.find('='));
        if (settings.count(name) == 0 && name != "PKEXEC_UID" && name != "QUILLMERE_TEST_ELEVATION_HELPER")
        {
            environment.push_back(text);
        }
    }
    for (const auto& [name, value] : settings)
    {
        environment.push_back(name + "=" + value);
    }
    // The pointers refer into the strings of environment, so they are taken after its last
    // push_back, which could move the strings, and the vector must live until the spawn.
    std::vector<char*> envp;
    for (auto& variable : environment)
    {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::string program = base + "/programs/QuillmereUpdater";
    std::string listArgument = listPath;
    std::vector<char*> argv = {program.data()};
    if (argument != Argument::None)
    {
        argv.push_back(listArgument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno. A caller must check for -1
    // before waiting, because waitpid takes -1 to mean any child.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
    {
        return -1;
    }
    return pid;
}

// A signal that interrupts the wait restarts it. Death by any signal counts as killed, and an exit
// gives false whatever its code.
bool WaitForUpdater(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFSIGNALED(status);
}

}
