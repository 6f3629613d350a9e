/*
 * Events only start the worker; it runs Compute on the input graph and leaves the result in
 * m_graph, from which GetNPointsLeft serves requests.
 */
#include "components/InstGraphFFT.h"

#include "components/io/Spectrum.h"

CInstGraphFFT::~CInstGraphFFT()
{
    // Has to happen while the members still exist, since the worker was given this component and
    // m_graph.
    m_worker.Detach();
}

void CInstGraphFFT::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstGraphFFT::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

void CInstGraphFFT::TriggerId(CInst*, UINT, int)
{
    m_worker.Start();
}

int CInstGraphFFT::GetNPointsLeft(UINT, int)
{
    return m_graph.HandOut();
}

UINT CInstGraphFFT::PointsFor(UINT count)
{
    if (count == 0)
        return 0;
    UINT n = 1;
    // Doubles while the next power still fits: 1000 points give 512, and 5000 stop at 4096.
    while (n < kMaxPoints && n * 2 <= count)
        n *= 2;
    return n;
}

GraphRef CInstGraphFFT::Compute(const GraphBuffer& input)
{
    const UINT n = PointsFor(input.count);
    if (n == 0)
        return GraphRef();
    GraphRef spectrum = GraphRef::Make(int(n));
    if (spectrum->count != n)
        return GraphRef();
    for (UINT i = 0; i < n; ++i)
        spectrum->data[i] = input.At(i);
    // Works in place: the copied input points are overwritten by their spectrum.
    MagnitudeSpectrum(int(n), spectrum->data);
    return spectrum;
}
