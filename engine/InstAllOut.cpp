/*
 * Carries notifications from components inside a module out to the connector on the module's edge.
 * A call arriving at the port is counted in m_nesting by a CPortGuard, ModuleOutput turns
 * m_outIndex into an entry of m_pModule->m_outputs, and that connector passes the call on. The
 * base class handles triggers and MIDI events itself; the derived class adds the port kind with
 * its archive id, and generates its other pass-throughs from ConnectorOps.def. Until SetOutIndex
 * has given the port an index, notifications stop here.
 */
#include "engine/InstAllOut.h"

#include "engine/ConnectorOps.h"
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

// The message each pass-through shows while the port has no index (several share one;
// null: it stops silently). What comes from inside goes out unchanged: TriggerId keeps
// the sender.
namespace AllOutMessage {
// The macro at the end finds these as AllOutMessage::name, so a constant must be spelled exactly
// like its row in the table. The text is only what the user sees and plays no part in the lookup.
constexpr const char* TriggerId = "CInstStringOut::Trigger> m_outIndex==-1";
constexpr const char* Trigger2Right = "CInstStringOut::Trigger> m_outIndex==-1";
constexpr const char* SetPreset = "CInstStringOut::Trigger> m_outIndex==-1";
constexpr const char* SetPreset2 = "CInstStringOut::Trigger> m_outIndex==-1";
constexpr const char* SetPreset3 = "CInstStringOut::Trigger> m_outIndex==-1";
constexpr const char* _HideWindowControls = "CInstStringOut::_HideWindowControls> m_outIndex==-1";
constexpr const char* _ShowWindowControls = "CInstStringOut::_HideWindowControls> m_outIndex==-1";
constexpr const char* BuildCodeRight = "CInstAllOut::BuildCodeRight> m_outIndex==-1";
constexpr const char* BuildCode2Right = "CInstAllOut::BuildCodeRight> m_outIndex==-1";
constexpr const char* IsDynCompiledRight = "CInstAllOut::IsDynCompiledRight> m_outIndex==-1";
constexpr const char* RedrawAreaRight = "CInstAllOut::RedrawAreaRight> m_outIndex==-1";
constexpr const char* DrawCustomRight = "CInstAllOut::DrawCustomRight> m_outIndex==-1";
constexpr const char* DrawCustom2Right = "CInstAllOut::DrawCustomRight> m_outIndex==-1";
constexpr const char* MouseEventRight = "CInstAllOut::MouseEventRight> m_outIndex==-1";
constexpr const char* GetFileContentRight = "CInstAllOut::GetFileContentRight> m_outIndex==-1";
constexpr const char* GetMaxAreaRight = "CInstAllOut::GetMaxAreaRight> m_outIndex==-1";
// Rows that stop silently still need a constant, because the macro names one for each passing row.
// Null suppresses only the box; the row's fallback answer is still returned.
constexpr const char* SetString = nullptr;
constexpr const char* SetNamedValue = nullptr;
constexpr const char* ViewEventRight = nullptr;
}

}  // namespace

// ---- CInstCustomOut ----

CInstCustomOut::CInstCustomOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY), m_pModule(parent)
{
}

CInstCustomOut::~CInstCustomOut()
{
    // Both conditions are needed: without an index there is no entry to drop, and without a module
    // there are no arrays to drop it from. m_outputs and m_outPorts are parallel, so one index
    // serves both, and they have to be cleared together.
    if (m_outIndex >= 0 && m_pModule)
        DropModuleConnector(m_pModule->m_outputs, m_pModule->m_outPorts, m_outIndex);
}

CInstOutput* CInstCustomOut::ModuleOutput(const char* message)
{
    // This sits in the base class because Trigger and MidiEvent need it as well as the generated
    // methods. Callers must test the result for null before using it.
    return ModuleConnectorAt(m_pModule, &CInst::m_outputs, m_outIndex, m_nesting, message);
}

void CInstCustomOut::Trigger(int)
{
    // The guard has to come before the lookup, because ModuleOutput hands m_nesting on and the
    // count should include this call. It lasts until the method returns, so it also covers
    // whatever the connector sets off.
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
    // This call is not passed on: it shows the box and answers 0 whether or not the port has an
    // index.
    AfxMessageBox("CInstCustomOut::GetFuncPassIndex", MB_OK);
    return 0;
}

