/*
 * Gives every schematic component its common state and a working default for each operation of the
 * component interface. Construction picks a name and id that are free in the parent and lets the
 * type record create the connectors. Drawing and hit testing then combine the stored grid position
 * with that record, and most other operations are empty or answer a neutral value until a derived
 * class overrides them. Schematic positions (m_x, m_y) and front-panel positions (m_frontX,
 * m_frontY) are separate pairs, and each drawing or hit-test method works with one of them.
 */
#include "engine/Inst.h"

#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Drawing.h"
#include "engine/Synth.h"
#include "engine/Truncate.h"
#include "engine/XmlWriter.h"
#include "engine/symbols/Symbol.h"
#include "engine/ViewBase.h"
#include "engine/PlayerApp.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/GdiPlus.h"

namespace {
const Gdiplus::ARGB kCaptionBackground = 0x80FFFFFF; // white at half alpha
const int kTreeIndent = 10;
const int kTreeRowHeight = 15;
const int kPanelGraphicCursor = 216;
const int kPanelBodyCursor = 3012;
}

std::atomic<int> LiveComponentCount{0};

CInst::CInst(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
{
    ++LiveComponentCount;
    // A provisional name, kept only when there is no parent to search for a free one.
    m_name = "CInst::CInst ";
    NameInParent(symbol, parent);
    // The parent's level does not hold the new component yet: the reader adds it after.
    instId = parent ? parent->FindFreeInstId() : 0;
    m_pParent = parent;
    m_pSynth = synth;
    m_pSymbol = symbol;
    if (symbol)
        ++symbol->m_instanceCount;
    // The casts keep the low byte only, so a coordinate of 300 is stored as 44.
    m_x = BYTE(x);
    m_y = BYTE(y);
    m_frontX = BYTE(frontX);
    m_frontY = BYTE(frontY);
    if (symbol) {
        // Outputs first, then inputs; each connector's index is its array position.
        symbol->CreateOutputs(this, m_outputs, 0, 0);
        // The index is set here, after creation, because the connector's place in the array is
        // what requests and events use to address it. The array order must therefore not change
        // later without renumbering.
        for (int j = 0; j < m_outputs.GetSize(); ++j)
            m_outputs.GetAt(j)->m_index = BYTE(j);
        symbol->CreateInputs(this, m_inputs, 0, 0);
        for (int i = 0; i < m_inputs.GetSize(); ++i)
            m_inputs.GetAt(i)->m_index = BYTE(i);
    }
}

void CInst::NameInParent(CSymbol* symbol, CInstModule* parent)
{
    // The stem is the type key, or "module" for a component without a record; the first
    // free number follows it. Without a record and a parent the provisional name stays.
    if (!parent)
        return;
    CString stem = symbol ? symbol->m_key : CString("module");
    // Counting restarts at 1 for each component, so gaps are filled: with Text1 and Text3 in the
    // parent, the next one becomes Text2.
    for (int n = 1;; ++n) {
        CString candidate;
        candidate.Format("%s%d", stem.GetString(), n);
        if (!parent->IsNameInUse(candidate)) {
            m_name = candidate;
            return;
        }
    }
}

CInst::~CInst()
{
    --LiveComponentCount;
    // The derived part of the object is already destroyed here, so a virtual call that comes back
    // to this component while its connectors go reaches the CInst defaults. If a derived class has
    // already called DeleteConnectors, the lists are empty and this does nothing.
    DeleteConnectors();
}

void CInst::DeleteConnectors()
{
    // The list keeps pointers to deleted connectors until RemoveAll, so nothing may walk it in
    // between.
    for (int i = 0; i < m_inputs.GetSize(); ++i)
        delete m_inputs.GetAt(i);
    m_inputs.RemoveAll();
    for (int j = 0; j < m_outputs.GetSize(); ++j)
        delete m_outputs.GetAt(j);
    m_outputs.RemoveAll();
}

void CInst::SetOwnerTag(void* tag)
{
    // Inputs do not get the tag. Outputs added after this call do not have it either, until it is
    // called again.
    m_ownerTag = tag;
    for (int j = 0; j < m_outputs.GetSize(); ++j)
        if (CInstOutput* out = m_outputs.GetAt(j))
            out->m_ownerTag = tag;
}

void CInst::SetFrontPos(BYTE x, BYTE y)
{
    m_frontX = x;
    m_frontY = y;
}

void CInst::LoadGenericRecord(CArchive& ar)
{
    // The version is read only to move the archive past it. The order and widths of the fields
    // must match SaveGenericRecord, since class data follows directly after the caption. The
    // instance id read here replaces the one the constructor chose.
    WORD version = 0;
    ar >> version >> m_x >> m_y >> instId >> m_caption;
}

void CInst::SaveGenericRecord(CArchive& ar, WORD typeId)
{
    // The cast fixes the version at two bytes, the width LoadGenericRecord reads. The front-panel
    // position is not part of this record, so a class that needs it must store it in its own data.
    ar << typeId << WORD(1) << m_x << m_y << instId << m_caption;
}

bool CInst::HitTestFrontBox(int px, int py, int zoom) const
{
    // With front x 10, width 4 and zoom 8 the box runs from pixel 80 to 112, both included. A
    // width and height still at 0 leave a single pixel that can be hit.
    int left = int(m_frontX) * zoom;
    int top = int(m_frontY) * zoom;
    int right = (int(m_frontX) + m_frontWidth) * zoom;
    int bottom = (int(m_frontY) + m_frontHeight) * zoom;
    return left <= px && px <= right && top <= py && py <= bottom;
}

void CInst::Serialize(CArchive&) {}
void CInst::DestroyWindowControls() {}
void CInst::CreateWindowControls() {}
CSymbol* CInst::FindPanelGraphicRecord() const
{
    // Drawing looks the graphic up by type key on each call, while the panel hit tests use
    // m_pPanelGraphic. The two must refer to the same shapes, or the pointer reacts where nothing
    // is drawn.
    if (!m_pSymbol || !m_pSynth)
        return nullptr;
    return m_pSynth->FindSymbolByNames(m_pSymbol->m_key, "default");
}

void CInst::DrawPanelGraphic(Gdiplus::Graphics* g, int scale)
{
    if (CSymbol* graphic = FindPanelGraphicRecord())
        graphic->DrawPanelShapes(g, scale, m_frontX, m_frontY, m_name);
    // The hook runs even when no graphic record was found, so a derived class can draw its panel
    // content without one.
    OnPanelGraphicDrawn(g, scale);
}

void CInst::DrawPanelGraphicScaled(Gdiplus::Graphics* g, int scale, double sx, double sy)
{
    // The offsets are multiplied by the scale and added to the front position: scale 8, sx 0.5 and
    // front x 10 give 14. The stored position itself does not change.
    if (CSymbol* graphic = FindPanelGraphicRecord())
        graphic->DrawPanelShapes(g, scale, TruncToInt(scale * sx + m_frontX), TruncToInt(scale * sy + m_frontY), m_name);
    OnPanelGraphicDrawnScaled(g, scale);
}

void CInst::DrawPanelGraphic3(Gdiplus::Graphics* g, int scale, double sx, double sy)
{
    if (CSymbol* graphic = FindPanelGraphicRecord())
        graphic->DrawPanelShapes(g, scale, TruncToInt(scale * sx + m_frontX), TruncToInt(scale * sy + m_frontY), m_name);
    // Only the hook differs from DrawPanelGraphicScaled, which lets a derived class tell the two
    // passes apart.
    OnPanelGraphicDrawn3(g, scale);
}

void CInst::Draw(CViewBase* view, Gdiplus::Graphics* g, int scale)
{
    // Only the schematic view shows component boxes.
    if (!view || view->m_viewName != "sch")
        return;
    // A component without a type record has no shapes, shadow or caption to take from it, so its
    // whole picture is left to DrawContent.
    if (!m_pSymbol) {
        DrawContent(g, scale);
        return;
    }
    // The order is the stacking order: shadows lie under the box, and the connector glyphs go over
    // it.
    DrawShadow(g, scale);
    if (m_bSelected)
        m_pSymbol->DrawSelected(g, scale, m_x, m_y, m_caption);
    else
        m_pSymbol->Draw(g, scale, m_x, m_y, m_caption);
    for (int j = 0; j < m_outputs.GetSize(); ++j)
        if (CInstOutput* out = m_outputs.GetAt(j))
            out->DrawGlyph(g, float(scale), float(m_x), float(m_y));
    for (int i = 0; i < m_inputs.GetSize(); ++i)
        if (CInstInput* in = m_inputs.GetAt(i))
            in->DrawGlyph(g, float(scale), float(m_x), float(m_y));
    // The caption is drawn last so that box and glyphs do not cover it. It is the one step here
    // that is skipped without a Graphics object.
    if (g)
        m_pSymbol->DrawCaption(g, Gdiplus::Color(kCaptionBackground), scale, m_x, m_y, m_caption);
}
void CInst::OnPanelGraphicDrawn(Gdiplus::Graphics*, int) {}
void CInst::OnPanelGraphicDrawnScaled(Gdiplus::Graphics*, int) {}
void CInst::OnPanelGraphicDrawn3(Gdiplus::Graphics*, int) {}
void CInst::DrawShadow(Gdiplus::Graphics* g, int scale)
{
    if (m_pSymbol)
        m_pSymbol->DrawShadow(g, scale, m_x, m_y);
    for (int j = 0; j < m_outputs.GetSize(); ++j)
        if (CInstOutput* out = m_outputs.GetAt(j))
            out->DrawGlyphShadow(g, scale, m_x, m_y);
    for (int i = 0; i < m_inputs.GetSize(); ++i)
        if (CInstInput* in = m_inputs.GetAt(i))
            in->DrawGlyphShadow(g, scale, m_x, m_y);
}

void CInst::DrawSymbol(Gdiplus::Graphics* g, int scale, int zoom, int ox, int oy)
{
    // OnSymbolDrawn is called only for a component without a type record; one with a record never
    // reaches it here.
    if (!m_pSymbol) {
        OnSymbolDrawn(g, scale, zoom, ox, oy);
        return;
    }
    // A component without a parent lies on no level, so its symbol is not drawn.
    if (!m_pParent)
        return;
    // The grid position becomes pixels before the origin is added: x 12 at zoom 8 with ox 100
    // gives 196.
    m_pSymbol->DrawAt(g, scale, DWORD(zoom), int(m_x) * zoom + ox, int(m_y) * zoom + oy);
}
void CInst::GetMonoBlockLeft(DWORD, DWORD, float*, int, int, int, UINT) {}
void CInst::AudioLeft(DWORD) {}
void CInst::Audio2Left(DWORD) {}
void CInst::MidiRight(DWORD) {}
void CInst::Midi2Right(DWORD) {}
bool CInst::ToggleSelected()
{
    // The return value is the state after the change, not the one before.
    m_bSelected = m_bSelected ? 0 : 1;
    return m_bSelected != 0;
}
bool CInst::HitTestPanelSymbol(int px, int py, int zoom)
{
    // The symbol tests in its own coordinates, so the component's pixel origin is taken off first:
    // pointer 100, x 12 and zoom 8 leave 4. A pointer left of or above the origin gives negative
    // values.
    return m_pSymbol ? m_pSymbol->HitTestPanelBox(px - int(m_x) * zoom, py - int(m_y) * zoom, zoom) : false;
}

bool CInst::HitTestPanelGraphic(int px, int py, int zoom)
{
    // The field starts as null and CInst never sets it, so this answers false until other code
    // assigns a graphic.
    if (!m_pPanelGraphic)
        return false;
    return m_pPanelGraphic->HitTestPanelBox(px - int(m_frontX) * zoom, py - int(m_frontY) * zoom, zoom);
}

bool CInst::HitTestSymbol(int px, int py, int zoom)
{
    return m_pSymbol ? m_pSymbol->HitTest(px - int(m_x) * zoom, py - int(m_y) * zoom, zoom) : false;
}

bool CInst::HitTestPanelBody(int px, int py, int zoom)
{
    if (m_pPanelGraphic)
        return m_pPanelGraphic->HitTest(px - int(m_frontX) * zoom, py - int(m_frontY) * zoom, zoom);
    // Only the type key "Text" falls back to the plain front box; any other component without a
    // panel graphic cannot be hit here.
    if (m_pSymbol && m_pSymbol->m_key == "Text")
        return HitTestFrontBox(px, py, zoom);
    return false;
}

void CInst::DrawSelectionFrame(Gdiplus::Graphics* g, int scale)
{
    if (m_pSymbol)
        m_pSymbol->DrawSelectionFrame(g, scale, m_x, m_y);
}

void CInst::DrawMoveFrame(HDC dc, int zoom, int gx, int gy)
{
    // The caller supplies the grid position, so the outline can be shown away from the component
    // while m_x and m_y stay unchanged. DrawFrame uses the stored position instead.
    if (m_pSymbol)
        m_pSymbol->DrawOutlineGdi(dc, zoom, gx, gy);
}

void CInst::DrawFrame(HDC dc, int zoom)
{
    if (m_pSymbol)
        m_pSymbol->DrawOutlineGdi(dc, zoom, m_x, m_y);
}
CInstInput* CInst::GetInput(int index) { return m_inputs.GetAt(index); }
CInstOutput* CInst::GetOutput(int index) { return m_outputs.GetAt(index); }
// The first connector of the list whose offset is (dx, dy) from the component.
template <class Connector>
static Connector* ConnectorAtOffset(const CArrayOf<Connector*>& connectors, int dx, int dy)
{
    for (int i = 0; i < connectors.GetSize(); ++i) {
        Connector* connector = connectors.GetAt(i);
        if (connector && connector->m_offsetX == dx && connector->m_offsetY == dy)
            return connector;
    }
    return nullptr;
}
// Connectors store offsets, not absolute positions: a component at (20, 10) asked about (23, 10)
// looks for the offset (3, 0). The match is exact, with no tolerance around the point.
CInstInput* CInst::FindInputAt(int gx, int gy) { return ConnectorAtOffset(m_inputs, gx - int(m_x), gy - int(m_y)); }
CInstOutput* CInst::FindOutputAt(int gx, int gy) { return ConnectorAtOffset(m_outputs, gx - int(m_x), gy - int(m_y)); }
CInstInput* CInst::FindChildInputAt2(int, int) { return nullptr; }
CInstOutput* CInst::FindChildOutputAt2(int, int) { return nullptr; }
CInstInput* CInst::FindChildInputAt(int, int) { return nullptr; }
CInstOutput* CInst::FindChildOutputAt(int, int) { return nullptr; }
void CInst::DrawContent(Gdiplus::Graphics*, int) {}
void CInst::OnSymbolDrawn(Gdiplus::Graphics*, int, int, int, int) {}
// Each edge is the grid position plus the extent of the symbol's shapes. Without a symbol all four
// answer -1, so callers that join bounds must leave such a component out.
int CInst::GetLeft() { return m_pSymbol ? int(m_x) + m_pSymbol->GetShapesLeft() : -1; }
int CInst::GetTop() { return m_pSymbol ? int(m_y) + m_pSymbol->GetShapesTop() : -1; }
int CInst::GetRight() { return m_pSymbol ? int(m_x) + m_pSymbol->GetShapesRight() : -1; }
int CInst::GetBottom() { return m_pSymbol ? int(m_y) + m_pSymbol->GetShapesBottom() : -1; }

void CInst::DrawTreeItem(Gdiplus::Graphics* g, int& px, int& py)
{
    // The caller's position moves even without a Graphics object, so a pass that only measures
    // gets the same layout. From (5, 0) the title goes to (15, 0) and the value to (25, 15), and
    // the caller is left at (5, 30), ready for the next item.
    px += kTreeIndent;
    if (g)
        DrawTextBox12(g, "Inst", px, py);
    py += kTreeRowHeight;
    px += kTreeIndent;
    if (g)
        DrawNumberBox(g, "x=", px, py, m_x);
    py += kTreeRowHeight;
    px -= 2 * kTreeIndent;
}
void CInst::ShowMessage(DWORD, DWORD, DWORD, DWORD, DWORD) {}
void CInst::UpdateCursor(CViewBase* window, DWORD, int px, int py, int zoom)
{
    // A component with its own hook decides alone; none of the tests below run for it.
    if (m_bPanelHook) {
        HitTestPanelHook(window, px, py, zoom);
        return;
    }
    // Nothing sets the panel-drag flag, and the views carry no window of their own, so a
    // drag of the panel graphic moves nothing here.
    if (m_bPanelDrag)
        return;
    // The graphic is tested before the body and wins where both are hit. An id of 0 leaves the
    // current cursor as it is.
    int cursorId = 0;
    if (HitTestPanelGraphic(px, py, zoom))
        cursorId = kPanelGraphicCursor;
    else if (HitTestPanelBody(px, py, zoom))
        cursorId = kPanelBodyCursor;
    if (cursorId)
        if (HCURSOR cursor = CursorForId(cursorId))
            SetCursor(cursor);
}
void CInst::MoveWindowControls(CViewBase*, int, int, int, int) {}
void CInst::HitTestPanelHook(CViewBase*, int, int, int) {}
// These four answer 0.0 and not m_frontX and its neighbours. Code that wants the stored box must
// read the fields, or the class must override the getters.
double CInst::GetFrontX() { return 0.0; }
double CInst::GetFrontY() { return 0.0; }
double CInst::GetFrontWidth() { return 0.0; }
double CInst::GetFrontHeight() { return 0.0; }
int CInst::GetInt(UINT, int) { return 0; }
CString CInst::GetString(int) { return CString(); }
bool CInst::GetBool(int) { return false; }
float CInst::GetFloat(UINT, int) { return 0.0f; }
double CInst::GetVoiceFreq(int) { return 0.0; }
void CInst::Trigger(int) {}
void CInst::TriggerId(CInst*, UINT, int) {}
void CInst::SetFloat(DWORD, DWORD, int) {}
void CInst::SetString(CString, DWORD, int) {}
void CInst::HitTestRight(float, float, int, CString, Gdiplus::GraphicsPath*, int) {}
void CInst::HitTest2Right(float, float, int, CString, Gdiplus::GraphicsPath*, int) {}
void CInst::SetNamedValue(CString, CString, DWORD, int) {}
void CInst::SetNamedValue2(CString, float, DWORD, int) {}
void CInst::MidiEvent(int, int, int, int, int, int, int, int, int) {}
void CInst::MidiText(DWORD, DWORD, int) {}
void CInst::ViewEventRight(CViewBase*, DWORD, DWORD, DWORD, DWORD, DWORD, int) {}
void CInst::ViewEvent2Right(CViewBase*, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, int) {}
void CInst::_HideWindowControls(int) {}
void CInst::_ShowWindowControls(int) {}
CInst* CInst::FindCtrlById(int) { return nullptr; }
void CInst::WriteXmlPanel(CFile* file, int& depth) { WriteXmlTo(CXmlSink::ToRawFile(file), depth); }
void CInst::WriteXml(CStdioFile* file, int& depth) { WriteXmlTo(CXmlSink::ToTextFile(file), depth); }
void CInst::WriteXmlTo(const CXmlSink& sink, int& depth)
{
    // The string form gets nothing, so WriteXmlText returns an empty string for a class that does
    // not override WriteXmlTo.
    if (sink.GetForm() == CXmlSink::Form::String)
        return;
    sink.WriteIndentedLine("<inst>", depth);
    // The depth belongs to the caller and is shared by the whole document, so each increase needs
    // its decrease before returning; otherwise all later lines are indented wrongly.
    ++depth;
    sink.WriteIndentedLine("<!-- not yet implemented -->", depth);
    --depth;
    sink.WriteIndentedLine("</inst>", depth);
}
int CInst::GetKindCode() { return 0; }
void CInst::RemoveDynCode(CDynCode*) {}
int CInst::GetFuncPassIndex(DWORD, DWORD, DWORD) { return 0; }
CString CInst::GetFullName()
{
    if (!m_pParent)
        return CString("error at CInst::GetFullName()");
    // The path is built from the top down: a parent called "a:b" and the name "c1" give "a:b:c1".
    // It uses m_name, so overriding GetName does not change it. A parentless component whose class
    // does not override this puts the error text at the front of every path below it.
    return m_pParent->GetFullName() + ":" + m_name;
}
CString CInst::GetName() { return m_name; }
void CInst::ReservedBroadcastA() {}
void CInst::ReservedBroadcastB() {}
void CInst::RenderHook(DWORD, DWORD, DWORD, DWORD) {}
CString CInst::GetInputName(int) { return CString(); }
void CInst::OnEditorIdle() {}
void CInst::OnCtrlChange(CViewBase*) {}
void CInst::OnEditChange() {}
void CInst::OnComboChange() {}
bool CInst::IsInputPort() { return false; }
bool CInst::IsOutputPort() { return false; }
void CInst::SetOutIndex(int) {}
void CInst::SetInIndex(int) {}
void CInst::HideWindowControls() {}
void CInst::ShowWindowControls() {}
void CInst::DrawListRow(Gdiplus::Graphics* g, int& px, int& py)
{
    if (!g)
        return;
    DrawListGuide(g, px, py);
    // The name sits 10 pixels right of the guide's position and 2 above it. No row height is added
    // to py here, unlike in DrawTreeItem.
    DrawTextBox12(g, m_name, px + 10, py - 2);
}
CInst* CInst::HitTestListRow(int&, int&) { return nullptr; }
// The coordinates must already be relative to this row: py from 1 to 15 hits, 0 and 16 miss, and
// there is no limit to the right.
CInst* CInst::HitTestListBounds(int& px, int& py) { return (px > 8 && py > 0 && py < 16) ? this : nullptr; }
CInst* CInst::FindPanelInstAt(int px, int py, int zoom) { return HitTestFrontBox(px, py, zoom) ? this : nullptr; }
int CInst::GetEditKind() { return 2; }
int CInst::MapEditCode(int button)
{
    switch (button) {
    case 0: return 1;
    case 1: return 2;
    default: return 0;
    }
}
void CInst::OnEditAction(int, CViewBase*) {}
void CInst::ReservedBroadcastC(DWORD, DWORD) {}
void CInst::ReservedBroadcastD(DWORD, DWORD) {}
void CInst::ReservedBroadcastE(DWORD, DWORD) {}
void CInst::OnMoved() {}
bool CInst::IsModule() { return false; }
void CInst::InitValues() {}
CString CInst::WriteXmlText(int& depth)
{
    CString text;
    // The sink writes into the local string through its address, so the text is complete only
    // after this call returns.
    WriteXmlTo(CXmlSink::ToString(&text), depth);
    return text;
}
void CInst::MouseButtonRight(CString, int, int, float, float, DWORD, int) {}
void CInst::RenameBroadcast() {}
bool CInst::HitTestFront(CViewBase*, Gdiplus::Graphics*, int, int, int) { return false; }
bool CInst::HitTestFront2(CViewBase*, Gdiplus::Graphics*, int, int, int) { return false; }
CInst* CInst::FindFrontInstAt(CViewBase*, Gdiplus::Graphics*, int, int, int) { return nullptr; }
CInst* CInst::FindFrontInstAt2(CViewBase*, Gdiplus::Graphics*, int, int, int) { return nullptr; }
void CInst::DrawPanelChildren(CViewBase*, Gdiplus::Graphics*, int) {}
void CInst::ModViewRight(DWORD, DWORD, DWORD, DWORD, int) {}
void CInst::ModViewHook(DWORD, DWORD, DWORD, DWORD) {}
void CInst::LoadBin(CArchive&) {}
// The default puts a zero WORD into the archive while the default LoadBin reads nothing, so
// whoever walks the archive must account for these two bytes.
void CInst::SaveBin(CArchive& ar) { ar << WORD(0); }
void CInst::SetStringLeft(DWORD, CString, int) {}
void CInst::SetPreset(DWORD, CString, int) {}
void CInst::SetPreset2(DWORD, DWORD, int) {}
void CInst::SetPreset3(DWORD, int) {}
void CInst::setParameterVSTRight(DWORD, DWORD, int) {}
bool CInst::getParameterVSTRight(DWORD, DWORD, int) { return false; }
void CInst::BuildCodeRight(CDynCode*, int) {}
// Both addresses are left untouched, so the caller must set them before asking and can tell from
// unchanged values that there is no producer.
void CInst::GetPointersLeft(CDynCode*, DWORD*, DWORD*, int) {}
void CInst::ReleaseDynCode(CDynCode*) {}
// The component names itself as the source and leaves *pIndex alone, so a search for the source
// ends here unless the class passes it on.
CInst* CInst::GetSourceLeft(int*, int) { return this; }
short CInst::GetSpeedLeft(UINT, int) { return -1; }
float CInst::GetValueLeft(CDynCode*, UINT, int) { return 0.0f; }
void CInst::InitMMX(DWORD, DWORD) {}
// Nothing is written to the colour bytes, nor to the area values below, so the caller's starting
// values act as the default.
void CInst::GetColorLeft(BYTE*, BYTE*, BYTE*, BYTE*, UINT, int) {}
void CInst::GetAreaLeft(float*, float*, float*, float*, UINT, int) {}
float CInst::GetSampleLeft(UINT, int) { return 0.0f; }
void CInst::ReservedBroadcastF() {}
void CInst::BuildCode2Right(CDynCode*, int) {}
void CInst::GetPointers2Left(CDynCode*, DWORD*, DWORD*, int) {}
void CInst::RedrawAreaRight(CViewBase*, Gdiplus::Graphics*, int, int, int, int, int, int) {}
bool CInst::MouseEventRight(CViewBase*, int, POINT, float, float, Gdiplus::Graphics*, int, int) { return false; }
void CInst::RedrawAreaLeft(Gdiplus::Region*, int) {}
void CInst::DrawCustomRight(float, float, CViewBase*, Gdiplus::Graphics*, float, int) {}
// The null answers of the font, format and pen requests mean that the caller must have its own
// fallback before drawing.
Gdiplus::Font* CInst::GetFontLeft(UINT, int, int) { return nullptr; }
Gdiplus::StringFormat* CInst::GetStringFormatLeft(UINT, int) { return nullptr; }
void CInst::QueuedUpdate() {}
void CInst::DrawCustom2Right(CViewBase*, Gdiplus::Graphics*, int, int) {}
Gdiplus::Pen* CInst::GetPenLeft(UINT, int, int) { return nullptr; }
void CInst::RedrawArea2Left(int) {}
void CInst::AddToParamList(CObArray*) {}
void CInst::SetDynDataStartLeft(UINT, int, int) {}
void CInst::GetDynCodeEndLeft(CDynCode*, BYTE*, int*, int) {}
void CInst::GetDynCodeEnd2Left(CDynCode*, BYTE*, int*, int) {}
void CInst::PrepareEbpsLeft(UINT, int*, int) {}
void CInst::GetDynCodeLeft(CDynCode*, BYTE*, int*, int) {}
int CInst::GetEbpOutLeft(int) { return -1; }
void CInst::InitDataLeft(CDynCode*, int) {}
int CInst::GetNPointsLeft(UINT, int) { return 0; }
void CInst::CaptureSample(UINT) {}
void CInst::Trigger2Right(DWORD, DWORD, int) {}
// This default is true, unlike those of the other bool requests around it, so a class that has to
// answer false must override it.
bool CInst::IsDynCompiledRight(int) { return true; }
bool CInst::GetFileContentRight(CString, DWORD, int) { return false; }
void CInst::GetMaxAreaRight(float*, float*, float*, float*, int) {}
void* CInst::GetObjectLeft(DWORD, int) { return nullptr; }
void CInst::CloseWindowControls(DWORD) {}
CPlaneBitmap* CInst::GetBitmapLeft(int) { return nullptr; }
CBytePlane* CInst::GetArgbLeft(int) { return nullptr; }
void CInst::ReleaseResources() {}
