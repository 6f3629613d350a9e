#include "components/InstWaveFile.h"

#include <algorithm>
#include "platform/Archive.h"

namespace {
const ULONGLONG kFrameBytes = 8; // f32 left, f32 right
}

void CInstWaveFile::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    std::fill(std::begin(m_left), std::end(m_left), 0.0f);
    std::fill(std::begin(m_right), std::end(m_right), 0.0f);
    m_frameCount = 0;
    DWORD count = 0;
    ar >> count;
    // A count beyond the data cannot be real: refuse it before reading frames.
    if (count * kFrameBytes > ar.BytesLeft())
        throw CArchiveException(CArchiveException::endOfFile);
    for (DWORD i = 0; i < count; ++i) {
        float left = 0.0f;
        float right = 0.0f;
        ar >> left >> right;
        if (i < DWORD(kMaxFrames)) {
            m_left[i] = left;
            m_right[i] = right;
        }
    }
    m_frameCount = int(std::min<DWORD>(count, kMaxFrames));
}

void CInstWaveFile::SaveBin(CArchive& ar)
{
    SaveGenericRecord(ar, kTypeId);
    int count = std::clamp(m_frameCount, 0, kMaxFrames);
    ar << DWORD(count);
    for (int i = 0; i < count; ++i)
        ar << m_left[i] << m_right[i];
}
