// Zip archives as outside input: the bound on an entry's unpacked size, and entries read in pieces.
#include "foundation/ZipArchive.h"

#include "ArchiveFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

// Each test gets a folder of its own and builds its archives there on disk, so ZipArchive reads
// real files. The folder member outlives the archives, which are locals of the test bodies.
class ZipArchiveTest : public ::testing::Test
{
protected:
    std::unique_ptr<ZipArchive> Make(const std::vector<testsupport::ArchiveEntry>& entries)
    {
        // The path is the same on each call, so a second Make in one test replaces the first
        // archive.
        const std::string path = folder.PathWithSlash() + "case.qmrcase";
        testsupport::WriteZipArchive(path, entries);
        return ZipArchive::Open(path);
    }

    testsupport::TemporaryFolder folder;
};

}

TEST_F(ZipArchiveTest, EntryPastTheBoundIsRefusedBeforeAnyByteIsUnpacked)
{
    const size_t bound = ZipArchive::MaximumEntrySize;
    std::unique_ptr<ZipArchive> archive;
    {
        // The contents are needed only while the archive is written. The braces free them before
        // anything is extracted, while the archive, declared outside, lives on.
        const std::string atBound(bound, 'a');
        archive = Make({{"at-bound.txt", atBound}, {"past-bound.xml", atBound + "b"}});
    }
    ASSERT_NE(archive, nullptr);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(archive->Extract("past-bound.xml"));
    // Set only by the callback, so it stays false only if no piece at all is handed out before the
    // refusal.
    bool received = false;
    EXPECT_FALSE(archive->ReadInPieces("past-bound.xml", [&received](const uint8_t*, size_t) { received = true; }));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(received);
    EXPECT_NE(printed.find("Couldn't extract \"past-bound.xml\" from archive: entry of " + std::to_string(bound + 1) +
                           " bytes is larger than the " + std::to_string(bound) + " bytes an entry may have"),
              std::string::npos)
        << printed;

    // The bound itself is still allowed; only the entry one byte longer is refused.
    const std::optional<FileBytes> whole = archive->Extract("at-bound.txt");
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->size, bound);
    EXPECT_EQ(whole->data[0], 'a');
    EXPECT_EQ(whole->data[bound - 1], 'a');
}

TEST_F(ZipArchiveTest, PiecesComeInOrderFromABufferThatDoesNotGrowWithTheEntry)
{
    std::string contents(1000003, '\0');
    for (size_t i = 0; i < contents.size(); ++i)
    {
        // The pattern repeats every 253 bytes, and 65536 leaves a remainder of 9 when divided by
        // 253. Full 64 KiB pieces therefore start at different points of the pattern, and swapping
        // two of them would change the joined text.
        contents[i] = static_cast<char>((i * 131) % 253);
    }
    for (const bool deflate : {true, false})
    {
        SCOPED_TRACE(deflate ? "deflated" : "stored");
        const std::unique_ptr<ZipArchive> archive = Make({{"video/Rain.mov", contents, deflate}, {"empty", ""}});
        ASSERT_NE(archive, nullptr);
        std::string joined;
        size_t largestPiece = 0;
        size_t pieces = 0;
        // The entry is stored as "video/Rain.mov", so this also shows that names are found
        // whatever their case.
        EXPECT_TRUE(archive->ReadInPieces("VIDEO/rain.MOV", [&](const uint8_t* data, size_t size) {
            joined.append(reinterpret_cast<const char*>(data), size);
            largestPiece = std::max(largestPiece, size);
            ++pieces;
        }));
        EXPECT_EQ(joined, contents);
        EXPECT_LE(largestPiece, 64u * 1024u);
        // 1000003 bytes in pieces of at most 65536 need at least 16 calls, so more than 10 follows
        // when the bound on the piece size holds.
        EXPECT_GT(pieces, 10u);

        size_t emptyPieces = 0;
        // An empty entry succeeds without a single callback, and a missing one fails without one.
        // Only the return value tells them apart.
        EXPECT_TRUE(archive->ReadInPieces("empty", [&](const uint8_t*, size_t) { ++emptyPieces; }));
        EXPECT_EQ(emptyPieces, 0u);
        EXPECT_FALSE(archive->ReadInPieces("missing", [](const uint8_t*, size_t) {}));
    }
}
