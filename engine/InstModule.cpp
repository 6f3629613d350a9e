/*
 * Implements a component that holds a whole level of other components in a schematic it owns, and
 * hands broadcasts, searches and persistence down to that level. RebuildConnectors scans the level
 * for ports and gives each usable one a connector on the module's outside. Connector and port
 * arrays run in parallel, so one index names both sides of the boundary: a request at an output
 * continues at the inner port's input, a notification at an input continues at the inner port's
 * output. DrawContent refreshes the box and the connector offsets, and the symbol hit test then
 * works with the box it left behind.
 */
#include "engine/InstModule.h"

#include <algorithm>
#include "engine/Drawing.h"
#include "engine/InstAllIn.h"
#include "engine/InstAllOut.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/PassStamp.h"
#include "engine/Registries.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/Truncate.h"
#include "engine/ViewBase.h"
#include "engine/XmlWriter.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"
#include "engine/symbols/Symbol.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/GdiPlus.h"
#include "platform/MessageBox.h"

namespace {
// WriteRecord puts this id in front of the version, while LoadBin starts at the version, so the id
// must already have been read when LoadBin is called.
const WORD kModuleTypeId = 3;
const char* const kRootName = "root";
// The leading byte is alpha: 0x80 leaves the box and the caption background half transparent, 0xFF
// makes the port captions opaque.
const Gdiplus::ARGB kBoxColor = 0x80808080;
const Gdiplus::ARGB kPortCaptionBox = 0xFF808080;
const Gdiplus::ARGB kPortCaptionText = 0xFFFFFFFF;
const Gdiplus::ARGB kCaptionBackground = 0x80FFFFFF;
// Side of the expand box in the list; the limit of 8 in HitTestListRow has to change together with
// it.
const int kListBoxSize = 8;

// The port kinds that the connector rebuild pairs with a module connector, by the key of
// the port's type record.
const char* const kInputPortKinds[] = {
    "stringInput", "drawInput", "floatInput", "intInput", "modviewInput", "monoBipolarInput",
    "sampleBipolarInput", "polyBipolarInput", "midiInput", "triggerInput", "dynInput", "notesInput",
    "areaInput", "graphInput", "pointArrayInput", "penInput", "binaryInput",
};
// The order within these tables has no effect, because connector indices follow the order of the
// components in the level. A key found in neither table gets no connector.
const char* const kOutputPortKinds[] = {
    "stringOutput", "floatOutput", "intOutput", "modviewOutput", "polyBipolarOutput", "monoBipolarOutput",
    "midiOutput", "binaryOutput", "areaOutput", "graphOutput", "pointArrayOutput", "penOutput",
    "dynOutput", "notesOutput", "triggerOutput",
};

// N is deduced from the array, so a table can grow without a separate count to maintain.
template <size_t N>
bool IsOneOf(const CString& key, const char* const (&kinds)[N])
{
    for (const char* kind : kinds)
        if (key == kind)
            return true;
    return false;
}

}

CInstModule::CInstModule(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                         int frontY)
    : CInst(synth, parent, nullptr, x, y, frontX, frontY)
{
    (void)symbol; // a module is never described by a type record
    m_bIsModule = 1;
    nameVisible = 1;
    m_bExpanded = 0;
    m_ownerTag = nullptr;
    m_pSchematic = new CSchematic(this);
    // The name alone does not make a root: GetName and GetFullName go by this flag, which starts
    // at 0 even for a module without a parent.
    isRoot = 0;
    if (!parent) {
        m_name = kRootName;
    } else {
        // Takes the lowest free number: with module1 and module3 in the parent's level, the new
        // module becomes module2. The loop has no bound of its own and ends because a level holds
        // finitely many names.
        for (int n = 1;; ++n) {
            CString candidate;
            candidate.Format("module%d", n);
            if (!parent->IsNameInUse(candidate)) {
                m_name = candidate;
                break;
            }
        }
    }
    // These override the front position handed to the base constructor, so a new module starts at
    // 0, 0 on its parent's front.
    m_frontX = 0;
    m_frontY = 0;
}

