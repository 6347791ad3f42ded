// Parsing of XML documents from text, files and SDL streams.
#include "foundation/XmlDocument.h"

#include "foundation/QuillmereException.h"
#include "platform/FileSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace
{

// Comments, processing instructions, declarations and document types stay nodes so that "first child" means what it
// means in the file. The parser turns CR LF and a lone CR into LF wherever text is kept (text, CDATA, comments).
constexpr unsigned int gParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                       pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration |
                                       pugi::parse_doctype;

const char* const gFailedToOpenFile = "Failed to open file";
const char* const gDocumentEmpty = "Error document empty.";

struct Scan
{
    // An upper bound of the nodes and attributes that parsing the bytes can make (XmlDocumentLimits::maxNodes).
    size_t nodes;
    // The length up to the first zero byte, which is all that is parsed.
    size_t length;
};

// Sixteen bytes compared at once, each lane of a comparison all ones where it holds; with GCC and Clang this compiles
// to the processor's vector instructions wherever it has them.
using ByteLanes = unsigned char __attribute__((vector_size(16)));

// One pass over the bytes, which costs far less than parsing them: up to 255 steps of sixteen bytes count into byte
// lanes before the lanes are added up.
Scan ScanBytes(std::string_view text)
{
    const auto weight = [](char c) -> size_t { return (c == '<' ? 2u : 0u) + (c == '=' ? 1u : 0u); };
    constexpr size_t laneCount = sizeof(ByteLanes);
    constexpr size_t stepsPerBlock = 255;
    Scan scan{.nodes = 1, .length = 0};
    size_t& i = scan.length;
    while (i + laneCount <= text.size())
    {
        const size_t steps = std::min(stepsPerBlock, (text.size() - i) / laneCount);
        ByteLanes opens = {};
        ByteLanes equals = {};
        ByteLanes zeros = {};
        for (size_t step = 0; step < steps; ++step)
        {
            ByteLanes lanes;
            std::memcpy(&lanes, text.data() + i + step * laneCount, laneCount);
            zeros |= reinterpret_cast<ByteLanes>(lanes == 0);
            opens -= reinterpret_cast<ByteLanes>(lanes == '<');
            equals -= reinterpret_cast<ByteLanes>(lanes == '=');
        }
        unsigned long long halves[2];
        std::memcpy(halves, &zeros, sizeof(halves));
        if ((halves[0] | halves[1]) != 0)
        {
            // A zero byte is rare: the block that holds one is counted again byte by byte below, up to the zero.
            break;
        }
        for (size_t lane = 0; lane < laneCount; ++lane)
        {
            scan.nodes += 2 * static_cast<size_t>(opens[lane]) + equals[lane];
        }
        i += steps * laneCount;
    }
    for (; i < text.size() && text[i] != '\0'; ++i)
    {
        scan.nodes += weight(text[i]);
    }
    return scan;
}

// The bytes up to the first zero byte, copied and scanned a piece at a time so that each piece is scanned while it
// is still in the cache.
Scan CopyAndScan(std::string_view text, std::string& into)
{
    constexpr size_t pieceLength = 4096;
    into.clear();
    into.reserve(text.size());
    Scan scan{.nodes = 1, .length = 0};
    for (size_t offset = 0; offset < text.size(); offset += pieceLength)
    {
        const std::string_view piece = text.substr(offset, pieceLength);
        into.append(piece);
        const Scan pieceScan = ScanBytes(std::string_view(into).substr(offset));
        scan.nodes += pieceScan.nodes - 1;
        scan.length += pieceScan.length;
        if (pieceScan.length < piece.size())
        {
            into.resize(scan.length);
            break;
        }
    }
    return scan;
}

// Scans the bytes and cuts them at the first zero byte. The parser would stop there too, but it still looks at the
// last byte of what it is given.
size_t ScanAndCut(std::string& bytes)
{
    const Scan scan = ScanBytes(bytes);
    bytes.resize(scan.length);
    return scan.nodes;
}

}

bool XmlDocument::Parse(std::string_view text, const XmlDocumentLimits& limits)
{
    name.clear();
    document.reset();
    if (text.size() > limits.maxBytes)
    {
        SetTooLargeError(limits);
        return false;
    }
    const Scan scan = CopyAndScan(text, bytes);
    return ParseHeldBytes(limits, scan.nodes, [&] { return std::string(text); });
}

bool XmlDocument::LoadFile(const std::string& path, const XmlDocumentLimits& limits)
{
    name = path;
    document.reset();
    platform::RegularFileRead read = platform::ReadRegularFile(path, limits.maxBytes);
    if (read.failure == platform::RegularFileFailure::TooLarge)
    {
        SetTooLargeError(limits);
        return false;
    }
    if (!read.bytes)
    {
        SetError(gFailedToOpenFile, 0, 0);
        return false;
    }
    bytes = std::move(*read.bytes);
    return ParseHeldBytes(limits, ScanAndCut(bytes), [&] {
        return platform::ReadRegularFile(path, limits.maxBytes).bytes.value_or(std::string());
    });
}

bool XmlDocument::TryLoadFileFromRWops(SDL_RWops* stream, const XmlDocumentLimits& limits)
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
    if (static_cast<unsigned long long>(length) > limits.maxBytes)
    {
        SetTooLargeError(limits);
        return false;
    }

    // Read as one block: a short read means the stream is broken, not that the document is shorter.
    const auto readWhole = [stream, length](std::string& into) {
        into.assign(static_cast<size_t>(length), '\0');
        SDL_RWseek(stream, 0, RW_SEEK_SET);
        return SDL_RWread(stream, into.data(), into.size(), 1) == 1;
    };
    if (!readWhole(bytes))
    {
        bytes.clear();
        SetError(gFailedToOpenFile, 0, 0);
        return false;
    }
    return ParseHeldBytes(limits, ScanAndCut(bytes), [&] {
        std::string original;
        return readWhole(original) ? original : std::string();
    });
}

void XmlDocument::LoadFileFromRWops(SDL_RWops* stream, const XmlDocumentLimits& limits)
{
    if (!TryLoadFileFromRWops(stream, limits))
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

void XmlDocument::SetTooLargeError(const XmlDocumentLimits& limits)
{
    bytes.clear();
    SetError("The document is larger than " + std::to_string(limits.maxBytes) + " bytes.", 0, 0);
}

template <typename Original>
bool XmlDocument::ParseHeldBytes(const XmlDocumentLimits& limits, size_t nodesFromAbove, Original original)
{
    SetError(std::string(), 0, 0);
    if (nodesFromAbove > limits.maxNodes)
    {
        bytes.clear();
        SetError("The document would parse to more than " + std::to_string(limits.maxNodes) + " nodes.", 0, 0);
        return false;
    }
    const pugi::xml_parse_result result =
        document.load_buffer_inplace(bytes.data(), bytes.size(), gParseOptions, pugi::encoding_utf8);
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
        document.reset();
        bytes.clear();
        SetError(gDocumentEmpty, 0, 0);
        return false;
    }

    document.reset();
    bytes.clear();
    const std::string text = original();
    // Lines end in LF, CR LF or a lone CR, as everywhere else.
    const size_t offset = std::min(static_cast<size_t>(result.offset), text.size());
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
    {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
        {
            ++line;
            lineStart = i + 1;
        }
    }
    SetError(result.description(), line, static_cast<int>(offset - lineStart) + 1);
    return false;
}
