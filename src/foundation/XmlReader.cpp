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
#include <vector>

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

// Sixteen bytes compared at once, each lane of a comparison all ones where it holds; with GCC and Clang this compiles
// to the processor's vector instructions wherever it has them.
using ByteLanes = unsigned char __attribute__((vector_size(16)));

// Whether condensing would change the text: a character below the space (line breaks and tabs among them), two spaces
// in a row, or a space at either end. Each byte is compared with the one after it: the last one's is the zero.
bool NeedsCondensing(const char* text, size_t length)
{
    if (length == 0)
    {
        return false;
    }
    if (text[0] == ' ' || text[length - 1] == ' ')
    {
        return true;
    }
    constexpr size_t laneCount = sizeof(ByteLanes);
    if (length < laneCount)
    {
        for (size_t i = 0; i < length; ++i)
        {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c < ' ' || (c == ' ' && text[i + 1] == ' '))
            {
                return true;
            }
        }
        return false;
    }
    ByteLanes found = {};
    const auto check = [&](size_t at) {
        ByteLanes lanes;
        ByteLanes next;
        std::memcpy(&lanes, text + at, laneCount);
        std::memcpy(&next, text + at + 1, laneCount);
        found |= reinterpret_cast<ByteLanes>(lanes < ' ') |
                 (reinterpret_cast<ByteLanes>(lanes == ' ') & reinterpret_cast<ByteLanes>(next == ' '));
    };
    for (size_t i = 0; i + laneCount <= length; i += laneCount)
    {
        check(i);
    }
    // The last sixteen bytes, overlapping what was looked at already.
    check(length - laneCount);
    unsigned long long halves[2];
    std::memcpy(halves, &found, sizeof(halves));
    return (halves[0] | halves[1]) != 0;
}

// Trimmed at both ends, with every run of white space inside as one space. False, with nothing made, when the text
// as the file has it is longer than the bound.
bool Condense(const char* text, size_t maxBytes, std::string& result)
{
    const size_t length = std::strlen(text);
    if (length > maxBytes)
    {
        return false;
    }
    // Most text is condensed already (single spaces between words): it is taken in one piece.
    if (!NeedsCondensing(text, length))
    {
        result.assign(text, length);
        return true;
    }
    while (IsSpace(*text))
    {
        ++text;
    }
    result.clear();
    result.reserve(length);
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
    return true;
}

bool TextAsRead(const char* text, bool isCdata, size_t maxBytes, std::string& result)
{
    if (!isCdata)
    {
        return Condense(text, maxBytes, result);
    }
    const size_t length = std::strlen(text);
    if (length > maxBytes)
    {
        return false;
    }
    result.assign(text, length);
    return true;
}

// Where the open elements lie, for messages: their path from the top of the document, or the top itself.
std::string PlaceOf(const std::vector<pugi::xml_node>& elements)
{
    if (elements.empty())
    {
        return "at the top of the document";
    }
    std::string place = "in ";
    for (const pugi::xml_node element : elements)
    {
        if (place.size() > 3)
        {
            place += '/';
        }
        place += element.name();
    }
    return place;
}

[[noreturn]] void ThrowTextTooLong(const std::vector<pugi::xml_node>& parents, pugi::xml_node element)
{
    throw QuillmereException("The text of element \"" + std::string(element.name()) + "\" " + PlaceOf(parents) +
                             " is longer than " + std::to_string(XmlReader::gMaxTextBytes) + " bytes.");
}

// Processing instructions have names too; only elements count. The parser's accessors are calls into its library, so
// the type, which is null past the last sibling, is the only one asked.
bool SkipToElement(pugi::xml_node& node, const char* name)
{
    for (pugi::xml_node_type type = node.type(); type != pugi::node_element; type = node.type())
    {
        if (type == pugi::node_null)
        {
            return false;
        }
        node = node.next_sibling(name);
    }
    return true;
}

