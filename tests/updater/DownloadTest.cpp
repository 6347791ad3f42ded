// Downloads into a text and a buffer against the loopback server, including servers that misbehave.
#include "updater/Download.h"

#include "HttpTestServer.h"

#include <gtest/gtest.h>

#include <chrono>

using testsupport::HttpTestServer;

namespace
{

class DownloadTest : public ::testing::Test
{
protected:
    void SetUp() override { SetUpTransfers(); }
    void TearDown() override
    {
        CleanUpTransfers();
        gTransferLimits = TransferLimits();
    }

    HttpTestServer server;
};

std::string Pattern(size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; i++)
    {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

}

TEST_F(DownloadTest, TextAndBufferReceiveTheWholeBody)
{
    const std::string body = Pattern(300000);
    server.Serve("/file", HttpTestServer::Response::Ok(body));

    std::string text;
    ASSERT_TRUE(DownloadToString(server.Url("/file"), text, gFileDownloadCeiling));
    EXPECT_EQ(text, body);

    std::vector<unsigned char> buffer;
    uint64_t lastReceived = 0;
    uint64_t chunkTotal = 0;
    int calls = 0;
    const ProgressFunction progress = [&](uint64_t received, uint64_t chunk) {
        EXPECT_EQ(received, lastReceived + chunk);
        lastReceived = received;
        chunkTotal += chunk;
        calls++;
        return 0;
    };
    ASSERT_TRUE(DownloadToBuffer(server.Url("/file"), buffer, progress, gFileDownloadCeiling));
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), body);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(lastReceived, body.size());
    EXPECT_EQ(chunkTotal, body.size());
}

TEST_F(DownloadTest, ABufferDownloadWorksWithoutAProgressFunction)
{
    server.Serve("/file", HttpTestServer::Response::Ok("bytes"));
    std::vector<unsigned char> buffer;
    ASSERT_TRUE(DownloadToBuffer(server.Url("/file"), buffer, nullptr, 100));
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "bytes");
}

TEST_F(DownloadTest, ProgressThatCancelsOnTheFirstChunkLeavesNoBuffer)
{
    server.Serve("/file", HttpTestServer::Response::Ok(Pattern(100000)));
    std::vector<unsigned char> buffer;
    int calls = 0;
    EXPECT_FALSE(DownloadToBuffer(
        server.Url("/file"), buffer,
        [&](uint64_t, uint64_t) {
            calls++;
            return 1;
        },
        gFileDownloadCeiling));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(buffer.empty());
}

TEST_F(DownloadTest, AnErrorPageIsReceivedLikeAnyBody)
{
    std::string text;
    EXPECT_TRUE(DownloadToString(server.Url("/missing"), text, gSignatureCeiling));
    EXPECT_NE(text.find("404"), std::string::npos);
}

TEST_F(DownloadTest, RefusedConnectionFailsAtOnce)
{
    testsupport::RefusingPort refusing;
    std::string text = "left over";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(DownloadToString(refusing.Url("/list"), text, gVersionsListCeiling));
    // A refusal is not a connect time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(gTransferLimits.connectTimeoutMs));
    EXPECT_TRUE(text.empty());
}

TEST_F(DownloadTest, ConnectionClosedMidBodyFails)
{
    server.Serve("/file", HttpTestServer::Response::CloseMidBody("only part", 1000));
    std::string text;
    EXPECT_FALSE(DownloadToString(server.Url("/file"), text, gFileDownloadCeiling));
    std::vector<unsigned char> buffer;
    EXPECT_FALSE(DownloadToBuffer(server.Url("/file"), buffer, nullptr, gFileDownloadCeiling));
    EXPECT_TRUE(buffer.empty());
}

TEST_F(DownloadTest, StalledServerEndsByTheLowSpeedLimit)
{
    gTransferLimits.lowSpeedSeconds = 1;
    server.Serve("/list", HttpTestServer::Response::Stall());
    std::string text;
    EXPECT_FALSE(DownloadToString(server.Url("/list"), text, gVersionsListCeiling));
    std::vector<unsigned char> buffer;
    EXPECT_FALSE(DownloadToBuffer(server.Url("/list"), buffer, nullptr, gFileDownloadCeiling));
}

TEST_F(DownloadTest, EndlessDataEndsAtTheCeiling)
{
    server.Serve("/endless", HttpTestServer::Response::Endless());
    std::string text;
    EXPECT_FALSE(DownloadToString(server.Url("/endless"), text, gVersionsListCeiling));
    EXPECT_TRUE(text.empty());
    std::vector<unsigned char> buffer;
    uint64_t mostReceived = 0;
    EXPECT_FALSE(DownloadToBuffer(
        server.Url("/endless"), buffer,
        [&](uint64_t received, uint64_t) {
            mostReceived = received;
            return 0;
        },
        gVersionsListCeiling));
    EXPECT_LE(mostReceived, gVersionsListCeiling);
    EXPECT_TRUE(buffer.empty());
}

TEST_F(DownloadTest, CeilingAllowsExactlyItsSize)
{
    server.Serve("/exact", HttpTestServer::Response::Ok(Pattern(4096)));
    server.Serve("/over", HttpTestServer::Response::Ok(Pattern(4097)));
    std::string text;
    EXPECT_TRUE(DownloadToString(server.Url("/exact"), text, gSignatureCeiling));
    EXPECT_EQ(text.size(), 4096u);
    EXPECT_FALSE(DownloadToString(server.Url("/over"), text, gSignatureCeiling));
}

TEST_F(DownloadTest, TheHandleServesOneDownloadAfterAnother)
{
    server.Serve("/a", HttpTestServer::Response::Ok("first"));
    server.Serve("/b", HttpTestServer::Response::Ok("second"));
    server.Serve("/over", HttpTestServer::Response::Ok(Pattern(5000)));
    std::string text;
    ASSERT_TRUE(DownloadToString(server.Url("/a"), text, 100));
    EXPECT_FALSE(DownloadToString(server.Url("/over"), text, 100));
    ASSERT_TRUE(DownloadToString(server.Url("/b"), text, 100));
    EXPECT_EQ(text, "second");
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/a", "/over", "/b"}));
}

TEST(DownloadWithoutHandleTest, EveryDownloadFails)
{
    testsupport::HttpTestServer server;
    server.Serve("/a", HttpTestServer::Response::Ok("body"));
    std::string text;
    EXPECT_FALSE(DownloadToString(server.Url("/a"), text, 100));
    std::vector<unsigned char> buffer;
    EXPECT_FALSE(DownloadToBuffer(server.Url("/a"), buffer, nullptr, 100));
    EXPECT_TRUE(server.Requests().empty());
}
