// Atomic writes, folder creation, listings and renames of the platform layer.
#include "platform/FileSystem.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::ReadWholeFile;
using testsupport::TemporaryFolder;
using testsupport::WriteWholeFile;

TEST(FileSystemTest, AtomicWriteReplacesTheFileAndLeavesNoTemporaryBehind)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "Config.xml";
    ASSERT_TRUE(platform::WriteFileAtomically(path, "first"));
    ASSERT_TRUE(platform::WriteFileAtomically(path, "second"));
    EXPECT_EQ(ReadWholeFile(path), "second");
    // The folder holds the target and nothing else, so neither write has left a file under another
    // name.
    EXPECT_EQ(platform::ListFiles(folder.PathWithSlash()), std::vector<std::string>{"Config.xml"});
}

TEST(FileSystemTest, FailedAtomicWriteKeepsThePreviousFileAndReportsFailure)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "save.sav";
    ASSERT_TRUE(platform::WriteFileAtomically(path, "old contents"));
    {
        // The limit of 4 bytes stands in for a disk that fills up during the write of 28. It ends
        // with the braces, so later writes are not affected.
        testsupport::ScopedFileSizeLimit fullDisk(4);
        EXPECT_FALSE(platform::WriteFileAtomically(path, "new contents that do not fit"));
    }
    EXPECT_EQ(ReadWholeFile(path), "old contents");
    // The failed write has removed its own temporary file as well.
    EXPECT_EQ(platform::ListFiles(folder.PathWithSlash()).size(), 1u);

    // The writer does not create missing folders; that is left to CreateFolders.
    EXPECT_FALSE(platform::WriteFileAtomically(folder.PathWithSlash() + "missing/file.xml", "x"));
}

TEST(FileSystemTest, AtomicWriteKeepsTheModeOfTheReplacedFile)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "program";
    WriteWholeFile(path, "old");
    // WriteWholeFile gives the file no execute bits of its own, so 0755 can reach the new file
    // only from the one it replaces.
    chmod(path.c_str(), 0755);
    ASSERT_TRUE(platform::WriteFileAtomically(path, "new"));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode carries beside the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST(FileSystemTest, CreateFoldersMakesMissingParents)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "a/b/c/";
    EXPECT_TRUE(platform::CreateFolders(path));
    EXPECT_TRUE(platform::IsDirectory(path));
    // A folder that is already there counts as success, so callers need not check first.
    EXPECT_TRUE(platform::CreateFolders(path));

    WriteWholeFile(folder.Path() / "file", "x");
    // A regular file stands where a parent folder is needed, and it is not replaced.
    EXPECT_FALSE(platform::CreateFolders(folder.PathWithSlash() + "file/sub"));
}

TEST(FileSystemTest, ListFilesIsSortedAndSkipsFolders)
{
    TemporaryFolder folder;
    WriteWholeFile(folder.Path() / "b.sav", "");
    WriteWholeFile(folder.Path() / "A.sav", "");
    WriteWholeFile(folder.Path() / "a.sav", "");
    platform::CreateFolders(folder.PathWithSlash() + "sub");
    // The order is by byte value, so "A.sav" (65) comes before "a.sav" (97), and it differs from
    // the order in which the files were made.
    EXPECT_EQ(platform::ListFiles(folder.PathWithSlash()), (std::vector<std::string>{"A.sav", "a.sav", "b.sav"}));
    // A missing folder gives an empty list, the same as a folder without files.
    EXPECT_TRUE(platform::ListFiles(folder.PathWithSlash() + "missing/").empty());
}

