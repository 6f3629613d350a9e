// The component type catalogue: every type id that a schematic archive can hold, with the
// type's key, label, section and category, how the archive reader obtains its component and
// type record, the class it constructs, and the pins of the record in connector order. The
// factory, the level loader and the type registration all read this one table.
#pragma once
#include <vector>
#include "platform/String.h"

class CInst;
class CInstModule;
class CSymbol;
class CSynth;

// How the archive reader obtains the component of a type id and its type record.
enum class MadeBy {
    Table,           // the factory (CreateComponentById), with the record in SymbolTable
    Key,             // the loader, with the first ToolboxList record of the key
    KeyNoRecord,     // the loader; no toolbox record has the key, so no record and no connectors
    InPort,          // a module input port (CInstAllIn): the key is its kind name, its record
                     // the toolbox record of that key
    InPortNoRecord,  // as InPort, but no toolbox record has the key
    OutPort,         // a module output port (CInstAllOut), as InPort
    OutPortNoRecord, // as OutPort, but no toolbox record has the key
    ModuleNoRecord,  // the module component, always made without a record
};

// Allocates the row's class and constructs it with (synth, module, record, x, y, 0, 0); the
// record may be null. Null when the allocation fails. The caller owns the component.
using ComponentConstructor = CInst* (*)(CSynth* synth, CInstModule* module, CSymbol* record, int x, int y);

struct CatalogueRow {
    short id;
    const char* key;      // the type key or port kind name; "" for the types registered with an
                          // empty key (their classes tell the type by its id); null for the module
    const char* label;    // null for the types without a record
    const char* section;  // "green", "poly", "mono", "draw" or "" (MIDI and development types)
    const char* category;
    MadeBy madeBy;
    const char* className;
    ComponentConstructor construct; // null while the class is not built
    // The record's pins in index order, separated by ", ": a connector name without its
    // "Input" / "Output" suffix, optionally followed by a space and the pin's label.
    // Example: "float Attack, float Decay". "" when there are none.
    const char* inputs;
    const char* outputs;
};

constexpr int kCatalogueSize = 216;

// The rows in ascending type id order.
extern const CatalogueRow ComponentCatalogue[kCatalogueSize];

// The row of the type id, or null for an id that the catalogue does not list.
const CatalogueRow* FindCatalogueRow(short id);

// A pin of a catalogue row: its full connector name ("floatInput") and its label ("" if none).
struct CataloguePin {
    CString connectorName;
    CString label;
};

// Pins written as in the rows, each name followed by the suffix ("Input" or "Output").
std::vector<CataloguePin> ParsePinList(const char* list, const char* suffix);
std::vector<CataloguePin> CatalogueInputs(const CatalogueRow& row);
std::vector<CataloguePin> CatalogueOutputs(const CatalogueRow& row);

inline bool IsInputPort(MadeBy madeBy) { return madeBy == MadeBy::InPort || madeBy == MadeBy::InPortNoRecord; }
inline bool IsOutputPort(MadeBy madeBy) { return madeBy == MadeBy::OutPort || madeBy == MadeBy::OutPortNoRecord; }
// The loader's own built-in cases: made by key, with or without a toolbox record.
inline bool IsMadeByKey(MadeBy madeBy) { return madeBy == MadeBy::Key || madeBy == MadeBy::KeyNoRecord; }
