// The transfers of the update check and of the updater's file downloads.
#include "updater/Download.h"

#include <memory>

CURL* gCurlHandle = nullptr;
TransferLimits gTransferLimits;

namespace
{

// What one download is receiving into; handed to the write callback.
struct Receiving
{
    std::string* text = nullptr;
    std::vector<unsigned char>* buffer = nullptr;
    const ProgressFunction* progress = nullptr;
    size_t ceiling = 0;
    size_t received = 0;
};

// Appends the chunk to the text or the buffer being received. Taking fewer bytes than offered (over the ceiling, or
// cancelled) makes libcurl end the transfer with a write error.
size_t WriteCallback(char* data, size_t size, size_t count, void* userData)
{
    auto& receiving = *static_cast<Receiving*>(userData);
    const size_t chunk = size * count;
    if (chunk > receiving.ceiling - receiving.received)
    {
        return 0;
    }
    receiving.received += chunk;
    if (receiving.text != nullptr)
    {
        receiving.text->append(data, chunk);
        return chunk;
    }
    // The vector grows by doubling, so a large file costs no copy per chunk.
    receiving.buffer->insert(receiving.buffer->end(), data, data + chunk);
    if (*receiving.progress && (*receiving.progress)(receiving.received, chunk) != 0)
    {
        return 0;
    }
    return chunk;
}

// The program's one handle and the unit's receiving state, which live from SetUpTransfers to CleanUpTransfers: a
// download still running when they are cleaned up would use freed memory, so the callers end every download first.
struct Transfers
{
    Receiving receiving;
};
std::unique_ptr<Transfers> gTransfers;

bool Transfer(const std::string& url, Receiving& receiving)
{
    Transfers* transfers = gTransfers.get();
    if (gCurlHandle == nullptr || transfers == nullptr)
    {
        return false;
    }
    transfers->receiving = receiving;
    curl_easy_setopt(gCurlHandle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(gCurlHandle, CURLOPT_WRITEFUNCTION, WriteCallback);
    curl_easy_setopt(gCurlHandle, CURLOPT_WRITEDATA, &transfers->receiving);
    curl_easy_setopt(gCurlHandle, CURLOPT_CONNECTTIMEOUT_MS, gTransferLimits.connectTimeoutMs);
    curl_easy_setopt(gCurlHandle, CURLOPT_LOW_SPEED_LIMIT, gTransferLimits.lowSpeedBytesPerSecond);
    curl_easy_setopt(gCurlHandle, CURLOPT_LOW_SPEED_TIME, gTransferLimits.lowSpeedSeconds);
    // An announced length above the ceiling is refused before any byte arrives.
    curl_easy_setopt(gCurlHandle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(receiving.ceiling));
    // The updater downloads on its own threads; time-outs must not use signals there.
    curl_easy_setopt(gCurlHandle, CURLOPT_NOSIGNAL, 1L);
    const bool completed = curl_easy_perform(gCurlHandle) == CURLE_OK;
    receiving = transfers->receiving;
    return completed;
}

}

void SetUpTransfers()
{
    curl_global_init(CURL_GLOBAL_ALL);
    gCurlHandle = curl_easy_init();
    gTransfers = std::make_unique<Transfers>();
}

void CleanUpTransfers()
{
    if (gCurlHandle != nullptr)
    {
        curl_easy_cleanup(gCurlHandle);
        gCurlHandle = nullptr;
    }
    gTransfers.reset();
    curl_global_cleanup();
}

bool DownloadToString(const std::string& url, std::string& text, size_t ceiling)
{
    text.clear();
    Receiving receiving;
    receiving.text = &text;
    receiving.ceiling = ceiling;
    if (!Transfer(url, receiving))
    {
        text.clear();
        return false;
    }
    return true;
}

bool DownloadToBuffer(const std::string& url, std::vector<unsigned char>& buffer, const ProgressFunction& progress,
                      size_t ceiling)
{
    buffer.clear();
    Receiving receiving;
    receiving.buffer = &buffer;
    receiving.progress = &progress;
    receiving.ceiling = ceiling;
    if (!Transfer(url, receiving))
    {
        buffer.clear();
        buffer.shrink_to_fit();
        return false;
    }
    return true;
}
