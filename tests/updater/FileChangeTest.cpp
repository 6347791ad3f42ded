// Where a changed file of the versions list lives, and which names are refused for leaving their folder.
#include "updater/FileChange.h"

#include "FakePlatform.h"
#include "TestSupport.h"
#include "updater/UpdaterFileFunctions.h"

#include <gtest/gtest.h>

namespace
{

class FileChangeTest : public ::testing::Test
{
protected:
    FileChangeTest()
        : folders(root.PathWithSlash() + "user/", root.PathWithSlash() + "machine/",
                  root.PathWithSlash() + "programs/", root.PathWithSlash() + "tmp/")
    {
        FileFunctions::SetUpUpdaterFilePaths();
    }

    static FileChange Change(const std::string& fileName, FileLocation location)
    {
        FileChange change;
        change.fileName = fileName;
        change.location = location;
        return change;
    }

    testsupport::TemporaryFolder root;
    testsupport::FakeFolders folders;
};

}

TEST_F(FileChangeTest, LocationTextsAndActionTextsAreComparedExactly)
{
    EXPECT_EQ(FileLocationFromText("ExecutionPath"), FileLocation::ExecutionPath);
    EXPECT_EQ(FileLocationFromText("CommonAppDataPath"), FileLocation::CommonAppDataPath);
    EXPECT_EQ(FileLocationFromText("UserAppDataPath"), FileLocation::UserAppDataPath);
    EXPECT_EQ(FileLocationFromText("executionpath"), FileLocation::None);
    EXPECT_EQ(FileActionFromText("Update"), FileAction::Update);
    EXPECT_EQ(FileActionFromText("Add"), FileAction::Add);
    EXPECT_EQ(FileActionFromText("Remove"), FileAction::Remove);
    EXPECT_EQ(FileActionFromText("remove"), FileAction::None);
    EXPECT_EQ(FileActionFromText(""), FileAction::None);
}

TEST_F(FileChangeTest, PathIsTheLocationsFolderWithTheNameInThisSystemsSeparators)
{
    EXPECT_EQ(Change("Quillmere", FileLocation::ExecutionPath).GetFilePath(), root.PathWithSlash() + "programs/Quillmere");
    EXPECT_EQ(Change("Cases\\Official.qmrcase", FileLocation::CommonAppDataPath).GetFilePath(),
              root.PathWithSlash() + "machine/Cases/Official.qmrcase");
    EXPECT_EQ(Change("a/b.xml", FileLocation::UserAppDataPath).GetFilePath(), root.PathWithSlash() + "user/a/b.xml");
}

TEST_F(FileChangeTest, OnlyNamesThatStayInsideAKnownFolderAreSafe)
{
    struct NameCase
    {
        const char* fileName;
        FileLocation location;
        bool safe;
    };
    const NameCase cases[] = {
        {"Quillmere", FileLocation::ExecutionPath, true},
        {"deltatool/xdelta3", FileLocation::ExecutionPath, true},
        {"Cases\\Official.qmrcase", FileLocation::CommonAppDataPath, true},
        {"..file", FileLocation::UserAppDataPath, true},
        {"Quillmere", FileLocation::None, false},
        {"", FileLocation::ExecutionPath, false},
        {"/etc/passwd", FileLocation::ExecutionPath, false},
        {"\\etc\\passwd", FileLocation::ExecutionPath, false},
        {"../outside", FileLocation::ExecutionPath, false},
        {"a\\..\\..\\outside", FileLocation::CommonAppDataPath, false},
        {"a/../b", FileLocation::ExecutionPath, false},
        {"a/./b", FileLocation::ExecutionPath, false},
        {"a//b", FileLocation::ExecutionPath, false},
        {"folder/", FileLocation::ExecutionPath, false},
        {"..", FileLocation::ExecutionPath, false},
        {".", FileLocation::ExecutionPath, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(Change(c.fileName, c.location).HasSafeFilePath(), c.safe);
    }
}

TEST_F(FileChangeTest, AKnownLocationWithoutAFolderIsNotSafe)
{
    folders.userData = "";
    FileFunctions::SetUpUpdaterFilePaths();
    ASSERT_EQ(FileFunctions::GetUserAppDataPath(), "");
    EXPECT_FALSE(Change("Config.xml", FileLocation::UserAppDataPath).HasSafeFilePath());
}
