#include "engine/InstModule.h"

#include <gdiplus.h>
#include "engine/InstAllIn.h"
#include "engine/InstAllOut.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/PassStamp.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/XmlWriter.h"
#include "frontpanel/InstAreaExtOut.h"
#include "frontpanel/InstModStart.h"
#include "frontpanel/InstModStart2.h"
#include "frontpanel/ViewBase.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

namespace {
const WORD kModuleTypeId = 3;
const char* const kRootName = "root";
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
    isRoot = 0;
    if (!parent) {
        m_name = kRootName;
    } else {
        for (int n = 1;; ++n) {
            CString candidate;
            candidate.Format("module%d", n);
            if (!parent->IsNameInUse(candidate)) {
                m_name = candidate;
                break;
            }
        }
    }
    m_frontX = 0;
    m_frontY = 0;
}

CInstModule::~CInstModule()
{
    // The level goes first: deleting a port deletes the module connector it stands for
    // and empties its entries here.
    delete m_pSchematic;
    m_pSchematic = nullptr;
    m_inPorts.RemoveAll();
    m_outPorts.RemoveAll();
}

// ---- Appended operations and lists ----

void CInstModule::AddInst(CInst* inst)
{
    if (!inst)
        return;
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

bool CInstModule::IsIdFree(BYTE id) const
{
    const CInstArray& insts = m_pSchematic->m_insts;
    for (int i = 0; i < insts.GetSize(); ++i)
        if (CInst* inst = insts.GetAt(i))
            if (inst->instId == id)
                return false;
    return true;
}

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
    if (m_pPanelStart && m_pSynth && m_pParent && m_pParent == m_pSynth->m_pViewModule)
        m_pPanelStart->DrawCustomRight(-dx, -dy, view, g, float(zoom), 0);
}

bool CInstModule::SendMouseEvent(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                 int zoom)
{
    return m_pPanelStart ? m_pPanelStart->SendMouseEvent(view, code, pt, gx, gy, g, zoom) : false;
}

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
    switch (button) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    default: return 0;
    }
}

CString CInstModule::GetName() { return isRoot ? CString(kRootName) : m_name; }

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
    WORD version = 0;
    ar >> version >> instId >> m_caption >> m_x >> m_y >> m_reserved1 >> m_reserved2 >> m_frontX >> m_frontY;
    m_pSchematic->LoadBin(ar);
}

void CInstModule::SaveBin(CArchive& ar)
{
    ar << kModuleTypeId << WORD(1) << instId << m_caption << m_x << m_y << m_reserved1 << m_reserved2 << m_frontX
       << m_frontY;
    m_pSchematic->SaveBin(ar);
}

namespace {
const char* TrueFalse(BYTE flag) { return flag ? "true" : "false"; }
}

void CInstModule::WriteXml(CStdioFile* file, int& depth)
{
    XmlWriteIndented(file, "<module", depth);
    XmlWriteStrAttr(file, " name", GetName());
    XmlWriteStrAttr(file, " caption", m_caption);
    XmlWriteStrAttr(file, " panelVisible", TrueFalse(panelVisible));
    XmlWriteStrAttr(file, " nameVisible", TrueFalse(nameVisible));
    XmlWriteIntAttr(file, " x", m_x);
    XmlWriteIntAttr(file, " y", m_y);
    XmlWriteLine(file, " >");
    ++depth;
    m_pSchematic->WriteXml(file, depth);
    --depth;
    XmlWriteIndentedLine(file, "</module>", depth);
}

void CInstModule::WriteXmlPanel(CFile* file, int& depth)
{
    XmlWriteIndentedBin(file, "<module", depth);
    XmlWriteStrAttrBin(file, " name", GetName());
    XmlWriteStrAttrBin(file, " caption", m_caption);
    XmlWriteStrAttrBin(file, " panelVisible", TrueFalse(panelVisible));
    XmlWriteStrAttrBin(file, " nameVisible", TrueFalse(nameVisible));
    XmlWriteIntAttrBin(file, " x", m_x);
    XmlWriteIntAttrBin(file, " y", m_y);
    XmlWriteIntAttrBin(file, " frontx", m_frontX);
    XmlWriteIntAttrBin(file, " fronty", m_frontY);
    XmlWriteLineBin(file, " >");
    ++depth;
    m_pSchematic->WriteXmlPanel(file, depth);
    --depth;
    XmlWriteIndentedLineBin(file, "</module>", depth);
}

