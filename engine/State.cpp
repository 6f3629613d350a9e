#include "engine/State.h"

#include <functional>
#include "platform/Archive.h"

namespace {

const int kLinkBytes = 4;
const int kPositionBytes = 2;
const int kValueBytes = 4;

// Reads a signed count and its entries of entryBytes each; readEntry(i) reads entry i, and
// is told to keep it only below kMaxEntries. Answers the count kept: the count itself when
// it is negative (no entries), else at most kMaxEntries.
short ReadEntries(CArchive& ar, int entryBytes, const std::function<void(int, bool)>& readEntry)
{
    short count = 0;
    ar >> count;
    if (count <= 0)
        return count;
    // A count beyond the data cannot be real: refuse it before reading entries.
    if (ULONGLONG(count) * entryBytes > ar.BytesLeft())
        throw CArchiveException(CArchiveException::endOfFile);
    for (int i = 0; i < count; ++i)
        readEntry(i, i < CState::kMaxEntries);
    return count < CState::kMaxEntries ? count : short(CState::kMaxEntries);
}

// The count a snapshot writes: a negative count as it is (no entries), else no more
// entries than the arrays hold.
short WrittenCount(short count) { return count < CState::kMaxEntries ? count : short(CState::kMaxEntries); }
int EntriesOf(short count) { return count > 0 ? WrittenCount(count) : 0; }

}

void CState::LoadBin(CArchive& ar)
{
    m_linkCount = ReadEntries(ar, kLinkBytes, [&](int i, bool keep) {
        BYTE link[kLinkBytes];
        ar.ReadExact(link, kLinkBytes);
        if (keep) {
            m_linkStart[i] = link[0];
            m_linkEnd[i] = link[1];
            m_linkOutput[i] = link[2];
            m_linkInput[i] = link[3];
        }
    });
    m_posCount = ReadEntries(ar, kPositionBytes, [&](int i, bool keep) {
        BYTE x = 0;
        BYTE y = 0;
        ar >> x >> y;
        if (keep) {
            m_posX[i] = x;
            m_posY[i] = y;
        }
    });
    m_valueCount = ReadEntries(ar, kValueBytes, [&](int i, bool keep) {
        float value = 0.0f;
        ar >> value;
        if (keep)
            m_values[i] = value;
    });
}

void CState::SaveBin(CArchive& ar) const
{
    ar << WrittenCount(m_linkCount);
    for (int i = 0; i < EntriesOf(m_linkCount); ++i)
        ar << m_linkStart[i] << m_linkEnd[i] << m_linkOutput[i] << m_linkInput[i];
    ar << WrittenCount(m_posCount);
    for (int i = 0; i < EntriesOf(m_posCount); ++i)
        ar << m_posX[i] << m_posY[i];
    ar << WrittenCount(m_valueCount);
    for (int i = 0; i < EntriesOf(m_valueCount); ++i)
        ar << m_values[i];
}

void CState::Capture(CSynth*) {}