CInstModule::~CInstModule()
{
    // The help inputs of the level let go of the module first, so that none of them
    // touches it while it deletes them.
    m_pHelpInput = nullptr;
    const CInstArray& insts = m_pSchematic->m_insts;
    for (int i = 0; i < insts.GetSize(); ++i)
        if (CInst* inst = insts.GetAt(i))
            inst->ForgetModule();
    // The level goes first: deleting a port deletes the module connector it stands for
    // and empties its entries here.
    delete m_pSchematic;
    // RemoveLink, HideLevelControls and ShowLevelControls test this pointer and do nothing once it
    // is null.
    m_pSchematic = nullptr;
    m_inPorts.RemoveAll();
    m_outPorts.RemoveAll();
}

// ---- Appended operations and lists ----

void CInstModule::AddInst(CInst* inst)
{
    if (!inst)
        return;
    // The parent and the owner tag are set only after the level's AddInst has returned, so that
    // call must not count on them.
    m_pSchematic->AddInst(inst);
    inst->m_pParent = this;
    inst->SetOwnerTag(m_ownerTag);
}

void CInstModule::DrawSchematic(CViewBase* view, Gdiplus::Graphics* g, int zoom)
{
    m_pSchematic->Draw(view, g, zoom);
}

CSchematic* CInstModule::GetSchematic() { return m_pSchematic; }
void CInstModule::AddLink(CLink* link) { m_pSchematic->AddLink(link); }
void CInstModule::RemoveLink(CLink* link)
{
    if (m_pSchematic)
        m_pSchematic->RemoveLink(link);
}
bool CInstModule::IsNameInUse(const CString& name) const { return m_pSchematic->IsNameInUse(name); }

bool CInstModule::IsIdFree(BYTE id) const { return FindInstById(id) == nullptr; }

BYTE CInstModule::FindFreeInstId() const
{
    // Counting 1 … 255 and then 0; when all 256 ids are taken the search ends.
    for (int k = 1; k <= 256; ++k) {
        BYTE id = BYTE(k & 0xFF);
        if (IsIdFree(id))
            return id;
    }
    AfxMessageBox("CInstModule::FindFreeInstId> no free instance id", MB_OK);
    return 0;
}

// Searches this level only, not the levels of nested modules. If two components share an id, the
// first in level order is found.
CInst* CInstModule::FindInstById(BYTE id) const
{
    const CInstArray& insts = m_pSchematic->m_insts;
    for (int i = 0; i < insts.GetSize(); ++i)
        if (CInst* inst = insts.GetAt(i))
            if (inst->instId == id)
                return inst;
    return nullptr;
}

void CInstModule::DeleteSelected() { m_pSchematic->DeleteSelected(); }

// The level is asked first; m_pModStart is consulted only when no component of the level answers
// to the id.
CInst* CInstModule::FindControl(int controlId)
{
    if (CInst* found = m_pSchematic->FindCtrlById(controlId))
        return found;
    return m_pModStart ? m_pModStart->FindCtrlById(controlId) : nullptr;
}

void CInstModule::HideLevelControls()
{
    if (m_pSchematic)
        m_pSchematic->HideWindowControls();
}

void CInstModule::ShowLevelControls()
{
    if (m_pSchematic)
        m_pSchematic->ShowWindowControls();
}

void CInstModule::DrawPanel(CViewBase* view, float dx, float dy, Gdiplus::Graphics* g, int zoom)
{
    // Only a module directly inside the synth's m_pViewModule draws its panel; deeper ones draw
    // nothing. The offset is passed on negated, so Draw's m_x and m_y arrive as -m_x and -m_y.
    if (m_pPanelStart && m_pSynth && m_pParent && m_pParent == m_pSynth->m_pViewModule)
        m_pPanelStart->DrawCustomRight(-dx, -dy, view, g, float(zoom), 0);
}

bool CInstModule::SendMouseEvent(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                 int zoom)
{
    return m_pPanelStart ? m_pPanelStart->SendMouseEvent(view, code, pt, gx, gy, g, zoom) : false;
}

// Sums the front offsets along the chain of parents, with the root counting as 0. A module at 5
// inside a module at 10 under the root gives 0 + 10 + 5 = 15.
float CInstModule::GetFrontAbsX() const
{
    if (isRoot || !m_pParent)
        return 0.0f;
    return m_pParent->GetFrontAbsX() + float(m_frontX);
}

float CInstModule::GetFrontAbsY() const
{
    if (isRoot || !m_pParent)
        return 0.0f;
    return m_pParent->GetFrontAbsY() + float(m_frontY);
}

