// Linux implementations of the platform services and the setters through which tests replace them.
#include "platform/Platform.h"

#include "BuildSettings.h"
#include "platform/FileSystem.h"

#include <SDL.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <iterator>
#include <malloc.h>
#include <optional>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform
{

namespace
{

std::string WithTrailingSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
    {
        path += '/';
    }
    return path;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

class LinuxFolders final : public Folders
{
public:
    std::string UserData() const override
    {
        if (IsElevated())
        {
            return std::string();
        }
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        if (dataHome != nullptr && dataHome[0] == '/')
        {
            return WithTrailingSlash(dataHome) + "Quillmere/";
        }
        const char* home = std::getenv("HOME");
        return WithTrailingSlash(home != nullptr ? home : "") + ".local/share/Quillmere/";
    }

    std::string MachineData() const override
    {
        const char* machineDir = std::getenv("QUILLMERE_MACHINE_DIR");
        if (machineDir != nullptr && machineDir[0] != '\0' && !IsElevated())
        {
            return WithTrailingSlash(machineDir);
        }
        return WithTrailingSlash(QUILLMERE_MACHINE_DIR_DEFAULT);
    }

    std::string Program() const override
    {
        char buffer[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        if (length <= 0)
        {
            return "./";
        }
        return FolderOf(std::string(buffer, static_cast<size_t>(length)));
    }

    std::string Temporary() const override
    {
        const char* tmp = std::getenv("TMPDIR");
        return WithTrailingSlash(tmp != nullptr && tmp[0] != '\0' && !IsElevated() ? tmp : "/tmp");
    }
};

class LinuxRegistry final : public Registry
{
public:
    std::string ReadDisplayVersion() const override { return std::string(); }
    bool WriteDisplayVersion(const std::string&) override { return false; }
};

class SdlMessageBoxes final : public MessageBoxes
{
public:
    void Show(MessageBoxIcon icon, const std::string& title, const std::string& text) override
    {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        if (icon == MessageBoxIcon::Error)
        {
            flags = SDL_MESSAGEBOX_ERROR;
        }
        else if (icon == MessageBoxIcon::Warning)
        {
            flags = SDL_MESSAGEBOX_WARNING;
        }
        SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), nullptr);
    }

    bool AskYesNo(const std::string& title, const std::string& text) override
    {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        SDL_MessageBoxButtonData buttons[std::size(gQuestionButtons)];
        for (size_t i = 0; i < std::size(gQuestionButtons); i++)
        {
            const QuestionButton& button = gQuestionButtons[i];
            Uint32 flags = 0;
            if (button.returnKeyDefault)
            {
                flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            }
            if (button.escapeKeyDefault)
            {
                flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            }
            buttons[i] = {flags, button.id, button.text};
        }
        const SDL_MessageBoxData data = {
            SDL_MESSAGEBOX_INFORMATION, nullptr, title.c_str(), text.c_str(), static_cast<int>(std::size(buttons)),
            buttons, nullptr,
        };
        // Closing the box without a button leaves no "Yes".
        int pressed = -1;
        if (SDL_ShowMessageBox(&data, &pressed) != 0)
        {
            return false;
        }
        return IsYesAnswer(pressed);
    }
};

std::string gElevationHelper = "pkexec";
bool gAlwaysUseElevationHelper = false;

// True when the user may write the folder, or may create it: the nearest existing folder above it is checked.
bool CanWriteOrCreate(std::string folder)
{
    while (!folder.empty())
    {
        if (IsDirectory(folder))
        {
            return access(folder.c_str(), W_OK) == 0;
        }
        while (!folder.empty() && folder.back() == '/')
        {
            folder.pop_back();
        }
        const auto slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    }
    return false;
}

// An elevated program (the updater) writes beside itself and into the per-machine folder; when the user may write
// both, it is started plainly.
bool NeedsElevation(const std::string& program)
{
    return gAlwaysUseElevationHelper || !CanWriteOrCreate(FolderOf(program)) ||
           !CanWriteOrCreate(GetFolders().MachineData());
}

// The "comm" field of /proc/<pid>/stat (the first 15 bytes of the running program's file name), empty when the
// process is gone.
std::string ProcessCommand(pid_t pid)
{
    const auto contents = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    if (!contents)
    {
        return std::string();
    }
    const auto open = contents->find('(');
    const auto close = contents->rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
    {
        return std::string();
    }
    return contents->substr(open + 1, close - open - 1);
}

pid_t WaitFor(pid_t pid, int& status)
{
    pid_t waited = 0;
    do
    {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited;
}

// The user on whose behalf this process runs as root, as the elevation helper names it; none when this process is
// not root or was not started for someone else.
std::optional<uid_t> InvokingUser()
{
    const char* text = std::getenv("PKEXEC_UID");
    if (geteuid() != 0 || text == nullptr || text[0] == '\0')
    {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || text[0] == '-' || value == 0 || value > UINT_MAX - 1)
    {
        return std::nullopt;
    }
    return static_cast<uid_t>(value);
}

// Starts the command as the user, with the user's primary and supplementary groups. The child calls only
// async-signal-safe functions between fork and exec; a failure there comes back through a close-on-exec pipe.
bool SpawnAsUser(std::vector<std::string>& command, uid_t user)
{
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    {
        // A user without an entry can't be given groups; the program is not started with root's instead.
        return false;
    }
    int groupCount = 64;
    std::vector<gid_t> groups(static_cast<size_t>(groupCount));
    if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &groupCount) < 0)
    {
        groups.resize(static_cast<size_t>(groupCount));
        if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &groupCount) < 0)
        {
            return false;
        }
    }
    groups.resize(static_cast<size_t>(groupCount));
    const gid_t group = entry.pw_gid;

    std::vector<char*> argv;
    for (auto& part : command)
    {
        argv.push_back(part.data());
    }
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
    {
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(pipeEnds[0]);
        if (setgroups(groups.size(), groups.data()) == 0 && setgid(group) == 0 && setuid(user) == 0)
        {
            execve(argv[0], argv.data(), environ);
        }
        const int error = errno;
        ssize_t ignored = write(pipeEnds[1], &error, sizeof(error));
        (void)ignored;
        _exit(127);
    }
    close(pipeEnds[1]);
    if (pid < 0)
    {
        close(pipeEnds[0]);
        return false;
    }
    int error = 0;
    ssize_t got = 0;
    do
    {
        got = read(pipeEnds[0], &error, sizeof(error));
    } while (got < 0 && errno == EINTR);
    close(pipeEnds[0]);
    if (got > 0)
    {
        // The child is reaped here: it ended without becoming the program.
        int status = 0;
        waitpid(pid, &status, 0);
        return false;
    }
    return true;
}

