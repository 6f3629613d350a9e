/*
 * Checks how the array classes shift, grow and shrink their elements, and that out-of-range
 * indices do no harm.
 */
#include <gtest/gtest.h>

#include "platform/Arrays.h"

TEST(Arrays, InsertRemoveAndGrow)
{
    CWordArray a;
    a.Add(1);
    a.Add(3);
    a.InsertAt(1, 2);
    a.InsertAt(0, 0);
    ASSERT_EQ(a.GetSize(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a[i], i);
    // The second argument is a count: 0 1 2 3 becomes 0 3.
    a.RemoveAt(1, 2);
    ASSERT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 3);
    // Writing at index 5 grows the array from two to six elements; the gap reads as zero.
    a.SetAtGrow(5, 9);
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a[4], 0);
    EXPECT_EQ(a[5], 9);
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
}

TEST(Arrays, BadIndicesAreNeutral)
{
    CObArray objects;
    CObject one;
    objects.Add(&one);
    EXPECT_EQ(objects.GetAt(-1), nullptr);
    EXPECT_EQ(objects.GetAt(1), nullptr);
    objects.SetAt(3, &one);  // ignored
    objects.RemoveAt(7);     // ignored
    EXPECT_EQ(objects.GetSize(), 1);

    CStringArray names;
    names.Add("a");
    EXPECT_EQ(names.GetAt(2), "");
}
