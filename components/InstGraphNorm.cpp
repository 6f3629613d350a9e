/*
 * Events only start the worker; it runs Compute, whose first pass finds the extremes and whose
 * second rescales, and the result reaches requests through m_graph.
 */
#include "components/InstGraphNorm.h"

namespace {
// Set crosswise, max low and min high, so that the first point between the two bounds replaces
// both.
constexpr float kMaxStart = -10000.0f;
constexpr float kMinStart = 10000.0f;
}

CInstGraphNorm::~CInstGraphNorm()
{
    m_worker.Detach();
}

void CInstGraphNorm::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstGraphNorm::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstGraphNorm::TriggerId(CInst*, UINT, int)
{
    m_worker.Start();
}

int CInstGraphNorm::GetNPointsLeft(UINT, int)
{
    return m_graph.HandOut();
}

GraphRef CInstGraphNorm::Compute(const GraphBuffer& input)
{
    GraphRef output = GraphRef::Make(int(input.count));
    // A buffer of another size is given up, as the loop below writes input.count points.
    if (output->count != input.count)
        return GraphRef();
    float max = kMaxStart;
    float min = kMinStart;
    for (UINT i = 0; i < input.count; ++i) {
        const float p = input.At(i);
        if (p > max)
            max = p;
        if (p < min)
            min = p;
    }
    // Points 2, 4 and 6 give a scale of 0.25 and the results 0, 0.5 and 1.
    const float scale = 1.0f / (max - min);
    for (UINT i = 0; i < input.count; ++i)
        output->data[i] = (input.At(i) - min) * scale;
    return output;
}
