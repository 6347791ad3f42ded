// Walking a parsed XML document with an element stack and lists, and the typed reads of element text.
#include "foundation/XmlReader.h"

#include "foundation/Image.h"
#include "foundation/QuillmereException.h"

#include <SDL.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>

namespace
{

std::atomic<XmlReader::DocumentProvider> gDocumentProvider{nullptr};

// The white space of the C locale, which is what both the text condensing and stream extraction skip. All of it lies
// at or below the space character, which most characters are quickly seen not to.
bool IsSpace(char c)
{
    return static_cast<unsigned char>(c) <= ' ' &&
           (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(const char* text)
{
    while (IsSpace(*text))
    {
        ++text;
    }
    return *text == '\0';
}

// Trimmed at both ends, with every run of white space inside as one space.
std::string Condense(const char* text)
{
    // Most text is condensed already (single spaces between words): take it in one piece. Every character at or
    // below the space, the zero included, needs a second look; the rest pass with one comparison.
    if (!IsSpace(*text))
    {
        const char* end = text;
        while (true)
        {
            while (static_cast<unsigned char>(*end) > ' ')
            {
                ++end;
            }
            if (*end == '\0')
            {
                return std::string(text, end);
            }
            if (*end != ' ' || static_cast<unsigned char>(end[1]) <= ' ')
            {
                break;
            }
            end += 2;
        }
    }

    while (IsSpace(*text))
    {
        ++text;
    }
    std::string result;
    result.reserve(std::strlen(text));
    bool pendingSpace = false;
    for (; *text != '\0'; ++text)
    {
        if (IsSpace(*text))
        {
            pendingSpace = true;
            continue;
        }
        if (pendingSpace)
        {
            result += ' ';
            pendingSpace = false;
        }
        result += *text;
    }
    return result;
}

std::string TextAsRead(const char* text, bool isCdata)
{
    return isCdata ? std::string(text) : Condense(text);
}

// The name with a terminating zero, as the parser's lookups take it; on the stack for every name the files use.
class TerminatedName
{
public:
    explicit TerminatedName(std::string_view name)
    {
        if (name.size() < sizeof(shortName))
        {
            std::memcpy(shortName, name.data(), name.size());
            shortName[name.size()] = '\0';
            text = shortName;
        }
        else
        {
            longName.assign(name);
            text = longName.c_str();
        }
    }
    const char* Get() const { return text; }

private:
    char shortName[64];
    std::string longName;
    const char* text;
};

// Processing instructions have names too; only elements count.
pugi::xml_node SkipToElement(pugi::xml_node node, const char* name)
{
    while (node && node.type() != pugi::node_element)
    {
        node = node.next_sibling(name);
    }
    return node;
}

// The first child element of that name. Text and comments never match, whatever they hold.
pugi::xml_node FindChildElement(pugi::xml_node parent, std::string_view name)
{
    if (name.empty())
    {
        return pugi::xml_node();
    }
    const TerminatedName terminated(name);
    return SkipToElement(parent.child(terminated.Get()), terminated.Get());
}

pugi::xml_node FindNextSiblingElement(pugi::xml_node item)
{
    return SkipToElement(item.next_sibling(item.name()), item.name());
}

// The element's text: its first child when that is text or a CDATA section. Text holding only white space does not
// count as a child, as the parser of the game's files has always dropped it.
const char* FindText(pugi::xml_node element, bool& isCdata)
{
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
    {
        if (child.type() == pugi::node_pcdata)
        {
            if (IsBlank(child.value()))
            {
                continue;
            }
            isCdata = false;
            return child.value();
        }
        if (child.type() == pugi::node_cdata)
        {
            isCdata = true;
            return child.value();
        }
        return nullptr;
    }
    return nullptr;
}

[[noreturn]] void ThrowConversionError(const char* text, bool isCdata)
{
    throw QuillmereException("Could not convert \"" + TextAsRead(text, isCdata) + "\" to target type");
}

// Formatted stream extraction of an int: leading white space, an optional sign, decimal digits; whatever follows is
// ignored. No digits, or a value outside the int range, fails.
bool ExtractInt(const char* text, int& value)
{
    while (IsSpace(*text))
    {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-')
    {
        ++text;
    }
    if (!IsDigit(*text))
    {
        return false;
    }
    const unsigned long long limit = negative ? 2147483648ull : 2147483647ull;
    unsigned long long magnitude = 0;
    for (; IsDigit(*text); ++text)
    {
        magnitude = magnitude * 10 + static_cast<unsigned long long>(*text - '0');
        if (magnitude > limit)
        {
            return false;
        }
    }
    value = negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

// Formatted stream extraction of a double: it gathers an optional sign, digits with at most one decimal point and,
// after at least one digit, an exponent with an optional sign, then converts what it gathered as a whole. Gathered
// text that is no number ("-", ".", "1e") fails, and so does a value too large for a double; one too small becomes 0.
bool ExtractDouble(const char* text, double& value)
{
    while (IsSpace(*text))
    {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-')
    {
        ++text;
    }
    const char* numberStart = text;
    const char* exponentStart = nullptr;
    bool foundDigit = false;
    bool foundPoint = false;
    bool foundExponentDigit = false;
    while (true)
    {
        if (IsDigit(*text))
        {
            (exponentStart != nullptr ? foundExponentDigit : foundDigit) = true;
        }
        else if (*text == '.' && !foundPoint && exponentStart == nullptr)
        {
            foundPoint = true;
        }
        else if ((*text == 'e' || *text == 'E') && exponentStart == nullptr && foundDigit)
        {
            exponentStart = text;
            if (text[1] == '+' || text[1] == '-')
            {
                ++text;
            }
        }
        else
        {
            break;
        }
        ++text;
    }
    if (!foundDigit || (exponentStart != nullptr && !foundExponentDigit))
    {
        return false;
    }

    double parsed = 0;
    const std::from_chars_result result = std::from_chars(numberStart, text, parsed);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Beyond the range on one side or the other: the decimal position of the first significant digit tells which.
        const char* mantissaEnd = exponentStart != nullptr ? exponentStart : text;
        long long integerDigits = 0;
        long long leadingFractionZeros = 0;
        bool significant = false;
        bool afterPoint = false;
        for (const char* digit = numberStart; digit < mantissaEnd; ++digit)
        {
            if (*digit == '.')
            {
                afterPoint = true;
                continue;
            }
            significant = significant || *digit != '0';
            if (significant && !afterPoint)
            {
                ++integerDigits;
            }
            else if (!significant && afterPoint)
            {
                ++leadingFractionZeros;
            }
        }
        long long exponent = 0;
        if (exponentStart != nullptr)
        {
            const char* exponentDigit = exponentStart + 1;
            const bool exponentNegative = *exponentDigit == '-';
            if (*exponentDigit == '+' || *exponentDigit == '-')
            {
                ++exponentDigit;
            }
            for (; IsDigit(*exponentDigit); ++exponentDigit)
            {
                exponent = std::min(exponent * 10 + (*exponentDigit - '0'), 1000000000LL);
            }
            exponent = exponentNegative ? -exponent : exponent;
        }
        if ((integerDigits > 0 ? integerDigits : -leadingFractionZeros) + exponent > 0)
        {
            return false;
        }
        value = negative ? -0.0 : 0.0;
        return true;
    }
    if (result.ec != std::errc() || result.ptr != text)
    {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

}

void XmlReader::SetDocumentProvider(DocumentProvider provider)
{
    gDocumentProvider.store(provider);
}

XmlReader::XmlReader() = default;

XmlReader::XmlReader(const std::string& filePath)
{
    ParseXmlFile(filePath);
}

XmlReader::XmlReader(const char* filePath) : XmlReader(std::string(filePath))
{
}

XmlReader::~XmlReader() = default;

void XmlReader::ParseXmlFile(const std::string& path)
{
    filePath = path;
    std::unique_ptr<XmlDocument> parsed;
    // An absolute path names a file on disk; a case archive must never stand in for it.
    const DocumentProvider provider = gDocumentProvider.load();
    if (provider != nullptr && !path.starts_with('/'))
    {
        parsed = provider(path);
    }
    if (!parsed)
    {
        parsed = std::make_unique<XmlDocument>();
        if (!parsed->LoadFile(path))
        {
            throw QuillmereException("Couldn't load " + path + parsed->GetErrorDetails());
        }
    }
    document = std::move(parsed);
}

void XmlReader::ParseXmlContent(const std::string& xmlContent)
{
    document = std::make_unique<XmlDocument>();
    if (!document->Parse(xmlContent))
    {
        throw QuillmereException("Error parsing xml." + document->GetErrorDetails());
    }
}

pugi::xml_node XmlReader::GetCurrentNode() const
{
    if (!elements.empty())
    {
        return elements.back();
    }
    return document ? document->GetRoot() : pugi::xml_node();
}

bool XmlReader::ElementExists(std::string_view name) const
{
    return FindChildElement(GetCurrentNode(), name);
}

void XmlReader::StartElement(std::string_view name)
{
    const pugi::xml_node element = FindChildElement(GetCurrentNode(), name);
    if (!element)
    {
        throw QuillmereException("Element not found.");
    }
    elements.push_back(element);
}

void XmlReader::EndElement()
{
    if (!elements.empty())
    {
        elements.pop_back();
    }
}

void XmlReader::StartList(std::string_view itemName)
{
    lists.push_back(ListState{std::string(itemName), pugi::xml_node(), false});
}

bool XmlReader::MoveToNextListItem()
{
    if (lists.empty())
    {
        return false;
    }
    ListState& list = lists.back();
    if (!list.started)
    {
        list.started = true;
        list.item = FindChildElement(GetCurrentNode(), list.itemName);
    }
    else
    {
        // Closes the previous item, whatever the caller left open inside it.
        EndElement();
        list.item = FindNextSiblingElement(list.item);
    }
    if (!list.item)
    {
        lists.pop_back();
        return false;
    }
    elements.push_back(list.item);
    return true;
}

const char* XmlReader::ReadRequiredText(std::string_view name, bool& isCdata)
{
    StartElement(name);
    const char* text = FindText(elements.back(), isCdata);
    if (text == nullptr)
    {
        throw QuillmereException("Text does not exists in the current element");
    }
    return text;
}

std::string XmlReader::ReadTextElement(std::string_view name)
{
    StartElement(name);
    bool isCdata = false;
    const char* text = FindText(elements.back(), isCdata);
    EndElement();
    return text == nullptr ? std::string() : TextAsRead(text, isCdata);
}

bool XmlReader::ReadBooleanElement(std::string_view name)
{
    bool isCdata = false;
    const char* text = ReadRequiredText(name, isCdata);
    // Trimming is all that condensing could change about "true".
    const char* word = text;
    while (!isCdata && IsSpace(*word))
    {
        ++word;
    }
    const bool value = std::strncmp(word, "true", 4) == 0 && (isCdata ? word[4] == '\0' : IsBlank(word + 4));
    EndElement();
    return value;
}

template <typename Number>
Number XmlReader::ReadNumberElement(std::string_view name, bool (*extract)(const char*, Number&))
{
    bool isCdata = false;
    const char* text = ReadRequiredText(name, isCdata);
    Number value = 0;
    if (!extract(text, value))
    {
        ThrowConversionError(text, isCdata);
    }
    EndElement();
    return value;
}

int XmlReader::ReadIntElement(std::string_view name)
{
    return ReadNumberElement(name, ExtractInt);
}

double XmlReader::ReadDoubleElement(std::string_view name)
{
    return ReadNumberElement(name, ExtractDouble);
}

std::unique_ptr<Image> XmlReader::ReadPngElement(std::string_view name)
{
    bool isCdata = false;
    const char* text = ReadRequiredText(name, isCdata);
    std::string bytes;
    // The filters own what is attached to them.
    CryptoPP::StringSource decoder(reinterpret_cast<const CryptoPP::byte*>(text), std::strlen(text), true,
                                   new CryptoPP::Base64Decoder(new CryptoPP::StringSink(bytes)));
    EndElement();
    // The image decodes the stream before it returns and frees the stream; the bytes are not needed after that.
    return Image::CreateFromRWops(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), true);
}
