// The updater's private folder for downloaded deltas and added files, waiting there until they are applied.
#pragma once

#include <string>
#include <string_view>

// Made on first use inside the temporary folder, open to this user alone (mode 0700) and never a folder that existed
// before, so no other user can plant or swap a staged file. Each file gets a name of its own, so two downloads that
// end in the same name never meet. A folder left by an updater that was killed is removed by the next start
// (FinishInterruptedApply). Used by one thread at a time.
class StagingFolder
{
public:
    StagingFolder() = default;
    // Removes the folder with everything still in it.
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // Writes the bytes, synced, to a new file whose name begins with the given one; its path, or the empty text when
    // the folder or the file can't be made or the write falls short.
    std::string Stage(const std::string& name, std::string_view bytes);
    // Removes every file in the folder and the folder; the next Stage makes a new one.
    void Remove();
    // Empty until the first Stage.
    const std::string& GetPath() const { return path; }

private:
    std::string path;
    int lockDescriptor = -1;
};
