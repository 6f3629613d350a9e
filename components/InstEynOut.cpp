/*
 * Answers a code unit with a closure that pairs the group's routine with a data block. The build
 * and the test for a first routine run under EngineMutex; the listing output fires after that, and
 * the pair is written out last.
 */
#include "components/InstEynOut.h"

#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/codegen/Closure.h"
#include "engine/codegen/CodeBuffer.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/EngineMutex.h"

CCodeBufferList& DynOutCodeBuffers()
{
    static CCodeBufferList buffers;
    return buffers;
}

CInstEynOut::CInstEynOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                         int frontY)
    : CInstEynBase(synth, parent, symbol, x, y, frontX, frontY), m_pCodeBuffers(&DynOutCodeBuffers())
{
    MakeClaim();
}

void CInstEynOut::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynOut::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

CEynSpeedRule CInstEynOut::SpeedRule() const { return kPerSampleSpeed; }

void CInstEynOut::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    if (!unit)
        return;
    bool served;
    bool firstRoutine;
    {
        CSingleLock lock(&EngineMutex, true);
        // Read before the build, since the build may fill m_pEntry; the listing output thus fires
        // only on the call that takes the entry from null to set.
        const bool hadRoutine = m_exit.m_routine.m_pEntry != nullptr;
        served = BuildExitForUnit(unit, *m_pCodeBuffers, m_exit, &m_listing);
        firstRoutine = !hadRoutine && m_exit.m_routine.m_pEntry;
    }
    // Fired after the lock's scope has ended, so listeners do not run under the lock taken above.
    if (firstRoutine)
        if (CInstOutput* out = GetOutput(kListingOutput))
            out->TriggerId(this, TakePassStamp());
    const CCodeClosure closure = served ? MakeClosure(m_exit.m_pEntry, m_exit.m_pDataBlock) : CCodeClosure{};
    if (pCode)
        *pCode = closure.code;
    if (pData)
        *pData = closure.data;
}

CString CInstEynOut::GetString(int) { return m_listing; }
