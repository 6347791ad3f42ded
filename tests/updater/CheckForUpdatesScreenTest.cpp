// The updater screen in-process: its status line, its question and error boxes, and whole updates against the
// loopback server with signed lists and files and real deltas, checked by the hashes of the folder trees.
#include "updater/CheckForUpdatesScreen.h"

#include "FakePlatform.h"
#include "HttpTestServer.h"
#include "TestSupport.h"
#include "UpdateTestSupport.h"
#include "VersionsListTestSupport.h"
#include "foundation/Display.h"
#include "foundation/Font.h"
#include "shell/FileFunctions.h"
#include "updater/Download.h"
#include "updater/UpdateCheck.h"
#include "updater/UpdaterFileFunctions.h"
#include "updater/UpdaterProgram.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <regex>

using QuillmereUpdater::gQuitRequested;
using QuillmereUpdater::gVersionsListPath;
using QuillmereUpdater::gWindowTitle;
using testsupport::HttpTestServer;
using testsupport::ReadWholeFile;
using updatetest::DeltaTool;
using updatetest::FileEntry;
using updatetest::TreeSnapshot;

namespace
{

// Steps the updater screen frame by frame against a loopback server and judges it from outside: by
// the files on disk, the saved version, the message boxes, the requests and the status lines. A
// test first installs a tree, then serves signed files and the list that names them, and then runs
// the screen until it finishes. The screen reads globals such as gVersion, gVersionsListUrl and
// gQuitRequested, which the fixture sets before each test and puts back after it. The last test
// works without the fixture and checks the drawn pixels.
const char* const gListPath = "/updates/quillmere/qmr-versions.xml";
const char* const gSignaturePath = "/updates/quillmere/qmr-versions.xml.signature";

// A file of a tree: its contents and mode.
struct TreeFile
{
    std::string contents;
    unsigned mode = 0644;
};
// Files by their path under the test's root ("programs/...", "machine/...", "user/...", "outside/...").
using Tree = std::map<std::string, TreeFile>;

// The folders of an installation under one root, with the delta tool in the program folder.
void LayOut(const std::filesystem::path& root, const Tree& tree, DeltaTool tool)
{
    // All four folders are made even when the tree has no file for them, so an empty tree is a
    // valid installation too.
    for (const char* folder : {"programs", "machine", "user", "tmp"})
    {
        std::filesystem::create_directories(root / folder);
    }
    // The tool lies inside the tree and so turns up in snapshots; two trees compare equal only
    // when laid out with the same tool.
    updatetest::InstallDeltaTool(root / "programs", tool);
    for (const auto& [path, file] : tree)
    {
        updatetest::WriteFile(root / path, file.contents, file.mode);
    }
}

// The tree without the installed-version file, which is checked on its own.
TreeSnapshot InstalledFiles(const std::filesystem::path& root)
{
    TreeSnapshot snapshot = updatetest::Snapshot(root);
    // Install writes this file but LayOut doesn't, so an expected tree has none. Erasing a missing
    // key does nothing, which lets the same function serve both sides of a comparison.
    snapshot.erase("machine/version.xml");
    return snapshot;
}

// Keeps the files in the order given, since some cases depend on which action comes last.
std::string VersionEntry(int major, int minor, int revision, const std::vector<std::string>& files)
{
    std::string text;
    for (const auto& file : files)
    {
        text += file;
    }
    return versionslisttest::Entry(major, minor, revision, text);
}

// Holds one installation root, one server and the recorded boxes for a test. The boxes, requests,
// statuses and signatures pile up over several runs of a screen, so a test that loops has to clear
// them or remember where its round began.
class CheckForUpdatesScreenThreadedTest : public ::testing::Test
{
protected:
    CheckForUpdatesScreenThreadedTest()
        : folders(root.PathWithSlash() + "user/", root.PathWithSlash() + "machine/",
                  root.PathWithSlash() + "programs/", root.PathWithSlash() + "tmp/")
    {
        savedUrl = gVersionsListUrl;
        gVersionsListUrl = server.Url(gListPath);
        gVersion = Version(1, 0, 0);
        gVersionsListPath.clear();
        gQuitRequested = false;
        // Questions are answered with Yes unless a test says otherwise.
        boxes.answer = true;
        SetUpTransfers();
    }
    ~CheckForUpdatesScreenThreadedTest() override
    {
        // The destructor body runs before the members are destroyed, so the server is still there
        // while the transfers are cleaned up.
        CleanUpTransfers();
        // One test shortens a limit; the defaults must be back for the next.
        gTransferLimits = TransferLimits();
        gVersionsListUrl = savedUrl;
        gVersion = Version(1, 0, 0);
        gVersionsListPath.clear();
        gQuitRequested = false;
    }

    // The order counts: the version can be saved only once its folder exists and the paths point
    // below the root. The saved version is gVersion as it stands at the call, so a later change of
    // gVersion leaves the file as it was.
    void Install(const Tree& tree, DeltaTool tool = DeltaTool::Real)
    {
        LayOut(root.Path(), tree, tool);
        FileFunctions::SetUpUpdaterFilePaths();
        FileFunctions::SaveVersion(gVersion);
    }

