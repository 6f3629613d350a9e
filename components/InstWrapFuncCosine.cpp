/*
 * Takes the cosine of a value counted in cycles along two paths that share the process-wide
 * CosineTable. Build writes a data block for an assembly tick, in four lanes or in the
 * single-voice x87 form by the synth's SSE flag, while GetValueLeft pulls input 0 and looks the
 * table up in C++. The constructor fills the table, so it is ready before either path can run.
 */
#include "components/InstWrapFuncCosine.h"

#include <cmath>
#include "components/StreamBlockLayouts.h"
#include "components/tables/WaveTables.h"
#include "engine/InstInput.h"
#include "engine/Synth.h"

namespace {
constexpr float kTableUnitsPerCycle = float(kWaveTableSize);
// Past this magnitude every float is a whole number of table cycles.
constexpr float kWholeCyclesOnly = 4294967296.0f * 65536.0f;
}

CInstWrapFuncCosine::CInstWrapFuncCosine(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y,
                                         int frontX, int frontY)
    : CInstTickTemplate(synth, parent, symbol, x, y, frontX, frontY)
{
    // Once per process: a routine of another instance may be reading the table meanwhile.
    static const bool filled = (BuildCosineTable(), true);
    (void)filled;
}

void CInstWrapFuncCosine::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstWrapFuncCosine::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstWrapFuncCosine::GetFloat(UINT, int) { return 0.99f; }

short CInstWrapFuncCosine::GetSpeedLeft(UINT stamp, int)
{
    if (stamp == m_stamp)
        return m_speed;
    m_stamp = stamp;
    CInstInput* in = GetInput(0);
    m_speed = in ? in->GetSpeedLeft(stamp) : short(-1);
    return m_speed;
}

float CInstWrapFuncCosine::GetValueLeft(CDynCode* unit, UINT stamp, int)
{
    if (stamp == m_stamp)
        return m_value;
    // The stamp is noted before the pull, so a request that comes back here round a cycle gets the
    // held value instead of recursing without end.
    m_stamp = stamp;
    CInstInput* in = GetInput(0);
    const float x = in ? in->GetValueLeft(unit, stamp) : 0.0f;
    m_value = CosineTable[TruncatedIndex(x)];
    return m_value;
}

int CInstWrapFuncCosine::TruncatedIndex(float x)
{
    const float units = x * kTableUnitsPerCycle;
    // Written as a negated less-than so that NaN, which fails every ordered comparison, also lands
    // here; the limit of 2^48 keeps the cast below within long long.
    if (!(std::fabs(units) < kWholeCyclesOnly))
        return 0;
    // The mask wraps negative units too: x = 1.25 gives 81,920 and index 16,384, x = -0.25 gives
    // -16,384 and index 49,152.
    return int(static_cast<long long>(units) & kWaveTableMask);
}

void CInstWrapFuncCosine::Build(CDynCode* unit)
{
    if (m_pSynth && !m_pSynth->m_bUseSse) {
        BuildX87(unit);
        return;
    }
    BYTE* block = StartBlock(unit, COSINE_BLOCK_BYTES, &CosineWrapTick);
    if (!block)
        return;
    PutClosure(block, COSINE_INPUT, InputClosure(unit, 0));
    // Not run yet whatever the tick's stamp: a stamp word of 0 would let the tick with
    // stamp 0 answer the row as built.
    InitStampRow(block);
    PutFloatRow(block, COSINE_OUTPUT, 0.0f);
    PutFloatRow(block, COSINE_SCALE, kTableUnitsPerCycle);
    PutBlockWord(block, COSINE_TABLE, DWORD(reinterpret_cast<UINT_PTR>(CosineTable)));
}

void CInstWrapFuncCosine::BuildX87(CDynCode* unit)
{
    BYTE* block = StartBlock(unit, COSINE_X87_BLOCK_BYTES, &CosineWrapX87Tick);
    if (!block)
        return;
    PutClosure(block, COSINE_X87_INPUT, InputClosure(unit, 0));
    PutBlockWord(block, kStampOffset, kNoStamp);
    PutBlockFloat(block, COSINE_X87_OUTPUT, 0.0f);
    // The block holds the table's address in one 32-bit word, so the address must fit a DWORD.
    PutBlockWord(block, COSINE_X87_TABLE, DWORD(reinterpret_cast<UINT_PTR>(CosineTable)));
    PutBlockFloat(block, COSINE_X87_SCALE, kTableUnitsPerCycle);
}
