/*
 * Runs the four voice lanes of one unit and hands out the data area its blocks live in. Builders
 * carve blocks and register records that point into them; the lane operations then walk those
 * records to write start, release and reset values straight into the rows. A lane goes from NoteOn
 * through NoteOff to CheckVoiceEnd, which frees it once the gate is clear and its stage rows have
 * ended. Release tells the registered components under the engine lock and then destroys the unit,
 * and the destructor frees the records it owns.
 */
#include "engine/codegen/DynCode.h"

#include <cstdint>
#include <cstring>
#include "engine/Inst.h"
#include "engine/codegen/BlockMemory.h"
#include "engine/codegen/EngineMutex.h"
#include "platform/MessageBox.h"

// Atomic, so units made on different threads still draw different ids.
std::atomic<DWORD> DynCodeIdCounter{0};

namespace {

BYTE* Align16(BYTE* at)
{
    // Rounds up to the next multiple of 16: 0x1004 becomes 0x1010, and 0x1010 stays. At most 15
    // bytes are skipped, which the 16 spare bytes of each area cover.
    return reinterpret_cast<BYTE*>((reinterpret_cast<uintptr_t>(at) + 15) & ~uintptr_t(15));
}

bool IsLane(short lane)
{
    return lane >= 0 && lane < kLaneCount;
}

template <typename Record>
Record* RecordAt(const CObArray& list, int index)
{
    // The cast is unchecked, so a list may hold only the record type it is read as.
    return static_cast<Record*>(list.GetAt(index));
}

CInst* ComponentAt(const CObArray& list, int index)
{
    return static_cast<CInst*>(list.GetAt(index));
}

void DeleteAll(CObArray& list)
{
    for (int i = 0; i < list.GetSize(); ++i)
        delete list.GetAt(i);
    list.RemoveAll();
}

void RemoveEvery(CObArray& list, CObject* entry)
{
    // Runs from the end, so a removal shifts only entries already looked at, and duplicates go
    // too.
    for (int i = list.GetSize() - 1; i >= 0; --i)
        if (list.GetAt(i) == entry)
            list.RemoveAt(i);
}

}  // namespace

CDynCode::CDynCode(DWORD id) : m_id(id)
{
    std::memset(m_dataSpace, 0, sizeof(m_dataSpace));
    m_pData = Align16(m_dataSpace);
    m_pLaneMask = reinterpret_cast<DWORD*>(Align16(m_laneMaskSpace));
    for (int lane = 0; lane < kLaneCount; ++lane) {
        // The mask starts open in every lane although no lane is active; CheckVoiceEnd is what
        // closes it.
        m_pLaneMask[lane] = 0xFFFFFFFF;
        m_notes[lane] = 0xFFFF;
        m_active[lane] = 0;
        m_gates[lane] = 0;
    }
}

CDynCode::~CDynCode()
{
    // The lock is recursive, so destruction also works on a thread that already holds it.
    CSingleLock lock(&EngineMutex, true);
    DeleteAll(m_stages);
    DeleteAll(m_freqInputs);
    DeleteAll(m_velInputs);
    DeleteAll(m_triggers);
    DeleteAll(m_laneVariables);
    DeleteAll(m_recordList);
    while (m_laneBuffers.GetSize() > 0) {
        CObject* buffer = m_laneBuffers.GetAt(0);
        m_laneBuffers.RemoveAt(0);
        delete buffer;
    }
    // The blocks that read kept memory go with this unit: its references go too.
    for (int i = 0; i < m_keptMemory.GetSize(); ++i)
        m_keptMemory.GetAt(i)->Release();
    m_keptMemory.RemoveAll();
    // Components are not owned: the lists are emptied, and nobody is told here. Release does the
    // telling.
    m_modules.RemoveAll();
    m_envelopes.RemoveAll();
}

void CDynCode::AddModule(CInst* component)
{
    m_modules.Add(static_cast<CObject*>(component));
}

void CDynCode::RemoveModule(CInst* component)
{
    CSingleLock lock(&EngineMutex, true);
    RemoveEvery(m_modules, static_cast<CObject*>(component));
    RemoveEvery(m_envelopes, static_cast<CObject*>(component));
}

void CDynCode::AddEnvelope(CInst* component)
{
    m_envelopes.Add(static_cast<CObject*>(component));
}

