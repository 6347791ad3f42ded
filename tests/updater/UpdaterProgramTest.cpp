// The updater program: start-up, its window and frame loop, the game started whatever became of the update, and
// one whole run of launcher, elevation stand-in, updater and game under Xvfb against the loopback server.
#include "updater/UpdaterProgram.h"

#include "FakePlatform.h"
#include "HttpTestServer.h"
#include "TestSupport.h"
#include "UpdateTestSupport.h"
#include "VersionsListTestSupport.h"
#include "shell/FileFunctions.h"
#include "updater/Download.h"
#include "updater/UpdateCheck.h"
#include "updater/UpdaterFileFunctions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using QuillmereUpdater::gQuitRequested;
using QuillmereUpdater::gVersionsListPath;
using QuillmereUpdater::gWindowTitle;
using testsupport::HttpTestServer;
using testsupport::ReadWholeFile;
using updatetest::WriteFile;

namespace
{

const char* const gListPath = "/updates/quillmere/qmr-versions.xml";
const char* const gSignaturePath = "/updates/quillmere/qmr-versions.xml.signature";

// Has to match the saved file to the byte, because the final tree comparison hashes version.xml.
std::string VersionXml(int major, int minor, int revision)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Version><Major>" + std::to_string(major) + "</Major><Minor>" +
           std::to_string(minor) + "</Minor><Revision>" + std::to_string(revision) + "</Revision></Version>";
}


class UpdaterProgramThreadedTest : public ::testing::Test
{
protected:
    // Run computes its paths from the fake folders, so they must exist before it is called. The
    // one-second limit keeps a stalled download from holding up a test.
    UpdaterProgramThreadedTest()
        : folders(root.PathWithSlash() + "user/", root.PathWithSlash() + "machine/",
                  root.PathWithSlash() + "programs/", root.PathWithSlash() + "tmp/")
    {
        for (const char* folder : {"programs", "machine", "user", "tmp"})
        {
            std::filesystem::create_directories(root.Path() / folder);
        }
        savedUrl = gVersionsListUrl;
        gVersionsListUrl = server.Url(gListPath);
        gTransferLimits.lowSpeedSeconds = 1;
    }
    // Run leaves its state in globals. A quit request or list path that stayed set would change
    // how the next test's run behaves.
    ~UpdaterProgramThreadedTest() override
    {
        gVersionsListUrl = savedUrl;
        gTransferLimits = TransferLimits();
        gVersion = Version(1, 0, 0);
        gVersionsListPath.clear();
        gQuitRequested = false;
    }

    // The arguments are taken by value because argv needs writable characters that live through
    // the call. The closing null pointer follows the C convention and is not counted in argc.
    int Run(std::vector<std::string> arguments)
    {
        std::vector<char*> argv;
        for (auto& argument : arguments)
        {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        return QuillmereUpdater::Run(static_cast<int>(arguments.size()), argv.data());
    }

    testsupport::TemporaryFolder root;
    testsupport::FakeFolders folders;
    HttpTestServer server;
    testsupport::FakeMessageBoxes boxes;
    testsupport::FakeProcessStarter starter;
    std::string savedUrl;
};

}

TEST_F(UpdaterProgramThreadedTest, ClosingTheWindowCancelsTheUpdateAndTheGameStillStarts)
{
    WriteFile(root.Path() / "machine/version.xml", VersionXml(1, 0, 3));
    // The list never arrives, so the check is still under way when the window is closed.
    server.Serve(gListPath, HttpTestServer::Response::Stall());
    // The window is closed once the update check has reached the server.
    std::atomic<bool> done{false};
    std::thread closer([&] {
        while (!done.load())
        {
            const auto requests = server.Requests();
            if (!requests.empty())
            {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                // SDL allows events to be pushed from any thread, so the main loop receives this
                // like a click on the close button.
                SDL_PushEvent(&quit);
                return;
            }
            std::this_thread::yield();
        }
    });
    const int exitCode = Run({"QuillmereUpdater"});
    done.store(true);
    closer.join();

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(gWindowTitle, "Quillmere Updater v1.0.3");
    EXPECT_TRUE(boxes.shown.empty()) << "no question after a cancel";
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].program, root.PathWithSlash() + "programs/Quillmere");
    EXPECT_TRUE(starter.started[0].asInvokingUser);
    // The signature was never requested: the cancel ended the check during the first download.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{gListPath});
}

