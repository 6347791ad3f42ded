// The one writer of XML: builds a compact document in memory and puts it on disk in one atomic write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The document is the declaration <?xml version="1.0" encoding="UTF-8"?> followed directly by the elements: no
// attributes, no indentation, no line breaks but those inside Base64 text, and never the empty-element form.
// Text escapes "&", "<" and ">"; element names are the program's fixed identifiers and are written as given. A text
// that no XML 1.0 document can hold (a control character other than tab, line feed and carriage return, a byte that
// is not UTF-8, or U+FFFE and U+FFFF) is not written: the writer keeps the error and Commit fails without touching the
// file, so that the previous file stays readable.
//
// Nothing reaches the disk before Commit, which writes a temporary file beside the target, syncs it and renames it
// over the target, so that a failed write (full disk, missing folder) leaves the previous file as it was. Commit
// tells whether the file was written; a writer that was never committed commits when it is destroyed, unless an
// exception is leaving the function that was writing it, so that an unfinished document never replaces a good file.
//
// With a file extension the file is named by its content: the path (a folder ending in "/", or a name prefix), the
// UUID of the SHA-256 digest of the text, then the extension; the same document always gets the same name.
//
// A writer belongs to one thread.
class XmlWriter
{
public:
    explicit XmlWriter(const std::string& filePath, const std::string& fileExtension = std::string());
    ~XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    void StartElement(std::string_view name);
    void EndElement();

    void WriteTextElement(std::string_view name, std::string_view value);
    // "true" or "false".
    void WriteBooleanElement(std::string_view name, bool value);
    void WriteIntElement(std::string_view name, int value);
    // Six significant digits in the notation "%g" chooses: 0.5, 100, 123.457, 1.23457e+06.
    void WriteDoubleElement(std::string_view name, double value);
    // Base64 (RFC 4648, "=" padding) in lines of 72 characters, each line ended by a line break.
    void WriteByteArrayElement(std::string_view name, const void* data, int length);

    // Writes the document as it stands to its file; true when the file now holds it. False, with the error written
    // to the standard error stream, when a text could not be written or the write failed.
    [[nodiscard]] bool Commit();
    // Why a text could not be written; empty when every text was.
    const std::string& GetError() const { return error; }

    // The document written so far.
    const std::string& GetText() const { return text; }
    // The file that the document as it stands goes to.
    std::string GetFilePath() const;

private:
    std::string text;
    std::string filePath;
    std::string fileExtension;
    std::vector<std::string> openElements;
    std::string error;
    bool committed = false;
    // Exceptions in flight when the writer was made: more at destruction means one is passing through.
    int uncaughtExceptionsAtStart;
};