    std::string Sign(const std::string& bytes)
    {
        // Signatures are kept by the signed bytes, as many cases serve the same delta. An empty
        // string marks bytes that have not been signed yet.
        auto& signature = signatures[bytes];
        if (signature.empty())
        {
            signature = testsupport::SignWithDevelopmentKey(bytes);
        }
        return signature;
    }

    // List and signature are replaced together, because a new list under the old signature would
    // be turned down.
    void ServeList(const std::string& list)
    {
        server.Serve(gListPath, HttpTestServer::Response::Ok(list));
        server.Serve(gSignaturePath, HttpTestServer::Response::Ok(Sign(list)));
    }

    // Serves the bytes and returns the "File" entry that downloads them, signed.
    std::string Served(const std::string& fileName, const std::string& location, const std::string& action,
                       const std::string& urlPath, const std::string& bytes)
    {
        server.Serve(urlPath, HttpTestServer::Response::Ok(bytes));
        // Size and signature are those of the bytes sent. For an update that is the delta, not the
        // file that is rebuilt from it.
        return FileEntry(fileName, location, action, bytes.size(), server.Url(urlPath), Sign(bytes));
    }

    // Draws and updates the screen as the program's frames do, 16 ms apart, until it finishes.
    void Run(CheckForUpdatesScreen& screen, const std::function<void()>& eachFrame = {})
    {
        screen.Init();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!screen.GetIsFinished())
        {
            screen.Update(16);
            // Checked again after the update, so a screen that has just finished is neither drawn
            // nor asked for its status.
            if (screen.GetIsFinished())
            {
                break;
            }
            screen.Draw();
            statuses.push_back(screen.GetStatusText(nullptr));
            if (eachFrame)
            {
                eachFrame();
            }
            // A failed ASSERT leaves Run alone; the calling test goes on with its own checks after
            // it.
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the screen never finished";
            // Yields to the worker threads; nothing here depends on how long it takes.
            SDL_Delay(1);
        }
    }

    Version InstalledVersion() const { return FileFunctions::GetVersion(); }

    // Collects the boxes that are not questions, in the order shown, and checks on the way that
    // each has the title and icon of an update error.
    std::vector<std::string> ErrorTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : boxes.shown)
        {
            if (!shown.question)
            {
                EXPECT_EQ(shown.title, "Error applying updates");
                EXPECT_EQ(shown.icon, platform::MessageBoxIcon::Error);
                texts.push_back(shown.text);
            }
        }
        return texts;
    }

    size_t QuestionCount() const
    {
        size_t count = 0;
        for (const auto& shown : boxes.shown)
        {
            count += shown.question ? 1 : 0;
        }
        return count;
    }

    // Declared first because the folders are built from its path.
    testsupport::TemporaryFolder root;
    testsupport::FakeFolders folders;
    HttpTestServer server;
    testsupport::FakeMessageBoxes boxes;
    std::string savedUrl;
    std::map<std::string, std::string> signatures;
    std::vector<std::string> statuses;
};

const std::string gBuild0 = updatetest::Noise(6000, 10);
// Replaces 100 bytes by 15, so that the delta has to both drop and add data. Initialisation runs
// from top to bottom within a file, so gBuild0 is ready here and gBuild1 is ready below.
const std::string gBuild1 = gBuild0.substr(0, 3000) + "built for 1.1.0" + gBuild0.substr(3100);
// Inserts 15 bytes and drops none. As it is made from gBuild1, a delta to it fits the result of
// the 1.1.0 update and not the first build.
const std::string gBuild2 = gBuild1.substr(0, 1000) + "built for 1.2.0" + gBuild1.substr(1000);
// Contents that none of the deltas was made from.
const std::string gOtherBuild = updatetest::Noise(6000, 20);

std::string DownloadError(const std::string& name)
{
    return "An error was encountered while downloading updates. The update for " + name +
           " was corrupt.\n\nSorry about that. Try again later.";
}

std::string ApplyError(const std::string& name)
{
    return "An error was encountered while applying updates. Failed updating " + name +
           ".\n\nSorry about that. Try again later.";
}

}