// The first child element of that name, false when there is none. Text and comments never match, whatever they
// hold.
bool FindChildElement(pugi::xml_node parent, const char* name, pugi::xml_node& element)
{
    if (*name == '\0')
    {
        return false;
    }
    element = parent.child(name);
    return SkipToElement(element, name);
}

// The parser's lookups take names with a terminating zero: every name the files use fits on the stack.
bool FindChildElement(pugi::xml_node parent, std::string_view name, pugi::xml_node& element)
{
    char shortName[64];
    if (name.size() < sizeof(shortName))
    {
        std::memcpy(shortName, name.data(), name.size());
        shortName[name.size()] = '\0';
        return FindChildElement(parent, shortName, element);
    }
    return FindChildElement(parent, std::string(name).c_str(), element);
}

// The element's text: its first child when that is text or a CDATA section. Text holding only white space does not
// count as a child, as the parser of the game's files has always dropped it.
const char* FindText(pugi::xml_node element, bool& isCdata)
{
    pugi::xml_node child = element.first_child();
    while (true)
    {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_pcdata)
        {
            const char* text = child.value();
            if (!IsBlank(text))
            {
                isCdata = false;
                return text;
            }
            child = child.next_sibling();
        }
        else if (type == pugi::node_cdata)
        {
            isCdata = true;
            return child.value();
        }
        else
        {
            return nullptr;
        }
    }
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

XmlReader::XmlReader(const std::string& filePath, const XmlDocumentLimits& limits)
{
    ParseXmlFile(filePath, limits);
}

XmlReader::XmlReader(const char* filePath, const XmlDocumentLimits& limits) : XmlReader(std::string(filePath), limits)
{
}

XmlReader::~XmlReader() = default;

void XmlReader::ParseXmlFile(const std::string& path, const XmlDocumentLimits& limits)
{
    filePath = path;
    std::unique_ptr<XmlDocument> parsed;
    // An absolute path names a file on disk; a case archive must never stand in for it.
    const DocumentProvider provider = gDocumentProvider.load();
    if (provider != nullptr && !path.starts_with('/'))
    {
        parsed = provider(path, limits);
    }
    if (!parsed)
    {
        parsed = std::make_unique<XmlDocument>();
        if (!parsed->LoadFile(path, limits))
        {
            throw QuillmereException("Couldn't load " + path + parsed->GetErrorDetails());
        }
    }
    ReplaceDocument(std::move(parsed));
}

void XmlReader::ParseXmlContent(const std::string& xmlContent, const XmlDocumentLimits& limits)
{
    auto parsed = std::make_unique<XmlDocument>();
    const bool succeeded = parsed->Parse(xmlContent, limits);
    // Nothing may point into the document that is replaced, whether or not the new one parsed.
    ReplaceDocument(std::move(parsed));
    if (!succeeded)
    {
        throw QuillmereException("Error parsing xml." + document->GetErrorDetails());
    }
}

void XmlReader::ReplaceDocument(std::unique_ptr<XmlDocument> parsed)
{
    document = std::move(parsed);
    lists.clear();
    elements.clear();
    current = document->GetRoot();
}

void XmlReader::ThrowElementNotFound(std::string_view name) const
{
    throw QuillmereException("Element not found. \"" + std::string(name) + "\" " + PlaceOf(elements) + ".");
}

void XmlReader::Open(pugi::xml_node element)
{
    elements.push_back(element);
    current = element;
}

void XmlReader::ThrowAfterOpening(pugi::xml_node element, const char* message)
{
    Open(element);
    throw QuillmereException(message);
}

void XmlReader::ThrowTextTooLongAfterOpening(pugi::xml_node element)
{
    const std::vector<pugi::xml_node> parents = elements;
    Open(element);
    ThrowTextTooLong(parents, element);
}

