// The apply journal: the plan that refuses what the install can't take, recovery that ends an interrupted apply in
// the old or the new version, the clean-up of leftovers, and the real updater program killed after every numbered
// change of its apply.
#include "updater/ApplyJournal.h"

#include "FakePlatform.h"
#include "InterruptedUpdate.h"
#include "TestSupport.h"
#include "UpdateTestSupport.h"
#include "platform/FileSystem.h"
#include "updater/UpdaterFileFunctions.h"

#include <gtest/gtest.h>

#include <unistd.h>

using interruptedupdate::Argument;
using interruptedupdate::Ending;
using testsupport::ReadWholeFile;
using updatetest::Snapshot;
using updatetest::WriteFile;

namespace
{

// Builds small installations in a temporary folder, drives the journal and its recovery over them,
// and compares the files before and after. The fixture points the updater's folders below one
// root, so the in-process tests can lay an interrupted apply out by hand and call
// FinishInterruptedApply on it. The last test needs no fixture: it starts the updater as a
// separate process and sorts the tree it leaves behind into old, new or mixed.
class ApplyJournalTest : public ::testing::Test
{
protected:
    ApplyJournalTest()
        : folders(root.PathWithSlash() + "user/", root.PathWithSlash() + "machine/",
                  root.PathWithSlash() + "programs/", root.PathWithSlash() + "tmp/")
    {
        for (const char* folder : {"programs", "machine", "user", "tmp"})
        {
            std::filesystem::create_directories(root.Path() / folder);
        }
        // The paths are worked out here because the fake folders, a member, are in place before
        // the constructor body runs.
        FileFunctions::SetUpUpdaterFilePaths();
    }

    // The version text ends up in the set-aside name: an update of "Quillmere" at the default
    // 1.1.0 moves the old file to "Quillmere.pre1.1.0". Cases that need another name pass another
    // version.
    static FileChange Change(FileAction action, const std::string& fileName, FileLocation location,
                             const std::string& versionText = "1.1.0")
    {
        FileChange change;
        change.fileName = fileName;
        change.versionText = versionText;
        change.location = location;
        change.action = action;
        return change;
    }

    std::string Path(const std::string& relative) const { return root.PathWithSlash() + relative; }

    // Must stay declared before the folders: members are built in declaration order, and the
    // initialiser of the folders reads the root's path.
    testsupport::TemporaryFolder root;
    testsupport::FakeFolders folders;
    testsupport::FakeRegistry registry;
};

}

