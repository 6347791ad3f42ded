// The system services that stand in for the Windows calls: folders, registry, message boxes and starting programs.
// Each service is an interface with a Linux implementation; tests replace one with a fake through the setters.
#pragma once

#include <string>
#include <vector>

namespace platform
{

// Folder paths always end in "/". An elevated program (IsElevated) takes no folder from its environment, which the
// user who asked for it controls: it has the build's per-machine folder, /tmp/, and no per-user folder at all.
class Folders
{
public:
    virtual ~Folders() = default;
    // The per-user Quillmere folder: ${XDG_DATA_HOME:-$HOME/.local/share}/Quillmere/ (not created here); empty when
    // elevated.
    virtual std::string UserData() const = 0;
    // The per-machine Quillmere folder: $QUILLMERE_MACHINE_DIR, else (and always when elevated) the build's default.
    virtual std::string MachineData() const = 0;
    // The folder of the running program, from /proc/self/exe.
    virtual std::string Program() const = 0;
    // $TMPDIR, else (and always when elevated) /tmp/.
    virtual std::string Temporary() const = 0;
};

// True when this program runs as root on behalf of another user, who started it through the elevation helper.
bool IsElevated();

// Hands the memory freed inside the heap back to the system. The allocator keeps what it frees for later requests,
// so the pixels decoded and freed while a screen loads would otherwise stay counted against the program.
void ReturnFreedMemory();

// The buttons of a yes-or-no question, in the order shown: "No" (id 1, the Escape key's) first, then "Yes" (id 0,
// the Return key's).
struct QuestionButton
{
    int id;
    const char* text;
    bool returnKeyDefault;
    bool escapeKeyDefault;
};
constexpr QuestionButton gQuestionButtons[] = {
    {1, "No", false, true},
    {0, "Yes", true, false},
};
// True only for the "Yes" button's id; closing the box (no button) is not.
constexpr bool IsYesAnswer(int pressedButtonId) { return pressedButtonId == 0; }

// The uninstall value "DisplayVersion". Linux has none: the read finds nothing and the write fails.
class Registry
{
public:
    virtual ~Registry() = default;
    // The empty text when there is no value.
    virtual std::string ReadDisplayVersion() const = 0;
    virtual bool WriteDisplayVersion(const std::string& version) = 0;
    // Removes the value so that readers fall back to "version.xml"; true when no value is left afterwards.
    virtual bool RemoveDisplayVersion() { return ReadDisplayVersion().empty(); }
};

enum class MessageBoxIcon
{
    Error,
    Warning,
    Information,
};

// Modal message boxes; the text is also written to the standard error stream so that headless runs show it.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    virtual void Show(MessageBoxIcon icon, const std::string& title, const std::string& text) = 0;
    // True when the answer is "Yes". Without a display the answer is "No".
    virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
};

// Starts programs with an argument array, never through a shell.
class ProcessStarter
{
public:
    virtual ~ProcessStarter() = default;
    // Waiting: true only for a normal exit with code 0. Not waiting: true when the program started.
    // Elevated starts are never waited for. An elevated start goes through the elevation helper (pkexec) only when
    // the program's folder or the per-machine folder is not writable by this user; it is true once the helper has
    // started the program, false when the user refused or the helper is missing. The helper is asked to run the
    // program itself, so that its prompt names that program, and no variable of this process is handed on: the
    // elevated program finds its folders without them (Folders), and keeps the display through the helper's policy
    // for it.
    virtual bool Start(const std::string& program, const std::vector<std::string>& arguments, bool waitForExit,
                       bool elevate) = 0;
    // Starts the program, not waiting, as the user who started this one: when this program runs as root on behalf of
    // another user (started through the elevation helper, which names that user in PKEXEC_UID), the program runs
    // as that user and in that user's groups, never elevated. True once it has started.
    virtual bool StartAsInvokingUser(const std::string& program, const std::vector<std::string>& arguments)
    {
        return Start(program, arguments, false, false);
    }
};

Folders& GetFolders();
Registry& GetRegistry();
MessageBoxes& GetMessageBoxes();
ProcessStarter& GetProcessStarter();

// nullptr restores the Linux implementation. The caller keeps ownership and keeps the object alive while it is set.
void SetFolders(Folders* folders);
void SetRegistry(Registry* registry);
void SetMessageBoxes(MessageBoxes* messageBoxes);
void SetProcessStarter(ProcessStarter* processStarter);
// The elevation helper of the Linux process starter; the empty text restores "pkexec". alwaysUseHelper makes every
// elevated start use it, even when the folders are writable (tests run as root).
void SetElevationHelper(const std::string& helper, bool alwaysUseHelper);

}
