#include "engine/InstAllIn.h"

#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/PortGuard.h"
#include "engine/PortKinds.h"
#include "engine/Truncate.h"
#include "engine/XmlWriter.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

namespace {

// The archive type id written for each input-port kind.
const PortKindId kInputPortIds[] = {
    {"modviewInput", 5},
    {"modInput", 6},
    {"floatInput", 8},
    {"intInput", 68},
    {"dynInput", 173},
    {"triggerInput", 9},
    {"binaryInput", 128},
    {"areaInput", 139},
    {"drawInput", 10},
    {"paramInput", 11},
    {"presetInput", 61},
    {"midiInput", 27},
    {"monoPolarInput", 47},
    {"monoBipolarInput", 48},
    {"polyPolarInput", 71},
    {"polyBipolarInput", 73},
    {"polyBipolarInputXY", 143},
    {"gateInput", 75},
    {"sampleBipolarInput", 114},
    {"penInput", 232},
};

}

// ---- CInstCustomIn ----

CInstCustomIn::CInstCustomIn(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY), m_pModule(parent)
{
}

CInstCustomIn::~CInstCustomIn()
{
    if (m_inIndex < 0 || !m_pModule)
        return;
    // The module's connector goes, and its links with it; the counts stay.
    if (CInstInput* connector = m_pModule->m_inputs.GetAt(m_inIndex))
        delete connector;
    m_pModule->m_inputs.SetAt(m_inIndex, nullptr);
    m_pModule->m_inPorts.SetAt(m_inIndex, nullptr);
}

void CInstCustomIn::WriteXml(CStdioFile* file, int& depth)
{
    XmlWriteIndentedLine(file, XmlNamedPlaceElement("TriggerIn", GetName(), m_x, m_y), depth);
}

void CInstCustomIn::WriteXmlPanel(CFile* file, int& depth)
{
    XmlWriteIndentedLineBin(file, XmlNamedPlaceElement("TriggerIn", GetName(), m_x, m_y), depth);
}

// ---- CInstAllIn ----

CInstAllIn::CInstAllIn(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInstCustomIn(synth, parent, symbol, x, y, frontX, frontY)
{
    m_kind.Empty();
    m_caption.Empty();
}

WORD CInstAllIn::TypeIdForKind(const CString& kind)
{
    return PortTypeIdForKind(kInputPortIds, kind, kDefaultTypeId);
}

bool CInstAllIn::KindForTypeId(WORD typeId, CString& kind)
{
    if (typeId == kDefaultTypeId) {
        kind = "stringInput";
        return true;
    }
    const PortKindId* row = PortKindRow(kInputPortIds, typeId);
    if (!row)
        return false;
    kind = row->kind;
    return true;
}

void CInstAllIn::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstAllIn::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeIdForKind(m_kind)); }

bool CInstAllIn::IsXYKind() const { return IsXYPortKind(m_kind); }

CInstInput* CInstAllIn::ModuleInput(const char* message)
{
    if (m_inIndex < 0) {
        if (message)
            AfxMessageBox(message, MB_OK);
        return nullptr;
    }
    if (m_nesting > kMaxPortNesting || !m_pModule)
        return nullptr;
    return m_pModule->m_inputs.GetAt(m_inIndex);
}

// "XY" ports place their module connector from their inputs 0 and 1.
void CInstAllIn::InitValues()
{
    if (!IsXYKind() || m_inIndex < 0 || !m_pModule)
        return;
    CInstInput* connector = m_pModule->m_inputs.GetAt(m_inIndex);
    CInstInput* inX = GetInput(0);
    CInstInput* inY = GetInput(1);
    if (!connector || !inX || !inY)
        return;
    PlaceConnectorFromInputs(connector, inX, inY);
}

void CInstAllIn::TriggerId(CInst*, UINT, int index)
{
    if (!IsXYKind() || m_inIndex < 0 || !m_pModule || (index != 0 && index != 1))
        return;
    CInstInput* connector = m_pModule->m_inputs.GetAt(m_inIndex);
    CInstInput* in = GetInput(index);
    if (!connector || !in)
        return;
    int units = TruncToInt(in->GetFloat(TakePassStamp()));
    if (index == 0)
        connector->m_offsetX = units;
    else
        connector->m_offsetY = units;
}

void CInstAllIn::GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, int, int, UINT stamp)
{
    CPortGuard guard(m_nesting);
    if (m_inIndex < 0) {
        AfxMessageBox("CInstMonoIn::CInstMonoIn> m_inIndex==-1", MB_OK);
        return;
    }
    if (!m_pModule || m_inIndex >= m_pModule->m_inputs.GetSize() || m_nesting > kMaxPortNesting)
        return;
    if (CInstInput* connector = m_pModule->m_inputs.GetAt(m_inIndex))
        connector->GetMonoBlockLeft(a1, a2, block, n, stamp);
}

CString CInstAllIn::GetString(int)
{
    CPortGuard guard(m_nesting);
    CInstInput* connector = ModuleInput("CInstStringIn::GetString> m_inIndex==-1");
    return connector ? connector->GetString() : CString();
}

bool CInstAllIn::GetBool(int)
{
    CPortGuard guard(m_nesting);
    if (m_inIndex < 0) {
        AfxMessageBox("CInstStringIn::GetBool> m_inIndex==-1", MB_OK);
        return true;
    }
    CInstInput* connector = ModuleInput(nullptr);
    return connector ? connector->GetBool() : false;
}

void CInstAllIn::SetStringLeft(DWORD value, CString text, int)
{
    CPortGuard guard(m_nesting);
    if (CInstInput* connector = ModuleInput("CInstStringIn::GetString> m_inIndex==-1"))
        connector->SetStringLeft(value, text);
}

