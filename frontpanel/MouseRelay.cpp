/*
 * Passes mouse, button and trigger events from a component to its outputs; each sender looks the
 * output up first, and without one the event goes nowhere. The free functions keep no state of
 * their own: what a handler has dealt with is reported back through flags in the view. The class
 * members pass events on through output 0 and leave the text forms to the shared XML helpers, with
 * TypeKey() supplying the element name.
 */
#include "frontpanel/MouseRelay.h"

#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/ViewBase.h"
#include "frontpanel/PanelTexts.h"
#include "frontpanel/VstWnd.h"

void PassMouseEvent(CInst& inst, CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                    int zoom)
{
    if (CInstOutput* out = inst.GetOutput(0))
        out->MouseEventRight(view, code, pt, gx, gy, g, zoom);
}

void PassButtonEvent(CInst& inst, int output, CString text, int button, int state, float x, float y, DWORD extra)
{
    if (CInstOutput* out = inst.GetOutput(output))
        out->MouseButtonRight(text, button, state, x, y, extra);
}

bool ActOnButton(CInst& inst, int buttonCode, CViewBase* view, int code, POINT pt, float gx, float gy,
                 Gdiplus::Graphics* g, int zoom)
{
    // The event goes down the chain before the click is claimed, and the answer is still false.
    // With buttonCode kMouseDown, a kMouseUp matches neither branch.
    if (code == buttonCode) {
        PassMouseEvent(inst, view, code, pt, gx, gy, g, zoom);
        ClaimClick(view);
    } else if (code == kMouseHover) {
        ClaimHover(view);
        return true;
    }
    return false;
}

void FirePosition(CInst& inst)
{
    // The stamp is taken inside the loop because a receiver may drop a stamp it has just seen, as
    // CInstPlaneConverter::TriggerId does; with one shared stamp, such a receiver wired to both
    // outputs would miss the second event.
    for (int output : {0, 1})
        if (CInstOutput* out = inst.GetOutput(output))
            out->TriggerId(&inst, TakePassStamp());
}

void ShowHandCursor() { CVstWnd::SetCursorById(IDC_CURSOR_HAND); }
void ShowArrowCursor() { CVstWnd::SetCursorById(IDC_CURSOR_ARROW); }

void ClaimHover(CViewBase* view)
{
    ShowHandCursor();
    if (view)
        view->m_bHoverHandled = 1;
}

void ClaimClick(CViewBase* view)
{
    if (view)
        view->m_bClickHandled = 1;
}

CInstMouseRelay::CInstMouseRelay(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstMouseRelay::TriggerId(CInst* sender, UINT stamp, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}

// The text is neither stored nor sent on, so GetString does not return it.
void CInstMouseRelay::SetString(CString, DWORD, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->Trigger();
}

CString CInstMouseRelay::GetString(int) { return m_string; }

void CInstMouseRelay::SetNamedValue2(CString name, float value, DWORD, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->SetNamedValue(name, NamedValueText(value), TakePassStamp());
}

void CInstMouseRelay::WriteXmlPanel(CFile* file, int& depth) { XmlWriteComponentBin(file, depth, TypeKey(), *this); }
void CInstMouseRelay::WriteXml(CStdioFile* file, int& depth) { XmlWriteComponent(file, depth, TypeKey(), *this); }
CString CInstMouseRelay::WriteXmlText(int& depth) { return XmlComponentText(depth, TypeKey(), *this); }
