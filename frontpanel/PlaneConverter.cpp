#include "frontpanel/PlaneConverter.h"

#include "engine/InstOutput.h"
#include "engine/codegen/EngineMutex.h"

CInstPlaneConverter::CInstPlaneConverter(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y,
                                         int frontX, int frontY, int outputs)
    : CInst(synth, parent, symbol, x, y, frontX, frontY), m_productOutputs(outputs)
{
}

void CInstPlaneConverter::TriggerId(CInst* sender, UINT stamp, int)
{
    if (stamp == m_lastStamp)
        return;
    m_lastStamp = stamp;
    // With the engine lock held (a host parameter, a worker, the audio thread) the product
    // is made at the next ask, which holds the GUI lock, rather than here, which would wait
    // for a paint and take time that grows with the image.
    if (EngineMutex.IsHeldByCallingThread())
        m_bRebuild = 1;
    else
        MakeProduct();
    for (int output = 0; output < m_productOutputs; ++output)
        if (CInstOutput* out = GetOutput(output))
            out->TriggerId(sender, stamp);
}

void CInstPlaneConverter::ReleaseResources() { m_bRebuild = 1; }

void CInstPlaneConverter::RebuildIfFlagged()
{
    if (!m_bRebuild)
        return;
    MakeProduct();
    m_bRebuild = 0;
}