CInst* CInstModule::FindInstAt(int px, int py, int zoom) { return m_pSchematic->HitTestSymbol(px, py, zoom); }

CInst* CInstModule::FindModuleAt(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom)
{
    return m_pSchematic->HitTestFront(view, g, px, py, zoom);
}

// ---- Identity ----

int CInstModule::MapEditCode(int button)
{
    // Each known button gives its number plus one, which leaves 0 to mean any other button.
    switch (button) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    default: return 0;
    }
}

CString CInstModule::GetName() { return isRoot ? CString(kRootName) : m_name; }

// Builds the path from the root down, such as root:module2:module1. The recursion ends at the
// module flagged as root; if the chain ends at a module that is not flagged, the error text takes
// the place of the first part in the names of everything below it.
CString CInstModule::GetFullName()
{
    if (isRoot)
        return CString(kRootName);
    if (!m_pParent)
        return CString("error at CInst::GetFullName()");
    return m_pParent->GetFullName() + ":" + m_name;
}

// ---- Broadcasts into the level ----

void CInstModule::DestroyWindowControls() { m_pSchematic->DestroyWindowControls(); }
void CInstModule::CreateWindowControls() { m_pSchematic->CreateWindowControls(); }
void CInstModule::InitValues() { m_pSchematic->InitValues(); }
// Unlike FindControl, this asks the level alone and leaves m_pModStart out.
CInst* CInstModule::FindCtrlById(int controlId) { return m_pSchematic->FindCtrlById(controlId); }
void CInstModule::ReservedBroadcastA() { m_pSchematic->ReservedBroadcastA(); }
void CInstModule::ReservedBroadcastB() { m_pSchematic->ReservedBroadcastB(); }
void CInstModule::ReservedBroadcastC(DWORD w1, DWORD w2) { m_pSchematic->ReservedBroadcastC(w1, w2); }
void CInstModule::ReservedBroadcastD(DWORD w1, DWORD w2) { m_pSchematic->ReservedBroadcastD(w1, w2); }
void CInstModule::ReservedBroadcastE(DWORD w1, DWORD w2) { m_pSchematic->ReservedBroadcastE(w1, w2); }
void CInstModule::RenameBroadcast() { m_pSchematic->RenameBroadcast(); }
void CInstModule::ReservedBroadcastF() { m_pSchematic->ReservedBroadcastF(); }
void CInstModule::AddToParamList(CObArray* list) { m_pSchematic->AddToParamList(list); }
void CInstModule::CloseWindowControls(DWORD word) { m_pSchematic->CloseWindowControls(word); }

// ---- Persistence ----

void CInstModule::LoadBin(CArchive& ar)
{
    // The fields have to be read in exactly the order in which WriteRecord writes them after the
    // type id. The version is read to move the archive on, but nothing here depends on its value.
    WORD version = 0;
    ar >> version >> instId >> m_caption >> m_x >> m_y >> m_reserved1 >> m_reserved2 >> m_frontX >> m_frontY;
    m_pSchematic->LoadBin(ar);
}

// The result of WriteRecord is dropped here, so a caller that must know about a refused level has
// to use WriteRecord itself.
void CInstModule::SaveBin(CArchive& ar) { WriteRecord(ar); }

bool CInstModule::WriteRecord(CArchive& ar)
{
    // A level that is refused leaves no record half-written before it.
    if (!m_pSchematic->CanSaveBin())
        return false;
    // The WORD cast fixes the width of the version at two bytes; a plain int would take four and
    // shift every field that LoadBin reads after it.
    ar << kModuleTypeId << WORD(1) << instId << m_caption << m_x << m_y << m_reserved1 << m_reserved2 << m_frontX
       << m_frontY;
    return m_pSchematic->SaveBin(ar);
}

namespace {
const char* TrueFalse(BYTE flag) { return flag ? "true" : "false"; }
}

