// The staged update, addition and removal: what Apply, Rollback and Commit do to the files, and how each changed
// file is downloaded, verified and staged.
#include "updater/ScheduledActions.h"

#include "FakePlatform.h"
#include "HttpTestServer.h"
#include "TestSupport.h"
#include "UpdateTestSupport.h"
#include "platform/FileSystem.h"
#include "updater/ApplyJournal.h"
#include "updater/Download.h"
#include "updater/UpdaterFileFunctions.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::HttpTestServer;
using testsupport::ReadWholeFile;
using updatetest::DeltaTool;
using updatetest::Snapshot;
using updatetest::WriteFile;

namespace
{

using Update = CheckForUpdatesScreen::ScheduledUpdate;
using Add = CheckForUpdatesScreen::ScheduledAdd;
using Remove = CheckForUpdatesScreen::ScheduledRemove;

// Each text builds on the one before, so their order here matters. gFirst has 13 bytes put in at
// 2000, making 5013; gSecond has 14 more at its end, making 5027. A delta between neighbours is
// thus small and fits one source, while gUnrelated serves as a source it does not fit.
const std::string gOriginal = updatetest::Noise(5000, 1);
const std::string gFirst = gOriginal.substr(0, 2000) + "first version" + gOriginal.substr(2000);
const std::string gSecond = gFirst + "second version";
const std::string gUnrelated = updatetest::Noise(5000, 2);

// Gives each test its own root with fake folders, a real delta tool, an HTTP server and a staging
// folder. Tests of the actions stage bytes directly and call Apply, Rollback or Commit; tests of
// downloading go through Change and CreateScheduledAction. Most compare snapshots of programs/
// taken before and after.
class ScheduledActionsTest : public ::testing::Test
{
protected:
    ScheduledActionsTest()
        : folders(root.PathWithSlash() + "user/", root.PathWithSlash() + "machine/",
                  root.PathWithSlash() + "programs/", root.PathWithSlash() + "tmp/")
    {
        // The folder for temporary files must exist, or nothing could be staged. The updater's
        // paths are set up after the fake folders, which are members and so already in place here.
        std::filesystem::create_directories(root.Path() / "programs");
        std::filesystem::create_directories(root.Path() / "tmp");
        FileFunctions::SetUpUpdaterFilePaths();
        updatetest::InstallDeltaTool(root.Path() / "programs", DeltaTool::Real);
        SetUpTransfers();
    }
    ~ScheduledActionsTest() override { CleanUpTransfers(); }

    std::string Program(const std::string& name) const { return root.PathWithSlash() + "programs/" + name; }
    // Covers programs/ and not tmp/, so staged files don't disturb a comparison.
    updatetest::TreeSnapshot Programs() const { return Snapshot(root.Path() / "programs"); }
    std::string StageDelta(const std::string& from, const std::string& to)
    {
        return staging.Stage("Quillmere.delta", updatetest::MakeDelta(from, to));
    }

    // Describes a change and serves its bytes in the same call. The signature comes separately so
    // that a test can pass one that doesn't match. The address depends on the file name alone, so
    // a test can serve another response there afterwards.
    FileChange Change(FileAction action, const std::string& fileName, const std::string& served,
                      const std::string& signature)
    {
        FileChange change;
        change.fileName = fileName;
        change.versionText = "1.1.0";
        change.location = FileLocation::ExecutionPath;
        change.action = action;
        change.deltaSize = static_cast<int>(served.size());
        change.deltaLocation = server.Url("/updates/1.1.0/" + fileName + ".bin");
        change.signature = signature;
        server.Serve("/updates/1.1.0/" + fileName + ".bin", HttpTestServer::Response::Ok(served));
        return change;
    }

    // The root is declared first because the initializer of folders reads its path; being
    // destroyed last, it also outlives the staging folder inside it.
    testsupport::TemporaryFolder root;
    testsupport::FakeFolders folders;
    HttpTestServer server;
    StagingFolder staging;
};

}

