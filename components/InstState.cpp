#include "components/InstState.h"

#include <memory>
#include "engine/State.h"
#include "platform/Archive.h"

namespace {
// The smallest snapshot record: its three counts.
const ULONGLONG kEmptyStateBytes = 6;
const ULONGLONG kIndexBytes = 2;
}

CInstState::~CInstState() { DeleteStates(); }

void CInstState::DeleteStates()
{
    for (int i = 0; i < m_states.GetSize(); ++i)
        delete m_states.GetAt(i);
    m_states.RemoveAll();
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
