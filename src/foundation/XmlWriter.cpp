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
#include <cstdio>
#include <exception>
#include <iostream>
#include <span>

namespace
{

const char* const gDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string Hex(uint32_t value)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%02X", value);
    return digits;
}

// Why the text cannot stand in an XML 1.0 document as character data; empty when it can. Strict UTF-8: no overlong
// forms, no surrogates, nothing past U+10FFFF.
std::string FindUnwritableCharacter(std::string_view text)
{
    size_t at = 0;
    while (at < text.size())
    {
        const auto lead = static_cast<uint8_t>(text[at]);
        size_t length = 1;
        uint32_t codePoint = lead;
        uint32_t smallest = 0;
        if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            codePoint = lead & 0x07;
            smallest = 0x10000;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            codePoint = lead & 0x0F;
            smallest = 0x800;
        }
        else if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            codePoint = lead & 0x1F;
            smallest = 0x80;
        }
        else if (lead >= 0x80)
        {
            return "the byte 0x" + Hex(lead) + " at " + std::to_string(at) + " is not UTF-8";
        }
        for (size_t next = 1; next < length; ++next)
        {
            const auto byte = at + next < text.size() ? static_cast<uint8_t>(text[at + next]) : 0;
            if ((byte & 0xC0) != 0x80)
            {
                return "the byte 0x" + Hex(lead) + " at " + std::to_string(at) + " is not UTF-8";
            }
            codePoint = (codePoint << 6) | (byte & 0x3F);
        }
        if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        {
            return "the bytes at " + std::to_string(at) + " are not UTF-8";
        }
        const bool allowed = codePoint == 0x09 || codePoint == 0x0A || codePoint == 0x0D ||
                             (codePoint >= 0x20 && codePoint != 0xFFFE && codePoint != 0xFFFF);
        if (!allowed)
        {
            return "the character U+" + Hex(codePoint) + " at " + std::to_string(at) + " cannot stand in XML 1.0";
        }
        at += length;
    }
    return std::string();
}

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
    const std::string unwritable = FindUnwritableCharacter(value);
    if (!unwritable.empty() && error.empty())
    {
        error = "the text of \"" + std::string(name) + "\" cannot be written: " + unwritable + ".";
    }
    StartElement(name);
    if (!unwritable.empty())
    {
        EndElement();
        return;
    }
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
    if (!error.empty())
    {
        std::cerr << "Couldn't write " << GetFilePath() << ": " << error << std::endl;
        return false;
    }
    return platform::WriteFileAtomically(GetFilePath(), text);
}
