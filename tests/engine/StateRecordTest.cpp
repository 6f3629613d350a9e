// The snapshot record: written and read back with the same counts and entries, the per-link
// byte order, signed counts, entries beyond the arrays read past, and counts that the data
// cannot hold refused.
#include <gtest/gtest.h>
#include <vector>
#include "engine/State.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "tests/support/CodeBytes.h"

namespace {

std::vector<BYTE> Written(const CState& state)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        state.SaveBin(ar);
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// Reads the bytes into the snapshot; answers the bytes left unread.
ULONGLONG Read(CState& state, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    state.LoadBin(ar);
    return ar.BytesLeft();
}

void PutShort(std::vector<BYTE>& bytes, short value)
{
    bytes.push_back(BYTE(value));
    bytes.push_back(BYTE(WORD(value) >> 8));
}

// A record with n links (i, i + 1, i % 3, i % 5), m positions (i, 2i) and k values (i / 2).
std::vector<BYTE> Record(short n, short m, short k)
{
    std::vector<BYTE> bytes;
    PutShort(bytes, n);
    for (int i = 0; i < n; ++i)
        bytes.insert(bytes.end(), {BYTE(i), BYTE(i + 1), BYTE(i % 3), BYTE(i % 5)});
    PutShort(bytes, m);
    for (int i = 0; i < m; ++i)
        bytes.insert(bytes.end(), {BYTE(i), BYTE(2 * i)});
    PutShort(bytes, k);
    for (int i = 0; i < k; ++i) {
        float value = i / 2.0f;
        const BYTE* p = reinterpret_cast<const BYTE*>(&value);
        bytes.insert(bytes.end(), p, p + 4);
    }
    return bytes;
}

} // namespace

TEST(StateRecord, GoldenBytesInTheirOrder)
{
    CState state;
    state.m_linkCount = 1;
    state.m_linkStart[0] = 4;
    state.m_linkEnd[0] = 7;
    state.m_linkOutput[0] = 1;
    state.m_linkInput[0] = 2;
    state.m_posCount = 2;
    state.m_posX[0] = 10;
    state.m_posY[0] = 20;
    state.m_posX[1] = 30;
    state.m_posY[1] = 40;
    state.m_valueCount = 1;
    state.m_values[0] = 1.0f;
    EXPECT_EQ(HexBytes(Written(state).data(), int(Written(state).size())),
              "01 00 04 07 01 02 02 00 0A 14 1E 28 01 00 00 00 80 3F");
}

TEST(StateRecord, ReadBackGivesTheSameCountsAndEntries)
{
    const std::vector<BYTE> record = Record(3, 5, 2);
    CState state;
    EXPECT_EQ(Read(state, record), 0u);
    EXPECT_EQ(state.m_linkCount, 3);
    EXPECT_EQ(state.m_posCount, 5);
    EXPECT_EQ(state.m_valueCount, 2);
    EXPECT_EQ(state.m_linkEnd[2], 3);
    EXPECT_EQ(state.m_linkInput[2], 2);
    EXPECT_EQ(state.m_posY[4], 8);
    EXPECT_EQ(state.m_values[1], 0.5f);
    EXPECT_EQ(Written(state), record);
}

TEST(StateRecord, NegativeCountsHoldNoEntries)
{
    // 65535 and 32768 read as -1 and -32768: no entries follow them.
    const std::vector<BYTE> record = Record(-1, -32768, 1);
    CState state;
    EXPECT_EQ(Read(state, record), 0u);
    EXPECT_EQ(state.m_linkCount, -1);
    EXPECT_EQ(state.m_posCount, -32768);
    EXPECT_EQ(state.m_valueCount, 1);
    EXPECT_EQ(Written(state), record);
}

TEST(StateRecord, EntriesBeyondTheArraysAreReadPastAndNotKept)
{
    std::vector<BYTE> record = Record(120, 101, 250);
    record.push_back(0x5A); // what follows the snapshot in its archive
    CState state;
    EXPECT_EQ(Read(state, record), 1u);
    EXPECT_EQ(state.m_linkCount, CState::kMaxEntries);
    EXPECT_EQ(state.m_posCount, CState::kMaxEntries);
    EXPECT_EQ(state.m_valueCount, CState::kMaxEntries);
    EXPECT_EQ(state.m_linkStart[99], 99);
    EXPECT_EQ(state.m_values[99], 49.5f);
    EXPECT_EQ(Written(state), Record(100, 100, 100));
}

TEST(StateRecord, CountsTheDataCannotHoldAreArchiveErrors)
{
    const struct {
        std::vector<BYTE> bytes;
        const char* what;
    } cases[] = {
        {{}, "no link count"},
        {{0x02, 0x00, 1, 2, 3, 4}, "two links, one present"},
        {{0xFF, 0x7F}, "32767 links, none present"},
        {{0x00, 0x00, 0x03, 0x00, 1, 2, 3, 4}, "three positions, two present"},
        {{0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0, 0, 0x80}, "one value, three bytes"},
        {{0x00, 0x00, 0x00, 0x00}, "no value count"},
    };
    for (const auto& c : cases) {
        CState state;
        EXPECT_THROW(Read(state, c.bytes), CArchiveException) << c.what;
    }
}
