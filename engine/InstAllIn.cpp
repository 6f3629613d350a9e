/*
 * Carries requests from components inside a module out to the connector on the module's edge. Each
 * pass-through counts itself in m_nesting with a CPortGuard, turns m_inIndex into an entry of
 * m_pModule->m_inputs and hands the call to that connector, or returns a fallback when there is
 * none. Requests with their own fallback, caching or limit are written by hand, and the rest are
 * generated at the end from ConnectorOps.def. Nothing reaches the outside until SetInIndex has
 * given the port an index.
 */
#include "engine/InstAllIn.h"

#include "engine/ConnectorOps.h"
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

// The message each pass-through shows while the port has no index (several share one).
namespace AllInMessage {
// Each constant carries the name of its method because the pass-through macro looks it up as
// AllInMessage::name. A row marked PASSES without a constant here does not compile.
constexpr const char* GetString = "CInstStringIn::GetString> m_inIndex==-1";
constexpr const char* SetStringLeft = "CInstStringIn::GetString> m_inIndex==-1";
constexpr const char* GetSpeedLeft = "CInstAllIn::GetPointersLeft> m_inIndex==-1";
constexpr const char* GetAreaLeft = "CInstStringIn::GetBool> m_inIndex==-1";
constexpr const char* RedrawAreaLeft = "CInstAllIn::RedrawAreaLeft> m_inIndex==-1";
constexpr const char* RedrawArea2Left = "CInstAllIn::RedrawAreaLeft> m_inIndex==-1";
constexpr const char* SetDynDataStartLeft = "CInstAllIn::SetDynDataStartLeft> m_inIndex==-1";
constexpr const char* GetDynCodeEndLeft = "CInstAllIn::GetDynCodeEndLeft> m_inIndex==-1";
constexpr const char* GetDynCodeEnd2Left = "CInstAllIn::GetDynCodeEnd2Left> m_inIndex==-1";
constexpr const char* PrepareEbpsLeft = "CInstAllIn::PrepareEbpsLeft> m_inIndex==-1";
constexpr const char* GetDynCodeLeft = "CInstAllIn::GetDynCodeLeft> m_inIndex==-1";
constexpr const char* GetEbpOutLeft = "CInstAllIn::GetEbpOutLeft> m_inIndex==-1";
constexpr const char* InitDataLeft = "CInstAllIn::InitDataLeft> m_inIndex==-1";
constexpr const char* GetNPointsLeft = "CInstAllIn::GetNPointsLeft> m_inIndex==-1";
}

}  // namespace

// ---- CInstCustomIn ----

CInstCustomIn::CInstCustomIn(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY), m_pModule(parent)
{
}

CInstCustomIn::~CInstCustomIn()
{
    // A port that never got an index has no module input to remove. Otherwise the module is
    // dereferenced here, so it must still be alive when its port is destroyed. The two entries are
    // emptied in place, so the indices held by other ports keep their meaning.
    if (m_inIndex >= 0 && m_pModule)
        DropModuleConnector(m_pModule->m_inputs, m_pModule->m_inPorts, m_inIndex);
}

void CInstCustomIn::WriteXmlTo(const CXmlSink& sink, int& depth)
{
    // CInstAllIn does not override this, so its ports are written under the same element name
    // whatever their m_kind.
    WritePortElement(sink, "TriggerIn", GetName(), m_x, m_y, depth);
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
    // For example, "floatInput" gives 8, while "stringInput" has no row in the table and so gets
    // the default, 7.
    return PortTypeIdForKind(kInputPortIds, kind, kDefaultTypeId);
}

bool CInstAllIn::KindForTypeId(WORD typeId, CString& kind)
{
    // The default id has no table row, so it must be answered before the lookup. For an unknown id
    // the function returns false and leaves kind as the caller passed it.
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
// The id is worked out from m_kind at each save, so changing m_kind changes the type the port is
// stored under.
void CInstAllIn::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeIdForKind(m_kind)); }

bool CInstAllIn::IsXYKind() const { return IsXYPortKind(m_kind); }

