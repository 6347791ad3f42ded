// Every road of the launcher, in-process with fakes and the loopback server, and the program itself once.
#include "launcher/Launcher.h"

#include "FakePlatform.h"
#include "HttpTestServer.h"
#include "TestSupport.h"
#include "shell/FileFunctions.h"
#include "updater/UpdateCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::FakeProcessStarter;
using testsupport::HttpTestServer;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

namespace
{

const char* const gListPath = "/updates/quillmere/qmr-versions.xml";
// The signature is served at the path of the list with ".signature" added.
const char* const gSignaturePath = "/updates/quillmere/qmr-versions.xml.signature";
const char* const gVersionFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Version><Major>1</Major><Minor>1</Minor><Revision>0</Revision>"
    "</Version>";

// Builds a list with one version that updates the game. Only the characters at positions 0 and 2
// are used, so "1.2" becomes major 1, minor 2, revision 0. Numbers of two digits do not work here,
// and a string shorter than two characters makes substr throw.
std::string ListOffering(const std::string& version)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VersionInformation><Versions><Version><VersionNumber>"
           "<Version><Major>" + version.substr(0, 1) + "</Major><Minor>" + version.substr(2, 1) +
           "</Minor><Revision>0</Revision></Version></VersionNumber><FilesChanged><File><FileName>Quillmere"
           "</FileName><Location>ExecutionPath</Location><Action>Update</Action><DeltaSize>2500</DeltaSize>"
           "<DeltaLocation>http://127.0.0.1/q.delta</DeltaLocation><Signature>00</Signature></File></FilesChanged>"
           "</Version></Versions></VersionInformation>\n";
}

// RunLauncher takes no arguments, so a test sets the scene beforehand through the folders, the
// fakes, the loopback server and the global list address. Afterwards it reads what happened from
// the boxes shown, the programs started and the requests the server received.
class LauncherTest : public ::testing::Test
{
protected:
    LauncherTest()
        : folders(root.PathWithSlash() + "user/", root.PathWithSlash() + "machine/",
                  root.PathWithSlash() + "programs/", root.PathWithSlash() + "tmp/")
    {
        // Only these two folders are made. The programs folder can be missing because starts go to
        // the fake starter; a test that needs files in it creates it first.
        std::filesystem::create_directories(root.Path() / "machine");
        std::filesystem::create_directories(root.Path() / "tmp");
        // The old address is kept before it is overwritten, so that the destructor can put it
        // back.
        savedUrl = gVersionsListUrl;
        gVersionsListUrl = server.Url(gListPath);
    }
    ~LauncherTest() override
    {
        // Both globals outlive the fixture. Without this, the next test in the same process would
        // begin with the address of a stopped server or with a version left by this one.
        gVersionsListUrl = savedUrl;
        gVersion = Version(1, 0, 0);
    }

    // Installs 1.1.0 as the current version. A test that leaves this call out runs as an install
    // without a version.
    void InstallVersion() { WriteWholeFile(root.Path() / "machine/version.xml", gVersionFile); }

    void ServeSigned(const std::string& list)
    {
        // The signature is made over the same bytes that are served, so a test that wants another
        // list must pass it through here again.
        server.Serve(gListPath, HttpTestServer::Response::Ok(list));
        server.Serve(gSignaturePath, HttpTestServer::Response::Ok(testsupport::SignWithDevelopmentKey(list)));
    }

    std::string Program(const std::string& name) const { return root.PathWithSlash() + "programs/" + name; }
    std::string SavedList() const { return root.PathWithSlash() + "tmp/qmr-versions.xml"; }

    // The programs started, by path.
    std::vector<std::string> Started() const
    {
        // Attempts that the starter answered with false are listed too, in the order they were
        // made. A refused updater therefore appears before the game.
        std::vector<std::string> programs;
        for (const auto& started : starter.started)
        {
            programs.push_back(started.program);
        }
        return programs;
    }

    // Declared first because members are constructed in declaration order, and folders is built
    // from the path of root.
    testsupport::TemporaryFolder root;
    testsupport::FakeFolders folders;
    testsupport::FakeRegistry registry;
    testsupport::FakeMessageBoxes boxes;
    FakeProcessStarter starter;
    HttpTestServer server;
    std::string savedUrl;
};

}

