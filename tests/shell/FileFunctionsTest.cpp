// The folder globals, the paths built on them and the file-name helpers.
#include "shell/FileFunctions.h"

#include "platform/FileSystem.h"

#include "FakePlatform.h"
#include "TestSupport.h"
#include "foundation/QuillmereException.h"

#include <gtest/gtest.h>

#include <filesystem>

// Drives the path helpers with faked platform folders, a faked registry and real temporary
// folders. SetUpFilePaths copies the platform's folders into the path globals, and the getters and
// CreateUserFolders work from what it stored, so a test first puts its fake folders in place and
// then calls it. The name helpers need no such preparation, as they only work on the string they
// are given. The version tests share VersionSources, which points the per-machine folder at a real
// temporary one.
TEST(FileFunctionsTest, FoldersComeFromThePlatformWithTrailingSlashes)
{
    testsupport::FakeFolders folders("/home/p/.local/share/Quillmere/", "/var/lib/quillmere/", "/opt/quillmere/",
                                     "/tmp/");
    FileFunctions::SetUpFilePaths();
    EXPECT_EQ(gPathSeparator, "/");
    EXPECT_EQ(gAlternatePathSeparator, "\\");
    EXPECT_EQ(gCommonAppDataPath, "/var/lib/quillmere/");
    EXPECT_EQ(gCasesPath, "/var/lib/quillmere/Cases/");
    EXPECT_EQ(gUserAppDataPath, "/home/p/.local/share/Quillmere/");
    EXPECT_EQ(gDialogSeenListsPath, "/home/p/.local/share/Quillmere/DialogSeenLists/");
    EXPECT_EQ(gSavesPath, "/home/p/.local/share/Quillmere/Saves/");
    EXPECT_EQ(gExecutionPath, "/opt/quillmere/");
    EXPECT_EQ(FileFunctions::GetExecutionPath(), "/opt/quillmere/");
    EXPECT_EQ(FileFunctions::GetCommonAppDataPath(), "/var/lib/quillmere/");
    EXPECT_EQ(FileFunctions::GetUserAppDataPath(), "/home/p/.local/share/Quillmere/");
}

TEST(FileFunctionsTest, PathGettersAppendTheFileNames)
{
    // Short folder names, each different, so an expected path also shows which folder its getter
    // builds on: /m/ is the per-machine one and /u/ the user's.
    testsupport::FakeFolders folders("/u/", "/m/", "/p/", "/t/");
    FileFunctions::SetUpFilePaths();
    EXPECT_EQ(FileFunctions::GetCommonResourcesFilePath(), "/m/common.dat");
    EXPECT_EQ(FileFunctions::GetVersionFilePath(), "/m/version.xml");
    EXPECT_EQ(FileFunctions::GetConfigFilePath(), "/u/Config.xml");
    EXPECT_EQ(FileFunctions::GetCompletedCasesFilePath(), "/u/CompletedCases.xml");
    EXPECT_EQ(FileFunctions::GetDialogSeenListFilePath("A1B2"), "/u/DialogSeenLists/A1B2.xml");
    EXPECT_EQ(FileFunctions::GetSaveFolderPathForCase("A1B2"), "/u/Saves/A1B2/");
}

TEST(FileFunctionsTest, ProgramFolderIsTheRunningProgramsOwnFolder)
{
    // No fake folders in this test, so the globals are filled from the real platform and replace
    // whatever an earlier test left in them.
    FileFunctions::SetUpFilePaths();
    ASSERT_FALSE(gExecutionPath.empty());
    EXPECT_EQ(gExecutionPath.back(), '/');
    // The test program itself lives in the folder found, whatever the working folder is.
    EXPECT_EQ(gExecutionPath, platform::GetFolders().Program());
}

TEST(FileFunctionsTest, FileNameWithoutExtensionDropsFolderAndLastExtension)
{
    struct Case
    {
        const char* path;
        const char* expected;
    };
    // Only the last dot of the last part counts: "save.old.sav" keeps "save.old", and the dot in
    // "/dir.d/file" belongs to the folder. A backslash does not separate folders here, so
    // "C:\\a\\b.sav" loses its extension but keeps everything before it.
    const Case cases[] = {
        {"/x/A1B2.qmrcase", "A1B2"},     {"save.old.sav", "save.old"}, {"noextension", "noextension"},
        {"/dir.d/file", "file"},         {"C:\\a\\b.sav", "C:\\a\\b"}, {"/folder/", ""},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileFunctions::GetFileNameWithoutExtension(c.path), c.expected);
    }
}

