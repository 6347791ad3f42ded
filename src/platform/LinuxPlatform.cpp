// Linux implementations of the platform services and the setters through which tests replace them.
#include "platform/Platform.h"

#include "BuildSettings.h"
#include "platform/FileSystem.h"

#include <SDL.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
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
        if (machineDir != nullptr && machineDir[0] != '\0')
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
        return WithTrailingSlash(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp");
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
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        };
        const SDL_MessageBoxData data = {
            SDL_MESSAGEBOX_INFORMATION, nullptr, title.c_str(), text.c_str(), 2, buttons, nullptr,
        };
        int pressed = 0;
        if (SDL_ShowMessageBox(&data, &pressed) != 0)
        {
            return false;
        }
        return pressed == 1;
    }
};

// Elevation goes through pkexec only when the folders the updater writes are not writable by this user.
bool NeedsElevation()
{
    const std::string program = GetFolders().Program();
    const std::string machine = GetFolders().MachineData();
    return access(program.c_str(), W_OK) != 0 || (IsDirectory(machine) && access(machine.c_str(), W_OK) != 0);
}

class SpawnProcessStarter final : public ProcessStarter
{
public:
    bool Start(const std::string& program, const std::vector<std::string>& arguments, bool waitForExit,
               bool elevate) override
    {
        std::vector<std::string> command;
        if (elevate && NeedsElevation())
        {
            command.push_back("pkexec");
        }
        command.push_back(program);
        command.insert(command.end(), arguments.begin(), arguments.end());

        std::vector<char*> argv;
        for (auto& part : command)
        {
            argv.push_back(part.data());
        }
        argv.push_back(nullptr);

        // A program that cannot be executed is reported by posix_spawn (glibc uses a pipe to pass exec's error back).
        pid_t pid = 0;
        const int error = command.front() == "pkexec"
                              ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ)
                              : posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        if (error != 0)
        {
            return false;
        }
        if (!waitForExit || elevate)
        {
            return true;
        }
        int status = 0;
        pid_t waited = 0;
        do
        {
            waited = waitpid(pid, &status, 0);
        } while (waited < 0 && errno == EINTR);
        return waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

}