void CInstModule::WriteXmlTo(const CXmlSink& sink, int& depth)
{
    sink.WriteIndented("<module", depth);
    // The attribute names carry the blank that separates them from what stands before them.
    sink.WriteStrAttr(" name", GetName());
    sink.WriteStrAttr(" caption", m_caption);
    sink.WriteStrAttr(" panelVisible", TrueFalse(panelVisible));
    sink.WriteStrAttr(" nameVisible", TrueFalse(nameVisible));
    sink.WriteIntAttr(" x", m_x);
    sink.WriteIntAttr(" y", m_y);
    if (sink.GetForm() == CXmlSink::Form::RawFile) {
        sink.WriteIntAttr(" frontx", m_frontX);
        sink.WriteIntAttr(" fronty", m_frontY);
    }
    sink.WriteLine(" >");
    // The depth is shared with the nested writers by reference. It is raised for the level and
    // lowered again, so the closing tag lines up with the opening one and the caller gets its
    // value back.
    ++depth;
    m_pSchematic->WriteXmlTo(sink, depth);
    --depth;
    sink.WriteIndentedLine("</module>", depth);
}

// ---- Drawing ----

void CInstModule::Draw(CViewBase* view, Gdiplus::Graphics* g, int scale)
{
    // The panel is drawn first, so the box, the glyphs and the captions lie over it.
    DrawPanel(view, float(m_x), float(m_y), g, scale);
    // DrawContent also updates the box and the connector offsets, so drawing in another view, or
    // outside the viewed level, leaves both as they were.
    if (view && view->m_viewName == "sch" && m_pSynth && m_pParent == m_pSynth->m_pViewModule)
        DrawContent(g, scale);
}

void CInstModule::DrawContent(Gdiplus::Graphics* g, int scale)
{
    const int zoom = scale;
    int n = std::max(m_inputs.GetSize(), m_outputs.GetSize());
    // Two rows for each connector on the longer side, plus two: 3 inputs and 1 output give 2 * 3 +
    // 2 = 8. With no connectors this height is 2, while the fallback for the box is held at 3 or
    // more.
    m_boxHeight = 2 * n + 2;
    int fallbackHeight = std::max(3, 2 * n + 2);
    SizeBox(fallbackHeight);
    // Read only after SizeBox, which may have changed all four. The box is in grid units relative
    // to the module's position, hence the added m_x and m_y below.
    int left = m_box[0], top = m_box[1], width = m_box[2], height = m_box[3];

    if (!m_pModStart && !m_pPanelStart && g) {
        Gdiplus::SolidBrush brush{Gdiplus::Color(kBoxColor)};
        FillRoundRect(g, &brush, float((left + m_x) * zoom), float((top + m_y) * zoom), float(width * zoom),
                      float(height * zoom), float(zoom));
    }
    // Entries left empty by a deleted port are skipped.
    for (int j = 0; j < m_outputs.GetSize(); ++j) {
        CInstOutput* out = m_outputs.GetAt(j);
        if (!out)
            continue;
        // Outputs sit on the right edge and inputs on the left. Renewing the offset at each draw
        // makes GetX follow a box that has changed: left 0 and width 6 put the outputs at offset
        // 6.
        out->m_offsetX = left + width;
        out->DrawGlyph(g, float(zoom), float(m_x), float(m_y));
    }
    for (int i = 0; i < m_inputs.GetSize(); ++i) {
        CInstInput* in = m_inputs.GetAt(i);
        if (!in)
            continue;
        in->m_offsetX = left;
        in->DrawGlyph(g, float(zoom), float(m_x), float(m_y));
        // Inputs and their ports share the index i, but the port's entry can be empty, so it is
        // tested separately.
        CInstAllIn* port = m_inPorts.GetAt(i);
        if (port && !port->m_caption.IsEmpty()) {
            int px = (m_pPanelStart ? m_x + 1 : m_x) * zoom;
            if (g)
                DrawTextBox(g, Gdiplus::Color(kPortCaptionBox), Gdiplus::Color(kPortCaptionText), port->m_caption, px,
                            (m_y + 2 * i + 1) * zoom + 2, zoom + 2);
        }
    }
    if (g)
        DrawTextBoxHalf(g, Gdiplus::Color(kCaptionBackground), m_caption, (m_x - 1) * zoom, TruncToInt((m_y - 1.5) * zoom),
                        TruncToInt(1.2 * zoom), width * zoom);
}

