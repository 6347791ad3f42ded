// quillmere_sign: signs bytes with an RSA private key (RSASSA-PKCS1-v1_5, SHA-256) and prints the signature as
// upper-case hexadecimal text, the form the programs verify. Used by the content builder and the updater's tests.
//
//   quillmere_sign [--key PRIVATE_KEY.pem] [--output SIGNATURE_FILE] [FILE | -]
//
// Without FILE (or with "-") the bytes are read from standard input. The key is a PEM file ("PRIVATE KEY" or
// "RSA PRIVATE KEY"); the default is the development key beside this tool.
#include "platform/FileSystem.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/osrng.h>
#include <cryptopp/queue.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

namespace
{

int Fail(const std::string& message)
{
    std::cerr << "quillmere_sign: " << message << "\n";
    return 1;
}

// The Base64 body between the PEM armour lines of the given label, or nullopt when there is none.
std::optional<std::string> PemBody(const std::string& pem, const std::string& label)
{
    const std::string begin = "-----BEGIN " + label + "-----";
    const std::string end = "-----END " + label + "-----";
    const auto start = pem.find(begin);
    if (start == std::string::npos)
    {
        return std::nullopt;
    }
    const auto stop = pem.find(end, start + begin.size());
    if (stop == std::string::npos)
    {
        return std::nullopt;
    }
    return pem.substr(start + begin.size(), stop - start - begin.size());
}

CryptoPP::RSA::PrivateKey LoadPrivateKey(const std::string& pem)
{
    CryptoPP::RSA::PrivateKey key;
    std::optional<std::string> body = PemBody(pem, "PRIVATE KEY");
    const bool isPkcs8 = body.has_value();
    if (!isPkcs8)
    {
        body = PemBody(pem, "RSA PRIVATE KEY");
    }
    if (!body)
    {
        throw std::runtime_error("no RSA private key in the PEM file");
    }
    CryptoPP::ByteQueue der;
    CryptoPP::StringSource(*body, true, new CryptoPP::Base64Decoder(new CryptoPP::Redirector(der)));
    if (isPkcs8)
    {
        key.Load(der);
    }
    else
    {
        key.BERDecodePrivateKey(der, false, der.MaxRetrievable());
    }
    return key;
}

}

int main(int argc, char** argv)
{
    std::string keyPath = QUILLMERE_DEVELOPMENT_PRIVATE_KEY;
    std::string outputPath;
    std::string inputPath = "-";
    bool inputGiven = false;
    for (int i = 1; i < argc; i++)
    {
        const std::string argument = argv[i];
        if ((argument == "--key" || argument == "--output") && i + 1 < argc)
        {
            (argument == "--key" ? keyPath : outputPath) = argv[++i];
        }
        else if (!inputGiven && (argument == "-" || argument.rfind("--", 0) != 0))
        {
            inputPath = argument;
            inputGiven = true;
        }
        else
        {
            return Fail("usage: quillmere_sign [--key PRIVATE_KEY.pem] [--output SIGNATURE_FILE] [FILE | -]");
        }
    }

    const std::optional<std::string> pem = platform::ReadWholeFile(keyPath);
    if (!pem)
    {
        return Fail("cannot read the key " + keyPath);
    }
    std::string data;
    if (inputPath == "-")
    {
        data.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad())
        {
            return Fail("cannot read standard input");
        }
    }
    else
    {
        const std::optional<std::string> contents = platform::ReadWholeFile(inputPath);
        if (!contents)
        {
            return Fail("cannot read " + inputPath);
        }
        data = *contents;
    }

    std::string hex;
    try
    {
        const CryptoPP::RSA::PrivateKey key = LoadPrivateKey(*pem);
        CryptoPP::AutoSeededRandomPool random;
        if (!key.Validate(random, 1))
        {
            return Fail("the key in " + keyPath + " is not a valid RSA private key");
        }
        const CryptoPP::RSASS<CryptoPP::PKCS1v15, CryptoPP::SHA256>::Signer signer(key);
        std::string signature;
        CryptoPP::StringSource(data, true,
                               new CryptoPP::SignerFilter(random, signer, new CryptoPP::StringSink(signature)));
        CryptoPP::StringSource(signature, true, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), true));
    }
    catch (const std::exception& error)
    {
        return Fail("cannot sign with " + keyPath + ": " + error.what());
    }

    hex += "\n";
    if (outputPath.empty())
    {
        std::cout << hex << std::flush;
        return std::cout ? 0 : Fail("cannot write the signature");
    }
    if (!platform::WriteFileAtomically(outputPath, hex))
    {
        return Fail("cannot write " + outputPath);
    }
    return 0;
}