CInstInput* CInstAllIn::ModuleInput(const char* message)
{
    // Callers create their CPortGuard first, so the m_nesting handed over already includes the
    // running request. A null message makes an unset index silent.
    return ModuleConnectorAt(m_pModule, &CInst::m_inputs, m_inIndex, m_nesting, message);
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
    // Indices other than 0 and 1 do not affect the position. The index test also keeps GetAt from
    // being called with -1.
    if (!IsXYKind() || m_inIndex < 0 || !m_pModule || (index != 0 && index != 1))
        return;
    CInstInput* connector = m_pModule->m_inputs.GetAt(m_inIndex);
    CInstInput* in = GetInput(index);
    if (!connector || !in)
        return;
    // The value is asked for under a stamp taken here, not the one that came with the trigger.
    // Only the coordinate whose input fired is changed; the other keeps its offset.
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
    // This method does its own range and nesting checks. The nesting limit ends a request that
    // keeps coming back to this port through a cycle. On each early return the block is left
    // unwritten, so the caller cannot count on new samples in it.
    if (!m_pModule || m_inIndex >= m_pModule->m_inputs.GetSize() || m_nesting > kMaxPortNesting)
        return;
    if (CInstInput* connector = m_pModule->m_inputs.GetAt(m_inIndex))
        connector->GetMonoBlockLeft(a1, a2, block, n, stamp);
}

bool CInstAllIn::GetBool(int)
{
    CPortGuard guard(m_nesting);
    // The index is tested here because an unset port answers true but a missing connector answers
    // false. ModuleInput then gets a null message, so the user does not see a second box.
    if (m_inIndex < 0) {
        AfxMessageBox("CInstStringIn::GetBool> m_inIndex==-1", MB_OK);
        return true;
    }
    CInstInput* connector = ModuleInput(nullptr);
    return connector ? connector->GetBool() : false;
}

void CInstAllIn::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    CPortGuard guard(m_nesting);
    bool debug = m_caption == "debug";
    if (debug)
        AfxMessageBox("Before", MB_OK);
    // With the caption "debug" the second box appears even if no connector was found, since only
    // the request itself depends on it.
    if (CInstInput* connector = ModuleInput("CInstAllIn::GetPointersLeft> m_inIndex==-1"))
        connector->GetPointersLeft(unit, pCode, pData);
    if (debug)
        AfxMessageBox("After", MB_OK);
}

float CInstAllIn::GetValueLeft(CDynCode* unit, UINT stamp, int)
{
    CPortGuard guard(m_nesting);
    // Two different fallbacks: -1.0 for a port without an index, 0.0 for an index that yields no
    // connector.
    if (m_inIndex < 0) {
        AfxMessageBox("CInstAllIn::GetPointersLeft> m_inIndex==-1", MB_OK);
        return -1.0f;
    }
    CInstInput* connector = ModuleInput(nullptr);
    return connector ? connector->GetValueLeft(unit, stamp) : 0.0f;
}

// The stamp is stored before the outside is asked, so a request that comes back to the
// port within the same pass (a cycle through the module) gets the previous value.
float CInstAllIn::GetFloat(UINT stamp, int)
{
    CPortGuard guard(m_nesting);
    // Example: 0.5 is cached from stamp 7 and a request arrives with stamp 8. If the outside asks
    // this port again with 8, it gets 0.5; the outer call then replaces the cache with the new
    // answer. A missing connector caches 0.0 for the pass in the same way.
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
    // Integers are not cached, so a repeated stamp answers 0, which also ends a cycle. m_lastStamp
    // is shared with GetFloat, so a call to either one marks the stamp as used for both.
    if (stamp == m_lastStamp)
        return 0;
    m_lastStamp = stamp;
    CInstInput* connector = ModuleInput(nullptr);
    return connector ? connector->GetInt(stamp) : 0;
}

// ---- The plain rows: each asks the module input; the row's answer without one ----

#define CONNECTOR_PORT_PASSES(result, name, params, args, unlinked)     \
    result CInstAllIn::name CONNECTOR_PARAMS_WITH_INDEX params           \
    {                                                                    \
        CPortGuard guard(m_nesting);                                     \
        CInstInput* connector = ModuleInput(AllInMessage::name);         \
        if (!connector)                                                  \
            return unlinked;                                             \
        return connector->name args;                                     \
    }
// Rows marked KEEPS or OWN_RULE generate no body here; the OWN_RULE methods are the ones written
// out above.
#define CONNECTOR_PORT_KEEPS(result, name, params, args, unlinked)
#define CONNECTOR_PORT_OWN_RULE(result, name, params, args, unlinked)
// The port column is pasted onto CONNECTOR_PORT_, so it selects one of the three macros above. A
// row GetString marked PASSES would become CInstAllIn::GetString, using AllInMessage::GetString.
#define CONNECTOR_REQUEST(result, name, params, args, unlinked, owner, input, module, port) \
    CONNECTOR_PORT_##port(result, name, params, args, unlinked)
// Notifications travel from the outside in or out through output ports, not through this lookup,
// so their rows expand to nothing.
#define CONNECTOR_NOTIFY(result, name, params, args, unlinked, owner, fanout, module, port)
#include "engine/ConnectorOps.def"
