// POSIX file operations behind the platform's file-system functions.
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform
{

namespace
{

// What the atomic writers put between the target's name and the six random characters of mkstemp.
constexpr std::string_view gTemporaryMarker = ".partial-";
constexpr size_t gRandomLength = 6;

std::string FolderWithSlash(const std::string& folder)
{
    return !folder.empty() && folder.back() != '/' ? folder + '/' : folder;
}

// Names in the folder whose entries (not followed, when they are links) pass the test, sorted.
template <typename Test>
std::vector<std::string> ListEntries(const std::string& folder, Test test)
{
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
    {
        return names;
    }
    const std::string base = FolderWithSlash(folder);
    while (const dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && test(base + name))
        {
            names.push_back(name);
        }
    }
    closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

bool WriteAll(int fd, std::string_view contents)
{
    size_t written = 0;
    while (written < contents.size())
    {
        const ssize_t result = write(fd, contents.data() + written, contents.size() - written);
        if (result < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        written += static_cast<size_t>(result);
    }
    return true;
}

// Fills a temporary file in the target's folder through fill (given its descriptor), syncs it and renames it over
// the target. The rename replaces whatever name stands at the target, a link included, and never writes through it.
template <typename Fill>
bool ReplaceAtomically(const std::string& path, Fill fill)
{
    const std::string folder = FolderOf(path);
    std::string temporary;
    int fd = -1;
    // The lock tells the clean-up at start-up that this file is being written; it goes when the writer dies. A
    // clean-up may have removed the file between its creation and the lock: then the name no longer leads to it.
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt)
    {
        temporary = path + std::string(gTemporaryMarker) + std::string(gRandomLength, 'X');
        fd = mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0)
        {
            return false;
        }
        flock(fd, LOCK_EX);
        struct stat opened;
        struct stat named;
        const bool stillNamed = fstat(fd, &opened) == 0 && lstat(temporary.c_str(), &named) == 0 &&
                                named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
        if (!stillNamed)
        {
            close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
    {
        return false;
    }

    // Only a regular file lends its mode; a link or anything else at the target does not.
    mode_t mode = 0644;
    struct stat existing;
    if (lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    {
        mode = existing.st_mode & 07777;
    }
    bool ok = fchmod(fd, mode) == 0 && fill(fd) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), path.c_str()) != 0)
    {
        ok = false;
    }
    if (!ok)
    {
        unlink(temporary.c_str());
        return false;
    }

    // Sync the folder so that the rename itself survives a crash.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0)
    {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

bool CopyAll(int from, int to)
{
    char buffer[65536];
    while (true)
    {
        const ssize_t count = read(from, buffer, sizeof(buffer));
        if (count < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        if (count == 0)
        {
            return true;
        }
        if (!WriteAll(to, std::string_view(buffer, static_cast<size_t>(count))))
        {
            return false;
        }
    }
}

// The entries of the prefix's folder named the prefix's last part followed by exactly randomLength characters.
std::vector<std::string> PathsWithPrefix(const std::string& prefix, size_t randomLength)
{
    const std::string parent = FolderOf(prefix);
    const std::string namePrefix = prefix.substr(prefix.rfind('/') + 1);
    std::vector<std::string> paths;
    DIR* directory = opendir(parent.c_str());
    if (directory == nullptr)
    {
        return paths;
    }
    while (const dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name.size() == namePrefix.size() + randomLength && name.compare(0, namePrefix.size(), namePrefix) == 0)
        {
            paths.push_back(parent + "/" + name);
        }
    }
    closedir(directory);
    return paths;
}

}

bool WriteFileAtomically(const std::string& path, const std::string& contents)
{
    return ReplaceAtomically(path, [&](int fd) { return WriteAll(fd, contents); });
}

bool CopyFileAtomically(const std::string& from, const std::string& to)
{
    // Non-blocking only so that a pipe is refused at once; reads of a regular file are not affected.
    const int source = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (source < 0)
    {
        return false;
    }
    struct stat info;
    bool ok = fstat(source, &info) == 0 && S_ISREG(info.st_mode);
    ok = ok && ReplaceAtomically(to, [&](int fd) { return CopyAll(source, fd); });
    close(source);
    return ok;
}

bool IsAtomicWriteTemporaryName(std::string_view name)
{
    if (name.size() <= gTemporaryMarker.size() + gRandomLength)
    {
        return false;
    }
    const size_t markerAt = name.size() - gRandomLength - gTemporaryMarker.size();
    if (name.substr(markerAt, gTemporaryMarker.size()) != gTemporaryMarker)
    {
        return false;
    }
    const std::string_view random = name.substr(name.size() - gRandomLength);
    return std::all_of(random.begin(), random.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

int RemoveLeftoverTemporaryFiles(const std::string& folder)
{
    const std::string base = FolderWithSlash(folder);
    int removed = 0;
    for (const std::string& name : ListEntries(folder, [](const std::string& path) {
             struct stat info;
             return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
         }))
    {
        if (!IsAtomicWriteTemporaryName(name))
        {
            continue;
        }
        const std::string path = base + name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
        {
            continue;
        }
        // A file still locked belongs to a write in progress (a case being installed beside the game, say). The name
        // must still be the file that was opened and locked when it is removed.
        struct stat opened;
        struct stat named;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
            unlink(path.c_str()) == 0)
        {
            ++removed;
        }
        close(fd);
    }
    return removed;
}

std::string WriteUniqueFile(const std::string& prefix, std::string_view contents, unsigned mode)
{
    std::string path = prefix + "XXXXXX";
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
    {
        return std::string();
    }
    bool ok = fchmod(fd, static_cast<mode_t>(mode)) == 0 && WriteAll(fd, contents) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok)
    {
        unlink(path.c_str());
        return std::string();
    }
    return path;
}

bool SetModeAndSync(const std::string& path, unsigned mode)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && fchmod(fd, static_cast<mode_t>(mode)) == 0 &&
              fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    return ok;
}

std::optional<unsigned> GetFileMode(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        return std::nullopt;
    }
    return static_cast<unsigned>(info.st_mode & 07777);
}

