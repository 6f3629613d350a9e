/*
 * Sums the lanes of the code units that a group's exit has adopted. BuildCodeRight appends a unit
 * and its closure at the same index, GetSampleLeft calls the closures and then tests the units for
 * their end, and ReleaseDynCode takes both entries out again. The two lists must stay parallel,
 * since a removal uses one index for both.
 */
#include "components/InstEynToMono.h"

#include <cstdint>
#include <cstring>
#include "engine/codegen/CodeBuffer.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/EngineMutex.h"
#include "platform/MessageBox.h"

CCodeBufferList& DynToMonoCodeBuffers()
{
    static CCodeBufferList buffers;
    return buffers;
}

CInstEynToMono::CInstEynToMono(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInstEynBase(synth, parent, symbol, x, y, frontX, frontY), m_pCodeBuffers(&DynToMonoCodeBuffers())
{
    MakeClaim();
    std::memset(m_pairSpace, 0, sizeof m_pairSpace);
    // Rounds up to a 16-byte boundary: an address ending in hex 4 moves up by 12, one ending in 0
    // stays. The 16 spare bytes of m_pairSpace cover the largest shift, 15.
    m_pPairs = reinterpret_cast<CCodeClosure*>((reinterpret_cast<uintptr_t>(m_pairSpace) + 15) & ~uintptr_t(15));
}

CInstEynToMono::~CInstEynToMono() { m_registrations.LeaveAll(this); }

void CInstEynToMono::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynToMono::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

CEynSpeedRule CInstEynToMono::SpeedRule() const { return kPerSampleSpeed; }

void CInstEynToMono::BuildCodeRight(CDynCode* unit, int)
{
    if (!unit)
        return;
    CSingleLock lock(&EngineMutex, true);
    if (unit->m_id == m_forwardedUnitId)
        return;
    // Set before the tests below, so a unit refused there is not tried again on its next request.
    m_forwardedUnitId = unit->m_id;
    if (m_count >= kMaxPairs) {
        AfxMessageBox("CInstEynToMono::BuildCodeRight> pair table full", MB_OK);
        return;
    }
    if (!BuildExitForUnit(unit, *m_pCodeBuffers, m_exit, nullptr))
        return;
    m_registrations.Register(unit, this);
    unit->m_bNotAdopted = 0;
    m_units.Add(unit);
    m_pPairs[m_count] = MakeClosure(m_exit.m_pEntry, m_exit.m_pDataBlock);
    ++m_count;
}

float CInstEynToMono::GetSampleLeft(UINT stamp, int)
{
    float sum = 0.0f;
    for (int i = 0; i < m_count; ++i) {
        float lanes[kLaneCount];
        CallClosure(&m_pPairs[i], stamp, lanes);
        // Float addition rounds at each step, so regrouping these terms can change the last bits
        // of the sample.
        sum = (((lanes[0] + sum) + lanes[1]) + lanes[2]) + lanes[3];
    }
    // A released unit leaves the list at once; the one that moves into its place gets its
    // end test at the next sample.
    for (int i = 0; i < m_units.GetSize(); ++i) {
        CDynCode* unit = m_units.GetAt(i);
        for (short lane = 0; lane < kLaneCount; ++lane)
            unit->CheckVoiceEnd(lane);
        unit->ReleaseIfIdle();
    }
    return sum;
}

void CInstEynToMono::ReleaseDynCode(CDynCode* unit)
{
    m_registrations.Forget(unit);
    // The index stays put after a removal, because the next unit has moved into that place and
    // would be skipped.
    for (int i = 0; i < m_units.GetSize();) {
        if (m_units.GetAt(i) == unit)
            RemoveEntry(i);
        else
            ++i;
    }
}

void CInstEynToMono::RemoveEntry(int index)
{
    m_units.RemoveAt(index);
    // Shifting down keeps the adoption order: removing index 1 of 4 moves pairs 2 and 3 to 1 and
    // 2, and the count drops to 3.
    for (int k = index; k + 1 < m_count; ++k)
        m_pPairs[k] = m_pPairs[k + 1];
    if (index < m_count)
        --m_count;
}
