// The update check shared by the updater and the launcher: the download size as text, the "Update available"
// question, and CheckForUpdates (the versions list and its detached signature from the update server).
#pragma once

#include "foundation/Version.h"

#include <cstdint>
#include <string>

// Where the versions list lies: the update server (a build setting) + "updates/quillmere/qmr-versions.xml". Its
// detached signature lies at the same address with ".signature" appended. Tests point it at their own server.
extern std::string gVersionsListUrl;

// "0 B", "1000 B", "1.00 KB", "1.50 MB", "1000.00 MB", "2.15 GB": powers of 1000, two decimals above bytes.
std::string FormatSize(int64_t bytes);

// Asks whether to download the update; true only for "Yes".
bool AskToUpdate(const Version& installed, const Version& newest, int64_t downloadSize);

enum class UpdateQuestion
{
    // The launcher asks "Update available" before it answers true.
    Ask,
    // The updater asks in its own screen.
    DoNotAsk,
};

// Downloads the versions list and its detached signature, verifies the signature over the exact bytes received,
// and only then reads those same bytes: true when the list offers a version newer than gVersion (and, when asking,
// the user chose "Yes"); only then is the list handed out. Every failure (no connection, an error page, a bad
// signature, a list that can't be read) is false, silently.
bool CheckForUpdates(std::string& listText, UpdateQuestion question);
