/*
 * Acts as a gate in front of output 0, with the caption as the key. Hit tests and button events
 * compare the caption with the view name they carry, view events compare it with the name held by
 * the view, and ModViewRight, which carries no name, needs the caption "front". Named values and
 * triggers skip the gate. The caption is read at each event, so a changed caption takes effect at
 * the next one.
 */
#include "frontpanel/InstModViews.h"

#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/ViewBase.h"
#include "frontpanel/PanelTexts.h"

namespace {
const char kTypeKey[] = "ModViews";
}

CInstModViews::CInstModViews(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstModViews::HitTestRight(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path, int)
{
    CInstOutput* out = GetOutput(0);
    if (out && viewName == m_caption)
        out->HitTestRight(x, y, zoom, viewName, path);
}

void CInstModViews::HitTest2Right(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path, int)
{
    CInstOutput* out = GetOutput(0);
    if (out && viewName == m_caption)
        out->HitTest2Right(x, y, zoom, viewName, path);
}

void CInstModViews::MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int)
{
    CInstOutput* out = GetOutput(0);
    // Here the event's text is the view name, and it is passed on with the event.
    if (out && text == m_caption)
        out->MouseButtonRight(text, button, state, x, y, extra);
}

void CInstModViews::ViewEventRight(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5, int)
{
    CInstOutput* out = GetOutput(0);
    // The view is read for its name below, so an event without one stops here.
    if (!out || !view)
        return;
    // The toolbox shows the schematic's components.
    if (view->m_viewName == m_caption || (view->m_viewName == "toolbox" && m_caption == "sch"))
        out->ViewEventRight(view, w1, w2, w3, w4, w5);
}

void CInstModViews::ModViewRight(DWORD w1, DWORD w2, DWORD w3, DWORD w4, int)
{
    CInstOutput* out = GetOutput(0);
    if (out && m_caption == "front")
        out->ModViewRight(w1, w2, w3, w4);
}

void CInstModViews::SetNamedValue2(CString name, float value, DWORD, int)
{
    // The number travels as text: 0.5 leaves as "135.000000".
    if (CInstOutput* out = GetOutput(0))
        out->SetNamedValue(name, NamedValueText(value), TakePassStamp());
}

void CInstModViews::SetString(CString, DWORD, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->Trigger();
}

// The three XML writers share one type key, so they name the component alike.
void CInstModViews::WriteXml(CStdioFile* file, int& depth) { XmlWriteComponent(file, depth, kTypeKey, *this); }
void CInstModViews::WriteXmlPanel(CFile* file, int& depth) { XmlWriteComponentBin(file, depth, kTypeKey, *this); }
CString CInstModViews::WriteXmlText(int& depth) { return XmlComponentText(depth, kTypeKey, *this); }

void CInstModViews::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstModViews::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
