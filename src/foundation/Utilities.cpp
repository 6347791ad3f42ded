// UUID text, splitting and RSA signature checks (Crypto++).
#include "foundation/Utilities.h"

#include "BuildSettings.h"

#include <cryptopp/integer.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>

#include <exception>
#include <sstream>
#include <vector>

// Formats bytes as UUID text, splits strings and verifies RSA signatures, as free functions that
// keep nothing between calls. The Split that returns a new queue delegates to the one that
// appends. VerifySignature decodes its text through DecodeHex and HexValue, then checks length and
// range before handing the bytes to Crypto++.
std::string FormatUuid(std::span<const uint8_t, 16> bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); i++)
    {
        text += i == 6 ? '5' : digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
        // Dashes after bytes 3, 5, 7 and 9 give groups of 8, 4, 4, 4 and 12 digits: 32 digits and
        // 4 dashes fill the 36 reserved characters.
        if (i == 3 || i == 5 || i == 7 || i == 9)
        {
            text += '-';
        }
    }
    return text;
}

std::deque<std::string> Split(const std::string& text, char delimiter)
{
    std::deque<std::string> parts;
    return Split(text, delimiter, parts);
}

std::deque<std::string>& Split(const std::string& text, char delimiter, std::deque<std::string>& parts)
{
    std::istringstream stream(text);
    std::string part;
    // With ',' as delimiter, "a,,b," appends "a", "" and "b".
    while (std::getline(stream, part, delimiter))
    {
        parts.push_back(part);
    }
    return parts;
}

namespace
{

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    // Lies outside the digit values 0 to 15, so DecodeHex can tell a character to skip from a
    // zero.
    return -1;
}

std::vector<CryptoPP::byte> DecodeHex(const std::string& text)
{
    std::vector<CryptoPP::byte> bytes;
    bytes.reserve(text.size() / 2);
    // Holds the first digit of a pair until its partner arrives; -1 means none is waiting. "4 1"
    // keeps 4, skips the space and yields the byte 0x41.
    int high = -1;
    for (char c : text)
    {
        const int value = HexValue(c);
        if (value < 0)
        {
            continue;
        }
        if (high < 0)
        {
            high = value;
        }
        else
        {
            bytes.push_back(static_cast<CryptoPP::byte>(high << 4 | value));
            high = -1;
        }
    }
    return bytes;
}

}

bool VerifySignature(const uint8_t* data, uint32_t length, const std::string& signature)
{
    // A null pointer is accepted with length 0, which stands for the empty message.
    if (data == nullptr && length != 0)
    {
        return false;
    }
    try
    {
        const CryptoPP::Integer modulus(QUILLMERE_PUBLIC_KEY_MODULUS);
        const CryptoPP::Integer exponent(QUILLMERE_PUBLIC_KEY_EXPONENT);
        const std::vector<CryptoPP::byte> decoded = DecodeHex(signature);
        // A signature is exactly as long as the modulus and, read as a number, below it.
        if (decoded.size() != modulus.MinEncodedSize())
        {
            return false;
        }
        if (CryptoPP::Integer(decoded.data(), decoded.size()) >= modulus)
        {
            return false;
        }
        CryptoPP::RSA::PublicKey key;
        key.Initialize(modulus, exponent);
        const CryptoPP::RSASS<CryptoPP::PKCS1v15, CryptoPP::SHA256>::Verifier verifier(key);
        return verifier.VerifyMessage(data, length, decoded.data(), decoded.size());
    }
    catch (const std::exception&)
    {
        return false;
    }
}