CString CInstModule::WriteXmlText(int& depth)
{
    CString text = XmlIndent(depth) + "<module" + XmlStrAttr(" name", GetName()) + XmlStrAttr(" caption", m_caption) +
                   XmlStrAttr(" panelVisible", TrueFalse(panelVisible)) +
                   XmlStrAttr(" nameVisible", TrueFalse(nameVisible)) + XmlIntAttr(" x", m_x) +
                   XmlIntAttr(" y", m_y) + " >\n";
    ++depth;
    text += m_pSchematic->WriteXmlText(depth);
    --depth;
    text += XmlIndent(depth) + "</module>\n";
    return text;
}

// ---- Drawing ----

void CInstModule::Draw(CViewBase* view, Gdiplus::Graphics* g, int scale)
{
    DrawPanel(view, float(m_x), float(m_y), g, scale);
    if (view && view->m_viewName == "sch" && m_pSynth && m_pParent == m_pSynth->m_pViewModule)
        DrawContent(g, scale);
}

void CInstModule::DrawContent(Gdiplus::Graphics*, int) {}

void CInstModule::DrawPanelChildren(CViewBase* view, Gdiplus::Graphics* g, int zoom)
{
    DrawPanel(view, 0.0f, 0.0f, g, zoom);
    m_pSchematic->DrawPanelChildren(view, g, zoom);
}

void CInstModule::DrawFrame(HDC, int) {}
void CInstModule::DrawMoveFrame(HDC, int, int, int) {}

int CInstModule::GetLeft() { return m_x; }
int CInstModule::GetTop() { return m_y; }
int CInstModule::GetRight() { return m_x + kBoxWidth; }
int CInstModule::GetBottom() { return m_y + m_boxHeight; }

void CInstModule::DrawTreeItem(Gdiplus::Graphics* g, int& px, int& py)
{
    px += CSchematic::kTreeIndent;
    py += CSchematic::kTreeRowHeight;
    m_pSchematic->DrawTreeItem(g, px, py);
    px -= CSchematic::kTreeIndent;
}

void CInstModule::DrawListRow(Gdiplus::Graphics* g, int& px, int& py)
{
    px += CSchematic::kTreeIndent;
    py += CSchematic::kListRowHeight;
    if (m_bExpanded)
        m_pSchematic->DrawListRow(g, px, py);
    px -= CSchematic::kTreeIndent;
}

CInst* CInstModule::HitTestListRow(int& px, int& py)
{
    if (px > 0 && px < 8 && py > 0 && py < 8)
        return this;
    if (!m_bExpanded)
        return nullptr;
    px -= CSchematic::kTreeIndent;
    py -= CSchematic::kListRowHeight;
    CInst* found = m_pSchematic->HitTestListRow(px, py);
    px += CSchematic::kTreeIndent;
    return found;
}

CInst* CInstModule::HitTestListBounds(int& px, int& py)
{
    if (px > 18 && py > 0 && py < 16)
        return this;
    if (!m_bExpanded)
        return nullptr;
    px -= CSchematic::kTreeIndent;
    py -= CSchematic::kListRowHeight;
    CInst* found = m_pSchematic->HitTestListBounds(px, py);
    px += CSchematic::kTreeIndent;
    return found;
}

// ---- Hit tests and finders ----

bool CInstModule::HitTestSymbol(int px, int py, int zoom)
{
    int dx = px - int(m_x) * zoom;
    int dy = py - int(m_y) * zoom;
    return m_box[0] * zoom <= dx && dx <= (m_box[0] + m_box[2]) * zoom && m_box[1] * zoom <= dy &&
           dy <= (m_box[1] + m_box[3]) * zoom;
}

bool CInstModule::HitTestPanelSymbol(int px, int py, int zoom)
{
    const int* r = m_panelSymbolRect;
    int dx = px - int(m_x) * zoom;
    int dy = py - int(m_y) * zoom;
    return r[0] * zoom <= dx && dx <= (r[0] + r[2]) * zoom && r[1] * zoom <= dy && dy <= (r[1] + r[3]) * zoom;
}

CInst* CInstModule::FindPanelInstAt(int px, int py, int zoom) { return m_pSchematic->FindPanelInstAt(px, py, zoom); }
CInstInput* CInstModule::FindChildInputAt(int gx, int gy) { return m_pSchematic->FindInputAt(gx, gy); }
CInstOutput* CInstModule::FindChildOutputAt(int gx, int gy) { return m_pSchematic->FindOutputAt(gx, gy); }
CInstInput* CInstModule::FindChildInputAt2(int gx, int gy) { return m_pSchematic->FindInputAt(gx, gy); }
CInstOutput* CInstModule::FindChildOutputAt2(int gx, int gy) { return m_pSchematic->FindOutputAt(gx, gy); }

