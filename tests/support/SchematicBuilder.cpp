/*
 * Assembles small networks for tests: a CSynth with a root module, symbol records that define
 * connectors, and the modules, ports and links made from them. Components point to records that
 * the builder owns, and some records are also listed in the global ToolboxList, so teardown order
 * matters. Records must exist before the components that use them, and both ends of a link before
 * the link.
 */
#include "tests/support/SchematicBuilder.h"

#include "catalogue/Registration.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Registries.h"

void EnsureConnectorNames()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
}

// Connector names are registered before anything is built. The root has no parent and serves as
// both the synth's root and its viewed module.
SchematicBuilder::SchematicBuilder() : m_synth(new CSynth)
{
    EnsureConnectorNames();
    auto* root = new CInstModule(m_synth.get(), nullptr, nullptr, 10, 10, 0, 0);
    root->isRoot = 1;
    m_synth->m_pRoot = root;
    m_synth->m_pViewModule = root;
}

SchematicBuilder::~SchematicBuilder()
{
    // The network goes before the records it points to.
    m_synth.reset();
    for (CSymbol* record : m_toolboxRecords)
        for (int i = 0; i < ToolboxList.GetSize(); ++i)
            if (ToolboxList.GetAt(i) == record) {
                // ToolboxList holds plain pointers, so they must leave it before m_records deletes
                // the records. One entry goes per registration.
                ToolboxList.RemoveAt(i);
                break;
            }
    m_records.clear();
}

CSymbol* SchematicBuilder::Record(const char* key, std::initializer_list<const char*> inputs,
                                  std::initializer_list<const char*> outputs)
{
    return Record(key, std::vector<const char*>(inputs), std::vector<const char*>(outputs));
}

CSymbol* SchematicBuilder::Record(const char* key, const std::vector<const char*>& inputs,
                                  const std::vector<const char*>& outputs)
{
    auto record = std::make_unique<CSymbol>();
    record->m_key = key;
    int i = 0;
    for (const char* name : inputs)
        record->AddInput(name, 0.0f, float(2 + 2 * i++));
    int j = 0;
    for (const char* name : outputs)
        record->AddOutput(name, 4.0f, float(2 + 2 * j++));
    int n = i > j ? i : j;
    // Pins sit at y = 2, 4, 6 and so on, inputs at x = 0 and outputs at x = 4. The longer side
    // sets the height: three pins give 8, which is 2 below the last pin.
    record->SetExtent(0.0f, 0.0f, 4.0f, float(2 * n + 2));
    // The vector may move its unique_ptrs as it grows, but the records stay put, so the returned
    // pointer is valid until the builder is destroyed.
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

CInstModule* SchematicBuilder::AddModule(CInstModule* parent, int x, int y)
{
    auto* module = new CInstModule(m_synth.get(), parent, nullptr, 0, 0, 0, 0);
    // The coordinates must fit a byte: 300 would be stored as 44.
    module->m_x = BYTE(x);
    module->m_y = BYTE(y);
    parent->GetSchematic()->AddInst(module);
    return module;
}

namespace {
// "floatInput" -> "floatOutput" and back.
CString Counterpart(const CString& kind, const char* from, const char* to)
{
    CString text = kind;
    text.Replace(from, to);
    return text;
}

bool EndsWithXY(const CString& kind)
{
    return kind.GetLength() >= 2 && kind.Right(2) == "XY";
}
}

// A port's pin faces inward, so its kind is swapped: "floatInput" gets one output pin
// "floatOutput". "floatInputXY" gets the same output plus two "floatInput" pins. A kind without
// "Input" in it is treated as an output port. Each call creates a new record.
CSymbol* SchematicBuilder::PortRecord(const char* kind)
{
    CString name(kind);
    bool isInput = name.Find("Input") >= 0;
    // The signal pin of an "XY" port is that of the plain kind.
    CString plain = EndsWithXY(name) ? name.Left(name.GetLength() - 2) : name;
    if (isInput) {
        CString outName = Counterpart(plain, "Input", "Output");
        return EndsWithXY(name) ? Record(kind, {"floatInput", "floatInput"}, {outName.GetString()})
                                : Record(kind, {}, {outName.GetString()});
    }
    CString inName = Counterpart(plain, "Output", "Input");
    return EndsWithXY(name) ? Record(kind, {inName.GetString(), "floatInput", "floatInput"}, {})
                            : Record(kind, {inName.GetString()}, {});
}

CInstAllIn* SchematicBuilder::AddInputPort(CInstModule* module, const char* kind)
{
    auto* port = Add<CInstAllIn>(module, PortRecord(kind));
    port->m_kind = kind;
    return port;
}

CInstAllOut* SchematicBuilder::AddOutputPort(CInstModule* module, const char* kind)
{
    auto* port = Add<CInstAllOut>(module, PortRecord(kind));
    port->m_kind = kind;
    return port;
}

void SchematicBuilder::RegisterPortRecords(std::initializer_list<const char*> kinds)
{
    for (const char* kind : kinds) {
        CSymbol* record = PortRecord(kind);
        ToolboxList.Add(record);
        m_toolboxRecords.push_back(record);
    }
}

CLink* SchematicBuilder::Link(CInst* from, int out, CInst* to, int in, CInstModule* owner)
{
    // By default the link belongs to the module that holds the sending component.
    if (!owner)
        owner = from->m_pParent;
    auto* link = new CLink(owner);
    // A link's input is the connector it feeds, on the receiving component, and its output the one
    // it comes from.
    link->SetInput(to->GetInput(in));
    link->SetOutput(from->GetOutput(out));
    owner->AddLink(link);
    return link;
}
