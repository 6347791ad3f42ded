// The temporary folder, the versions-list hand-over, renames and removals, and starting programs.
#include "updater/UpdaterFileFunctions.h"

#include "FakePlatform.h"
#include "TestSupport.h"
#include "foundation/QuillmereException.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::ReadWholeFile;
using testsupport::TemporaryFolder;
using testsupport::WriteWholeFile;

namespace
{

// Folders inside one temporary folder; the program folder is the given one.
struct Tree
{
    // Tests the updater's file, version and process functions on a throwaway folder tree, with
    // fakes for the registry, the message boxes and, where needed, the process starter. The tree
    // installs its folders first and then has the path globals computed from them, so later calls
    // resolve inside it. It creates the program and temporary folders but not the per-machine one,
    // which a test recording a version makes itself. Small shell scripts stand in for programs
    // whose arguments or exit codes matter.
    explicit Tree(const std::string& programFolder = "")
        : folders(root.PathWithSlash() + "user/", root.PathWithSlash() + "machine/",
                  programFolder.empty() ? root.PathWithSlash() + "programs/" : programFolder,
                  root.PathWithSlash() + "tmp/")
    {
        std::filesystem::create_directories(root.Path() / "programs");
        std::filesystem::create_directories(root.Path() / "tmp");
        FileFunctions::SetUpUpdaterFilePaths();
    }

    // Declared before the fake folders, which are built from its path; members are initialized in
    // this order and destroyed in reverse.
    TemporaryFolder root;
    testsupport::FakeFolders folders;
};

// The script needs both the interpreter line and the execute permission to be started directly as
// a program.
void WriteProgram(const std::string& path, const std::string& script)
{
    WriteWholeFile(path, "#!/bin/sh\n" + script + "\n");
    chmod(path.c_str(), 0755);
}

}

TEST(UpdaterFileFunctionsTest, TemporaryFolderAndFontPathComeWithTheOtherFolders)
{
    Tree tree;
    EXPECT_EQ(gTempFolderPath, tree.root.PathWithSlash() + "tmp/");
    EXPECT_EQ(FileFunctions::GetTempFolderPath(), gTempFolderPath);
    EXPECT_EQ(FileFunctions::GetExecutionPath(), tree.root.PathWithSlash() + "programs/");
    EXPECT_EQ(FileFunctions::GetDialogFontFilePath(), tree.root.PathWithSlash() + "machine/SolvaneMediumRedux1.5.ttf");
}

TEST(UpdaterFileFunctionsTest, FileNameFromUrlIsTheLastPart)
{
    // Without a slash the whole text is the name; with a slash at the end the name is empty, which
    // a caller has to expect.
    EXPECT_EQ(FileFunctions::GetFileNameFromUrl("http://host/updates/1.2.0/Quillmere.delta"), "Quillmere.delta");
    EXPECT_EQ(FileFunctions::GetFileNameFromUrl("no-slash"), "no-slash");
    EXPECT_EQ(FileFunctions::GetFileNameFromUrl("http://host/updates/"), "");
}

