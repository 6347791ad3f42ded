// The launcher's flow.
#include "launcher/Launcher.h"

#include "foundation/QuillmereException.h"
#include "platform/Platform.h"
#include "updater/ApplyJournal.h"
#include "updater/Download.h"
#include "updater/UpdateCheck.h"
#include "updater/UpdaterFileFunctions.h"

int RunLauncher()
{
    FileFunctions::SetUpUpdaterFilePaths();
    // An interrupted update is finished before the version is read, so that the check starts from the old or the
    // new version. Without the rights to finish it, the journal stays for the elevated updater.
    FinishInterruptedApply();
    try
    {
        gVersion = FileFunctions::GetVersion();
    }
    catch (const QuillmereException&)
    {
        // Transfers were never set up on this road; the update server is not contacted.
        platform::GetMessageBoxes().Show(
            platform::MessageBoxIcon::Error, "Error finding version",
            "Couldn't detect the version of the QMR executable! This indicates that your install is probably "
            "corrupt.\n\nYou can still play the game, but you will not receive any update notifications.\n\nYou "
            "should reinstall Quillmere when you get the chance.");
        FileFunctions::LaunchGame();
        return 0;
    }

    SetUpTransfers();
    std::string listText;
    if (CheckForUpdates(listText, UpdateQuestion::Ask))
    {
        const std::string listPath = FileFunctions::SaveVersionsList(listText);
        // The updater starts the game itself once it has finished.
        if (!listPath.empty() && FileFunctions::LaunchUpdater(listPath))
        {
            CleanUpTransfers();
            return 0;
        }
    }
    FileFunctions::LaunchGame();
    CleanUpTransfers();
    return 0;
}
