// Start-up in its fixed order, with the messages and exit codes of each road.
#include "shell/ProgramEntry.h"

#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "platform/Platform.h"
#include "shell/CaseInstallation.h"
#include "shell/FileFunctions.h"
#include "shell/MainLoop.h"
#include "shell/SingleInstanceCheck.h"

#include <cstdio>

std::string gProductName = "Quillmere";
std::string gWindowTitle;

namespace
{

void ShowError(const std::string& title, const std::string& text)
{
    platform::GetMessageBoxes().Show(platform::MessageBoxIcon::Error, title, text);
}

// Installs the case file and reports the outcome in one of three boxes; the exit code is 0 whatever it is.
void InstallCaseFile(const std::string& caseFilePath)
{
    std::string caseUuid;
    if (!FileFunctions::ValidateCaseFile(caseFilePath, caseUuid))
    {
        ShowError("Failure", "Couldn't install case file - it appears to be corrupt.");
    }
    else if (!FileFunctions::CopyCaseFileToCaseFolder(caseFilePath, caseUuid))
    {
        ShowError("Failure", "Couldn't install case file - unable to copy it to the case directory.");
    }
    else
    {
        platform::GetMessageBoxes().Show(platform::MessageBoxIcon::Information, "Success",
                                         "Successfully installed case file!");
    }
}

}

int RunGame(int argumentCount, char* arguments[], const GameInitializer& initializeGame)
{
    FileFunctions::SetUpFilePaths();
    FileFunctions::CreateUserFolders();

    try
    {
        gVersion = FileFunctions::GetVersion();
    }
    catch (const QuillmereException&)
    {
        // Without version information the game is 1.0.0.
    }
    gWindowTitle = gProductName + " v" + gVersion.ToString();

    const std::string commonResourcesPath = FileFunctions::GetCommonResourcesFilePath();
    if (!ResourceLoader::GetInstance()->LoadCommonResources(commonResourcesPath))
    {
        ShowError("Couldn't start", "Couldn't find common resources data file at " + commonResourcesPath + "!");
        return 1;
    }

    if (argumentCount >= 2)
    {
        InstallCaseFile(arguments[1]);
        return 0;
    }

    if (IsAnotherInstanceRunning())
    {
        return 0;
    }
    // Only the one running game may clean up, and a write still in progress keeps its temporary file locked.
    FileFunctions::RemoveLeftoverTemporaryFiles();

    if (!initializeGame)
    {
        std::fprintf(stderr, "%s cannot start yet: this build has no game initialisation.\n", gProductName.c_str());
        return 1;
    }
    if (!initializeGame())
    {
        ShowError("Couldn't start", "ERROR: Couldn't initialize game.");
        return 1;
    }

    MainLoop loop;
    try
    {
        loop.Run();
    }
    catch (const QuillmereException& exception)
    {
        // An error of the game's content ends the game with its message rather than an abort; shut-down still
        // waits for the case threads before anything is deleted.
        ShowError(gProductName, exception.what());
        ShutDown();
        return 1;
    }
    ShutDown();
    return 0;
}
