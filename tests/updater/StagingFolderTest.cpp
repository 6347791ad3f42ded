// The updater's private staging folder: made on first use, removed with what it holds.
#include "updater/StagingFolder.h"

#include "FakePlatform.h"
#include "TestSupport.h"
#include "platform/FileSystem.h"
#include "updater/UpdaterFileFunctions.h"

#include <gtest/gtest.h>

namespace
{

// Checks that a StagingFolder makes its folder at the first Stage, deletes it on Remove or
// destruction, and can be used again after Remove. The struct points the platform's folders into a
// temporary root but doesn't make tmp/: the first test creates it, and the second relies on its
// absence to make staging fail.
struct StagingTree
{
    StagingTree()
        : folders(root.PathWithSlash() + "user/", root.PathWithSlash() + "machine/",
                  root.PathWithSlash() + "programs/", root.PathWithSlash() + "tmp/")
    {
        FileFunctions::SetUpUpdaterFilePaths();
    }
    testsupport::TemporaryFolder root;
    testsupport::FakeFolders folders;
};

}

TEST(StagingFolderTest, IsMadeOnFirstUseAndRemovedWithItsFiles)
{
    StagingTree tree;
    std::filesystem::create_directories(tree.root.Path() / "tmp");
    // Declared outside the block so that the path can still be checked once the StagingFolder is
    // destroyed.
    std::string folder;
    {
        StagingFolder staging;
        EXPECT_EQ(staging.GetPath(), "");
        const std::string staged = staging.Stage("Quillmere.delta", "delta");
        folder = staging.GetPath();
        EXPECT_EQ(staged.rfind(folder + "Quillmere.delta-", 0), 0u);
        EXPECT_EQ(testsupport::ReadWholeFile(staged), "delta");
        EXPECT_EQ(platform::GetFileMode(staged), 0600u);

        staging.Remove();
        EXPECT_FALSE(std::filesystem::exists(folder));
        EXPECT_FALSE(staging.Stage("again", "bytes").empty());
        EXPECT_NE(staging.GetPath(), folder) << "a new folder, never one that existed";
        // This second folder is not removed by hand, so the checks after the block show the
        // destructor's work.
        folder = staging.GetPath();
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(std::filesystem::is_empty(tree.root.Path() / "tmp"));
}

TEST(StagingFolderTest, NothingIsStagedWithoutATemporaryFolder)
{
    StagingTree tree;
    StagingFolder staging;
    EXPECT_EQ(staging.Stage("Quillmere.delta", "delta"), "");
    EXPECT_EQ(staging.GetPath(), "");
}
