/*
 * Records a stream into a graph, one point per call of CaptureSample. BuildCodeRight arms the
 * capture with the unit's input closure and joins the per-sample list; the last point disarms it
 * and triggers output 0. SetPoints may swap the graph and its length in between, and the write
 * index carries over.
 */
#include "components/InstRTWave.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "engine/SynthLists.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/EngineMutex.h"

CInstRTWave::CInstRTWave(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                         int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
    m_graph.Replace(GraphRef::Make(kDefaultPoints));
}

CInstRTWave::~CInstRTWave()
{
    CSingleLock lock(&EngineMutex, true);
    if (m_pSynth)
        LeaveSynthList(m_pSynth->m_perSampleList, this);
    m_registrations.LeaveAll(this);
}

void CInstRTWave::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstRTWave::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstRTWave::BuildCodeRight(CDynCode* unit, int)
{
    // The same unit arriving twice in a row is ignored, so it neither rearms a finished capture
    // nor adds a second list entry.
    if (!unit || unit->m_id == m_lastUnitId)
        return;
    CSingleLock lock(&EngineMutex, true);
    m_lastUnitId = unit->m_id;
    CCodeClosure closure;
    if (CInstInput* in = GetInput(kStreamInput))
        in->GetPointersLeft(unit, &closure.code, &closure.data);
    // A refused block (data 0) is no capture either.
    m_capture = closure.data ? closure : CCodeClosure();
    m_registrations.Register(unit, this);
    if (m_pSynth)
        m_pSynth->m_perSampleList.Add(this);
}

void CInstRTWave::ReleaseDynCode(CDynCode* unit)
{
    CSingleLock lock(&EngineMutex, true);
    m_registrations.Forget(unit);
    m_capture = CCodeClosure();
}

void CInstRTWave::CaptureSample(UINT sampleStamp)
{
    if (!m_capture.code)
        return;
    const float sample = CallClosureLane0(&m_capture, sampleStamp);
    GraphBuffer* graph = m_graph.Current();
    // The unsigned comparison also rejects a negative index. The index advances even when nothing
    // is stored, so the capture still ends after m_points calls.
    if (graph && UINT(m_writeIndex) < graph->count)
        graph->data[m_writeIndex] = sample;
    ++m_writeIndex;
    if (m_writeIndex < m_points)
        return;
    // The component is disarmed and back at index 0 before it triggers, so a receiver that starts
    // a new unit from there begins a fresh capture.
    if (m_pSynth)
        LeaveSynthList(m_pSynth->m_perSampleList, this);
    m_writeIndex = 0;
    m_capture = CCodeClosure();
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, TakePassStamp());
}

void CInstRTWave::TriggerId(CInst*, UINT, int index)
{
    if (index != kPointsInput)
        return;
    int n = PullPoints();
    // Bounding comes before the comparison: a request for 20000 becomes 10000 and is dropped when
    // m_points is 10000 already.
    if (n > kMaxEventPoints)
        n = kMaxEventPoints;
    if (n <= 0 || n == m_points)
        return;
    SetPoints(n);
}

void CInstRTWave::InitValues()
{
    const int n = PullPoints();
    if (n <= 0 || n == m_points)
        return;
    SetPoints(n);
}

int CInstRTWave::GetNPointsLeft(UINT, int)
{
    return m_graph.HandOut();
}

int CInstRTWave::PullPoints()
{
    return GetInput(kPointsInput) ? GetInput(kPointsInput)->GetInt(TakePassStamp()) : 0;
}

void CInstRTWave::SetPoints(int n)
{
    CSingleLock lock(&EngineMutex, true);
    m_points = n;
    m_graph.Replace(GraphRef::Make(n));
    // At index 100, a new length of 128 continues at 100, while 64 restarts at 0.
    if (m_writeIndex >= n)
        m_writeIndex = 0;
}
