// Construction and exact comparison of rectangles.
#include "foundation/Rectangle.h"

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
    EXPECT_TRUE(r != Rectangle(0, 2, 3, 4));
    EXPECT_TRUE(r != Rectangle(1, 0, 3, 4));
    EXPECT_TRUE(r != Rectangle(1, 2, 0, 4));
    EXPECT_TRUE(r != Rectangle(1, 2, 3, 0));
}
