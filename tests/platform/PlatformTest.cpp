// Where the Linux platform layer puts the system's folders.
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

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
