/*
 * Sends a new code unit through the components downstream on a trigger and supplies the impulse
 * stream they can read. The unit is registered, then announced link by link; a closure request for
 * it builds the block once. ReleaseDynCode may arrive during that walk, and the announcement
 * fields then tell TriggerId to leave the unit alone.
 */
#include "components/InstTestImp.h"

#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/EngineMutex.h"

CInstTestImp::~CInstTestImp()
{
    CSingleLock lock(&EngineMutex, true);
    m_kept.ReleaseAll(this);
}

void CInstTestImp::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstTestImp::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstTestImp::TriggerId(CInst*, UINT, int)
{
    LONG idle = 0;
    // The exchange succeeds only from 0 to 1, so a trigger that arrives during an announcement
    // returns here, before it takes the lock or makes a unit.
    if (!m_busy.compare_exchange_strong(idle, 1))
        return;
    {
        // As a note's unit: what the announcement builds and runs stays out of the audio steps.
        CSingleLock lock(&EngineMutex, true);
        CDynCode* unit = new CDynCode(DynCodeIdCounter++);
        // Registered first, so that a component that releases the unit on the way tells this one.
        m_kept.Register(unit, this);
        // Announce must be tested first: after false the unit may be gone, and the short circuit
        // keeps m_bNotAdopted from being read.
        if (Announce(unit) && unit->m_bNotAdopted)
            unit->Release();
    }
    m_busy = 0;
}

bool CInstTestImp::Announce(CDynCode* unit)
{
    m_pAnnounced = unit;
    m_bAnnouncedReleased = false;
    CInstOutput* out = GetOutput(0);
    for (int i = 0; out && i < out->GetLinkCount() && !m_bAnnouncedReleased; ++i)
        out->GetLink(i)->BuildCodeRight(unit);
    m_pAnnounced = nullptr;
    return !m_bAnnouncedReleased;
}

void CInstTestImp::ReleaseDynCode(CDynCode* unit)
{
    m_kept.Forget(unit);
    if (unit == m_pAnnounced)
        m_bAnnouncedReleased = true;
}

void CInstTestImp::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    if (unit && !m_build.IsFor(unit->m_id)) {
        BYTE* block = unit->CarveBlock(kBlockBytes);
        if (block) {
            PutBlockWord(block, kStampOffset, kNoStamp);
            PutFloatRow(block, kOneRowOffset, 1.0f);
            PutFloatRow(block, kZeroRowOffset, 0.0f);
            PutFloatRow(block, kResultRowOffset, 0.0f);
            const CCodeClosure closure = MakeClosure(reinterpret_cast<const void*>(&TestImpTick), block);
            m_build.Set(unit->m_id, closure.code, closure.data);
        } else {
            // A failed carve is recorded too, so later requests for this unit get 0, 0 without
            // another try.
            m_build.Set(unit->m_id, 0, 0);
        }
    }
    m_build.HandOut(pCode, pData);
}

short CInstTestImp::GetSpeedLeft(UINT, int)
{
    return 2;
}
