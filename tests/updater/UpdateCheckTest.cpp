// The download size text, the update question and the check of the signed versions list.
#include "updater/UpdateCheck.h"

#include "FakePlatform.h"
#include "HttpTestServer.h"
#include "TestSupport.h"
#include "VersionsListTestSupport.h"
#include "shell/FileFunctions.h"
#include "updater/Download.h"

#include <gtest/gtest.h>

using testsupport::HttpTestServer;
using namespace versionslisttest;

// Exercises the size text, the yes/no question and the whole versions-list check against a
// loopback server. The fixture points the global list address at that server and sets the
// installed version, so each test decides what is served and what the fake message box answers.
// The list is fetched first, then its signature, and the contents count for nothing until the two
// match. Tests then read back the result, the list handed out, the boxes shown and the requests
// the server saw. Because address, version and transfer limits are globals, the fixture restores
// them after each test.
TEST(UpdateCheckTest, FormatSizeUsesPowersOfAThousand)
{
    struct Case
    {
        int64_t bytes;
        const char* expected;
    };
    // The unit steps up only above a thousand, not at it: 1000 stays "1000 B" while 1001 becomes
    // "1.00 KB". Larger values are rounded to two decimals, so 2147483647 / 1000000000 = 2.147...
    // reads "2.15 GB". The last row does not fit in 32 bits.
    const Case cases[] = {
        {0, "0 B"},
        {1000, "1000 B"},
        {1001, "1.00 KB"},
        {1000000, "1000.00 KB"},
        {1500000, "1.50 MB"},
        {1000000000, "1000.00 MB"},
        {2147483647, "2.15 GB"},
        {5000000000, "5.00 GB"},
    };
    for (const auto& c : cases)
    {
        // Puts the byte count into a failure message, since the rows share one expectation.
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FormatSize(c.bytes), c.expected);
    }
}

TEST(UpdateCheckTest, TheQuestionNamesBothVersionsAndTheSize)
{
    testsupport::FakeMessageBoxes boxes;
    boxes.answer = true;
    EXPECT_TRUE(AskToUpdate(Version(1, 1, 0), Version(1, 3, 0), 1500000));
    boxes.answer = false;
    EXPECT_FALSE(AskToUpdate(Version(1, 1, 0), Version(1, 3, 0), 0));
    // Stops the test here if a box is missing, because the lines below index into the vector.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[0].question);
    EXPECT_EQ(boxes.shown[0].title, "Update available");
    EXPECT_EQ(boxes.shown[0].text,
              "A newer version of Quillmere is available for download.\n\nCurrent version: 1.1.0\nNewest version: "
              "1.3.0\n\nDownload update? (Download size: 1.50 MB. Requires administrator privileges.)");
    EXPECT_NE(boxes.shown[1].text.find("(Download size: 0 B."), std::string::npos);
}

namespace
{

const char* const gListPath = "/updates/quillmere/qmr-versions.xml";
const char* const gSignaturePath = "/updates/quillmere/qmr-versions.xml.signature";

class CheckForUpdatesTest : public ::testing::Test
{
protected:
    // The real address is saved before it is replaced, or TearDown would have nothing to restore.
    // Lists in these tests are judged against 1.1.0 as the installed version.
    void SetUp() override
    {
        SetUpTransfers();
        savedUrl = gVersionsListUrl;
        gVersionsListUrl = server.Url(gListPath);
        gVersion = Version(1, 1, 0);
    }
    // These globals outlive the fixture: an address left behind would point later tests at a
    // server that has gone, and a shortened limit would affect their transfers.
    void TearDown() override
    {
        CleanUpTransfers();
        gVersionsListUrl = savedUrl;
        gVersion = Version(1, 0, 0);
        gTransferLimits = TransferLimits();
    }

    // Serves the list with its signature made by the development key.
    void ServeSigned(const std::string& list)
    {
        server.Serve(gListPath, HttpTestServer::Response::Ok(list));
        // The signature covers the exact bytes of the list, so both must come from the same
        // string.
        server.Serve(gSignaturePath, HttpTestServer::Response::Ok(testsupport::SignWithDevelopmentKey(list)));
    }

    HttpTestServer server;
    testsupport::FakeMessageBoxes boxes;
    std::string savedUrl;
};

// Newest first, with the installed 1.1.0 last. Its 7000000 bytes are there to be left out:
// counting them would turn the question's size into 8.50 MB.
const std::string gThreeVersions = List({
    Entry(1, 3, 0, UpdateFile("Quillmere", 1000000) + RemoveFile("old.dat")),
    Entry(1, 2, 0, UpdateFile("QuillmereUpdater", 500000)),
    Entry(1, 1, 0, UpdateFile("Quillmere", 7000000)),
});

}

TEST_F(CheckForUpdatesTest, AVerifiedListWithANewerVersionAsksAndHandsOutTheExactBytes)
{
    ServeSigned(gThreeVersions);
    boxes.answer = true;
    std::string list;
    ASSERT_TRUE(CheckForUpdates(list, UpdateQuestion::Ask));
    // Compared byte for byte, because a list that was parsed and written out again would no longer
    // match its signature.
    EXPECT_EQ(list, gThreeVersions);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Update available");
    // Only 1.3.0 and 1.2.0 count: 1.5 MB.
    EXPECT_NE(boxes.shown[0].text.find("Current version: 1.1.0\nNewest version: 1.3.0\n"), std::string::npos);
    EXPECT_NE(boxes.shown[0].text.find("(Download size: 1.50 MB."), std::string::npos);
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{gListPath, gSignaturePath}));
}