TEST_F(ScheduledActionsTest, UpdateRebuildsTheFileKeepingItsModeAndCommitRemovesTheSetAsideCopy)
{
    WriteFile(Program("Quillmere"), gOriginal, 0755);
    const std::string delta = StageDelta(gOriginal, gFirst);
    Update update(Program("Quillmere.pre1.1.0"), delta, Program("Quillmere"));
    EXPECT_EQ(update.GetName(), Program("Quillmere"));

    ASSERT_TRUE(update.Apply());
    EXPECT_EQ(ReadWholeFile(Program("Quillmere")), gFirst);
    EXPECT_EQ(platform::GetFileMode(Program("Quillmere")), 0755u);
    EXPECT_EQ(ReadWholeFile(Program("Quillmere.pre1.1.0")), gOriginal);
    EXPECT_FALSE(std::filesystem::exists(delta)) << "the delta goes once the tool has run";

    update.Commit();
    // The delta tool's folder is in programs/ as well, but ListFiles names files and not folders.
    EXPECT_EQ(platform::ListFiles(Program("")), std::vector<std::string>{"Quillmere"});
    EXPECT_EQ(ReadWholeFile(Program("Quillmere")), gFirst);
}

// Each version sets the file aside under a name of its own, so the two copies exist together. The
// second delta has gFirst as its source and fits only after the first Apply, and the rollbacks run
// in reverse: undoing the second brings back gFirst, undoing the first the original.
TEST_F(ScheduledActionsTest, UpdatesOfOneFileByTwoVersionsRollBackToTheOriginal)
{
    WriteFile(Program("Quillmere"), gOriginal, 0700);
    const auto before = Programs();
    Update first(Program("Quillmere.pre1.0.3"), StageDelta(gOriginal, gFirst), Program("Quillmere"));
    Update second(Program("Quillmere.pre1.0.4"), StageDelta(gFirst, gSecond), Program("Quillmere"));
    ASSERT_TRUE(first.Apply());
    ASSERT_TRUE(second.Apply());
    EXPECT_EQ(ReadWholeFile(Program("Quillmere")), gSecond);
    EXPECT_EQ(ReadWholeFile(Program("Quillmere.pre1.0.3")), gOriginal);
    EXPECT_EQ(ReadWholeFile(Program("Quillmere.pre1.0.4")), gFirst);

    second.Rollback();
    EXPECT_EQ(ReadWholeFile(Program("Quillmere")), gFirst);
    first.Rollback();
    EXPECT_EQ(Programs(), before);
}