TEST(UpdaterFileFunctionsTest, VersionIsRecordedInVersionXmlWhenTheRegistryCannotBeWritten)
{
    Tree tree;
    // Not writable unless a test says so, which sends the version to the file.
    testsupport::FakeRegistry registry;
    std::filesystem::create_directories(tree.root.Path() / "machine");
    ASSERT_TRUE(FileFunctions::SaveVersion(Version(1, 3, 0)));
    EXPECT_EQ(ReadWholeFile(tree.root.Path() / "machine/version.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Version><Major>1</Major><Minor>3</Minor>"
              "<Revision>0</Revision></Version>");
    // Reading back goes through the same fallback: with no registry value, the version comes from
    // the file.
    EXPECT_EQ(FileFunctions::GetVersion(), Version(1, 3, 0));
}

TEST(UpdaterFileFunctionsTest, AWritableRegistryTakesTheVersionAndTheFileIsLeftAlone)
{
    Tree tree;
    testsupport::FakeRegistry registry;
    registry.writable = true;
    std::filesystem::create_directories(tree.root.Path() / "machine");
    // This text is no version XML, so reading 2.0.1 back below shows that the registry is
    // consulted before the file.
    WriteWholeFile(tree.root.Path() / "machine/version.xml", "stale");
    ASSERT_TRUE(FileFunctions::SaveVersion(Version(2, 0, 1)));
    EXPECT_EQ(registry.displayVersion, "2.0.1");
    EXPECT_EQ(ReadWholeFile(tree.root.Path() / "machine/version.xml"), "stale");
    EXPECT_EQ(FileFunctions::GetVersion(), Version(2, 0, 1));
}

TEST(UpdaterFileFunctionsTest, AnOlderRegistryValueNeverHidesTheRecordedVersion)
{
    Tree tree;
    std::filesystem::create_directories(tree.root.Path() / "machine");
    {
        // The value can't be set but can be removed: the file is written first, then the old value goes.
        testsupport::FakeRegistry registry;
        // A registry value wins over the file when the version is read. If this 1.0.0 stayed, the
        // installed 1.3.0 would be reported as 1.0.0 and offered again.
        registry.displayVersion = "1.0.0";
        registry.removable = true;
        ASSERT_TRUE(FileFunctions::SaveVersion(Version(1, 3, 0)));
        // The removal comes after the failed write. The file must already hold 1.3.0 by then, or
        // an interruption would leave no version at all.
        EXPECT_EQ(registry.calls, (std::vector<std::string>{"write 1.3.0", "remove"}));
        EXPECT_EQ(FileFunctions::GetVersion(), Version(1, 3, 0));
    }
    {
        // Neither: the new version would not be found, and the caller is told.
        testsupport::FakeRegistry registry;
        registry.displayVersion = "1.0.0";
        // The per-machine folder exists, so the file can be written; the result is still false
        // because the old registry value would go on winning.
        EXPECT_FALSE(FileFunctions::SaveVersion(Version(1, 4, 0)));
    }
}

TEST(UpdaterFileFunctionsTest, AVersionThatCannotBeWrittenIsReported)
{
    Tree tree;
    testsupport::FakeRegistry registry;
    // The per-machine folder does not exist.
    EXPECT_FALSE(FileFunctions::SaveVersion(Version(1, 3, 0)));
    // With neither a registry value nor a file, reading throws instead of inventing a version.
    EXPECT_THROW(FileFunctions::GetVersion(), QuillmereException);
}

TEST(UpdaterFileFunctionsTest, VersionsListIsSavedExactlyInTheTemporaryFolder)
{
    Tree tree;
    // Mixes a CRLF, a lone LF and a two-byte UTF-8 character, so any newline conversion or
    // re-encoding on the way to disk would show.
    const std::string list = "<?xml version=\"1.0\"?>\r\n<VersionInformation>\xc3\xa9</VersionInformation>\n";
    const std::string path = FileFunctions::SaveVersionsList(list);
    EXPECT_EQ(path, tree.root.PathWithSlash() + "tmp/qmr-versions.xml");
    EXPECT_EQ(ReadWholeFile(path), list);
    // An earlier list is replaced.
    EXPECT_EQ(FileFunctions::SaveVersionsList("second"), path);
    EXPECT_EQ(ReadWholeFile(path), "second");
}

TEST(UpdaterFileFunctionsTest, VersionsListThatCannotBeWrittenGivesNoPath)
{
    Tree tree;
    // Without the folder the file cannot even be opened. The size limit further down covers the
    // other failure, where opening works and writing stops partway.
    std::filesystem::remove_all(tree.root.Path() / "tmp");
    EXPECT_EQ(FileFunctions::SaveVersionsList("list"), "");
    std::filesystem::create_directories(tree.root.Path() / "tmp");
    {
        testsupport::ScopedFileSizeLimit fullDisk(2);
        EXPECT_EQ(FileFunctions::SaveVersionsList("a list longer than the disk"), "");
    }
    // The failed write must not leave a truncated list behind, which the updater could otherwise
    // be handed.
    EXPECT_FALSE(std::filesystem::exists(tree.root.Path() / "tmp/qmr-versions.xml"));
}

TEST(UpdaterFileFunctionsTest, RenameOntoAnExistingFileFailsAndKeepsBoth)
{
    TemporaryFolder folder;
    const std::string from = folder.PathWithSlash() + "Quillmere";
    const std::string to = folder.PathWithSlash() + "Quillmere.pre1.2.0";
    WriteWholeFile(from, "new program");
    WriteWholeFile(to, "set aside");
    // A plain POSIX rename would silently replace the target. Here that would destroy the program
    // set aside under the .pre name, so an existing target has to count as failure.
    EXPECT_FALSE(FileFunctions::RenameFile(from, to));
    EXPECT_EQ(ReadWholeFile(from), "new program");
    EXPECT_EQ(ReadWholeFile(to), "set aside");

    ASSERT_TRUE(FileFunctions::RemoveFile(to));
    // A second removal finds no file and reports false, so the result tells whether something was
    // really removed.
    EXPECT_FALSE(FileFunctions::RemoveFile(to));
    EXPECT_TRUE(FileFunctions::RenameFile(from, to));
    EXPECT_EQ(ReadWholeFile(to), "new program");
    EXPECT_FALSE(std::filesystem::exists(from));
}

TEST(UpdaterFileFunctionsTest, LaunchExecutablePassesArgumentsIntactAndWaitsForExitCodeZero)
{
    TemporaryFolder folder;
    const std::string program = folder.PathWithSlash() + "check";
    // The script's exit code is that of its last test: 0 when there are exactly three arguments
    // with these values. The third holds quotes, a space and a dollar sign, which a shell in
    // between would split or expand.
    WriteProgram(program, "[ \"$#\" = 3 ] && [ \"$1\" = 'a b' ] && [ \"$2\" = 'c' ] && [ \"$3\" = '\"q\" $x' ]");
    EXPECT_TRUE(FileFunctions::LaunchExecutable(program, {"a b", "c", "\"q\" $x"}, true, false));
    // Same number of arguments but other values, so the success above depends on the contents and
    // not just on the count.
    EXPECT_FALSE(FileFunctions::LaunchExecutable(program, {"a", "b", "c"}, true, false));

    const std::string failing = folder.PathWithSlash() + "failing";
    WriteProgram(failing, "exit 1");
    EXPECT_FALSE(FileFunctions::LaunchExecutable(failing, {}, true, false));
    EXPECT_FALSE(FileFunctions::LaunchExecutable(folder.PathWithSlash() + "missing", {}, true, false));
    // A program that cannot be started is reported even when the caller does not wait and there is
    // no exit code to look at.
    EXPECT_FALSE(FileFunctions::LaunchExecutable(folder.PathWithSlash() + "missing", {}, false, false));
}

TEST(UpdaterFileFunctionsTest, GameIsStartedPlainlyWithoutArguments)
{
    Tree tree;
    testsupport::FakeProcessStarter starter;
    testsupport::FakeMessageBoxes boxes;
    FileFunctions::LaunchGame();
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].program, tree.root.PathWithSlash() + "programs/Quillmere");
    EXPECT_TRUE(starter.started[0].arguments.empty());
    EXPECT_FALSE(starter.started[0].waitForExit);
    EXPECT_FALSE(starter.started[0].elevate);
    // The updater itself runs elevated, and the game must not inherit that.
    EXPECT_TRUE(starter.started[0].asInvokingUser);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(UpdaterFileFunctionsTest, MissingGameShowsTheErrorWithThePathTried)
{
    // No fake starter here: the real one runs against an empty program folder, so the start truly
    // fails.
    Tree tree;
    testsupport::FakeMessageBoxes boxes;
    FileFunctions::LaunchGame();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, platform::MessageBoxIcon::Error);
    EXPECT_EQ(boxes.shown[0].title, "Error starting QMR");
    EXPECT_EQ(boxes.shown[0].text,
              "Error: Couldn't find QMR executable at " + tree.root.PathWithSlash() + "programs/Quillmere!");
}

