#include "frontpanel/InstConvBmpToArgb.h"

#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "frontpanel/PlaneBitmap.h"

namespace {
constexpr int kBitmapInput = 0;
constexpr int kChannels = 4;
}

CInstConvBmpToArgb::CInstConvBmpToArgb(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                       int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

CInstConvBmpToArgb::~CInstConvBmpToArgb()
{
    CGuiLock lock;
    for (auto& plane : m_pPlanes)
        plane.reset();
}

void CInstConvBmpToArgb::MakePlanes()
{
    CInstInput* in = GetInput(kBitmapInput);
    if (!in || !in->GetBitmapLeft())
        return;
    // Planes are replaced under the GUI lock: a drawing pass may be reading them.
    CGuiLock lock;
    for (int channel = 0; channel < kChannels; ++channel) {
        CPlaneBitmap* bitmap = in->GetBitmapLeft();
        m_pPlanes[channel] = bitmap ? bitmap->MakePlane(channel) : nullptr;
    }
}

CBytePlane* CInstConvBmpToArgb::GetArgbLeft(int index)
{
    CGuiLock lock;
    if (m_bRebuild) {
        MakePlanes();
        m_bRebuild = 0;
    }
    CInstInput* in = GetInput(kBitmapInput);
    if (!in || !in->GetBitmapLeft() || index < 0 || index >= kChannels)
        return nullptr;
    return m_pPlanes[index].get();
}

void CInstConvBmpToArgb::TriggerId(CInst* sender, UINT stamp, int)
{
    if (stamp == m_lastStamp)
        return;
    m_lastStamp = stamp;
    MakePlanes();
    for (int output = 0; output < kChannels; ++output)
        if (CInstOutput* out = GetOutput(output))
            out->TriggerId(sender, stamp);
}

void CInstConvBmpToArgb::ReleaseResources() { m_bRebuild = 1; }

void CInstConvBmpToArgb::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstConvBmpToArgb::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
