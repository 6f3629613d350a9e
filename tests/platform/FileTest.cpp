/*
 * Exercises file classes in memory and on disk: seeking, short reads, newline translation, and two
 * readers sharing one temporary file.
 */
#include <gtest/gtest.h>

#include "platform/File.h"

TEST(MemFile, GrowsSeeksAndReadsShort)
{
    CMemFile file(4);
    file.Write("abcdef", 6);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.Seek(-2, CFile::end), 4u);
    // Only two bytes remain from position 4 of 6, so the read comes up short; the zeroed array
    // terminates the text.
    char tail[8] = {};
    EXPECT_EQ(file.Read(tail, 8), 2u);
    EXPECT_STREQ(tail, "ef");
    file.Seek(1, CFile::begin);
    file.Seek(1, CFile::current);
    char c = 0;
    file.Read(&c, 1);
    EXPECT_EQ(c, 'c');
    // The position is 3 here, so going back 10 would land before the start.
    EXPECT_THROW(file.Seek(-10, CFile::current), CFileException);
}

TEST(File, WritesReadsAndSharesForReading)
{
    char dir[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "rvb", 0, path);

    CStdioFile text;
    ASSERT_TRUE(text.Open(path, CFile::modeCreate | CFile::modeWrite));
    text.WriteString("<schematic>\n</schematic>\n");
    text.Close();

    CFile reader;
    ASSERT_TRUE(reader.Open(path, CFile::modeRead | CFile::shareDenyNone));
    CFile second;
    EXPECT_TRUE(second.Open(path, CFile::modeRead | CFile::shareDenyNone));
    // Each \n is stored as \r\n: 11 + 2 and 12 + 2 bytes make 27, and the last 14 are the second
    // line.
    EXPECT_EQ(reader.GetLength(), 27u);
    reader.Seek(-14, CFile::end);
    char buffer[15] = {};
    EXPECT_EQ(reader.Read(buffer, 14), 14u);
    EXPECT_STREQ(buffer, "</schematic>\r\n");
    reader.Close();
    second.Close();

    CFile missing;
    CFileException error;
    EXPECT_FALSE(missing.Open("Z:\\no\\such\\file.qvl", CFile::modeRead, &error));
    DeleteFileA(path);
}