// Runs a table of whole updates. A case that succeeds is compared with a tree laid out from
// scratch, a case that fails with the snapshot taken before it, so partial work shows up in
// either.
TEST_F(CheckForUpdatesScreenThreadedTest, WholeUpdatesEndInTheNewestVersionOrInTheTreeAsItWas)
{
    const std::string delta1 = updatetest::MakeDelta(gBuild0, gBuild1);
    const std::string delta2 = updatetest::MakeDelta(gBuild1, gBuild2);
    // The modes differ on purpose: 0750 and 0640 show whether a replaced file keeps its own mode
    // or gets a default one. The secret lies beside the four folders but under the root, so the
    // snapshots would show a change to it.
    const Tree installed = {
        {"programs/Quillmere", {gBuild0, 0755}},
        {"programs/QuillmereHelper", {"helper 1.0.0", 0750}},
        {"machine/Cases/Official.qmrcase", {"official case 1.0.0", 0640}},
        {"machine/Cases/Retired.qmrcase", {"retired case", 0644}},
        {"user/Config.xml", {"<Config/>", 0600}},
        {"outside/secret", {"not the updater's", 0600}},
    };

    // The cases are filled in by position, so new members belong at the end with a default; a case
    // that needs a late member has to spell out those before it.
    struct FlowCase
    {
        std::string name;
        Tree tree;
        // The versions of the list, newest first; the entries are made once the files are served.
        std::function<std::vector<std::string>()> versions;
        // Nullopt: the tree stays byte for byte as it was.
        std::optional<Tree> expected;
        Version expectedVersion;
        std::string errorBox;
        DeltaTool tool = DeltaTool::Real;
        // Closes the window once the server was asked for this path.
        std::string cancelWhenRequested{};
        // Only the list and its signature are downloaded.
        bool nothingDownloaded = false;
    };

    // Both deltas end in the same name: staged under names of their own, they never meet.
    const auto update1 = [&] {
        // Serving happens at the call, while the case runs, and not when the table is built. Each
        // case thus puts back the proper response at a path where another case served something
        // else.
        return Served("Quillmere", "ExecutionPath", "Update", "/files/1.1.0/Quillmere.delta", delta1);
    };
    const auto update2 = [&] {
        return Served("Quillmere", "ExecutionPath", "Update", "/files/1.2.0/Quillmere.delta", delta2);
    };
    const auto replaceCase = [&] {
        // The backslash is meant: the expected tree has the file as Cases/Official.qmrcase, so the
        // updater must take it as a folder separator.
        return Served("Cases\\Official.qmrcase", "CommonAppDataPath", "Add", "/files/1.1.0/Official.qmrcase",
                      "official case 1.1.0");
    };
    const auto addIntoNewFolder = [&] {
        return Served("data/levels/first.dat", "ExecutionPath", "Add", "/files/1.2.0/first.dat", "first level");
    };
    const auto removeRetired = [] { return FileEntry("Cases/Retired.qmrcase", "CommonAppDataPath", "Remove"); };
    const auto twoVersions = [&] {
        const std::string first = update1();
        const std::string second = replaceCase();
        // The newest version stands first, yet its delta fits only the build that 1.1.0 produces.
        // The updater has to apply the list from its end, 1.1.0 and then 1.2.0.
        return std::vector<std::string>{VersionEntry(1, 2, 0, {update2(), addIntoNewFolder(), removeRetired()}),
                                        VersionEntry(1, 1, 0, {first, second})};
    };
    Tree updated = installed;
    updated["programs/Quillmere"] = {gBuild2, 0755};
    // The added file takes over the 0640 of the file it replaces, while the one in the new folder
    // below ends with 0644.
    updated["machine/Cases/Official.qmrcase"] = {"official case 1.1.0", 0640};
    updated.erase("machine/Cases/Retired.qmrcase");
    updated["programs/data/levels/first.dat"] = {"first level", 0644};

    Tree setAsideTaken = installed;
    // Occupies the name that the 1.1.0 update needs for the old program. The case expects the tree
    // unchanged, this file included.
    setAsideTaken["programs/Quillmere.pre1.1.0"] = {"left from an earlier run", 0644};
    Tree wrongSource = installed;
    wrongSource["programs/Quillmere"] = {gOtherBuild, 0755};

    Tree executables = installed;
    executables["programs/QuillmereHelper"] = {"helper 1.1.0", 0750};
    executables["programs/Quillmere"] = {gBuild1, 0755};
    Tree idBits = installed;
    // 04755 is 0755 with the set-user-id bit, and 02750 in the next entry is 0750 with the
    // set-group-id bit.
    idBits["programs/Quillmere"] = {gBuild0, 04755};
    idBits["programs/QuillmereHelper"] = {"helper 1.0.0", 02750};
    // The same result as from plain modes: 04755 has to end as 0755 and 02750 as 0750.
    Tree idBitsDropped = executables;
    Tree newFolder = installed;
    newFolder["programs/data/levels/first.dat"] = {"first level", 0644};

    const std::string absoluteOutside = root.PathWithSlash() + "outside/secret";
    const std::vector<FlowCase> cases = {
        {"two versions updating one file, then committed", installed, twoVersions, updated, {1, 2, 0}, ""},
        {"the last action failing rolls every action back", installed,
         [&] {
             auto versions = twoVersions();
             // The newest version is applied last, so its final entry stands behind all the other
             // actions. Removing a file that doesn't exist can't succeed, and the other five
             // actions must then leave no trace.
             versions[0] = VersionEntry(1, 2, 0, {update2(), addIntoNewFolder(), removeRetired(),
                                                  FileEntry("Missing.dat", "ExecutionPath", "Remove")});
             return versions;
         },
         std::nullopt, {1, 0, 0}, ApplyError("Missing.dat")},
        {"a set-aside name already taken", setAsideTaken, twoVersions, std::nullopt, {1, 0, 0}, ApplyError("Quillmere")},
        {"a delta against the wrong source", wrongSource, twoVersions, std::nullopt, {1, 0, 0}, ApplyError("Quillmere")},
        {"a failing delta tool", installed, twoVersions, std::nullopt, {1, 0, 0}, ApplyError("Quillmere"),
         DeltaTool::Failing},
        {"a missing delta tool", installed, twoVersions, std::nullopt, {1, 0, 0}, ApplyError("Quillmere"),
         DeltaTool::Missing},
        {"a file with a bad signature", installed,
         [&] {
             const std::string first = update1();
             // "tampered case" has 13 bytes, the very size that the entry gives, so the size
             // matches and the signature, made for other contents, is what has to reject the file.
             server.Serve("/files/1.1.0/Official.qmrcase", HttpTestServer::Response::Ok("tampered case"));
             return std::vector<std::string>{VersionEntry(
                 1, 1, 0, {first, FileEntry("Cases/Official.qmrcase", "CommonAppDataPath", "Add", 13,
                                            server.Url("/files/1.1.0/Official.qmrcase"), Sign("official case 1.1.0"))})};
         },
         std::nullopt, {1, 0, 0}, DownloadError("Official.qmrcase")},
        {"a name leaving the folder by ..", installed,
         [&] {
             // From the program folder this path leads to outside/secret, which exists, so the
             // removal could work if the name were accepted. The delta of the first entry is
             // served but must not be requested: names are checked before the downloads start.
             return std::vector<std::string>{
                 VersionEntry(1, 1, 0, {update1(), FileEntry("..\\outside\\secret", "ExecutionPath", "Remove")})};
         },
         std::nullopt, {1, 0, 0}, DownloadError("secret"), DeltaTool::Real, "", true},
        {"an absolute name", installed,
         [&] {
             // The file exists under this absolute path, so joining it to the location's folder
             // carelessly could reach it.
             return std::vector<std::string>{
                 VersionEntry(1, 1, 0, {update1(), FileEntry(absoluteOutside, "UserAppDataPath", "Remove")})};
         },
         std::nullopt, {1, 0, 0}, DownloadError("secret"), DeltaTool::Real, "", true},
        {"an unknown location", installed,
         [&] {
             // Pairs the unknown location with an absolute name: if the location became an empty
             // folder, the joined path would be the real file.
             return std::vector<std::string>{
                 VersionEntry(1, 1, 0, {update1(), FileEntry(absoluteOutside, "OtherPath", "Remove")})};
         },
         std::nullopt, {1, 0, 0}, DownloadError("secret"), DeltaTool::Real, "", true},
        {"a removal that names a folder", installed,
         [&] {
             // Cases is a folder of the installation. The error is the one of the download stage,
             // so the entry is turned down before anything is applied.
             return std::vector<std::string>{
                 VersionEntry(1, 1, 0, {update1(), FileEntry("Cases", "CommonAppDataPath", "Remove")})};
         },
         std::nullopt, {1, 0, 0}, DownloadError("Cases"), DeltaTool::Real, "", true},
        {"set-user-id and set-group-id bits never copied", idBits,
         [&] {
             // Covers both ways a program file is replaced: Quillmere is rebuilt from a delta, the
             // helper is downloaded whole.
             return std::vector<std::string>{VersionEntry(
                 1, 1, 0, {update1(), Served("QuillmereHelper", "ExecutionPath", "Add", "/files/1.1.0/QuillmereHelper",
                                             "helper 1.1.0")})};
         },
         idBitsDropped, {1, 1, 0}, ""},
        {"an addition into a new folder", installed,
         [&] { return std::vector<std::string>{VersionEntry(1, 1, 0, {addIntoNewFolder()})}; }, newFolder, {1, 1, 0},
         ""},
        {"the executable bits kept", installed,
         [&] {
             return std::vector<std::string>{VersionEntry(
                 1, 1, 0, {update1(), Served("QuillmereHelper", "ExecutionPath", "Add", "/files/1.1.0/QuillmereHelper",
                                             "helper 1.1.0")})};
         },
         executables, {1, 1, 0}, ""},
        {"a cancel during a slow download", installed,
         [&] {
             const std::string entry = update1();
             // Must follow update1, which serves the same path at full speed. The slow answer
             // leaves time for the cancel to arrive before the download is complete.
             server.Serve("/files/1.1.0/Quillmere.delta", HttpTestServer::Response::Drip(delta1, 20));
             return std::vector<std::string>{VersionEntry(1, 1, 0, {entry})};
         },
         std::nullopt, {1, 0, 0}, "", DeltaTool::Real, "/files/1.1.0/Quillmere.delta"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh tree at the same path, so the fake folders stay valid from case to case.
        std::filesystem::remove_all(root.Path());
        std::filesystem::create_directories(root.Path());
        boxes.shown.clear();
        Install(c.tree, c.tool);
        const TreeSnapshot before = InstalledFiles(root.Path());
        // The server's log runs through all the cases; the checks below look only at what comes
        // after this count.
        const size_t requestsBefore = server.Requests().size();
        // Calling versions serves the files first, so they are ready before the list that points
        // to them.
        ServeList(versionslisttest::List(c.versions()));

        {
            CheckForUpdatesScreen screen(nullptr);
            Run(screen, [&] {
                if (!c.cancelWhenRequested.empty())
                {
                    const auto requests = server.Requests();
                    // Starts at this case's first request, since earlier cases asked for the same
                    // path.
                    if (std::find(requests.begin() + static_cast<long>(requestsBefore), requests.end(),
                                  c.cancelWhenRequested) != requests.end())
                    {
                        // The flag that stands for a closed window. The path stays in the log, so
                        // it is set again on each later frame.
                        gQuitRequested = true;
                    }
                }
            });
        }

        if (c.expected)
        {
            testsupport::TemporaryFolder expectedRoot;
            // Laid out under a root of its own with the same tool, so contents and modes are
            // compared file by file.
            LayOut(expectedRoot.Path(), *c.expected, c.tool);
            EXPECT_EQ(InstalledFiles(root.Path()), InstalledFiles(expectedRoot.Path()));
        }
        else
        {
            // The snapshot covers the whole root, the temporary folder too, so staged files left
            // behind count as a change.
            EXPECT_EQ(InstalledFiles(root.Path()), before);
        }
        EXPECT_EQ(InstalledVersion(), c.expectedVersion);
        // Asked once in each case, the failing and cancelled ones included: the list is good, and
        // faults in its entries show up after the answer.
        EXPECT_EQ(QuestionCount(), 1u);
        const auto errors = ErrorTexts();
        EXPECT_EQ(errors, c.errorBox.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.errorBox});
        if (!c.cancelWhenRequested.empty())
        {
            EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Canceling updates."), statuses.end());
        }
        statuses.clear();
        if (c.nothingDownloaded)
        {
            const auto requests = server.Requests();
            // An exact list, so even the valid delta of the same version must not have been
            // fetched.
            EXPECT_EQ(std::vector<std::string>(requests.begin() + static_cast<long>(requestsBefore), requests.end()),
                      (std::vector<std::string>{gListPath, gSignaturePath}));
        }
    }
}

