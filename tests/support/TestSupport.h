// Helpers shared by every test program: a temporary folder per test and the paths of the source and build trees.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace testsupport
{

// A fresh folder under the system's temporary folder, removed with everything in it when the object goes.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    // The folder as the system writes folder paths: ending in "/".
    std::string PathWithSlash() const { return path.string() + "/"; }

private:
    std::filesystem::path path;
};

// The source and build trees, from the variables CTest sets (falls back to the working folder).
std::filesystem::path SourceDir();
std::filesystem::path BuildDir();

// Makes every write past the given size fail (as a full disk would) while the object lives; works for root too,
// which read-only folders do not stop.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(unsigned long bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    unsigned long previousSoft;
    void (*previousHandler)(int);
};

// The RSA PKCS#1 v1.5 SHA-256 signature of the bytes with the development private key
// (tests/fixtures/development-private-key.pem), made by the openssl program, as lower-case hexadecimal text.
// Throws when openssl fails.
std::string SignWithDevelopmentKey(const std::string& bytes);

// Sets an environment variable (or unsets it, for nullptr) while the object lives, then puts the old value back.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& contents);

}
