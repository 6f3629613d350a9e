/*
 * Samples the input's stream by running its code directly, outside normal playback. BuildCodeRight
 * does the whole job in the calling thread: it fetches the closure, prepares lane 0, calls the
 * code once per stamp, and only then puts the finished graph into m_graph. A reader thus gets the
 * previous graph or a complete new one.
 */
#include "components/InstGraph2.h"

#include <cmath>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/codegen/DynCode.h"
#include "platform/MessageBox.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

CInstGraph2::CInstGraph2(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                         int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
    GraphRef sine = GraphRef::Make(kInitialPoints);
    // Point 16 is sin(pi / 2) = 1.0. The last point, 63, stops one step short of the full period,
    // so the starting value is not repeated.
    for (UINT i = 0; i < sine->count; ++i)
        sine->data[i] = float(std::sin(kTwoPi * double(i) / kInitialPoints));
    m_graph.Replace(sine);
}

void CInstGraph2::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstGraph2::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstGraph2::BuildCodeRight(CDynCode* unit, int)
{
    if (!unit)
        return;
    LONG idle = 0;
    // Test and set happen in one step, so a second call during a run, nested or from another
    // thread, is turned away and its unit yields no graph.
    if (!m_busy.compare_exchange_strong(idle, 1)) {
        AfxMessageBox("CInstGraph2::BuildCodeRight> busy", MB_OK);
        return;
    }
    GraphRef graph = GraphRef::Make(kPoints);
    CCodeClosure closure;
    // Asked before the voice calls below: a block registers its lane records while it is being
    // filled, as in FillOscillatorBlock, and a reset made earlier would miss them.
    if (CInstInput* in = GetInput(0))
        in->GetPointersLeft(unit, &closure.code, &closure.data);
    m_input = closure;
    unit->ResetVoice(0);
    unit->NoteOn(0);
    // A graph frequency of 440 Hz becomes about 0.01995 lane units.
    unit->SetLaneFreq(0, unit->m_graphFreq * kFreqScale);
    unit->SetLaneVel(0, 1.0f);
    // An input without code, or a block that was refused, gives points of 0.0.
    if (m_input.code && m_input.data)
        for (UINT i = 0; i < graph->count; ++i)
            graph->data[i] = CallClosureLane0(&m_input, i);
    m_graph.Replace(graph);
    // Cleared before output 0 fires, so that a unit sent in response to the event is not refused
    // as busy.
    m_busy = 0;
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, TakePassStamp());
}

void CInstGraph2::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    if (CInstInput* in = GetInput(0))
        in->GetPointersLeft(unit, pCode, pData);
}

short CInstGraph2::GetSpeedLeft(UINT stamp, int)
{
    return GetInput(0) ? GetInput(0)->GetSpeedLeft(stamp) : short(-1);
}

int CInstGraph2::GetNPointsLeft(UINT, int)
{
    return m_graph.HandOut();
}