TEST(FileSystemTest, RenameNeverReplacesAnExistingFile)
{
    TemporaryFolder folder;
    const std::string from = folder.PathWithSlash() + "from";
    const std::string to = folder.PathWithSlash() + "to";
    WriteWholeFile(from, "from");
    WriteWholeFile(to, "to");
    // A refused rename must leave both files as they were, unlike the plain POSIX rename, which
    // would replace the target.
    EXPECT_FALSE(platform::RenameNoReplace(from, to));
    EXPECT_EQ(ReadWholeFile(from), "from");
    EXPECT_EQ(ReadWholeFile(to), "to");

    // With the target gone the same call succeeds, so the refusal came from the existing file
    // alone.
    ASSERT_TRUE(platform::RemoveFile(to));
    EXPECT_TRUE(platform::RenameNoReplace(from, to));
    EXPECT_FALSE(platform::FileExists(from));
    EXPECT_EQ(ReadWholeFile(to), "from");
}

TEST(FileSystemTest, AtomicWriteReplacesALinkAtTheTargetInsteadOfFollowingIt)
{
    TemporaryFolder folder;
    const std::string victim = folder.PathWithSlash() + "victim";
    const std::string link = folder.PathWithSlash() + "link";
    WriteWholeFile(victim, "must stay");
    // The set-user-ID bit makes this a mode that must not pass to the file written in place of the
    // link.
    chmod(victim.c_str(), 04755);
    std::filesystem::create_symlink(victim, link);
    EXPECT_TRUE(platform::IsSymbolicLink(link));

    ASSERT_TRUE(platform::WriteFileAtomically(link, "new"));
    // The link itself has become a regular file with the new contents, and the file it pointed to
    // is untouched.
    EXPECT_FALSE(platform::IsSymbolicLink(link));
    EXPECT_EQ(ReadWholeFile(link), "new");
    EXPECT_EQ(ReadWholeFile(victim), "must stay");
    struct stat info;
    ASSERT_EQ(stat(link.c_str(), &info), 0);
    // The mask is 07777 here, so a set-user-ID bit would show. The new file has 0644 and not the
    // 04755 of the file behind the link.
    EXPECT_EQ(info.st_mode & 07777, 0644u) << "a link lends no mode";
}

TEST(FileSystemTest, AtomicCopyWritesBesideTheTargetAndKeepsItOnFailure)
{
    TemporaryFolder folder;
    const std::string from = folder.PathWithSlash() + "from";
    const std::string to = folder.PathWithSlash() + "to";
    std::string contents(300000, '\0');
    for (size_t i = 0; i < contents.size(); ++i)
    {
        // Since 7 is odd, the low byte runs through all 256 values, zero included. A copy that
        // treated the contents as text would be noticed.
        contents[i] = static_cast<char>(i * 7);
    }
    WriteWholeFile(from, contents);
    ASSERT_TRUE(platform::CopyFileAtomically(from, to));
    EXPECT_EQ(ReadWholeFile(to), contents);

    // The source is now four bytes longer than the target, so a copy that got through would differ
    // from the old contents.
    WriteWholeFile(from, contents + "more");
    {
        testsupport::ScopedFileSizeLimit fullDisk(1000);
        EXPECT_FALSE(platform::CopyFileAtomically(from, to));
    }
    EXPECT_EQ(ReadWholeFile(to), contents);
    // Only the two named files remain, so the copy that ran out of room has cleaned up beside the
    // target.
    EXPECT_EQ(platform::ListFiles(folder.PathWithSlash()), (std::vector<std::string>{"from", "to"}));

    EXPECT_FALSE(platform::CopyFileAtomically(folder.PathWithSlash() + "missing", to));
    EXPECT_FALSE(platform::CopyFileAtomically(folder.PathWithSlash(), to)) << "only a regular file is copied";
    EXPECT_EQ(ReadWholeFile(to), contents);
}

