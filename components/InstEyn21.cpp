#include "components/InstEyn21.h"

#include "engine/InstInput.h"
#include "engine/codegen/CodeContract.h"
#include "engine/codegen/Global.h"

CEynSpeedRule CInstEyn21::SpeedRule() const { return CEynSpeedRule{EynSpeedKind::Largest, 2}; }

int CInstEyn21::Streams()
{
    const bool stream0 = InputSpeed(0) != -1;
    const bool stream1 = InputSpeed(1) != -1;
    if (stream0 && stream1)
        return kBothStreams;
    return stream0 ? 0 : stream1 ? 1 : kNoStream;
}

void CInstEyn21::SlotPass(UINT stamp, int* pNextSlot)
{
    const int streams = Streams();
    if (streams == kNoStream)
        return;
    if (streams != kBothStreams) {
        // The input alone passes through: the consumers read its slot.
        if (stamp == m_slotStamp)
            return;
        m_slotStamp = stamp;
        CInstInput* in = GetInput(streams);
        in->PrepareEbpsLeft(stamp, pNextSlot);
        m_resultSlot = in->GetEbpOutLeft();
        return;
    }
    if (!TakeSlots(stamp, pNextSlot, kRowBytes))
        return;
    PassSlots(stamp, pNextSlot);
    m_inputSlot0 = InputSlot(0, pNextSlot);
    m_inputSlot1 = InputSlot(1, pNextSlot);
}

void CInstEyn21::CodePass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    const int streams = Streams();
    if (streams == kNoStream || !TakeCompile())
        return;
    if (streams != kBothStreams) {
        PassCode(streams, unit, buffer, pPosition);
        return;
    }
    PassCode(1, unit, buffer, pPosition);
    PassCode(0, unit, buffer, pPosition);
    CGlobal::Assemble1("movaps xmm0,dword ptr[ebp+i1]", m_inputSlot0, buffer, pPosition);
    AssembleOp(unit, buffer, pPosition);
    CGlobal::Assemble1("movaps dword ptr[ebp+i1],xmm0", m_resultSlot, buffer, pPosition);
}

void CInstEyn21::EndPass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    const int streams = Streams();
    if (streams == kBothStreams) {
        CInstEynBase::EndPass(unit, buffer, pPosition);
    } else if (streams != kNoStream && !m_bEndEmitted) {
        m_bEndEmitted = true;
        GetInput(streams)->GetDynCodeEndLeft(unit, buffer, pPosition);
    }
}

void CInstEyn21::End2Pass(CDynCode* unit, BYTE* buffer, int* pPosition)
{
    const int streams = Streams();
    if (streams == kBothStreams) {
        CInstEynBase::End2Pass(unit, buffer, pPosition);
    } else if (streams != kNoStream && !m_bEnd2Emitted) {
        m_bEnd2Emitted = true;
        GetInput(streams)->GetDynCodeEnd2Left(unit, buffer, pPosition);
    }
}

void CInstEyn21::DataPass(CDynCode* unit)
{
    const int streams = Streams();
    if (streams == kBothStreams)
        ResultRowData(unit);
    else if (streams != kNoStream && TakeUnit(unit))
        GetInput(streams)->InitDataLeft(unit);
}

int* CInstEyn21::LayoutWord(int k) { return k == 0 ? &m_inputSlot0 : &m_inputSlot1; }
