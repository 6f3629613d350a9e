#include "components/InstOneSampleDelay.h"

#include "components/StreamBlockLayouts.h"
#include "components/TypeRows.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Registries.h"
#include "engine/Synth.h"
#include "platform/MessageBox.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {103, "OneSampleDelayDot"},
};
const WORD kDefaultTypeId = 102;
// Its blocks go onto the fill level without the unit's 18000-byte warning (the end of the
// data area still bounds them).
constexpr bool kSizeWarning = false;
// Where the connectors sit on the component's box, in grid units.
constexpr int kOutputOffsetX = 2;
}

CInstOneSampleDelay::CInstOneSampleDelay(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y,
                                         int frontX, int frontY)
    : CInstTickTemplate(synth, parent, symbol, x, y, frontX, frontY)
{
    if (m_inputs.GetSize() == 0) {
        auto* in = new CInstInput(this, 0, 0, "polyBipolarInput");
        in->m_pSymbInput = FindInputConnectorName("polyBipolarInput");
        m_inputs.Add(in);
    }
    if (m_outputs.GetSize() == 0) {
        auto* out = new CInstOutput(this, kOutputOffsetX, 0, "polyBipolarOutput");
        out->m_pSymbOutput = FindOutputConnectorName("polyBipolarOutput");
        m_outputs.Add(out);
    }
}

WORD CInstOneSampleDelay::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::Key, kDefaultTypeId);
}

void CInstOneSampleDelay::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstOneSampleDelay::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }

short CInstOneSampleDelay::GetSpeedLeft(UINT, int) { return 2; }

CCodeClosure CInstOneSampleDelay::CheckedInput(CDynCode* unit)
{
    CCodeClosure input = InputClosure(unit, 0);
    if (!input.code || !input.data) {
        AfxMessageBox("CInstOneSampleDelay::GetPointersLeft> pInputFunc==NULL", MB_OK);
        // The tick then counts the input as 0 instead of calling it.
        input = CCodeClosure{};
    }
    return input;
}

void CInstOneSampleDelay::Build(CDynCode* unit)
{
    if (m_pSynth && !m_pSynth->m_bUseSse) {
        BYTE* block = StartBlock(unit, DELAY1_X87_BLOCK_BYTES, &OneSampleDelayX87Tick, kSizeWarning);
        if (!block)
            return;
        PutClosure(block, DELAY1_X87_INPUT, CheckedInput(unit));
        PutBlockWord(block, kStampOffset, kNoStamp);
        PutBlockFloat(block, DELAY1_X87_CURRENT, 0.0f);
        PutBlockFloat(block, DELAY1_X87_OUTPUT, 0.0f);
        return;
    }
    BYTE* block = StartBlock(unit, DELAY1_BLOCK_BYTES, &OneSampleDelayTick, kSizeWarning);
    if (!block)
        return;
    PutClosure(block, DELAY1_INPUT, CheckedInput(unit));
    // Not run yet whatever the tick's stamp: a stamp word of 0 would let the tick with
    // stamp 0 answer without taking its input.
    InitStampRow(block);
    PutFloatRow(block, DELAY1_CURRENT, 0.0f);
    PutFloatRow(block, DELAY1_OUTPUT, 0.0f);
}
