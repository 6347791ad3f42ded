// Making, filling and removing the updater's private staging folder.
#include "updater/StagingFolder.h"

#include "platform/FileSystem.h"
#include "updater/ApplyJournal.h"

#include <unistd.h>

StagingFolder::~StagingFolder() { Remove(); }

std::string StagingFolder::Stage(const std::string& name, std::string_view bytes)
{
    if (path.empty())
    {
        // Held under its lock while in use, so that another start's clean-up leaves it alone.
        path = platform::CreatePrivateFolder(GetStagingFolderPrefix(), &lockDescriptor);
        if (path.empty())
        {
            return std::string();
        }
    }
    return platform::WriteUniqueFile(path + name + "-", bytes, 0600);
}

void StagingFolder::Remove()
{
    if (path.empty())
    {
        return;
    }
    for (const std::string& name : platform::ListFiles(path))
    {
        platform::RemoveFile(path + name);
    }
    platform::RemoveEmptyFolder(path);
    path.clear();
    close(lockDescriptor);
    lockDescriptor = -1;
}
