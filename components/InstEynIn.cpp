#include "components/InstEynIn.h"

#include <cstring>
#include "components/StreamRoutines.h"
#include "engine/InstInput.h"
#include "engine/codegen/CodeContract.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/Global.h"
#include "platform/MessageBox.h"

void CInstEynIn::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstEynIn::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

CEynSpeedRule CInstEynIn::SpeedRule() const { return kPerSampleSpeed; }

void CInstEynIn::DataStartPass(UINT stamp, int dataStart)
{
    m_dataStartStamp = stamp;
    m_dataStart = dataStart;
}

void CInstEynIn::SlotPass(UINT stamp, int* pNextSlot)
{
    if (!TakeSlots(stamp, pNextSlot, kSlotBytes))
        return;
    m_codeCell = m_resultSlot + kCodeCell;
    m_dataCell = m_resultSlot + kDataCell;
}

void CInstEynIn::EndPass(CDynCode*, BYTE*, int*) { m_bEndEmitted = true; }
void CInstEynIn::End2Pass(CDynCode*, BYTE*, int*) { m_bEnd2Emitted = true; }

// The call of the input's routine is skipped while its code cell holds 0; the store of
// xmm0 takes place either way.
void CInstEynIn::CodePass(CDynCode*, BYTE* buffer, int* pPosition)
{
    if (!TakeCompile())
        return;
    WriteGuardedCall(m_codeCell, buffer, pPosition);
    CGlobal::Assemble1("movaps dword ptr[ebp+i1],xmm0", m_resultSlot, buffer, pPosition);
}

int* CInstEynIn::LayoutWord(int k) { return k == 0 ? &m_codeCell : &m_dataCell; }

void CInstEynIn::DataPass(CDynCode* unit)
{
    if (!TakeUnit(unit))
        return;
    BYTE* slot = Block(unit) + m_resultSlot;
    // The routine calls through the code cell: it holds 0 until a routine is known.
    std::memset(slot + kCodeCell, 0, sizeof(CCodeClosure));
    // An input that gives no stream reads a zero row: its cell calls a routine of four
    // zeros, since the tick stores xmm0 whether or not it calls.
    const CCodeClosure none = MakeClosure(ZeroRowRoutine(), nullptr);
    if (InputSpeed(0) == -1) {
        PutClosure(slot, kCodeCell, none);
        return;
    }
    CCodeClosure input;
    GetInput(0)->GetPointersLeft(unit, &input.code, &input.data);
    // That pull may have built another exit whose group holds this entry as well.
    UseLayoutOfBuild();
    slot = Block(unit) + m_resultSlot;
    if (!input.code)
        AfxMessageBox("CInstEynIn::InitDataLeft> pInput0Func==NULL", MB_OK);
    // A routine is never called without its data block.
    PutClosure(slot, kCodeCell, input.code && input.data ? input : none);
    PutLaneRow(unit, m_resultSlot, 0.0f);
}