TEST(FileSystemTest, ReadableFilesAndSameFiles)
{
    TemporaryFolder folder;
    const std::string file = folder.PathWithSlash() + "file";
    const std::string link = folder.PathWithSlash() + "link";
    const std::string pipe = folder.PathWithSlash() + "pipe";
    WriteWholeFile(file, "x");
    std::filesystem::create_symlink(file, link);
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here. A
    // plain open in CanReadFile would hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    EXPECT_TRUE(platform::CanReadFile(file));
    EXPECT_TRUE(platform::CanReadFile(link));
    EXPECT_FALSE(platform::CanReadFile(pipe)) << "answered at once, without waiting for a writer";
    EXPECT_FALSE(platform::CanReadFile(folder.PathWithSlash()));
    EXPECT_FALSE(platform::CanReadFile(folder.PathWithSlash() + "missing"));

    EXPECT_TRUE(platform::IsSameFile(file, link));
    // The same file under another spelling of its path: the files are compared, not the strings.
    EXPECT_TRUE(platform::IsSameFile(file, folder.PathWithSlash() + "./file"));
    EXPECT_FALSE(platform::IsSameFile(file, pipe));
    // A file that does not exist is the same as no other, so the answer is false and not an error.
    EXPECT_FALSE(platform::IsSameFile(file, folder.PathWithSlash() + "missing"));
    EXPECT_FALSE(platform::IsSymbolicLink(file));
}

TEST(FileSystemTest, UniqueFilesAreWrittenWholeUnderNewNamesWithTheirMode)
{
    TemporaryFolder folder;
    const std::string prefix = folder.PathWithSlash() + "Quillmere.delta-";
    const std::string first = platform::WriteUniqueFile(prefix, "delta bytes", 0600);
    const std::string second = platform::WriteUniqueFile(prefix, "other bytes", 0755);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // name begins with the prefix.
    EXPECT_EQ(first.rfind(prefix, 0), 0u);
    EXPECT_EQ(ReadWholeFile(first), "delta bytes");
    EXPECT_EQ(ReadWholeFile(second), "other bytes");
    EXPECT_EQ(platform::GetFileMode(first), 0600u);
    EXPECT_EQ(platform::GetFileMode(second), 0755u);
}

TEST(FileSystemTest, ShortUniqueWriteFailsAndLeavesNothing)
{
    TemporaryFolder folder;
    {
        testsupport::ScopedFileSizeLimit fullDisk(4);
        // An empty string is the sign of failure. Callers must check for it before they use the
        // result as a path.
        EXPECT_EQ(platform::WriteUniqueFile(folder.PathWithSlash() + "added-", "more than four bytes", 0644), "");
    }
    // The partly written file is gone too. The failed call returns no name, so a caller could not
    // remove it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    EXPECT_EQ(platform::WriteUniqueFile(folder.PathWithSlash() + "missing/added-", "x", 0644), "");
}

TEST(FileSystemTest, ModesAreReadAndSetOnlyOnRegularFiles)
{
    TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "Quillmere";
    WriteWholeFile(path, "program");
    // 0751 is an unlikely default, so reading it back shows that this call set it.
    ASSERT_TRUE(platform::SetModeAndSync(path, 0751));
    EXPECT_EQ(platform::GetFileMode(path), 0751u);
    // No value means there is no regular file at the path. That keeps a missing file apart from
    // one whose mode is 0.
    EXPECT_EQ(platform::GetFileMode(folder.PathWithSlash() + "missing"), std::nullopt);
    EXPECT_EQ(platform::GetFileMode(folder.PathWithSlash()), std::nullopt);
    EXPECT_FALSE(platform::SetModeAndSync(folder.PathWithSlash() + "missing", 0644));
}

