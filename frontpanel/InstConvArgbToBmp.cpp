#include "frontpanel/InstConvArgbToBmp.h"

#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "frontpanel/BytePlane.h"

namespace {
constexpr int kChannels = 4;
}

CInstConvArgbToBmp::CInstConvArgbToBmp(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                       int frontY)
    : CInstPlaneConverter(synth, parent, symbol, x, y, frontX, frontY, 1)
{
}

// A pass may still draw the record; the component may go with the engine lock held, which
// waits for no pass.
CInstConvArgbToBmp::~CInstConvArgbToBmp() { DeleteAfterPasses(m_pRecord.release()); }

// A new stamp and a request with the rebuild flag set both make the record through the
// queued update, so that an override of it sees every making.
void CInstConvArgbToBmp::MakeProduct() { QueuedUpdate(); }

void CInstConvArgbToBmp::QueuedUpdate()
{
    // The record is replaced under the GUI lock: a drawing pass may be drawing it.
    CGuiLock lock;
    // Two inputs may be linked to one operation, whose second answer replaces its first:
    // each answer is copied before the next input is asked.
    std::unique_ptr<CBytePlane> planes[kChannels];
    for (int channel = 0; channel < kChannels; ++channel)
        if (CInstInput* in = GetInput(channel))
            planes[channel] = CBytePlane::Copy(in->GetArgbLeft());
    m_pRecord = std::make_unique<CPlaneBitmap>(planes[0].get(), planes[1].get(), planes[2].get(), planes[3].get());
}

CPlaneBitmap* CInstConvArgbToBmp::GetBitmapLeft(int)
{
    CGuiLock lock;
    RebuildIfFlagged();
    return m_pRecord.get();
}

void CInstConvArgbToBmp::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstConvArgbToBmp::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