// The window closed, or SIGINT or SIGTERM, on the first frame: the check thread is still inside its download when
// the program shuts down. Freeing the transfer handle under it is a use after free (which the sanitizer builds show).
TEST_F(UpdaterProgramThreadedTest, ShutDownWhileTheCheckStillDownloadsEndsTheCheckBeforeTheTransfers)
{
    server.Serve(gListPath, HttpTestServer::Response::Stall());
    // Run normally does this; the test calls the start-up step directly and has to prepare the
    // paths itself.
    FileFunctions::SetUpUpdaterFilePaths();
    ASSERT_TRUE(QuillmereUpdater::InitializeGame());
    // Waits until the server has seen the request, so that shut-down really meets a transfer in
    // progress and not a thread that has yet to begin.
    while (server.Requests().empty())
    {
        std::this_thread::yield();
    }
    QuillmereUpdater::ShutdownGame();
    EXPECT_EQ(gScreenManager, nullptr);
    EXPECT_TRUE(boxes.shown.empty()) << "the check ended without an answer; nothing was asked";
    // Starting the game belongs to the full run; shutting down alone must not do it.
    EXPECT_TRUE(starter.started.empty());
}

TEST_F(UpdaterProgramThreadedTest, StartUpFailureShowsItsBoxAndStartsNoGame)
{
    // SDL reads the driver variable when its video part is initialized. If an earlier test left
    // that running, the bad name would go unnoticed and start-up would succeed.
    SDL_Quit();
    {
        testsupport::ScopedEnvironment driver("SDL_VIDEODRIVER", "no-such-driver");
        EXPECT_EQ(Run({"QuillmereUpdater", root.PathWithSlash() + "tmp/qmr-versions.xml"}), 1);
    }
    // Drops what the failed start left initialized, so later tests begin anew with the restored
    // variable.
    SDL_Quit();
    EXPECT_EQ(gWindowTitle, "Quillmere Updater v1.0.0") << "an unreadable version leaves 1.0.0";
    // The list path is taken from the arguments before the window is attempted, so it is set even
    // though start-up failed.
    EXPECT_EQ(gVersionsListPath, root.PathWithSlash() + "tmp/qmr-versions.xml");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, platform::MessageBoxIcon::Error);
    EXPECT_EQ(boxes.shown[0].title, "Couldn't start");
    EXPECT_EQ(boxes.shown[0].text, "ERROR: Couldn't initialize game.");
    EXPECT_TRUE(starter.started.empty());
    // No request means the check does not start before the window is ready.
    EXPECT_TRUE(server.Requests().empty());
}

