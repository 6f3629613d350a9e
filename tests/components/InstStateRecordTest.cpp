// The State component's record: its snapshots and current index come back from it, a
// count that the data cannot hold is refused before any snapshot is made, and an empty
// entry of the list is written as an empty snapshot.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "components/InstState.h"
#include "engine/State.h"
#include "platform/Exceptions.h"
#include "tests/support/ComponentRecord.h"

namespace {

std::unique_ptr<CInstState> MakeState()
{
    return std::make_unique<CInstState>(nullptr, nullptr, nullptr, 0, 0, 0, 0);
}

CState* Snapshot(short links, BYTE firstStart)
{
    CState* state = new CState;
    state->m_linkCount = links;
    for (int i = 0; i < links; ++i)
        state->m_linkStart[i] = BYTE(firstStart + i);
    return state;
}

// The State record's header for type 149 with an empty caption, then the count.
std::vector<BYTE> StateRecord(short count, const std::vector<BYTE>& rest)
{
    std::vector<BYTE> bytes = {0x95, 0x00, 1, 0, 2, 3, 4, 0, BYTE(count), BYTE(WORD(count) >> 8)};
    for (BYTE b : rest)
        bytes.push_back(b);
    return bytes;
}

} // namespace

TEST(InstStateRecord, SnapshotsAndCurrentIndexComeBack)
{
    std::unique_ptr<CInstState> written = MakeState();
    written->m_states.Add(Snapshot(2, 10));
    written->m_states.Add(Snapshot(0, 0));
    written->m_states.Add(Snapshot(1, 40));
    written->m_currentIndex = 1;

    std::unique_ptr<CInstState> read = MakeState();
    read->m_states.Add(Snapshot(5, 0)); // replaced by the record's
    std::vector<BYTE> record = SaveComponentRecord(*written);
    EXPECT_EQ(LoadComponentRecord(*read, record), 0u);
    ASSERT_EQ(read->m_states.GetSize(), 3);
    EXPECT_EQ(read->m_states.GetAt(0)->m_linkCount, 2);
    EXPECT_EQ(read->m_states.GetAt(0)->m_linkStart[1], 11);
    EXPECT_EQ(read->m_states.GetAt(1)->m_linkCount, 0);
    EXPECT_EQ(read->m_states.GetAt(2)->m_linkStart[0], 40);
    EXPECT_EQ(read->m_currentIndex, 1);
    EXPECT_EQ(SaveComponentRecord(*read), record);
}

TEST(InstStateRecord, EmptyEntryIsWrittenAsAnEmptySnapshot)
{
    std::unique_ptr<CInstState> written = MakeState();
    written->m_states.Add(nullptr);
    written->m_states.Add(Snapshot(1, 9));
    written->m_currentIndex = -3;
    // The empty snapshot's three counts, the second snapshot with its link, the index.
    const std::vector<BYTE> expected =
        StateRecord(2, {0, 0, 0, 0, 0, 0, 1, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0xFD, 0xFF});
    written->m_x = 2;
    written->m_y = 3;
    written->instId = 4;
    EXPECT_EQ(SaveComponentRecord(*written), expected);
}

TEST(InstStateRecord, NoSnapshotsForACountOfZeroOrLess)
{
    const short counts[] = {0, -1, -32768};
    for (short count : counts) {
        std::unique_ptr<CInstState> read = MakeState();
        EXPECT_EQ(LoadComponentRecord(*read, StateRecord(count, {0x07, 0x00})), 0u) << count;
        EXPECT_EQ(read->m_states.GetSize(), 0) << count;
        EXPECT_EQ(read->m_currentIndex, 7) << count;
    }
}

TEST(InstStateRecord, CountTheDataCannotHoldIsAnArchiveError)
{
    const struct {
        short count;
        std::vector<BYTE> rest;
    } cases[] = {
        {32767, {0, 0, 0, 0, 0, 0, 0, 0}},         // one empty snapshot and an index at most
        {2, {0, 0, 0, 0, 0, 0, 1, 0}},             // the second snapshot is missing
        {1, {0, 0, 0, 0, 0, 0}},                   // no current index
        {1, {0x05, 0x00, 1, 2, 3, 4, 0, 0, 0, 0}}, // a snapshot whose links run out
    };
    for (const auto& c : cases) {
        std::unique_ptr<CInstState> read = MakeState();
        EXPECT_THROW(LoadComponentRecord(*read, StateRecord(c.count, c.rest)), CArchiveException) << c.count;
        EXPECT_LE(read->m_states.GetSize(), 1) << c.count;
    }
}
