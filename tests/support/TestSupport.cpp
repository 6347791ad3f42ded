// Temporary folders and tree paths for the tests.
#include "TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <csignal>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport
{

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmere-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
    {
        throw std::runtime_error("Couldn't create a temporary folder");
    }
    path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // Tests may leave read-only folders behind; make them writable so that they can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    {
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
        {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    previousSoft = limit.rlim_cur;
    limit.rlim_cur = bytes;
    // Without this the kernel ends the process with SIGXFSZ instead of failing the write.
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previousSoft;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);
}

static std::filesystem::path FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::current_path();
}

std::filesystem::path SourceDir() { return FromEnvironment("QUILLMERE_SOURCE_DIR"); }
std::filesystem::path BuildDir() { return FromEnvironment("QUILLMERE_BUILD_DIR"); }

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name(name)
{
    if (const char* old = std::getenv(name))
    {
        previous = old;
    }
    if (value != nullptr)
    {
        setenv(name, value, 1);
    }
    else
    {
        unsetenv(name);
    }
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (previous)
    {
        setenv(name, previous->c_str(), 1);
    }
    else
    {
        unsetenv(name);
    }
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

std::string SignWithDevelopmentKey(const std::string& bytes)
{
    TemporaryFolder folder;
    const std::string data = (folder.Path() / "data").string();
    const std::string signature = (folder.Path() / "signature").string();
    const std::string key = (SourceDir() / "tests/fixtures/development-private-key.pem").string();
    WriteWholeFile(data, bytes);
    std::vector<std::string> command = {"openssl", "dgst", "-sha256", "-sign", key, "-out", signature, data};
    std::vector<char*> argv;
    for (auto& part : command)
    {
        argv.push_back(part.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "openssl", nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        throw std::runtime_error("openssl couldn't sign with the development key");
    }
    const std::string binary = ReadWholeFile(signature);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : binary)
    {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

}
