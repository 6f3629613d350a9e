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
    // Code that still runs from a block of a living unit must not reach these tables, nor
    // the played block once its unit may go.
    if (m_pCount)
        *m_pCount = 0;
    DropFedBackBlocks();
    m_registrations.LeaveAll(this);
}

void CInstPolyToMono::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    if (!unit || m_build.IsFor(unit->m_id)) {
        m_build.HandOut(pCode, pData);
        return;
    }
    if (m_build.IsFor(kNoUnit)) {
        BuildBlock(unit);
        m_build.HandOut(pCode, pData);
        return;
    }
    int at = FindFedBackBlock(unit->m_id);
    if (at < 0) {
        m_fedBack.Add(BuildFedBackBlock(unit));
        at = m_fedBack.GetSize() - 1;
    }
    m_fedBack.GetAt(at).HandOut(pCode, pData);
}

void CInstPolyToMono::BuildBlock(CDynCode* unit)
{
    // The played block starts an empty table, whatever was adopted before: nothing may
    // call a pair that is no longer kept up.
    LetGoAdopted();
    m_registrations.Register(unit, this);
    BYTE* block = unit->CarveBlock(kBlockBytes);
    if (!block) {
        m_build.Set(unit->m_id, 0, 0);
        return;
    }
    *At<DWORD>(block, kStampOffset) = kNoStamp;
    std::memset(block + kScratchRowOffset, 0, kRowBytes);
    *At<CCodeClosure*>(block, kTableAddressOffset) = m_pPairs;
    *At<int>(block, kCountOffset) = 0;
    std::memset(block + kZeroRowOffset, 0, kRowBytes);
    *At<DWORD**>(block, kMaskTableAddressOffset) = m_pMasks;
    std::memset(block + kPreviousRowOffset, 0, kRowBytes);
    const CCodeClosure closure = MakeClosure(PolyToMonoRoutine(), block);
    m_build.Set(unit->m_id, closure.code, closure.data);
    m_pCount = At<int>(block, kCountOffset);
}

CBuildRecord CInstPolyToMono::BuildFedBackBlock(CDynCode* unit)
{
    // The unit tells the component when it goes, so that the record goes with its block.
    m_registrations.Register(unit, this);
    CBuildRecord record;
    BYTE* block = unit->CarveBlock(kFedBackBlockBytes);
    if (!block) {
        record.Set(unit->m_id, 0, 0);
        return record;
    }
    *At<DWORD>(block, kStampOffset) = kNoStamp;
    *At<DWORD>(block, kFedBackPlayedOffset) = m_build.m_closure.data;
    std::memset(block + kFedBackRowOffset, 0, kRowBytes);
    const CCodeClosure closure = MakeClosure(MixDownFedBackRoutine(), block);
    record.Set(unit->m_id, closure.code, closure.data);
    return record;
}

int CInstPolyToMono::FindFedBackBlock(DWORD unitId) const
{
    for (int i = 0; i < m_fedBack.GetSize(); ++i)
        if (m_fedBack.GetAt(i).IsFor(unitId))
            return i;
    return -1;
}

void CInstPolyToMono::DropFedBackBlocks()
{
    // The blocks stay with their units and may still run: they answer zeros from now on.
    for (int i = 0; i < m_fedBack.GetSize(); ++i)
        if (DWORD data = m_fedBack.GetAt(i).m_closure.data)
            *reinterpret_cast<volatile DWORD*>(UINT_PTR(data) + kFedBackPlayedOffset) = 0;
    m_fedBack.RemoveAll();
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
    if (!m_pCount || !unit)
        return;
    DWORD code = 0;
    DWORD data = 0;
    if (CInstInput* in = GetInput(0))
        in->GetPointersLeft(unit, &code, &data);
    if (code == 0) {
        RefuseUnit(unit, "CInstPolyToMono::BuildCodeRight> ppFunc==NULL");
        return;
    }
    const int count = *m_pCount;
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
    *m_pCount = count + 1;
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
    // A further block goes with its unit.
    const int at = FindFedBackBlock(unit->m_id);
    if (at >= 0)
        m_fedBack.RemoveAt(at);
    // The unit that holds the played block goes: its count word goes with it, and the
    // further blocks no longer read it.
    if (m_build.IsFor(unit->m_id)) {
        m_pCount = nullptr;
        m_build = CBuildRecord();
        DropFedBackBlocks();
    }
}

void CInstPolyToMono::RemoveEntry(int index)
{
    m_adopted.RemoveAt(index);
    if (!m_pCount)
        return;
    const int count = *m_pCount;
    if (index >= count)
        return;
    for (int k = index; k + 1 < count; ++k) {
        m_pPairs[k] = m_pPairs[k + 1];
        m_pMasks[k] = m_pMasks[k + 1];
    }
    *m_pCount = count - 1;
}

void CInstPolyToMono::ReleaseResources()
{
    // The blocks stay with their units and may still run: the played one sums nothing from
    // now on, the further ones answer zeros.
    if (m_pCount)
        *m_pCount = 0;
    m_pCount = nullptr;
    m_build = CBuildRecord();
    DropFedBackBlocks();
}

bool CInstPolyToMono::ToggleSelected()
{
    return false;
}

void CInstPolyToMono::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstPolyToMono::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