// Makes the counter readable at fixed moments: a script in place of the delta tool halts each run
// until the test has noted the status line.
TEST_F(CheckForUpdatesScreenThreadedTest, YesUpdatesSavesTheVersionAndCountsOneOfThreeToThreeOfThree)
{
    const std::string gate = root.PathWithSlash() + "gate/";
    std::filesystem::create_directories(gate);
    Tree tree;
    std::vector<std::string> files;
    for (const char* name : {"Quillmere", "QuillmereLauncher", "QuillmereUpdater"})
    {
        // The name is appended to the contents, so a delta applied to the wrong program would be
        // noticed.
        tree[std::string("programs/") + name] = {gBuild0 + name, 0755};
    }
    Install(tree);
    for (const char* name : {"Quillmere", "QuillmereLauncher", "QuillmereUpdater"})
    {
        files.push_back(Served(name, "ExecutionPath", "Update", std::string("/files/") + name + ".delta",
                               updatetest::MakeDelta(gBuild0 + name, gBuild1 + name)));
    }
    ServeList(versionslisttest::List({VersionEntry(1, 1, 0, files)}));
    // Each run of the tool waits at a gate until the test has read the status line.
    const std::string tool = root.PathWithSlash() + "programs/deltatool/xdelta3";
    std::filesystem::remove(tool);
    // Each run takes the first number n without a started-n file, creates that file, waits for
    // go-n and then becomes the real tool with its own arguments. The numbering works as long as
    // the runs follow one another. Without an answer a run gives up after 6000 waits of 0.01 s,
    // about 60 s, which is below the 120 s that Run allows.
    updatetest::WriteFile(tool,
                          "#!/bin/sh\nn=1\nwhile [ -e '" + gate + "started-'$n ]; do n=$((n+1)); done\n: > '" + gate +
                              "started-'$n\ni=0\nwhile [ ! -e '" + gate +
                              "go-'$n ]; do i=$((i+1)); [ $i -gt 6000 ] && exit 1; sleep 0.01; done\nexec '" +
                              QUILLMERE_XDELTA3_PROGRAM + "' \"$@\"\n",
                          0755);

    std::vector<std::string> atGates;
    CheckForUpdatesScreen screen(nullptr);
    Run(screen, [&] {
        // With no status noted yet this is 1, so the first wait is for started-1; each noted
        // status moves on to the next run.
        const size_t next = atGates.size() + 1;
        if (std::filesystem::exists(gate + "started-" + std::to_string(next)))
        {
            // Read before the go file is written: the tool is still waiting, so the counter can't
            // have moved on to the next file.
            atGates.push_back(screen.GetStatusText(nullptr));
            updatetest::WriteFile(gate + "go-" + std::to_string(next), "");
        }
    });

    ASSERT_EQ(atGates.size(), 3u);
    for (size_t i = 0; i < 3; i++)
    {
        // A search from the end limited to position 0 succeeds only at the start of the text. The
        // dots after it vary and are left out.
        EXPECT_EQ(atGates[i].rfind("Applying updates (" + std::to_string(i + 1) + " of 3)", 0), 0u) << atGates[i];
    }
    const std::regex applying(R"(Applying updates \((\d+) of 3\)\.{1,3})");
    for (const auto& status : statuses)
    {
        std::smatch match;
        // The lines of the checking and downloading phases don't match and are passed over.
        if (std::regex_match(status, match, applying))
        {
            const int index = std::stoi(match[1]);
            EXPECT_GE(index, 1);
            EXPECT_LE(index, 3) << "the counter never passes the count";
        }
    }
    for (const char* name : {"Quillmere", "QuillmereLauncher", "QuillmereUpdater"})
    {
        EXPECT_EQ(ReadWholeFile(root.Path() / "programs" / name), gBuild1 + name);
    }
    EXPECT_EQ(InstalledVersion(), Version(1, 1, 0));
    // The question is the only box; a successful update reports nothing further.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Update available");
    EXPECT_NE(boxes.shown[0].text.find("Current version: 1.0.0\nNewest version: 1.1.0\n"), std::string::npos);
    EXPECT_EQ(screen.GetNextScreenId(), "");
}

