#include "components/InstNDelay.h"

#include <cstring>
#include <new>
#include "components/StreamBlockLayouts.h"
#include "engine/codegen/DynCode.h"

namespace {
enum Input { kSignal, kDelay };
constexpr float kTicksPerSecond = 44100.0f;
}

void CInstNDelay::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstNDelay::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

short CInstNDelay::GetSpeedLeft(UINT, int) { return 2; }

void CInstNDelay::Build(CDynCode* unit)
{
    // The 1 MB ring comes first: without it there is no block, and the consumer gets no
    // stream for the unit rather than an exception on the host's audio or event thread.
    void* ring = new (std::nothrow) BYTE[size_t(NDELAY_RING_ROWS) * kRowBytes + 15];
    if (!ring) {
        m_build.Set(unit->m_id, 0, 0);
        return;
    }
    BYTE* block = StartBlock(unit, NDELAY_BLOCK_BYTES, &NDelayTick);
    if (!block) {
        delete[] static_cast<BYTE*>(ring);
        return;
    }
    CLaneBuffer* buffer = new CLaneBuffer(ring, NDELAY_RING_ROWS);
    std::memset(buffer->Rows(), 0, size_t(NDELAY_RING_ROWS) * kRowBytes);

    PutClosure(block, NDELAY_SIGNAL, InputClosure(unit, kSignal));
    PutClosure(block, NDELAY_DELAY, InputClosure(unit, kDelay));
    InitStampRow(block);
    PutFloatRow(block, NDELAY_OUTPUT, 0.0f);
    PutBlockWord(block, NDELAY_WRITE_INDEX, 0);
    PutFloatRow(block, NDELAY_TICKS_PER_SECOND, kTicksPerSecond);
    PutBlockWord(block, NDELAY_RING, DWORD(reinterpret_cast<UINT_PTR>(buffer->Rows())));

    unit->AppendLaneVariable(new CLaneVariable(reinterpret_cast<DWORD*>(block + NDELAY_OUTPUT), 0));
    unit->m_laneBuffers.Add(buffer);
}
