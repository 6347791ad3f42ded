// Snapshots, deltas, delta tools and list entries for the update tests.
#include "UpdateTestSupport.h"

#include "TestSupport.h"
#include "platform/Platform.h"

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

#include <stdexcept>
#include <sys/stat.h>

namespace updatetest
{

namespace
{

// Builds the material of the update tests: comparable pictures of folder trees, real deltas, a
// working, failing or absent delta tool, and list entries. A test usually writes files, makes a
// delta between two contents, describes it with an entry, and compares snapshots afterwards. The
// hash here gives a snapshot short, printable values in place of whole file contents.
std::string Sha256(const std::string& bytes)
{
    std::string digest;
    CryptoPP::SHA256 hash;
    // Passing true pumps the whole string through at once, so the digest is complete when the
    // constructor returns. Each filter owns the one attached to it, which is why the new objects
    // are not deleted here.
    CryptoPP::StringSource source(bytes, true,
                                  new CryptoPP::HashFilter(hash, new CryptoPP::HexEncoder(new CryptoPP::StringSink(digest))));
    return digest;
}

}

// The map sorts by path, so two trees compare equal whatever order the file system lists them in.
TreeSnapshot Snapshot(const std::filesystem::path& root)
{
    TreeSnapshot snapshot;
    for (auto it = std::filesystem::recursive_directory_iterator(root);
         it != std::filesystem::recursive_directory_iterator(); ++it)
    {
        const std::string relative = it->path().lexically_relative(root).string();
        // Must come before the folder test, which follows links: a link to a folder would
        // otherwise be recorded as a folder.
        if (it->is_symlink())
        {
            snapshot[relative] = "link " + std::filesystem::read_symlink(it->path()).string();
        }
        else if (it->is_directory())
        {
            snapshot[relative] = "folder";
        }
        else
        {
            struct stat info;
            stat(it->path().c_str(), &info);
            char mode[8];
            // Octal without a leading zero, as in "755". The mask allows four digits at most,
            // which fit the buffer with the terminator.
            std::snprintf(mode, sizeof(mode), "%o", static_cast<unsigned>(info.st_mode & 07777));
            snapshot[relative] = Sha256(testsupport::ReadWholeFile(it->path())) + " " + mode;
        }
    }
    return snapshot;
}

std::string MakeDelta(const std::string& source, const std::string& target)
{
    testsupport::TemporaryFolder folder;
    const std::string sourcePath = folder.PathWithSlash() + "source";
    const std::string targetPath = folder.PathWithSlash() + "target";
    const std::string deltaPath = folder.PathWithSlash() + "delta";
    testsupport::WriteWholeFile(sourcePath, source);
    testsupport::WriteWholeFile(targetPath, target);
    // Waits for the encoder, since the delta is read right after. A failure throws, so a test
    // never goes on with an unusable delta.
    if (!platform::GetProcessStarter().Start(QUILLMERE_XDELTA3_PROGRAM,
                                             {"-e", "-f", "-s", sourcePath, targetPath, deltaPath}, true, false))
    {
        throw std::runtime_error("xdelta3 could not make a delta");
    }
    return testsupport::ReadWholeFile(deltaPath);
}

void InstallDeltaTool(const std::filesystem::path& programFolder, DeltaTool kind)
{
    const std::filesystem::path tool = programFolder / "deltatool/xdelta3";
    std::filesystem::create_directories(tool.parent_path());
    // Creating a link fails when the path exists, and writing the failing script through an old
    // link would overwrite the real xdelta3. For Missing, this removal is the whole job.
    std::filesystem::remove(tool);
    if (kind == DeltaTool::Real)
    {
        std::filesystem::create_symlink(QUILLMERE_XDELTA3_PROGRAM, tool);
    }
    else if (kind == DeltaTool::Failing)
    {
        WriteFile(tool, "#!/bin/sh\nexit 1\n", 0755);
    }
}

// The values go into the XML unescaped, so they must not contain characters such as & or <. A
// "Remove" entry carries no delta fields.
std::string FileEntry(const std::string& fileName, const std::string& location, const std::string& action,
                      size_t deltaSize, const std::string& deltaLocation, const std::string& signature)
{
    std::string entry = "<File><FileName>" + fileName + "</FileName><Location>" + location + "</Location><Action>" +
                        action + "</Action>";
    if (action != "Remove")
    {
        entry += "<DeltaSize>" + std::to_string(deltaSize) + "</DeltaSize><DeltaLocation>" + deltaLocation +
                 "</DeltaLocation><Signature>" + signature + "</Signature>";
    }
    return entry + "</File>";
}

std::string Noise(size_t length, unsigned seed)
{
    std::string text;
    unsigned state = seed;
    for (size_t i = 0; i < length; i++)
    {
        // Unsigned arithmetic wraps at 32 bits by definition, so a seed gives the same bytes
        // everywhere that unsigned has that width. The top byte is used because the low bits of
        // such a generator repeat quickly. Seed 1 gives 1103527590, whose top byte is 65, so the
        // text starts with "A".
        state = state * 1103515245u + 12345u;
        text += static_cast<char>(state >> 24);
    }
    return text;
}

void WriteFile(const std::filesystem::path& path, const std::string& contents, unsigned mode)
{
    std::filesystem::create_directories(path.parent_path());
    testsupport::WriteWholeFile(path, contents);
    // Set after writing, so the mode is exact whatever the umask is and also when the file existed
    // before.
    chmod(path.c_str(), static_cast<mode_t>(mode));
}

}