void CDynCode::AddStage(CStageRecord* record) { m_stages.Add(record); }
void CDynCode::AddFreqInput(CLaneFreqInput* record) { m_freqInputs.Add(record); }
void CDynCode::AddVelInput(CLaneVelInput* record) { m_velInputs.Add(record); }
void CDynCode::AppendLaneVariable(CLaneVariable* record) { m_laneVariables.Add(record); }

void CDynCode::AddLaneVariable(DWORD* row, DWORD initial, BYTE resetOnNote)
{
    CLaneVariable* record = new CLaneVariable(row, initial);
    record->m_bResetOnNote = resetOnNote;
    AppendLaneVariable(record);
}

void CDynCode::SetLaneVariableInitial(DWORD* row, DWORD value)
{
    for (int i = 0; i < m_laneVariables.GetSize(); ++i) {
        CLaneVariable* variable = RecordAt<CLaneVariable>(m_laneVariables, i);
        // Changes only the stored initial; the row keeps its present values until the next reset
        // copies it in.
        if (variable->m_pRow == row)
            variable->m_initial = value;
    }
}

void CDynCode::AddTrigger(DWORD* flag)
{
    CLaneTrigger* trigger = new CLaneTrigger;
    trigger->m_pFlag = flag;
    m_triggers.Add(trigger);
}

void CDynCode::AddLaneBuffer(void* buffer, int rows)
{
    // The record later frees the memory with delete[] as BYTE, so the buffer must have been
    // allocated that way, as AllocateRows does.
    m_laneBuffers.Add(new CLaneBuffer(buffer, rows));
}

void CDynCode::KeepMemory(CBlockMemory* memory)
{
    if (!memory)
        return;
    // Keeping the same memory twice takes two references and adds two entries, which the
    // destructor releases one by one.
    memory->AddRef();
    m_keptMemory.Add(memory);
}

void CDynCode::AddToSize(int n)
{
    codeSize += n;
    if (codeSize > kCodeSizeWarning)
        AfxMessageBox("CDynCode::AddToSize> codeSize>18000", MB_OK);
}

BYTE* CDynCode::CarveBlock(int n, bool sizeWarning)
{
    // A block that fills the area exactly is accepted. A new unit has 20000 - 16 = 19984 bytes to
    // give.
    if (n < 0 || n > DataRoom()) {
        AfxMessageBox("CDynCode::CarveBlock> block passes the end of the data area", MB_OK);
        return nullptr;
    }
    // The address is taken before the fill level moves: the first block of 96 bytes starts at
    // offset 16 and leaves codeSize at 112. Later blocks stay 16-byte aligned only while the sizes
    // are multiples of 16.
    BYTE* block = m_pData + codeSize;
    if (sizeWarning)
        AddToSize(n);
    else
        codeSize += n;
    return block;
}

// Every set row of the list (CLaneRow*) takes the value in the lane.
static void SetLaneRows(const CObArray& rows, short lane, float value)
{
    if (!IsLane(lane))
        return;
    for (int i = 0; i < rows.GetSize(); ++i)
        if (float* row = RecordAt<CLaneRow>(rows, i)->m_pRow)
            row[lane] = value;
}

void CDynCode::SetLaneFreq(short lane, float value) { SetLaneRows(m_freqInputs, lane, value); }
void CDynCode::SetLaneVel(short lane, float value) { SetLaneRows(m_velInputs, lane, value); }

short CDynCode::FindVoiceByNote(WORD note) const
{
    for (short lane = 0; lane < kLaneCount; ++lane)
        if (m_notes[lane] == note)
            return lane;
    return -1;
}

short CDynCode::FindFreeVoice() const
{
    for (short lane = 0; lane < kLaneCount; ++lane)
        if (m_active[lane] == 0)
            return lane;
    return -1;
}

void CDynCode::ResetVoice(short lane)
{
    if (!IsLane(lane))
        return;
    // Resets every variable, flagged or not, and clears the lane's buffers; ResetFlaggedVariables
    // leaves the buffers alone.
    for (int i = 0; i < m_laneVariables.GetSize(); ++i) {
        CLaneVariable* variable = RecordAt<CLaneVariable>(m_laneVariables, i);
        if (variable->m_pRow)
            variable->m_pRow[lane] = variable->m_initial;
    }
    for (int i = 0; i < m_laneBuffers.GetSize(); ++i)
        RecordAt<CLaneBuffer>(m_laneBuffers, i)->ClearLane(lane);
}

