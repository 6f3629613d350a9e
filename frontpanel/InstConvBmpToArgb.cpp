#include "frontpanel/InstConvBmpToArgb.h"

#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "frontpanel/PlaneBitmap.h"

namespace {
constexpr int kBitmapInput = 0;
constexpr int kChannels = 4;
}

CInstConvBmpToArgb::CInstConvBmpToArgb(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                       int frontY)
    : CInstPlaneConverter(synth, parent, symbol, x, y, frontX, frontY, kChannels)
{
}

// A pass may still read the planes; the component may go with the engine lock held, which
// waits for no pass.
CInstConvBmpToArgb::~CInstConvBmpToArgb()
{
    for (auto& plane : m_pPlanes)
        DeleteAfterPasses(plane.release());
}

void CInstConvBmpToArgb::MakeProduct()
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
    RebuildIfFlagged();
    CInstInput* in = GetInput(kBitmapInput);
    if (!in || !in->GetBitmapLeft() || index < 0 || index >= kChannels)
        return nullptr;
    return m_pPlanes[index].get();
}

void CInstConvBmpToArgb::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstConvBmpToArgb::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