TEST_F(CheckForUpdatesScreenThreadedTest, NoMakesOnlyTheTwoListRequests)
{
    Install({{"programs/Quillmere", {gBuild0, 0755}}});
    const TreeSnapshot before = InstalledFiles(root.Path());
    ServeList(versionslisttest::List({VersionEntry(
        1, 1, 0,
        {Served("Quillmere", "ExecutionPath", "Update", "/files/Quillmere.delta", updatetest::MakeDelta(gBuild0, gBuild1))})}));
    boxes.answer = false;
    CheckForUpdatesScreen screen(nullptr);
    Run(screen);
    // The delta is served and listed, so its absence from the log shows that nothing is downloaded
    // before the answer.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{gListPath, gSignaturePath}));
    EXPECT_EQ(QuestionCount(), 1u);
    EXPECT_TRUE(ErrorTexts().empty());
    EXPECT_EQ(InstalledFiles(root.Path()), before);
    EXPECT_EQ(InstalledVersion(), Version(1, 0, 0));
}

TEST_F(CheckForUpdatesScreenThreadedTest, ListGivenByArgumentAsksNothingAndIsRemovedAfterwards)
{
    Install({{"programs/Quillmere", {gBuild0, 0755}}});
    const std::string list = versionslisttest::List({VersionEntry(
        1, 1, 0,
        {Served("Quillmere", "ExecutionPath", "Update", "/files/Quillmere.delta", updatetest::MakeDelta(gBuild0, gBuild1))})});
    // The list itself is not served: it comes from the file, and a request for it would show in
    // the log below.
    server.Serve(gSignaturePath, HttpTestServer::Response::Ok(Sign(list)));
    gVersionsListPath = FileFunctions::SaveVersionsList(list);
    // The name and folder by which the updater knows the hand-over file, and so the condition for
    // its removal at the end.
    ASSERT_EQ(gVersionsListPath, root.PathWithSlash() + "tmp/qmr-versions.xml");

    CheckForUpdatesScreen screen(nullptr);
    Run(screen);
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{gSignaturePath, "/files/Quillmere.delta"}));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(gVersionsListPath));
    EXPECT_EQ(ReadWholeFile(root.Path() / "programs/Quillmere"), gBuild1);
    EXPECT_EQ(InstalledVersion(), Version(1, 1, 0));
}

