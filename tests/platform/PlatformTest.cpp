// Where the Linux platform layer puts the system's folders.
#include "platform/Platform.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name))
        {
            previous = old;
        }
        if (value != nullptr)
        {
            setenv(name, value, 1);
        }
        else
        {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        if (previous)
        {
            setenv(name, previous->c_str(), 1);
        }
        else
        {
            unsetenv(name);
        }
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

}

TEST(PlatformTest, UserFolderFollowsXdgDataHomeElseHome)
{
    {
        ScopedEnvironment data("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(platform::GetFolders().UserData(), "/data/home/Quillmere/");
    }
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
    const std::string folder = platform::GetFolders().MachineData();
    EXPECT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
}

TEST(PlatformTest, ProgramAndTemporaryFoldersEndInSlash)
{
    const std::string program = platform::GetFolders().Program();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.front(), '/');
    EXPECT_EQ(program.back(), '/');

    ScopedEnvironment tmp("TMPDIR", "/var/tmp");
    EXPECT_EQ(platform::GetFolders().Temporary(), "/var/tmp/");
    ScopedEnvironment noTmp("TMPDIR", nullptr);
    EXPECT_EQ(platform::GetFolders().Temporary(), "/tmp/");
}

TEST(PlatformTest, WaitedProcessSucceedsOnlyWithExitCodeZero)
{
    auto& starter = platform::GetProcessStarter();
    EXPECT_TRUE(starter.Start("/bin/sh", {"-c", "exit 0"}, true, false));
    EXPECT_FALSE(starter.Start("/bin/sh", {"-c", "exit 3"}, true, false));
    EXPECT_FALSE(starter.Start("/bin/sh", {"-c", "kill -9 $$"}, true, false));
    EXPECT_FALSE(starter.Start("/nonexistent/program", {}, true, false));
    EXPECT_FALSE(starter.Start("/nonexistent/program", {}, false, false));
}

namespace
{

// Installs the stand-in elevation helper for every elevated start while it lives.
class ScopedElevationHelper
{
public:
    explicit ScopedElevationHelper(const std::string& helper) { platform::SetElevationHelper(helper, true); }
    ~ScopedElevationHelper() { platform::SetElevationHelper("", false); }
};

// Opens the FIFO for writing once a reader has it open; false when none comes within ten seconds.
bool ReleaseReader(const std::string& fifo)
{
    for (int attempt = 0; attempt < 1000; attempt++)
    {
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
        {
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
    ScopedElevationHelper helper(FAKE_ELEVATION_HELPER);
    ScopedEnvironment machine("QUILLMERE_MACHINE_DIR", "/srv/machine dir/");

    // The program writes what it got, then blocks until the test releases it: the start is not waited for.
    const std::string script = "printf '%s|%s|%s' \"$QUILLMERE_MACHINE_DIR\" \"$1\" \"$#\" > '" + output +
                               "'; read line < '" + fifo + "'";
    ASSERT_TRUE(platform::GetProcessStarter().Start("/bin/sh", {"-c", script, "sh", "a b"}, true, true));
    ASSERT_TRUE(ReleaseReader(fifo));
    EXPECT_EQ(testsupport::ReadWholeFile(output), "/srv/machine dir/|a b|1");
}

TEST(PlatformTest, ElevatedStartFailsWhenTheHelperRefusesOrIsMissing)
{
    ScopedEnvironment refuse("FAKE_ELEVATION_ANSWER", "refuse");
    {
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
    const bool started = platform::GetProcessStarter().Start("/bin/sh", {"-c", "read line < '" + fifo + "'"},
                                                            false, true);
    platform::SetElevationHelper("", false);
    ASSERT_TRUE(started);
    EXPECT_TRUE(ReleaseReader(fifo));
}
