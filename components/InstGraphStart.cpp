/*
 * Serves a zeroed graph sized by input 0. A trigger always replaces it, while a request keeps the
 * current one as long as its size still fits.
 */
#include "components/InstGraphStart.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

void CInstGraphStart::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstGraphStart::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

int CInstGraphStart::PullSize()
{
    const int n = GetInput(0) ? GetInput(0)->GetInt(TakePassStamp()) : 0;
    return n < 0 ? 0 : n;
}

int CInstGraphStart::GetNPointsLeft(UINT, int)
{
    // Pulled before the lock is taken, so that no other component's code runs while it is held.
    const int n = PullSize();
    std::lock_guard<std::mutex> guard(m_replaceLock);
    const GraphBuffer* graph = m_graph.Current();
    if (!graph || graph->count != UINT(n))
        m_graph.Replace(GraphRef::Make(n));
    return m_graph.HandOut();
}

void CInstGraphStart::TriggerId(CInst*, UINT, int index)
{
    if (index != 0)
        return;
    const int n = PullSize();
    {
        std::lock_guard<std::mutex> guard(m_replaceLock);
        m_graph.Replace(GraphRef::Make(n));
    }
    // The lock is already released: a listener that asks for the graph at once would otherwise
    // block on its own thread.
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, TakePassStamp());
}
