// The one walk over the versions list.
#include "updater/VersionsList.h"

#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"

#include <charconv>

namespace
{

// The plain element when it is there, else its form with "Windows" appended (which must then exist).
std::string PlainOrWindowsName(const XmlReader& reader, const std::string& name)
{
    return reader.ElementExists(name) ? name : name + "Windows";
}

// A size must be a whole decimal integer above 0: unlike the reader's integers, "12a" is refused rather than read as
// 12, and so is a size that could never bound a download.
int ReadSize(XmlReader& reader, const std::string& name)
{
    const std::string text = reader.ReadTextElement(name);
    if (text.empty())
    {
        throw QuillmereException("Text does not exists in the current element");
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
    {
        throw QuillmereException("Could not convert \"" + text + "\" to target type");
    }
    if (value <= 0)
    {
        throw QuillmereException("The size \"" + text + "\" is not above 0");
    }
    return value;
}

VersionsListFile ReadFile(XmlReader& reader, VersionsListDetail detail)
{
    const bool everyField = detail == VersionsListDetail::EveryField;
    VersionsListFile file;
    if (everyField)
    {
        file.fileName = reader.ReadTextElement(PlainOrWindowsName(reader, "FileName"));
        file.location = reader.ReadTextElement("Location");
    }
    file.action = reader.ReadTextElement("Action");
    if (file.action != "Remove")
    {
        file.deltaSize = ReadSize(reader, PlainOrWindowsName(reader, "DeltaSize"));
        if (everyField)
        {
            file.deltaLocation = reader.ReadTextElement(PlainOrWindowsName(reader, "DeltaLocation"));
            file.signature = reader.ReadTextElement(PlainOrWindowsName(reader, "Signature"));
        }
    }
    return file;
}

}

VersionsList ReadVersionsList(const std::string& listText, const Version& installedVersion,
                              VersionsListDetail detail)
{
    XmlReader reader;
    reader.ParseXmlContent(listText, gVersionsListDocumentLimits);
    VersionsList list;
    reader.StartElement("VersionInformation");
    reader.StartElement("Versions");
    reader.StartList("Version");
    while (reader.MoveToNextListItem())
    {
        VersionsListEntry entry;
        reader.StartElement("VersionNumber");
        entry.version = Version(&reader);
        if (!(installedVersion < entry.version))
        {
            // The reader is dropped here, with the list left unfinished.
            break;
        }
        if (entry.version > list.newestVersion)
        {
            list.newestVersion = entry.version;
        }
        reader.EndElement();

        reader.StartElement("FilesChanged");
        reader.StartList("File");
        while (reader.MoveToNextListItem())
        {
            entry.files.push_back(ReadFile(reader, detail));
            list.totalDeltaSize += entry.files.back().deltaSize;
        }
        reader.EndElement();
        list.versions.push_back(std::move(entry));
    }
    return list;
}
