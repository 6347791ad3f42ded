// Parsing and formatting of versions, as text and as XML.
#include "foundation/Version.h"

#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"

#include <cctype>
#include <climits>
#include <cstddef>

namespace
{

// One "%d" conversion: leading white space, an optional sign, then digits. False when no digit follows.
bool ScanInt(const std::string& text, size_t& position, int& value)
{
    // Scanning uses a copy: position and value are written only on success, so a failed conversion
    // leaves the caller's field as it was.
    std::size_t i = position;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    {
        i++;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        i++;
    }
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
    {
        return false;
    }
    long long magnitude = 0;
    // Computed as long long because the magnitude of INT_MIN, 2147483648, doesn't fit an int.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); i++)
    {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Clamping after each digit keeps the next multiplication within long long however long
        // the number is. The remaining digits are still consumed, so "99999999999.5" gives
        // 2147483647 and then 5.
        if (magnitude > limit)
        {
            magnitude = limit;
        }
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    position = i;
    return true;
}

}

Version::Version(const std::string& text)
{
    int* const fields[] = {&major, &minor, &revision};
    std::size_t position = 0;
    for (int i = 0; i < 3; i++)
    {
        if (i > 0)
        {
            // The dot must follow the digits directly: "1 .2" stops at 1.0.0, while "1. 2" gives
            // 1.2.0 because ScanInt skips leading white space.
            if (position >= text.size() || text[position] != '.')
            {
                return;
            }
            position++;
        }
        if (!ScanInt(text, position, *fields[i]))
        {
            return;
        }
    }
}

std::string Version::ToString() const
{
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
}

Version::Version(XmlReader* reader)
{
    reader->StartElement("Version");
    major = reader->ReadIntElement("Major");
    minor = reader->ReadIntElement("Minor");
    revision = reader->ReadIntElement("Revision");
    reader->EndElement();
}

void Version::SaveToXml(XmlWriter* writer) const
{
    // Element names and order match what the XmlReader constructor reads, so change both together.
    writer->StartElement("Version");
    writer->WriteIntElement("Major", major);
    writer->WriteIntElement("Minor", minor);
    writer->WriteIntElement("Revision", revision);
    writer->EndElement();
}
