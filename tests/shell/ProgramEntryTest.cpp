// The game program as a process: the missing common archive, the command-line install with its three outcomes, and
// the hand-over to a running game of the same title; and the entry in this process: initialisation, the loop and
// shut-down.
#include "shell/ProgramEntry.h"

#include "foundation/Display.h"
#include "foundation/Image.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlReader.h"
#include "foundation/ZipArchive.h"
#include "platform/SingleInstance.h"
#include "shell/MainLoop.h"
#include "shell/ScreenManager.h"

#include "ArchiveFixtures.h"
#include "FakePlatform.h"
#include "PictureFixtures.h"
#include "TestSupport.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

#ifdef QUILLMERE_SAMPLE_CASES_DIR
#define REQUIRE_SAMPLE_CASES()
const std::string gSampleCasesDir = QUILLMERE_SAMPLE_CASES_DIR;
#else
#define REQUIRE_SAMPLE_CASES() GTEST_SKIP() << "this build makes no sample cases"
const std::string gSampleCasesDir;
#endif

struct ProcessResult
{
    int exitCode = -1;
    std::string standardError;
    // The largest resident memory the process had, in kilobytes.
    long peakKilobytes = 0;
};

constexpr long gMemoryBudgetKilobytes = 256 * 1024;

// Runs the work in a child process and gives its exit code (-1 when it did not exit) and its peak memory.
template <typename Work>
ProcessResult RunInChild(Work work)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        alarm(60);
        const int code = work();
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    ProcessResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakKilobytes = usage.ru_maxrss;
    return result;
}

class ProgramEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        machine = folder.Path() / "machine";
        runtime = folder.Path() / "run";
        std::filesystem::create_directories(machine);
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
        {
            previousRuntimeDir = old;
        }
        // The test's own claims meet the program's in the same runtime folder.
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }

    void TearDown() override
    {
        if (previousRuntimeDir)
        {
            setenv("XDG_RUNTIME_DIR", previousRuntimeDir->c_str(), 1);
        }
        else
        {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

    void WriteCommonArchive()
    {
        testsupport::WriteZipArchive(machine / "common.dat", {{"image/Placeholder.txt", "common resources"}});
    }

    // Runs the game with the folders of this test and no display, so that message boxes only write their text to
    // the standard error stream.
    std::vector<std::string> ProgramEnvironment() const
    {
        return {
            "PATH=/usr/bin:/bin",
            "HOME=" + (folder.Path() / "home").string(),
            "SDL_VIDEODRIVER=dummy",
            "SDL_AUDIODRIVER=dummy",
            "SDL_RENDER_DRIVER=software",
            "XDG_DATA_HOME=" + (folder.Path() / "data").string(),
            "XDG_RUNTIME_DIR=" + runtime.string(),
            "QUILLMERE_MACHINE_DIR=" + machine.string() + "/",
        };
    }

    ProcessResult RunProgram(const std::vector<std::string>& arguments)
    {
        const std::string program = QUILLMERE_GAME_PROGRAM;
        std::vector<std::string> environment = ProgramEnvironment();
        std::vector<std::string> argumentTexts = {program};
        argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());

        int errorPipe[2];
        if (pipe(errorPipe) != 0)
        {
            ADD_FAILURE() << "no pipe";
            return {};
        }
        const pid_t child = fork();
        if (child == 0)
        {
            dup2(errorPipe[1], STDERR_FILENO);
            close(errorPipe[0]);
            close(errorPipe[1]);
            // A game that hangs ends the test instead of blocking it.
            alarm(60);
            std::vector<char*> argv;
            for (std::string& text : argumentTexts)
            {
                argv.push_back(text.data());
            }
            argv.push_back(nullptr);
            std::vector<char*> envp;
            for (std::string& text : environment)
            {
                envp.push_back(text.data());
            }
            envp.push_back(nullptr);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        close(errorPipe[1]);
        ProcessResult result;
        char buffer[4096];
        ssize_t count = 0;
        while ((count = read(errorPipe[0], buffer, sizeof(buffer))) > 0)
        {
            result.standardError.append(buffer, static_cast<size_t>(count));
        }
        close(errorPipe[0]);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        result.peakKilobytes = usage.ru_maxrss;
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    std::vector<std::filesystem::path> InstalledCases() const
    {
        std::vector<std::filesystem::path> files;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(machine / "Cases", ignored))
        {
            files.push_back(entry.path());
        }
        return files;
    }

    testsupport::TemporaryFolder folder;
    std::filesystem::path machine;
    std::filesystem::path runtime;
    std::optional<std::string> previousRuntimeDir;
};

TEST_F(ProgramEntryTest, WithoutCommonResourcesTheProgramCannotStart)
{
    const ProcessResult result = RunProgram({});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.standardError.find("Couldn't start: Couldn't find common resources data file at " +
                                        (machine / "common.dat").string() + "!"),
              std::string::npos)
        << result.standardError;
}