void CInstModule::SizeBox(int fallbackHeight)
{
    // The area sources answer in floats; what they leave alone keeps the box's value.
    float x = float(m_box[0]), y = float(m_box[1]), w = float(m_box[2]), h = float(m_box[3]);
    // m_pAreaOut takes precedence over m_pPanelStart. With neither, only the height is replaced,
    // and the position and width of the box stay as they are.
    if (m_pAreaOut) {
        m_pAreaOut->GetAreaLeft(&x, &y, &w, &h, TakePassStamp(), 0);
    } else if (m_pPanelStart) {
        m_pPanelStart->GetArea(&x, &y, &w, &h);
    } else {
        m_box[3] = fallbackHeight;
        return;
    }
    // Fractions are cut off, so an answered width of 6.9 becomes 6.
    m_box[0] = TruncToInt(x);
    m_box[1] = TruncToInt(y);
    m_box[2] = TruncToInt(w);
    m_box[3] = TruncToInt(h);
}

void CInstModule::DrawPanelChildren(CViewBase* view, Gdiplus::Graphics* g, int zoom)
{
    // The module's own panel goes first, at offset 0, and its children are drawn over it.
    DrawPanel(view, 0.0f, 0.0f, g, zoom);
    m_pSchematic->DrawPanelChildren(view, g, zoom);
}

void CInstModule::DrawFrame(HDC dc, int zoom)
{
    // This frame uses the fixed kBoxWidth and the height from the connector count, not m_box.
    DrawGdiFrame(dc, m_x * zoom, m_y * zoom, (m_x + kBoxWidth) * zoom, (m_y + m_boxHeight) * zoom);
}

void CInstModule::DrawMoveFrame(HDC dc, int zoom, int gx, int gy)
{
    // Here the frame follows m_box, and (gx, gy) takes the place of the module's own position,
    // which stays unchanged.
    DrawGdiFrame(dc, (m_box[0] + gx) * zoom, (m_box[1] + gy) * zoom, (m_box[0] + m_box[2] + gx) * zoom,
                 (m_box[1] + m_box[3] + gy) * zoom);
}

// The four bounds go by kBoxWidth and m_boxHeight, like DrawFrame, so a box resized by an area
// source does not alter them.
int CInstModule::GetLeft() { return m_x; }
int CInstModule::GetTop() { return m_y; }
int CInstModule::GetRight() { return m_x + kBoxWidth; }
int CInstModule::GetBottom() { return m_y + m_boxHeight; }

// px and py act as a running cursor: px is restored at the end, while py stays below everything
// drawn so the caller can carry on from there. The cursor moves even when g is null and nothing is
// drawn.
void CInstModule::DrawTreeItem(Gdiplus::Graphics* g, int& px, int& py)
{
    px += CSchematic::kTreeIndent;
    if (g)
        DrawTextBox12(g, "Module", px, py);
    py += CSchematic::kTreeRowHeight;
    m_pSchematic->DrawTreeItem(g, px, py);
    px -= CSchematic::kTreeIndent;
}

void CInstModule::DrawListRow(Gdiplus::Graphics* g, int& px, int& py)
{
    if (g) {
        DrawListGuide(g, px, py);
        Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 0), 1.0f);
        g->DrawRectangle(&pen, px, py, kListBoxSize, kListBoxSize);
        // The horizontal stroke alone is a minus, for an expanded module; the vertical stroke
        // added for a collapsed one makes it a plus.
        g->DrawLine(&pen, px + 2, py + 4, px + 6, py + 4);
        if (!m_bExpanded)
            g->DrawLine(&pen, px + 4, py + 2, px + 4, py + 6);
    }
    px += CSchematic::kTreeIndent;
    if (g)
        DrawTextBox12(g, m_name, px, py - 2);
    py += CSchematic::kListRowHeight;
    // Rows appear under the same condition by which HitTestLevelRows looks for them; if the two
    // differed, clicks would be matched against rows that are not on the screen.
    if (m_bExpanded)
        m_pSchematic->DrawListRow(g, px, py);
    px -= CSchematic::kTreeIndent;
}

// The rows of an expanded module's level lie one indent in and one row below its own row;
// py stays moved past the rows that were tested.
CInst* CInstModule::HitTestLevelRows(int& px, int& py, CInst* (CSchematic::*test)(int&, int&))
{
    if (!m_bExpanded)
        return nullptr;
    // The coordinates are the pointer's, relative to the current row, so what DrawListRow adds to
    // its cursor is subtracted here. The member pointer lets both list tests share these steps.
    px -= CSchematic::kTreeIndent;
    py -= CSchematic::kListRowHeight;
    CInst* found = (m_pSchematic->*test)(px, py);
    px += CSchematic::kTreeIndent;
    return found;
}

