#include "components/InstPolyToMono.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include "components/StreamRoutines.h"
#include "engine/InstInput.h"
#include "engine/codegen/DynCode.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"

namespace {
BYTE* FirstBoundary(BYTE* at)
{
    return reinterpret_cast<BYTE*>((reinterpret_cast<uintptr_t>(at) + 15) & ~uintptr_t(15));
}

template <typename T>
T* At(BYTE* block, int offset)
{
    return reinterpret_cast<T*>(block + offset);
}

volatile int* CountWord(const CBuildRecord& block)
{
    return reinterpret_cast<volatile int*>(UINT_PTR(block.m_closure.data) + CInstPolyToMono::kCountOffset);
}
}

CInstPolyToMono::CInstPolyToMono(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
    std::memset(m_pairSpace, 0, sizeof(m_pairSpace));
    std::memset(m_maskSpace, 0, sizeof(m_maskSpace));
    m_pPairs = reinterpret_cast<CCodeClosure*>(FirstBoundary(m_pairSpace));
    m_pMasks = reinterpret_cast<DWORD**>(FirstBoundary(m_maskSpace));
    const int room = int(m_pairSpace + kTableRegionBytes - reinterpret_cast<BYTE*>(m_pPairs));
    const int fit = room / int(sizeof(CCodeClosure));
    m_maxPairs = fit < kMaxPairs ? fit : kMaxPairs;
}

CInstPolyToMono::~CInstPolyToMono()
{
    // Code that still runs from a block of a living unit must not reach these tables.
    SetCount(0);
    m_registrations.LeaveAll(this);
}

void CInstPolyToMono::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    if (unit && !m_build.IsFor(unit->m_id)) {
        const int at = FindBlock(unit->m_id);
        if (at >= 0) {
            m_blocks.GetAt(at).HandOut(pCode, pData);
            return;
        }
        BuildBlock(unit);
    }
    m_build.HandOut(pCode, pData);
}

int CInstPolyToMono::FindBlock(DWORD unitId) const
{
    for (int i = 0; i < m_blocks.GetSize(); ++i)
        if (m_blocks.GetAt(i).IsFor(unitId))
            return i;
    return -1;
}

void CInstPolyToMono::BuildBlock(CDynCode* unit)
{
    // The first block starts an empty table. A block in a further unit (a voice whose code
    // reads the mono sum back, a private unit) sums the same table as the blocks before it:
    // it takes their count, and later adoptions and removals keep every block's count.
    // Inside a voice's own tick, that voice's pair answers the result of the tick before.
    if (m_blocks.IsEmpty()) {
        LetGoAdopted();
        m_count = 0;
    }
    m_registrations.Register(unit, this);
    BYTE* block = unit->CarveBlock(kBlockBytes);
    if (!block) {
        m_build.Set(unit->m_id, 0, 0);
        return;
    }
    *At<DWORD>(block, kStampOffset) = kNoStamp;
    std::memset(block + kScratchRowOffset, 0, kRowBytes);
    *At<CCodeClosure*>(block, kTableAddressOffset) = m_pPairs;
    *At<int>(block, kCountOffset) = m_count;
    std::memset(block + kZeroRowOffset, 0, kRowBytes);
    *At<DWORD**>(block, kMaskTableAddressOffset) = m_pMasks;
    const CCodeClosure closure = MakeClosure(PolyToMonoRoutine(), block);
    m_build.Set(unit->m_id, closure.code, closure.data);
    m_blocks.Add(m_build);
}

void CInstPolyToMono::SetCount(int count)
{
    m_count = count;
    for (int i = 0; i < m_blocks.GetSize(); ++i)
        *CountWord(m_blocks.GetAt(i)) = count;
}

void CInstPolyToMono::LetGoAdopted()
{
    while (!m_adopted.IsEmpty()) {
        CDynCode* unit = m_adopted.GetAt(0);
        m_adopted.RemoveAt(0);
        m_registrations.Forget(unit);
        unit->RemoveModule(this);
    }
}

void CInstPolyToMono::BuildCodeRight(CDynCode* unit, int)
{
    if (m_blocks.IsEmpty() || !unit)
        return;
    DWORD code = 0;
    DWORD data = 0;
    if (CInstInput* in = GetInput(0))
        in->GetPointersLeft(unit, &code, &data);
    if (code == 0) {
        RefuseUnit(unit, "CInstPolyToMono::BuildCodeRight> ppFunc==NULL");
        return;
    }
    const int count = m_count;
    if (count >= m_maxPairs) {
        RefuseUnit(unit, "CInstPolyToMono::BuildCodeRight> voice table full");
        return;
    }
    m_registrations.Register(unit, this);
    unit->m_bNotAdopted = 0;
    m_adopted.Add(unit);
    m_pPairs[count].code = code;
    m_pPairs[count].data = data;
    m_pMasks[count] = unit->m_pLaneMask;
    // A routine running at the same time sees the old count or the complete new entry.
    std::atomic_thread_fence(std::memory_order_release);
    SetCount(count + 1);
}

void CInstPolyToMono::RefuseUnit(CDynCode* unit, const char* message)
{
    AfxMessageBox(message, MB_OK);
    unit->Release();
}

void CInstPolyToMono::ReleaseDynCode(CDynCode* unit)
{
    m_registrations.Forget(unit);
    for (int i = 0; i < m_adopted.GetSize();) {
        if (m_adopted.GetAt(i) == unit)
            RemoveEntry(i);
        else
            ++i;
    }
    // A block in the unit goes with it; the block built last before it answers from now on.
    const int at = FindBlock(unit->m_id);
    if (at >= 0)
        m_blocks.RemoveAt(at);
    if (m_build.IsFor(unit->m_id))
        m_build = m_blocks.IsEmpty() ? CBuildRecord() : m_blocks.GetAt(m_blocks.GetSize() - 1);
}

void CInstPolyToMono::RemoveEntry(int index)
{
    m_adopted.RemoveAt(index);
    if (m_blocks.IsEmpty())
        return;
    const int count = m_count;
    if (index >= count)
        return;
    for (int k = index; k + 1 < count; ++k) {
        m_pPairs[k] = m_pPairs[k + 1];
        m_pMasks[k] = m_pMasks[k + 1];
    }
    SetCount(count - 1);
}

void CInstPolyToMono::ReleaseResources()
{
    // The blocks stay with their units and may still run: they sum nothing from now on.
    SetCount(0);
    m_blocks.RemoveAll();
    m_build = CBuildRecord();
}

bool CInstPolyToMono::ToggleSelected()
{
    return false;
}

void CInstPolyToMono::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstPolyToMono::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
