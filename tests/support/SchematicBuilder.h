// A small schematic builder for tests, over the engine's own classes: a synth with its
// root module, type records made with the record builders, components and modules placed
// in levels, module ports with their records, and links attached as the editor attaches
// them. The connector kinds and names are the catalogue's.
#pragma once
#include <initializer_list>
#include <memory>
#include <vector>
#include "engine/Inst.h"
#include "engine/InstAllIn.h"
#include "engine/InstAllOut.h"
#include "engine/InstModule.h"
#include "engine/Link.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/symbols/Symbol.h"

// Registers the catalogue's connector kinds and names (once per process).
void EnsureConnectorNames();

class SchematicBuilder {
public:
    SchematicBuilder();
    ~SchematicBuilder();
    SchematicBuilder(const SchematicBuilder&) = delete;
    SchematicBuilder& operator=(const SchematicBuilder&) = delete;

    CSynth& Synth() { return *m_synth; }
    CInstModule* Root() { return m_synth->m_pRoot; }

    // A type record with the key and pins by connector name: inputs at (0, 2 + 2i),
    // outputs at (4, 2 + 2j), extent (0, 0, 4, 2n + 2). The builder keeps it.
    CSymbol* Record(const char* key, std::initializer_list<const char*> inputs,
                    std::initializer_list<const char*> outputs);
    CSymbol* Record(const char* key, const std::vector<const char*>& inputs,
                    const std::vector<const char*>& outputs);

    // A component of class T made in the module's level at (x, y) and added to it.
    template <typename T>
    T* Add(CInstModule* module, CSymbol* record, int x = 0, int y = 0)
    {
        T* inst = new T(m_synth.get(), module, record, x, y, 0, 0);
        module->GetSchematic()->AddInst(inst);
        return inst;
    }
    CInstModule* AddModule(CInstModule* parent, int x = 0, int y = 0);
    // Ports as the level reader makes them: the kind is the record's key; an input port has
    // one output of the kind's output name, an output port one input (plus, for kinds
    // ending in "XY", the position inputs).
    CInstAllIn* AddInputPort(CInstModule* module, const char* kind);
    CInstAllOut* AddOutputPort(CInstModule* module, const char* kind);

    // A link from output `out` of `from` to input `in` of `to`, owned by the level of
    // `from` (or of `owner` when given), attached like the editor attaches one.
    CLink* Link(CInst* from, int out, CInst* to, int in, CInstModule* owner = nullptr);

    // Puts records for these port kinds into the toolbox list, as the catalogue would, so
    // that the level reader gives read ports their connectors; the builder takes them out
    // again when it goes.
    void RegisterPortRecords(std::initializer_list<const char*> kinds);

private:
    std::unique_ptr<CSynth> m_synth;
    CSymbol* PortRecord(const char* kind);
    std::vector<std::unique_ptr<CSymbol>> m_records;
    std::vector<CSymbol*> m_toolboxRecords;
};