// Runs each way an update can fail through the same check: Apply says false, and neither it nor a
// later Rollback or Commit changes programs/.
TEST_F(ScheduledActionsTest, FailedUpdateLeavesTheTargetAsItWasAfterItsRollback)
{
    struct FailureCase
    {
        const char* name;
        DeltaTool tool;
        // An empty text means that no target is installed.
        std::string installed;
        bool setAsideNameTaken;
        bool fullDisk = false;
    };
    const FailureCase cases[] = {
        {"set-aside name taken", DeltaTool::Real, gOriginal, true},
        {"delta against the wrong source", DeltaTool::Real, gUnrelated, false},
        {"failing delta tool", DeltaTool::Failing, gOriginal, false},
        {"missing delta tool", DeltaTool::Missing, gOriginal, false},
        {"missing target", DeltaTool::Real, "", false},
        {"full disk", DeltaTool::Real, gOriginal, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so no target or set-aside copy reaches the next
        // one.
        std::filesystem::remove_all(root.Path() / "programs");
        updatetest::InstallDeltaTool(root.Path() / "programs", c.tool);
        if (!c.installed.empty())
        {
            WriteFile(Program("Quillmere"), c.installed, 0755);
        }
        if (c.setAsideNameTaken)
        {
            WriteFile(Program("Quillmere.pre1.1.0"), "left from an earlier run");
        }
        const auto before = Programs();
        // The delta is staged before the file size limit is set; under the limit the staging
        // itself could fail and Apply would not be what is tested.
        Update update(Program("Quillmere.pre1.1.0"), StageDelta(gOriginal, gFirst), Program("Quillmere"));
        {
            // The limit ends with this block, before the rollback. At 1000 bytes it stops the
            // writing of the 5013-byte result.
            std::optional<testsupport::ScopedFileSizeLimit> fullDisk;
            if (c.fullDisk)
            {
                fullDisk.emplace(1000);
            }
            EXPECT_FALSE(update.Apply());
        }
        EXPECT_EQ(Programs(), before) << "nothing is left beside the target";
        // With the set-aside name taken, the file there is not this update's own: Rollback must
        // not move it over the target, and Commit must not delete it.
        update.Rollback();
        EXPECT_EQ(Programs(), before);
        update.Commit();
        EXPECT_EQ(Programs(), before);
    }
}

// Only data/ exists beforehand, so Apply has to make new/ and deeper/. Rollback must remove those
// two and keep data/, although it is empty again by then.
TEST_F(ScheduledActionsTest, AddIntoNewFoldersIsUndoneWithTheFoldersByItsRollback)
{
    std::filesystem::create_directories(root.Path() / "programs/data");
    const auto before = Programs();
    const std::string staged = staging.Stage("file.dat.toadd", "added bytes");
    Add add(staged, Program("data/new/deeper/file.dat"), Program("data/new/deeper/file.dat.pre1.1.0"));
    ASSERT_TRUE(add.Apply());
    EXPECT_EQ(ReadWholeFile(Program("data/new/deeper/file.dat")), "added bytes");
    // Staged files have mode 0600, so the installed file must be given its mode rather than
    // inherit the staged one.
    EXPECT_EQ(platform::GetFileMode(Program("data/new/deeper/file.dat")), 0644u);
    EXPECT_EQ(platform::ListFiles(Program("data/new/deeper")), std::vector<std::string>{"file.dat"});

    add.Rollback();
    EXPECT_EQ(Programs(), before) << "the folders made for the file go, the folder that was there stays";
}

TEST_F(ScheduledActionsTest, AddReplacingAFileKeepsItsModeAndSetsTheOldOneAside)
{
    WriteFile(Program("Quillmere"), gOriginal, 0755);
    const auto before = Programs();
    {
        Add add(staging.Stage("Quillmere.toadd", gSecond), Program("Quillmere"), Program("Quillmere.pre1.1.0"));
        ASSERT_TRUE(add.Apply());
        EXPECT_EQ(ReadWholeFile(Program("Quillmere")), gSecond);
        EXPECT_EQ(platform::GetFileMode(Program("Quillmere")), 0755u);
        add.Rollback();
        EXPECT_EQ(Programs(), before) << "the replaced file comes back byte for byte";
    }
    // A fresh action with newly staged bytes, since the one above has been applied and rolled
    // back.
    Add add(staging.Stage("Quillmere.toadd", gSecond), Program("Quillmere"), Program("Quillmere.pre1.1.0"));
    ASSERT_TRUE(add.Apply());
    add.Commit();
    EXPECT_EQ(platform::ListFiles(Program("")), std::vector<std::string>{"Quillmere"});
    EXPECT_EQ(ReadWholeFile(Program("Quillmere")), gSecond);
}

// Three failures in turn: the new bytes can't be written whole, the set-aside name is taken, and
// the staged file doesn't exist. The installed file must survive each, also when Rollback follows.
TEST_F(ScheduledActionsTest, AddThatCannotBeWrittenWholeOrSetAsideTouchesNothing)
{
    WriteFile(Program("Quillmere"), gOriginal, 0755);
    const auto before = Programs();
    {
        Add add(staging.Stage("Quillmere.toadd", gSecond), Program("Quillmere"), Program("Quillmere.pre1.1.0"));
        // The 5027 bytes exceed the limit of 100. It is still in force during the rollback, which
        // therefore has to manage without writing a large file.
        testsupport::ScopedFileSizeLimit fullDisk(100);
        EXPECT_FALSE(add.Apply());
        add.Rollback();
    }
    EXPECT_EQ(Programs(), before);

    WriteFile(Program("Quillmere.pre1.1.0"), "taken");
    const auto taken = Programs();
    Add add(staging.Stage("Quillmere.toadd", gSecond), Program("Quillmere"), Program("Quillmere.pre1.1.0"));
    EXPECT_FALSE(add.Apply());
    add.Rollback();
    EXPECT_EQ(Programs(), taken);

    Add missing(staging.GetPath() + "missing", Program("Other"), Program("Other.pre1.1.0"));
    EXPECT_FALSE(missing.Apply());
    missing.Rollback();
    EXPECT_EQ(Programs(), taken);
}

TEST_F(ScheduledActionsTest, RemoveSetsTheFileAsideUntilItsCommitOrRollback)
{
    WriteFile(Program("Old.dat"), "old", 0600);
    const auto before = Programs();
    {
        Remove remove(Program("Old.dat.toremove"), Program("Old.dat"));
        ASSERT_TRUE(remove.Apply());
        EXPECT_FALSE(std::filesystem::exists(Program("Old.dat")));
        EXPECT_EQ(ReadWholeFile(Program("Old.dat.toremove")), "old");
        remove.Rollback();
        EXPECT_EQ(Programs(), before);
    }
    Remove remove(Program("Old.dat.toremove"), Program("Old.dat"));
    ASSERT_TRUE(remove.Apply());
    remove.Commit();
    EXPECT_TRUE(platform::ListFiles(Program("")).empty());

    // The file is gone by now, so this removal fails. Its Rollback has nothing to put back and
    // must leave alone a file that has since appeared under the name.
    Remove missing(Program("Old.dat.toremove"), Program("Old.dat"));
    EXPECT_FALSE(missing.Apply());
    WriteFile(Program("Old.dat"), "a new file of the same name");
    missing.Rollback();
    EXPECT_EQ(ReadWholeFile(Program("Old.dat")), "a new file of the same name");
}

TEST_F(ScheduledActionsTest, VerifiedDownloadsAreStagedPrivatelyUnderNamesOfTheirOwn)
{
    const std::string delta = updatetest::MakeDelta(gOriginal, gFirst);
    const std::string signature = testsupport::SignWithDevelopmentKey(delta);
    auto first = CreateScheduledAction(Change(FileAction::Update, "Quillmere", delta, signature), staging);
    // The same change again, with the same file name and version: were the staged name built from
    // these alone, the second download would overwrite the first.
    auto second = CreateScheduledAction(Change(FileAction::Update, "Quillmere", delta, signature), staging);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetName(), Program("Quillmere"));

    const std::string folder = staging.GetPath();
    ASSERT_EQ(folder.rfind(root.PathWithSlash() + "tmp/quillmere-update-", 0), 0u);
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The mask includes the set-id and sticky bits, so the folder must have exactly the owner's
    // rights and no special bit.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    const auto staged = platform::ListFiles(folder);
    ASSERT_EQ(staged.size(), 2u) << "two deltas with one name never share a file";
    for (const auto& name : staged)
    {
        EXPECT_EQ(ReadWholeFile(folder + name), delta);
    }

    // The target is written after the actions were made: creating an action needs just the
    // download, and the installed file matters from Apply on.
    WriteFile(Program("Quillmere"), gOriginal, 0755);
    ASSERT_TRUE(first->Apply());
    EXPECT_EQ(ReadWholeFile(Program("Quillmere")), gFirst);

    auto add = CreateScheduledAction(
        Change(FileAction::Add, "Readme.txt", "read me", testsupport::SignWithDevelopmentKey("read me")), staging);
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->Apply());
    EXPECT_EQ(ReadWholeFile(Program("Readme.txt")), "read me");

    // The second delta was never applied and is still staged, so the folder is removed with a file
    // in it.
    staging.Remove();
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(ScheduledActionsTest, NothingIsStagedFromADownloadThatFailsOrDoesNotVerify)
{
    const std::string bytes = "the added file";
    const std::string signature = testsupport::SignWithDevelopmentKey(bytes);
    struct RefusedCase
    {
        const char* name;
        FileChange change;
    };
    // In the cases below the signature is valid for the bytes as first written, so each is refused
    // for the one reason it is named after. Here a "!" is added after signing.
    FileChange tampered = Change(FileAction::Add, "Tampered", bytes + "!", signature);
    FileChange missing = Change(FileAction::Add, "Missing", bytes, signature);
    // Takes the place of the good response that Change has just served at this address.
    server.Serve("/updates/1.1.0/Missing.bin", HttpTestServer::Response::NotFound());
    FileChange tooLarge = Change(FileAction::Add, "TooLarge", bytes, signature);
    // The server still sends 14 bytes, ten more than the 4 announced here.
    tooLarge.deltaSize = 4;
    testsupport::RefusingPort refusing;
    FileChange unreachable = Change(FileAction::Update, "Unreachable", bytes, signature);
    unreachable.deltaLocation = refusing.Url("/Unreachable.bin");
    FileChange unknown = Change(FileAction::None, "Unknown", bytes, signature);
    const RefusedCase cases[] = {
        {"bad signature", tampered},
        {"error page", missing},
        {"larger than announced", tooLarge},
        {"no connection", unreachable},
        {"unknown action", unknown},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CreateScheduledAction(c.change, staging), nullptr);
        // The staging folder may not have been made at all, or it may be there and empty; both
        // mean that nothing was staged.
        EXPECT_TRUE(staging.GetPath().empty() || platform::ListFiles(staging.GetPath()).empty());
    }
    EXPECT_EQ(Programs(), (updatetest::TreeSnapshot{{"deltatool", "folder"},
                                                    {"deltatool/xdelta3", "link " QUILLMERE_XDELTA3_PROGRAM}}));
}