TEST_F(ProgramEntryTest, WithoutCommonResourcesNothingIsInstalled)
{
    REQUIRE_SAMPLE_CASES();
    const ProcessResult result = RunProgram({gSampleCasesDir + "SampleCase.qmrcase"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.standardError.find("Couldn't find common resources data file at"), std::string::npos);
    EXPECT_TRUE(InstalledCases().empty());
}

TEST_F(ProgramEntryTest, SignedSampleCaseIsInstalledUnderItsUuid)
{
    REQUIRE_SAMPLE_CASES();
    WriteCommonArchive();
    const std::string sample = gSampleCasesDir + "SampleCase.qmrcase";
    // Only the first extra argument is installed.
    const ProcessResult result = RunProgram({sample, gSampleCasesDir + "SampleCaseUnsigned.qmrcase"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.standardError.find("Success: Successfully installed case file!"), std::string::npos)
        << result.standardError;

    const std::vector<std::filesystem::path> installed = InstalledCases();
    ASSERT_EQ(installed.size(), 1u);
    const std::string name = installed[0].filename().string();
    EXPECT_EQ(name.size(), 36u + 8u) << name;
    EXPECT_EQ(installed[0].extension(), ".qmrcase");
    EXPECT_EQ(testsupport::ReadWholeFile(installed[0]), testsupport::ReadWholeFile(sample));

    // Installing the same case again succeeds and keeps one file.
    const ProcessResult again = RunProgram({sample});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_NE(again.standardError.find("Successfully installed case file!"), std::string::npos);
    EXPECT_EQ(InstalledCases().size(), 1u);
}

TEST_F(ProgramEntryTest, CorruptCaseFileIsNotCopied)
{
    REQUIRE_SAMPLE_CASES();
    WriteCommonArchive();
    for (const std::string& path : {gSampleCasesDir + "SampleCaseNotAZip.qmrcase", (folder.Path() / "none").string()})
    {
        SCOPED_TRACE(path);
        const ProcessResult result = RunProgram({path});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_NE(result.standardError.find("Failure: Couldn't install case file - it appears to be corrupt."),
                  std::string::npos)
            << result.standardError;
        EXPECT_TRUE(InstalledCases().empty());
    }
}

// Every byte of a case file is outside input: anything that is not a case is refused without a copy, and loading it
// ends in a clear error; the one good case among them installs. Installing and loading stay within the memory budget
// even for the entry that unpacks past the bound.
TEST_F(ProgramEntryTest, BadCaseFilesAreRefusedAndLoadingThemEndsInAClearError)
{
    WriteCommonArchive();
    const std::string caseXml = "<?xml version=\"1.0\"?><Case><Title>The Quiet Lighthouse</Title></Case>";
    std::string binary(4096, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
    {
        binary[i] = static_cast<char>((i * 7919 + 13) % 251);
    }
    const uint64_t bombSize = 300 * 1024 * 1024;
    static_assert(300 * 1024 * 1024 > ZipArchive::MaximumEntrySize);
    const std::string hugePicture =
        testsupport::EncodePng(testsupport::MakeSolidSurface(Image::LargestPictureSide + 1, 4, 200, 10, 10).get());

    struct BadCase
    {
        const char* name;
        bool installs;
        // The start of the error that reading the case's "Case" element from "case.xml" ends in; null when it reads.
        const char* loadError;
    };
    const char* const unreadable = "Couldn't load";
    const BadCase badCases[] = {
        {"Good.qmrcase", true, nullptr},
        {"NoCaseXml.qmrcase", false, unreadable},
        {"EncryptedCaseXml.qmrcase", false, unreadable},
        {"BinaryCaseXml.qmrcase", false, unreadable},
        {"OtherRoot.qmrcase", false, "Element not found."},
        {"CaseXmlPastTheBound.qmrcase", false, unreadable},
        // A case, whose picture fails to load the way a picture that does not decode does.
        {"PicturePastTheLargestTexture.qmrcase", true, nullptr},
        {"Truncated.qmrcase", false, unreadable},
        {"NotAZip.qmrcase", false, unreadable},
        // Cases, that the lists would never show.
        {"NoMetadata.qmrcase", false, nullptr},
        {"BareMetadata.qmrcase", false, nullptr},
    };
    const auto path = [this](const char* name) { return (folder.Path() / name).string(); };
    const std::string metadata = testsupport::ListedCaseMetadata("The Quiet Lighthouse");
    testsupport::WriteZipArchive(path("Good.qmrcase"), {{"case.xml", caseXml}, {"caseMetadata.xml", metadata}});
    testsupport::WriteZipArchive(path("NoCaseXml.qmrcase"), {{"caseMetadata.xml", metadata}});
    testsupport::WriteEncryptedZipArchive(path("EncryptedCaseXml.qmrcase"), {{"case.xml", caseXml}}, "secret");
    testsupport::WriteZipArchive(path("BinaryCaseXml.qmrcase"), {{"case.xml", binary}});
    testsupport::WriteZipArchive(path("OtherRoot.qmrcase"), {{"case.xml", "<CaseMetadata></CaseMetadata>"}});
    {
        // Made in a scope of its own, so that this process holds none of it when the children are measured.
        std::string bomb = "<Case>" + std::string(bombSize, ' ') + "</Case>";
        testsupport::WriteZipArchive(path("CaseXmlPastTheBound.qmrcase"), {{"case.xml", bomb}});
    }
    testsupport::WriteZipArchive(path("PicturePastTheLargestTexture.qmrcase"),
                                 {{"case.xml", caseXml}, {"caseMetadata.xml", metadata},
                                  {"image/Huge.png", hugePicture, false}});
    testsupport::WriteZipArchive(path("NoMetadata.qmrcase"), {{"case.xml", caseXml}});
    testsupport::WriteZipArchive(path("BareMetadata.qmrcase"),
                                 {{"case.xml", caseXml}, {"caseMetadata.xml", "<CaseMetadata/>"}});
    const std::string whole = testsupport::ReadWholeFile(path("Good.qmrcase"));
    testsupport::WriteWholeFile(path("Truncated.qmrcase"), whole.substr(0, whole.size() - 30));
    testsupport::WriteWholeFile(path("NotAZip.qmrcase"), "PK\x03\x04 is how it starts, and that is all.\n");

    for (const BadCase& c : badCases)
    {
        SCOPED_TRACE(c.name);
        const ProcessResult install = RunProgram({path(c.name)});
        EXPECT_EQ(install.exitCode, 0);
        const char* const box = c.installs ? "Success: Successfully installed case file!"
                                           : "Failure: Couldn't install case file - it appears to be corrupt.";
        EXPECT_NE(install.standardError.find(box), std::string::npos) << install.standardError;
        EXPECT_EQ(InstalledCases().size(), c.installs ? 1u : 0u);
        EXPECT_LT(install.peakKilobytes, gMemoryBudgetKilobytes);
        std::filesystem::remove_all(machine / "Cases");

        const std::string casePath = path(c.name);
        const char* const loadError = c.loadError;
        const ProcessResult load = RunInChild([&casePath, loadError]() {
            ResourceLoader& loader = *ResourceLoader::GetInstance();
            loader.LoadCachedCase(casePath);
            try
            {
                XmlReader reader("case.xml");
                reader.StartElement("Case");
                const std::unique_ptr<Image> picture = loader.LoadImage("image/Huge.png");
                if (picture != nullptr && (picture->IsReady() || picture->GetWidth() != 0))
                {
                    return 11;
                }
                return loadError == nullptr ? 0 : 12;
            }
            catch (const QuillmereException& exception)
            {
                return loadError != nullptr && std::string(exception.what()).starts_with(loadError) ? 0 : 13;
            }
        });
        EXPECT_EQ(load.exitCode, 0);
        EXPECT_LT(load.peakKilobytes, gMemoryBudgetKilobytes);
        std::printf("%s: peak memory %ld kB installing, %ld kB loading\n", c.name, install.peakKilobytes,
                    load.peakKilobytes);
    }
}

namespace
{

// The game of this test's folders started without arguments, its output thrown away; its process id.
pid_t StartGame(std::vector<std::string> environment)
{
    std::string program = QUILLMERE_GAME_PROGRAM;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        // A signal ignored by the test's parent stays ignored across exec: the game must see it as a user's shell
        // would hand it over.
        std::signal(SIGTERM, SIG_DFL);
        alarm(120);
        char* argv[] = {program.data(), nullptr};
        std::vector<char*> envp;
        for (std::string& text : environment)
        {
            envp.push_back(text.data());
        }
        envp.push_back(nullptr);
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    return child;
}

// Whether the process catches SIGTERM, from its signal masks in /proc.
bool CatchesTermination(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.starts_with("SigCgt:"))
        {
            return ((std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1) != 0;
        }
    }
    return false;
}

// The wait status of the process once it has ended; nullopt when it still runs after the given time.
std::optional<int> WaitForEnd(pid_t process, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until)
    {
        int status = 0;
        if (waitpid(process, &status, WNOHANG) == process)
        {
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

}

// SIGTERM (a session that ends, a plain kill) ends the game whatever it is doing: during start-up before its window
// exists the signal's default ends it at once; once SDL runs, the signal is a quit that the next frame takes, and the
// game shuts down in its order and exits 0. No reader can hold it up: none blocks.
TEST_F(ProgramEntryTest, TerminationSignalEndsTheGameInAnyState)
{
    REQUIRE_SAMPLE_CASES();
    std::filesystem::copy_file(gSampleCasesDir + "../machine/common.dat", machine / "common.dat");

    const pid_t starting = StartGame(ProgramEnvironment());
    ASSERT_GT(starting, 0);
    kill(starting, SIGTERM);
    const std::optional<int> startingEnd = WaitForEnd(starting, std::chrono::seconds(30));
    ASSERT_TRUE(startingEnd.has_value()) << "still running after SIGTERM";
    EXPECT_TRUE((WIFEXITED(*startingEnd) && WEXITSTATUS(*startingEnd) == 0) ||
                (WIFSIGNALED(*startingEnd) && WTERMSIG(*startingEnd) == SIGTERM));

    const pid_t running = StartGame(ProgramEnvironment());
    ASSERT_GT(running, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!CatchesTermination(running) && std::chrono::steady_clock::now() < until)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(CatchesTermination(running)) << "SDL never took SIGTERM over";
    kill(running, SIGTERM);
    const std::optional<int> runningEnd = WaitForEnd(running, std::chrono::seconds(30));
    if (!runningEnd)
    {
        kill(running, SIGKILL);
        waitpid(running, nullptr, 0);
        FAIL() << "still running after SIGTERM";
    }
    EXPECT_TRUE(WIFEXITED(*runningEnd)) << "ended by signal " << WTERMSIG(*runningEnd);
    EXPECT_EQ(WEXITSTATUS(*runningEnd), 0);
}

TEST_F(ProgramEntryTest, CaseThatCannotBeCopiedIsReported)
{
    REQUIRE_SAMPLE_CASES();
    WriteCommonArchive();
    // A file where the cases folder belongs: no folder can be made there, whoever runs the test.
    testsupport::WriteWholeFile(machine / "Cases", "not a folder");
    const ProcessResult result = RunProgram({gSampleCasesDir + "SampleCase.qmrcase"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(
        result.standardError.find("Failure: Couldn't install case file - unable to copy it to the case directory."),
        std::string::npos)
        << result.standardError;
}

TEST_F(ProgramEntryTest, SecondStartAsksTheRunningGameOfItsVersionToRaise)
{
    WriteCommonArchive();
    testsupport::WriteWholeFile(machine / "version.xml",
                                "<Version><Major>2</Major><Minor>3</Minor><Revision>4</Revision></Version>");
    platform::SingleInstance::ClaimResult running = platform::SingleInstance::Claim("Quillmere v2.3.4");
    ASSERT_EQ(running.outcome, platform::SingleInstance::Outcome::Claimed);
    platform::SingleInstance::ClaimResult otherVersion = platform::SingleInstance::Claim("Quillmere v1.0.0");
    ASSERT_EQ(otherVersion.outcome, platform::SingleInstance::Outcome::Claimed);

    const ProcessResult result = RunProgram({});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardError, "");
    EXPECT_TRUE(running.claim->TakeRaiseRequest());
    EXPECT_FALSE(otherVersion.claim->TakeRaiseRequest());
}

TEST_F(ProgramEntryTest, FirstStartGoesOnToInitialisation)
{
    // An archive without the shared fonts gets as far as game initialisation, which cannot make them.
    WriteCommonArchive();
    const ProcessResult result = RunProgram({});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.standardError.find("ERROR: Couldn't initialize game."), std::string::npos)
        << result.standardError;
    // The claim was given up when the process ended.
    EXPECT_EQ(platform::SingleInstance::Claim("Quillmere v1.0.0").outcome, platform::SingleInstance::Outcome::Claimed);
}

// Writes killed half-way leave their temporary files beside their targets; the game that next holds the single
// instance removes them from every folder it writes in and keeps everything else. A second start leaves them.
TEST_F(ProgramEntryTest, TheRunningGameRemovesTemporaryFilesThatKilledWritesLeft)
{
    WriteCommonArchive();
    const std::filesystem::path user = folder.Path() / "data" / "Quillmere";
    const std::string saveFolder = "Saves/FFFFFFFF-FFFF-5FFF-FFFF-FFFFFFFFFFFF/";
    const std::vector<std::filesystem::path> leftovers = {
        user / "Config.xml.partial-k3Jd9Q",
        user / "CompletedCases.xml.partial-000000",
        user / "DialogSeenLists/FFFFFFFF-FFFF-5FFF-FFFF-FFFFFFFFFFFF.xml.partial-ZZtop1",
        user / (saveFolder + "AutoSave.sav.partial-Qw3rty"),
        machine / "version.xml.partial-aB1cD2",
        machine / "Cases/FFFFFFFF-FFFF-5FFF-FFFF-FFFFFFFFFFFF.qmrcase.partial-x9Y8z7",
    };
    const std::vector<std::filesystem::path> others = {
        user / "Config.xml",
        user / "DialogSeenLists/FFFFFFFF-FFFF-5FFF-FFFF-FFFFFFFFFFFF.xml",
        user / (saveFolder + "AutoSave.sav"),
        user / "Config.xml.k3Jd9Q",
        user / "Notes/Config.xml.partial-k3Jd9Q",
        machine / "common.dat",
        machine / "Cases/FFFFFFFF-FFFF-5FFF-FFFF-FFFFFFFFFFFF.qmrcase",
    };
    for (const auto& path : leftovers)
    {
        std::filesystem::create_directories(path.parent_path());
        testsupport::WriteWholeFile(path, "half written");
    }
    for (const auto& path : others)
    {
        if (path.filename() != "common.dat")
        {
            std::filesystem::create_directories(path.parent_path());
            testsupport::WriteWholeFile(path, "whole");
        }
    }

    {
        platform::SingleInstance::ClaimResult running = platform::SingleInstance::Claim("Quillmere v1.0.0");
        ASSERT_EQ(running.outcome, platform::SingleInstance::Outcome::Claimed);
        EXPECT_EQ(RunProgram({}).exitCode, 0);
        for (const auto& path : leftovers)
        {
            EXPECT_TRUE(std::filesystem::exists(path)) << path << " belongs to the game that runs";
        }
    }
    RunProgram({});
    for (const auto& path : leftovers)
    {
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
    for (const auto& path : others)
    {
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
}

// A screen that ends the game on its first update: by quitting, or by naming a screen that does not exist.
class EndingScreen : public Screen
{
public:
    explicit EndingScreen(std::string nextId) : nextId(std::move(nextId)) {}
    void Update(int) override
    {
        isFinished = true;
        nextScreenId = nextId;
    }
    void Draw() override {}

private:
    std::string nextId;
};

class ProgramEntryInProcessTest : public ProgramEntryTest
{
protected:
    void SetUp() override
    {
        ProgramEntryTest::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        WriteCommonArchive();
        gQuitRequested = false;
    }
    void TearDown() override
    {
        gScreenManager.reset();
        ResourceLoader::DestroyInstance();
        SDL_Quit();
        gQuitRequested = false;
        gCurrentScreenId.clear();
        gPreviousScreenId.clear();
        ProgramEntryTest::TearDown();
    }

    int Run(const GameInitializer& initializer)
    {
        char program[] = "Quillmere";
        char* arguments[] = {program, nullptr};
        return ::RunGame(1, arguments, initializer);
    }

    // Game initialisation as far as the loop needs it: a window and one screen.
    GameInitializer InitializerWith(const std::string& nextId)
    {
        return [nextId]()
        {
            gWindow = SDL_CreateWindow(gWindowTitle.c_str(), 0, 0, 960, 540, SDL_WINDOW_HIDDEN);
            gScreenManager = std::make_unique<ScreenManager>();
            gScreenManager->AddScreen("LogoScreen", std::make_unique<EndingScreen>(nextId));
            gScreenManager->SetCurrentScreen("LogoScreen");
            return gWindow != nullptr;
        };
    }

    testsupport::FakeFolders folders{(folder.Path() / "data").string() + "/", (folder.Path() / "machine").string() + "/",
                                     (folder.Path() / "program").string() + "/", folder.PathWithSlash()};
    testsupport::FakeRegistry registry;
    testsupport::FakeMessageBoxes messageBoxes;
};

TEST_F(ProgramEntryInProcessTest, GameRunsUntilItsScreenQuitsThenShutsDown)
{
    EXPECT_EQ(Run(InitializerWith("")), 0);
    EXPECT_EQ(gWindowTitle, "Quillmere v1.0.0");
    EXPECT_TRUE(messageBoxes.shown.empty());
    EXPECT_EQ(gScreenManager, nullptr);
    EXPECT_EQ(gWindow, nullptr);
    EXPECT_EQ(ResourceLoader::FindInstance(), nullptr);
    // The title was given up at shut-down.
    EXPECT_EQ(platform::SingleInstance::Claim("Quillmere v1.0.0").outcome, platform::SingleInstance::Outcome::Claimed);
}

TEST_F(ProgramEntryInProcessTest, FailedInitialisationIsReported)
{
    EXPECT_EQ(Run([] { return false; }), 1);
    ASSERT_EQ(messageBoxes.shown.size(), 1u);
    EXPECT_EQ(messageBoxes.shown[0].icon, platform::MessageBoxIcon::Error);
    EXPECT_EQ(messageBoxes.shown[0].title, "Couldn't start");
    EXPECT_EQ(messageBoxes.shown[0].text, "ERROR: Couldn't initialize game.");
}

TEST_F(ProgramEntryInProcessTest, ErrorReachingTheLoopEndsTheGameWithItsMessage)
{
    EXPECT_EQ(Run(InitializerWith("NoSuchScreen")), 1);
    ASSERT_EQ(messageBoxes.shown.size(), 1u);
    EXPECT_EQ(messageBoxes.shown[0].icon, platform::MessageBoxIcon::Error);
    EXPECT_EQ(messageBoxes.shown[0].title, "Quillmere");
    EXPECT_EQ(messageBoxes.shown[0].text, "Unknown screen ID.");
    // Shut-down ran all the same.
    EXPECT_EQ(gScreenManager, nullptr);
    EXPECT_EQ(gWindow, nullptr);
}

TEST_F(ProgramEntryInProcessTest, InitialisationIsNotReachedWhenAnotherGameRuns)
{
    platform::SingleInstance::ClaimResult running = platform::SingleInstance::Claim("Quillmere v1.0.0");
    ASSERT_EQ(running.outcome, platform::SingleInstance::Outcome::Claimed);
    bool initialised = false;
    EXPECT_EQ(Run([&] { return initialised = true; }), 0);
    EXPECT_FALSE(initialised);
    EXPECT_TRUE(running.claim->TakeRaiseRequest());
}

}
