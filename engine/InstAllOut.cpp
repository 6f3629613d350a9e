#include "engine/InstAllOut.h"

#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/PortGuard.h"
#include "engine/PortKinds.h"
#include "engine/XmlWriter.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

namespace {

// The archive type id written for each output-port kind.
const PortKindId kOutputPortIds[] = {
    {"modviewOutput", 12},
    {"mouseOutput", 218},
    {"modOutput", 13},
    {"dynOutput", 174},
    {"notesOutput", 260},
    {"floatOutput", 15},
    {"intOutput", 69},
    {"triggerOutput", 16},
    {"fileOutput", 226},
    {"binaryOutput", 129},
    {"areaOutput", 140},
    {"colorOutput", 317},
    {"graphOutput", 267},
    {"pointArrayOutput", 239},
    {"penOutput", 233},
    {"drawOutput", 17},
    {"paramOutput", 18},
    {"presetOutput", 62},
    {"midiOutput", 28},
    {"monoPolarOutput", 49},
    {"monoBipolarOutput", 50},
    {"polyPolarOutput", 72},
    {"polyBipolarOutput", 74},
    {"polyBipolarOutputXY", 144},
    {"gateOutput", 76},
    {"sampleBipolarOutput", 115},
};

}

// ---- CInstCustomOut ----

CInstCustomOut::CInstCustomOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY), m_pModule(parent)
{
}

CInstCustomOut::~CInstCustomOut()
{
    if (m_outIndex < 0 || !m_pModule)
        return;
    if (CInstOutput* connector = m_pModule->m_outputs.GetAt(m_outIndex))
        delete connector;
    m_pModule->m_outputs.SetAt(m_outIndex, nullptr);
    m_pModule->m_outPorts.SetAt(m_outIndex, nullptr);
}

CInstOutput* CInstCustomOut::ModuleOutput(const char* message)
{
    if (m_outIndex < 0) {
        if (message)
            AfxMessageBox(message, MB_OK);
        return nullptr;
    }
    if (m_nesting > kMaxPortNesting || !m_pModule)
        return nullptr;
    return m_pModule->m_outputs.GetAt(m_outIndex);
}

void CInstCustomOut::Trigger(int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput("CInstCustomOut::Trigger> m_outIndex==-1"))
        connector->Trigger();
}

void CInstCustomOut::MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4, int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput("CInstCustomOut::Trigger> m_outIndex==-1"))
        connector->MidiEvent(status, channel, data1, data2, w1, w2, w3, w4);
}

int CInstCustomOut::GetFuncPassIndex(DWORD, DWORD, DWORD)
{
    AfxMessageBox("CInstCustomOut::GetFuncPassIndex", MB_OK);
    return 0;
}

void CInstCustomOut::WriteXml(CStdioFile* file, int& depth)
{
    XmlWriteIndentedLine(file, XmlNamedPlaceElement("TriggerOut", GetName(), m_x, m_y), depth);
}

void CInstCustomOut::WriteXmlPanel(CFile* file, int& depth)
{
    XmlWriteIndentedLineBin(file, XmlNamedPlaceElement("TriggerOut", GetName(), m_x, m_y), depth);
}

// ---- CInstAllOut ----

CInstAllOut::CInstAllOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInstCustomOut(synth, parent, symbol, x, y, frontX, frontY)
{
    m_kind.Empty();
    m_caption.Empty();
}

WORD CInstAllOut::TypeIdForKind(const CString& kind)
{
    return PortTypeIdForKind(kOutputPortIds, kind, kDefaultTypeId);
}

bool CInstAllOut::KindForTypeId(WORD typeId, CString& kind)
{
    if (typeId == kDefaultTypeId) {
        kind = "stringOutput";
        return true;
    }
    // These kinds are written under their ids but never given to a port by the reader.
    static const char* const kNotReadBack[] = {"mouseOutput", "notesOutput", "fileOutput",
                                               "colorOutput", "graphOutput", "pointArrayOutput"};
    const PortKindId* row = PortKindRow(kOutputPortIds, typeId);
    if (!row)
        return false;
    for (const char* skipped : kNotReadBack)
        if (CString(row->kind) == skipped)
            return false;
    kind = row->kind;
    return true;
}

void CInstAllOut::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstAllOut::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeIdForKind(m_kind)); }

bool CInstAllOut::IsXYKind() const { return IsXYPortKind(m_kind); }

// "XY" ports place their module connector from their inputs 1 and 2; input 0 carries the
// signal.
void CInstAllOut::InitValues()
{
    if (!IsXYKind() || m_outIndex < 0 || !m_pModule)
        return;
    CInstOutput* connector = m_pModule->m_outputs.GetAt(m_outIndex);
    CInstInput* inX = GetInput(1);
    CInstInput* inY = GetInput(2);
    if (!connector || !inX || !inY)
        return;
    PlaceConnectorFromInputs(connector, inX, inY);
}

