// Parsing of XML documents from text, files and SDL streams.
#include "foundation/XmlDocument.h"

#include "foundation/QuillmereException.h"
#include "platform/FileSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace
{

// Comments, processing instructions, declarations and document types stay nodes so that "first child" means what it
// means in the file. The parser turns CR LF and a lone CR into LF wherever text is kept (text, CDATA, comments).
constexpr unsigned int gParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                       pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration |
                                       pugi::parse_doctype;

const char* const gFailedToOpenFile = "Failed to open file";
const char* const gDocumentEmpty = "Error document empty.";

// The text up to its first zero byte.
std::string_view UpToFirstZero(std::string_view text)
{
    if (const void* zero = std::memchr(text.data(), '\0', text.size()))
    {
        return text.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - text.data()));
    }
    return text;
}

}

bool XmlDocument::Parse(std::string_view text)
{
    name.clear();
    return ParseText(text);
}

bool XmlDocument::LoadFile(const std::string& path)
{
    name = path;
    const std::optional<std::string> contents = platform::ReadWholeFile(path);
    if (!contents)
    {
        document.reset();
        SetError(gFailedToOpenFile, 0, 0);
        return false;
    }
    return ParseText(*contents);
}

bool XmlDocument::TryLoadFileFromRWops(SDL_RWops* stream)
{
    name.clear();
    document.reset();
    if (stream == nullptr)
    {
        SetError(gFailedToOpenFile, 0, 0);
        return false;
    }

    const Sint64 length = SDL_RWseek(stream, 0, RW_SEEK_END);
    SDL_RWseek(stream, 0, RW_SEEK_SET);
    if (length <= 0)
    {
        SetError(gDocumentEmpty, 0, 0);
        return false;
    }

    // Read as one block: a short read means the stream is broken, not that the document is shorter.
    std::string contents(static_cast<size_t>(length), '\0');
    if (SDL_RWread(stream, contents.data(), contents.size(), 1) != 1)
    {
        SetError(gFailedToOpenFile, 0, 0);
        return false;
    }
    return ParseText(contents);
}

void XmlDocument::LoadFileFromRWops(SDL_RWops* stream)
{
    if (!TryLoadFileFromRWops(stream))
    {
        throw QuillmereException("Couldn't load from SDL_RWops input source" + GetErrorDetails());
    }
}

std::string XmlDocument::GetErrorDetails() const
{
    if (!HasError())
    {
        return std::string();
    }
    return "\nDescription: " + errorDescription + "\nFile: " + (name.empty() ? "<unnamed-file>" : name) +
           "\nLine: " + std::to_string(errorLine) + "\nColumn: " + std::to_string(errorColumn);
}

void XmlDocument::SetError(const std::string& description, int line, int column)
{
    errorDescription = description;
    errorLine = line;
    errorColumn = column;
}

bool XmlDocument::ParseText(std::string_view text)
{
    SetError(std::string(), 0, 0);
    const std::string_view parsed = UpToFirstZero(text);
    const pugi::xml_parse_result result =
        document.load_buffer(parsed.data(), parsed.size(), gParseOptions, pugi::encoding_utf8);
    if (result.status == pugi::status_ok)
    {
        return true;
    }
    if (result.status == pugi::status_no_document_element)
    {
        // Markup without any element (a lone declaration) is a document the reader finds nothing in; a text
        // without any markup at all is an empty document.
        if (document.first_child())
        {
            return true;
        }
        SetError(gDocumentEmpty, 0, 0);
        return false;
    }

    document.reset();
    // Lines end in LF, CR LF or a lone CR, as everywhere else.
    const size_t offset = std::min(static_cast<size_t>(result.offset), parsed.size());
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
    {
        if (parsed[i] == '\n' || (parsed[i] == '\r' && (i + 1 >= parsed.size() || parsed[i + 1] != '\n')))
        {
            ++line;
            lineStart = i + 1;
        }
    }
    SetError(result.description(), line, static_cast<int>(offset - lineStart) + 1);
    return false;
}
