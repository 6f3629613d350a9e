#include "frontpanel/InstFactoryFont.h"

#include "engine/Drawing.h"
#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "frontpanel/DrawValues.h"
#include "platform/GdiPlus.h"

namespace {
constexpr int kFaceInput = 0;
constexpr int kSizeInput = 1;
constexpr int kStyleInput = 2;
const char* const kDefaultFace = "Arial";
}

CInstFactoryFont::CInstFactoryFont(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                   int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

// A pass on this thread may still hold the font.
CInstFactoryFont::~CInstFactoryFont() { DeleteAfterPasses(m_pFont); }

Gdiplus::Font* CInstFactoryFont::GetFontLeft(UINT, int zoom, int)
{
    CGuiLock lock;
    CInstInput* faceInput = GetInput(kFaceInput);
    CString face = faceInput ? faceInput->GetString() : CString();
    if (face.IsEmpty())
        face = kDefaultFace;
    CInstInput* sizeInput = GetInput(kSizeInput);
    const float size = sizeInput ? sizeInput->GetFloat(TakePassStamp()) : 0.0f;
    CInstInput* styleInput = GetInput(kStyleInput);
    const int style = styleInput ? styleInput->GetInt(TakePassStamp()) : 0;
    // An element that asked earlier in this pass may still draw with the old font.
    DeleteAfterPasses(m_pFont);
    // A face that is not installed gives a font of the fallback sans-serif family.
    m_pFont = MakeNamedFont(face.ToWide().c_str(), ClampFinite(float(zoom) * size, kPixelLimit), style,
                            Gdiplus::UnitPixel)
                  .release();
    return m_pFont;
}

void CInstFactoryFont::TriggerId(CInst*, UINT, int)
{
    TellConsumers(this);
}

void CInstFactoryFont::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstFactoryFont::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
