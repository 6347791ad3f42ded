// Construction, exact comparison and the XML form of rectangles.
#include "foundation/Rectangle.h"

#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"

#include <gtest/gtest.h>

TEST(RectangleTest, DefaultIsAllZero)
{
    EXPECT_EQ(Rectangle(), Rectangle(0, 0, 0, 0));
}

TEST(RectangleTest, EqualOnlyWhenAllFourFieldsAre)
{
    const Rectangle r(1, 2, 3, 4);
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.y, 2);
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(r.height, 4);
    EXPECT_TRUE(r == Rectangle(1, 2, 3, 4));
    // Changes one field at a time, so a comparison that left one out would fail on its own line.
    EXPECT_TRUE(r != Rectangle(0, 2, 3, 4));
    EXPECT_TRUE(r != Rectangle(1, 0, 3, 4));
    EXPECT_TRUE(r != Rectangle(1, 2, 0, 4));
    EXPECT_TRUE(r != Rectangle(1, 2, 3, 0));
}

TEST(RectangleTest, ReadsItsElement)
{
    XmlReader reader;
    // The fields stand in reverse order and include a fraction and a negative number: they are
    // found by name, and the values are not cut to integers.
    reader.ParseXmlContent("<Clip><Rectangle><Height>4</Height><Width>3.5</Width><Y>2</Y><X>-1</X></Rectangle></Clip>");
    reader.StartElement("Clip");
    EXPECT_EQ(Rectangle(&reader), Rectangle(-1, 2, 3.5, 4));
}

TEST(RectangleTest, AMissingFieldOrANonNumberThrows)
{
    // The first text lacks the height, and the second has a word where the width belongs.
    for (const char* xml : {"<Rectangle><X>0</X><Y>0</Y><Width>1</Width></Rectangle>",
                            "<Rectangle><X>0</X><Y>0</Y><Width>wide</Width><Height>1</Height></Rectangle>"})
    {
        SCOPED_TRACE(xml);
        XmlReader reader;
        reader.ParseXmlContent(xml);
        // Braces keep this an expression; round brackets would declare a new variable called
        // reader.
        EXPECT_THROW(Rectangle{&reader}, QuillmereException);
    }
}
