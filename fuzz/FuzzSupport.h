// What the fuzz targets share: each input in a scratch file of the temporary folder, small zip archives, folders of
// their own for the per-user and per-machine files, and the game's headless set-up over the built content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzzsupport
{

// A new file in the temporary folder ($TMPDIR, else /tmp/), made by mkstemp, that holds the bytes and is removed
// when this goes. The path is empty when the file could not be made or written.
class ScratchFile
{
public:
    ScratchFile(const uint8_t* data, size_t size);
    explicit ScratchFile(std::string_view bytes);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& Path() const { return path; }

private:
    std::string path;
};

// Makes the file a zip archive of the entries (name, contents), stored uncompressed; false when it cannot.
bool WriteZipArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries);

// Once: the per-user and per-machine folders are a private folder of the temporary folder, and the file paths are
// set up over them, so that nothing a target does touches the real ones.
void UseTemporaryFolders();

// Once: the temporary folders, the shared headless display over the built common archive (the main thread is the
// caller's) and every reader of case content registered, as game initialisation leaves them.
void SetUpHeadlessGame();

// The sample case archive of the build's content.
std::string SampleCasePath();

// Lets the resource loader run every step it holds and make every texture it waits for, as the frames would.
void RunResourceSteps();

}