class SpawnProcessStarter final : public ProcessStarter
{
public:
    bool StartAsInvokingUser(const std::string& program, const std::vector<std::string>& arguments) override
    {
        const std::optional<uid_t> user = InvokingUser();
        if (!user)
        {
            return Start(program, arguments, false, false);
        }
        std::vector<std::string> command{program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return SpawnAsUser(command, *user);
    }

    bool Start(const std::string& program, const std::vector<std::string>& arguments, bool waitForExit,
               bool elevate) override
    {
        if (elevate && NeedsElevation(program))
        {
            return StartThroughHelper(program, arguments);
        }
        std::vector<std::string> command{program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        pid_t pid = 0;
        // A program that cannot be executed is reported by posix_spawn (glibc uses a pipe to pass exec's error back).
        if (!Spawn(command, false, pid))
        {
            return false;
        }
        if (!waitForExit || elevate)
        {
            return true;
        }
        int status = 0;
        return WaitFor(pid, status) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    static bool Spawn(std::vector<std::string>& command, bool searchPath, pid_t& pid)
    {
        std::vector<char*> argv;
        for (auto& part : command)
        {
            argv.push_back(part.data());
        }
        argv.push_back(nullptr);
        const int error = searchPath ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ)
                                     : posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        return error == 0;
    }

    // Returns once the helper has either started the program (true; it is not waited for) or given up (false: the
    // user refused or could not authenticate). The helper marks every inherited descriptor close-on-exec before it
    // starts the program, so the end of a pipe handed to it closes at that moment or when the helper exits; which of
    // the two happened shows in the process's name.
    static bool StartThroughHelper(const std::string& program, const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command{gElevationHelper, program};
        command.insert(command.end(), arguments.begin(), arguments.end());

        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        {
            return false;
        }
        // Only the writing end is inherited. The launcher, the one caller, has no other thread that could start a
        // process meanwhile and keep the end open.
        fcntl(pipeEnds[1], F_SETFD, 0);
        pid_t pid = 0;
        const bool spawned = Spawn(command, true, pid);
        close(pipeEnds[1]);
        if (!spawned)
        {
            close(pipeEnds[0]);
            return false;
        }
        char byte = 0;
        ssize_t got = 0;
        do
        {
            got = read(pipeEnds[0], &byte, 1);
        } while (got > 0 || (got < 0 && errno == EINTR));
        close(pipeEnds[0]);

        const std::string helperName = FileNameOf(gElevationHelper).substr(0, 15);
        if (ProcessCommand(pid) == helperName)
        {
            // Still the helper: it is exiting without having started the program.
            int status = 0;
            WaitFor(pid, status);
            return false;
        }
        return true;
    }

    static std::string FileNameOf(const std::string& path)
    {
        const auto slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }
};

LinuxFolders gLinuxFolders;
LinuxRegistry gLinuxRegistry;
SdlMessageBoxes gSdlMessageBoxes;
SpawnProcessStarter gSpawnProcessStarter;

Folders* gFolders = &gLinuxFolders;
Registry* gRegistry = &gLinuxRegistry;
MessageBoxes* gMessageBoxes = &gSdlMessageBoxes;
ProcessStarter* gProcessStarter = &gSpawnProcessStarter;

}

void ReturnFreedMemory()
{
    malloc_trim(0);
}

bool IsElevated() { return InvokingUser().has_value(); }

Folders& GetFolders() { return *gFolders; }
Registry& GetRegistry() { return *gRegistry; }
MessageBoxes& GetMessageBoxes() { return *gMessageBoxes; }
ProcessStarter& GetProcessStarter() { return *gProcessStarter; }

void SetFolders(Folders* folders) { gFolders = folders != nullptr ? folders : &gLinuxFolders; }
void SetRegistry(Registry* registry) { gRegistry = registry != nullptr ? registry : &gLinuxRegistry; }
void SetMessageBoxes(MessageBoxes* messageBoxes)
{
    gMessageBoxes = messageBoxes != nullptr ? messageBoxes : &gSdlMessageBoxes;
}
void SetProcessStarter(ProcessStarter* processStarter)
{
    gProcessStarter = processStarter != nullptr ? processStarter : &gSpawnProcessStarter;
}

void SetElevationHelper(const std::string& helper, bool alwaysUseHelper)
{
    gElevationHelper = helper.empty() ? std::string("pkexec") : helper;
    gAlwaysUseElevationHelper = alwaysUseHelper;
}

}
