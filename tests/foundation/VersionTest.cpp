// Version order, text form, the partial parse of version texts and the XML form.
#include "foundation/Version.h"

#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

// Checks that a version of three signed numbers compares, prints and parses consistently. There
// are two ways in with opposite manners: the text parse accepts anything and leaves zeros from the
// first mismatch on, while the XML form throws if a number is absent or unreadable. Round trips
// through text and through a written file tie the output to each reader.
TEST(VersionTest, OrdersFieldByField)
{
    EXPECT_GT(Version(1, 10, 0), Version(1, 9, 5));
    EXPECT_LT(Version(1, 9, 5), Version(1, 10, 0));
    EXPECT_EQ(Version(2, 0, 0), Version(2, 0, 0));
    EXPECT_NE(Version(2, 0, 0), Version(2, 0, 1));
    EXPECT_GT(Version(2, 0, 0), Version(1, 99, 99));
    EXPECT_LE(Version(1, 2, 3), Version(1, 2, 3));
    EXPECT_GE(Version(1, 2, 4), Version(1, 2, 3));
    EXPECT_LT(Version(-1, 5, 5), Version(0, 0, 0)) << "signed comparison";
    EXPECT_FALSE(Version(1, 2, 3) < Version(1, 2, 3));
    EXPECT_FALSE(Version(1, 2, 3) > Version(1, 2, 3));
}

TEST(VersionTest, ToStringJoinsTheNumbersWithDots)
{
    EXPECT_EQ(Version(1, 0, 12).ToString(), "1.0.12");
    EXPECT_EQ(Version(1, 2, 3).ToString(), "1.2.3");
    EXPECT_EQ(Version(-1, 0, 0).ToString(), "-1.0.0");
}

struct ParseCase
{
    const char* text;
    Version expected;
};

// Each number may have spaces and a sign before it, but the dot must follow the previous number
// directly: " 1. 2.+3" reads fully, while "1 .2.3" stops after the 1. Numbers out of range are
// clamped to the limits of int and parsing goes on, and text after the third number is ignored.
TEST(VersionTest, ParsesAsScanfWouldAndStopsAtTheFirstMismatch)
{
    const ParseCase cases[] = {
        {"3.4.5", Version(3, 4, 5)},
        {"2.7", Version(2, 7, 0)},
        {"2.7.", Version(2, 7, 0)},
        {"2", Version(2, 0, 0)},
        {"", Version(0, 0, 0)},
        {"abc", Version(0, 0, 0)},
        {"1.x.3", Version(1, 0, 0)},
        {"1,2,3", Version(1, 0, 0)},
        {" 1. 2.+3 trailing", Version(1, 2, 3)},
        {"1 .2.3", Version(1, 0, 0)},
        {"10.20.30.40", Version(10, 20, 30)},
        {"-1.-2.-3", Version(-1, -2, -3)},
        {"99999999999.1.1", Version(INT_MAX, 1, 1)},
        {"-99999999999.1.1", Version(INT_MIN, 1, 1)},
        {"2147483647.-2147483648.0", Version(INT_MAX, INT_MIN, 0)},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Version(std::string(c.text)), c.expected);
    }
}

TEST(VersionTest, TextFormSurvivesARoundTrip)
{
    const Version version(4, 17, 2);
    EXPECT_EQ(Version(version.ToString()), version);
}

TEST(VersionTest, WritesItsElementAndReadsItBack)
{
    testsupport::TemporaryFolder folder;
    const std::string path = folder.PathWithSlash() + "version.xml";
    {
        // The writer lives in its own block, so it is committed and destroyed before the reader
        // opens the same file.
        XmlWriter writer(path);
        Version(1, 2, 3).SaveToXml(&writer);
        EXPECT_EQ(writer.GetText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                    "<Version><Major>1</Major><Minor>2</Minor><Revision>3</Revision></Version>");
        ASSERT_TRUE(writer.Commit());
    }
    XmlReader reader(path);
    EXPECT_EQ(Version(&reader), Version(1, 2, 3));
}

TEST(VersionTest, ReadsTheChildrenInAnyOrderAndNegativeNumbers)
{
    XmlReader reader;
    reader.ParseXmlContent("<Version><Revision>-1</Revision><Major>10</Major><Minor> 0 </Minor></Version>");
    EXPECT_EQ(Version(&reader), Version(10, 0, -1));
}

TEST(VersionTest, AMissingOrUnreadableNumberThrows)
{
    // In turn: no Revision, a Minor that is not a number, and no Version element at all.
    for (const char* xml : {"<Version><Major>1</Major><Minor>2</Minor></Version>",
                            "<Version><Major>1</Major><Minor>two</Minor><Revision>3</Revision></Version>",
                            "<Other/>"})
    {
        SCOPED_TRACE(xml);
        XmlReader reader;
        reader.ParseXmlContent(xml);
        // Braces again, since round brackets would declare a reference called reader.
        EXPECT_THROW(Version{&reader}, QuillmereException);
    }
}
