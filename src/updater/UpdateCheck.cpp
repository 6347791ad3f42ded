// The download size text, the update question and the check of the signed versions list.
#include "updater/UpdateCheck.h"

#include "BuildSettings.h"
#include "foundation/QuillmereException.h"
#include "foundation/Utilities.h"
#include "platform/Platform.h"
#include "shell/FileFunctions.h"
#include "updater/Download.h"
#include "updater/VersionsList.h"

#include <cstdio>

// Downloads the versions list with its signature, verifies the one against the other, reads the
// list and can put the question to the user. Control runs straight through CheckForUpdates, and
// the first step that fails ends it with false. The address is read again at every check, so a
// changed value counts from the next call.
std::string gVersionsListUrl = std::string(QUILLMERE_UPDATE_SERVER) + "updates/quillmere/qmr-versions.xml";

std::string FormatSize(int64_t bytes)
{
    double value = static_cast<double>(bytes);
    const char* unit = "B";
    // The limits are strict, so a value exactly on one keeps the smaller unit: 1000000 fails the
    // MB test, passes the KB test and gives "1000.00 KB".
    if (value > 1000000000.0)
    {
        value /= 1000000000.0;
        unit = "GB";
    }
    else if (value > 1000000.0)
    {
        value /= 1000000.0;
        unit = "MB";
    }
    else if (value > 1000.0)
    {
        value /= 1000.0;
        unit = "KB";
    }
    char text[64];
    // Only plain bytes have a unit starting with B; they are whole numbers and get no decimals.
    std::snprintf(text, sizeof(text), unit[0] == 'B' ? "%.0f %s" : "%.2f %s", value, unit);
    return text;
}

bool AskToUpdate(const Version& installed, const Version& newest, int64_t downloadSize)
{
    const std::string message = "A newer version of Quillmere is available for download.\n\nCurrent version: " +
                                installed.ToString() + "\nNewest version: " + newest.ToString() +
                                "\n\nDownload update? (Download size: " + FormatSize(downloadSize) +
                                ". Requires administrator privileges.)";
    return platform::GetMessageBoxes().AskYesNo("Update available", message);
}

bool CheckForUpdates(std::string& listText, UpdateQuestion question)
{
    // Cleared first, so that no false return leaves an earlier list with the caller.
    listText.clear();
    std::string list;
    std::string signature;
    if (!DownloadToString(gVersionsListUrl, list, gVersionsListCeiling) ||
        !DownloadToString(gVersionsListUrl + ".signature", signature, gSignatureCeiling))
    {
        return false;
    }
    // Must stay ahead of ReadVersionsList, so that the XML reader never sees bytes whose signature
    // did not verify.
    if (!VerifySignature(reinterpret_cast<const uint8_t*>(list.data()), static_cast<uint32_t>(list.size()),
                         signature))
    {
        return false;
    }
    VersionsList versions;
    try
    {
        versions = ReadVersionsList(list, gVersion, VersionsListDetail::ActionsAndSizes);
    }
    catch (const QuillmereException&)
    {
        return false;
    }
    if (versions.versions.empty())
    {
        return false;
    }
    // The question comes last, so the user is asked only about a list that verified and offers
    // something.
    if (question == UpdateQuestion::Ask && !AskToUpdate(gVersion, versions.newestVersion, versions.totalDeltaSize))
    {
        return false;
    }
    listText = std::move(list);
    return true;
}
