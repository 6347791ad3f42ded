// HTTP downloads of the updater and the launcher over the program's one libcurl handle: into a text or a byte
// buffer, with progress, cancelling, a size ceiling, the 2-second connect time-out and a low-speed limit.
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The program's transfer handle; every download uses it, one at a time (not locked). Null until SetUpTransfers.
extern CURL* gCurlHandle;

// Every download gives up connecting after connectTimeoutMs, and ends as a failure once it has received less than
// lowSpeedBytesPerSecond for lowSpeedSeconds, so a connected but stalled server cannot hang either program.
struct TransferLimits
{
    long connectTimeoutMs = 2000;
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 30;
};
// Set before any download starts (tests shorten the low-speed time).
extern TransferLimits gTransferLimits;

// The most bytes a download may bring, enforced while they arrive.
constexpr size_t gVersionsListCeiling = 1024 * 1024;
constexpr size_t gSignatureCeiling = 4 * 1024;
// For a file whose size the versions list does not give.
constexpr size_t gFileDownloadCeiling = size_t{1} << 30;

// Called after every chunk of a buffer download, on the downloading thread, with the bytes received so far (this
// chunk included) and the size of the chunk; a nonzero result cancels the download.
using ProgressFunction = std::function<int(uint64_t receivedBytes, uint64_t chunkBytes)>;

// libcurl's global set-up with all features, then the handle. A handle that can't be created makes every download
// fail.
void SetUpTransfers();
void CleanUpTransfers();

// True when the transfer completed within the ceiling. The HTTP status is not looked at (an error page is a body
// like any other) and redirects are not followed. On failure the text is empty.
bool DownloadToString(const std::string& url, std::string& text, size_t ceiling);

// As DownloadToString, into a byte buffer, reporting progress after every chunk; a cancel or any failure leaves the
// buffer empty.
bool DownloadToBuffer(const std::string& url, std::vector<unsigned char>& buffer, const ProgressFunction& progress,
                      size_t ceiling);