TEST(UpdaterFileFunctionsTest, UpdaterIsStartedElevatedWithTheListAsItsOnlyArgument)
{
    Tree tree;
    testsupport::FakeProcessStarter starter;
    // The space in the path checks that the list arrives as one argument, not split in two.
    EXPECT_TRUE(FileFunctions::LaunchUpdater("/tmp/my lists/qmr-versions.xml"));
    // Makes the starter report failure from here on, and that has to reach the caller.
    starter.result = [](const testsupport::FakeProcessStarter::Started&) { return false; };
    EXPECT_FALSE(FileFunctions::LaunchUpdater("/tmp/qmr-versions.xml"));
    ASSERT_EQ(starter.started.size(), 2u);
    EXPECT_EQ(starter.started[0].program, tree.root.PathWithSlash() + "programs/QuillmereUpdater");
    EXPECT_EQ(starter.started[0].arguments, std::vector<std::string>{"/tmp/my lists/qmr-versions.xml"});
    EXPECT_FALSE(starter.started[0].waitForExit);
    EXPECT_TRUE(starter.started[0].elevate);
}

TEST(UpdaterFileFunctionsTest, DeltaIsAppliedWithTheToolBesideThePrograms)
{
    // The build puts the delta tool in "deltatool/" beside the programs, which is the build folder.
    Tree tree(testsupport::BuildDir().string() + "/");
    ASSERT_TRUE(std::filesystem::exists(testsupport::BuildDir() / "deltatool/xdelta3"));
    const std::string folder = tree.root.PathWithSlash();
    std::string oldContent;
    std::string newContent;
    for (int i = 0; i < 2000; i++)
    {
        oldContent += "line " + std::to_string(i) + "\n";
        newContent += "line " + std::to_string(i % 7 == 0 ? i * 3 : i) + "\n";
    }
    WriteWholeFile(folder + "old", oldContent);
    WriteWholeFile(folder + "new", newContent);
    // The delta is encoded with the very tool that applies it below, so the round trip needs no
    // stored binary.
    ASSERT_TRUE(FileFunctions::LaunchExecutable(FileFunctions::GetExecutionPath() + "deltatool/xdelta3",
                                                {"-e", "-s", folder + "old", folder + "new", folder + "delta"}, true,
                                                false));
    EXPECT_TRUE(FileFunctions::ApplyDelta(folder + "old", folder + "delta", folder + "rebuilt"));
    EXPECT_EQ(ReadWholeFile(folder + "rebuilt"), newContent);
    // The output is overwritten when it exists.
    EXPECT_TRUE(FileFunctions::ApplyDelta(folder + "old", folder + "delta", folder + "rebuilt"));
    // A delta against the wrong source fails.
    WriteWholeFile(folder + "wrong", "something else entirely\n");
    // The wrong source is a single short line, so it cannot supply what the delta copies from the
    // old file.
    EXPECT_FALSE(FileFunctions::ApplyDelta(folder + "wrong", folder + "delta", folder + "out"));
}