CInst* CInstModule::HitTestListRow(int& px, int& py)
{
    // Both limits are strict, so only the inside of the expand box counts, 1 to 7 each way; its
    // outline at 0 and 8 does not.
    if (px > 0 && px < 8 && py > 0 && py < 8)
        return this;
    return HitTestLevelRows(px, py, &CSchematic::HitTestListRow);
}

CInst* CInstModule::HitTestListBounds(int& px, int& py)
{
    // The name area begins at 19 and has no right limit, so a point far to the right of the text
    // still selects the row.
    if (px > 18 && py > 0 && py < 16)
        return this;
    return HitTestLevelRows(px, py, &CSchematic::HitTestListBounds);
}

// ---- Hit tests and finders ----

bool CInstModule::HitTestSymbol(int px, int py, int zoom)
{
    // The pointer is taken relative to the module in pixels, and both edges count as inside. With
    // m_x 3, zoom 10, box left 0 and width 6, px from 30 to 90 is a hit.
    int dx = px - int(m_x) * zoom;
    int dy = py - int(m_y) * zoom;
    return m_box[0] * zoom <= dx && dx <= (m_box[0] + m_box[2]) * zoom && m_box[1] * zoom <= dy &&
           dy <= (m_box[1] + m_box[3]) * zoom;
}

bool CInstModule::HitTestPanelSymbol(int px, int py, int zoom)
{
    // The rectangle is laid out like m_box, as x, y, width and height, and is tested with the same
    // inclusive edges.
    const int* r = m_panelSymbolRect;
    int dx = px - int(m_x) * zoom;
    int dy = py - int(m_y) * zoom;
    return r[0] * zoom <= dx && dx <= (r[0] + r[2]) * zoom && r[1] * zoom <= dy && dy <= (r[1] + r[3]) * zoom;
}

CInst* CInstModule::FindPanelInstAt(int px, int py, int zoom) { return m_pSchematic->FindPanelInstAt(px, py, zoom); }
CInstInput* CInstModule::FindChildInputAt(int gx, int gy) { return m_pSchematic->FindInputAt(gx, gy); }
CInstOutput* CInstModule::FindChildOutputAt(int gx, int gy) { return m_pSchematic->FindOutputAt(gx, gy); }
// For a module the forms ending in 2 give the same answers as the plain ones.
CInstInput* CInstModule::FindChildInputAt2(int gx, int gy) { return m_pSchematic->FindInputAt(gx, gy); }
CInstOutput* CInstModule::FindChildOutputAt2(int gx, int gy) { return m_pSchematic->FindOutputAt(gx, gy); }

bool CInstModule::HitTestFrontRegion(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom, bool second)
{
    // The outline tested below is supplied by whatever m_pModStart reaches, so without it there is
    // nothing to hit.
    if (!m_pModStart || !view)
        return false;
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    float x = 0.0f, y = 0.0f;
    bool send = true;
    // The view decides the origin: the module's own grid position in the schematic, the summed
    // front position on the front. In any other view nothing is sent, the path stays empty and no
    // point lies in it.
    if (view->m_viewName == "sch") {
        x = float(m_x);
        y = float(m_y);
    } else if (view->m_viewName == "front") {
        x = GetFrontAbsX();
        y = GetFrontAbsY();
    } else {
        send = false;
    }
    if (send) {
        if (second)
            m_pModStart->SendHitTest2(x, y, zoom, view->m_viewName, &path);
        else
            m_pModStart->SendHitTest(x, y, zoom, view->m_viewName, &path);
    }
    // The receivers have added their shapes to the path by now, since the sends are plain calls
    // that finish before this line; the region is built from the complete path.
    Gdiplus::Region region(&path);
    return region.IsVisible(px, py, g) != FALSE;
}

bool CInstModule::HitTestFront(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom)
{
    return HitTestFrontRegion(view, g, px, py, zoom, false);
}

bool CInstModule::HitTestFront2(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom)
{
    return HitTestFrontRegion(view, g, px, py, zoom, true);
}

CInst* CInstModule::FindFrontInstAt(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom)
{
    // The module tests itself before its level, so where both are hit the module wins over what it
    // contains.
    if (HitTestFront(view, g, px, py, zoom))
        return this;
    return m_pSchematic->FindFrontInstAt(view, g, px, py, zoom);
}

