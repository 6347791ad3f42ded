// The one reader of XML: an element stack, lists of repeated children and typed reads of their text.
#pragma once

#include "foundation/XmlDocument.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Image;

// Callers leave the reader on a parent element; a content object starts its own element by name, reads its children
// by name and ends its element again. Every failure throws QuillmereException with a fixed message, and where the
// fault lies in the document the message goes on to say where, after the fixed text:
// - "Element not found." and then the name looked for and the path of open elements it was looked for in, as in
//   `Element not found. "Name" in Case/EncounterByIdHashMap/Entry/Encounter.`;
// - "Could not convert \"<text>\" to target type" and the element, as in `... to target type (element "Volume" in
//   Config)`;
// - "Text does not exists in the current element";
// - a text read past gMaxTextBytes: `The text of element "RawDialog" in Case/... is longer than 65536 bytes.`;
// - "Couldn't load <path>" or "Error parsing xml." (both followed by the parser's error details, a document past
//   its XmlDocumentLimits among them), or the provider's own error for a malformed archive entry.
// A read that throws leaves its element open; a reader that has thrown is only destroyed afterwards.
//
// Element text is trimmed, every run of white space inside it is one space, and an element holding only white
// space, nothing, or a comment or element first has no text. A CDATA section counts as text, as it stands.
//
// Speed: every lookup walks the children of the current element from the first, and a list goes on from the item it
// handed out last, so walking a list costs the distance between its items. The next item is looked for only at the
// advance, after the caller has read the current one: the parser lays nodes out in document order, so the walk then
// runs through memory in order instead of jumping ahead at each item. Numbers are converted without streams or
// allocation. A typed read that succeeds never touches the element stack, and the path of open elements is named
// only when a message needs it.
//
// One reader belongs to one thread; readers on different threads share nothing but the document provider.
class XmlReader
{
public:
    // Supplies documents before the disk: given a relative path, a new document parsed within the limits, or null
    // when it has none under that name. It may throw for a malformed document. Absolute paths name files on disk
    // (per-user files, "version.xml") and never reach it. The resource loader installs one that answers from the open
    // case archive; the updater and the launcher install none and read the disk only.
    using DocumentProvider = std::unique_ptr<XmlDocument> (*)(const std::string& path,
                                                              const XmlDocumentLimits& limits);
    // Any thread (readers take the provider as it is when they parse); null removes it.
    static void SetDocumentProvider(DocumentProvider provider);

    // A text read longer than this fails: no dialog line or name comes near it, and a longer one would only cost
    // what its copies cost.
    static constexpr size_t gMaxTextBytes = 64 * 1024;

    XmlReader();
    explicit XmlReader(const std::string& filePath, const XmlDocumentLimits& limits = gDefaultDocumentLimits);
    explicit XmlReader(const char* filePath, const XmlDocumentLimits& limits = gDefaultDocumentLimits);
    ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // The document named by the path: from the provider when it has it, else the file on disk.
    void ParseXmlFile(const std::string& filePath, const XmlDocumentLimits& limits = gDefaultDocumentLimits);
    // Replaces the document by one parsed from the text; used on a reader with nothing open.
    void ParseXmlContent(const std::string& xmlContent, const XmlDocumentLimits& limits = gDefaultDocumentLimits);

    // Whether the current element (the document when none is open) has a child element of that name.
    bool ElementExists(std::string_view name) const;
    // The first child element of that name becomes the current element.
    void StartElement(std::string_view name);
    // The enclosing element becomes current again.
    void EndElement();

    // Prepares iteration over the child elements of that name; the first item is looked up at the first advance,
    // under the element that is current then.
    void StartList(std::string_view itemName);
    // True: the next item is the current element. False: the list is exhausted, its last item has been closed and the
    // list is gone. The caller ends every element it starts inside an item before advancing, and runs every list to
    // its end (an abandoned list is what the next advance moves on).
    bool MoveToNextListItem();

    // Each starts the named child, takes its text and ends it. Only the text read may lack text (it is then empty);
    // its text is at most gMaxTextBytes long as the file has it.
    std::string ReadTextElement(std::string_view name);
    // True exactly for the text "true".
    bool ReadBooleanElement(std::string_view name);
    // The number at the start of the text, as a formatted stream extraction reads it: what follows is ignored, and
    // a text without a number, or one that does not fit, throws.
    int ReadIntElement(std::string_view name);
    double ReadDoubleElement(std::string_view name);
    // The text decoded from Base64 (characters outside its alphabet, line breaks among them, are skipped) and made
    // into a new image as PNG data; its texture is made at once on the main thread, else queued for it. Bytes that
    // are no PNG give an image that never gets ready.
    std::unique_ptr<Image> ReadPngElement(std::string_view name);

    // Calls the visitor with the name of each child element of the current element, in document order, until it
    // returns false: a dispatch on the element's name reads it once instead of asking for each name it knows.
    template <typename Visitor>
    void VisitChildElementNames(Visitor&& visit) const
    {
        for (pugi::xml_node child = current.first_child(); child; child = child.next_sibling())
        {
            if (child.type() == pugi::node_element && !visit(std::string_view(child.name())))
            {
                return;
            }
        }
    }

    const std::string& GetFilePath() const { return filePath; }

private:
    struct ListState
    {
        std::string itemName;
        // The item handed out last; its next sibling of the same name is the next item.
        pugi::xml_node item;
        // How many elements were open when the first item was looked for: the list's container and its ancestors.
        size_t depth;
        bool started;
    };

    void ReplaceDocument(std::unique_ptr<XmlDocument> parsed);
    // The named child of the current node, or the message of its absence naming the open elements.
    pugi::xml_node FindElement(std::string_view name) const;
    [[noreturn]] void ThrowElementNotFound(std::string_view name) const;
    void Open(pugi::xml_node element);
    // A typed read opens its element only when it fails, where the failed read leaves it open; one that succeeds
    // never touches the stack.
    [[noreturn]] void ThrowAfterOpening(pugi::xml_node element, const char* message);
    [[noreturn]] void ThrowTextTooLongAfterOpening(pugi::xml_node element);
    [[noreturn]] void ThrowConversionErrorAfterOpening(pugi::xml_node element, const char* text, bool isCdata);
    // The named element and its text, throwing when it has none. The text is as the file has it: to be trimmed and
    // condensed unless it is a CDATA section.
    const char* FindRequiredText(std::string_view name, pugi::xml_node& element, bool& isCdata);
    // Converts the required text with the extraction, throwing the conversion error when it fails.
    template <typename Number>
    Number ReadNumberElement(std::string_view name, bool (*extract)(const char*, Number&));

    std::string filePath;
    std::unique_ptr<XmlDocument> document;
    std::vector<ListState> lists;
    // The open elements, the innermost last, and the current node: the innermost, or the document itself when none
    // is open (null before a document is parsed).
    std::vector<pugi::xml_node> elements;
    pugi::xml_node current;
};