TEST_F(CheckForUpdatesScreenThreadedTest, TamperedListGivenByArgumentUpdatesNothing)
{
    Install({{"programs/Quillmere", {gBuild0, 0755}}});
    const std::string list = versionslisttest::List({VersionEntry(
        1, 1, 0,
        {Served("Quillmere", "ExecutionPath", "Update", "/files/Quillmere.delta", updatetest::MakeDelta(gBuild0, gBuild1))})});
    // Signs the list as it was, before the change below.
    server.Serve(gSignaturePath, HttpTestServer::Response::Ok(Sign(list)));
    std::string tampered = list;
    // Both texts are 16 characters long, so the list stays well formed and offers 1.9.0 in place
    // of 1.1.0; only the signature can tell.
    tampered.replace(tampered.find("<Minor>1</Minor>"), 16, "<Minor>9</Minor>");
    const TreeSnapshot before = InstalledFiles(root.Path());
    gVersionsListPath = FileFunctions::SaveVersionsList(tampered);

    CheckForUpdatesScreen screen(nullptr);
    Run(screen);
    EXPECT_EQ(server.Requests(), std::vector<std::string>{gSignaturePath});
    // A list that fails its signature ends the run without a question or an error box.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(gVersionsListPath)) << "removed whether or not it could be used";
    EXPECT_EQ(InstalledFiles(root.Path()), before);
    EXPECT_EQ(InstalledVersion(), Version(1, 0, 0));
}