TEST(UpdaterFileFunctionsTest, DeltaToolArgumentsExitCodeAndMissingTool)
{
    Tree tree;
    const std::string programs = tree.root.PathWithSlash() + "programs/";
    testsupport::FakeMessageBoxes boxes;
    // No tool is installed yet: the result is false, and as the last line of the test checks, no
    // box appears.
    EXPECT_FALSE(FileFunctions::ApplyDelta("/a/source", "/a/delta", "/a/output"));

    std::filesystem::create_directories(programs + "deltatool");
    const std::string record = tree.root.PathWithSlash() + "arguments";
    // Ends each argument with a bar so that their boundaries can be seen in the record. The exit
    // code of 1 comes after recording, which proves the tool ran and that its failure alone makes
    // the result false.
    WriteProgram(programs + "deltatool/xdelta3", "printf '%s|' \"$@\" > '" + record + "'; exit 1");
    EXPECT_FALSE(FileFunctions::ApplyDelta("/a/source", "/a/delta", "/a/output"));
    // Order matters: -f allows overwriting, -d decodes, and -s takes the path after it as the
    // source, followed by the delta and the output.
    EXPECT_EQ(ReadWholeFile(record), "-f|-d|-s|/a/source|/a/delta|/a/output|");
    EXPECT_TRUE(boxes.shown.empty());
}
