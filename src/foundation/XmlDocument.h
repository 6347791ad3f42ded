// A parsed XML document and its three sources: XML text, a file on disk and a whole SDL stream.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

struct SDL_RWops;

// Every source is read up to its first zero byte with its line ends normalised (CR LF and a lone CR become LF), and
// parsed as UTF-8 (a byte-order mark is skipped). A document may hold several top-level elements (a save holds
// "Case" and then "CaseMetadata"), and one with no element at all is valid as long as it holds some markup (a
// declaration, say): the reader then finds no element in it. Comments, processing instructions and CDATA sections
// are kept as nodes, because an element whose first child is a comment has no text.
class XmlDocument
{
public:
    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // False when the text is empty or malformed; the error is then kept (GetErrorDetails).
    bool Parse(std::string_view text);
    // Reads the whole file; false when it cannot be opened (the error "Failed to open file"), is empty or is
    // malformed. The path names the document in error details.
    bool LoadFile(const std::string& path);

    // Reads the whole stream in one block and parses it. False with "Failed to open file" when there is no stream or
    // the read fails, "Error document empty." when its length is 0 or less, or the parser's error. The stream stays
    // open: its creator closes it.
    bool TryLoadFileFromRWops(SDL_RWops* stream);
    // The same, throwing QuillmereException "Couldn't load from SDL_RWops input source" and the error details.
    void LoadFileFromRWops(SDL_RWops* stream);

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
    bool ParseText(std::string_view text);

    pugi::xml_document document;
    // The file's path, empty for text and streams.
    std::string name;
    std::string errorDescription;
    int errorLine = 0;
    int errorColumn = 0;
};
