/*
 * Exercises CString's editing, searching, slicing, formatting, comparing and conversion to and
 * from wide text. The Operations test changes its strings step by step, so later expectations
 * depend on the edits before them. Results are mostly compared as C strings, which checks the
 * contents and not the storage behind them.
 */
#include <gtest/gtest.h>

#include "platform/String.h"

TEST(String, CopiesAreIndependentAfterAChange)
{
    CString a("module");
    CString b = a;
    b.SetAt(0, 'M');
    b += ":x";
    EXPECT_STREQ(a.GetString(), "module");
    EXPECT_STREQ(b.GetString(), "Module:x");
}

TEST(String, Operations)
{
    CString s("  root:mod:inst  ");
    s.Trim();
    EXPECT_STREQ(s.GetString(), "root:mod:inst");
    EXPECT_EQ(s.Find(':'), 4);
    EXPECT_EQ(s.Find(':', 5), 8);
    EXPECT_EQ(s.Find("mod"), 5);
    EXPECT_EQ(s.Find("none"), -1);
    EXPECT_EQ(s.ReverseFind(':'), 8);
    EXPECT_STREQ(s.Left(4).GetString(), "root");
    EXPECT_STREQ(s.Right(4).GetString(), "inst");
    EXPECT_STREQ(s.Mid(5, 3).GetString(), "mod");
    EXPECT_STREQ(s.Mid(9).GetString(), "inst");
    // Counts and positions outside the text are clamped, giving the whole text or an empty one.
    EXPECT_STREQ(s.Left(100).GetString(), "root:mod:inst");
    EXPECT_STREQ(s.Mid(100).GetString(), "");
    EXPECT_STREQ(s.Right(-1).GetString(), "");

    CString r("a-b-c");
    EXPECT_EQ(r.Replace("-", "--"), 2);
    EXPECT_STREQ(r.GetString(), "a--b--c");
    // The earlier call doubled both dashes without replacing its own insertions again, so four are
    // left to replace here.
    EXPECT_EQ(r.Replace('-', '+'), 4);
    EXPECT_STREQ(r.GetString(), "a++b++c");

    CString f;
    f.Format("%s%d %.2f", "inst", 12, 0.5);
    EXPECT_STREQ(f.GetString(), "inst12 0.50");

    EXPECT_TRUE(CString("abc") == "abc");
    EXPECT_TRUE(CString("abc") != CString("abd"));
    EXPECT_LT(CString("abc").Compare("abd"), 0);
    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_EQ(CString('z', 3), "zzz");
}

TEST(String, BufferAndWideConversion)
{
    CString s;
    char* buffer = s.GetBuffer(10);
    strcpy(buffer, "hello");
    // The length is taken anew from the terminator that strcpy wrote, giving 5 and not the 10
    // asked for.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(s, "hello");

    std::wstring wide = CString("Arial").ToWide();
    EXPECT_EQ(wide, L"Arial");
    EXPECT_EQ(CString::FromWide(L"Arial"), "Arial");
    EXPECT_EQ(CString::FromWide(L""), "");
}