// A version without files is enough here: applying it just raises the saved version, which proves
// that the list was read from the path.
TEST_F(CheckForUpdatesScreenThreadedTest, OnlyTheLaunchersOwnHandOverFileIsEverRemoved)
{
    Install({});
    const std::string list = versionslisttest::List({VersionEntry(1, 1, 0, {})});
    server.Serve(gSignaturePath, HttpTestServer::Response::Ok(Sign(list)));
    const std::string elsewhere = root.PathWithSlash() + "user/qmr-versions.xml";
    const std::string otherName = root.PathWithSlash() + "tmp/other.xml";
    // Has the right name in the right folder, but is a link to the list elsewhere. Neither the
    // link nor its target may be removed.
    const std::string linked = root.PathWithSlash() + "tmp/qmr-versions.xml";
    updatetest::WriteFile(elsewhere, list);
    updatetest::WriteFile(otherName, list);
    for (const std::string& path : {elsewhere, otherName, linked})
    {
        SCOPED_TRACE(path);
        if (path == linked)
        {
            std::filesystem::create_symlink(elsewhere, linked);
        }
        gVersionsListPath = path;
        CheckForUpdatesScreen screen(nullptr);
        Run(screen);
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(ReadWholeFile(elsewhere), list);
        EXPECT_EQ(InstalledVersion(), Version(1, 1, 0)) << "the list itself was good";
        // Back to 1.0.0, so that the next path has to raise the version by itself.
        FileFunctions::SaveVersion(Version(1, 0, 0));
    }
    // The check for existence in the loop follows links and so speaks of the target; this one
    // speaks of the link itself.
    EXPECT_TRUE(std::filesystem::is_symlink(linked));
}

