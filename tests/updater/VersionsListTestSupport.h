// Builds versions lists for the tests: a list is a sequence of versions, each a sequence of file entries.
#pragma once

#include <string>
#include <vector>

namespace versionslisttest
{

// A "File" element of the given children.
inline std::string File(const std::string& children) { return "<File>" + children + "</File>"; }

inline std::string UpdateFile(const std::string& name, int size)
{
    return File("<FileName>" + name + "</FileName><Location>ExecutionPath</Location><Action>Update</Action>"
                "<DeltaSize>" + std::to_string(size) + "</DeltaSize><DeltaLocation>http://127.0.0.1/d/" + name +
                ".delta</DeltaLocation><Signature>abcd</Signature>");
}

inline std::string RemoveFile(const std::string& name)
{
    return File("<FileName>" + name + "</FileName><Location>ExecutionPath</Location><Action>Remove</Action>");
}

// A "Version" entry; files is the text of its "FilesChanged".
inline std::string Entry(int major, int minor, int revision, const std::string& files)
{
    return "<Version><VersionNumber><Version><Major>" + std::to_string(major) + "</Major><Minor>" +
           std::to_string(minor) + "</Minor><Revision>" + std::to_string(revision) +
           "</Revision></Version></VersionNumber><FilesChanged>" + files + "</FilesChanged></Version>";
}

inline std::string List(const std::vector<std::string>& entries)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VersionInformation>\n  <Versions>\n";
    for (const auto& entry : entries)
    {
        text += "    " + entry + "\n";
    }
    return text + "  </Versions>\n</VersionInformation>\n";
}

}