CInst* CInstModule::FindFrontInstAt2(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom)
{
    // The reverse order of FindFrontInstAt: the innermost component that is hit wins, and the
    // module answers only when nothing inside does.
    if (CInst* inner = m_pSchematic->FindFrontInstAt2(view, g, px, py, zoom))
        return inner;
    return HitTestFront2(view, g, px, py, zoom) ? this : nullptr;
}

void CInstModule::ModViewHook(DWORD w1, DWORD w2, DWORD w3, DWORD w4)
{
    if (m_pModStart)
        m_pModStart->ModViewHook(w1, w2, w3, w4);
}

// ---- Connector rebuild ----

void CInstModule::RebuildConnectors()
{
    // A second rebuild first removes the connectors of the first, with their links, so
    // that every connector's position in its array stays its index.
    RemoveConnectors();
    // The port arrays are emptied only after RemoveConnectors, which needs them to reset the index
    // held by each port.
    m_inPorts.RemoveAll();
    m_outPorts.RemoveAll();
    // Inputs and outputs are numbered separately, and a counter advances only when a connector is
    // really made, so skipped components leave no gaps.
    int nIn = 0;
    int nOut = 0;
    const CInstArray& insts = m_pSchematic->m_insts;
    for (int k = 0; k < insts.GetSize(); ++k) {
        CInst* inst = insts.GetAt(k);
        if (!inst || !inst->m_pSymbol)
            continue;
        const CString& key = inst->m_pSymbol->m_key;
        if (IsOneOf(key, kInputPortKinds)) {
            // A component whose record carries a port kind but that is no port is skipped.
            auto* port = dynamic_cast<CInstAllIn*>(inst);
            CInputConnectorSymbol* name = port ? FindInputConnectorName(port->m_kind) : nullptr;
            // A port whose kind has no registered connector name is passed over as well, and it is
            // not given an index.
            if (!name)
                continue;
            // The first input lies 2 units down and each further one 2 lower, so nIn 0, 1, 2 give
            // 2, 4, 6. The horizontal 0 holds until DrawContent moves the input to the left edge
            // of the box.
            auto* in = new CInstInput(this, 0, 2 + 2 * nIn, port->m_kind);
            in->m_pSymbInput = name;
            in->m_index = BYTE(nIn);
            // Connector and port are appended together; InnerOutputFor relies on finding the port
            // at the connector's index.
            m_inputs.Add(in);
            m_inPorts.Add(port);
            port->SetInIndex(nIn);
            ++nIn;
        } else if (IsOneOf(key, kOutputPortKinds)) {
            auto* port = dynamic_cast<CInstAllOut*>(inst);
            COutputConnectorSymbol* name = port ? FindOutputConnectorName(port->m_kind) : nullptr;
            if (!name)
                continue;
            // Outputs start at the default width and move to the real right edge when DrawContent
            // runs.
            auto* out = new CInstOutput(this, kBoxWidth, 2 + 2 * nOut, port->m_kind);
            out->m_pSymbOutput = name;
            out->m_index = BYTE(nOut);
            m_outputs.Add(out);
            m_outPorts.Add(port);
            port->SetOutIndex(nOut);
            ++nOut;
        }
    }
    // Gives the box a fitting height before the first draw: 4 inputs and 1 output give 2 * 4 + 2 =
    // 10, and a module without connectors gets 3. With m_pModStart the height is left alone.
    if (!m_pModStart)
        m_box[3] = std::max(3, 2 * std::max(m_inputs.GetSize(), m_outputs.GetSize()) + 2);
}

void CInstModule::RemoveConnectors()
{
    // The ports outlive these connectors, so each is set to -1 before the deletion and none keeps
    // an index to a connector that is gone. Empty entries belong to ports already deleted.
    for (int i = 0; i < m_inPorts.GetSize(); ++i)
        if (CInstAllIn* port = m_inPorts.GetAt(i))
            port->SetInIndex(-1);
    for (int j = 0; j < m_outPorts.GetSize(); ++j)
        if (CInstAllOut* port = m_outPorts.GetAt(j))
            port->SetOutIndex(-1);
    DeleteConnectors();
}

// Seen from inside the level an input port is a source, so what enters the module continues at the
// port's output 0. Null stands for an index out of range or an emptied entry, and callers must
// test for it.
CInstOutput* CInstModule::InnerOutputFor(int moduleInput) const
{
    if (moduleInput < 0 || moduleInput >= m_inPorts.GetSize())
        return nullptr;
    CInstAllIn* port = m_inPorts.GetAt(moduleInput);
    return port ? port->GetOutput(0) : nullptr;
}