// The change has no address, size or signature, and the action is made all the same. Neither a
// request nor a staging folder may come of it.
TEST_F(ScheduledActionsTest, RemovalDownloadsNothing)
{
    FileChange change;
    change.fileName = "Old.dat";
    change.versionText = "1.1.0";
    change.location = FileLocation::ExecutionPath;
    change.action = FileAction::Remove;
    auto remove = CreateScheduledAction(change, staging);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->GetName(), Program("Old.dat"));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(staging.GetPath().empty());
}

namespace
{

// The hook function takes no arguments, so the test hands it the target path through this
// variable.
std::string gAppearingFile;

// After the first change of the apply (the added file written beside its target), a file takes the target's name.
void PutFileAtTarget() { WriteFile(gAppearingFile, "came meanwhile"); }

}

// The target is free when Apply starts and taken when it comes to rename the written file into
// place. Apply has to remove its written file, and Rollback must not treat the newcomer as its
// own.
TEST_F(ScheduledActionsTest, AddWhoseFinalRenameFailsLeavesNoWrittenFileBehind)
{
    gAppearingFile = Program("New.dat");
    SetApplyStepHook(PutFileAtTarget);
    Add add(staging.Stage("New.dat.toadd", "added bytes"), Program("New.dat"), Program("New.dat.pre1.1.0"));
    const bool applied = add.Apply();
    // The hook is global, so it is cleared before the checks and can't fire in a later step or
    // test.
    SetApplyStepHook(nullptr);
    EXPECT_FALSE(applied);
    add.Rollback();
    EXPECT_EQ(platform::ListFiles(Program("")), std::vector<std::string>{"New.dat"});
    EXPECT_EQ(ReadWholeFile(Program("New.dat")), "came meanwhile") << "a file that the add did not place stays";
}