void CDynCode::ResetFlaggedVariables(short lane)
{
    if (!IsLane(lane))
        return;
    for (int i = 0; i < m_laneVariables.GetSize(); ++i) {
        CLaneVariable* variable = RecordAt<CLaneVariable>(m_laneVariables, i);
        if (variable->m_bResetOnNote && variable->m_pRow)
            variable->m_pRow[lane] = variable->m_initial;
    }
}

void CDynCode::NoteOn(short lane)
{
    if (!IsLane(lane))
        return;
    // The note number is not stored here, so FindVoiceByNote depends on m_notes being set
    // separately.
    m_active[lane] = 1;
    m_gates[lane] = 1;
    m_pLaneMask[lane] = 0xFFFFFFFF;
    for (int i = 0; i < m_stages.GetSize(); ++i)
        if (float* row = RecordAt<CStageRecord>(m_stages, i)->m_pStageRow)
            row[lane] = 1.5f;
    // A trigger is one word for the whole unit, not one per lane.
    for (int i = 0; i < m_triggers.GetSize(); ++i)
        if (DWORD* flag = RecordAt<CLaneTrigger>(m_triggers, i)->m_pFlag)
            *flag = 1;
}

void CDynCode::NoteOff(short lane)
{
    if (!IsLane(lane))
        return;
    // Only the gate closes. The lane stays active and unmasked so its release can still sound.
    m_gates[lane] = 0;
    for (int i = 0; i < m_stages.GetSize(); ++i) {
        CStageRecord* stage = RecordAt<CStageRecord>(m_stages, i);
        if (stage->m_pState)
            *stage->m_pState = 4;
        // 4.5 is below the 5.0 that CheckVoiceEnd tests, so the lane counts as sounding until the
        // row moves on.
        if (stage->m_pStageRow)
            stage->m_pStageRow[lane] = 4.5f;
    }
}

void CDynCode::CheckVoiceEnd(short lane)
{
    if (!IsLane(lane))
        return;
    for (int i = 0; i < m_stages.GetSize(); ++i) {
        const CStageRecord* stage = RecordAt<CStageRecord>(m_stages, i);
        // A NaN compares false, so it does not keep the lane sounding.
        if (stage->m_pStageRow && stage->m_pStageRow[lane] < 5.0f && !EndedElsewhere(stage, lane))
            return;
    }
    // Without stage records the gate alone decides, and the lane ends as soon as it is clear.
    if (m_gates[lane])
        return;
    m_active[lane] = 0;
    m_notes[lane] = 0xFFFF;
    m_pLaneMask[lane] = 0;
}

// Another row of the same envelope, in another routine of the unit, has ended the lane: a
// routine that nothing runs keeps its row where the note left it.
bool CDynCode::EndedElsewhere(const CStageRecord* stage, short lane) const
{
    // Without a source, rows cannot be matched to each other, and the record's own row decides.
    if (!stage->m_pSource)
        return false;
    for (int i = 0; i < m_stages.GetSize(); ++i) {
        const CStageRecord* other = RecordAt<CStageRecord>(m_stages, i);
        // With one row left at 1.5 and another of the same source at 5.0, the lane counts as
        // ended. The negated test makes a NaN count as ended too.
        if (other != stage && other->m_pSource == stage->m_pSource && other->m_pStageRow &&
            !(other->m_pStageRow[lane] < 5.0f))
            return true;
    }
    return false;
}

void CDynCode::AddToRecordList(CStageRecord* record)
{
    m_recordList.Add(record);
}

void CDynCode::ReleaseIfIdle()
{
    for (int lane = 0; lane < kLaneCount; ++lane)
        if (m_active[lane])
            return;
    // The unit may be gone after this call, so a caller must not touch it again.
    Release();
}

void CDynCode::Release()
{
    // A component told of the release may release the unit again; the first call wins.
    if (m_bReleasing)
        return;
    m_bReleasing = true;
    {
        CSingleLock lock(&EngineMutex, true);
        // Each component leaves the list before it is told, so one that leaves again, or a
        // component that another one destroys in its turn, is never called afterwards.
        while (m_modules.GetSize() > 0) {
            // The size and first entry are read afresh on each pass, because a component may
            // remove others while it is being told.
            CInst* component = ComponentAt(m_modules, 0);
            m_modules.RemoveAt(0);
            component->ReleaseDynCode(this);
        }
    }
    // The unit must have been made with new, and no member may be used after this.
    delete this;
}