void CInstAllIn::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    CPortGuard guard(m_nesting);
    bool debug = m_caption == "debug";
    if (debug)
        AfxMessageBox("Before", MB_OK);
    if (CInstInput* connector = ModuleInput("CInstAllIn::GetPointersLeft> m_inIndex==-1"))
        connector->GetPointersLeft(unit, pCode, pData);
    if (debug)
        AfxMessageBox("After", MB_OK);
}

short CInstAllIn::GetSpeedLeft(UINT stamp, int)
{
    CPortGuard guard(m_nesting);
    CInstInput* connector = ModuleInput("CInstAllIn::GetPointersLeft> m_inIndex==-1");
    return connector ? connector->GetSpeedLeft(stamp) : short(-1);
}

float CInstAllIn::GetValueLeft(CDynCode* unit, UINT stamp, int)
{
    CPortGuard guard(m_nesting);
    if (m_inIndex < 0) {
        AfxMessageBox("CInstAllIn::GetPointersLeft> m_inIndex==-1", MB_OK);
        return -1.0f;
    }
    CInstInput* connector = ModuleInput(nullptr);
    return connector ? connector->GetValueLeft(unit, stamp) : 0.0f;
}

void CInstAllIn::GetAreaLeft(float* x, float* y, float* w, float* h, UINT stamp, int)
{
    CPortGuard guard(m_nesting);
    if (CInstInput* connector = ModuleInput("CInstStringIn::GetBool> m_inIndex==-1"))
        connector->GetAreaLeft(x, y, w, h, stamp);
}

void CInstAllIn::RedrawAreaLeft(Gdiplus::Region* region, int)
{
    CPortGuard guard(m_nesting);
    if (CInstInput* connector = ModuleInput("CInstAllIn::RedrawAreaLeft> m_inIndex==-1"))
        connector->RedrawAreaLeft(region);
}

void CInstAllIn::RedrawArea2Left(int)
{
    CPortGuard guard(m_nesting);
    if (CInstInput* connector = ModuleInput("CInstAllIn::RedrawAreaLeft> m_inIndex==-1"))
        connector->RedrawArea2Left();
}

void CInstAllIn::SetDynDataStartLeft(UINT stamp, int dataStart, int)
{
    CPortGuard guard(m_nesting);
    if (CInstInput* connector = ModuleInput("CInstAllIn::SetDynDataStartLeft> m_inIndex==-1"))
        connector->SetDynDataStartLeft(stamp, dataStart);
}

void CInstAllIn::GetDynCodeEndLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int)
{
    CPortGuard guard(m_nesting);
    if (CInstInput* connector = ModuleInput("CInstAllIn::GetDynCodeEndLeft> m_inIndex==-1"))
        connector->GetDynCodeEndLeft(unit, buffer, pPosition);
}

void CInstAllIn::GetDynCodeEnd2Left(CDynCode* unit, BYTE* buffer, int* pPosition, int)
{
    CPortGuard guard(m_nesting);
    if (CInstInput* connector = ModuleInput("CInstAllIn::GetDynCodeEnd2Left> m_inIndex==-1"))
        connector->GetDynCodeEnd2Left(unit, buffer, pPosition);
}

void CInstAllIn::PrepareEbpsLeft(UINT stamp, int* pNextSlot, int)
{
    CPortGuard guard(m_nesting);
    if (CInstInput* connector = ModuleInput("CInstAllIn::PrepareEbpsLeft> m_inIndex==-1"))
        connector->PrepareEbpsLeft(stamp, pNextSlot);
}

void CInstAllIn::GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int)
{
    CPortGuard guard(m_nesting);
    if (CInstInput* connector = ModuleInput("CInstAllIn::GetDynCodeLeft> m_inIndex==-1"))
        connector->GetDynCodeLeft(unit, buffer, pPosition);
}

int CInstAllIn::GetEbpOutLeft(int)
{
    CPortGuard guard(m_nesting);
    CInstInput* connector = ModuleInput("CInstAllIn::GetEbpOutLeft> m_inIndex==-1");
    return connector ? connector->GetEbpOutLeft() : -1;
}

void CInstAllIn::InitDataLeft(CDynCode* unit, int)
{
    CPortGuard guard(m_nesting);
    if (CInstInput* connector = ModuleInput("CInstAllIn::InitDataLeft> m_inIndex==-1"))
        connector->InitDataLeft(unit);
}

int CInstAllIn::GetNPointsLeft(UINT stamp, int)
{
    CPortGuard guard(m_nesting);
    CInstInput* connector = ModuleInput("CInstAllIn::GetNPointsLeft> m_inIndex==-1");
    return connector ? connector->GetNPointsLeft(stamp) : 0;
}

// The stamp is stored before the outside is asked, so a request that comes back to the
// port within the same pass (a cycle through the module) gets the previous value.
float CInstAllIn::GetFloat(UINT stamp, int)
{
    CPortGuard guard(m_nesting);
    if (stamp == m_lastStamp)
        return m_cachedValue;
    m_lastStamp = stamp;
    CInstInput* connector = ModuleInput(nullptr);
    m_cachedValue = connector ? connector->GetFloat(stamp) : 0.0f;
    return m_cachedValue;
}

int CInstAllIn::GetInt(UINT stamp, int)
{
    CPortGuard guard(m_nesting);
    if (stamp == m_lastStamp)
        return 0;
    m_lastStamp = stamp;
    CInstInput* connector = ModuleInput(nullptr);
    return connector ? connector->GetInt(stamp) : 0;
}