TEST_F(ApplyJournalTest, PlanRefusesTheFirstChangeThatTheInstallCannotTake)
{
    WriteFile(Path("programs/Quillmere"), "game");
    WriteFile(Path("programs/data/level.dat"), "level");
    // Blocks an update of Quillmere to 1.2.0 and no other; the cases at 1.1.0 and 1.3.0 use names
    // that are still free.
    WriteFile(Path("programs/Quillmere.pre1.2.0"), "left by someone");
    const auto exe = FileLocation::ExecutionPath;
    struct Case
    {
        const char* what;
        std::vector<FileChange> changes;
        // The index of the first change that can't be taken, or nullopt when the whole plan fits.
        std::optional<size_t> refused;
    };
    // The cases share one tree, so each relies on the earlier plans having changed nothing on
    // disk. A plan must also count what its own earlier changes will do: with remove, add, remove
    // of data/level.dat, both removals would set the file aside as level.dat.toremove, so index 2
    // is refused.
    const Case cases[] = {
        {"an update, a removal and an addition that fit",
         {Change(FileAction::Update, "Quillmere", exe), Change(FileAction::Remove, "data/level.dat", exe),
          Change(FileAction::Add, "data/new/level.dat", exe)},
         std::nullopt},
        {"an update of a missing file", {Change(FileAction::Update, "Quillmere", exe), Change(FileAction::Update, "x", exe)}, 1},
        {"a removal of a folder", {Change(FileAction::Remove, "data", exe)}, 0},
        {"an addition over a folder", {Change(FileAction::Add, "data", exe)}, 0},
        {"a set-aside name that is taken", {Change(FileAction::Update, "Quillmere", exe, "1.2.0")}, 0},
        {"one set-aside name for two actions",
         {Change(FileAction::Remove, "data/level.dat", exe), Change(FileAction::Add, "data/level.dat", exe),
          Change(FileAction::Remove, "data/level.dat", exe)},
         2},
        {"a removal of a file that an earlier removal took", {Change(FileAction::Remove, "Quillmere", exe),
                                                               Change(FileAction::Update, "Quillmere", exe, "1.3.0")},
         1},
        {"an addition under a file", {Change(FileAction::Add, "Quillmere/inside", exe)}, 0},
        {"a name leaving its folder", {Change(FileAction::Add, "../outside", exe)}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ApplyJournal journal;
        EXPECT_EQ(journal.Plan(c.changes, Version(1, 1, 0)), c.refused);
        // A refused plan keeps nothing, not even the changes before the refused one: the case
        // refused at index 2 had two that fitted and still ends with 0 entries.
        EXPECT_EQ(journal.GetEntries().size(), c.refused ? 0u : c.changes.size());
    }

    ApplyJournal journal;
    // Checks that the optional is empty, so a refusal at index 0 fails here as well.
    ASSERT_FALSE(journal.Plan({Change(FileAction::Add, "data/new/deeper/a", exe), Change(FileAction::Add, "data/new/b", exe),
                               Change(FileAction::Add, "Quillmere", exe)},
                              Version(1, 1, 0)));
    // The folder data exists already, since level.dat was written into it, so counting stops below
    // it.
    EXPECT_EQ(journal.GetEntries()[0].newFolders, 2) << "data/new/deeper and data/new";
    EXPECT_EQ(journal.GetEntries()[1].newFolders, 0) << "made by the first addition";
    EXPECT_FALSE(journal.GetEntries()[0].replacesFile);
    EXPECT_TRUE(journal.GetEntries()[2].replacesFile);
}

// The same half-done tree is recovered twice. The state saved in the journal, Applying or Placed,
// decides whether the old or the new version comes out.
TEST_F(ApplyJournalTest, RecoveryRollsBackWhileApplyingAndForwardOncePlaced)
{
    const auto exe = FileLocation::ExecutionPath;
    WriteFile(Path("machine/version.xml"), "<Version><Major>1</Major><Minor>0</Minor><Revision>0</Revision></Version>");
    WriteFile(Path("programs/Quillmere"), "game 1.0.0", 0755);
    WriteFile(Path("programs/Old.dat"), "old");
    ApplyJournal journal;
    ASSERT_FALSE(journal.Plan({Change(FileAction::Update, "Quillmere", exe), Change(FileAction::Remove, "Old.dat", exe),
                               Change(FileAction::Add, "data/new.dat", exe)},
                              Version(1, 1, 0)));
    // Saved before a file moves, as recovery can undo only what the journal on disk lists. The
    // snapshot that follows covers the program folder alone, so the journal in the machine folder
    // doesn't count as a difference.
    ASSERT_TRUE(journal.Save(ApplyJournal::State::Applying));
    const auto before = Snapshot(root.Path() / "programs");

    // As a kill leaves it: the update placed, the removal done, the addition half written in its new folder.
    const auto placeAll = [&] {
        // The second call of placeAll finds Quillmere and Old.dat to rename only if the first
        // recovery has put them back.
        ASSERT_TRUE(platform::RenameNoReplace(Path("programs/Quillmere"), Path("programs/Quillmere.pre1.1.0")));
        WriteFile(Path("programs/Quillmere"), "game 1.1.0", 0755);
        // The journal's entries hold no temporary name, so recovery has to find this file and the
        // ".toadd-" one by the file name and the marker, whatever the ending is.
        WriteFile(Path("programs/Quillmere.rebuilt-a1b2c3"), "game 1.1");
        ASSERT_TRUE(platform::RenameNoReplace(Path("programs/Old.dat"), Path("programs/Old.dat.toremove")));
        WriteFile(Path("programs/data/new.dat.toadd-x9y8z7"), "ne");
    };
    placeAll();
    // A journal whose own writing was cut short; recovery has to clear it away beside the real
    // one.
    WriteFile(Path("machine/update-journal.xml.Qw3rty"), "half a journal");
    FinishInterruptedApply();
    EXPECT_EQ(Snapshot(root.Path() / "programs"), before);
    EXPECT_FALSE(std::filesystem::exists(GetApplyJournalPath()));
    EXPECT_FALSE(std::filesystem::exists(Path("machine/update-journal.xml.Qw3rty")));
    // Rolling back leaves the version alone; below, rolling forward has to raise it to the 1.1.0
    // that was given to Plan.
    EXPECT_EQ(FileFunctions::GetVersion(), Version(1, 0, 0));

    placeAll();
    WriteFile(Path("programs/data/new.dat"), "new");
    // The first recovery deleted the journal file, but the object still holds its entries and can
    // write them again under the other state.
    ASSERT_TRUE(journal.Save(ApplyJournal::State::Placed));
    FinishInterruptedApply();
    EXPECT_EQ(FileFunctions::GetVersion(), Version(1, 1, 0));
    EXPECT_EQ(ReadWholeFile(Path("programs/Quillmere")), "game 1.1.0");
    // Exact listings, so a leftover ".pre1.1.0", ".toremove", ".rebuilt-" or ".toadd-" file in
    // either folder fails the test.
    EXPECT_EQ(platform::ListFiles(Path("programs")), std::vector<std::string>{"Quillmere"});
    EXPECT_EQ(platform::ListFiles(Path("programs/data")), std::vector<std::string>{"new.dat"});
    EXPECT_FALSE(std::filesystem::exists(GetApplyJournalPath()));
}

TEST_F(ApplyJournalTest, JournalThatNamesAFileOutsideItsFolderIsDiscardedWithNothingTouched)
{
    WriteFile(Path("outside/secret"), "not the updater's");
    // Where a rollback of the entry below would look for the old contents: secret with ".pre1.1.0"
    // added. Following the entry would therefore change this pair of files.
    WriteFile(Path("outside/secret.pre1.1.0"), "planted");
    const std::string journal =
        "<?xml version=\"1.0\"?><ApplyJournal><State>Applying</State><NewestVersion><Version><Major>1</Major><Minor>1"
        "</Minor><Revision>0</Revision></Version></NewestVersion><Entries><Entry><FileName>../outside/secret"
        "</FileName><Location>ExecutionPath</Location><Action>Update</Action><VersionText>1.1.0</VersionText>"
        "<ReplacesFile>false</ReplacesFile><NewFolders>0</NewFolders></Entry></Entries></ApplyJournal>";
    // Written by hand because Plan refuses names that leave their folder, so Save could not
    // produce this journal.
    WriteFile(GetApplyJournalPath(), journal);
    const auto before = Snapshot(root.Path() / "outside");
    FinishInterruptedApply();
    EXPECT_EQ(Snapshot(root.Path() / "outside"), before);
    EXPECT_FALSE(std::filesystem::exists(GetApplyJournalPath()));
}

TEST_F(ApplyJournalTest, StaleStagingFoldersGoButOneInUseStays)
{
    // Receives the descriptor that marks the folder as in use. As long as it is open the clean-up
    // must pass the folder by; closing it below turns the same folder into a stale one.
    int lock = -1;
    const std::string inUse = platform::CreatePrivateFolder(GetStagingFolderPrefix(), &lock);
    ASSERT_FALSE(inUse.empty());
    WriteFile(inUse + "delta-abcdef", "staged");
    const std::string stale = platform::CreatePrivateFolder(GetStagingFolderPrefix());
    WriteFile(stale + "delta-abcdef", "left by a killed updater");
    WriteFile(Path("tmp/quillmere-update-notes"), "not a staging folder");

    FinishInterruptedApply();
    EXPECT_TRUE(std::filesystem::exists(inUse + "delta-abcdef"));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(Path("tmp/quillmere-update-notes")));
    close(lock);
    FinishInterruptedApply();
    EXPECT_FALSE(std::filesystem::exists(inUse));
}

