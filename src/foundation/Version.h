// A three-part program version (major.minor.revision), ordered field by field.
#pragma once

#include <compare>
#include <string>

class Version
{
public:
    constexpr Version() = default;
    constexpr Version(int major, int minor, int revision) : major(major), minor(minor), revision(revision) {}
    // Reads "major.minor.revision" as sscanf with "%d.%d.%d" would: reading stops at the first mismatch and the
    // fields after it stay 0 (so "2.7" is 2.7.0). Numbers beyond the int range saturate.
    explicit Version(const std::string& text);

    // "1.2.3".
    std::string ToString() const;

    // Lexicographic on (major, minor, revision).
    auto operator<=>(const Version& other) const = default;

    int major = 0;
    int minor = 0;
    int revision = 0;
};