void XmlReader::ThrowConversionErrorAfterOpening(pugi::xml_node element, const char* text, bool isCdata)
{
    std::string quoted;
    if (!TextAsRead(text, isCdata, gMaxTextBytes, quoted))
    {
        ThrowTextTooLongAfterOpening(element);
    }
    const std::string place = PlaceOf(elements);
    Open(element);
    throw QuillmereException("Could not convert \"" + quoted + "\" to target type (element \"" +
                             std::string(element.name()) + "\" " + place + ")");
}

bool XmlReader::ElementExists(std::string_view name) const
{
    pugi::xml_node element;
    return FindChildElement(current, name, element);
}

pugi::xml_node XmlReader::FindElement(std::string_view name) const
{
    pugi::xml_node element;
    if (!FindChildElement(current, name, element))
    {
        ThrowElementNotFound(name);
    }
    return element;
}

void XmlReader::StartElement(std::string_view name)
{
    Open(FindElement(name));
}

void XmlReader::EndElement()
{
    if (elements.empty())
    {
        return;
    }
    elements.pop_back();
    current = elements.empty() ? document->GetRoot() : elements.back();
}

void XmlReader::StartList(std::string_view itemName)
{
    lists.push_back(ListState{std::string(itemName), pugi::xml_node(), 0, false});
}

bool XmlReader::MoveToNextListItem()
{
    if (lists.empty())
    {
        return false;
    }
    ListState& list = lists.back();
    bool found = false;
    if (!list.started)
    {
        list.started = true;
        list.depth = elements.size();
        found = FindChildElement(current, list.itemName.c_str(), list.item);
    }
    else
    {
        // Back in the list's container, whatever the caller left open inside the previous item.
        elements.resize(list.depth);
        current = elements.empty() ? document->GetRoot() : elements.back();
        list.item = list.item.next_sibling(list.itemName.c_str());
        found = SkipToElement(list.item, list.itemName.c_str());
    }
    if (!found)
    {
        lists.pop_back();
        return false;
    }
    Open(list.item);
    return true;
}

const char* XmlReader::FindRequiredText(std::string_view name, pugi::xml_node& element, bool& isCdata)
{
    element = FindElement(name);
    const char* text = FindText(element, isCdata);
    if (text == nullptr)
    {
        ThrowAfterOpening(element, "Text does not exists in the current element");
    }
    return text;
}

std::string XmlReader::ReadTextElement(std::string_view name)
{
    const pugi::xml_node element = FindElement(name);
    bool isCdata = false;
    const char* text = FindText(element, isCdata);
    std::string value;
    if (text != nullptr && !TextAsRead(text, isCdata, gMaxTextBytes, value))
    {
        ThrowTextTooLongAfterOpening(element);
    }
    return value;
}

bool XmlReader::ReadBooleanElement(std::string_view name)
{
    pugi::xml_node element;
    bool isCdata = false;
    const char* text = FindRequiredText(name, element, isCdata);
    // Trimming is all that condensing could change about "true".
    const char* word = text;
    while (!isCdata && IsSpace(*word))
    {
        ++word;
    }
    return word[0] == 't' && word[1] == 'r' && word[2] == 'u' && word[3] == 'e' &&
           (isCdata ? word[4] == '\0' : IsBlank(word + 4));
}

template <typename Number>
Number XmlReader::ReadNumberElement(std::string_view name, bool (*extract)(const char*, Number&))
{
    pugi::xml_node element;
    bool isCdata = false;
    const char* text = FindRequiredText(name, element, isCdata);
    Number value = 0;
    if (!extract(text, value))
    {
        ThrowConversionErrorAfterOpening(element, text, isCdata);
    }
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
    pugi::xml_node element;
    bool isCdata = false;
    const char* text = FindRequiredText(name, element, isCdata);
    std::string bytes;
    // The filters own what is attached to them.
    CryptoPP::StringSource decoder(reinterpret_cast<const CryptoPP::byte*>(text), std::strlen(text), true,
                                   new CryptoPP::Base64Decoder(new CryptoPP::StringSink(bytes)));
    // The image decodes the stream before it returns and frees the stream; the bytes are not needed after that.
    return Image::CreateFromRWops(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), true);
}
