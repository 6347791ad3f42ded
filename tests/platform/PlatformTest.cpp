// Where the Linux platform layer puts the system's folders.
#include "platform/Platform.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::ScopedEnvironment;

// XDG_DATA_HOME wins when it is set; otherwise the path is built from HOME. The values come
// without and with a slash at the end, and both results have exactly one slash at each joint.
TEST(PlatformTest, UserFolderFollowsXdgDataHomeElseHome)
{
    {
        ScopedEnvironment data("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(platform::GetFolders().UserData(), "/data/home/Quillmere/");
    }
    // A null value removes the variable for as long as the object lives.
    ScopedEnvironment noData("XDG_DATA_HOME", nullptr);
    ScopedEnvironment home("HOME", "/home/player/");
    EXPECT_EQ(platform::GetFolders().UserData(), "/home/player/.local/share/Quillmere/");
}

TEST(PlatformTest, MachineFolderComesFromTheVariableElseTheBuildDefault)
{
    {
        ScopedEnvironment machine("QUILLMERE_MACHINE_DIR", "/srv/quillmere");
        EXPECT_EQ(platform::GetFolders().MachineData(), "/srv/quillmere/");
    }
    ScopedEnvironment unset("QUILLMERE_MACHINE_DIR", nullptr);
    // The default depends on the build, so only its form is checked: not empty, and ending in a
    // slash.
    const std::string folder = platform::GetFolders().MachineData();
    EXPECT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
}

TEST(PlatformTest, ProgramAndTemporaryFoldersEndInSlash)
{
    const std::string program = platform::GetFolders().Program();
    ASSERT_FALSE(program.empty());
    // The program folder is an absolute path, so it does not depend on the current directory.
    EXPECT_EQ(program.front(), '/');
    EXPECT_EQ(program.back(), '/');

    ScopedEnvironment tmp("TMPDIR", "/var/tmp");
    EXPECT_EQ(platform::GetFolders().Temporary(), "/var/tmp/");
    // Two guards now hold the same variable. They end in reverse order, so the inner one brings
    // back "/var/tmp" and the outer one the value from before the test.
    ScopedEnvironment noTmp("TMPDIR", nullptr);
    EXPECT_EQ(platform::GetFolders().Temporary(), "/tmp/");
}

TEST(PlatformTest, ElevatedProgramTakesNoFolderFromItsEnvironment)
{
    if (geteuid() != 0)
    {
        GTEST_SKIP() << "only root is elevated";
    }
    // All three variables point into a user's home. A root process that followed them would write
    // where that user decides.
    ScopedEnvironment machine("QUILLMERE_MACHINE_DIR", "/home/player/machine");
    ScopedEnvironment tmp("TMPDIR", "/home/player/tmp");
    ScopedEnvironment data("XDG_DATA_HOME", "/home/player/data");
    {
        // pkexec sets PKEXEC_UID to the user who asked. Being root together with this variable is
        // what counts as elevated.
        ScopedEnvironment invokingUser("PKEXEC_UID", "1000");
        EXPECT_TRUE(platform::IsElevated());
        // npos means that the path does not begin with the user's home. The exact folder depends
        // on the build and is not compared.
        EXPECT_EQ(platform::GetFolders().MachineData().rfind("/home/player", 0), std::string::npos);
        EXPECT_EQ(platform::GetFolders().Temporary(), "/tmp/");
        EXPECT_EQ(platform::GetFolders().UserData(), "") << "no per-user folder is written elevated";
    }
    // The braces have ended the guard, so root now acts for itself and the variables are followed
    // again.
    EXPECT_FALSE(platform::IsElevated()) << "root on its own behalf is not elevated for another user";
    EXPECT_EQ(platform::GetFolders().MachineData(), "/home/player/machine/");
}

TEST(PlatformTest, QuestionShowsNoFirstWithId1AndYesWithId0)
{
    ASSERT_EQ(std::size(platform::gQuestionButtons), 2u);
    const auto& no = platform::gQuestionButtons[0];
    const auto& yes = platform::gQuestionButtons[1];
    EXPECT_STREQ(no.text, "No");
    EXPECT_EQ(no.id, 1);
    EXPECT_TRUE(no.escapeKeyDefault);
    EXPECT_FALSE(no.returnKeyDefault);
    EXPECT_STREQ(yes.text, "Yes");
    // Yes has the id 0, so an answer must go through IsYesAnswer. Read as a truth value it would
    // mean the opposite.
    EXPECT_EQ(yes.id, 0);
    EXPECT_TRUE(yes.returnKeyDefault);
    EXPECT_FALSE(yes.escapeKeyDefault);
    EXPECT_TRUE(platform::IsYesAnswer(yes.id));
    EXPECT_FALSE(platform::IsYesAnswer(no.id));
    EXPECT_FALSE(platform::IsYesAnswer(-1)) << "the box closed without a button";
}

TEST(PlatformTest, WaitedProcessSucceedsOnlyWithExitCodeZero)
{
    auto& starter = platform::GetProcessStarter();
    EXPECT_TRUE(starter.Start("/bin/sh", {"-c", "exit 0"}, true, false));
    EXPECT_FALSE(starter.Start("/bin/sh", {"-c", "exit 3"}, true, false));
    // The shell kills itself, so there is no exit code at all, and that counts as failure too.
    EXPECT_FALSE(starter.Start("/bin/sh", {"-c", "kill -9 $$"}, true, false));
    EXPECT_FALSE(starter.Start("/nonexistent/program", {}, true, false));
    // A program that cannot be run is reported even when nobody waits for it, so false here means
    // that it never started.
    EXPECT_FALSE(starter.Start("/nonexistent/program", {}, false, false));
}

namespace
{

// Installs the stand-in elevation helper for every elevated start while it lives.
class ScopedElevationHelper
{
public:
    // With true the helper is used even where the folders are writable. The destructor resets to
    // no helper instead of the previous one, so two of these must not overlap.
    explicit ScopedElevationHelper(const std::string& helper) { platform::SetElevationHelper(helper, true); }
    ~ScopedElevationHelper() { platform::SetElevationHelper("", false); }
};

// Opens the FIFO for writing once a reader has it open; false when none comes within ten seconds.
bool ReleaseReader(const std::string& fifo)
{
    for (int attempt = 0; attempt < 1000; attempt++)
    {
        // Without blocking, opening a FIFO for writing fails as long as no reader has it open.
        // Success therefore proves that the script has reached its read.
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
        {
            // Closing without writing gives the reader an end of file, which ends its read and
            // lets the script finish.
            close(fd);
            return true;
        }
        usleep(10000);
    }
    return false;
}

}

TEST(PlatformTest, ElevatedStartReturnsOnceTheHelperHasStartedTheProgram)
{
    testsupport::TemporaryFolder folder;
    const std::string fifo = folder.PathWithSlash() + "release";
    const std::string output = folder.PathWithSlash() + "output";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The helper records the program it was asked to run, which its prompt names, then runs it as the fake does.
    const std::string recordingHelper = folder.PathWithSlash() + "pkexec";
    // The quoted "$@" hands each argument on unchanged, so one that contains a space stays whole.
    testsupport::WriteWholeFile(recordingHelper, "#!/bin/sh\nprintf '%s' \"$1\" > '" + folder.PathWithSlash() +
                                                     "helper-ran'\nexec '" FAKE_ELEVATION_HELPER "' \"$@\"\n");
    chmod(recordingHelper.c_str(), 0755);
    ScopedElevationHelper helper(recordingHelper);

    // The program writes what it got, then blocks until the test releases it: the start is not waited for.
    const std::string script = "printf '%s|%s' \"$1\" \"$#\" > '" + output + "'; read line < '" + fifo + "'";
    // For sh -c, the argument after the script is $0, so "a b" is $1 and $# is 1. The start is
    // asked to wait, yet it must return while the script still blocks, because the FIFO is
    // released only on the next line.
    ASSERT_TRUE(platform::GetProcessStarter().Start("/bin/sh", {"-c", script, "sh", "a b"}, true, true));
    ASSERT_TRUE(ReleaseReader(fifo));
    // The script opens the FIFO only after printf has finished, so the output is complete once
    // ReleaseReader has returned true.
    EXPECT_EQ(testsupport::ReadWholeFile(output), "a b|1");
    EXPECT_EQ(testsupport::ReadWholeFile(folder.PathWithSlash() + "helper-ran"), "/bin/sh");
}

TEST(PlatformTest, ElevatedStartFailsWhenTheHelperRefusesOrIsMissing)
{
    ScopedEnvironment refuse("FAKE_ELEVATION_ANSWER", "refuse");
    {
        // The braces end this helper before the next one is installed. The other way round, its
        // destructor would clear the setting of the second.
        ScopedElevationHelper helper(FAKE_ELEVATION_HELPER);
        EXPECT_FALSE(platform::GetProcessStarter().Start("/bin/true", {}, false, true));
    }
    ScopedElevationHelper missing("/nonexistent/pkexec");
    EXPECT_FALSE(platform::GetProcessStarter().Start("/bin/true", {}, false, true));
}

TEST(PlatformTest, ElevatedStartIsPlainWhenTheFoldersAreWritable)
{
    testsupport::TemporaryFolder folder;
    const std::string fifo = folder.PathWithSlash() + "release";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The per-machine folder does not exist yet; the user may create it.
    ScopedEnvironment machine("QUILLMERE_MACHINE_DIR", (folder.PathWithSlash() + "not/yet/made/").c_str());
    // A helper that cannot be found: the start works only when it is not used.
    platform::SetElevationHelper("/nonexistent/pkexec", false);
    // Elevation is asked for, but the starter finds that the user can write the folders himself
    // and runs the program directly.
    const bool started = platform::GetProcessStarter().Start("/bin/sh", {"-c", "read line < '" + fifo + "'"},
                                                            false, true);
    // Reset before the assertion, since a failed ASSERT leaves the test at once and would pass the
    // setting on to later tests.
    platform::SetElevationHelper("", false);
    ASSERT_TRUE(started);
    EXPECT_TRUE(ReleaseReader(fifo));
}

namespace
{

// What the started script wrote, once it has finished writing; empty when it never did within ten seconds.
std::string WaitForOutput(const std::string& path)
{
    for (int attempt = 0; attempt < 1000; attempt++)
    {
        // The file is read as soon as it exists, so whoever writes it must make it appear
        // complete, as a rename does.
        if (std::filesystem::exists(path))
        {
            return testsupport::ReadWholeFile(path);
        }
        usleep(10000);
    }
    return std::string();
}

}

TEST(PlatformTest, ProgramStartedForTheInvokingUserRunsAsThatUserNeverAsRoot)
{
    testsupport::TemporaryFolder folder;
    // The script runs as another user in the last part, and that user must be able to create files
    // in this folder.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
    const std::string output = folder.PathWithSlash() + "ids";
    // Written under another name first, so that the test never reads half of it.
    const std::vector<std::string> script = {
        "-c", "{ id -u; id -g; } > '" + output + ".partial' && mv '" + output + ".partial' '" + output + "'"};
    auto& starter = platform::GetProcessStarter();
    // Without an invoking user, or with root as that user, the program keeps the ids of the test
    // itself.
    const std::string self = std::to_string(getuid()) + "\n" + std::to_string(getgid()) + "\n";
    {
        ScopedEnvironment none("PKEXEC_UID", nullptr);
        ASSERT_TRUE(starter.StartAsInvokingUser("/bin/sh", script));
        EXPECT_EQ(WaitForOutput(output), self);
        // Removed so that the next wait cannot take this result for its own.
        std::filesystem::remove(output);
    }
    {
        ScopedEnvironment rootItself("PKEXEC_UID", "0");
        ASSERT_TRUE(starter.StartAsInvokingUser("/bin/sh", script));
        EXPECT_EQ(WaitForOutput(output), self);
        std::filesystem::remove(output);
    }
    if (geteuid() != 0)
    {
        // Skipping leaves the test here. The two cases above have already been checked and need no
        // special rights.
        GTEST_SKIP() << "only root runs programs for other users";
    }
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    // getpwnam returns a pointer to storage that later lookups may overwrite, so both ids are
    // copied into strings before anything is started.
    const std::string uid = std::to_string(nobody->pw_uid);
    const std::string expected = uid + "\n" + std::to_string(nobody->pw_gid) + "\n";
    ScopedEnvironment invoking("PKEXEC_UID", uid.c_str());
    ASSERT_TRUE(starter.StartAsInvokingUser("/bin/sh", script));
    EXPECT_EQ(WaitForOutput(output), expected);
    EXPECT_FALSE(starter.StartAsInvokingUser("/nonexistent/program", {}));

    // The number fits an unsigned 32-bit user id, so it is refused for having no user entry and
    // not for being out of range.
    ScopedEnvironment unknown("PKEXEC_UID", "3999999999");
    EXPECT_FALSE(starter.StartAsInvokingUser("/bin/sh", {"-c", "exit 0"})) << "no user entry: not started as root";
}