bool CInstModule::HitTestFront(CViewBase*, Gdiplus::Graphics*, int, int, int) { return false; }
bool CInstModule::HitTestFront2(CViewBase*, Gdiplus::Graphics*, int, int, int) { return false; }

CInst* CInstModule::FindFrontInstAt(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom)
{
    if (HitTestFront(view, g, px, py, zoom))
        return this;
    return m_pSchematic->FindFrontInstAt(view, g, px, py, zoom);
}

CInst* CInstModule::FindFrontInstAt2(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom)
{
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

void CInstModule::RebuildConnectors() {}

CInstOutput* CInstModule::InnerOutputFor(int moduleInput) const
{
    if (moduleInput < 0 || moduleInput >= m_inPorts.GetSize())
        return nullptr;
    CInstAllIn* port = m_inPorts.GetAt(moduleInput);
    return port ? port->GetOutput(0) : nullptr;
}

CInstInput* CInstModule::InnerInputFor(int moduleOutput) const
{
    if (moduleOutput < 0 || moduleOutput >= m_outPorts.GetSize())
        return nullptr;
    CInstAllOut* port = m_outPorts.GetAt(moduleOutput);
    return port ? port->GetInput(0) : nullptr;
}

// ---- Notifications entering at a module input: output 0 of the paired input port ----

void CInstModule::Trigger(int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->Trigger();
}

void CInstModule::TriggerId(CInst*, UINT stamp, int index)
{
    // An event that enters a module names the module as its sender.
    if (CInstOutput* out = InnerOutputFor(index))
        out->TriggerId(this, stamp);
}

void CInstModule::SetString(CString text, DWORD word, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->SetString(text, word);
}

void CInstModule::HitTestRight(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->HitTestRight(x, y, zoom, viewName, path);
}

void CInstModule::HitTest2Right(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->HitTest2Right(x, y, zoom, viewName, path);
}

void CInstModule::SetNamedValue(CString name, CString value, DWORD word, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->SetNamedValue(name, value, word);
}

void CInstModule::SetNamedValue2(CString name, float value, DWORD word, int index)
{
    // Carried on as a named value whose text is the number.
    CString text;
    text.Format("%f", double(value));
    if (CInstOutput* out = InnerOutputFor(index))
        out->SetNamedValue(name, text, word);
}

void CInstModule::MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->MidiEvent(status, channel, data1, data2, w1, w2, w3, w4);
}

void CInstModule::ViewEventRight(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->ViewEventRight(view, w1, w2, w3, w4, w5);
}

void CInstModule::ViewEvent2Right(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5, DWORD w6,
                                  int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->ViewEvent2Right(view, w1, w2, w3, w4, w5, w6);
}

void CInstModule::_HideWindowControls(int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->_HideWindowControls();
}

void CInstModule::_ShowWindowControls(int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->_ShowWindowControls();
}

void CInstModule::MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->MouseButtonRight(text, button, state, x, y, extra);
}

void CInstModule::ModViewRight(DWORD w1, DWORD w2, DWORD w3, DWORD w4, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->ModViewRight(w1, w2, w3, w4);
}

void CInstModule::SetPreset(DWORD value, CString text, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->SetPreset(value, text);
}

void CInstModule::SetPreset2(DWORD w1, DWORD w2, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->SetPreset2(w1, w2);
}

void CInstModule::SetPreset3(DWORD word, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->SetPreset3(word);
}

void CInstModule::setParameterVSTRight(DWORD w1, DWORD w2, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->setParameterVSTRight(w1, w2);
}

bool CInstModule::getParameterVSTRight(DWORD w1, DWORD w2, int index)
{
    CInstOutput* out = InnerOutputFor(index);
    return out ? out->getParameterVSTRight(w1, w2) : false;
}

void CInstModule::BuildCodeRight(CDynCode* unit, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->BuildCodeRight(unit);
}

void CInstModule::RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height,
                                  int zoom, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->RedrawAreaRight(view, g, ox, oy, width, height, zoom);
}

bool CInstModule::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                  int zoom, int index)
{
    CInstOutput* out = InnerOutputFor(index);
    return out ? out->MouseEventRight(view, code, pt, gx, gy, g, zoom) : false;
}

void CInstModule::DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->DrawCustomRight(x, y, view, g, scale);
}

void CInstModule::DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom, int index)
{
    if (CInstOutput* out = InnerOutputFor(index))
        out->DrawCustom2Right(view, g, zoom);
}

// ---- Requests at a module output: input 0 of the paired output port answers ----

