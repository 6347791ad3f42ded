// UUID text of known bytes, splitting, and signature checks against signatures made by the openssl program.
#include "foundation/Utilities.h"

#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "TestSupport.h"

#include <SDL.h>
#include <cryptopp/integer.h>
#include <cryptopp/sha.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cctype>
#include <string>
#include <vector>

using testsupport::TemporaryFolder;

// Pins down the exact text and accept-or-reject results of three helpers. FormatUuid and Split are
// compared with fixed expected values. For VerifySignature, the fixture writes data to a temporary
// folder, has openssl sign it with the development key, turns the raw signature into hexadecimal
// text and passes that text with the data to the check. The rejection tests start from such a
// valid pair and change one thing at a time, so a refusal can be put down to that change.
TEST(UtilitiesTest, FormatUuidOfZerosAndOfOnes)
{
    std::array<uint8_t, 16> bytes{};
    EXPECT_EQ(FormatUuid(bytes), "00000000-0000-5000-0000-000000000000");
    bytes.fill(255);
    EXPECT_EQ(FormatUuid(bytes), "FFFFFFFF-FFFF-5FFF-FFFF-FFFFFFFFFFFF");
}

TEST(UtilitiesTest, FormatUuidReplacesOnlyTheHighNibbleOfByteSix)
{
    // Bytes 5 and 6 are both AB. Only byte 6 changes, to 5B: its high half becomes the version
    // digit 5 and its low half is kept.
    const std::array<uint8_t, 16> bytes = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xAB, 0xEF,
                                           0xC0, 0xFF, 0xEE, 0x00, 0x12, 0x34, 0x56, 0x78};
    // Byte 8 keeps its variant bits (C0).
    EXPECT_EQ(FormatUuid(bytes), "01234567-89AB-5BEF-C0FF-EE0012345678");
}