// The real program, killed right after each numbered change of its apply in turn, until an apply runs through.
TEST(ApplyJournalProgramTest, KilledAfterEveryStepTheNextStartEndsInTheOldOrTheNewVersion)
{
    testsupport::HttpTestServer server;
    const interruptedupdate::Release release =
        interruptedupdate::MakeRelease({3, 3, 2, 2000, 6000, 5}, server);
    testsupport::TemporaryFolder root;
    std::map<Ending, int> endings;
    int step = 1;
    for (;; step++)
    {
        SCOPED_TRACE("killed after step " + std::to_string(step));
        // Empties the root but keeps the folder itself, so each round starts from the old version
        // with nothing left of the round before.
        for (const auto& entry : std::filesystem::directory_iterator(root.Path()))
        {
            std::filesystem::remove_all(entry.path());
        }
        interruptedupdate::LayOut(root.Path(), release.before);
        const pid_t updater = interruptedupdate::StartUpdater(root.Path(), server, release, Argument::List, step);
        ASSERT_GT(updater, 0);
        // True means that the updater was killed at the step, false that it ended by itself. The
        // first false ends the loop, so step finishes one above the number of kills.
        if (!interruptedupdate::WaitForUpdater(updater))
        {
            // Past the last step: the apply ran through.
            EXPECT_EQ(interruptedupdate::Classify(root.Path(), release), Ending::New);
            break;
        }
        ASSERT_LT(step, 200) << "the apply never ran through";

        // This start has no usable list and so nothing new to apply: what it changes in the tree
        // is the work of recovery alone.
        EXPECT_FALSE(interruptedupdate::WaitForUpdater(
            interruptedupdate::StartUpdater(root.Path(), server, release, Argument::MissingList)));
        std::string difference;
        const Ending ending = interruptedupdate::Classify(root.Path(), release, &difference);
        EXPECT_NE(ending, Ending::Mixed) << difference;
        endings[ending]++;

        // A third start, now with the list, must reach the new version from either ending. A
        // set-aside copy that recovery forgot would show here, as its taken name makes the plan
        // refuse.
        EXPECT_FALSE(interruptedupdate::WaitForUpdater(
            interruptedupdate::StartUpdater(root.Path(), server, release, Argument::List)));
        EXPECT_EQ(interruptedupdate::Classify(root.Path(), release, &difference), Ending::New)
            << "the following update: " << difference;
    }
    // Each action's changes, the journal's two states, the version and the set-aside copies' removal.
    EXPECT_GT(step, 20);
    // Lower bounds that keep the loop from passing without having met both directions; an ending
    // that never came up reads as 0 from the map.
    EXPECT_GT(endings[Ending::Old], 10) << "kills while applying roll back";
    EXPECT_GT(endings[Ending::New], 3) << "kills once everything was placed roll forward";
}
