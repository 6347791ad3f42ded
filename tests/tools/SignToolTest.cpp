// The signing tool: its signatures verify against the built-in key, and bad input fails plainly.
#include "foundation/Utilities.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class SignToolTest : public ::testing::Test
{
protected:
    bool RunTool(const std::vector<std::string>& arguments)
    {
        return platform::GetProcessStarter().Start(QUILLMERE_SIGN_PROGRAM, arguments, true, false);
    }

    static bool Verify(const std::string& data, const std::string& signature)
    {
        return VerifySignature(reinterpret_cast<const uint8_t*>(data.data()), static_cast<uint32_t>(data.size()),
                               signature);
    }

    testsupport::TemporaryFolder folder;
    const std::string dataPath = folder.PathWithSlash() + "list.xml";
    const std::string signaturePath = folder.PathWithSlash() + "list.sig";
    const std::string data = std::string("<Versions>\0</Versions>\n", 23);
};

}

TEST_F(SignToolTest, SignsAFileWithTheDevelopmentKeyByDefault)
{
    testsupport::WriteWholeFile(dataPath, data);
    ASSERT_TRUE(RunTool({"--output", signaturePath, dataPath}));
    const std::string signature = testsupport::ReadWholeFile(signaturePath);
    EXPECT_EQ(signature.size(), 513u) << "256 bytes as hexadecimal digits and a line end";
    EXPECT_EQ(signature.find_first_not_of("0123456789ABCDEF"), 512u);
    EXPECT_TRUE(Verify(data, signature));
    EXPECT_FALSE(Verify(data.substr(1), signature));
}

TEST_F(SignToolTest, SignsWithTheKeyItIsGiven)
{
    testsupport::WriteWholeFile(dataPath, data);
    const std::string key = (testsupport::SourceDir() / "tests/fixtures/development-private-key.pem").string();
    ASSERT_TRUE(RunTool({"--key", key, "--output", signaturePath, dataPath}));
    EXPECT_TRUE(Verify(data, testsupport::ReadWholeFile(signaturePath)));
}

TEST_F(SignToolTest, FailsWithoutWritingOnBadInput)
{
    testsupport::WriteWholeFile(dataPath, data);
    const std::string notAKey = folder.PathWithSlash() + "not-a-key.pem";
    testsupport::WriteWholeFile(notAKey, "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
    const std::vector<std::string> cases[] = {
        {"--output", signaturePath, folder.PathWithSlash() + "missing"},
        {"--key", folder.PathWithSlash() + "missing.pem", "--output", signaturePath, dataPath},
        {"--key", notAKey, "--output", signaturePath, dataPath},
        {"--key", dataPath, "--output", signaturePath, dataPath},
        {"--output", signaturePath, dataPath, dataPath},
        {"--unknown", "--output", signaturePath, dataPath},
    };
    for (const std::vector<std::string>& arguments : cases)
    {
        SCOPED_TRACE(arguments[0] + " " + arguments[1]);
        EXPECT_FALSE(RunTool(arguments));
        EXPECT_FALSE(platform::FileExists(signaturePath));
    }
}
