// Building XML text in memory and committing it to its file.
#include "foundation/XmlWriter.h"

#include "foundation/Utilities.h"
#include "platform/FileSystem.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/sha.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <exception>
#include <span>

namespace
{

const char* const gDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

}

XmlWriter::XmlWriter(const std::string& filePath, const std::string& fileExtension)
    : text(gDeclaration), filePath(filePath), fileExtension(fileExtension),
      uncaughtExceptionsAtStart(std::uncaught_exceptions())
{
}

XmlWriter::~XmlWriter()
{
    if (!committed && std::uncaught_exceptions() <= uncaughtExceptionsAtStart)
    {
        // Nobody is left to hear about a failure here; callers that care call Commit themselves.
        (void)Commit();
    }
}

void XmlWriter::StartElement(std::string_view name)
{
    text += '<';
    text += name;
    text += '>';
    openElements.emplace_back(name);
}

void XmlWriter::EndElement()
{
    if (openElements.empty())
    {
        return;
    }
    text += "</";
    text += openElements.back();
    text += '>';
    openElements.pop_back();
}

void XmlWriter::WriteTextElement(std::string_view name, std::string_view value)
{
    StartElement(name);
    for (const char c : value)
    {
        switch (c)
        {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        default:
            text += c;
            break;
        }
    }
    EndElement();
}

void XmlWriter::WriteBooleanElement(std::string_view name, bool value)
{
    StartElement(name);
    text += value ? "true" : "false";
    EndElement();
}

void XmlWriter::WriteIntElement(std::string_view name, int value)
{
    StartElement(name);
    text += std::to_string(value);
    EndElement();
}

void XmlWriter::WriteDoubleElement(std::string_view name, double value)
{
    // As "%g" would print it, but in the C locale whatever the program's locale is.
    char digits[32];
    const std::to_chars_result result =
        std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::general, 6);
    StartElement(name);
    text.append(digits, result.ptr);
    EndElement();
}

void XmlWriter::WriteByteArrayElement(std::string_view name, const void* data, int length)
{
    std::string encoded;
    if (length > 0)
    {
        // The filters own what is attached to them.
        CryptoPP::StringSource source(static_cast<const CryptoPP::byte*>(data), static_cast<size_t>(length), true,
                                      new CryptoPP::Base64Encoder(new CryptoPP::StringSink(encoded), true, 72));
    }
    StartElement(name);
    text += encoded;
    EndElement();
}

std::string XmlWriter::GetFilePath() const
{
    if (fileExtension.empty())
    {
        return filePath;
    }
    std::array<uint8_t, CryptoPP::SHA256::DIGESTSIZE> digest;
    CryptoPP::SHA256().CalculateDigest(digest.data(), reinterpret_cast<const CryptoPP::byte*>(text.data()),
                                       text.size());
    return filePath + FormatUuid(std::span<const uint8_t, 16>(digest.data(), 16)) + fileExtension;
}

bool XmlWriter::Commit()
{
    committed = true;
    return platform::WriteFileAtomically(GetFilePath(), text);
}