TEST(FileSystemTest, PrivateFoldersAreNewAndOpenToTheirOwnerAlone)
{
    TemporaryFolder folder;
    const std::string first = platform::CreatePrivateFolder(folder.PathWithSlash() + "staging-");
    const std::string second = platform::CreatePrivateFolder(folder.PathWithSlash() + "staging-");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    // The returned path ends in a slash, so file names can be appended directly, as is done with
    // "staged" below.
    EXPECT_EQ(first.back(), '/');
    struct stat info;
    ASSERT_EQ(stat(first.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(platform::CreatePrivateFolder(folder.PathWithSlash() + "missing/staging-"), "");

    WriteWholeFile(first + "staged", "x");
    // Only an empty folder is removed, so files must be deleted one by one first. A forgotten file
    // makes the call fail instead of being lost.
    EXPECT_FALSE(platform::RemoveEmptyFolder(first));
    ASSERT_TRUE(platform::RemoveFile(first + "staged"));
    EXPECT_TRUE(platform::RemoveEmptyFolder(first));
    EXPECT_FALSE(std::filesystem::exists(first));
}

namespace
{

// Runs an atomic write of the contents in a child process that the kernel kills once the file passes the given size,
// as a crash or a power cut would end it half-way. Returns the signal that ended the child.
int KillWriterMidWrite(const std::string& path, const std::string& contents, rlim_t killAtSize)
{
    const pid_t child = fork();
    if (child == 0)
    {
        // The default action of SIGXFSZ also writes a core file. A limit of zero keeps one from
        // appearing among the files the tests count.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // An ignored signal stays ignored across fork. The write would then fail with an error and
        // the writer could clean up, instead of being killed half-way.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit size{killAtSize, killAtSize};
        setrlimit(RLIMIT_FSIZE, &size);
        platform::WriteFileAtomically(path, contents);
        // Reached only when the limit did not end the write. _exit leaves out the exit handlers
        // and buffered output the child inherited from the test program.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that ended by itself gives 0, which is no signal number, so callers comparing with
    // SIGXFSZ notice that the kill did not happen.
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

}

TEST(FileSystemTest, TemporaryFilesOfKilledWritesAreRemovedAndNothingElse)
{
    TemporaryFolder folder;
    const std::string base = folder.PathWithSlash();
    WriteWholeFile(base + "Config.xml", "old options");
    for (int i = 0; i < 3; ++i)
    {
        // The writer has 100000 bytes and is stopped at 4096, so it dies before it can rename or
        // remove its temporary file.
        ASSERT_EQ(KillWriterMidWrite(base + "Config.xml", std::string(100000, 'n'), 4096), SIGXFSZ);
    }
    ASSERT_EQ(KillWriterMidWrite(base + "CompletedCases.xml", std::string(100000, 'c'), 4096), SIGXFSZ);
    const std::vector<std::string> left = platform::ListFiles(base);
    // Three killed writes of Config.xml, one of CompletedCases.xml, and Config.xml itself make
    // five.
    ASSERT_EQ(left.size(), 5u) << "each killed write leaves its temporary file";
    for (const std::string& name : left)
    {
        EXPECT_EQ(platform::IsAtomicWriteTemporaryName(name), name != "Config.xml") << name;
    }

    // Names like the writer's that it never makes, and files of other kinds, stay.
    const std::vector<std::string> kept = {
        "Config.xml",       "Config.xml.partial-ab12",   "Config.xml.partial-ab12!x", "Config.xml.Partial-abc123",
        ".partial-abc123",  "Config.xml.abc123",         "Config.xml.partial-abc1234",
    };
    // Each name misses the writer's pattern in one point: four characters at the end or seven
    // instead of six, a character that is neither letter nor digit, a capital P, no name before
    // the dot, or no "partial-" at all.
    for (const std::string& name : kept)
    {
        // Config.xml already exists, and its old contents are compared after the cleanup, so it
        // must not be overwritten.
        if (name != "Config.xml")
        {
            WriteWholeFile(base + name, "someone's file");
        }
    }
    // This folder and the link below have names that fit the pattern exactly. They stay because of
    // what they are, not because of their names.
    std::filesystem::create_directory(base + "Saves.partial-abc123");
    std::filesystem::create_symlink(base + "Config.xml", base + "Link.xml.partial-abc123");
    WriteWholeFile(base + "Saves.partial-abc123/Inner.xml.partial-abc123", "below: not this folder's");

    // The four files left by the killed writes. The one inside the subfolder is not counted, since
    // the cleanup does not go down into folders.
    EXPECT_EQ(platform::RemoveLeftoverTemporaryFiles(base), 4);
    // The listing follows the link, which is kept as it is.
    std::vector<std::string> expected = kept;
    expected.push_back("Link.xml.partial-abc123");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(platform::ListFiles(base), expected);
    EXPECT_EQ(ReadWholeFile(base + "Config.xml"), "old options");
    // is_symlink looks at the link itself; exists would follow it and say only that Config.xml is
    // there.
    EXPECT_TRUE(std::filesystem::is_symlink(base + "Link.xml.partial-abc123"));
    EXPECT_TRUE(std::filesystem::exists(base + "Saves.partial-abc123/Inner.xml.partial-abc123"));
    EXPECT_EQ(platform::ListFolders(base), std::vector<std::string>{"Saves.partial-abc123"});
}

TEST(FileSystemTest, ATemporaryFileStillLockedByItsWriterIsKept)
{
    TemporaryFolder folder;
    const std::string temporary = folder.PathWithSlash() + "Cases.qmrcase.partial-Ab3dE9";
    WriteWholeFile(temporary, "half a case");
    // The lock a writer holds while it writes, as an installation beside the starting game would.
    const int fd = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the open file, not to the process. The cleanup opens the file anew,
    // so it meets this lock although it runs in the same process.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_EQ(platform::RemoveLeftoverTemporaryFiles(folder.PathWithSlash()), 0);
    EXPECT_TRUE(std::filesystem::exists(temporary));
    // Closing the only descriptor releases the lock, as the end of a writer's process would. The
    // same file then counts as left over and is removed.
    close(fd);
    EXPECT_EQ(platform::RemoveLeftoverTemporaryFiles(folder.PathWithSlash()), 1);
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

TEST(FileSystemTest, RegularFilesAreReadWithinTheirBoundAndAnythingElseIsRefusedAtOnce)
{
    TemporaryFolder folder;
    const std::string base = folder.PathWithSlash();
    WriteWholeFile(base + "small.sav", "12345");
    ASSERT_EQ(mkfifo((base + "pipe.sav").c_str(), 0600), 0);
    // A device without an end: reading it until it stops would never finish, so it must be refused
    // by its kind and not by its size.
    ASSERT_EQ(symlink("/dev/zero", (base + "zero.sav").c_str()), 0);
    // The target is relative and is resolved from the link's own folder, so it leads to the file
    // written above.
    ASSERT_EQ(symlink("small.sav", (base + "link.sav").c_str()), 0);

    // The bound is inclusive: the five bytes of small.sav pass with 5 and are too large with 4. A
    // link is judged by what it leads to, so link.sav is read and zero.sav is not. The empty name
    // leaves just the base path, which is a folder.
    struct Case
    {
        const char* name;
        size_t maxBytes;
        platform::RegularFileFailure failure;
    };
    const Case cases[] = {
        {"small.sav", 5, platform::RegularFileFailure::None},
        {"link.sav", 5, platform::RegularFileFailure::None},
        {"small.sav", 4, platform::RegularFileFailure::TooLarge},
        {"missing.sav", 5, platform::RegularFileFailure::Missing},
        {"pipe.sav", 5, platform::RegularFileFailure::NotRegular},
        {"zero.sav", 5, platform::RegularFileFailure::NotRegular},
        {"", 5, platform::RegularFileFailure::NotRegular},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const platform::RegularFileRead read = platform::ReadRegularFile(base + c.name, c.maxBytes);
        EXPECT_EQ(read.failure, c.failure);
        // The bytes are there exactly when there is no failure, so a caller may test either one.
        EXPECT_EQ(read.bytes.has_value(), c.failure == platform::RegularFileFailure::None);
        if (read.bytes)
        {
            EXPECT_EQ(*read.bytes, "12345");
        }
    }
}