TEST_F(CheckForUpdatesScreenThreadedTest, ClosingTheWindowWhileCheckingCancelsWithoutAsking)
{
    Install({});
    gTransferLimits.lowSpeedSeconds = 1;
    // An answer that doesn't come keeps the check going while the cancel is tried; the limit set
    // above stops it from waiting for long.
    server.Serve(gListPath, HttpTestServer::Response::Stall());
    CheckForUpdatesScreen screen(nullptr);
    screen.Init();
    std::string widest;
    EXPECT_EQ(screen.GetStatusText(&widest), "Checking for updates.");
    // The widest variant has no dots, as the line is placed by it and must not shift while the
    // dots change.
    EXPECT_EQ(widest, "Checking for updates");

    // Nothing happens before the first frame is drawn.
    gQuitRequested = true;
    // If these 2000 ms counted, the dots would have moved on, and the text below would differ.
    screen.Update(2000);
    EXPECT_EQ(screen.GetStatusText(nullptr), "Checking for updates.");
    screen.Draw();

    // The dots count from here: 16 ms, then every 500 ms passed.
    screen.Update(16);
    EXPECT_FALSE(gQuitRequested) << "the quit request became a cancel";
    EXPECT_EQ(screen.GetStatusText(&widest), "Canceling updates.");
    EXPECT_EQ(widest, "Canceling updates");
    std::vector<std::string> dots;
    // With the 16 ms before, the running totals are 500, 501, 1000, 1001, 1500 and 1501. The dots
    // change at 501, 1001 and 1501: more than 500 ms must have passed, and the millisecond left
    // over is carried into the next count. Starting again from zero would make the second change
    // come too late.
    for (int step : {484, 1, 499, 1, 499, 1})
    {
        screen.Update(step);
        dots.push_back(screen.GetStatusText(nullptr));
        if (screen.GetIsFinished())
        {
            // The stalled check may end at any moment after the cancel, which says nothing about
            // the dots, so the test is skipped and not failed.
            GTEST_SKIP() << "the check ended before the dots could be read";
        }
    }
    EXPECT_EQ(dots, (std::vector<std::string>{"Canceling updates.", "Canceling updates..", "Canceling updates..",
                                              "Canceling updates...", "Canceling updates...", "Canceling updates."}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!screen.GetIsFinished() && std::chrono::steady_clock::now() < deadline)
    {
        screen.Update(16);
        SDL_Delay(1);
    }
    EXPECT_TRUE(screen.GetIsFinished());
    // A cancel during the check comes before the question, so no box may have been shown.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CheckForUpdatesScreenThreadedTest, DownloadingShowsThePercentageOfTheTotalSize)
{
    Install({{"programs/Quillmere", {gBuild0, 0755}}});
    const std::string delta = updatetest::MakeDelta(gBuild0, gBuild1);
    const std::string entry = Served("Quillmere", "ExecutionPath", "Update", "/files/Quillmere.delta", delta);
    // Replaces the quick answer that Served has just set up, so that some frames fall into the
    // download.
    server.Serve("/files/Quillmere.delta", HttpTestServer::Response::Drip(delta, 2));
    ServeList(versionslisttest::List({VersionEntry(1, 1, 0, {entry})}));
    CheckForUpdatesScreen screen(nullptr);
    std::vector<std::string> widestVariants;
    Run(screen, [&] {
        // Read only in this phase, because the other phases have widest variants of their own.
        if (screen.GetPhase() == CheckForUpdatesScreen::UpdateScreenState::Downloading)
        {
            std::string widest;
            screen.GetStatusText(&widest);
            widestVariants.push_back(widest);
        }
    });
    const std::string size = FormatSize(static_cast<int64_t>(delta.size()));
    // The size may contain a decimal point, which has to be escaped; a bare point in the pattern
    // would match any character.
    const std::regex downloading(R"(Downloading updates \((\d+)% of )" + std::regex_replace(size, std::regex(R"(\.)"), R"(\.)") + R"(\))");
    // Below any percentage, so that a first reading of 0 passes.
    int last = -1;
    int seen = 0;
    for (const auto& status : statuses)
    {
        std::smatch match;
        if (std::regex_match(status, match, downloading))
        {
            const int percentage = std::stoi(match[1]);
            EXPECT_GE(percentage, last);
            EXPECT_LE(percentage, 100);
            last = percentage;
            seen++;
        }
    }
    // Without a single match the checks in the loop would have tested nothing.
    EXPECT_GT(seen, 0);
    ASSERT_FALSE(widestVariants.empty());
    // The width is taken at 100 %, the longest number, whatever the progress is, so the line keeps
    // its place.
    EXPECT_EQ(widestVariants.front(), "Downloading updates (100% of " + size + ")");
    EXPECT_EQ(InstalledVersion(), Version(1, 1, 0));
}

TEST_F(CheckForUpdatesScreenThreadedTest, NoNewerVersionOrNoServerFinishesQuietly)
{
    Install({{"programs/Quillmere", {gBuild0, 0755}}});
    // Changed after Install, so the saved file still says 1.0.0. No question appears, so the list
    // is compared with gVersion.
    gVersion = Version(1, 1, 0);
    ServeList(versionslisttest::List({VersionEntry(1, 1, 0, {}), VersionEntry(1, 0, 0, {})}));
    {
        CheckForUpdatesScreen screen(nullptr);
        Run(screen);
    }
    testsupport::RefusingPort refusing;
    gVersionsListUrl = refusing.Url(gListPath);
    {
        CheckForUpdatesScreen screen(nullptr);
        Run(screen);
    }
    // Looked at once after both runs, as the boxes add up: neither may have shown one.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(ReadWholeFile(root.Path() / "programs/Quillmere"), gBuild0);
}

TEST(CheckForUpdatesScreenTest, StatusLineIsDrawnInWhiteCentredOnTheScreen)
{
    const std::filesystem::path fontPath = testsupport::BuildDir() / "content/machine/SolvaneMediumRedux1.5.ttf";
    if (!std::filesystem::exists(fontPath))
    {
        GTEST_SKIP() << "this build has no content";
    }
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    ASSERT_EQ(TTF_Init(), 0);
    gMainThreadId = SDL_ThreadID();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 960, 540, 0);
    ASSERT_NE(window, nullptr);
    // Draws in memory, so the pixels can be read back without a graphics card.
    gRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(gRenderer, nullptr);
    // A refused connection lets the check that the screen starts end by itself, with no server
    // needed.
    testsupport::RefusingPort refusing;
    const std::string savedUrl = gVersionsListUrl;
    gVersionsListUrl = refusing.Url(gListPath);
    {
        // The inner block destroys the screen, and the font it owns, before the renderer, the
        // window and SDL_ttf are shut down below. The width and height are measured first because
        // the font is then moved into the screen.
        auto font = Font::FromFile(fontPath.string(), 30, 1, false);
        const int width = font->GetWidth("Checking for updates");
        const int height = font->GetLineHeight();
        CheckForUpdatesScreen screen(std::move(font));
        screen.Init();
        // Cleared to black, so the white pixels found later can come only from the text.
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
        screen.Draw();

        std::vector<uint32_t> pixels(960 * 540);
        ASSERT_EQ(SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 960 * 4), 0);
        // The bounds start turned inside out, so the first white pixel sets all four; right stays
        // at -1 when there is none.
        int left = 960, right = -1, top = 540, bottom = -1;
        for (int y = 0; y < 540; y++)
        {
            for (int x = 0; x < 960; x++)
            {
                // Leaves the alpha byte out and accepts pure white alone. The softened edges of
                // the letters don't count, which is why the bounds below have some play.
                if ((pixels[static_cast<size_t>(y * 960 + x)] & 0xffffff) == 0xffffff)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_GE(right, 0) << "nothing white was drawn";
        // The line is placed by its widest variant, without the dots.
        EXPECT_NEAR(left, 480 - width / 2, 4);
        // A lower bound only: the dot is drawn beyond the measured width, so the text may reach
        // further to the right.
        EXPECT_GT(right, 480 + width / 2 - 8);
        EXPECT_GE(top, 270 - height / 2);
        EXPECT_LE(bottom, 270 + height / 2 + 1);
        // Drawing has started the check, so the screen is updated until that is over before it is
        // destroyed.
        while (!screen.GetIsFinished())
        {
            screen.Update(16);
            SDL_Delay(1);
        }
    }
    // Put back by hand, as this test has no fixture to do it.
    gVersionsListUrl = savedUrl;
    SDL_DestroyRenderer(gRenderer);
    gRenderer = nullptr;
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
}
