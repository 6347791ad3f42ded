// Arbitrary bytes as a case archive's XML entry: loaded through the stream loader and walked as a case loader would.
#include "foundation/Color.h"
#include "foundation/Polygon.h"
#include "foundation/QuillmereException.h"
#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"
#include "foundation/Version.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlReader.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{

const uint8_t* gData = nullptr;
size_t gSize = 0;

// Stands in for the resource loader: the fuzzed bytes are the archive's only entry.
std::unique_ptr<XmlDocument> FuzzedEntry(const std::string&, const XmlDocumentLimits& limits)
{
    // No stream at all for empty bytes, which the loader reports as it would an unopenable entry.
    struct StreamCloser
    {
        void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
    };
    const std::unique_ptr<SDL_RWops, StreamCloser> stream(SDL_RWFromConstMem(gData, static_cast<int>(gSize)));
    auto document = std::make_unique<XmlDocument>();
    document->LoadFileFromRWops(stream.get(), limits);
    return document;
}

void ReadFields(XmlReader& reader)
{
    if (reader.ElementExists("Id"))
    {
        reader.ReadTextElement("Id");
    }
    if (reader.ElementExists("Count"))
    {
        reader.ReadIntElement("Count");
    }
    if (reader.ElementExists("X"))
    {
        reader.ReadDoubleElement("X");
    }
    if (reader.ElementExists("IsEnabled"))
    {
        reader.ReadBooleanElement("IsEnabled");
    }
    if (reader.ElementExists("Vector2"))
    {
        Vector2 position(&reader);
    }
    if (reader.ElementExists("Rectangle"))
    {
        Rectangle clip(&reader);
    }
    if (reader.ElementExists("Polygon"))
    {
        Polygon outline(&reader);
        outline.Contains(Vector2(1, 1));
    }
    if (reader.ElementExists("Color"))
    {
        Color tint(&reader);
    }
    if (reader.ElementExists("Version"))
    {
        Version version(&reader);
    }
}

// Containers of "Entry" lists nested inside entries, as the case file's dictionaries and action lists are.
void ReadEntries(XmlReader& reader, int depth)
{
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        ReadFields(reader);
        if (depth < 16 && reader.ElementExists("List"))
        {
            reader.StartElement("List");
            ReadEntries(reader, depth + 1);
            reader.EndElement();
        }
    }
}

void ReadCase(XmlReader& reader)
{
    for (const char* root : {"Case", "CaseMetadata"})
    {
        if (!reader.ElementExists(root))
        {
            continue;
        }
        reader.StartElement(root);
        ReadFields(reader);
        if (reader.ElementExists("List"))
        {
            reader.StartElement("List");
            ReadEntries(reader, 0);
            reader.EndElement();
        }
        reader.EndElement();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
    {
        return 0;
    }
    gData = data;
    gSize = size;
    XmlReader::SetDocumentProvider(FuzzedEntry);
    try
    {
        XmlReader reader("case.xml", gCaseDocumentLimits);
        ReadCase(reader);
    }
    catch (const QuillmereException&)
    {
    }

    // The same bytes as text held in memory, once within limits that most inputs pass and once within limits that
    // the larger ones do not.
    for (const XmlDocumentLimits& limits : {gCaseDocumentLimits, XmlDocumentLimits{.maxBytes = 4096, .maxNodes = 64}})
    {
        try
        {
            XmlReader reader;
            reader.ParseXmlContent(std::string(reinterpret_cast<const char*>(data), size), limits);
            ReadCase(reader);
        }
        catch (const QuillmereException&)
        {
        }
    }
    return 0;
}
