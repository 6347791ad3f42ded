// A parsed XML document and its three sources: XML text, a file on disk and a whole SDL stream.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>

struct SDL_RWops;

// What one document may cost, so that what a file holds, not what it claims, bounds the memory read for it. The
// parser's tree takes up to 64 bytes a node beside the document's own bytes, which are held once.
struct XmlDocumentLimits
{
    size_t maxBytes;
    // Counted from above before anything is parsed: every "<" opens at most one node and is followed by at most one
    // text, and every "=" gives at most one attribute.
    size_t maxNodes;
};

// Each kind of document lets in ten times the largest one that is plausible. The sample case is 155 KB and counts
// about 13,400 nodes; a case fifteen times as large (2.4 MB, 200,000 nodes) is the largest plausible one. Its worst
// case, a stream and its copy of 24 MB and a full tree, costs under 180 MB.
inline constexpr XmlDocumentLimits gCaseDocumentLimits{.maxBytes = 24u << 20, .maxNodes = 2'000'000};
// A save holds the state of the case's content, far smaller than the case, and a screenshot of a few hundred KB.
inline constexpr XmlDocumentLimits gSaveDocumentLimits{.maxBytes = 32u << 20, .maxNodes = 1'000'000};
// A case's metadata is a few texts, a version and four pictures in Base64, two of them full-size (up to 2 MB each).
inline constexpr XmlDocumentLimits gCaseMetadataDocumentLimits{.maxBytes = 48u << 20, .maxNodes = 10'000};
// The versions list is downloaded within 1 MB; a few thousand files of a few nodes each.
inline constexpr XmlDocumentLimits gVersionsListDocumentLimits{.maxBytes = 1u << 20, .maxNodes = 200'000};
// Every other document (options, the completed-cases and seen-dialog lists, "version.xml") is no larger than a case.
inline constexpr XmlDocumentLimits gDefaultDocumentLimits = gCaseDocumentLimits;

// Every source is read up to its first zero byte with its line ends normalised (CR LF and a lone CR become LF), and
// parsed as UTF-8 (a byte-order mark is skipped). A document may hold several top-level elements (a save holds
// "Case" and then "CaseMetadata"), and one with no element at all is valid as long as it holds some markup (a
// declaration, say): the reader then finds no element in it. Comments, processing instructions and CDATA sections
// are kept as nodes, because an element whose first child is a comment has no text.
//
// A source past its limits is refused before it is parsed (a file or stream past the size before it is read), with
// the error "The document is larger than N bytes." or "The document would parse to more than N nodes.".
class XmlDocument
{
public:
    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // False when the text is empty, malformed or past the limits; the error is then kept (GetErrorDetails).
    bool Parse(std::string_view text, const XmlDocumentLimits& limits = gDefaultDocumentLimits);
    // Reads the whole regular file; false when it cannot be opened (the error "Failed to open file"; a pipe or a
    // device is never waited on), is empty, malformed or past the limits. The path names the document in error
    // details.
    bool LoadFile(const std::string& path, const XmlDocumentLimits& limits = gDefaultDocumentLimits);

    // Reads the whole stream in one block and parses it. False with "Failed to open file" when there is no stream or
    // the read fails, "Error document empty." when its length is 0 or less, a limit's error, or the parser's error.
    // The stream stays open: its creator closes it.
    bool TryLoadFileFromRWops(SDL_RWops* stream, const XmlDocumentLimits& limits = gDefaultDocumentLimits);
    // The same, throwing QuillmereException "Couldn't load from SDL_RWops input source" and the error details.
    void LoadFileFromRWops(SDL_RWops* stream, const XmlDocumentLimits& limits = gDefaultDocumentLimits);

    // The node whose children are the top-level nodes of the document.
    pugi::xml_node GetRoot() const { return document; }

    bool HasError() const { return !errorDescription.empty(); }
    const std::string& GetErrorDescription() const { return errorDescription; }
    // 1-based position of a parse error; 0 when the error has no position (an unreadable or empty source).
    int GetErrorLine() const { return errorLine; }
    int GetErrorColumn() const { return errorColumn; }
    // Four lines, each begun by a line break: "Description: ", "File: " (the path, or "<unnamed-file>"), "Line: "
    // and "Column: "; empty when there is no error.
    std::string GetErrorDetails() const;

private:
    void SetError(const std::string& description, int line, int column);
    void SetTooLargeError(const XmlDocumentLimits& limits);
    // Parses the held bytes, cut at their first zero byte, where they lie, unless more nodes than the limit may come
    // of them. The parser rewrites them as it goes, so a parse error's position is found in the original, which only
    // a failed parse asks for.
    template <typename Original>
    bool ParseHeldBytes(const XmlDocumentLimits& limits, size_t nodesFromAbove, Original original);

    // The document's bytes, which the parsed tree points into: declared before it, so it goes after it.
    std::string bytes;
    pugi::xml_document document;
    // The file's path, empty for text and streams.
    std::string name;
    std::string errorDescription;
    int errorLine = 0;
    int errorColumn = 0;
};