TEST_F(CheckForUpdatesTest, AnsweringNoGivesFalseAndNoList)
{
    ServeSigned(gThreeVersions);
    boxes.answer = false;
    // Filled beforehand so that an empty string afterwards proves the call cleared it.
    std::string list = "left over";
    EXPECT_FALSE(CheckForUpdates(list, UpdateQuestion::Ask));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(CheckForUpdatesTest, TheUpdatersCheckDoesNotAsk)
{
    ServeSigned(gThreeVersions);
    std::string list;
    EXPECT_TRUE(CheckForUpdates(list, UpdateQuestion::DoNotAsk));
    EXPECT_EQ(list, gThreeVersions);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CheckForUpdatesTest, ANewerVersionWithNoChangesAsksWithZeroBytes)
{
    // A version without file changes still counts as newer, so the question appears although
    // nothing has to be downloaded.
    ServeSigned(List({Entry(1, 2, 0, "")}));
    boxes.answer = true;
    std::string list;
    EXPECT_TRUE(CheckForUpdates(list, UpdateQuestion::Ask));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("(Download size: 0 B."), std::string::npos);
}

TEST_F(CheckForUpdatesTest, ListsThatOfferNothingOrCannotBeReadGiveFalseWithoutAQuestion)
{
    struct Case
    {
        const char* what;
        std::string list;
    };
    // The first row shows that the first entry decides: 1.1.0 equals the installed version, and
    // the 1.4.0 after it is not looked for. The last three rows would offer something newer or
    // unknown but cannot be read as a list.
    const Case cases[] = {
        {"first entry equal to the installed version", List({Entry(1, 1, 0, ""), Entry(1, 4, 0, "")})},
        {"first entry older", List({Entry(1, 0, 9, "")})},
        {"no versions", List({})},
        {"malformed", "<VersionInformation><Versions><Version>"},
        {"size that is no number", List({Entry(1, 2, 0, File("<Action>Add</Action><DeltaSize>12a</DeltaSize>"))})},
        {"missing FilesChanged", List({"<Version><VersionNumber><Version><Major>2</Major><Minor>0</Minor>"
                                       "<Revision>0</Revision></Version></VersionNumber></Version>"})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row gets a valid signature, so a refusal comes from the contents and not from the
        // signature check.
        ServeSigned(c.list);
        std::string list;
        EXPECT_FALSE(CheckForUpdates(list, UpdateQuestion::Ask));
        EXPECT_TRUE(list.empty());
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CheckForUpdatesTest, AListWhoseSignatureDoesNotVerifyIsNeverRead)
{
    // Signed bytes that differ from the served list by one byte.
    std::string tampered = gThreeVersions;
    // Turns 1000000 into 9000000. The list keeps its length, stays well-formed and still offers
    // 1.3.0, so nothing but the signature can make the check fail.
    tampered[tampered.find("1000000")] = '9';
    server.Serve(gListPath, HttpTestServer::Response::Ok(tampered));
    server.Serve(gSignaturePath, HttpTestServer::Response::Ok(testsupport::SignWithDevelopmentKey(gThreeVersions)));
    std::string list;
    EXPECT_FALSE(CheckForUpdates(list, UpdateQuestion::Ask));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CheckForUpdatesTest, AMissingSignatureGivesFalse)
{
    server.Serve(gListPath, HttpTestServer::Response::Ok(gThreeVersions));
    std::string list;
    EXPECT_FALSE(CheckForUpdates(list, UpdateQuestion::Ask));
    // The signature was asked for although none is served, so the refusal follows the failed
    // second request.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{gListPath, gSignaturePath}));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CheckForUpdatesTest, AServerRefusingConnectionsGivesFalse)
{
    testsupport::RefusingPort refusing;
    gVersionsListUrl = refusing.Url(gListPath);
    std::string list;
    EXPECT_FALSE(CheckForUpdates(list, UpdateQuestion::Ask));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CheckForUpdatesTest, StalledOrEndlessServersGiveFalse)
{
    // Ends the stalled transfer after about a second of silence; with the default limit the test
    // would wait as long as that allows.
    gTransferLimits.lowSpeedSeconds = 1;
    server.Serve(gListPath, HttpTestServer::Response::Stall());
    std::string list;
    EXPECT_FALSE(CheckForUpdates(list, UpdateQuestion::Ask));

    server.Serve(gListPath, HttpTestServer::Response::Ok(gThreeVersions));
    // Here the list arrives whole and the second transfer is the one that does not end, so the
    // signature download needs a bound of its own.
    server.Serve(gSignaturePath, HttpTestServer::Response::Endless());
    EXPECT_FALSE(CheckForUpdates(list, UpdateQuestion::Ask));
    EXPECT_TRUE(boxes.shown.empty());
}
