/*
 * Answers text layout requests from one shared GDI+ string format, made at the first request and
 * set again from three integer inputs at each one. A trigger only tells the consumers to ask
 * again.
 */
#include "frontpanel/InstStringFormat.h"

#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "frontpanel/DrawValues.h"
#include "platform/GdiPlus.h"

namespace {
constexpr int kFlagsInput = 0;
constexpr int kAlignInput = 1;
constexpr int kLineAlignInput = 2;

// Value 0 is near and 2 is far; 1 and all other values, negative ones too, are centred.
Gdiplus::StringAlignment AlignmentOf(int value)
{
    switch (value) {
    case 0:
        return Gdiplus::StringAlignmentNear;
    case 2:
        return Gdiplus::StringAlignmentFar;
    default:
        return Gdiplus::StringAlignmentCenter;
    }
}
}

CInstStringFormat::CInstStringFormat(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                     int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

// A pass on this thread may still hold the format.
CInstStringFormat::~CInstStringFormat() { DeleteAfterPasses(m_pFormat.release()); }

Gdiplus::StringFormat* CInstStringFormat::GetStringFormatLeft(UINT, int)
{
    CGuiLock lock;
    if (!m_pFormat)
        m_pFormat.reset(new Gdiplus::StringFormat(kInitialFlags, LANG_NEUTRAL));
    // An unlinked input answers 0, which means no flags and near alignment.
    auto ask = [this](int input) {
        CInstInput* in = GetInput(input);
        return in ? in->GetInt(TakePassStamp()) : 0;
    };
    // The flags are replaced as a whole, so the initial ones do not outlast the first request.
    m_pFormat->SetFormatFlags(ask(kFlagsInput));
    m_pFormat->SetAlignment(AlignmentOf(ask(kAlignInput)));
    m_pFormat->SetLineAlignment(AlignmentOf(ask(kLineAlignInput)));
    return m_pFormat.get();
}

void CInstStringFormat::TriggerId(CInst*, UINT, int)
{
    TellConsumers(this);
}

void CInstStringFormat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstStringFormat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