void CInstAllOut::TriggerId(CInst* sender, UINT stamp, int)
{
    CPortGuard guard(m_nesting);
    // The sender received from inside goes out unchanged.
    if (CInstOutput* connector = ModuleOutput("CInstStringOut::Trigger> m_outIndex==-1"))
        connector->TriggerId(sender, stamp);
}

void CInstAllOut::Trigger2Right(DWORD w1, DWORD w2, int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput("CInstStringOut::Trigger> m_outIndex==-1"))
        connector->Trigger2Right(w1, w2);
}

void CInstAllOut::SetPreset(DWORD value, CString text, int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput("CInstStringOut::Trigger> m_outIndex==-1"))
        connector->SetPreset(value, text);
}

void CInstAllOut::SetPreset2(DWORD w1, DWORD w2, int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput("CInstStringOut::Trigger> m_outIndex==-1"))
        connector->SetPreset2(w1, w2);
}

void CInstAllOut::SetPreset3(DWORD word, int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput("CInstStringOut::Trigger> m_outIndex==-1"))
        connector->SetPreset3(word);
}

void CInstAllOut::_HideWindowControls(int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput("CInstStringOut::_HideWindowControls> m_outIndex==-1"))
        connector->_HideWindowControls();
}

void CInstAllOut::_ShowWindowControls(int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput("CInstStringOut::_HideWindowControls> m_outIndex==-1"))
        connector->_ShowWindowControls();
}

void CInstAllOut::BuildCodeRight(CDynCode* unit, int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput("CInstAllOut::BuildCodeRight> m_outIndex==-1"))
        connector->BuildCodeRight(unit);
}

void CInstAllOut::BuildCode2Right(CDynCode* unit, int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput("CInstAllOut::BuildCodeRight> m_outIndex==-1"))
        connector->BuildCode2Right(unit);
}

bool CInstAllOut::IsDynCompiledRight(int)
{
    CPortGuard guard(m_nesting);
    if (m_outIndex < 0) {
        AfxMessageBox("CInstAllOut::IsDynCompiledRight> m_outIndex==-1", MB_OK);
        return true;
    }
    CInstOutput* connector = ModuleOutput(nullptr);
    return connector ? connector->IsDynCompiledRight() : true;
}

void CInstAllOut::RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height,
                                  int zoom, int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput("CInstAllOut::RedrawAreaRight> m_outIndex==-1"))
        connector->RedrawAreaRight(view, g, ox, oy, width, height, zoom);
}

void CInstAllOut::DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale, int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput("CInstAllOut::DrawCustomRight> m_outIndex==-1"))
        connector->DrawCustomRight(x, y, view, g, scale);
}

void CInstAllOut::DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom, int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput("CInstAllOut::DrawCustomRight> m_outIndex==-1"))
        connector->DrawCustom2Right(view, g, zoom);
}

bool CInstAllOut::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                  int zoom, int)
{
    CPortGuard guard(m_nesting);
    CInstOutput* connector = ModuleOutput("CInstAllOut::MouseEventRight> m_outIndex==-1");
    return connector ? connector->MouseEventRight(view, code, pt, gx, gy, g, zoom) : false;
}

bool CInstAllOut::GetFileContentRight(CString text, DWORD word, int)
{
    CPortGuard guard(m_nesting);
    CInstOutput* connector = ModuleOutput("CInstAllOut::GetFileContentRight> m_outIndex==-1");
    return connector ? connector->GetFileContentRight(text, word) : false;
}

void CInstAllOut::GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput("CInstAllOut::GetMaxAreaRight> m_outIndex==-1"))
        connector->GetMaxAreaRight(left, top, right, bottom);
}

// These have no message of their own: unset, they stop silently.
void CInstAllOut::SetString(CString text, DWORD word, int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput(nullptr))
        connector->SetString(text, word);
}

void CInstAllOut::SetNamedValue(CString name, CString value, DWORD word, int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput(nullptr))
        connector->SetNamedValue(name, value, word);
}

void CInstAllOut::SetNamedValue2(CString name, float value, DWORD word, int)
{
    CPortGuard guard(m_nesting);
    CString text;
    text.Format("%f", double(value));
    if (CInstOutput* connector = ModuleOutput(nullptr))
        connector->SetNamedValue(name, text, word);
}

void CInstAllOut::ViewEventRight(CViewBase* view, DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD w5, int)
{
    CPortGuard guard(m_nesting);
    if (CInstOutput* connector = ModuleOutput(nullptr))
        connector->ViewEventRight(view, w1, w2, w3, w4, w5);
}
