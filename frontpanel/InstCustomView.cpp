#include "frontpanel/InstCustomView.h"

#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "engine/Synth.h"
#include "engine/Truncate.h"
#include "frontpanel/PanelChain.h"
#include "frontpanel/VstWnd.h"
#include "engine/symbols/Symbol.h"
#include "platform/Archive.h"

namespace {
constexpr int kAreaInput = 0;
constexpr int kGridSizeInput = 1;
constexpr int kDefaultGridSize = 10;

// GridS times the area's width or height, each pulled with its own fresh stamp.
int ViewSize(CInst& view, bool width)
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    if (CInstInput* area = view.GetInput(kAreaInput))
        area->GetAreaLeft(&x, &y, &w, &h, TakePassStamp());
    int grid = 0;
    if (CInstInput* gridSize = view.GetInput(kGridSizeInput))
        grid = gridSize->GetInt(TakePassStamp());
    if (grid < 1)
        grid = kDefaultGridSize;
    return TruncToInt(double(grid) * double(width ? w : h));
}
}

namespace {

// The key decides; a record with another key is taken by its id.
WORD ViewTypeOfRecord(const CSymbol* symbol)
{
    if (!symbol || symbol->m_key == "CustomView")
        return CInstCustomView::kCustomViewTypeId;
    if (symbol->m_key == "VSTView" || symbol->m_typeId == CInstCustomView::kVstViewTypeId)
        return CInstCustomView::kVstViewTypeId;
    return CInstCustomView::kCustomViewTypeId;
}

}

CInstCustomView::CInstCustomView(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY), m_typeId(ViewTypeOfRecord(symbol))
{
}

CInstCustomView::~CInstCustomView()
{
    // A redraw asked for on another thread reads the synth's panel view under this lock.
    CSingleLock hold(&ViewLinkLock(), true);
    if (m_pSynth && m_pSynth->m_pVstView == this)
        m_pSynth->m_pVstView = nullptr;
}

void CInstCustomView::LoadBin(CArchive& ar)
{
    LoadGenericRecord(ar);
    BYTE flag = 0;
    ar >> flag;
    if (flag)
        m_bFlag = 1;
}

void CInstCustomView::SaveBin(CArchive&) {}

int CInstCustomView::GetViewWidth() { return ViewSize(*this, true); }
int CInstCustomView::GetViewHeight() { return ViewSize(*this, false); }

void CInstCustomView::DrawViewChain(CViewBase* view, Gdiplus::Graphics* g, int x, int y, int width, int height,
                                    int zoom)
{
    ::DrawViewChain(this, view, g, x, y, width, height, zoom);
}

bool CInstCustomView::SendViewMouseEvent(CViewBase* view, int code, POINT pt, float gx, float gy,
                                         Gdiplus::Graphics* g, int zoom)
{
    return ::SendViewMouseEvent(this, view, code, pt, gx, gy, g, zoom);
}

void CInstCustomView::RedrawAreaLeft(Gdiplus::Region* region, int)
{
    // The editor window and the synth's panel view are cleared under this lock on the
    // user-interface thread, while a chain element may ask from the host's audio or event
    // thread, holding the engine lock: the request is queued under it and waits for no paint.
    CSingleLock hold(&ViewLinkLock(), true);
    CVstWnd* wnd = EditorWindowOf(m_pSynth);
    if (!wnd || m_pSynth->m_pVstView != this)
        return;
    // A paint here runs on the window's own thread, the only one on which the window goes.
    if (PaintsHere(wnd))
        hold.Unlock();
    wnd->RedrawPanelRegion(region);
}
