#include "components/InstState.h"

#include <memory>
#include <new>
#include "engine/InstInput.h"
#include "engine/State.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"

namespace {
// The smallest snapshot record: its three counts.
const ULONGLONG kEmptyStateBytes = 6;
const ULONGLONG kIndexBytes = 2;
}

CInstState::~CInstState()
{
    if (m_pSynth)
        m_pSynth->DropKeptState(this);
    DeleteStates();
}

void CInstState::DeleteStates()
{
    for (int i = 0; i < m_states.GetSize(); ++i)
        delete m_states.GetAt(i);
    m_states.RemoveAll();
}

void CInstState::TriggerId(CInst*, UINT stamp, int)
{
    if (!m_pSynth)
        return;
    CInstInput* input = GetInput(0);
    const short index = short(input ? input->GetInt(stamp) : 0);
    // A negative index names no snapshot: the event is ignored.
    if (index < 0 || index == m_currentIndex)
        return;
    const short previous = m_currentIndex;
    m_currentIndex = index;
    KeepSnapshotAt(previous);
    if (index >= m_states.GetSize())
        return;
    if (CState* state = m_states.GetAt(index)) {
        // The root level is re-wired in place: no audio step or other edit may run through
        // it meanwhile, and while the editor walks it the switch waits for the walk's end.
        // The link that brought this event may go; nothing here touches it.
        CSingleLock lock(&EngineMutex, true);
        m_pSynth->ApplyState(this, state);
    }
}

void CInstState::KeepSnapshotAt(short index)
{
    // Only indices that a record can carry get an entry, so the list always reads back.
    if (index < 0 || index >= kMaxWrittenStates)
        return;
    if (index < m_states.GetSize() && m_states.GetAt(index))
        return;
    CState* state = new (std::nothrow) CState;
    if (!state) {
        AfxMessageBox("pState==NULL", MB_OK);
        return;
    }
    m_states.SetAtGrow(index, state);
    state->Capture(m_pSynth);
}

void CInstState::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    DeleteStates();
    short count = 0;
    ar >> count;
    if (count > 0 && ULONGLONG(count) * kEmptyStateBytes + kIndexBytes > ar.BytesLeft())
        throw CArchiveException(CArchiveException::endOfFile);
    for (int i = 0; i < count; ++i) {
        auto state = std::make_unique<CState>();
        state->LoadBin(ar);
        m_states.Add(state.release());
    }
    ar >> m_currentIndex;
}

void CInstState::SaveBin(CArchive& ar)
{
    SaveGenericRecord(ar, kTypeId);
    int count = m_states.GetSize() < kMaxWrittenStates ? m_states.GetSize() : kMaxWrittenStates;
    ar << short(count);
    const CState empty;
    for (int i = 0; i < count; ++i) {
        const CState* state = m_states.GetAt(i);
        (state ? state : &empty)->SaveBin(ar);
    }
    ar << m_currentIndex;
}
