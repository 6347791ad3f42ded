// The download size text, the update question and the check of the signed versions list.
#include "updater/UpdateCheck.h"

#include "FakePlatform.h"

#include <gtest/gtest.h>

TEST(UpdateCheckTest, FormatSizeUsesPowersOfAThousand)
{
    struct Case
    {
        int64_t bytes;
        const char* expected;
    };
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
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[0].question);
    EXPECT_EQ(boxes.shown[0].title, "Update available");
    EXPECT_EQ(boxes.shown[0].text,
              "A newer version of Quillmere is available for download.\n\nCurrent version: 1.1.0\nNewest version: "
              "1.3.0\n\nDownload update? (Download size: 1.50 MB. Requires administrator privileges.)");
    EXPECT_NE(boxes.shown[1].text.find("(Download size: 0 B."), std::string::npos);
}