void CInstCustomOut::WriteXmlTo(const CXmlSink& sink, int& depth)
{
    // The kind is not part of what is handed over, and CInstAllOut inherits this method, so all
    // its kinds share one element name.
    WritePortElement(sink, "TriggerOut", GetName(), m_x, m_y, depth);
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
    // For example, "midiOutput" gives 28, while "stringOutput" is not in the table and so gets the
    // default, 14.
    return PortTypeIdForKind(kOutputPortIds, kind, kDefaultTypeId);
}

bool CInstAllOut::KindForTypeId(WORD typeId, CString& kind)
{
    // Id 14 is only a fallback for the writer and has no row, so the lookup below would not find
    // it.
    if (typeId == kDefaultTypeId) {
        kind = "stringOutput";
        return true;
    }
    // These kinds are written under their ids but never given to a port by the reader.
    static const char* const kNotReadBack[] = {"mouseOutput", "notesOutput", "fileOutput",
                                               "colorOutput", "graphOutput", "pointArrayOutput"};
    // A new output kind needs a row in kOutputPortIds to get its own id, and a place in
    // kNotReadBack only if the reader must not create it.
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
// A kind without a table row is stored under the default id, so its name cannot be recovered from
// the id alone.
void CInstAllOut::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeIdForKind(m_kind)); }

bool CInstAllOut::IsXYKind() const { return IsXYPortKind(m_kind); }

// "XY" ports place their module connector from their inputs 1 and 2; input 0 carries the
// signal.
void CInstAllOut::InitValues()
{
    // The kind is tested first, so other ports leave their connector where it is. The index test
    // must come before GetAt, which would otherwise be given -1.
    if (!IsXYKind() || m_outIndex < 0 || !m_pModule)
        return;
    CInstOutput* connector = m_pModule->m_outputs.GetAt(m_outIndex);
    CInstInput* inX = GetInput(1);
    CInstInput* inY = GetInput(2);
    // Both inputs are required: if either one is missing the connector is not moved at all, not
    // even along the other axis.
    if (!connector || !inX || !inY)
        return;
    PlaceConnectorFromInputs(connector, inX, inY);
}

// The only notification with a rule of its own: the value goes on as text.
void CInstAllOut::SetNamedValue2(CString name, float value, DWORD word, int)
{
    CPortGuard guard(m_nesting);
    CString text;
    // The "%f" form has six decimals: 0.5 becomes "0.500000", and 0.0000001 becomes "0.000000", so
    // very small values are lost on the way out.
    text.Format("%f", double(value));
    // The outside receives SetNamedValue, the text version, with name and word unchanged. The null
    // message means a port without an index drops the value without a box.
    if (CInstOutput* connector = ModuleOutput(nullptr))
        connector->SetNamedValue(name, text, word);
}

// ---- The plain rows: each tells the module output; the row's answer without one ----

#define CONNECTOR_PORT_PASSES(result, name, params, args, unlinked)     \
    result CInstAllOut::name CONNECTOR_PARAMS_WITH_INDEX params          \
    {                                                                    \
        CPortGuard guard(m_nesting);                                     \
        CInstOutput* connector = ModuleOutput(AllOutMessage::name);      \
        if (!connector)                                                  \
            return unlinked;                                             \
        return connector->name args;                                     \
    }
#define CONNECTOR_PORT_KEEPS(result, name, params, args, unlinked)
// SetNamedValue2 is written by hand above, so an OWN_RULE row must stay empty here or the method
// would be defined twice.
#define CONNECTOR_PORT_OWN_RULE(result, name, params, args, unlinked)
// Requests go through the input ports, so this table pass generates nothing for them. The macro
// still has to exist because the table holds both sorts of row.
#define CONNECTOR_REQUEST(result, name, params, args, unlinked, owner, input, module, port)
// The port column chooses the macro by name. A row Trigger2Right marked PASSES would become
// CInstAllOut::Trigger2Right, which looks up the module output and calls Trigger2Right on it.
#define CONNECTOR_NOTIFY(result, name, params, args, unlinked, owner, fanout, module, port) \
    CONNECTOR_PORT_##port(result, name, params, args, unlinked)
#include "engine/ConnectorOps.def"