TEST_F(ScheduledActionsTest, ElevatedFilesTakeTheOwnerOfWhatTheyReplaceOrTheirFolderAndNoIdBits)
{
    if (geteuid() != 0)
    {
        GTEST_SKIP() << "only root hands files to other users";
    }
    // Any ids other than root's 0 would do: files written by this test belong to root unless the
    // owner is carried over.
    const uid_t user = 65534;
    const gid_t group = 65534;
    const auto ownerOf = [](const std::string& path) {
        struct stat info;
        EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
        return std::pair<uid_t, gid_t>(info.st_uid, info.st_gid);
    };
    std::filesystem::create_directories(root.Path() / "programs/data");
    ASSERT_EQ(chown(Program("data").c_str(), user, group), 0);
    // 06755 is set-user-id 04000 and set-group-id 02000 on top of 0755. The update must keep the
    // 0755 and drop the rest, as a rebuilt program should not gain such rights by itself.
    WriteFile(Program("Quillmere"), gOriginal, 06755);
    ASSERT_EQ(chown(Program("Quillmere").c_str(), user, group), 0);
    ASSERT_EQ(chmod(Program("Quillmere").c_str(), 06755), 0) << "chown clears the bits";

    Update update(Program("Quillmere.pre1.1.0"), StageDelta(gOriginal, gFirst), Program("Quillmere"));
    ASSERT_TRUE(update.Apply());
    EXPECT_EQ(ownerOf(Program("Quillmere")), std::make_pair(user, group));
    EXPECT_EQ(platform::GetFileMode(Program("Quillmere")), 0755u);

    // There is no earlier file to take an owner from, so new/ takes that of data/, and the file
    // that of new/.
    Add add(staging.Stage("file.dat.toadd", "added bytes"), Program("data/new/file.dat"),
            Program("data/new/file.dat.pre1.1.0"));
    ASSERT_TRUE(add.Apply());
    EXPECT_EQ(ownerOf(Program("data/new")), std::make_pair(user, group));
    EXPECT_EQ(ownerOf(Program("data/new/file.dat")), std::make_pair(user, group));
}
