// File operations of the platform: atomic whole-file writes, folders, listings and renames that never replace.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// Writes the bytes to a temporary file in the target's folder, flushes and syncs it, then renames it over the target.
// On any failure the previous file is left as it was and false is returned. The new file's mode is that of the file
// it replaces, else 0644. A link at the target is replaced by the new file, never followed. The temporary file is
// the target's name followed by ".partial-" and six random characters, and is locked (flock) while it is written.
bool WriteFileAtomically(const std::string& path, const std::string& contents);
// The same for a copy of a regular file, read and written in pieces so that a large file is never held whole.
bool CopyFileAtomically(const std::string& from, const std::string& to);

// Whether the file name (without folder) is one that the atomic writers give their temporary files.
bool IsAtomicWriteTemporaryName(std::string_view name);
// Removes from the folder (not its subfolders) the temporary files that atomic writes killed in the middle left
// behind: regular files with such names that no writer holds locked. Returns how many were removed.
int RemoveLeftoverTemporaryFiles(const std::string& folder);

// Writes the bytes to a new file named prefix followed by six random characters, created exclusively with the given
// mode, then flushes and syncs it; returns its path. Any failure, a short write included, leaves no file behind and
// gives the empty text.
std::string WriteUniqueFile(const std::string& prefix, std::string_view contents, unsigned mode);
// Gives the regular file the mode and syncs its contents to disk; false when either fails.
bool SetModeAndSync(const std::string& path, unsigned mode);
// The permission bits of the regular file (after links), or nullopt when there is none.
std::optional<unsigned> GetFileMode(const std::string& path);

// Creates a new folder named prefix followed by six random characters, open to this user alone (mode 0700) and never
// one that existed before; returns its path ending in "/", or the empty text. With lockDescriptor, the folder is also
// held under an advisory lock through the descriptor returned there (close it to let go), which marks it in use for
// RemoveStalePrivateFolders.
std::string CreatePrivateFolder(const std::string& prefix, int* lockDescriptor = nullptr);
// Removes every folder named prefix followed by six characters that is owned by this user, is no link and is not held
// under its lock by a running program, with the files in it.
void RemoveStalePrivateFolders(const std::string& prefix);
// Removes the regular files named prefix followed by exactly randomLength characters: what an interrupted
// WriteUniqueFile or WriteFileAtomically (randomLength 6) left in the prefix's folder.
void RemoveLeftoverFiles(const std::string& prefix, size_t randomLength);
// When this program runs as root, gives the file or folder (never a link's target) the owner and group of reference,
// so that what is made in a user's folder belongs to that user; true otherwise, and when it worked.
bool MatchOwner(const std::string& path, const std::string& reference);
// Removes the folder if it is empty; false otherwise.
bool RemoveEmptyFolder(const std::string& path);

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Why ReadRegularFile gave no bytes.
enum class RegularFileFailure
{
    None,
    Missing,
    NotRegular,
    TooLarge,
    Unreadable,
};
struct RegularFileRead
{
    std::optional<std::string> bytes;
    RegularFileFailure failure = RegularFileFailure::None;
};
// The bytes of a regular file (after links) of at most maxBytes. The file is opened without blocking, so a pipe or a
// device under the name is refused at once, and nothing past maxBytes is ever read, even from a file that grows.
RegularFileRead ReadRegularFile(const std::string& path, size_t maxBytes);

bool FileExists(const std::string& path);
// True when the path names a regular file (after links) that opens for reading.
bool CanReadFile(const std::string& path);
// True when both paths exist and name the same file (after links).
bool IsSameFile(const std::string& first, const std::string& second);
bool IsRegularFile(const std::string& path);
// True when the path itself is a symbolic link (whatever it points at, if anything).
bool IsSymbolicLink(const std::string& path);
bool IsDirectory(const std::string& path);

// Creates the folder and its missing parents; true when the folder exists afterwards.
bool CreateFolders(const std::string& path);

// Names of the regular files directly in the folder, sorted by name; empty when the folder cannot be read.
std::vector<std::string> ListFiles(const std::string& folder);
// Names of the folders directly in the folder (links to folders left out), sorted by name.
std::vector<std::string> ListFolders(const std::string& folder);

// Renames without ever replacing an existing target; false when the target exists or the rename fails.
bool RenameNoReplace(const std::string& from, const std::string& to);

bool RemoveFile(const std::string& path);

}
