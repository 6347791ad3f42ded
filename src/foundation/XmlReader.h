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
// by name and ends its element again. Every failure throws QuillmereException with a fixed message:
// "Element not found.", "Text does not exists in the current element", "Could not convert \"<text>\" to target
// type", "Couldn't load <path>" or "Error parsing xml." (both followed by the parser's error details), or the
// provider's own error for a malformed archive entry. A read that throws leaves its element open; a reader that has
// thrown is only destroyed afterwards.
//
// Element text is trimmed, every run of white space inside it is one space, and an element holding only white
// space, nothing, or a comment or element first has no text. A CDATA section counts as text, as it stands.
//
// Speed: every lookup walks the children of the current element from the first, and a list goes on from the item it
// handed out last, so walking a list costs the distance between its items. The next item is looked for only at the
// advance, after the caller has read the current one: the parser lays nodes out in document order, so the walk then
// runs through memory in order instead of jumping ahead at each item. Numbers are converted without streams or
// allocation.
//
// One reader belongs to one thread; readers on different threads share nothing but the document provider.
class XmlReader
{
public:
    // Supplies documents before the disk: given a relative path, a new parsed document, or null when it has none
    // under that name. It may throw for a malformed document. Absolute paths name files on disk (per-user files,
    // "version.xml") and never reach it. The resource loader installs one that answers from the open case archive;
    // the updater and the launcher install none and read the disk only.
    using DocumentProvider = std::unique_ptr<XmlDocument> (*)(const std::string& path);
    // Any thread (readers take the provider as it is when they parse); null removes it.
    static void SetDocumentProvider(DocumentProvider provider);

    XmlReader();
    explicit XmlReader(const std::string& filePath);
    explicit XmlReader(const char* filePath);
    ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // The document named by the path: from the provider when it has it, else the file on disk.
    void ParseXmlFile(const std::string& filePath);
    // Replaces the document by one parsed from the text; the stacks are not touched.
    void ParseXmlContent(const std::string& xmlContent);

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

    // Each starts the named child, takes its text and ends it. Only the text read may lack text (it is then empty).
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
        for (pugi::xml_node child = GetCurrentNode().first_child(); child; child = child.next_sibling())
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
        bool started = false;
    };

    pugi::xml_node GetCurrentNode() const;
    // Starts the element and takes its text, throwing when it has none; the caller ends the element once the text is
    // converted. The text is as the file has it: to be trimmed and condensed unless it is a CDATA section.
    const char* ReadRequiredText(std::string_view name, bool& isCdata);
    // Converts the required text with the extraction, throwing the conversion error when it fails.
    template <typename Number>
    Number ReadNumberElement(std::string_view name, bool (*extract)(const char*, Number&));

    std::string filePath;
    std::unique_ptr<XmlDocument> document;
    std::vector<ListState> lists;
    std::vector<pugi::xml_node> elements;
};