TEST(UtilitiesTest, FormatUuidOfAKnownDigest)
{
    const std::string text = "abc";
    uint8_t digest[CryptoPP::SHA256::DIGESTSIZE];
    // The digest has 32 bytes and only the first 16 go into the UUID. Byte 6 is CF and comes out
    // as 5F.
    CryptoPP::SHA256().CalculateDigest(digest, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // SHA-256 of "abc" begins BA7816BF 8F01 CFEA 4141 40DE5DAE2223.
    EXPECT_EQ(FormatUuid(std::span(digest).first<16>()), "BA7816BF-8F01-5FEA-4141-40DE5DAE2223");
}

struct SplitCase
{
    std::string text;
    std::deque<std::string> parts;
};

// Each delimiter ends a part, even an empty one, and what follows the last delimiter is a part
// only if it isn't empty. So "," gives one empty part, ",," gives two, and empty text gives none.
TEST(UtilitiesTest, SplitKeepsEmptyPartsExceptAfterAFinalDelimiter)
{
    const SplitCase cases[] = {
        {"a,b,,c", {"a", "b", "", "c"}},
        {"a,b,", {"a", "b"}},
        {",a", {"", "a"}},
        {"", {}},
        {"abc", {"abc"}},
        {",", {""}},
        {",,", {"", ""}},
        {"line one\nline two", {"line one\nline two"}},
    };
    for (const SplitCase& c : cases)
    {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(Split(c.text, ','), c.parts);
    }
    // With a line break as the delimiter, a text that ends in one yields no empty last line.
    EXPECT_EQ(Split("line one\nline two\n", '\n'), (std::deque<std::string>{"line one", "line two"}));
}

TEST(UtilitiesTest, SplitAppendsToAGivenQueue)
{
    std::deque<std::string> parts = {"first"};
    std::deque<std::string>& result = Split("x;y", ';', parts);
    // The result is the caller's own queue, not a copy, and what was in it stays in front of the
    // new parts.
    EXPECT_EQ(&result, &parts);
    EXPECT_EQ(parts, (std::deque<std::string>{"first", "x", "y"}));
}

namespace
{

// The build supplies the path of the openssl program through this macro.
const std::string gOpenssl = QUILLMERE_OPENSSL_PROGRAM;

std::string DevelopmentKey()
{
    return (testsupport::SourceDir() / "tests/fixtures/development-private-key.pem").string();
}

std::string Hex(const std::string& bytes, bool upperCase)
{
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    // The bytes must be unsigned: where char is signed, a byte such as AB would be negative and
    // its shifted value would index before the digits. Here AB gives digits 10 and 11.
    for (unsigned char byte : bytes)
    {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

class SignatureTest : public ::testing::Test
{
protected:
    // The raw signature bytes made by openssl with the key, over the data.
    std::string SignWithOpenssl(const std::string& data, const std::string& keyPath = DevelopmentKey())
    {
        const std::string dataPath = folder.PathWithSlash() + "data";
        const std::string signaturePath = folder.PathWithSlash() + "signature";
        testsupport::WriteWholeFile(dataPath, data);
        // Some tests sign more than once in the same folder. Without this, a failed openssl run
        // would leave the earlier signature to be read as if it were new.
        platform::RemoveFile(signaturePath);
        // An EXPECT, because the ASSERT macros return without a value and can't be used in a
        // function that returns a string.
        EXPECT_TRUE(platform::GetProcessStarter().Start(
            gOpenssl, {"dgst", "-sha256", "-sign", keyPath, "-out", signaturePath, dataPath}, true, false));
        const std::string signature = testsupport::ReadWholeFile(signaturePath);
        // An RSA signature is as long as the key's modulus, here 2048 bits or 256 bytes. The other
        // key made in a later test has the same length for this reason.
        EXPECT_EQ(signature.size(), 256u);
        return signature;
    }

    // Passes pointer and length separately, so zero bytes inside the data are part of what is
    // checked.
    static bool Verify(const std::string& data, const std::string& signature)
    {
        return VerifySignature(reinterpret_cast<const uint8_t*>(data.data()), static_cast<uint32_t>(data.size()),
                               signature);
    }

    TemporaryFolder folder;
    // The length is given because a plain literal would end at the zero byte. All 53 bytes count:
    // 48 before the zero, the zero itself and four after it.
    const std::string data = std::string("Quillmere versions list\n<Version>1.2.3</Version>\0tail", 53);
};

}

TEST_F(SignatureTest, AcceptsOpensslSignaturesInEitherCase)
{
    const std::string signature = SignWithOpenssl(data);
    EXPECT_TRUE(Verify(data, Hex(signature, true)));
    EXPECT_TRUE(Verify(data, Hex(signature, false)));
}

TEST_F(SignatureTest, SkipsLineBreaksAndOtherNonHexCharacters)
{
    const std::string hex = Hex(SignWithOpenssl(data), false);
    std::string inLines;
    std::string spaced;
    for (std::size_t i = 0; i < hex.size(); i += 2)
    {
        inLines += hex.substr(i, 2);
        // True after every 32nd byte, that is after 64 digits. The 512 digits make eight lines
        // that end in a bare line feed and in a carriage return with line feed by turns.
        if (i % 64 == 62)
        {
            inLines += i % 128 == 126 ? "\r\n" : "\n";
        }
        // The separators alternate between space and colon, starting with a space after the first
        // byte.
        spaced += hex.substr(i, 2) + (i % 4 == 0 ? " " : ":");
    }
    EXPECT_TRUE(Verify(data, inLines));
    EXPECT_TRUE(Verify(data, spaced));
    EXPECT_TRUE(Verify(data, "\n" + hex + "\n"));
    EXPECT_TRUE(Verify(data, hex + "7")) << "a final unpaired digit is dropped";
}

TEST_F(SignatureTest, RejectsChangedData)
{
    const std::string hex = Hex(SignWithOpenssl(data), true);
    // The first, middle and last byte, positions 0, 26 and 52, each with one bit flipped. The last
    // two lie on either side of the zero byte.
    for (std::size_t position : {std::size_t{0}, data.size() / 2, data.size() - 1})
    {
        std::string changed = data;
        changed[position] ^= 0x01;
        EXPECT_FALSE(Verify(changed, hex)) << "byte " << position;
    }
    EXPECT_FALSE(Verify(data.substr(0, data.size() - 1), hex));
    EXPECT_FALSE(Verify(data + " ", hex));
    // Cuts the data at the zero byte, position 48. A check that treated the data as a C string
    // would see no difference and accept it.
    EXPECT_FALSE(Verify(data.substr(0, data.find('\0')), hex)) << "the length counts, not the first zero byte";
}

TEST_F(SignatureTest, RejectsAChangedSignature)
{
    const std::string signature = SignWithOpenssl(data);
    for (std::size_t position : {std::size_t{0}, std::size_t{128}, std::size_t{255}})
    {
        std::string changed = signature;
        // Flips a single bit, so the length and the hexadecimal form stay valid and only the
        // signature's value is wrong.
        changed[position] ^= 0x10;
        EXPECT_FALSE(Verify(data, Hex(changed, true))) << "byte " << position;
    }
}

TEST_F(SignatureTest, EmptyDataCanBeSigned)
{
    EXPECT_TRUE(Verify("", Hex(SignWithOpenssl(""), true)));
    // A null pointer is accepted when the length is zero. With a length of 10 it is refused, as
    // the test of malformed signatures shows.
    EXPECT_TRUE(VerifySignature(nullptr, 0, Hex(SignWithOpenssl(""), true)));
}

TEST_F(SignatureTest, RejectsSignaturesOfAnotherKey)
{
    const std::string otherKey = folder.PathWithSlash() + "other-key.pem";
    ASSERT_TRUE(platform::GetProcessStarter().Start(
        gOpenssl, {"genpkey", "-quiet", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", otherKey},
        true, false));
    // The signature is well formed and matches the data; only the key differs from the one built
    // in.
    EXPECT_FALSE(Verify(data, Hex(SignWithOpenssl(data, otherKey), true)));
}

TEST_F(SignatureTest, RejectsMalformedSignaturesWithoutThrowing)
{
    const std::string hex = Hex(SignWithOpenssl(data), true);
    const std::string allOnes = Hex(std::string(256, '\xFF'), true);
    // The texts fail in different ways: no digits at all, a wrong number of bytes, or the right
    // number with an impossible value. The one with a leading 00 has the same numeric value as the
    // good signature but 257 bytes, so the length has to be checked as well as the number.
    const std::pair<std::string, std::string> cases[] = {
        {"empty", ""},
        {"garbage", "this is not a signature at all"},
        {"no hexadecimal digits", "ghijklmnopqrstuvwxyz!?\n"},
        {"one byte short", hex.substr(2)},
        {"one byte long", "00" + hex},
        {"two signatures", hex + hex},
        {"all ones, above the modulus", allOnes},
        {"all zeros", std::string(512, '0')},
        {"a single digit", "7"},
        {"binary", std::string("\0\x01\xFF\x80", 4) + hex.substr(0, 10)},
    };
    for (const auto& [what, signature] : cases)
    {
        SCOPED_TRACE(what);
        EXPECT_NO_THROW(EXPECT_FALSE(Verify(data, signature)));
    }
    EXPECT_FALSE(VerifySignature(nullptr, 10, hex));
}

TEST_F(SignatureTest, RejectsTheModulusItselfAndNumbersAboveIt)
{
    // The modulus of the built-in key, from the same file the build reads.
    const std::string keyFile =
        testsupport::ReadWholeFile(testsupport::SourceDir() / "keys/development-public-key.txt");
    // Only the first line of the key file is read as the number.
    const CryptoPP::Integer modulus(keyFile.substr(0, keyFile.find('\n')).c_str());
    // An RSA signature must be a number below the modulus, so the modulus itself is the smallest
    // value to refuse.
    for (const CryptoPP::Integer& number : {modulus, modulus + CryptoPP::Integer::One()})
    {
        std::string bytes(256, '\0');
        // Writes the number with its highest byte first and fills all 256 bytes, so the refusal
        // can't come from a wrong length.
        number.Encode(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
        EXPECT_FALSE(Verify(data, Hex(bytes, true)));
    }
}

namespace
{
// Work shared by all the threads of the next test. They only read the data and the signature; the
// counter is the one thing they write, which is why it is atomic.
struct VerifyingThread
{
    const std::string* data;
    const std::string* signature;
    std::atomic<int>* accepted;

    static int Run(void* self)
    {
        auto* thread = static_cast<VerifyingThread*>(self);
        for (int i = 0; i < 3; i++)
        {
            const std::string& data = *thread->data;
            if (VerifySignature(reinterpret_cast<const uint8_t*>(data.data()), static_cast<uint32_t>(data.size()),
                                *thread->signature))
            {
                thread->accepted->fetch_add(1);
            }
        }
        return 0;
    }
};
}

// Case installation checks signatures on its own thread while the launcher or the main thread may check others.
TEST_F(SignatureTest, ThreadedChecksRunSideBySide)
{
    const std::string signature = Hex(SignWithOpenssl(data), true);
    std::atomic<int> accepted{0};
    // Lives on the test's stack, and the threads hold a pointer to it, so they must all be waited
    // for before the test returns.
    VerifyingThread work{&data, &signature, &accepted};
    std::vector<SDL_Thread*> threads;
    for (int i = 0; i < 4; i++)
    {
        threads.push_back(SDL_CreateThread(&VerifyingThread::Run, "VerifySignatureThread", &work));
        ASSERT_NE(threads.back(), nullptr);
    }
    for (SDL_Thread* thread : threads)
    {
        SDL_WaitThread(thread, nullptr);
    }
    // Four threads with three checks each; a lower count means that a check failed while others
    // were running.
    EXPECT_EQ(accepted.load(), 12);
}
