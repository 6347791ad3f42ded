// Fakes of the platform services that record what they were asked; each installs itself while it lives.
#pragma once

#include "platform/Platform.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport
{

// Test doubles for the folders, the registry, message boxes and process starts. Each puts its own
// address into the platform layer on construction, so the code under test reaches it through the
// usual platform calls. Public fields choose the answers, and all but the folders keep a list of
// the calls for the test to check. A destructor sets the slot to null and not back to an earlier
// object, so only one fake of a kind should live at a time.
class FakeFolders final : public platform::Folders
{
public:
    // Every folder ends in "/".
    FakeFolders(std::string userData, std::string machineData, std::string program, std::string temporary)
        : userData(std::move(userData)), machineData(std::move(machineData)), program(std::move(program)),
          temporary(std::move(temporary))
    {
        platform::SetFolders(this);
    }
    ~FakeFolders() override { platform::SetFolders(nullptr); }
    // The platform layer holds this object's address, and the destructor of a copy would clear the
    // slot while the original still lives.
    FakeFolders(const FakeFolders&) = delete;
    FakeFolders& operator=(const FakeFolders&) = delete;

    std::string UserData() const override { return userData; }
    std::string MachineData() const override { return machineData; }
    std::string Program() const override { return program; }
    std::string Temporary() const override { return temporary; }

    std::string userData;
    std::string machineData;
    std::string program;
    std::string temporary;
};

// Keeps one version text in memory. Both switches start as false, so a test must first allow
// writing or removing; a refused call is recorded all the same.
class FakeRegistry final : public platform::Registry
{
public:
    FakeRegistry() { platform::SetRegistry(this); }
    ~FakeRegistry() override { platform::SetRegistry(nullptr); }
    FakeRegistry(const FakeRegistry&) = delete;
    FakeRegistry& operator=(const FakeRegistry&) = delete;

    std::string ReadDisplayVersion() const override
    {
        calls.push_back("read");
        return displayVersion;
    }
    bool WriteDisplayVersion(const std::string& version) override
    {
        calls.push_back("write " + version);
        if (writable)
        {
            displayVersion = version;
        }
        return writable;
    }
    bool RemoveDisplayVersion() override
    {
        calls.push_back("remove");
        if (removable)
        {
            displayVersion.clear();
        }
        // Having nothing stored counts as removed. With removable false, a stored "1.2" stays and
        // gives false, while an empty text gives true.
        return removable || displayVersion.empty();
    }

    std::string displayVersion;
    bool writable = false;
    bool removable = false;
    // Mutable so that the const read can be recorded too.
    mutable std::vector<std::string> calls;
};

class FakeMessageBoxes final : public platform::MessageBoxes
{
public:
    struct Shown
    {
        platform::MessageBoxIcon icon;
        std::string title;
        std::string text;
        bool question;
    };

    FakeMessageBoxes() { platform::SetMessageBoxes(this); }
    ~FakeMessageBoxes() override { platform::SetMessageBoxes(nullptr); }
    FakeMessageBoxes(const FakeMessageBoxes&) = delete;
    FakeMessageBoxes& operator=(const FakeMessageBoxes&) = delete;

    void Show(platform::MessageBoxIcon icon, const std::string& title, const std::string& text) override
    {
        shown.push_back({icon, title, text, false});
    }
    bool AskYesNo(const std::string& title, const std::string& text) override
    {
        // The caller passes no icon for a question, so Information is recorded; the last value
        // tells it from a plain message.
        shown.push_back({platform::MessageBoxIcon::Information, title, text, true});
        return answer;
    }

    bool answer = false;
    std::vector<Shown> shown;
};

class FakeProcessStarter final : public platform::ProcessStarter
{
public:
    struct Started
    {
        std::string program;
        std::vector<std::string> arguments;
        bool waitForExit;
        bool elevate;
        // Has a default so that the four values listed in Start leave it false.
        bool asInvokingUser = false;
    };

    FakeProcessStarter() { platform::SetProcessStarter(this); }
    ~FakeProcessStarter() override { platform::SetProcessStarter(nullptr); }
    FakeProcessStarter(const FakeProcessStarter&) = delete;
    FakeProcessStarter& operator=(const FakeProcessStarter&) = delete;

    bool Start(const std::string& program, const std::vector<std::string>& arguments, bool waitForExit,
               bool elevate) override
    {
        started.push_back({program, arguments, waitForExit, elevate});
        // The start is recorded before the callback decides, so a refused start is in the list as
        // well.
        return result ? result(started.back()) : true;
    }
    bool StartAsInvokingUser(const std::string& program, const std::vector<std::string>& arguments) override
    {
        started.push_back({program, arguments, false, false, true});
        return result ? result(started.back()) : true;
    }

    // Decides each start's result; every start succeeds when it is empty.
    std::function<bool(const Started&)> result;
    std::vector<Started> started;
};

}