void CInstModule::GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, int index, int, UINT stamp)
{
    if (CInstInput* in = InnerInputFor(index))
        in->GetMonoBlockLeft(a1, a2, block, n, stamp);
}

int CInstModule::GetInt(UINT stamp, int index)
{
    CInstInput* in = InnerInputFor(index);
    return in ? in->GetInt(stamp) : 0;
}

CString CInstModule::GetString(int index)
{
    CInstInput* in = InnerInputFor(index);
    return in ? in->GetString() : CString();
}

bool CInstModule::GetBool(int index)
{
    if (index < 0 || index >= m_outPorts.GetSize())
        return true;
    CInstInput* in = InnerInputFor(index);
    return in ? in->GetBool() : false;
}

float CInstModule::GetFloat(UINT stamp, int index)
{
    CInstInput* in = InnerInputFor(index);
    return in ? in->GetFloat(stamp) : 0.0f;
}

void CInstModule::SetStringLeft(DWORD value, CString text, int index)
{
    if (CInstInput* in = InnerInputFor(index))
        in->SetStringLeft(value, text);
}

void CInstModule::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index)
{
    if (CInstInput* in = InnerInputFor(index))
        in->GetPointersLeft(unit, pCode, pData);
}

CInst* CInstModule::GetSourceLeft(int* pIndex, int index)
{
    CInstInput* in = InnerInputFor(index);
    return in ? in->GetSourceLeft(pIndex) : nullptr;
}

short CInstModule::GetSpeedLeft(UINT stamp, int index)
{
    // A missing port has no stream: a stream answer would have the compiled code load
    // from a slot that no producer fills.
    CInstInput* in = InnerInputFor(index);
    return in ? in->GetSpeedLeft(stamp) : short(-1);
}

float CInstModule::GetValueLeft(CDynCode* unit, UINT stamp, int index)
{
    CInstInput* in = InnerInputFor(index);
    return in ? in->GetValueLeft(unit, stamp) : 0.0f;
}

void CInstModule::GetAreaLeft(float* x, float* y, float* w, float* h, UINT stamp, int index)
{
    if (CInstInput* in = InnerInputFor(index))
        in->GetAreaLeft(x, y, w, h, stamp);
}

float CInstModule::GetSampleLeft(UINT stamp, int index)
{
    CInstInput* in = InnerInputFor(index);
    return in ? in->GetSampleLeft(stamp) : 0.0f;
}

void CInstModule::RedrawAreaLeft(Gdiplus::Region* region, int index)
{
    if (CInstInput* in = InnerInputFor(index))
        in->RedrawAreaLeft(region);
}

Gdiplus::Pen* CInstModule::GetPenLeft(UINT stamp, int zoom, int index)
{
    CInstInput* in = InnerInputFor(index);
    return in ? in->GetPenLeft(stamp, zoom) : nullptr;
}

void CInstModule::RedrawArea2Left(int index)
{
    if (CInstInput* in = InnerInputFor(index))
        in->RedrawArea2Left();
}

void CInstModule::SetDynDataStartLeft(UINT stamp, int dataStart, int index)
{
    if (CInstInput* in = InnerInputFor(index))
        in->SetDynDataStartLeft(stamp, dataStart);
}

void CInstModule::GetDynCodeEndLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index)
{
    if (CInstInput* in = InnerInputFor(index))
        in->GetDynCodeEndLeft(unit, buffer, pPosition);
}

void CInstModule::GetDynCodeEnd2Left(CDynCode* unit, BYTE* buffer, int* pPosition, int index)
{
    if (CInstInput* in = InnerInputFor(index))
        in->GetDynCodeEnd2Left(unit, buffer, pPosition);
}

void CInstModule::PrepareEbpsLeft(UINT stamp, int* pNextSlot, int index)
{
    if (CInstInput* in = InnerInputFor(index))
        in->PrepareEbpsLeft(stamp, pNextSlot);
}

void CInstModule::GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index)
{
    if (CInstInput* in = InnerInputFor(index))
        in->GetDynCodeLeft(unit, buffer, pPosition);
}

int CInstModule::GetEbpOutLeft(int index)
{
    CInstInput* in = InnerInputFor(index);
    return in ? in->GetEbpOutLeft() : -1;
}

void CInstModule::InitDataLeft(CDynCode* unit, int index)
{
    if (CInstInput* in = InnerInputFor(index))
        in->InitDataLeft(unit);
}

int CInstModule::GetNPointsLeft(UINT stamp, int index)
{
    CInstInput* in = InnerInputFor(index);
    return in ? in->GetNPointsLeft(stamp) : 0;
}