TEST(UpdaterProgramTest, LauncherUpdaterAndGameUnderXvfbEndInTheNewestVersion)
{
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/xvfb-run")) << "scripts/install-deps installs xvfb";
    testsupport::TemporaryFolder root;
    const std::filesystem::path programs = root.Path() / "programs";
    const std::filesystem::path machine = root.Path() / "machine";
    for (const char* folder : {"programs", "machine", "user", "tmp", "run"})
    {
        std::filesystem::create_directories(root.Path() / folder);
    }
    // The XDG rules require the runtime folder to be accessible to its owner alone.
    std::filesystem::permissions(root.Path() / "run", std::filesystem::perms::owner_all);
    std::filesystem::copy_file(QUILLMERE_TEST_LAUNCHER, programs / "QuillmereLauncher");
    std::filesystem::copy_file(QUILLMERE_TEST_UPDATER, programs / "QuillmereUpdater");
    updatetest::InstallDeltaTool(programs, updatetest::DeltaTool::Real);
    const std::filesystem::path font = testsupport::BuildDir() / "content/machine/SolvaneMediumRedux1.5.ttf";
    // The font is optional in a build. The expected tree uses the same condition, so both sides
    // agree either way.
    if (std::filesystem::exists(font))
    {
        std::filesystem::copy_file(font, machine / "SolvaneMediumRedux1.5.ttf");
    }

    // The stand-in game records which build of it ran, and as whom.
    const std::string marker = root.PathWithSlash() + "game-started";
    std::string filler = updatetest::Noise(2000, 3);
    for (char& c : filler)
    {
        // Maps noise to the letters a to z, so the filler stays inside one shell comment line; a
        // newline byte would end the comment. The cast matters where char is signed: byte 200
        // gives 200 % 26 = 18, an "s", but as -56 it would give -4 and a "]".
        c = static_cast<char>('a' + static_cast<unsigned char>(c) % 26);
    }
    // The record is written under another name and then moved into place, so the waiting script
    // never sees it half written. It holds the build, the user id and the argument count. Equal
    // build names give equal text, which lets the deltas and the expected tree use the same
    // function.
    const auto game = [&](const std::string& build) {
        return "#!/bin/sh\n# " + filler + "\necho '" + build + "' \"$(id -u)\" \"$#\" > '" +
               marker + ".partial' && mv '" + marker + ".partial' '" + marker + "'\n";
    };
    const std::string level0 = updatetest::Noise(8000, 4);
    // Inserts 18 bytes in the middle, giving 8018, so everything after position 4000 shifts and
    // the delta has to copy from two places.
    const std::string level1 = level0.substr(0, 4000) + "the level of 1.1.0" + level0.substr(4000);
    WriteFile(programs / "Quillmere", game("1.0.0"), 0755);
    WriteFile(programs / "data/level.dat", level0);
    WriteFile(machine / "Cases/Retired.qmrcase", "retired");
    WriteFile(machine / "version.xml", VersionXml(1, 0, 0));

    HttpTestServer server;
    // Serves the bytes and describes them in one step, so size, address and signature in the entry
    // cannot drift from what is downloaded. For "Add" the bytes are the new file itself, not a
    // delta.
    const auto served = [&](const std::string& name, const std::string& location, const std::string& action,
                            const std::string& path, const std::string& bytes) {
        server.Serve(path, HttpTestServer::Response::Ok(bytes));
        return updatetest::FileEntry(name, location, action, bytes.size(), server.Url(path),
                                     testsupport::SignWithDevelopmentKey(bytes));
    };
    // Listed newest first but only usable oldest first: the 1.2.0 delta takes the 1.1.0 program as
    // its source, which exists only after the 1.1.0 delta has been applied to the installed 1.0.0.
    const std::string list = versionslisttest::List({
        versionslisttest::Entry(
            1, 2, 0,
            served("Quillmere", "ExecutionPath", "Update", "/files/1.2.0/Quillmere.delta",
                   updatetest::MakeDelta(game("1.1.0"), game("1.2.0")))),
        versionslisttest::Entry(
            1, 1, 0,
            served("Quillmere", "ExecutionPath", "Update", "/files/1.1.0/Quillmere.delta",
                   updatetest::MakeDelta(game("1.0.0"), game("1.1.0"))) +
                served("data/level.dat", "ExecutionPath", "Update", "/files/1.1.0/level.delta",
                       updatetest::MakeDelta(level0, level1)) +
                served("data/extra/bonus.dat", "ExecutionPath", "Add", "/files/1.1.0/bonus.dat", "bonus level") +
                updatetest::FileEntry("Cases/Retired.qmrcase", "CommonAppDataPath", "Remove")),
    });
    server.Serve(gListPath, HttpTestServer::Response::Ok(list));
    server.Serve(gSignaturePath, HttpTestServer::Response::Ok(testsupport::SignWithDevelopmentKey(list)));

    // xvfb-run keeps the display while its command runs: the launcher, which does not wait for the updater, and
    // then the wait for the game's record.
    const std::string script =
        "unset SDL_VIDEODRIVER; export QUILLMERE_MACHINE_DIR='" + machine.string() + "/' XDG_DATA_HOME='" +
        root.PathWithSlash() + "user' TMPDIR='" + root.PathWithSlash() + "tmp/' XDG_RUNTIME_DIR='" +
        root.PathWithSlash() + "run' QUILLMERE_TEST_VERSIONS_LIST_URL='" + server.Url(gListPath) +
        "' QUILLMERE_TEST_ELEVATION_HELPER='" FAKE_ELEVATION_HELPER "'; '" + (programs / "QuillmereLauncher").string() +
        "' || exit 1; i=0; while [ ! -e '" + marker + "' ]; do i=$((i+1)); [ $i -gt 1200 ] && exit 1; sleep 0.1; done";
    // The 180 seconds exceed the script's own wait, so a game that never starts normally ends
    // through the script, and this limit catches a hang elsewhere. The -a option picks a free
    // display number, so parallel runs do not collide.
    ASSERT_TRUE(platform::GetProcessStarter().Start(
        "/usr/bin/timeout", {"180", "/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x720x24", "/bin/sh", "-c", script},
        true, false));

    // The user id must be the one running this test, which shows that the elevation did not reach
    // the game; the 0 means it got no arguments.
    EXPECT_EQ(ReadWholeFile(marker), "1.2.0 " + std::to_string(getuid()) + " 0\n") << "the updated game was started";
    testsupport::TemporaryFolder expected;
    for (const char* folder : {"programs", "machine", "user", "tmp", "run"})
    {
        std::filesystem::create_directories(expected.Path() / folder);
    }
    std::filesystem::permissions(expected.Path() / "run", std::filesystem::perms::owner_all);
    std::filesystem::copy_file(QUILLMERE_TEST_LAUNCHER, expected.Path() / "programs/QuillmereLauncher");
    std::filesystem::copy_file(QUILLMERE_TEST_UPDATER, expected.Path() / "programs/QuillmereUpdater");
    updatetest::InstallDeltaTool(expected.Path() / "programs", updatetest::DeltaTool::Real);
    if (std::filesystem::exists(font))
    {
        std::filesystem::copy_file(font, expected.Path() / "machine/SolvaneMediumRedux1.5.ttf");
    }
    // The mode is part of the snapshot, so a rebuilt program that lost its execute permission
    // would fail the comparison.
    WriteFile(expected.Path() / "programs/Quillmere", game("1.2.0"), 0755);
    WriteFile(expected.Path() / "programs/data/level.dat", level1);
    WriteFile(expected.Path() / "programs/data/extra/bonus.dat", "bonus level");
    // Removing the retired case takes the file but leaves its folder, now empty.
    std::filesystem::create_directories(expected.Path() / "machine/Cases");
    // Written by the programs: the installed version, and the game's record.
    WriteFile(expected.Path() / "machine/version.xml", VersionXml(1, 2, 0));
    // The record lies inside the tree being compared. Its contents were checked above, so copying
    // it merely evens out the two sides.
    std::filesystem::copy_file(marker, expected.Path() / "game-started");
    auto actualTree = updatetest::Snapshot(root.Path());
    auto expectedTree = updatetest::Snapshot(expected.Path());
    // The per-user folder may be made by the programs; the run folder may hold the display's sockets.
    for (auto* tree : {&actualTree, &expectedTree})
    {
        for (auto entry = tree->begin(); entry != tree->end();)
        {
            const bool transient = entry->first.rfind("user/", 0) == 0 || entry->first.rfind("run/", 0) == 0;
            // Erasing returns the next valid entry; stepping on from an erased one would be
            // undefined. The slash in the prefixes keeps the two folders themselves in the
            // comparison and drops just what lies beneath them.
            entry = transient ? tree->erase(entry) : std::next(entry);
        }
    }
    // The temporary folder is compared too, so a list, delta or set-aside program left behind
    // anywhere outside the two skipped folders fails here.
    EXPECT_EQ(actualTree, expectedTree);
    const auto requests = server.Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), gListPath), 1) << "the updater used the launcher's list";
}