// The mirror case: what a module output delivers comes from the links at input 0 of its port, with
// the same null answers.
CInstInput* CInstModule::InnerInputFor(int moduleOutput) const
{
    if (moduleOutput < 0 || moduleOutput >= m_outPorts.GetSize())
        return nullptr;
    CInstAllOut* port = m_outPorts.GetAt(moduleOutput);
    return port ? port->GetInput(0) : nullptr;
}

// ---- Boundary forwarding: the rules of their own ----

void CInstModule::TriggerId(CInst*, UINT stamp, int index)
{
    // An event that enters a module names the module as its sender.
    if (CInstOutput* out = InnerOutputFor(index))
        out->TriggerId(this, stamp);
}

void CInstModule::SetNamedValue2(CString name, float value, DWORD word, int index)
{
    // Carried on as a named value whose text is the number.
    CString text;
    // The format keeps six decimals: 0.5 becomes 0.500000, and 0.0000001 becomes 0.000000.
    text.Format("%f", double(value));
    if (CInstOutput* out = InnerOutputFor(index))
        out->SetNamedValue(name, text, word);
}

void CInstModule::GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, int index, int, UINT stamp)
{
    // Without a port the block is not written at all, whereas an inner input that merely has no
    // links fills it with zeros.
    if (CInstInput* in = InnerInputFor(index))
        in->GetMonoBlockLeft(a1, a2, block, n, stamp);
}

bool CInstModule::GetBool(int index)
{
    // An index beyond the module's outputs answers true; a missing port false.
    if (index < 0 || index >= m_outPorts.GetSize())
        return true;
    CInstInput* in = InnerInputFor(index);
    return in ? in->GetBool() : false;
}

void CInstModule::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index)
{
    // Without a port the caller's words stay as they are.
    if (CInstInput* in = InnerInputFor(index))
        in->GetPointersLeft(unit, pCode, pData);
}

// ---- Boundary forwarding: the plain rows of the operations' table ----

// A request at module output `index` goes to the inner connector that InnerInputFor gives,
// a notification at module input `index` to the one InnerOutputFor gives.
#define CONNECTOR_MODULE_PASS_TO(innerFor, result, name, params, args, unlinked) \
    result CInstModule::name CONNECTOR_PARAMS_WITH_INDEX params                  \
    {                                                                            \
        auto* inner = innerFor(index);                                           \
        if (!inner)                                                              \
            return unlinked;                                                     \
        return inner->name args;                                                 \
    }
// The forwarders spend the index on choosing the inner connector; the inner call gets only the
// arguments listed in the table's row.
#define CONNECTOR_MODULE_REQUEST_PASSES(result, name, params, args, unlinked) \
    CONNECTOR_MODULE_PASS_TO(InnerInputFor, result, name, params, args, unlinked)
#define CONNECTOR_MODULE_NOTIFY_PASSES(result, name, params, args, unlinked) \
    CONNECTOR_MODULE_PASS_TO(InnerOutputFor, result, name, params, args, unlinked)
// The four empty forms define no method for their rows; the operations with a rule of their own
// are written out above.
#define CONNECTOR_MODULE_REQUEST_KEEPS(result, name, params, args, unlinked)
#define CONNECTOR_MODULE_REQUEST_OWN_RULE(result, name, params, args, unlinked)
#define CONNECTOR_MODULE_NOTIFY_KEEPS(result, name, params, args, unlinked)
#define CONNECTOR_MODULE_NOTIFY_OWN_RULE(result, name, params, args, unlinked)
// The module column of each row is pasted onto the macro name, so PASSES selects
// CONNECTOR_MODULE_REQUEST_PASSES and produces a method. A new word in that column needs a macro
// of its own here.
#define CONNECTOR_REQUEST(result, name, params, args, unlinked, owner, input, module, port) \
    CONNECTOR_MODULE_REQUEST_##module(result, name, params, args, unlinked)
#define CONNECTOR_NOTIFY(result, name, params, args, unlinked, owner, fanout, module, port) \
    CONNECTOR_MODULE_NOTIFY_##module(result, name, params, args, unlinked)
#include "engine/ConnectorOps.def"