TEST_F(LauncherTest, WithoutAVersionItSaysSoAndStartsTheGameWithoutAskingTheServer)
{
    // A newer version is on offer, so the empty request list at the end shows that the launcher
    // did not ask, not that there was nothing to find.
    ServeSigned(ListOffering("2.0"));
    EXPECT_EQ(RunLauncher(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, platform::MessageBoxIcon::Error);
    EXPECT_EQ(boxes.shown[0].title, "Error finding version");
    EXPECT_EQ(boxes.shown[0].text,
              "Couldn't detect the version of the QMR executable! This indicates that your install is probably "
              "corrupt.\n\nYou can still play the game, but you will not receive any update notifications.\n\n"
              "You should reinstall Quillmere when you get the chance.");
    EXPECT_EQ(Started(), std::vector<std::string>{Program("Quillmere")});
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(LauncherTest, YesAndAnAcceptedElevationStartTheUpdaterWithTheListAndNotTheGame)
{
    InstallVersion();
    const std::string list = ListOffering("1.2");
    ServeSigned(list);
    boxes.answer = true;
    EXPECT_EQ(RunLauncher(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Update available");
    // Installed 1.1.0 against an offered "1.2", which the list spells out as 1.2.0.
    EXPECT_NE(boxes.shown[0].text.find("Current version: 1.1.0\nNewest version: 1.2.0\n"), std::string::npos);
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].program, Program("QuillmereUpdater"));
    // The updater gets one argument, the path of the saved list. The file must hold exactly the
    // bytes that were served, because the signature was made over those.
    EXPECT_EQ(starter.started[0].arguments, std::vector<std::string>{SavedList()});
    EXPECT_TRUE(starter.started[0].elevate);
    EXPECT_FALSE(starter.started[0].waitForExit);
    EXPECT_EQ(ReadWholeFile(SavedList()), list);
}

TEST_F(LauncherTest, YesAndARefusedElevationStartTheGame)
{
    InstallVersion();
    ServeSigned(ListOffering("1.2"));
    boxes.answer = true;
    // Only the updater's start fails, as when the user turns down the elevation prompt. The start
    // of the game that follows still succeeds.
    starter.result = [this](const FakeProcessStarter::Started& started) {
        return started.program != Program("QuillmereUpdater");
    };
    EXPECT_EQ(RunLauncher(), 0);
    // The order counts: the updater is tried first, and the game is started only after that has
    // failed.
    EXPECT_EQ(Started(), (std::vector<std::string>{Program("QuillmereUpdater"), Program("Quillmere")}));
    EXPECT_EQ(boxes.shown.size(), 1u);
    // The saved list stays behind.
    EXPECT_TRUE(std::filesystem::exists(SavedList()));
}

TEST_F(LauncherTest, YesWithATemporaryFolderThatCannotBeWrittenStartsTheGame)
{
    InstallVersion();
    ServeSigned(ListOffering("1.2"));
    boxes.answer = true;
    // The fixture made this folder, so it is removed again here. The list can then not be saved,
    // and the updater is not even tried, since it would have no list to read.
    std::filesystem::remove_all(root.Path() / "tmp");
    EXPECT_EQ(RunLauncher(), 0);
    EXPECT_EQ(Started(), std::vector<std::string>{Program("Quillmere")});
}

TEST_F(LauncherTest, NoStartsTheGame)
{
    InstallVersion();
    ServeSigned(ListOffering("1.2"));
    boxes.answer = false;
    EXPECT_EQ(RunLauncher(), 0);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(Started(), std::vector<std::string>{Program("Quillmere")});
    // The list is written to disk only after a yes, so a no leaves nothing in the temporary
    // folder.
    EXPECT_FALSE(std::filesystem::exists(SavedList()));
}

TEST_F(LauncherTest, TheInstalledVersionBeingTheNewestStartsTheGameWithoutAQuestion)
{
    InstallVersion();
    // The offered 1.1.0 equals the installed version, and an equal version is not an update.
    ServeSigned(ListOffering("1.1"));
    EXPECT_EQ(RunLauncher(), 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Started(), std::vector<std::string>{Program("Quillmere")});
    // One request for the list and then one for its signature, with no repeats.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{gListPath, gSignaturePath}));
}

TEST_F(LauncherTest, NoServerStartsTheGameSilently)
{
    InstallVersion();
    testsupport::RefusingPort refusing;
    // Replaces the address the fixture has set. The destructor still restores the one saved before
    // both.
    gVersionsListUrl = refusing.Url(gListPath);
    EXPECT_EQ(RunLauncher(), 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Started(), std::vector<std::string>{Program("Quillmere")});
}

TEST_F(LauncherTest, AMissingGameIsReportedWithItsPathAndTheExitCodeStaysZero)
{
    InstallVersion();
    ServeSigned(ListOffering("1.2"));
    boxes.answer = false;
    // Every start fails, but the answer is no, so the game is the only program tried.
    starter.result = [](const FakeProcessStarter::Started&) { return false; };
    EXPECT_EQ(RunLauncher(), 0);
    // The first box is the question about the update, the second the error about the game.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].icon, platform::MessageBoxIcon::Error);
    EXPECT_EQ(boxes.shown[1].title, "Error starting QMR");
    EXPECT_EQ(boxes.shown[1].text, "Error: Couldn't find QMR executable at " + Program("Quillmere") + "!");
}

// Runs the built launcher as a process of its own, without the fixture, so folders and process
// starts are the real ones.
TEST(LauncherProgramTest, StartsTheGameBesideItselfAndExitsWithZero)
{
    // A copy of the program in a folder of its own, with a stand-in game that records it was started.
    testsupport::TemporaryFolder root;
    const std::string programs = root.PathWithSlash() + "programs/";
    std::filesystem::create_directories(programs);
    std::filesystem::copy_file(testsupport::BuildDir() / "QuillmereLauncher", programs + "QuillmereLauncher");
    const std::string marker = root.PathWithSlash() + "game-started";
    WriteWholeFile(programs + "Quillmere", "#!/bin/sh\necho \"$#\" > '" + marker + "'\n");
    // The script can be started as a program only with its execute bits set.
    chmod((programs + "Quillmere").c_str(), 0755);

    // No version is installed in this per-machine folder: the launcher reports it and starts the game, and it
    // never reaches for the update server.
    const std::string machine = root.PathWithSlash() + "machine/";
    const char* previous = std::getenv("QUILLMERE_MACHINE_DIR");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    const std::string previousValue = previous != nullptr ? previous : "";
    setenv("QUILLMERE_MACHINE_DIR", machine.c_str(), 1);
    // Waits for the launcher and asks for no elevation. A waited start returns true only for exit
    // code zero, so the result stands for the exit code.
    const bool exitedWithZero = platform::GetProcessStarter().Start(programs + "QuillmereLauncher", {"ignored"},
                                                                    true, false);
    // The environment is put back before the checks. A variable that was not set is removed again,
    // since an empty value is not the same as none.
    if (previous != nullptr)
    {
        setenv("QUILLMERE_MACHINE_DIR", previousValue.c_str(), 1);
    }
    else
    {
        unsetenv("QUILLMERE_MACHINE_DIR");
    }
    EXPECT_TRUE(exitedWithZero);

    // The launcher does not wait for the game; give it up to ten seconds to write its record.
    for (int attempt = 0; attempt < 1000 && ReadWholeFile(marker).empty(); attempt++)
    {
        // The shell creates the marker empty before echo fills it, so the loop waits for contents
        // and not just for the file.
        usleep(10000);
    }
    EXPECT_EQ(ReadWholeFile(marker), "0\n");
}

TEST_F(LauncherTest, AnInterruptedUpdateIsFinishedBeforeTheCheck)
{
    // Both cases start from the same files and differ only in the state in the journal. "Applying"
    // is rolled back to 1.1.0, so the launcher then offers 1.2.0. "Placed" is completed, so 1.2.0
    // is installed and there is nothing to ask.
    struct Case
    {
        const char* state;
        const char* game;
        size_t questions;
    };
    const Case cases[] = {
        {"Applying", "game 1.1.0", 1u},
        {"Placed", "game 1.2.0", 0u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        // Both rounds share one fixture, so the records of the first would be counted again in the
        // second.
        boxes.shown.clear();
        starter.started.clear();
        // Writes 1.1.0 again for each round. The missing question in the "Placed" case therefore
        // comes from finishing the update, not from the version file the test wrote.
        InstallVersion();
        std::filesystem::create_directories(root.Path() / "programs");
        // As a kill leaves the update of the game to 1.2.0: placed, with the old build set aside.
        WriteWholeFile(Program("Quillmere.pre1.2.0"), "game 1.1.0");
        WriteWholeFile(Program("Quillmere"), "game 1.2.0");
        WriteWholeFile(root.Path() / "machine/update-journal.xml",
                       std::string("<?xml version=\"1.0\"?><ApplyJournal><State>") + c.state +
                           "</State><NewestVersion><Version><Major>1</Major><Minor>2</Minor><Revision>0</Revision>"
                           "</Version></NewestVersion><Entries><Entry><FileName>Quillmere</FileName><Location>"
                           "ExecutionPath</Location><Action>Update</Action><VersionText>1.2.0</VersionText>"
                           "<ReplacesFile>false</ReplacesFile><NewFolders>0</NewFolders></Entry></Entries>"
                           "</ApplyJournal>");
        ServeSigned(ListOffering("1.2"));
        boxes.answer = false;
        EXPECT_EQ(RunLauncher(), 0);
        EXPECT_EQ(ReadWholeFile(Program("Quillmere")), c.game);
        // The old build is gone either way: moved back over the game in one case, deleted in the
        // other. The journal goes too, so the next start has nothing left to finish.
        EXPECT_FALSE(std::filesystem::exists(Program("Quillmere.pre1.2.0")));
        EXPECT_FALSE(std::filesystem::exists(root.Path() / "machine/update-journal.xml"));
        EXPECT_EQ(boxes.shown.size(), c.questions) << "1.2.0 is offered only to the rolled-back install";
        EXPECT_EQ(Started(), std::vector<std::string>{Program("Quillmere")});
    }
}