std::string CreatePrivateFolder(const std::string& prefix, int* lockDescriptor)
{
    std::string path = prefix + "XXXXXX";
    if (mkdtemp(path.data()) == nullptr)
    {
        return std::string();
    }
    if (lockDescriptor != nullptr)
    {
        *lockDescriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (*lockDescriptor < 0 || flock(*lockDescriptor, LOCK_EX | LOCK_NB) != 0)
        {
            if (*lockDescriptor >= 0)
            {
                close(*lockDescriptor);
            }
            *lockDescriptor = -1;
            rmdir(path.c_str());
            return std::string();
        }
    }
    return path + "/";
}

void RemoveStalePrivateFolders(const std::string& prefix)
{
    for (const std::string& folder : PathsWithPrefix(prefix, 6))
    {
        // O_NOFOLLOW and the owner check on the opened folder itself: nobody can swap in a link or a folder of theirs.
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
        {
            continue;
        }
        struct stat info;
        if (fstat(fd, &info) == 0 && info.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0)
        {
            if (DIR* contents = fdopendir(dup(fd)))
            {
                std::vector<std::string> names;
                while (const dirent* entry = readdir(contents))
                {
                    const std::string name = entry->d_name;
                    if (name != "." && name != "..")
                    {
                        names.push_back(name);
                    }
                }
                closedir(contents);
                for (const std::string& name : names)
                {
                    unlinkat(fd, name.c_str(), 0);
                }
            }
            rmdir(folder.c_str());
        }
        close(fd);
    }
}

void RemoveLeftoverFiles(const std::string& prefix, size_t randomLength)
{
    for (const std::string& path : PathsWithPrefix(prefix, randomLength))
    {
        struct stat info;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        {
            unlink(path.c_str());
        }
    }
}

bool MatchOwner(const std::string& path, const std::string& reference)
{
    if (geteuid() != 0)
    {
        return true;
    }
    struct stat info;
    return stat(reference.c_str(), &info) == 0 && lchown(path.c_str(), info.st_uid, info.st_gid) == 0;
}

bool RemoveEmptyFolder(const std::string& path)
{
    return rmdir(path.c_str()) == 0;
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return std::nullopt;
    }
    std::string contents;
    char buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        contents.append(buffer, count);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
    {
        return std::nullopt;
    }
    return contents;
}

RegularFileRead ReadRegularFile(const std::string& path, size_t maxBytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        return {.bytes = std::nullopt,
                .failure = errno == ENOENT ? RegularFileFailure::Missing : RegularFileFailure::Unreadable};
    }
    struct stat info;
    RegularFileRead result;
    if (fstat(fd, &info) != 0)
    {
        result.failure = RegularFileFailure::Unreadable;
    }
    else if (!S_ISREG(info.st_mode))
    {
        result.failure = RegularFileFailure::NotRegular;
    }
    else if (static_cast<unsigned long long>(info.st_size) > maxBytes)
    {
        result.failure = RegularFileFailure::TooLarge;
    }
    else
    {
        std::string contents;
        contents.reserve(static_cast<size_t>(info.st_size));
        char buffer[65536];
        for (;;)
        {
            const ssize_t count = read(fd, buffer, sizeof(buffer));
            if (count < 0 && errno == EINTR)
            {
                continue;
            }
            if (count < 0)
            {
                result.failure = RegularFileFailure::Unreadable;
                break;
            }
            if (count == 0)
            {
                result.bytes = std::move(contents);
                break;
            }
            if (contents.size() + static_cast<size_t>(count) > maxBytes)
            {
                result.failure = RegularFileFailure::TooLarge;
                break;
            }
            contents.append(buffer, static_cast<size_t>(count));
        }
    }
    close(fd);
    return result;
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool CanReadFile(const std::string& path)
{
    // Non-blocking, so that a pipe under the name is answered at once instead of waiting for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    struct stat info;
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    return regular;
}

bool IsSameFile(const std::string& first, const std::string& second)
{
    struct stat a;
    struct stat b;
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool IsSymbolicLink(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateFolders(const std::string& path)
{
    if (path.empty())
    {
        return false;
    }
    std::string partial;
    size_t position = 0;
    while (position != std::string::npos)
    {
        position = path.find('/', position + 1);
        partial = path.substr(0, position);
        if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
        {
            return false;
        }
    }
    return IsDirectory(path);
}

std::vector<std::string> ListFiles(const std::string& folder)
{
    return ListEntries(folder, [](const std::string& path) { return IsRegularFile(path); });
}

std::vector<std::string> ListFolders(const std::string& folder)
{
    return ListEntries(folder, [](const std::string& path) {
        struct stat info;
        return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    });
}

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    return syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool RemoveFile(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}

}