TEST(FileFunctionsTest, FileNameFromPathIsTheLastPart)
{
    EXPECT_EQ(FileFunctions::GetFileNameFromPath("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(FileFunctions::GetFileNameFromPath("c.txt"), "c.txt");
    // A path ending in a slash has an empty last part; the folder's name is not returned in its
    // place.
    EXPECT_EQ(FileFunctions::GetFileNameFromPath("/a/b/"), "");
}

TEST(FileFunctionsTest, BackslashesBecomeSlashes)
{
    EXPECT_EQ(FileFunctions::ConvertBackslashesToSlashes("data\\fonts/a.ttf"), "data/fonts/a.ttf");
    EXPECT_EQ(FileFunctions::ConvertBackslashesToSlashes("plain"), "plain");
}

namespace
{

// A per-machine folder of its own, set up as the program sees it, with a fake registry.
struct VersionSources
{
    // The body runs after all members are built, so the globals are computed with the fake folders
    // already active and the version file is looked for in the temporary folder.
    VersionSources() : folders("/u/", machine.PathWithSlash(), "/p/", "/t/") { FileFunctions::SetUpFilePaths(); }

    void WriteVersionFile(const std::string& text) const
    {
        testsupport::WriteWholeFile(machine.Path() / "version.xml", text);
    }

    // Must be declared before folders: members are initialised in the order of their declaration,
    // and folders takes its path from machine.
    testsupport::TemporaryFolder machine;
    testsupport::FakeFolders folders;
    testsupport::FakeRegistry registry;
};

}

TEST(FileFunctionsTest, RegistryValueIsTakenWithoutTouchingVersionXml)
{
    VersionSources sources;
    sources.registry.displayVersion = "2.0.1";
    // Parsing this text would fail, so getting the registry's version back shows that the file was
    // not parsed.
    sources.WriteVersionFile("not xml at all");
    EXPECT_EQ(FileFunctions::GetVersion(), Version(2, 0, 1));
}

TEST(FileFunctionsTest, WithoutARegistryValueVersionXmlIsRead)
{
    VersionSources sources;
    // The additional Other element checks that content after the three numbers does not upset the
    // reading.
    sources.WriteVersionFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Version><Major>1</Major><Minor>3</Minor>"
                             "<Revision>7</Revision><Other>x</Other></Version>");
    EXPECT_EQ(FileFunctions::GetVersion(), Version(1, 3, 7));
    // The registry is asked exactly once, and nothing but a read is done to it.
    EXPECT_EQ(sources.registry.calls, std::vector<std::string>{"read"});
}

// Three ways to fail in turn: no file at all, a well-formed file without Revision, and a file that
// breaks off before its root is closed. The registry has no value in any of them, so the file is
// the only source.
TEST(FileFunctionsTest, MissingOrIncompleteVersionXmlThrows)
{
    VersionSources sources;
    EXPECT_THROW(FileFunctions::GetVersion(), QuillmereException);
    sources.WriteVersionFile("<Version><Major>1</Major><Minor>3</Minor></Version>");
    // Caught by hand instead of with EXPECT_THROW because the message is checked too; it has to
    // name both the missing element and its parent.
    try
    {
        FileFunctions::GetVersion();
        ADD_FAILURE() << "no error for a version without Revision";
    }
    catch (const QuillmereException& error)
    {
        EXPECT_STREQ(error.what(), "Element not found. \"Revision\" in Version.");
    }
    sources.WriteVersionFile("<Version><Major>1</Major>");
    EXPECT_THROW(FileFunctions::GetVersion(), QuillmereException);
}

TEST(FileFunctionsTest, UserFoldersAreCreatedWithTheirParents)
{
    testsupport::TemporaryFolder folder;
    // None of the folders from "fresh" downwards exist, so creating the two user folders has to
    // make the whole chain of parents.
    const std::string user = folder.PathWithSlash() + "fresh/home/.local/share/Quillmere/";
    testsupport::FakeFolders folders(user, folder.PathWithSlash() + "machine/", "/opt/quillmere/", "/tmp/");
    FileFunctions::SetUpFilePaths();
    EXPECT_FALSE(platform::FileExists(user)) << "setting up the paths creates nothing";

    EXPECT_TRUE(FileFunctions::CreateUserFolders());
    EXPECT_TRUE(platform::IsDirectory(user + "DialogSeenLists/"));
    EXPECT_TRUE(platform::IsDirectory(user + "Saves/"));
    EXPECT_FALSE(platform::FileExists(folder.PathWithSlash() + "machine/")) << "the per-machine folder is not made";

    // Running again with one folder missing makes only that one and keeps what is in the others.
    testsupport::WriteWholeFile(user + "Saves/keep", "x");
    // std::filesystem::remove deletes a directory only when it is empty, which this one still is.
    std::filesystem::remove(user + "DialogSeenLists/");
    EXPECT_TRUE(FileFunctions::CreateUserFolders());
    EXPECT_TRUE(platform::IsDirectory(user + "DialogSeenLists/"));
    EXPECT_EQ(testsupport::ReadWholeFile(user + "Saves/keep"), "x");

    // A folder that cannot be made (below a plain file, which stops root too) is reported.
    testsupport::WriteWholeFile(folder.Path() / "file", "x");
    testsupport::FakeFolders blocked(folder.PathWithSlash() + "file/Quillmere/", "/m/", "/p/", "/t/");
    // The globals still hold the earlier user folder, where creation would succeed; they must be
    // computed again before the blocked path is tried.
    FileFunctions::SetUpFilePaths();
    EXPECT_FALSE(FileFunctions::CreateUserFolders());
}
