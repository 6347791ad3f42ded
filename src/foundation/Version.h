// A three-part program version (major.minor.revision), ordered field by field.
#pragma once

#include <compare>
#include <string>

class XmlReader;
class XmlWriter;

class Version
{
public:
    constexpr Version() = default;
    // Braces, not parentheses: glibc's <sys/sysmacros.h> has function-like macros named major and minor.
    constexpr Version(int majorNumber, int minorNumber, int revisionNumber)
        : major{majorNumber}, minor{minorNumber}, revision{revisionNumber}
    {
    }
    // Reads "major.minor.revision" as sscanf with "%d.%d.%d" would: reading stops at the first mismatch and the
    // fields after it stay 0 (so "2.7" is 2.7.0). Numbers beyond the int range saturate.
    explicit Version(const std::string& text);
    // The child "Version" of the current element, with the ints "Major", "Minor" and "Revision".
    explicit Version(XmlReader* reader);

    // "1.2.3".
    std::string ToString() const;
    // The "Version" element with "Major", "Minor" and "Revision", in that order.
    void SaveToXml(XmlWriter* writer) const;

    // Lexicographic on (major, minor, revision).
    auto operator<=>(const Version& other) const = default;

    int major = 0;
    int minor = 0;
    int revision = 0;
};
